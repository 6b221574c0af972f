// The further windows of a sweep: one over each gap a path left at a
// window's edge, after the walk.
#include "router/windowrevisit.h"

#include <vector>

#include "db/conns.h"
#include "router/routecause.h"

namespace {

bool s_further = false; // the sweep in progress visits further windows
bool s_walkDone = false;
std::vector<uint8_t> s_taken; // windows given to each connection (database index)

// The ends of the connection's first gap (its run of unrouted segments).
bool FirstGap(const Conn* c, const Crn** a, const Crn** b) {
    for (int32_t i = 0; i + 1 < c->head.count; ++i) {
        if (c->crn[i].layer != 0) continue;
        int32_t j = i + 1;
        while (j + 1 < c->head.count && c->crn[j].layer == 0)
            ++j;
        *a = &c->crn[i];
        *b = &c->crn[j];
        return true;
    }
    return false;
}

// The window centre on one axis for a gap from `a` to `b`: the midpoint when
// the gap fits between the window's margins, else the point that keeps `a`
// inside by the margin and reaches as far toward `b` as the window does.
int64_t CentreOn(int64_t a, int64_t b, int64_t reach) {
    const int64_t d = b - a;
    if (reach <= 0 || (d >= 0 ? d : -d) <= 2 * reach) return a + d / 2;
    return d > 0 ? a + reach : a - reach;
}

int64_t OnGrid(int64_t v, int64_t start, int64_t grid) {
    if (grid <= 0) return v;
    const int64_t d = v - start;
    const int64_t k = (d >= 0 ? d + grid / 2 : d - grid / 2) / grid;
    return start + k * grid;
}

// The next connection left with a gap at a window's edge and a window for
// it; false when none is left.
bool NextGap(const RevisitFrame& f, int32_t* x, int32_t* y) {
    const int32_t count = ConnCount();
    if (int32_t(s_taken.size()) < count + 1) s_taken.resize(size_t(count) + 1, 0);
    const int64_t margin = int64_t(kRevisitMarginGrids) * f.grid;
    for (int32_t n = 1; n <= count; ++n) {
        if (s_taken[size_t(n)] >= kRevisitsMax) continue;
        if (RouteCauseOf(n) != RouteCause::kRoutedToEdge) continue;
        const Conn* c = ConnRef(n);
        if (!c || (c->head.flags & kConnNotSelected)) continue;
        const Crn *a = nullptr, *b = nullptr;
        if (!FirstGap(c, &a, &b)) continue;
        ++s_taken[size_t(n)];
        *x = int32_t(OnGrid(CentreOn(a->x, b->x, f.halfWidth - margin), f.startX, f.grid));
        *y = int32_t(OnGrid(CentreOn(a->y, b->y, f.halfHeight - margin), f.startY, f.grid));
        return true;
    }
    return false;
}

} // namespace

void RevisitReset(bool further) {
    s_further = further;
    s_walkDone = false;
    s_taken.clear();
}

bool RevisitWalkDone() {
    return s_walkDone;
}

void RevisitWalkComplete() {
    s_walkDone = true;
}

bool RevisitMayTake(int32_t conn) {
    if (!s_walkDone) return true;
    return conn > 0 && conn < int32_t(s_taken.size()) && s_taken[size_t(conn)] > 0;
}

bool RevisitNext(const RevisitFrame& f, int32_t* x, int32_t* y) {
    if (s_further && NextGap(f, x, y)) return true;
    // The sweep ends: whatever sweep comes next begins with its walk.
    s_walkDone = false;
    s_taken.clear();
    return false;
}
