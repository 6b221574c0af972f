// The further windows of the run's last sweep, over the gaps its walk left
// open.
#include "router/windowrevisit.h"

#include <algorithm>
#include <vector>

#include "db/conns.h"
#include "router/routecause.h"
#include "router/wave.h"

namespace {

bool s_further = false;       // the sweep in progress visits further windows
bool s_walkDone = false;      // the walk of the sweep in progress is complete
std::vector<uint8_t> s_taken; // windows given to each connection (database index)
// The ends of each connection's first gap when it was last given a window.
struct GapEnds {
    int32_t ax, ay, bx, by;
    bool operator==(const GapEnds&) const = default;
};
std::vector<GapEnds> s_gapGiven;
int64_t s_runStartSteps = 0; // the wavefront steps when the run began
int64_t s_stepsEnd = 0;      // the further windows' share of steps ends here
int32_t s_round = 0;         // the round of further windows in progress, 1 for the first
bool s_roundGave = false;    // the round in progress gave a window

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

// The value nearest `v` on the grid of pitch `grid` through `start`.
int64_t OnGrid(int64_t v, int64_t start, int64_t grid) {
    if (grid <= 0) return v;
    const int64_t d = v - start;
    const int64_t k = (d >= 0 ? d + grid / 2 : d - grid / 2) / grid;
    return start + k * grid;
}

GapEnds EndsOf(const Crn* a, const Crn* b) {
    return GapEnds{a->x, a->y, b->x, b->y};
}

// Whether the connection is open and may get a further window: the ends of
// its first gap when it may. A connection given a window before gets
// another only when its gap has changed since (its route went on, or it was
// ripped up): the same gap in the same window would meet what it met there.
bool Wanted(int32_t n, const Crn** a, const Crn** b) {
    if (s_taken[size_t(n)] >= s_round) return false;
    if (RouteCauseOf(n) == RouteCause::kNotTried) return false;
    const Conn* c = ConnRef(n);
    if (!c || (c->head.flags & kConnNotSelected) || !FirstGap(c, a, b)) return false;
    return s_taken[size_t(n)] == 0 || !(s_gapGiven[size_t(n)] == EndsOf(*a, *b));
}

void Give(int32_t n, const Crn* a, const Crn* b) {
    s_taken[size_t(n)] = uint8_t(s_round);
    s_gapGiven[size_t(n)] = EndsOf(a, b);
}

bool Holds(int64_t centre, int64_t reach, int64_t v) {
    return v >= centre - reach && v <= centre + reach;
}

// The next open connection that may get a further window, and its window;
// the other open connections whose gap the window holds get it too. False
// when none is left or the steps are spent.
bool NextGap(const RevisitFrame& f, int32_t* x, int32_t* y) {
    if (WaveStepsTotal() > s_stepsEnd) return false;
    const int32_t count = ConnCount();
    if (int32_t(s_taken.size()) < count + 1) {
        s_taken.resize(size_t(count) + 1, 0);
        s_gapGiven.resize(size_t(count) + 1, GapEnds{});
    }
    const int64_t margin = int64_t(kRevisitMarginPitches) * std::max(f.fineness, 1) * f.grid;
    const int64_t reachX = f.halfWidth - margin, reachY = f.halfHeight - margin;
    for (int32_t n = 1;; ++n) {
        if (n > count) {
            n = 0;
            // The round is over: another only when this one gave windows
            // (a connection whose gap changed since its last window wants
            // one again).
            if (s_round >= kRevisitsMax || !s_roundGave) return false;
            ++s_round;
            s_roundGave = false;
            continue;
        }
        const Crn *a = nullptr, *b = nullptr;
        if (!Wanted(n, &a, &b)) continue;
        s_roundGave = true;
        Give(n, a, b);
        *x = int32_t(OnGrid(CentreOn(a->x, b->x, reachX), f.startX, f.grid));
        *y = int32_t(OnGrid(CentreOn(a->y, b->y, reachY), f.startY, f.grid));
        for (int32_t m = n + 1; m <= count; ++m) {
            if (!Wanted(m, &a, &b)) continue;
            if (Holds(*x, reachX, a->x) && Holds(*x, reachX, b->x) && Holds(*y, reachY, a->y) &&
                Holds(*y, reachY, b->y))
                Give(m, a, b);
        }
        return true;
    }
}

} // namespace

void RevisitReset(bool further) {
    s_further = further;
    s_walkDone = false;
    s_taken.clear();
    s_gapGiven.clear();
}

bool RevisitLastSweep() {
    return s_further;
}

bool RevisitWalkDone() {
    return s_walkDone;
}

void RevisitRunStart() {
    s_runStartSteps = WaveStepsTotal();
}

void RevisitWalkComplete() {
    s_walkDone = true;
    const int64_t now = WaveStepsTotal();
    s_stepsEnd = now + (now - s_runStartSteps) * kRevisitEffortPercent / 100;
    s_round = 1;
    s_roundGave = false;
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
    s_gapGiven.clear();
    return false;
}
