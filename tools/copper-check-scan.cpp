// The checks of copper-check (see copper-check-scan.h). The grid of a layer
// holds every item in each bucket its box, grown by half the layer's
// largest clearance, meets; a pair is measured once, in the bucket at the
// larger of the two boxes' lower bucket numbers, so no pair is met twice
// and no near pair is missed.
#include "copper-check-scan.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Upper bound on the grid, which keeps a large, sparse layer from asking for an unbounded number
// of buckets. BuildGrid widens the cell to stay within it.
constexpr int32_t kGridMaxSide = 2048;  // buckets along one side of a layer's grid
constexpr double kItemsPerBucket = 4.0; // the grid is sized for about this many items a bucket

// Pieces of touching copper over the model's node numbers. The root of a piece is its lowest node,
// since Join hangs the larger root under the smaller one; a parent is therefore never above its
// child in number and no cycle can form.
struct UnionFind {
    std::vector<int32_t> up;
    explicit UnionFind(int32_t n) : up(size_t(std::max(n, 0))) {
        for (int32_t i = 0; i < n; ++i) up[size_t(i)] = i;
    }
    int32_t Find(int32_t a) {
        // Each step points the node at its grandparent, which shortens the path for later calls.
        // With the chain 3 to 2 to 1 to 0, Find(3) sets up[3] to 1, goes on to 1, then to 0, and
        // returns 0.
        while (up[size_t(a)] != a) {
            up[size_t(a)] = up[size_t(up[size_t(a)])];
            a = up[size_t(a)];
        }
        return a;
    }
    void Join(int32_t a, int32_t b) {
        // A negative node stands for no piece of copper. It must be turned away here, because Find
        // uses its argument as an index unchecked.
        if (a < 0 || b < 0) return;
        a = Find(a);
        b = Find(b);
        if (a != b) up[size_t(std::max(a, b))] = std::min(a, b);
    }
};

// The buckets of one layer.
struct Grid {
    double x0 = 0, y0 = 0, cell = 1;
    int32_t nx = 1, ny = 1;
    std::vector<int32_t> start; // bucket b holds list[start[b] .. start[b + 1])
    std::vector<int32_t> list;
    struct Range {
        int32_t i1, j1, i2, j2;
    };
    // Bucket columns and rows, both ends included, that the box meets once grown on all four
    // sides. With x0 = 0, cell = 10 and grow = 3, a box from x 12 to 18 becomes 9 to 21 and takes
    // columns 0 to 2. The clamp puts whatever lies beyond the grid into its border buckets.
    Range RangeOf(const CcBox& b, double grow) const {
        auto col = [&](double x) { return std::clamp(int32_t(std::floor((x - x0) / cell)), 0, nx - 1); };
        auto row = [&](double y) { return std::clamp(int32_t(std::floor((y - y0) / cell)), 0, ny - 1); };
        return {col(b.x1 - grow), row(b.y1 - grow), col(b.x2 + grow), row(b.y2 + grow)};
    }
};

// The larger of the two axis gaps, 0 when the boxes overlap. It never exceeds the true distance of
// the boxes (3 across and 4 up gives 4, the true distance being 5), so a pair dropped because this
// gap reaches the limit could not have come nearer than the limit.
double BoxGap(const CcBox& a, const CcBox& b) {
    const double dx = std::max({0.0, a.x1 - b.x2, b.x1 - a.x2});
    const double dy = std::max({0.0, a.y1 - b.y2, b.y1 - a.y2});
    return std::max(dx, dy);
}

// State of one run. A layer's BuildGrid must come before its PairsOfLayer, all the grids before
// Insides, and Opens last, when the joins in uf are complete. The model is held by reference and
// must outlive the scan.
struct Scan {
    const CcModel& m;
    CcReport* r;
    UnionFind uf;
    std::unordered_map<uint64_t, CcFinding> obstacleHits; // by item and obstacle
    std::vector<Grid> grids;
    std::vector<double> grow; // per layer: half the largest clearance and a touch

    // Layers count from 1, so the per-layer vectors have one entry more than there are layers and
    // entry 0 stays unused.
    Scan(const CcModel& model, CcReport* report)
        : m(model), r(report), uf(model.nodes), grids(size_t(model.layers + 1)),
          grow(size_t(model.layers + 1), kCcTouch) {}

    void BuildGrid(int32_t l) {
        double widest = 0;
        for (int32_t a = 0; a < kCcClearKinds; ++a)
            for (int32_t b = 0; b < kCcClearKinds; ++b) widest = std::max(widest, m.clear[l][a][b]);
        // Each of two boxes is grown by half, so together they bridge the full clearance. With a
        // widest clearance of 200 each grows by 101, and boxes up to 202 apart still share a
        // bucket. A smaller value would lose pairs that are too close.
        grow[size_t(l)] = widest / 2 + kCcTouch;
        Grid& g = grids[size_t(l)];
        // Starts inside out, so that the first item's box replaces all four sides.
        CcBox ext{1e300, 1e300, -1e300, -1e300};
        int32_t count = 0;
        for (const CcItem& it : m.items) {
            if (it.layer != l) continue;
            ext = {std::min(ext.x1, it.box.x1), std::min(ext.y1, it.box.y1), std::max(ext.x2, it.box.x2),
                   std::max(ext.y2, it.box.y2)};
            ++count;
        }
        if (!count) {
            // A layer without items keeps its single bucket and an empty list; the walks over the
            // grid test the list first.
            g.start.assign(2, 0);
            return;
        }
        const double w = ext.x2 - ext.x1 + 2 * grow[size_t(l)] + 1, h = ext.y2 - ext.y1 + 2 * grow[size_t(l)] + 1;
        // The first term aims at kItemsPerBucket: 100 items on 1000 by 1000 give sqrt(1000000 * 4
        // / 100) = 200. The second keeps a bucket at least as wide as the growth of a box, so
        // growing adds few buckets to an item. The third holds the grid to kGridMaxSide, and the
        // last avoids tiny cells.
        g.cell = std::max({std::sqrt(w * h * kItemsPerBucket / count), 2 * grow[size_t(l)],
                           std::max(w, h) / double(kGridMaxSide), 1.0});
        g.x0 = ext.x1 - grow[size_t(l)];
        g.y0 = ext.y1 - grow[size_t(l)];
        g.nx = std::clamp(int32_t(std::ceil(w / g.cell)) + 1, 1, kGridMaxSide + 1);
        g.ny = std::clamp(int32_t(std::ceil(h / g.cell)) + 1, 1, kGridMaxSide + 1);
        const size_t buckets = size_t(g.nx) * size_t(g.ny);
        g.start.assign(buckets + 1, 0);
        // The first pass counts the entries of bucket b in start[b + 1], the second places them.
        // Both must compute the same ranges, or the second would write beyond a bucket's share of
        // the list.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<int32_t> fill;
            if (pass == 1) {
                // Running sums turn counts into offsets: buckets of 2, 0 and 3 items give start =
                // 0, 2, 2, 5. The copy in fill then moves on as items are placed, while start
                // stays as it is.
                for (size_t b = 0; b < buckets; ++b) g.start[b + 1] += g.start[b];
                g.list.assign(size_t(g.start[buckets]), 0);
                fill.assign(g.start.begin(), g.start.end() - 1);
            }
            // Items are placed in index order, so each bucket lists them ascending and
            // PairsOfLayer hands on the lower index first.
            for (int32_t k = 0; k < int32_t(m.items.size()); ++k) {
                const CcItem& it = m.items[size_t(k)];
                if (it.layer != l) continue;
                const Grid::Range rg = g.RangeOf(it.box, grow[size_t(l)]);
                for (int32_t j = rg.j1; j <= rg.j2; ++j)
                    for (int32_t i = rg.i1; i <= rg.i2; ++i) {
                        const size_t b = size_t(j) * size_t(g.nx) + size_t(i);
                        if (pass == 0)
                            ++g.start[b + 1];
                        else
                            g.list[size_t(fill[b]++)] = k;
                    }
            }
        }
    }

    // Leaves the obstacle and connection at -1; a caller that needs one sets it on the last
    // finding straight after.
    void Add(CcFindingType t, int32_t l, CcPoint at, int32_t a, int32_t b, double gap, double need) {
        CcFinding f;
        f.type = t;
        f.layer = l;
        f.at = at;
        f.first = a;
        f.second = b;
        f.gap = gap;
        f.required = need;
        r->findings.push_back(f);
    }

    // Whether the item is a segment that lies wholly inside a pad of its net
    // on its layer: its copper is the pad's, measured with the pad.
    bool InsideOwnPad(const CcItem& it) const {
        // Net 0 is no net, so equal zeros do not make a pad the segment's own.
        if (it.kind != kCcSegment || it.net == 0) return false;
        // Walks all items of the model, so callers ask only once a pair has already failed its
        // measurement.
        for (const CcItem& pad : m.items) {
            if (pad.kind != kCcPad || pad.layer != it.layer || pad.net != it.net) continue;
            if (it.box.x1 < pad.box.x1 || it.box.y1 < pad.box.y1 || it.box.x2 > pad.box.x2 ||
                it.box.y2 > pad.box.y2)
                continue;
            bool held = true;
            // The pad must hold a disc of the stroke's radius at each point of the segment; the
            // first that sticks out ends the loop.
            for (int32_t i = 0; i < it.shape.n && held; ++i)
                held = CcHoldsDisc(pad.shape, it.shape.p[i], it.shape.r);
            if (held) return true;
        }
        return false;
    }

    // Keeps one finding for an item and an obstacle, however many of the obstacle's edges the item
    // comes near. An edge of -1 means that an area test, not an edge, gave the hit.
    void ObstacleHit(int32_t item, int32_t obstacle, int32_t edge, CcPoint at, double gap, double need,
                     bool inside) {
        if (InsideOwnPad(m.items[size_t(item)])) return;
        // The obstacle index is below the multiplier, so no two pairs share a key. With 10
        // obstacles, item 3 and obstacle 4 give 3 * 11 + 4 = 37.
        const uint64_t key = uint64_t(item) * uint64_t(m.obstacles.size() + 1) + uint64_t(obstacle);
        auto [slot, fresh] = obstacleHits.try_emplace(key);
        CcFinding& f = slot->second;
        // The nearest place; among equal gaps the lowest, so that the line
        // does not depend on the order the buckets give the edges in.
        if (!fresh && (f.gap < gap || (f.gap == gap && (f.at.x < at.x || (f.at.x == at.x && f.at.y <= at.y)))))
            return;
        f.type = kCcObstacle;
        f.layer = m.items[size_t(item)].layer;
        f.at = at;
        f.first = item;
        f.second = edge;
        f.obstacle = obstacle;
        f.gap = gap;
        f.required = need;
        f.inside = inside;
    }

    // Copper against copper of the same or another net. With ownPadHolds
    // (b an obstacle's copper) a segment wholly inside a pad of its own net
    // is not reported: the pad meets what it meets.
    void CopperPair(int32_t a, int32_t b, int32_t l, bool same, double need,
                    bool ownPadHolds = false) {
        const CcItem &A = m.items[size_t(a)], &B = m.items[size_t(b)];
        if (same && BoxGap(A.box, B.box) >= kCcTouch) return;
        // The touch distance is the least limit, so that a clearance of zero still lets touching
        // copper through to be measured.
        if (!same && BoxGap(A.box, B.box) >= std::max<double>(need, kCcTouch)) return;
        CcPoint at;
        const double d = CcShapeDist(A.shape, B.shape, &at);
        if (same) {
            // Copper of one net has no clearance to keep from itself: touching joins the two
            // nodes, and a gap is not reported.
            if (d < kCcTouch) uf.Join(A.node, B.node);
        } else if (ownPadHolds && d < need - kCcSlack && InsideOwnPad(A)) {
            return;
        } else if (d < kCcTouch) {
            Add(kCcShort, l, at, a, b, d, need);
        } else if (d < need - kCcSlack) {
            // With a clearance of 200 a gap of 198 passes and one of 197.9 is reported.
            Add(kCcClearance, l, at, a, b, d, need);
        }
    }

    void Pair(int32_t a, int32_t b, int32_t l) {
        const CcItem *A = &m.items[size_t(a)], *B = &m.items[size_t(b)];
        if (A->kind == kCcEdge && B->kind == kCcEdge) return;
        // Puts the copper in a and the edge in b, indices and pointers together, as the rest of
        // the method relies on.
        if (A->kind == kCcEdge) {
            std::swap(a, b);
            std::swap(A, B);
        }
        if (B->kind != kCcEdge) {
            // Items of one node are already one piece, so there is nothing to join or to measure.
            if (A->node == B->node) return;
            if (A->net == 0 && B->net == 0) return; // two pads of no net
            // Both kinds are below kCcClearKinds here; an edge's kind would index past the table.
            // A pad of no net against copper of a net counts as two different nets.
            CopperPair(a, b, l, A->net == B->net, m.clear[l][A->kind][B->kind]);
            return;
        }
        // A is copper, B an obstacle's edge.
        const CcObstacle& ob = m.obstacles[size_t(B->a)];
        // Only pads are compared, since for segments and vias the field a holds a connection, not
        // a component.
        if (ob.comp && A->kind == kCcPad && A->a == ob.comp) return; // its own footprint's
        // An obstacle has no clearance column of its own and takes the segment's.
        const double need = m.clear[l][A->kind][kCcSegment];
        if (ob.rules & kCcObsCopper) {
            if (ob.net == kCcAnyNet) return;
            // An obstacle of no net carries -1, which equals no copper's net, so all copper is
            // measured against it as foreign.
            CopperPair(a, b, l, ob.net == A->net, need, true);
            return;
        }
        if (BoxGap(A->box, B->box) >= std::max<double>(need, kCcTouch)) return;
        CcPoint at;
        const double d = CcShapeDist(A->shape, B->shape, &at);
        // A round keep-out is one disc: touching it is being inside it.
        const bool in = ob.circle && (ob.rules & kCcObsInside) && d < kCcTouch;
        if (d < kCcTouch || d < need - kCcSlack) ObstacleHit(a, B->a, b, at, d, need, in);
    }

    void PairsOfLayer(int32_t l) {
        const Grid& g = grids[size_t(l)];
        for (int32_t j = 0; j < g.ny && !g.list.empty(); ++j)
            for (int32_t i = 0; i < g.nx; ++i) {
                const size_t bk = size_t(j) * size_t(g.nx) + size_t(i);
                for (int32_t p = g.start[bk]; p < g.start[bk + 1]; ++p)
                    for (int32_t q = p + 1; q < g.start[bk + 1]; ++q) {
                        const int32_t a = g.list[size_t(p)], b = g.list[size_t(q)];
                        const Grid::Range ra = g.RangeOf(m.items[size_t(a)].box, grow[size_t(l)]);
                        const Grid::Range rb = g.RangeOf(m.items[size_t(b)].box, grow[size_t(l)]);
                        // Two boxes may share several buckets, and only one may measure them. If a
                        // covers columns 2 to 4 and b columns 3 to 6, they meet in 3 and 4, and
                        // only column 3, the larger of the two first columns, goes on. Rows work
                        // alike.
                        if (std::max(ra.i1, rb.i1) != i || std::max(ra.j1, rb.j1) != j) continue;
                        Pair(a, b, l);
                    }
            }
    }

    // Copper inside the areas that forbid it (and inside other nets' copper
    // areas).
    void Insides() {
        // Holds the last obstacle each item was tested against. An item listed in several buckets
        // is thus tested once per obstacle, and the vector needs no clearing between obstacles.
        std::vector<int32_t> seen(m.items.size(), -1);
        for (int32_t o = 0; o < int32_t(m.obstacles.size()); ++o) {
            const CcObstacle& ob = m.obstacles[size_t(o)];
            if (!(ob.rules & kCcObsInside)) continue;
            if (ob.circle && (ob.rules & kCcObsEdges)) continue; // its disc was measured
            const int32_t l0 = ob.layer ? ob.layer : 1, l1 = ob.layer ? ob.layer : m.layers;
            for (int32_t l = l0; l <= l1; ++l) {
                const Grid& g = grids[size_t(l)];
                if (g.list.empty()) continue;
                // No growth is needed here: the items were entered with grown boxes, so one whose
                // box meets the obstacle's is listed in these buckets.
                const Grid::Range rg = g.RangeOf(ob.box, 0);
                for (int32_t j = rg.j1; j <= rg.j2; ++j)
                    for (int32_t i = rg.i1; i <= rg.i2; ++i) {
                        const size_t bk = size_t(j) * size_t(g.nx) + size_t(i);
                        for (int32_t p = g.start[bk]; p < g.start[bk + 1]; ++p) {
                            const int32_t k = g.list[size_t(p)];
                            if (seen[size_t(k)] == o) continue;
                            seen[size_t(k)] = o;
                            Inside(k, o);
                        }
                    }
            }
        }
    }

    void Inside(int32_t k, int32_t o) {
        const CcItem& it = m.items[size_t(k)];
        const CcObstacle& ob = m.obstacles[size_t(o)];
        if (it.kind == kCcEdge) return;
        if ((ob.rules & kCcObsViasOnly) && it.kind != kCcVia) return;
        if (ob.comp && it.kind == kCcPad && it.a == ob.comp) return;
        // Only the first point of the shape is tested. An item that merely reaches into the area
        // from outside is left to the edge measurement in Pair.
        const CcPoint p = it.shape.p[0];
        const bool in = ob.circle ? CcDist(p, ob.centre) < ob.radius : ob.area.Contains(p);
        if (!in) return;
        if (ob.rules & kCcObsCopper) {
            if (ob.net == kCcAnyNet) return;
            if (ob.net == it.net) {
                // Copper lying within the area, away from its edges, joins the obstacle's piece
                // here.
                uf.Join(it.node, ob.node);
                return;
            }
            Add(kCcShort, it.layer, p, k, -1, 0, 0);
            // The short has no second item, so the obstacle index is what names the other side
            // when it is printed. It must be set before another finding is added.
            r->findings.back().obstacle = o;
            return;
        }
        ObstacleHit(k, o, -1, p, 0, m.clear[it.layer][it.kind][kCcSegment], true);
    }

    // Copper outside every board outline.
    void Outsides() {
        std::vector<int32_t> outlines;
        for (int32_t o = 0; o < int32_t(m.obstacles.size()); ++o)
            if (m.obstacles[size_t(o)].rules & kCcObsOutside) outlines.push_back(o);
        if (outlines.empty()) return;
        for (int32_t k = 0; k < int32_t(m.items.size()); ++k) {
            const CcItem& it = m.items[size_t(k)];
            if (it.kind == kCcEdge) continue;
            // Inside when no outline bounds its layer or one holds it.
            const CcPoint p = it.shape.p[0];
            // The first outline that applies to the item's layer; a finding is filed under it even
            // when several outlines apply.
            int32_t bound = -1;
            bool in = false;
            for (int32_t o : outlines) {
                const CcObstacle& ob = m.obstacles[size_t(o)];
                if (ob.layer && ob.layer != it.layer) continue;
                if (bound < 0) bound = o;
                in = ob.circle ? CcDist(p, ob.centre) <= ob.radius : ob.area.Contains(p);
                // One outline that holds the point is enough, and going on would let a later
                // outline overwrite the answer.
                if (in) break;
            }
            if (bound >= 0 && !in)
                ObstacleHit(k, bound, -1, p, 0, m.clear[it.layer][it.kind][kCcSegment], true);
        }
    }

    // Compares the pieces at the two ends of each connection, so a connection also counts as
    // complete when other copper of its net links them.
    void Opens() {
        for (int32_t c = 0; c < int32_t(m.connections.size()); ++c) {
            const CcConnection& cc = m.connections[size_t(c)];
            if (uf.Find(cc.fromNode) == uf.Find(cc.toNode)) {
                ++r->complete;
                continue;
            }
            CcFinding f;
            f.type = kCcOpen;
            f.connection = c;
            r->findings.push_back(f);
        }
    }
};

} // namespace

void CcScan(const CcModel& m, CcReport* r) {
    *r = CcReport{};
    Scan s(m, r);
    // Pairs are measured layer by layer, but nodes are shared by the whole model, so a node with
    // items on several layers links the copper found on each.
    for (int32_t l = 1; l <= m.layers; ++l) {
        s.BuildGrid(l);
        s.PairsOfLayer(l);
    }
    s.Insides();
    s.Outsides();
    // The map gives its findings in no fixed order, so they are added before the sort.
    for (auto& [key, f] : s.obstacleHits) r->findings.push_back(f);
    s.Opens();
    std::sort(r->findings.begin(), r->findings.end(), [](const CcFinding& a, const CcFinding& b) {
        if (a.type != b.type) return a.type < b.type;
        // Opens have no layer or place, so the connection index orders them.
        if (a.type == kCcOpen) return a.connection < b.connection;
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.at.x != b.at.x) return a.at.x < b.at.x;
        if (a.at.y != b.at.y) return a.at.y < b.at.y;
        if (a.first != b.first) return a.first < b.first;
        return a.second < b.second;
    });
    for (const CcFinding& f : r->findings) {
        if (f.type == kCcShort) ++r->shorts;
        // Obstacle findings count as clearance findings in the totals.
        if (f.type == kCcClearance || f.type == kCcObstacle) ++r->clearance;
        if (f.type == kCcOpen) ++r->opens;
    }
}
