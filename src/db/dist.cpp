// Integer distances between points, segments and boxes, the side of a line,
// feet of perpendiculars and the meeting points of lines and segments.
#include <cstdint>

#include "db/dist.h"
#include "db/geom.h"

using namespace geom;

namespace {

int64_t Min64(int64_t a, int64_t b) { return a < b ? a : b; }
int64_t Max64(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }
int32_t Sign64(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// n / 2 rounded half away from zero.
int64_t HalfRound(int64_t n) { return (n + Sign64(n)) / 2; }

// num / den rounded half away from zero, exactly (den not 0).
int64_t RoundDiv(int64_t num, int64_t den) {
    // C++ division truncates toward zero and the remainder takes the sign of num, so q is at most
    // one step short of the rounded result.
    int64_t q = num / den;
    int64_t r = num % den;
    // The step's direction comes from the signs of num and den, because q itself may be 0. For 7 /
    // 2, q is 3 and r is 1, which gives 4; for -1 / 2, q is 0 and r is -1, which gives -1.
    if (2 * Abs64(r) >= Abs64(den))
        q += Sign64(num) * Sign64(den);
    return q;
}

// The p-coordinate of the line through (p1, q1) with direction (dp, dq)
// where it meets q (dq not 0), rounded half away from zero; exact for
// lines along an axis and at 45 degrees.
int32_t LineCoordAt(int64_t p1, int64_t q1, int64_t dp, int64_t dq, int64_t q) {
    // These three directions need no division, so the result has no rounding at all.
    if (dp == 0)
        return Wrap32(p1);
    if (dp == dq)
        return Wrap32(p1 + (q - q1));
    if (dp == -dq)
        return Wrap32(p1 - (q - q1));
    int64_t off = q - q1;
    // The integer form is used only when all four values pass Small, since it multiplies them in
    // 64 bits. Through (0, 0) with dp 3 and dq 2, q = 3 gives 9 / 2, rounded to 5. Larger values
    // go through double, where low digits can be lost.
    if (Small(p1) && Small(off) && Small(dp) && Small(dq))
        return Wrap32(RoundDiv(p1 * dq + off * dp, dq));
    return RoundHalfAway(double(p1) + double(off) * double(dp) / double(dq));
}

// Crossing point of two lines that are not parallel (cross = d1 x d2).
void CrossingPoint(int32_t* outX, int32_t* outY, int64_t ax, int64_t ay, int64_t dx1, int64_t dy1,
                   int64_t bx, int64_t by, int64_t dx2, int64_t dy2, double cross) {
    // Lines along an axis: one coordinate is exact, the other lies on the
    // other line.
    if (dx1 == 0) {
        *outX = Wrap32(ax);
        *outY = LineCoordAt(by, bx, dy2, dx2, ax);
        return;
    }
    // Same as above with x and y exchanged: LineCoordAt takes the wanted coordinate first. The
    // divisor dy2 cannot be 0 here, because two horizontal lines are parallel and both callers
    // have sorted those out.
    if (dy1 == 0) {
        *outY = Wrap32(ay);
        *outX = LineCoordAt(bx, by, dx2, dy2, ay);
        return;
    }
    if (dx2 == 0) {
        *outX = Wrap32(bx);
        *outY = LineCoordAt(ay, ax, dy1, dx1, bx);
        return;
    }
    if (dy2 == 0) {
        *outY = Wrap32(by);
        *outX = LineCoordAt(ax, ay, dx1, dy1, by);
        return;
    }
    // The slope of a diagonal as 1 or -1, and 0 for a line of any other direction. Since parallel
    // lines do not get here, two nonzero slopes are opposite.
    int64_t s1 = (dx1 == dy1) ? 1 : (dx1 == -dy1) ? -1 : 0;
    int64_t s2 = (dx2 == dy2) ? 1 : (dx2 == -dy2) ? -1 : 0;
    if (s1 != 0 && s2 != 0) {
        // Two diagonals of opposite slope: y - ay = s1 (x - ax) and
        // y - by = -s1 (x - bx) meet at half units.
        int64_t x2 = ax + bx + s1 * (by - ay);
        // x2 and y2 hold twice the coordinates, so the half is rounded once, at the end. A rising
        // line through (0, 0) and a falling one through (3, 0) give x2 = 3 and y2 = 3, that is 1.5
        // each, stored as (2, 2).
        int64_t y2 = 2 * ay + s1 * (x2 - 2 * ax);
        *outX = Wrap32(HalfRound(x2));
        *outY = Wrap32(HalfRound(y2));
        return;
    }
    // t is the position along the first line, 0 at its start and 1 after one full (dx1, dy1). The
    // callers guarantee that cross is at least 1 in size, so the division is defined.
    double t = Cross(bx - ax, by - ay, dx2, dy2) / cross;
    *outX = RoundHalfAway(double(ax) + t * double(dx1));
    *outY = RoundHalfAway(double(ay) + t * double(dy1));
}

} // namespace

int32_t PtDist(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The operands are widened before subtracting, because the difference of two 32-bit
    // coordinates can need 33 bits.
    int64_t dx = Abs64(int64_t(x1) - x2);
    int64_t dy = Abs64(int64_t(y1) - y2);
    if (dx == 0)
        return Dist32(dy);
    if (dy == 0)
        return Dist32(dx);
    // 8119 / 5741 is a close fraction for the square root of 2, and the quotient is truncated: dx
    // = 100 gives 141. The limit on dx keeps the result well inside 32 bits.
    if (dx == dy && dx < 250000)
        return int32_t(dx * 8119 / 5741);
    int64_t scale = 1;
    // Both legs shrink together by powers of 4 and the root is multiplied back at the end, so a
    // long distance comes out as a multiple of scale. For legs 40000 and 30000 the loop runs once,
    // leaving 10000 and 7500 with scale 4; the root 12500 then gives 50000.
    while (dx > 32767 || dy > 32767) {
        dx /= 4;
        dy /= 4;
        scale *= 4;
    }
    // Both below 2^15 now: the square fits 32 unsigned bits, and so does
    // every step of the root, which keeps the divisions short.
    const uint32_t h = uint32_t(dx * dx + dy * dy);
    // The first guess is the longer leg plus a third of the shorter. It cannot be 0, as both legs
    // were nonzero and a shrunk longer leg is still at least 8192. Two Newton steps then refine
    // it, with truncating divisions: legs 1 and 2 give 2.
    uint32_t g = uint32_t((dx + dy + 2 * Max64(dx, dy)) / 3);
    g = (g + h / g) / 2;
    g = (g + h / g) / 2;
    return Dist32(int64_t(g) * scale);
}

// Works for either axis: p and c are measured across the segment, q, r and s along it. A vertical
// segment is passed as (x, y, x of the segment, its y ends); for a horizontal one the caller
// exchanges x and y.
int32_t PtAxisSegDist(int32_t p, int32_t q, int32_t c, int32_t r, int32_t s) {
    int32_t lo = r < s ? r : s;
    int32_t hi = r < s ? s : r;
    // Strictly between the ends the perpendicular distance holds. Level with an end or beyond it,
    // the nearer end point decides; exactly level, PtDist gives the same perpendicular value.
    if (q > lo && q < hi)
        return Dist32(Abs64(int64_t(p) - c));
    int32_t dr = PtDist(p, q, c, r);
    int32_t ds = PtDist(p, q, c, s);
    return dr < ds ? dr : ds;
}

int32_t PtSegDist(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 == x2)
        return PtAxisSegDist(px, py, x1, y1, y2);
    if (y1 == y2)
        return PtAxisSegDist(py, px, y1, x1, x2);
    // The ends are ordered so that dx is positive. The diagonal branch relies on it when it
    // compares u with 1 and dx, and the result does not depend on the direction in which the
    // segment was given.
    if (x1 > x2) {
        int32_t t = x1; x1 = x2; x2 = t;
        t = y1; y1 = y2; y2 = t;
    }
    int64_t dx = int64_t(x2) - x1;
    int64_t dy = int64_t(y2) - y1;
    int64_t ox = int64_t(px) - x1;
    int64_t oy = int64_t(py) - y1;
    int64_t fx, fy;
    if (dy == dx || dy == -dx) {
        // A diagonal: the offset along x of the foot, in integers.
        int64_t u = (dy == dx) ? (ox + oy) / 2 : (ox - oy) / 2;
        // u is clamped to the segment, so a foot beyond an end becomes that end. For (0, 0) to
        // (10, 10) and the point (4, 1), u is 5 / 2 = 2 and the foot is (2, 2).
        if (u < 1) {
            fx = x1;
            fy = y1;
        } else if (u >= dx) {
            fx = x2;
            fy = y2;
        } else {
            fx = x1 + u;
            fy = y1 + (dy > 0 ? u : -u);
        }
    } else {
        double len2 = Dot(dx, dy, dx, dy);
        double t = len2 < 1 ? 0.0 : Dot(ox, oy, dx, dy) / len2;
        // t is the foot's position as a fraction of the segment, clamped to its ends in the same
        // way.
        if (t <= 0) {
            fx = x1;
            fy = y1;
        } else if (t >= 1) {
            fx = x2;
            fy = y2;
        } else {
            fx = x1 + Trunc64(t * double(dx));
            fy = y1 + Trunc64(t * double(dy));
        }
    }
    // The distance is measured to the foot in whole units, so for slanted segments it can differ
    // slightly from the exact perpendicular distance.
    return PtDist(px, py, Wrap32(fx), Wrap32(fy));
}

int32_t PtBoxDist(int32_t px, int32_t py, int32_t bx1, int32_t by1, int32_t bx2, int32_t by2) {
    int32_t xlo = bx1 < bx2 ? bx1 : bx2;
    int32_t xhi = bx1 < bx2 ? bx2 : bx1;
    int32_t ylo = by1 < by2 ? by1 : by2;
    int32_t yhi = by1 < by2 ? by2 : by1;
    // The edges belong to the box: a point on one has distance 0.
    if (px >= xlo && px <= xhi && py >= ylo && py <= yhi)
        return 0;
    // From outside, the nearest box point lies on the nearer vertical or the nearer horizontal
    // side, so two sides are enough. For the box (0, 0) to (10, 10) and the point (13, 5), the
    // side x = 10 gives the answer 3.
    int32_t xs = Abs64(int64_t(px) - xlo) <= Abs64(int64_t(px) - xhi) ? xlo : xhi;
    int32_t ys = Abs64(int64_t(py) - ylo) <= Abs64(int64_t(py) - yhi) ? ylo : yhi;
    int32_t dv = PtAxisSegDist(px, py, xs, ylo, yhi);
    int32_t dh = PtAxisSegDist(py, px, ys, xlo, xhi);
    return dv < dh ? dv : dh;
}

int32_t SegAxisSegDist(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t e, int32_t f,
                       int32_t g) {
    // The second segment runs at the fixed first coordinate e from f to g. Callers with a
    // horizontal one exchange x and y in all arguments, which leaves distances unchanged.
    int64_t flo = Min64(f, g);
    int64_t fhi = Max64(f, g);
    if (x1 == x2) {
        int64_t alo = Min64(y1, y2);
        int64_t ahi = Max64(y1, y2);
        // Parallel segments: without a common stretch the facing ends decide, otherwise the gap
        // between the two lines.
        if (ahi < flo)
            return PtDist(x1, int32_t(ahi), e, int32_t(flo));
        if (fhi < alo)
            return PtDist(x1, int32_t(alo), e, int32_t(fhi));
        return Dist32(Abs64(int64_t(x1) - e));
    }
    if (y1 == y2) {
        // Each segment gives its point nearest the other by clamping. If they cross, both points
        // are (e, y1) and the distance is 0.
        int64_t nx = Clamp64(e, Min64(x1, x2), Max64(x1, x2));
        int64_t ny = Clamp64(y1, flo, fhi);
        return PtDist(int32_t(nx), y1, e, int32_t(ny));
    }
    if (f != g) {
        // Crossing parameters along both segments.
        int64_t dx1 = int64_t(x2) - x1, dy1 = int64_t(y2) - y1;
        int64_t dy2 = int64_t(g) - f;
        int64_t wx = int64_t(e) - x1, wy = int64_t(f) - y1;
        double cross = Cross(dx1, dy1, 0, dy2);
        // Both parameters must get a positive class to count as a crossing here; other cases go on
        // to the end point distances.
        if (ParamClass(Cross(wx, wy, 0, dy2), cross) > 0 &&
            ParamClass(Cross(wx, wy, dx1, dy1), cross) > 0)
            return 0;
    }
    // Two segments that do not cross are closest at an end point of one of them, so the least of
    // four point distances is the answer.
    int32_t d = PtAxisSegDist(x1, y1, e, f, g);
    int32_t d2 = PtAxisSegDist(x2, y2, e, f, g);
    if (d2 < d)
        d = d2;
    d2 = PtSegDist(e, f, x1, y1, x2, y2);
    if (d2 < d)
        d = d2;
    d2 = PtSegDist(e, g, x1, y1, x2, y2);
    return d2 < d ? d2 : d;
}

int32_t SegSegDist(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t bx1, int32_t by1,
                   int32_t bx2, int32_t by2) {
    // A segment of zero length is handled as a point first, so the axis and crossing cases below
    // work with real directions.
    if (ax1 == ax2 && ay1 == ay2)
        return PtSegDist(ax1, ay1, bx1, by1, bx2, by2);
    if (bx1 == bx2 && by1 == by2)
        return PtSegDist(bx1, by1, ax1, ay1, ax2, ay2);
    if (bx1 == bx2)
        return SegAxisSegDist(ax1, ay1, ax2, ay2, bx1, by1, by2);
    // A horizontal segment becomes a vertical one by exchanging x and y in both segments. The next
    // two cases do the same with the segments' roles swapped, as the distance is symmetric.
    if (by1 == by2)
        return SegAxisSegDist(ay1, ax1, ay2, ax2, by1, bx1, bx2);
    if (ax1 == ax2)
        return SegAxisSegDist(bx1, by1, bx2, by2, ax1, ay1, ay2);
    if (ay1 == ay2)
        return SegAxisSegDist(by1, bx1, by2, bx2, ay1, ax1, ax2);
    int64_t dx1 = int64_t(ax2) - ax1, dy1 = int64_t(ay2) - ay1;
    int64_t dx2 = int64_t(bx2) - bx1, dy2 = int64_t(by2) - by1;
    double cross = Cross(dx1, dy1, dx2, dy2);
    // The operands are integers, so a cross product below 1 in size is taken as parallel. Such
    // segments skip the crossing test and are settled by their end points.
    if (cross <= -1 || cross >= 1) {
        int64_t wx = int64_t(bx1) - ax1, wy = int64_t(by1) - ay1;
        if (ParamClass(Cross(wx, wy, dx2, dy2), cross) > 0 &&
            ParamClass(Cross(wx, wy, dx1, dy1), cross) > 0)
            return 0;
    }
    int32_t d = PtSegDist(ax1, ay1, bx1, by1, bx2, by2);
    int32_t d2 = PtSegDist(ax2, ay2, bx1, by1, bx2, by2);
    if (d2 < d)
        d = d2;
    d2 = PtSegDist(bx1, by1, ax1, ay1, ax2, ay2);
    if (d2 < d)
        d = d2;
    d2 = PtSegDist(bx2, by2, ax1, ay1, ax2, ay2);
    return d2 < d ? d2 : d;
}

int32_t SegBoxDist(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t bx1, int32_t by1,
                   int32_t bx2, int32_t by2) {
    // A box without width or height is itself a segment, or a point, so its two corners serve as
    // the end points.
    if (bx1 == bx2 || by1 == by2)
        return SegSegDist(x1, y1, x2, y2, bx1, by1, bx2, by2);
    int32_t xlo = bx1 < bx2 ? bx1 : bx2;
    int32_t xhi = bx1 < bx2 ? bx2 : bx1;
    int32_t ylo = by1 < by2 ? by1 : by2;
    int32_t yhi = by1 < by2 ? by2 : by1;
    int32_t sides[4] = {
        SegAxisSegDist(x1, y1, x2, y2, xlo, ylo, yhi),
        SegAxisSegDist(x1, y1, x2, y2, xhi, ylo, yhi),
        SegAxisSegDist(y1, x1, y2, x2, ylo, xlo, xhi),
        SegAxisSegDist(y1, x1, y2, x2, yhi, xlo, xhi),
    };
    int32_t d = sides[0];
    for (int32_t side : sides) {
        if (side == 0)
            return 0;
        if (side < d)
            d = side;
    }
    // A segment wholly inside touches no side, yet the box counts as filled. In the box (0, 0) to
    // (10, 10), the segment (3, 3) to (5, 5) has side distance 3 but returns 0. One end inside is
    // enough.
    bool in1 = x1 > xlo && x1 < xhi && y1 > ylo && y1 < yhi;
    bool in2 = x2 > xlo && x2 < xhi && y2 > ylo && y2 < yhi;
    return (in1 || in2) ? 0 : d;
}

int32_t PtLineSide(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t px, int32_t py) {
    int64_t dx = int64_t(bx) - ax, dy = int64_t(by) - ay;
    int64_t ox = int64_t(px) - ax, oy = int64_t(py) - ay;
    // (b - a) x (p - a) = dx oy - dy ox; with a zero among the four at most
    // one product remains and its sign decides.
    if (dx == 0 || dy == 0 || ox == 0 || oy == 0)
        return Sign64(dx) * Sign64(oy) - Sign64(dy) * Sign64(ox);
    // 1 means that p lies counterclockwise of the direction from a to b with y pointing up: for a
    // = (0, 0) and b = (10, 0), the point (3, 5) gives 1. Values between -1 and 1 count as on the
    // line.
    double c = Cross(dx, dy, ox, oy);
    return c >= 1 ? 1 : c <= -1 ? -1 : 0;
}

int32_t PtOnLine(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    int64_t ox = int64_t(px) - x1, oy = int64_t(py) - y1;
    // Two equal points define no line, so the answer is 0 even when p is that very point.
    // SegIntersect therefore compares two points directly.
    if (dx == 0 && dy == 0)
        return 0;
    if (dy == 0)
        return oy == 0;
    if (dx == 0)
        return ox == 0;
    if (dx == dy)
        return ox == oy;
    if (dx == -dy)
        return ox == -oy;
    double c = Cross(dx, dy, ox, oy);
    return c > -1 && c < 1;
}

// Tests only the box spanned by the end points, edges included: (5, 1) passes for (0, 0) to (10,
// 10). It proves that the point is on the segment only together with PtOnLine, as SegIntersect
// uses it.
int32_t PtOnSeg(int32_t px, int32_t py, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    bool inX = x1 < x2 ? (px >= x1 && px <= x2) : (px >= x2 && px <= x1);
    bool inY = y1 < y2 ? (py >= y1 && py <= y2) : (py >= y2 && py <= y1);
    return inX && inY;
}

void SegNearestPt(int32_t* outX, int32_t* outY, int32_t px, int32_t py, int32_t x1, int32_t y1,
                  int32_t x2, int32_t y2) {
    // Gives the foot on the endless line through the two points, without clamping to the ends: for
    // (0, 0) to (10, 0) and the point (15, 3) the result is (15, 0).
    int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    int64_t ox = int64_t(px) - x1, oy = int64_t(py) - y1;
    if (dx == 0 && dy == 0) {
        *outX = x1;
        *outY = y1;
    } else if (dy == 0) {
        *outX = px;
        *outY = y1;
    } else if (dx == 0) {
        *outX = x1;
        *outY = py;
    } else if (dx == dy || dx == -dy) {
        // The foot lies on the diagonal at half units.
        int64_t s = dx == dy ? ox + oy : ox - oy;
        // s is twice the foot's offset in x, and y takes it with the sign of the slope. For (0, 0)
        // to (10, 10) and the point (4, 1), s is 5 and the result (3, 3), where PtSegDist
        // truncates to (2, 2).
        int64_t sy = dx == dy ? s : -s;
        *outX = Wrap32(HalfRound(2 * int64_t(x1) + s));
        *outY = Wrap32(HalfRound(2 * int64_t(y1) + sy));
    } else {
        double t = Dot(ox, oy, dx, dy) / Dot(dx, dy, dx, dy);
        *outX = RoundHalfAway(double(x1) + t * double(dx));
        *outY = RoundHalfAway(double(y1) + t * double(dy));
    }
}

int32_t LineAtX(int32_t* outX, int32_t* outY, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                int32_t x, int32_t yValue) {
    if (x1 == x2) {
        // A vertical line has no single y at x. Away from it the result is 0 and the outputs stay
        // untouched; on it yValue is handed back with 2, which tells the caller that y was free to
        // choose.
        if (x != x1)
            return 0;
        *outX = x;
        *outY = yValue;
        return 2;
    }
    *outX = x;
    *outY = LineCoordAt(y1, x1, int64_t(y2) - y1, int64_t(x2) - x1, x);
    return 1;
}

int32_t LineIntersect(int32_t* outX, int32_t* outY, int32_t ax1, int32_t ay1, int32_t ax2,
                      int32_t ay2, int32_t bx1, int32_t by1, int32_t bx2, int32_t by2) {
    if (ax1 == ax2 && ay1 == ay2) {
        // With a point in place of a line, the outputs receive the foot on the other line although
        // the result is 0, so 0 does not mean that they are unchanged.
        SegNearestPt(outX, outY, ax1, ay1, bx1, by1, bx2, by2);
        return 0;
    }
    if (bx1 == bx2 && by1 == by2) {
        SegNearestPt(outX, outY, bx1, by1, ax1, ay1, ax2, ay2);
        return 0;
    }
    int64_t dx1 = int64_t(ax2) - ax1, dy1 = int64_t(ay2) - ay1;
    int64_t dx2 = int64_t(bx2) - bx1, dy2 = int64_t(by2) - by1;
    double cross = Cross(dx1, dy1, dx2, dy2);
    if (cross > -1 && cross < 1) {
        // Parallel lines either lie apart, which returns 0 with the outputs untouched, or
        // coincide, which returns 2 with the first point of b as a sample.
        if (!PtOnLine(bx1, by1, ax1, ay1, ax2, ay2))
            return 0;
        *outX = bx1;
        *outY = by1;
        return 2;
    }
    CrossingPoint(outX, outY, ax1, ay1, dx1, dy1, bx1, by1, dx2, dy2, cross);
    return 1;
}

int32_t SegIntersect(int32_t* outX, int32_t* outY, int32_t ax1, int32_t ay1, int32_t ax2,
                     int32_t ay2, int32_t bx1, int32_t by1, int32_t bx2, int32_t by2) {
    bool aPoint = ax1 == ax2 && ay1 == ay2;
    bool bPoint = bx1 == bx2 && by1 == by2;
    if (aPoint || bPoint) {
        // q is the segment that has shrunk to a point, a being preferred. It meets the other when
        // it is on the line and within the ends; the result is then 1.
        int32_t qx = aPoint ? ax1 : bx1, qy = aPoint ? ay1 : by1;
        bool meets;
        if (aPoint && bPoint)
            meets = ax1 == bx1 && ay1 == by1;
        else if (aPoint)
            meets = PtOnLine(qx, qy, bx1, by1, bx2, by2) && PtOnSeg(qx, qy, bx1, by1, bx2, by2);
        else
            meets = PtOnLine(qx, qy, ax1, ay1, ax2, ay2) && PtOnSeg(qx, qy, ax1, ay1, ax2, ay2);
        if (!meets)
            return 0;
        *outX = qx;
        *outY = qy;
        return 1;
    }
    int64_t dx1 = int64_t(ax2) - ax1, dy1 = int64_t(ay2) - ay1;
    int64_t dx2 = int64_t(bx2) - bx1, dy2 = int64_t(by2) - by1;
    double cross = Cross(dx1, dy1, dx2, dy2);
    if (cross > -1 && cross < 1) {
        if (!PtOnLine(bx1, by1, ax1, ay1, ax2, ay2))
            return 0;
        // Collinear: the overlap of the two extents along the segments'
        // main axis.
        bool alongX = dx1 != 0;
        // The segments are collinear, so one coordinate describes both; y is used only when they
        // are vertical.
        int64_t a1 = alongX ? ax1 : ay1, a2 = alongX ? ax2 : ay2;
        int64_t b1 = alongX ? bx1 : by1, b2 = alongX ? bx2 : by2;
        // lo and hi bound the common stretch. For (0, 0) to (10, 0) and (6, 0) to (15, 0) they are
        // 6 and 10.
        int64_t lo = Max64(Min64(a1, a2), Min64(b1, b2));
        int64_t hi = Min64(Max64(a1, a2), Max64(b1, b2));
        if (lo > hi)
            return 0;
        const int32_t ends[4][2] = {{ax1, ay1}, {ax2, ay2}, {bx1, by1}, {bx2, by2}};
        // lo is the coordinate of one of the four ends, so the loop finds an exact point without
        // computing the other coordinate. In the example it is (6, 0).
        for (const auto& p : ends) {
            if ((alongX ? p[0] : p[1]) == lo) {
                *outX = p[0];
                *outY = p[1];
                break;
            }
        }
        // Segments that only touch end to end share one point and return 1; a real overlap returns
        // 2 with its lower end in the outputs.
        return lo == hi ? 1 : 2;
    }
    int64_t wx = int64_t(bx1) - ax1, wy = int64_t(by1) - ay1;
    // Divided by cross, numA is the meeting point's position along a and numB that along b, with 0
    // at the first end and 1 at the second. They stay undivided so that the ends can be recognized
    // by comparison.
    double numA = Cross(wx, wy, dx2, dy2);
    double numB = Cross(wx, wy, dx1, dy1);
    int32_t classA = ParamClass(numA, cross);
    int32_t classB = ParamClass(numB, cross);
    if (classA < 0 || classB < 0)
        return 0;
    // A meeting at an end point is that end point exactly.
    if (numA == 0) {
        *outX = ax1;
        *outY = ay1;
    } else if (numA == cross) {
        *outX = ax2;
        *outY = ay2;
    } else if (numB == 0) {
        *outX = bx1;
        *outY = by1;
    } else if (numB == cross) {
        *outX = bx2;
        *outY = by2;
    } else {
        CrossingPoint(outX, outY, ax1, ay1, dx1, dy1, bx1, by1, dx2, dy2, cross);
    }
    return 1;
}
