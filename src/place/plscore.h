// The three score terms every placement pass minimises, on the model:
// wire W (weighted net lengths), overlap X (box overlaps, broken area
// obstacles, boxes leaving the placement area) and group Y (spread of
// groups). Terms and totals are 64-bit; each total is divided by the
// model's score divisor. The last length of every net is cached with the
// previous one for undo.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum : int32_t {
    kPlAreaPenalty = 100000, // a broken area obstacle, a box outside the area
    kPlAlignWeight = 500,    // align term of two parts on one axis
    kPlOutsideWeight = 2,    // per unit of area outside the board outline
    kPlPairWeight = 2,       // each of two components counts their overlap (or distance) twice
    kPlOverlapFloor = 2500000, // added to the overlap area of a conflict (x 4 in the total)
};

// Attribute kinds read by the area obstacle rules (first key a component).
enum : int32_t {
    kPlAttrGroupLimit = 6,
    kPlAttrHeightLimit = 5,
    kPlAttrKeyComp = 9,
};

// The run option bits (bit 4: half-perimeter wire measure).
void PlSetRunOptions(int32_t options);

// The wire measure of a net in placement units (0 without pin points).
int64_t PlNetMeasure(int32_t net);
// Measures the net again, keeping the previous length for undo; answers
// weight x length.
int64_t PlNetWire(int32_t net);
// Puts back the length before the last PlNetWire of the net.
void PlNetWireUndo(int32_t net);

// Per-component terms, undivided.
int64_t PlCompOverlap(int32_t comp);
// The area penalties of one component (area obstacles broken, its box
// leaving the outline).
int64_t PlCompPenalty(int32_t comp);
// Whether two components conflict: their boxes overlap (for parts placed
// by their boxes) or two of their pads on a common side come nearer than
// the pad spacing. Pads nearer than the spacing and a routing grid (no
// room for a track between) only crowd: that overlap pays its area.
bool PlPairConflict(int32_t a, int32_t b);
// Whether a component conflicts with another or pays an area penalty.
bool PlCompConflict(int32_t comp);
int64_t PlCompGroup(int32_t comp);

// The share of the overlap and group totals that depends on where the
// components of the set stand (undivided): their penalties and every pair
// with a member at the weight the totals give it. The change of this share
// over a move of the set is the exact change of the totals.
void PlSetTerms(const int32_t* set, int32_t count, int64_t* x, int64_t* y);
// W + X + Y undivided from scratch (every net measured again).
int64_t PlScoreFull();

// Totals, each divided by the score divisor.
int64_t PlScoreWire();
int64_t PlScoreOverlap();
int64_t PlScoreGroup();

// The length of Prim's tree over n points (0 for fewer than two) under
// the distance dist(i, k).
template <typename Dist> int64_t PlPrimLength(std::size_t n, Dist dist) {
    if (n < 2) return 0;
    static std::vector<int64_t> least; // kept between calls: no allocation per measure
    static std::vector<uint8_t> joined;
    least.assign(n, INT64_MAX);
    joined.assign(n, 0);
    joined[0] = 1;
    std::size_t at = 0;
    int64_t sum = 0;
    for (std::size_t step = 1; step < n; ++step) {
        std::size_t best = n;
        for (std::size_t k = 0; k < n; ++k) {
            if (joined[k]) continue;
            const int64_t d = dist(at, k);
            if (d < least[k]) least[k] = d;
            if (best == n || least[k] < least[best]) best = k;
        }
        joined[best] = 1;
        sum += least[best];
        at = best;
    }
    return sum;
}

// The bond of a net: 0 when excluded or its weight byte is 0, else
// WT / 10 + 1.
int32_t PlNetWeight(int32_t net);
// Alignment of two components' pins (used by the placement tree's cost).
double PlAlignScore(int32_t a, int32_t b);
