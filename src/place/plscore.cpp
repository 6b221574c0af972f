// The score terms. Overlaps are counted between boxes on a common side of
// the board (a through-hole part is on both): pads nearer than the pad
// spacing (or boxes on boxes) conflict and pay a floor beside their area,
// pads with no room for a track between them only crowd and pay the area. An area obstacle is looked
// at when it is on a side of the component (layer 0: both sides);
// keep-outs are broken by any overlap, keep-ins by not lying wholly
// inside, with the group and height attribute exceptions. A box leaving
// the board outline pays the area penalty and twice the area outside, so
// a part on its way back in is rewarded step by step. Overlap partners
// come from the node buckets; group partners from the group lists. The
// wire measure is the minimum spanning tree of the net's pin points under
// its distance kind, or for a net of more than kPlMaxPinPoints points (and
// with the half-perimeter option) its half perimeter.
#include "place/plscore.h"

#include <cstdlib>

#include "db/altjournal.h"
#include "db/attrs.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "db/symbols.h"
#include "place/plextent.h"
#include "place/plmodel.h"
#include "place/plpair.h"
#include "place/plsymclass.h"

namespace {

int64_t OverlapLen(int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
    const int64_t lo = a1 > b1 ? a1 : b1, hi = a2 < b2 ? a2 : b2;
    return hi > lo ? hi - lo : 0;
}

bool Inside(const PlaceNode& n, const PlBox& b) {
    return n.x1 >= b.x1 && n.y1 >= b.y1 && n.x2 <= b.x2 && n.y2 <= b.y2;
}

bool Breaks(const PlaceNode& n, const PlAreaObstacle& o) {
    const bool keepout = o.kind == kObsCompKeepout || o.kind == kObsGroupKeepout ||
                         o.kind == kObsHeightKeepout || o.kind == kObsCopper;
    const bool base = keepout ? OverlapLen(n.x1, n.x2, o.box.x1, o.box.x2) > 0 &&
                                    OverlapLen(n.y1, n.y2, o.box.y1, o.box.y2) > 0
                              : !Inside(n, o.box);
    Attribute a;
    const bool groupKinds = o.kind == kObsGroupKeepout || o.kind == kObsCompKeepin ||
                            o.kind == kObsGroupKeepin || o.kind == kObsHeightKeepin;
    if (AttrFind(kPlAttrGroupLimit, kPlAttrKeyComp, n.comp, o.obstacle, &a)) {
        if (groupKinds) return base && n.group == a.value1;
        return base;
    }
    const bool heightKinds = o.kind == kObsHeightKeepout || o.kind == kObsCompKeepin ||
                             o.kind == kObsGroupKeepin || o.kind == kObsHeightKeepin;
    if (heightKinds && AttrFind(kPlAttrHeightLimit, kPlAttrKeyComp, n.comp, o.obstacle, &a)) {
        const int32_t h = a.value1;
        SymbolInfo info{};
        if (n.symbol >= 1) SymInfoGet(n.symbol, &info);
        if (h == 0 || (h > 0 && h >= info.value[0]) || (h < 0 && -int64_t(h) >= info.value[1]))
            return false;
    }
    return base;
}

int64_t Manhattan(const PlaceNode& a, const PlaceNode& b) {
    return std::llabs(int64_t(a.x) - b.x) + std::llabs(int64_t(a.y) - b.y);
}

// The halo two nodes keep between them: the smaller of theirs, so that
// large parts keep room for their tracks among themselves while a small
// part may still stand close to the pins it serves.
int32_t PairHalo(const PlaceNode& a, const PlaceNode& b) {
    return a.halo < b.halo ? a.halo : b.halo;
}

PlBox Grown(const PlaceNode& n, int32_t h) {
    return {n.x1 - h, n.y1 - h, n.x2 + h, n.y2 + h};
}

// The box within which another node may crowd or conflict with n (both
// grown by at most n's halo).
PlBox Reach(const PlaceNode& n) {
    return Grown(n, 2 * n.halo);
}

// A node's pieces where it stands (its box when it has none), those that
// meet the box when grown by h.
void PiecesIn(const PlaceNode& n, const PlBox& in, int32_t h, std::vector<PlPadRect>& out) {
    out.clear();
    if (n.pieces.empty()) {
        out.push_back({n.x1, n.y1, n.x2, n.y2, n.sides});
        return;
    }
    for (const PlPadRect& p : n.pieces) {
        const PlPadRect r{n.x + p.x1, n.y + p.y1, n.x + p.x2, n.y + p.y2, p.sides};
        if (r.x1 - h < in.x2 && in.x1 < r.x2 + h && r.y1 - h < in.y2 && in.y1 < r.y2 + h)
            out.push_back(r);
    }
}

// The summed overlap of two nodes' pieces on common sides, each grown by
// the pair's halo h, where their grown boxes meet. *hard is set when two
// pieces themselves overlap by more than their insets on both axes: their
// pads are then nearer than the pad spacing. Pieces of a node with a box
// only have no inset.
int64_t PieceOverlap(const PlaceNode& a, const PlaceNode& b, int32_t h, bool* hard) {
    static std::vector<PlPadRect> pa, pb;
    const PlBox ga = Grown(a, h), gb = Grown(b, h);
    const PlBox in{ga.x1 > gb.x1 ? ga.x1 : gb.x1, ga.y1 > gb.y1 ? ga.y1 : gb.y1,
                   ga.x2 < gb.x2 ? ga.x2 : gb.x2, ga.y2 < gb.y2 ? ga.y2 : gb.y2};
    PiecesIn(a, in, h, pa);
    if (pa.empty()) return 0;
    PiecesIn(b, in, h, pb);
    const int32_t inset = g_placeModel.pieceInset;
    const int64_t depth = (a.pieces.empty() ? 0 : inset) + (b.pieces.empty() ? 0 : inset);
    int64_t sum = 0;
    for (const PlPadRect& p : pa)
        for (const PlPadRect& q : pb)
            if (p.sides & q.sides) {
                sum += OverlapLen(p.x1 - h, p.x2 + h, q.x1 - h, q.x2 + h) *
                       OverlapLen(p.y1 - h, p.y2 + h, q.y1 - h, q.y2 + h);
                if (OverlapLen(p.x1, p.x2, q.x1, q.x2) > depth &&
                    OverlapLen(p.y1, p.y2, q.y1, q.y2) > depth)
                    *hard = true;
            }
    return sum;
}

// The overlap measure of two nodes on a common side: the common area of
// their pieces (of their boxes when neither has pieces), and when the
// overlap is a conflict (boxes, or pads nearer than the pad spacing) a
// floor, so copper on copper never pays for itself in wire. Pieces that
// meet only in their insets or halos (too little room for the tracks
// between the pads) pay their area alone. *hard tells a conflict.
int64_t PairOverlap(const PlaceNode& a, const PlaceNode& b, bool* hard = nullptr) {
    bool conflict = false;
    if (hard) *hard = false;
    if (!(a.sides & b.sides)) return 0;
    const int32_t h = PairHalo(a, b);
    const PlBox ga = Grown(a, h), gb = Grown(b, h);
    int64_t area = OverlapLen(ga.x1, ga.x2, gb.x1, gb.x2) * OverlapLen(ga.y1, ga.y2, gb.y1, gb.y2);
    if (area == 0) return 0;
    if (a.pieces.empty() && b.pieces.empty())
        conflict = true;
    else
        area = PieceOverlap(a, b, h, &conflict);
    if (hard) *hard = conflict;
    return conflict ? area + kPlOverlapFloor : area;
}

// The group term's pair measure: the distance of two members of one group.
int64_t PairGroup(const PlaceNode& a, const PlaceNode& b) {
    if (a.group < 1 || a.group != b.group || a.classWord == kPlClassSmall ||
        b.classWord == kPlClassSmall)
        return 0;
    return Manhattan(a, b);
}

// The members of c's group (empty for none).
const std::vector<int16_t>& GroupOf(const PlaceNode& n) {
    static const std::vector<int16_t> none;
    PlaceModel& m = g_placeModel;
    if (!m.groupsBuilt) PlGroupsBuild();
    if (n.group < 1 || n.classWord == kPlClassSmall || size_t(n.group) >= m.groupMembers.size())
        return none;
    return m.groupMembers[size_t(n.group)];
}

bool InSet(const int32_t* set, int32_t n, int32_t c) {
    for (int32_t k = 0; k < n; ++k)
        if (set[k] == c) return true;
    return false;
}

// The area penalties of a component: the first area obstacle it breaks
// and its box leaving the board outline.
int64_t Penalty(int32_t c) {
    const PlaceModel& m = g_placeModel;
    const PlaceNode& n = m.nodes[size_t(c)];
    int64_t sum = 0;
    for (const PlAreaObstacle& o : m.obstacles) {
        const uint8_t sides = o.layer == 0 ? uint8_t(kPlSideBoth) : PlLayerSides(o.layer);
        if (!(n.sides & sides)) continue;
        if (Breaks(n, o)) {
            sum += kPlAreaPenalty;
            break;
        }
    }
    const int64_t outside = PlAreaOutside(m.raster, m.area, {n.x1, n.y1, n.x2, n.y2});
    if (outside > 0) sum += kPlAreaPenalty + kPlOutsideWeight * outside;
    return sum;
}

// Prim's tree over the net's points under its distance kind.
int64_t SpanningLength(int32_t net, const std::vector<PlPinPoint>& pts) {
    const int32_t kind = PairNetMetric(net);
    const size_t n = pts.size();
    if (n == 2)
        return PairDistance(kind, int64_t(pts[0].x) - pts[1].x, int64_t(pts[0].y) - pts[1].y);
    return PlPrimLength(n, [&](size_t i, size_t k) {
        return PairDistance(kind, int64_t(pts[i].x) - pts[k].x, int64_t(pts[i].y) - pts[k].y);
    });
}

} // namespace

void PlSetRunOptions(int32_t options) {
    g_placeModel.runOptions = options;
}

int64_t PlNetMeasure(int32_t net) {
    const PlNetTable& t = g_placeModel.nets[size_t(net)];
    if (!t.hasPoints || t.points.size() < 2) return 0;
    const bool option = g_placeModel.runOptions & kPlOptHalfPerimeter;
    if (!option && t.points.size() <= size_t(kPlMaxPinPoints))
        return SpanningLength(net, t.points);
    // A large net's box follows its moves (see PlNodeShift); a small one
    // is measured afresh.
    PlNetTable& w = g_placeModel.nets[size_t(net)];
    const bool large = t.points.size() > size_t(kPlMaxPinPoints);
    int64_t x1 = INT64_MAX, y1 = INT64_MAX, x2 = INT64_MIN, y2 = INT64_MIN;
    if (large && w.boxValid) {
        x1 = w.bx1, y1 = w.by1, x2 = w.bx2, y2 = w.by2;
    } else {
        for (const PlPinPoint& p : t.points) {
            if (p.comp == 0) continue;
            x1 = p.x < x1 ? p.x : x1;
            y1 = p.y < y1 ? p.y : y1;
            x2 = p.x > x2 ? p.x : x2;
            y2 = p.y > y2 ? p.y : y2;
        }
        if (x1 > x2) return 0;
        if (large) {
            w.boxValid = true;
            w.bx1 = int32_t(x1), w.by1 = int32_t(y1), w.bx2 = int32_t(x2), w.by2 = int32_t(y2);
        }
    }
    // The option's form halves the sum of the sides; a large net counts
    // both sides whole, as a tree over the box spans them at least.
    return option ? (x2 + y2 - x1 - y1) / 2 : x2 + y2 - x1 - y1;
}

int64_t PlNetWire(int32_t net) {
    PlNetTable& t = g_placeModel.nets[size_t(net)];
    t.lengthPrev = t.lengthLast;
    t.lengthLast = t.weight > 0 ? PlNetMeasure(net) : 0;
    return t.weight * t.lengthLast;
}

void PlNetWireUndo(int32_t net) {
    PlNetTable& t = g_placeModel.nets[size_t(net)];
    t.lengthLast = t.lengthPrev;
}

int64_t PlCompOverlap(int32_t c) {
    PlaceModel& m = g_placeModel;
    const PlaceNode& n = m.nodes[size_t(c)];
    static std::vector<int16_t> near;
    PlBucketsNear(c, Reach(n), near);
    int64_t sum = 0;
    for (int16_t k : near)
        sum += 2 * PairOverlap(n, m.nodes[size_t(k)]);
    return sum + Penalty(c);
}

int64_t PlCompPenalty(int32_t c) {
    return Penalty(c);
}

bool PlPairConflict(int32_t a, int32_t b) {
    const PlaceModel& m = g_placeModel;
    bool hard = false;
    PairOverlap(m.nodes[size_t(a)], m.nodes[size_t(b)], &hard);
    return hard;
}

bool PlCompConflict(int32_t c) {
    if (Penalty(c) != 0) return true;
    PlaceModel& m = g_placeModel;
    const PlaceNode& n = m.nodes[size_t(c)];
    static std::vector<int16_t> near;
    PlBucketsNear(c, Reach(n), near);
    for (int16_t k : near)
        if (PlPairConflict(c, k)) return true;
    return false;
}

int64_t PlCompGroup(int32_t c) {
    const PlaceModel& m = g_placeModel;
    const PlaceNode& n = m.nodes[size_t(c)];
    int64_t sum = 0;
    for (int16_t k : GroupOf(n))
        if (k != c) sum += 2 * PairGroup(n, m.nodes[size_t(k)]);
    return sum;
}

void PlSetTerms(const int32_t* set, int32_t count, int64_t* x, int64_t* y) {
    PlaceModel& m = g_placeModel;
    static std::vector<int16_t> near;
    int64_t sx = 0, sy = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t c = set[i];
        const PlaceNode& n = m.nodes[size_t(c)];
        sx += Penalty(c);
        PlBucketsNear(c, Reach(n), near);
        for (int16_t k : near)
            if (!InSet(set, count, k)) sx += 2 * kPlPairWeight * PairOverlap(n, m.nodes[size_t(k)]);
        for (int16_t k : GroupOf(n))
            if (k != c && !InSet(set, count, k))
                sy += 2 * kPlPairWeight * PairGroup(n, m.nodes[size_t(k)]);
        for (int32_t j = i + 1; j < count; ++j) {
            const PlaceNode& o = m.nodes[size_t(set[j])];
            if (set[j] == c) continue;
            sx += 2 * kPlPairWeight * PairOverlap(n, o);
            sy += 2 * kPlPairWeight * PairGroup(n, o);
        }
    }
    *x = sx;
    *y = sy;
}

int64_t PlScoreFull() {
    int64_t w = 0;
    for (int32_t net = 1; net <= g_placeModel.netCount; ++net)
        w += PlNetWire(net);
    int64_t x = 0, y = 0;
    for (int32_t c = 1; c <= g_placeModel.compCount; ++c) {
        x += PlCompOverlap(c);
        y += PlCompGroup(c);
    }
    return w + x + y;
}

int64_t PlScoreWire() {
    int64_t sum = 0;
    for (int32_t net = 1; net <= g_placeModel.netCount; ++net)
        sum += PlNetWire(net);
    return sum / g_placeModel.scoreDivisor;
}

int64_t PlScoreOverlap() {
    int64_t sum = 0;
    for (int32_t c = 1; c <= g_placeModel.compCount; ++c)
        sum += PlCompOverlap(c);
    return sum / g_placeModel.scoreDivisor;
}

int64_t PlScoreGroup() {
    int64_t sum = 0;
    for (int32_t c = 1; c <= g_placeModel.compCount; ++c)
        sum += PlCompGroup(c);
    return sum / g_placeModel.scoreDivisor;
}

int32_t PlNetWeight(int32_t net) {
    const Net* r = NetRef(net);
    if ((r->flags & kPlNetNoRoute) || (r->netType & kPlNetStyleExcluded) || r->weight == 0)
        return 0;
    return r->weight / kPlWeightDivisor + 1;
}

double PlAlignScore(int32_t a, int32_t b) {
    const Component* ca = PlCompRef(a);
    const Component* cb = PlCompRef(b);
    if (ca->symbol < 1 || cb->symbol < 1) return 0;
    const int32_t pa = SymPinCount(ca->symbol), pb = SymPinCount(cb->symbol);
    if (pa < 1 || pb < 1) return 0;
    auto term = [](double dx, double dy) {
        const double mn = dx < dy ? dx : dy;
        const double v = mn * mn / (dx + dy);
        return v * v;
    };
    const int32_t axis = PlCompAxis(ca);
    if (axis != 0 && axis == PlCompAxis(cb)) {
        PlacedPin p, q;
        SymPinGet(ca, 1, &p);
        SymPinGet(cb, 1, &q);
        if (p.x == q.x || p.y == q.y) return 0;
        return term(std::llabs(int64_t(p.x) - q.x), std::llabs(int64_t(p.y) - q.y)) *
               double(kPlAlignWeight);
    }
    int64_t best = INT64_MAX, bdx = 0, bdy = 0;
    for (int32_t i = 1; i <= pa; ++i) {
        PlacedPin p;
        SymPinGet(ca, i, &p);
        for (int32_t j = 1; j <= pb; ++j) {
            PlacedPin q;
            SymPinGet(cb, j, &q);
            const int64_t dx = std::llabs(int64_t(p.x) - q.x), dy = std::llabs(int64_t(p.y) - q.y);
            if (dx + dy < best) {
                best = dx + dy;
                bdx = dx;
                bdy = dy;
            }
        }
    }
    if (bdx == 0 || bdy == 0) return 0;
    return term(double(bdx), double(bdy));
}
