// The placement area's own shape: a raster of square cells over the
// area's box (placement units), a cell blocked unless it lies wholly
// inside the board outline (or the component keep-in that takes its
// place), arcs included. The blocked cells are kept as prefix sums, so the
// part of a box that may leave the outline is read in constant time.
// Without an outline obstacle (the area is the header's box) nothing is
// blocked inside the box. A box that touches blocked cells is looked at
// exactly against the outline's segments, so a part may stand right at
// the board's edge.
#pragma once
#include <cstdint>
#include <vector>

enum : int32_t {
    kPlAreaCellsMax = 256, // cells along the longer side of the area
};

struct PlAreaRaster {
    int32_t x0 = 0, y0 = 0; // corner of cell (0, 0), placement units
    int32_t cell = 1;       // side of a cell, placement units
    int32_t nx = 0, ny = 0; // cells across and up
    // (nx + 1) x (ny + 1) prefix sums: blocked cells below and left of a
    // corner.
    std::vector<int32_t> sums;
    // The outline's closed polygon (database units) and the database
    // units per placement unit.
    std::vector<int64_t> px, py;
    int32_t unit = 1;
};

struct PlBox;

// Builds the raster over the box from the outline obstacle (0: nothing
// blocked); unit: database units per placement unit.
void PlAreaBuild(PlAreaRaster& r, const PlBox& area, int32_t outline, int32_t unit);
// The area of the box (placement units) that lies outside the outline: the
// part beyond the area's box and the cells of blocked raster cells it
// touches, unless no segment of the outline passes through the box and
// its centre lies inside; 0 when it lies wholly inside.
int64_t PlAreaOutside(const PlAreaRaster& r, const PlBox& area, const PlBox& box);
