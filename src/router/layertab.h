// The router's layer table (LayerRec): for every database layer 0..count
// its 5 x 5 spacing block, flags, enabled and shown flags, maze index, and
// the two tables of 256 move costs (along y and along x) indexed by a
// cell's cost class. Built once per router set-up in the first zone; the
// cost entries are rewritten by every PrepCost.
#pragma once
#include <cstdint>

enum : int32_t {
    kSpacingClasses = 5,
    kSpacingKinds = 5,
    kCostClasses = 256,
};

// Layer flags that keep a layer out of routing.
enum : uint16_t { kLayerNotRoutable = 0x0026 };

struct LayerRec {
    int32_t spacing[kSpacingClasses][kSpacingKinds]; // [class][kind]
    uint16_t flags;
    int16_t enabled; // the sweep's enabled byte; 0 for a layer that is not routable
    int16_t shown;   // 1 when a colour entry of kind 1 names the layer or every layer
    int16_t spare;
    int16_t mazeIndex; // 1-based maze layer, 0 = not in the maze
    int16_t mazeOwner; // in entry m: the database layer whose maze index is m
    int16_t vert[kCostClasses];
    int16_t horz[kCostClasses];
};

// The table (null while the router memory is not set up) and its entries.
extern LayerRec* g_layerRecs;
extern int32_t g_layerRecCount; // entries 0..count - 1

// Allocates and fills the table from the layers, the colours, the spacing
// attributes and CurSweep; 1, or 0 when memory is exhausted.
int32_t LayerTableBuild();
// Forgets the table (its memory goes with the first zone).
void LayerTableForget();
// The entry of a database layer (0..count), null when absent. The look-ups
// below are inline: the rule checks and the gathering read the spacing
// block for every object they measure.
inline LayerRec* LayerRecOf(int32_t layer) {
    if (!g_layerRecs || layer < 0 || layer >= g_layerRecCount) return nullptr;
    return &g_layerRecs[layer];
}
// True when the layer's flags have none of kLayerNotRoutable.
inline bool LayerRoutable(int32_t layer) {
    const LayerRec* r = LayerRecOf(layer);
    return r && !(r->flags & kLayerNotRoutable);
}
// True when the sweep routes on the layer (a routable layer it enables).
bool LayerEnabled(int32_t layer);

// The largest clearance the rule check measures on the layer (spacing
// classes and kinds 0 segment, 1 pad, 2 via): how far beyond its copper a
// neighbour may still matter. 0 for a layer without an entry.
enum : int32_t { kSpacingMeasured = 3 };
static_assert(int32_t(kSpacingMeasured) <= int32_t(kSpacingClasses) &&
              int32_t(kSpacingMeasured) <= int32_t(kSpacingKinds));
inline int32_t LayerCheckReach(int32_t layer) {
    const LayerRec* r = LayerRecOf(layer);
    if (!r) return 0;
    int32_t c = 0;
    for (int32_t cls = 0; cls < kSpacingMeasured; ++cls)
        for (int32_t k = 0; k < kSpacingMeasured; ++k)
            c = c > r->spacing[cls][k] ? c : r->spacing[cls][k];
    return c;
}

// The clearance at row b, column a of the layer's block (conn is not used).
inline int32_t LayerSpacing(int32_t layer, int32_t a, const void*, int32_t b) {
    const LayerRec* r = LayerRecOf(layer);
    if (!r || a < 0 || a >= kSpacingKinds || b < 0 || b >= kSpacingClasses) return 0;
    return r->spacing[b][a];
}
// The clearance at row a, column b.
inline int32_t LayerSpacingByKind(int32_t layer, int32_t a, const void*, int32_t b) {
    const LayerRec* r = LayerRecOf(layer);
    if (!r || a < 0 || a >= kSpacingClasses || b < 0 || b >= kSpacingKinds) return 0;
    return r->spacing[a][b];
}
