// The node buckets. The cell side is the mean of the nodes' larger box
// sides, at least the area over kPlBucketsCellsMax, so a typical part
// touches one to four cells. A node is listed in every cell its box
// touches; a move takes it out of the old cells and into the new ones.
#include "place/plbuckets.h"

#include <algorithm>

#include "place/plmodel.h"

namespace {

// Indices beyond the grid fold onto the border cells, so a box outside the area is still listed
// and still found.
int32_t Clamp(int64_t v, int32_t hi) {
    return int32_t(v < 0 ? 0 : v > hi ? hi : v);
}

// Rounds down for negative a too, with b above 0: -1 over 10 gives -1, where plain division would
// give 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The cell range a box touches.
void Range(const PlBuckets& b, const PlBox& box, int32_t* i1, int32_t* j1, int32_t* i2,
           int32_t* j2) {
    *i1 = Clamp(FloorDiv(int64_t(box.x1) - b.x0, b.cell), b.nx - 1);
    *j1 = Clamp(FloorDiv(int64_t(box.y1) - b.y0, b.cell), b.ny - 1);
    *i2 = Clamp(FloorDiv(int64_t(box.x2) - b.x0, b.cell), b.nx - 1);
    *j2 = Clamp(FloorDiv(int64_t(box.y2) - b.y0, b.cell), b.ny - 1);
}

PlBox BoxOf(const PlaceNode& n) {
    return {n.x1, n.y1, n.x2, n.y2};
}

// Removal must get the same box the node was entered with, or Range yields other cells and stale
// entries remain. The last entry fills the gap, so the order within a cell is not kept.
void Put(int32_t c, const PlBox& box, bool remove) {
    PlBuckets& b = g_placeModel.buckets;
    int32_t i1, j1, i2, j2;
    Range(b, box, &i1, &j1, &i2, &j2);
    for (int32_t j = j1; j <= j2; ++j)
        for (int32_t i = i1; i <= i2; ++i) {
            std::vector<int16_t>& v = b.cells[size_t(j) * size_t(b.nx) + size_t(i)];
            if (!remove) {
                v.push_back(int16_t(c));
                continue;
            }
            for (size_t k = 0; k < v.size(); ++k)
                if (v[k] == c) {
                    v[k] = v.back();
                    v.pop_back();
                    break;
                }
        }
}

} // namespace

void PlBucketsBuild() {
    PlaceModel& m = g_placeModel;
    PlBuckets& b = m.buckets;
    b = PlBuckets{};
    // Leaves built false, which makes PlBucketsMove do nothing and PlBucketsNear list all other
    // nodes. It also keeps a zero count from reaching the division below.
    if (m.compCount < kPlBucketsMinComps) return;
    int64_t sum = 0;
    for (int32_t c = 1; c <= m.compCount; ++c) {
        const PlaceNode& n = m.nodes[size_t(c)];
        const int64_t w = int64_t(n.x2) - n.x1, h = int64_t(n.y2) - n.y1;
        sum += w > h ? w : h;
    }
    const int64_t w = int64_t(m.area.x2) - m.area.x1, h = int64_t(m.area.y2) - m.area.y1;
    const int64_t longer = w > h ? w : h;
    int64_t cell = sum / m.compCount;
    const int64_t least = (longer + kPlBucketsCellsMax - 1) / kPlBucketsCellsMax;
    // For an area 10000 by 6000, least is 10127 / 128 = 79, so a mean side of 50 is raised to 79.
    if (cell < least) cell = least;
    if (cell < 1) cell = 1;
    b.cell = int32_t(cell);
    b.x0 = m.area.x1;
    b.y0 = m.area.y1;
    // The extra cell takes coordinates on the far edge: with width 100 and cell 10, x = 100 off
    // the corner falls in cell 10, the eleventh.
    b.nx = int32_t(w / cell + 1);
    b.ny = int32_t(h / cell + 1);
    b.cells.assign(size_t(b.nx) * size_t(b.ny), {});
    b.stamp.assign(size_t(m.compCount) + 1, 0);
    for (int32_t c = 1; c <= m.compCount; ++c)
        Put(c, BoxOf(m.nodes[size_t(c)]), false);
    b.built = true;
}

void PlBucketsFree() {
    g_placeModel.buckets = PlBuckets{};
}

// Call it after the node's box has changed, as the new cells are read from the node itself.
void PlBucketsMove(int32_t c, const PlBox& old) {
    if (!g_placeModel.buckets.built) return;
    Put(c, old, true);
    Put(c, BoxOf(g_placeModel.nodes[size_t(c)]), false);
}

void PlBucketsNear(int32_t c, const PlBox& box, std::vector<int16_t>& out) {
    PlaceModel& m = g_placeModel;
    PlBuckets& b = m.buckets;
    out.clear();
    if (!b.built) {
        for (int32_t k = 1; k <= m.compCount; ++k)
            if (k != c) out.push_back(int16_t(k));
        return;
    }
    // Stamps start at 0, so tick must never be 0 during a query. When the counter wraps, old
    // stamps could match again, hence the refill and the restart at 1.
    if (++b.tick == 0) {
        std::fill(b.stamp.begin(), b.stamp.end(), 0);
        b.tick = 1;
    }
    int32_t i1, j1, i2, j2;
    Range(b, box, &i1, &j1, &i2, &j2);
    for (int32_t j = j1; j <= j2; ++j)
        for (int32_t i = i1; i <= i2; ++i)
            for (int16_t k : b.cells[size_t(j) * size_t(b.nx) + size_t(i)]) {
                // A node spanning several cells is met once per cell; the stamp lets only the
                // first meeting through. Sharing a cell does not prove overlap, so the result
                // holds candidates.
                if (k == c || b.stamp[size_t(k)] == b.tick) continue;
                b.stamp[size_t(k)] = b.tick;
                out.push_back(k);
            }
}
