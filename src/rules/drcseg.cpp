// The geometric sub-checks of the connection rule check: a corner range
// against one segment (or a round via or pad seen as a point), one box, one
// arc (or a whole circle's ring) and the pieces of one pad. Every distance
// is taken to the true outline of both pieces of copper: a box's corners
// are round at the clearance (the distance to the box itself is compared
// with the clearance, never the distance to a box widened square), a pad's
// pieces, turned or not, are measured in floating point (padtrue.h), an arc
// as the curve it is. Vias are measured by their pad on the layer (round
// shapes by radius, the others by their box); segments are pruned by
// outcodes and layer before any distance is taken. Each end of a segment
// takes its outcode with the segment's own clearance.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdlib>

#include "db/layers.h"
#include "db/paddist.h"
#include "router/connnorm.h"
#include "router/layertab.h"
#include "router/viamap.h"
#include "rules/drcconn.h"
#include "rules/drcerror.h"
#include "rules/padtrue.h"
#include "rules/seggeom.h"

namespace {

enum : int32_t {
    kKindSeg = 0,
    kKindVia = 2,
};

int32_t Spacing(int32_t layer, int32_t kind) {
    return LayerSpacing(layer, kind, nullptr, DrcSpacingClass);
}

// The gap between two boxes (0 when they meet).
int32_t BoxGap(const int32_t a[4], const int32_t b[4]) {
    const int64_t dx = std::max<int64_t>({0, int64_t(b[0]) - a[2], int64_t(a[0]) - b[2]});
    const int64_t dy = std::max<int64_t>({0, int64_t(b[1]) - a[3], int64_t(a[1]) - b[3]});
    if (dx == 0) return int32_t(std::min<int64_t>(dy, INT32_MAX));
    if (dy == 0) return int32_t(std::min<int64_t>(dx, INT32_MAX));
    return PtDist(0, 0, int32_t(std::min<int64_t>(dx, INT32_MAX)),
                  int32_t(std::min<int64_t>(dy, INT32_MAX)));
}

bool BoxesMeet(const int32_t a[4], const int32_t b[4]) {
    return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

void Normalise(int32_t b[4]) {
    if (b[0] > b[2]) std::swap(b[0], b[2]);
    if (b[1] > b[3]) std::swap(b[1], b[3]);
}

// An arc as the distances below see it: centre, radius, start angle and
// counter-clockwise sweep (a start on its end is a whole circle, measured
// as its ring, not as a disc).
struct ArcGeom {
    double cx, cy, r, a0, sweep;
    bool whole;
};

constexpr double kTurn = 2 * std::numbers::pi;

ArcGeom GeomOf(const ArcSpec* a) {
    ArcGeom g{double(a->centreX), double(a->centreY), 0, 0, kTurn, false};
    int32_t sx = a->startX, sy = a->startY, ex = a->endX, ey = a->endY;
    if (a->flags & kArcClockwise) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    g.r = std::hypot(sx - g.cx, sy - g.cy);
    g.whole = sx == ex && sy == ey;
    g.a0 = std::atan2(sy - g.cy, sx - g.cx);
    if (!g.whole) {
        g.sweep = std::atan2(ey - g.cy, ex - g.cx) - g.a0;
        while (g.sweep <= 0)
            g.sweep += kTurn;
    }
    return g;
}

bool InSweep(const ArcGeom& g, double x, double y) {
    if (g.whole) return true;
    double t = std::atan2(y - g.cy, x - g.cx) - g.a0;
    while (t < 0)
        t += kTurn;
    return t <= g.sweep;
}

double EndDist(const ArcGeom& g, double x, double y, bool end) {
    const double a = end ? g.a0 + g.sweep : g.a0;
    return std::hypot(x - (g.cx + g.r * std::cos(a)), y - (g.cy + g.r * std::sin(a)));
}

double PtArc(const ArcGeom& g, double x, double y) {
    if (InSweep(g, x, y)) return std::fabs(std::hypot(x - g.cx, y - g.cy) - g.r);
    return std::min(EndDist(g, x, y, false), EndDist(g, x, y, true));
}

// The distance from a segment to the arc's curve: the least of its ends'
// distances, the arc's ends' distances to it, its point nearest the
// centre, and 0 where it crosses the curve.
double SegArc(const ArcGeom& g, double x1, double y1, double x2, double y2) {
    double best = std::min(PtArc(g, x1, y1), PtArc(g, x2, y2));
    const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
    if (!g.whole)
        for (bool end : {false, true}) {
            const double a = end ? g.a0 + g.sweep : g.a0;
            const double px = g.cx + g.r * std::cos(a), py = g.cy + g.r * std::sin(a);
            double t = len2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(px - x1 - t * dx, py - y1 - t * dy));
        }
    if (len2 <= 0) return best;
    const double fx = x1 - g.cx, fy = y1 - g.cy;
    const double t = std::clamp(-(fx * dx + fy * dy) / len2, 0.0, 1.0);
    const double nx = x1 + t * dx, ny = y1 + t * dy;
    if (InSweep(g, nx, ny))
        best = std::min(best, std::fabs(std::hypot(nx - g.cx, ny - g.cy) - g.r));
    // Crossings: |f + s d| = r.
    const double b = fx * dx + fy * dy, c = fx * fx + fy * fy - g.r * g.r;
    const double disc = b * b - len2 * c;
    if (disc >= 0)
        for (double sign : {-1.0, 1.0}) {
            const double s = (-b + sign * std::sqrt(disc)) / len2;
            if (s >= 0 && s <= 1 && InSweep(g, x1 + s * dx, y1 + s * dy)) return 0;
        }
    return best;
}

double BoxArc(const ArcGeom& g, int32_t bx1, int32_t by1, int32_t bx2, int32_t by2) {
    if (!g.whole) {
        for (bool end : {false, true}) {
            const double a = end ? g.a0 + g.sweep : g.a0;
            const double px = g.cx + g.r * std::cos(a), py = g.cy + g.r * std::sin(a);
            if (px >= bx1 && px <= bx2 && py >= by1 && py <= by2) return 0;
        }
    }
    const double sides[4][4] = {{double(bx1), double(by1), double(bx2), double(by1)},
                                {double(bx2), double(by1), double(bx2), double(by2)},
                                {double(bx2), double(by2), double(bx1), double(by2)},
                                {double(bx1), double(by2), double(bx1), double(by1)}};
    double best = HUGE_VAL;
    for (const auto& s : sides)
        best = std::min(best, SegArc(g, s[0], s[1], s[2], s[3]));
    return best;
}

// The box of the arc's curve (its ends and the extremes its sweep passes),
// widened by a unit for the rounding.
void CurveBox(const ArcGeom& g, int32_t box[4]) {
    double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;
    auto add = [&](double a) {
        const double x = g.cx + g.r * std::cos(a), y = g.cy + g.r * std::sin(a);
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    };
    add(g.a0);
    add(g.a0 + g.sweep);
    for (int32_t q = 0; q < 4; ++q) {
        double t = q * std::numbers::pi / 2 - g.a0;
        while (t < 0)
            t += kTurn;
        if (g.whole || t <= g.sweep) add(q * std::numbers::pi / 2);
    }
    box[0] = int32_t(std::floor(x1)) - 1;
    box[1] = int32_t(std::floor(y1)) - 1;
    box[2] = int32_t(std::ceil(x2)) + 1;
    box[3] = int32_t(std::ceil(y2)) + 1;
}

// A distance in whole units, never above the true one.
int32_t Units(double d) {
    return int32_t(std::min(std::floor(d), double(INT32_MAX)));
}

void ArcBoxOf(const Conn* conn, int32_t i, int32_t box[4]) {
    ArcSpec a;
    ConnArcGet(i, conn, &a);
    ArcBox(&a, &box[0], &box[1], &box[2], &box[3]);
}

int32_t ViaViolation(const Crn& c, int32_t layer, int32_t found, int32_t required, int32_t i,
                     int32_t reach) {
    DrcNoteWalkedPiece(kPieceVia);
    return DrcViolation(kErrKindViaSpacing, c.x, c.y, layer, found, required, i, c.x - reach,
                        c.y - reach, c.x + reach, c.y + reach);
}

// The vias of the range with a pad on the layer: `test`(corner, via
// corner, pad code, pad radius) answers the sub-check's result for one.
template <typename Test>
int32_t WalkVias(const Conn* conn, int32_t first, int32_t last, int32_t layer, Test test) {
    for (int32_t i = first; i <= last; ++i) {
        const Crn& c = conn->crn[i];
        if (!c.via) continue;
        // ViaPadCode and ViaPadRadius of the one shape they both read.
        const PadShape* pad = ViaPadFirst(c.via, layer);
        if (!pad || pad->code == kPadUndef) continue;
        if (!test(i, c, int32_t(pad->code), PadShapeRadius(*pad))) return 0;
    }
    return 1;
}

// The walk shared by the box-like sub-checks: each segment of the range on
// the layer whose widened ends do not share an outcode bit against the box,
// with its clearance w = half width + s; arcs whole. `test` answers the
// sub-check's result for one segment (or arc, with arc set).
template <typename Test>
int32_t WalkSegments(const Conn* conn, int32_t first, int32_t last, const int32_t box[4],
                     int32_t layer, int32_t s, Test test) {
    const int64_t unit = WidthUnit(); // HalfWidth's, read once
    for (int32_t i = first; i < last; ++i) {
        const Crn &a = conn->crn[i], &b = conn->crn[i + 1];
        const bool arc = (b.flags & kCrnArc) && DrcIsArc(conn, i);
        if (!arc && a.layer != layer) continue;
        const int32_t half = int32_t(int64_t(a.width) * unit / 2);
        const int32_t w = half + s;
        if (arc) {
            if (a.layer == layer) {
                int32_t ab[4];
                ArcBoxOf(conn, i, ab);
                if (!test(i, half, true, ab)) return 0;
            }
            ++i;
            continue;
        }
        const int32_t oa = DrcOutcode(a.x, a.y, w, box[0], box[1], box[2], box[3]);
        const int32_t ob = DrcOutcode(b.x, b.y, w, box[0], box[1], box[2], box[3]);
        if (oa & ob) continue;
        if (!test(i, half, false, nullptr)) return 0;
    }
    return 1;
}

} // namespace

int32_t DrcOutcode(int32_t x, int32_t y, int32_t w, int32_t xmin, int32_t ymin, int32_t xmax,
                   int32_t ymax) {
    int32_t code = 0;
    if (int64_t(x) <= int64_t(xmin) - w) code |= 4;
    if (int64_t(x) >= int64_t(xmax) + w) code |= 8;
    if (int64_t(y) <= int64_t(ymin) - w) code |= 2;
    if (int64_t(y) >= int64_t(ymax) + w) code |= 1;
    return code;
}

bool DrcIsArc(const Conn* conn, int32_t i) {
    if (i < 0 || i > conn->head.count - 3) return false;
    const Crn *s = &conn->crn[i], *c = &conn->crn[i + 1], *e = &conn->crn[i + 2];
    return (c->flags & kCrnArc) && (s->flags & kCrnLocked) && (c->flags & kCrnLocked) &&
           (e->flags & kCrnLocked);
}

DrcCopperReach DrcCopperReachOf(const Conn* conn) {
    DrcCopperReach r;
    const int32_t n = conn->head.count;
    if (n < 1) return r;
    const int32_t layers = LayerCount();
    int32_t widest = 0, lastVia = 0;
    int32_t x0 = conn->crn[0].x, x1 = x0, y0 = conn->crn[0].y, y1 = y0;
    for (int32_t i = 0; i < n; ++i) {
        const Crn& c = conn->crn[i];
        if (i < n - 1) {
            if ((conn->crn[i + 1].flags & kCrnArc) && DrcIsArc(conn, i)) return r;
            widest = std::max(widest, int32_t(c.width));
        }
        const int32_t cx = c.x, cy = c.y; // packed corners: by value
        x0 = std::min(x0, cx);
        x1 = std::max(x1, cx);
        y0 = std::min(y0, cy);
        y1 = std::max(y1, cy);
        // The vias of one record are mostly of one type: each run of a
        // type is measured once.
        if (!c.via || c.via == lastVia) continue;
        lastVia = c.via;
        for (int32_t l = 1; l <= layers; ++l) {
            const PadShape* p = ViaPadFirst(c.via, l);
            if (!p) continue;
            const int64_t off = std::max(std::abs(int64_t(p->x)), std::abs(int64_t(p->y)));
            r.via = std::max(r.via, off + PadShapeRadius(*p));
        }
    }
    r.lo[0] = x0;
    r.hi[0] = x1;
    r.lo[1] = y0;
    r.hi[1] = y1;
    Crn widestCorner{};
    widestCorner.width = uint16_t(widest);
    r.half = HalfWidth(widestCorner);
    r.known = true;
    return r;
}

void DrcCopperReachClass(DrcCopperReach* r) {
    if (!r->known) return;
    int32_t segSpacing = 0, viaSpacing = 0;
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        segSpacing = std::max(segSpacing, Spacing(l, kKindSeg));
        viaSpacing = std::max(viaSpacing, Spacing(l, kKindVia));
    }
    // Two units more: no rounding of a distance brings the copper back
    // within the reach.
    r->margin = std::max(r->half + segSpacing, r->via + viaSpacing) + 2;
}

bool DrcCopperApart(const DrcCopperReach& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    int32_t h) {
    if (!r.known) return false;
    const int64_t w = std::max<int64_t>(h, 0) + r.margin;
    return r.hi[0] < int64_t(std::min(x1, x2)) - w || r.lo[0] > int64_t(std::max(x1, x2)) + w ||
           r.hi[1] < int64_t(std::min(y1, y2)) - w || r.lo[1] > int64_t(std::max(y1, y2)) + w;
}

int32_t DrcConnVsSeg(const Conn* conn, int32_t first, int32_t last, int32_t x1, int32_t y1,
                     int32_t x2, int32_t y2, int32_t layer, int32_t h) {
    int32_t box[4] = {x1, y1, x2, y2};
    Normalise(box);
    const int32_t wide[4] = {box[0] - h, box[1] - h, box[2] + h, box[3] + h};
    const int32_t sv = Spacing(layer, kKindVia);
    const int32_t vias = WalkVias(
        conn, first, last, layer, [&](int32_t i, const Crn& c, int32_t code, int32_t r) -> int32_t {
            const int32_t w = sv + r;
            if (PadIsRound(code)) {
                if (c.x < wide[0] - w || c.x > wide[2] + w || c.y < wide[1] - w ||
                    c.y > wide[3] + w)
                    return 1;
                const int32_t d = PtSegDist(c.x, c.y, x1, y1, x2, y2);
                return d < h + w ? ViaViolation(c, layer, d - r - h, sv, i, w) : 1;
            }
            int32_t pb[4];
            ViaPadBox(c.via, layer, c.x, c.y, pb);
            const int32_t d = SegBoxDist(x1, y1, x2, y2, pb[0], pb[1], pb[2], pb[3]);
            return d < h + sv ? ViaViolation(c, layer, d - h, sv, i, w) : 1;
        });
    if (!vias) return 0;
    const int32_t s = Spacing(layer, kKindSeg);
    const Seg other{{x1, y1}, {x2, y2}};
    return WalkSegments(
        conn, first, last, wide, layer, s,
        [&](int32_t i, int32_t half, bool arc, const int32_t* ab) -> int32_t {
            const Crn &a = conn->crn[i], &b = conn->crn[i + 1];
            const int32_t w = half + s;
            if (arc) {
                const int32_t aw[4] = {ab[0] - w, ab[1] - w, ab[2] + w, ab[3] + w};
                if (!BoxesMeet(aw, wide)) return 1;
                ArcSpec spec;
                ConnArcGet(i, conn, &spec);
                const int32_t d = Units(SegArc(GeomOf(&spec), x1, y1, x2, y2));
                if (d >= h + w) return 1;
                DrcNoteWalkedPiece(kPieceTrack);
                return DrcViolation(kErrKindRouteSpacing, (ab[0] + ab[2]) / 2, (ab[1] + ab[3]) / 2,
                                    layer, d - half - h, s, i, aw[0], aw[1], aw[2], aw[3]);
            }
            const int32_t d = SegSegDist(a.x, a.y, b.x, b.y, x1, y1, x2, y2);
            if (d >= h + w) return 1;
            SegPt p1, p2;
            SegClosestPoints(Seg{{a.x, a.y}, {b.x, b.y}}, other, &p1, &p2);
            DrcNoteWalkedPiece(kPieceTrack);
            return DrcViolation(
                kErrKindRouteSpacing, p1.x, p1.y, layer, d - half - h, s, i,
                std::min(int32_t(a.x), int32_t(b.x)) - w, std::min(int32_t(a.y), int32_t(b.y)) - w,
                std::max(int32_t(a.x), int32_t(b.x)) + w, std::max(int32_t(a.y), int32_t(b.y)) + w);
        });
}

int32_t DrcConnVsBox(const Conn* conn, int32_t first, int32_t last, int32_t x1, int32_t y1,
                     int32_t x2, int32_t y2, int32_t layer) {
    int32_t box[4] = {x1, y1, x2, y2};
    Normalise(box);
    const int32_t sv = Spacing(layer, kKindVia);
    const int32_t vias = WalkVias(
        conn, first, last, layer, [&](int32_t i, const Crn& c, int32_t code, int32_t r) -> int32_t {
            if (PadIsRound(code)) {
                const int32_t found = PtBoxDist(c.x, c.y, box[0], box[1], box[2], box[3]) - r;
                return found < sv ? ViaViolation(c, layer, found, sv, i, r + sv) : 1;
            }
            int32_t pb[4];
            ViaPadBox(c.via, layer, c.x, c.y, pb);
            const int32_t gap = BoxGap(pb, box);
            return gap < sv ? ViaViolation(c, layer, gap, sv, i, r + sv) : 1;
        });
    if (!vias) return 0;
    const int32_t s = Spacing(layer, kKindSeg);
    const int32_t cx = int32_t((int64_t(box[0]) + box[2]) / 2);
    const int32_t cy = int32_t((int64_t(box[1]) + box[3]) / 2);
    return WalkSegments(
        conn, first, last, box, layer, s,
        [&](int32_t i, int32_t half, bool arc, const int32_t* ab) -> int32_t {
            const Crn &a = conn->crn[i], &b = conn->crn[i + 1];
            const int32_t w = half + s;
            const int32_t wide[4] = {box[0] - w, box[1] - w, box[2] + w, box[3] + w};
            int32_t d;
            if (arc) {
                if (!BoxesMeet(ab, wide)) return 1;
                ArcSpec spec;
                ConnArcGet(i, conn, &spec);
                d = Units(BoxArc(GeomOf(&spec), box[0], box[1], box[2], box[3]));
            } else {
                // The box's true outline: its corners are round at the
                // clearance, not widened square.
                d = SegBoxDist(a.x, a.y, b.x, b.y, box[0], box[1], box[2], box[3]);
            }
            if (d >= w) return 1;
            DrcNoteWalkedPiece(kPieceTrack);
            return DrcViolation(kErrKindRouteSpacing, cx, cy, layer, d - half, s, i, wide[0],
                                wide[1], wide[2], wide[3]);
        });
}

int32_t DrcConnVsArc(const Conn* conn, int32_t first, int32_t last, const ArcSpec* arc,
                     int32_t layer, int32_t half) {
    const ArcGeom g = GeomOf(arc);
    int32_t b[4];
    CurveBox(g, b);
    const int32_t wide[4] = {b[0] - half, b[1] - half, b[2] + half, b[3] + half};
    const int32_t cx = int32_t((int64_t(b[0]) + b[2]) / 2);
    const int32_t cy = int32_t((int64_t(b[1]) + b[3]) / 2);
    const int32_t sv = Spacing(layer, kKindVia);
    // Every piece is measured to the arc itself (a whole circle to its
    // ring), the arc's copper being half wide on either side of it.
    const int32_t vias = WalkVias(
        conn, first, last, layer, [&](int32_t i, const Crn& c, int32_t code, int32_t r) -> int32_t {
            int32_t found;
            if (PadIsRound(code)) {
                found = Units(PtArc(g, c.x, c.y)) - r - half;
            } else {
                int32_t pb[4];
                ViaPadBox(c.via, layer, c.x, c.y, pb);
                found = Units(BoxArc(g, pb[0], pb[1], pb[2], pb[3])) - half;
            }
            return found < sv ? ViaViolation(c, layer, found, sv, i, r + sv) : 1;
        });
    if (!vias) return 0;
    const int32_t s = Spacing(layer, kKindSeg);
    return WalkSegments(conn, first, last, wide, layer, s,
                        [&](int32_t i, int32_t h, bool isArc, const int32_t*) -> int32_t {
                            const Crn &a = conn->crn[i], &e = conn->crn[i + 1];
                            int32_t d;
                            if (isArc) {
                                ArcSpec spec;
                                ConnArcGet(i, conn, &spec);
                                d = ArcArcDist(&spec, arc);
                            } else {
                                d = Units(SegArc(g, a.x, a.y, e.x, e.y));
                            }
                            const int32_t w = h + s + half;
                            if (d >= w) return 1;
                            DrcNoteWalkedPiece(kPieceTrack);
                            return DrcViolation(kErrKindRouteSpacing, cx, cy, layer, d - h - half,
                                                s, i, wide[0] - h - s, wide[1] - h - s,
                                                wide[2] + h + s, wide[3] + h + s);
                        });
}

int32_t DrcConnVsPadPieces(const Conn* conn, int32_t first, int32_t last, const PadPieces& pieces,
                           int32_t layer) {
    if (pieces.count < 1) return 1;
    int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t k = 0; k < pieces.count; ++k) {
        const PadPiece& p = pieces.piece[k];
        box[0] = std::min(box[0], p.minX);
        box[1] = std::min(box[1], p.minY);
        box[2] = std::max(box[2], p.maxX);
        box[3] = std::max(box[3], p.maxY);
    }
    // (A turned piece's box is rounded into integers: a unit wider, no
    // copper it could reach is passed over.)
    box[0] -= 1;
    box[1] -= 1;
    box[2] += 1;
    box[3] += 1;
    const int32_t sv = Spacing(layer, kKindVia);
    const int32_t vias = WalkVias(
        conn, first, last, layer, [&](int32_t i, const Crn& c, int32_t code, int32_t r) -> int32_t {
            const int32_t w = r + sv;
            if (DrcOutcode(c.x, c.y, w, box[0], box[1], box[2], box[3])) return 1;
            double d;
            if (PadIsRound(code)) {
                d = PiecesSegDist(pieces, c.x, c.y, c.x, c.y) - r;
            } else {
                int32_t pb[4];
                ViaPadBox(c.via, layer, c.x, c.y, pb);
                d = PiecesBoxDist(pieces, pb[0], pb[1], pb[2], pb[3]);
            }
            return d < sv ? ViaViolation(c, layer, Units(d), sv, i, w) : 1;
        });
    if (!vias) return 0;
    const int32_t s = Spacing(layer, kKindSeg);
    const double mx = (double(box[0]) + box[2]) / 2, my = (double(box[1]) + box[3]) / 2;
    return WalkSegments(
        conn, first, last, box, layer, s,
        [&](int32_t i, int32_t half, bool arc, const int32_t* ab) -> int32_t {
            const Crn &a = conn->crn[i], &b = conn->crn[i + 1];
            const int32_t w = half + s;
            double d = HUGE_VAL;
            int32_t at[2];
            if (arc) {
                // An arc by its curve against the pieces' boxes.
                ArcSpec spec;
                ConnArcGet(i, conn, &spec);
                const ArcGeom g = GeomOf(&spec);
                for (int32_t k = 0; k < pieces.count; ++k) {
                    const PadPiece& p = pieces.piece[k];
                    d = std::min(d, BoxArc(g, p.minX, p.minY, p.maxX, p.maxY));
                }
                at[0] = (ab[0] + ab[2]) / 2;
                at[1] = (ab[1] + ab[3]) / 2;
            } else {
                d = PiecesSegDist(pieces, a.x, a.y, b.x, b.y);
                // The segment's point nearest the pad's middle.
                const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
                const double l2 = dx * dx + dy * dy;
                const double t =
                    l2 > 0 ? std::clamp(((mx - a.x) * dx + (my - a.y) * dy) / l2, 0.0, 1.0) : 0;
                at[0] = int32_t(std::lround(a.x + t * dx));
                at[1] = int32_t(std::lround(a.y + t * dy));
            }
            if (d >= w) return 1;
            DrcNoteWalkedPiece(kPieceTrack);
            return DrcViolation(kErrKindRouteSpacing, at[0], at[1], layer, Units(d) - half, s, i,
                                box[0] - w, box[1] - w, box[2] + w, box[3] + w);
        });
}

void DrcArcCurveBox(const ArcSpec* arc, int32_t box[4]) {
    CurveBox(GeomOf(arc), box);
}
