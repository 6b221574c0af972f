// The Place view's flight lines. Horizontal and vertical runs (ends on one
// pixel row or column) are entered in a run table hashed by their fixed
// coordinate modulo 997 (never negative); a run overlapping one already
// drawn in the same direction at the same coordinate keeps its parts
// outside the overlap in place and moves the overlap by the direction's
// offset, which changes sign after every run, so coinciding lines lie side
// by side 4 pixels apart, alternating sides. The table lives in a pool of
// its own (owner 35101) from the first flight line until RatLinesFree.
#include <algorithm>

#include "db/pool.h"
#include "shell/boardcanvas.h"
#include "shell/boarddraw.h"
#include "shell/boardmap.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"

namespace {

enum : int32_t {
    kRatBuckets = 997,
    kRatOffsetPixels = 4,
    kRatSecondTable = 0x20,
    kRatTriesMax = 64, // moves of one overlap before it is drawn where it lies
};
enum : ErrCode { kErrRatAlloc = 35120 };

struct Run {
    Run* next;
    int32_t vertical;
    int32_t from, to;
    int32_t fixed;
};

struct RunTable {
    int32_t pool = 0;
    Run** heads = nullptr;
    int32_t offset[2] = {kRatOffsetPixels, kRatOffsetPixels}; // horizontal, vertical
};
RunTable s_table;

bool PoolLive() {
    return s_table.pool > 0 && PoolOwner(s_table.pool) == kPoolOwnerRatLines;
}

void Open() {
    if (PoolLive()) return;
    s_table.pool = PoolOpen(kPoolOwnerRatLines);
    if (s_table.pool <= 0) ErrFatal(kErrRatAlloc);
    s_table.heads = static_cast<Run**>(
        PoolNewPtr(int32_t(sizeof(Run*) * kRatBuckets), s_table.pool, kErrRatAlloc));
    std::fill(s_table.heads, s_table.heads + kRatBuckets, nullptr);
    s_table.offset[0] = s_table.offset[1] = kRatOffsetPixels;
}

void DrawRun(int32_t vertical, int32_t from, int32_t to, int32_t fixed) {
    BoardCanvas* c = Canvas();
    if (vertical)
        c->Line(fixed, from, fixed, to);
    else
        c->Line(from, fixed, to, fixed);
}

void Record(int32_t vertical, int32_t from, int32_t to, int32_t fixed) {
    Run* run = static_cast<Run*>(PoolNewPtr(int32_t(sizeof(Run)), s_table.pool, kErrRatAlloc));
    int32_t b = RatBucket(fixed);
    *run = Run{s_table.heads[b], vertical, from, to, fixed};
    s_table.heads[b] = run;
}

void Enter(int32_t vertical, int32_t from, int32_t to, int32_t fixed, int32_t tries) {
    for (Run* r = s_table.heads[RatBucket(fixed)]; r && tries < kRatTriesMax; r = r->next) {
        if (r->vertical != vertical || r->fixed != fixed) continue;
        int32_t lo = std::max(from, r->from), hi = std::min(to, r->to);
        if (lo > hi) continue;
        if (from < lo) Enter(vertical, from, lo, fixed, tries + 1);
        if (hi < to) Enter(vertical, hi, to, fixed, tries + 1);
        Enter(vertical, lo, hi, fixed + s_table.offset[vertical], tries + 1);
        return;
    }
    Record(vertical, from, to, fixed);
    DrawRun(vertical, from, to, fixed);
}

} // namespace

int32_t RatBucket(int32_t coordinate) {
    return ((coordinate % kRatBuckets) + kRatBuckets) % kRatBuckets;
}

void DrawRatLines(const RatLine* lines, int32_t count, int32_t mode) {
    if (FrontAppWindowOf()->kind != kKindPlace || !DrawingReady()) return;
    Open();
    for (int32_t i = 0; i < count; ++i) {
        const RatLine& l = lines[i];
        int32_t table = (l.flags & kRatSecondTable) ? kTableConn2 : kTableConn;
        if (!ModePen(table, 0, mode == kDrawErase ? kDrawErase : kDrawNormal, 0, 1)) continue;
        if (PointFar(l.x1, l.y1) || PointFar(l.x2, l.y2)) {
            BoardLine(l.x1, l.y1, l.x2, l.y2);
            continue;
        }
        CanvasPoint a = MapPoint(l.x1, l.y1), b = MapPoint(l.x2, l.y2);
        if (a.v == b.v) {
            Enter(0, std::min(a.h, b.h), std::max(a.h, b.h), a.v, 0);
            s_table.offset[0] = -s_table.offset[0];
        } else if (a.h == b.h) {
            Enter(1, std::min(a.v, b.v), std::max(a.v, b.v), a.h, 0);
            s_table.offset[1] = -s_table.offset[1];
        } else {
            Canvas()->Line(a.h, a.v, b.h, b.v);
        }
    }
}

void RatLinesFree() {
    if (PoolLive()) PoolClose(s_table.pool);
    s_table = RunTable{};
}
