// The pure geometry of the hand-routing tools (see toolgeom.h).
#include "edit/toolgeom.h"

#include <cstdlib>
#include <utility>

#include "db/geom.h"

namespace {

// Answers the geometric questions of hand routing from its arguments alone, in integer arithmetic
// that widens to 64 bits where differences of coordinates are compared. The connection helpers
// treat corner k as the owner of the segment from k to k + 1, whose layer is 0 while unrouted. The
// sideways move needs a fixed order of calls: build the transform from the segment, take the
// points into the level frame, split there, and bring the resulting corners back with the same
// transform.
int32_t Abs32(int32_t v) { return v < 0 ? -v : v; }

bool Routed(const Conn* c, int32_t k) { return c->crn[k].layer != 0; }

bool SamePos(const Crn& a, const Crn& b) { return a.x == b.x && a.y == b.y; }

// A snap of 0 or less counts as no grid, which also avoids a division by zero.
bool OffGrid(int32_t v, int32_t snap) { return snap > 0 && v % snap != 0; }

} // namespace

void snapBend(int32_t x0, int32_t y0, int32_t* x, int32_t* y, bool diagonal, bool gridless) {
    if (gridless)
        return;
    const int64_t dx = std::llabs(int64_t(*x) - x0);
    const int64_t dy = std::llabs(int64_t(*y) - y0);
    const int64_t m = dx < dy ? dx : dy;
    // From the fixed corner, a pointer 100 across and 30 up goes level (60 < 100), 100 across and
    // 60 up becomes a diagonal of 60 by 60, and 30 across and 100 up goes vertical.
    if (diagonal) {
        if (2 * m < dx) {
            *y = y0;
        } else if (2 * m >= dy) {
            *x = int32_t(*x >= x0 ? x0 + m : x0 - m);
            *y = int32_t(*y >= y0 ? y0 + m : y0 - m);
        } else {
            *x = x0;
        }
        return;
    }
    if (dy < dx)
        *y = y0;
    else
        *x = x0;
}

// The tests run in order of precedence. The third is reached past corner 0 only when the corner's
// width already equals the goal width. A start at corner 0 with a nonzero pick falls through to
// the net's widths.
int32_t segWidth(const SegWidthInput& in) {
    if (in.corner == 0 && in.cornerPick == 0)
        return in.goalWidth;
    if (in.corner > 0 && in.cornerWidth != in.goalWidth)
        return in.goalWidth;
    if (in.corner > 0 && !in.layerChanges)
        return in.cornerWidth;
    // The division truncates: 250 database units at 100 per step give 2. A unit below 1 is read as
    // 1 so that it cannot divide by zero.
    if (in.netLayerWidth > 0)
        return in.netLayerWidth / (in.widthUnit < 1 ? 1 : in.widthUnit);
    return in.netWidth;
}

// The comparison is exact: 100 by 100 passes, 100 by 101 does not.
bool segOnAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int64_t dx = std::llabs(int64_t(x2) - x1);
    const int64_t dy = std::llabs(int64_t(y2) - y1);
    return dx == 0 || dy == 0 || dx == dy;
}

int32_t cornerClass(const Conn* c, int32_t k) {
    const int32_t n = c->head.count;
    int32_t cls = 0;
    // The layer of the segment before k is held by corner k - 1, so that is the corner tested
    // here; the segment after k is tested at k itself.
    if (k > 0 && k < n && Routed(c, k - 1) &&
        !segOnAngle(c->crn[k - 1].x, c->crn[k - 1].y, c->crn[k].x, c->crn[k].y))
        cls |= 1;
    if (k >= 0 && k + 1 < n && Routed(c, k) &&
        !segOnAngle(c->crn[k].x, c->crn[k].y, c->crn[k + 1].x, c->crn[k + 1].y))
        cls |= 2;
    return cls;
}

// Reversal takes corner k to n - 1 - k, so n - k is where the corner before k, the one with the
// via, ends up. With 6 corners and k = 2 the answer is 4 in that case and 3 otherwise.
int32_t moveReversedIndex(const Conn* c, int32_t k, int32_t cls) {
    const int32_t n = c->head.count;
    if (cls != 1 && k > 1 && k < n - 1 && c->crn[k - 1].via != 0 && Routed(c, k - 1))
        return n - k;
    return n - k - 1;
}

// With the end at 100, snap 20 and the pointer at 90, d is 10: a mouse-down at 96 snaps (12 > 10),
// one at 94 does not (8).
int32_t moveEndSnapAxis(int32_t p, int32_t down, int32_t end, int32_t snap) {
    const int64_t d = int64_t(end) - p;
    if (d > 0 && d < snap && 2 * (int64_t(down) - p) > d)
        return end;
    if (d < 0 && d > -int64_t(snap) && 2 * (int64_t(p) - down) > -d)
        return end;
    return p;
}

void moveEndSnap(const Conn* c, int32_t v, int32_t snap, int32_t downX, int32_t downY, int32_t* x,
                 int32_t* y) {
    const int32_t n = c->head.count;
    const Crn* end = nullptr;
    // With three corners, v = 1 is also the last but one; this test comes first, so only the first
    // corner is considered.
    if (v == 1)
        end = &c->crn[0];
    else if (v == n - 2)
        end = &c->crn[n - 1];
    // One axis off the grid is enough to try both axes.
    if (end == nullptr || !(OffGrid(end->x, snap) || OffGrid(end->y, snap)))
        return;
    *x = moveEndSnapAxis(*x, downX, end->x, snap);
    *y = moveEndSnapAxis(*y, downY, end->y, snap);
}

bool moveInBox(const Conn* c, int32_t k, const GeomBox& extent) {
    const int32_t n = c->head.count;
    if (k < 0 || k >= n)
        ErrFatal(kErrMoveBoxCorner);
    const Crn& at = c->crn[k];
    // Corners at the same position are skipped. The first one elsewhere settles this direction,
    // and corners beyond it are not looked at.
    for (int32_t j = k + 1; j < n; ++j) {
        if (SamePos(c->crn[j], at))
            continue;
        if (!GeomBoxHolds(extent, c->crn[j].x, c->crn[j].y) && Routed(c, j - 1))
            return false;
        break;
    }
    for (int32_t j = k - 1; j >= 0; --j) {
        if (SamePos(c->crn[j], at))
            continue;
        // Walking backwards, the joining segment belongs to corner j itself, not to j - 1 as in
        // the forward walk.
        if (!GeomBoxHolds(extent, c->crn[j].x, c->crn[j].y) && Routed(c, j))
            return false;
        break;
    }
    return true;
}

int32_t splitGeometry(const SplitFrame& f, int32_t px, int32_t py, int32_t probe, bool diagonal,
                      SplitResult* out) {
    // A probe of length 0 would give two equal points and so no line.
    if (probe < 1)
        probe = 1;
    // 1. The height stays between the far ends of the neighbouring segments.
    int32_t y = py;
    // A far end limits only its own side of S: with S at 0 and a far end at 100, a pointer at 150
    // is held to 100, while one at -50 is untouched. A far end level with S sets no limit.
    for (int32_t far : {f.ay, f.by}) {
        if (far > f.sy && y > far)
            y = far;
        if (far < f.sy && y < far)
            y = far;
    }
    // 2. The jog lies beyond the meeting with the segment before and before
    // the meeting with the segment after.
    int32_t x = px;
    int32_t mx = 0;
    int32_t my = 0;
    if (LineIntersect(&mx, &my, px, y, px + probe, y, f.ax, f.ay, f.sx, f.sy) == 1 && x < mx)
        x = mx;
    // This limit comes second, so it prevails if the two conflict. Without a meeting, b's x takes
    // its place as the limit.
    if (LineIntersect(&mx, &my, px, y, px + probe, y, f.ex, f.ey, f.bx, f.by) == 1) {
        if (x > mx)
            x = mx;
    } else if (x > f.bx) {
        x = f.bx;
    }
    // 3. The foot on S-E below the jog.
    int32_t fx = 0;
    int32_t y0 = 0;
    if (LineIntersect(&fx, &y0, x, y, x, y + probe, f.sx, f.sy, f.ex, f.ey) != 1)
        return 0;
    const int32_t d = y - y0;
    // 4. The moved start.
    int32_t sx = f.sx;
    int32_t sy = y;
    // A segment before S that is vertical keeps S's x. Otherwise its line is met with S-E shifted
    // by d: with S at (0, 0), E at (100, 0), A at (-50, 50) and d = 20, the start moves to (-20,
    // 20).
    if (f.ax != f.sx &&
        LineIntersect(&sx, &sy, f.ax, f.ay, f.sx, f.sy, f.sx, f.sy + d, f.ex, f.ey + d) != 1)
        return 0;
    // 5. The jog, perpendicular or at 45 degrees.
    int32_t footX = x;
    int32_t footY = y0;
    if (diagonal) {
        // The foot moves towards E by the height of the jog, up or down alike: x = 40 with d = -20
        // puts it at 60.
        const int32_t dx = x + Abs32(d);
        if (LineIntersect(&footX, &footY, dx, y, dx, y + probe, f.sx, f.sy, f.ex, f.ey) != 1)
            return 0;
    }
    // 6. A jog crossing the segment after E ends on it.
    int32_t cx = 0;
    int32_t cy = 0;
    // Both segment tests are needed because a meeting of the two lines may lie outside either
    // segment.
    if (LineIntersect(&cx, &cy, x, y, footX, footY, f.ex, f.ey, f.bx, f.by) == 1 &&
        PtOnSeg(cx, cy, f.ex, f.ey, f.bx, f.by) && PtOnSeg(cx, cy, x, y, footX, footY)) {
        footX = cx;
        footY = cy;
    }
    *out = SplitResult{sx, sy, x, y, footX, footY};
    return 1;
}

// The direction is judged after the exchange. A segment from (50, 80) to (50, 20) becomes (80, 50)
// to (20, 50) and is therefore mirrored; with a board from 0 to 200 it then runs from 120 to 180.
SplitTransform splitNormalise(int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t boardMinX,
                              int32_t boardMaxX) {
    SplitTransform t{sy != ey, false, boardMinX + boardMaxX};
    if (t.swap) {
        std::swap(sx, sy);
        std::swap(ex, ey);
    }
    t.mirror = ex < sx;
    return t;
}

void splitToFrame(const SplitTransform& t, int32_t* x, int32_t* y) {
    if (t.swap)
        std::swap(*x, *y);
    if (t.mirror)
        *x = t.mirrorSum - *x;
}

// Undoes splitToFrame, so the steps come in the opposite order. Mirroring is its own inverse: with
// a sum of 200, (120, 50) goes back to (80, 50) and then to (50, 80).
void splitFromFrame(const SplitTransform& t, int32_t* x, int32_t* y) {
    if (t.mirror)
        *x = t.mirrorSum - *x;
    if (t.swap)
        std::swap(*x, *y);
}
