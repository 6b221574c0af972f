// Buckets of the placement model's nodes by position: a grid of square
// cells over the placement area, each listing the nodes whose box touches
// it (boxes beyond the area fall into the border cells). A query visits
// every node whose box may overlap a given box once, so a component's
// overlap term costs its neighbourhood rather than the whole board. The
// buckets follow every node move while they are built.
#pragma once
#include <cstdint>
#include <vector>

enum : int32_t {
    kPlBucketsMinComps = 64,  // smaller models are scanned whole
    kPlBucketsCellsMax = 128, // cells along either side
};

struct PlBuckets {
    bool built = false;
    int32_t x0 = 0, y0 = 0, cell = 1, nx = 0, ny = 0;
    std::vector<std::vector<int16_t>> cells;
    std::vector<uint32_t> stamp; // per node: the query that saw it last
    uint32_t tick = 0;
};

struct PlBox;

// Builds the buckets of the open model (a model of fewer than
// kPlBucketsMinComps components keeps none).
void PlBucketsBuild();
void PlBucketsFree();
// Moves node c's entry from the old box to its present one.
void PlBucketsMove(int32_t c, const PlBox& old);
// Every node other than c whose box may overlap the box, each once; with
// no buckets built, every node other than c.
void PlBucketsNear(int32_t c, const PlBox& box, std::vector<int16_t>& out);
