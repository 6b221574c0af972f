// The placement area raster. The outline is taken with its arcs turned
// into straight segments (within the tolerance the obstacles keep). A cell
// is blocked when one of its corners lies outside the outline or a point
// of the outline's boundary (its corners, and points along every edge no
// further apart than half a cell) lies inside the cell, so a cell left
// open lies wholly inside: a box that touches only open cells is on the
// board.
#include "place/plarea.h"

#include <cstdlib>
#include <memory>

#include "db/obstacles.h"
#include "place/plmodel.h"

namespace {

int64_t Overlap(int64_t a1, int64_t a2, int64_t b1, int64_t b2) {
    const int64_t lo = a1 > b1 ? a1 : b1, hi = a2 < b2 ? a2 : b2;
    return hi > lo ? hi - lo : 0;
}

int32_t Clamp(int64_t v, int32_t lo, int32_t hi) {
    return int32_t(v < lo ? lo : v > hi ? hi : v);
}

// Floor division for cell indices.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Whether segment a-b passes through the open box: the middle of its part
// in the closed box lies strictly inside (a part along a side does not).
bool Crosses(double ax, double ay, double bx, double by, double x1, double y1, double x2,
             double y2) {
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {ax - x1, x2 - ax, ay - y1, y2 - ay};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = t > t0 ? t : t0;
        else
            t1 = t < t1 ? t : t1;
    }
    if (t0 > t1) return false;
    const double t = (t0 + t1) / 2, mx = ax + t * dx, my = ay + t * dy;
    return mx > x1 && mx < x2 && my > y1 && my < y2;
}

// Whether the box (database units) lies in the outline polygon, touching
// allowed.
bool PolygonHolds(const PlAreaRaster& r, double x1, double y1, double x2, double y2) {
    const size_t n = r.px.size();
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    bool in = false;
    for (size_t k = 0; k + 1 < n; ++k) {
        const double ax = double(r.px[k]), ay = double(r.py[k]);
        const double bx = double(r.px[k + 1]), by = double(r.py[k + 1]);
        if (Crosses(ax, ay, bx, by, x1, y1, x2, y2)) return false;
        if ((ay > cy) != (by > cy) && cx < ax + (cy - ay) * (bx - ax) / (by - ay)) in = !in;
    }
    return in;
}

} // namespace

void PlAreaBuild(PlAreaRaster& r, const PlBox& area, int32_t outline, int32_t unit) {
    r = PlAreaRaster{};
    if (outline == 0) return;
    const int64_t w = int64_t(area.x2) - area.x1, h = int64_t(area.y2) - area.y1;
    if (w <= 0 || h <= 0) return;
    const int64_t longer = w > h ? w : h;
    r.cell = int32_t((longer + kPlAreaCellsMax - 1) / kPlAreaCellsMax);
    if (r.cell < 1) r.cell = 1;
    r.x0 = area.x1;
    r.y0 = area.y1;
    r.nx = int32_t((w + r.cell - 1) / r.cell);
    r.ny = int32_t((h + r.cell - 1) / r.cell);
    auto shape = std::make_unique<Obstacle>();
    ObsGet(outline, shape.get());
    ObsArcsToSegs(shape.get());
    r.unit = unit;
    for (int32_t p = 0; p < shape->head.count; ++p) {
        r.px.push_back(shape->pt[p].x);
        r.py.push_back(shape->pt[p].y);
    }
    if (!r.px.empty() && (r.px.back() != r.px.front() || r.py.back() != r.py.front())) {
        r.px.push_back(r.px.front());
        r.py.push_back(r.py.front());
    }
    const size_t nx = size_t(r.nx), ny = size_t(r.ny);
    std::vector<uint8_t> in((nx + 1) * (ny + 1));
    for (size_t j = 0; j <= ny; ++j)
        for (size_t i = 0; i <= nx; ++i) {
            const int64_t x = (int64_t(r.x0) + int64_t(i) * r.cell) * unit;
            const int64_t y = (int64_t(r.y0) + int64_t(j) * r.cell) * unit;
            in[j * (nx + 1) + i] = ObsContainsPt(int32_t(x), int32_t(y), shape.get()) != 0;
        }
    std::vector<uint8_t> blocked(nx * ny);
    for (size_t j = 0; j < ny; ++j)
        for (size_t i = 0; i < nx; ++i) {
            const size_t k = j * (nx + 1) + i;
            blocked[j * nx + i] = !(in[k] && in[k + 1] && in[k + nx + 1] && in[k + nx + 2]);
        }
    // A boundary point strictly inside a cell blocks it; one on a cell
    // line leaves the corners to decide.
    const int64_t side = int64_t(r.cell) * unit;
    auto mark = [&](int64_t x, int64_t y) {
        const int64_t ox = x - int64_t(r.x0) * unit, oy = y - int64_t(r.y0) * unit;
        const int64_t i = FloorDiv(ox, side), j = FloorDiv(oy, side);
        if (ox == i * side || oy == j * side) return;
        if (i >= 0 && j >= 0 && i < r.nx && j < r.ny) blocked[size_t(j) * nx + size_t(i)] = 1;
    };
    const int64_t halfCell = int64_t(r.cell) * unit / 2 > 0 ? int64_t(r.cell) * unit / 2 : 1;
    for (size_t p = 0; p + 1 < r.px.size(); ++p) {
        const int64_t ax = r.px[p], ay = r.py[p];
        const int64_t dx = r.px[p + 1] - ax, dy = r.py[p + 1] - ay;
        const int64_t len = std::llabs(dx) > std::llabs(dy) ? std::llabs(dx) : std::llabs(dy);
        const int64_t steps = len / halfCell + 1;
        for (int64_t s = 0; s <= steps; ++s)
            mark(ax + dx * s / steps, ay + dy * s / steps);
    }
    r.sums.assign((nx + 1) * (ny + 1), 0);
    for (size_t j = 0; j < ny; ++j)
        for (size_t i = 0; i < nx; ++i)
            r.sums[(j + 1) * (nx + 1) + i + 1] = blocked[j * nx + i] + r.sums[j * (nx + 1) + i + 1] +
                                                 r.sums[(j + 1) * (nx + 1) + i] -
                                                 r.sums[j * (nx + 1) + i];
}

int64_t PlAreaOutside(const PlAreaRaster& r, const PlBox& area, const PlBox& box) {
    const int64_t w = int64_t(box.x2) - box.x1, h = int64_t(box.y2) - box.y1;
    const int64_t within = Overlap(box.x1, box.x2, area.x1, area.x2) *
                           Overlap(box.y1, box.y2, area.y1, area.y2);
    int64_t outside = w * h - within;
    if (r.nx == 0 || within == 0) return outside;
    // The cells the box touches (a box edge on a cell line does not touch
    // the cell beyond it).
    const int64_t c = r.cell;
    const int32_t i1 = Clamp(FloorDiv(int64_t(box.x1) - r.x0, c), 0, r.nx - 1);
    const int32_t j1 = Clamp(FloorDiv(int64_t(box.y1) - r.y0, c), 0, r.ny - 1);
    const int32_t i2 = Clamp(FloorDiv(int64_t(box.x2) - r.x0 - 1, c), 0, r.nx - 1);
    const int32_t j2 = Clamp(FloorDiv(int64_t(box.y2) - r.y0 - 1, c), 0, r.ny - 1);
    if (i2 < i1 || j2 < j1) return outside;
    const size_t row = size_t(r.nx) + 1;
    const int64_t n = int64_t(r.sums[size_t(j2 + 1) * row + size_t(i2 + 1)]) -
                      r.sums[size_t(j1) * row + size_t(i2 + 1)] -
                      r.sums[size_t(j2 + 1) * row + size_t(i1)] + r.sums[size_t(j1) * row + size_t(i1)];
    const double u = r.unit;
    if (n > 0 && outside == 0 &&
        PolygonHolds(r, box.x1 * u, box.y1 * u, box.x2 * u, box.y2 * u))
        return 0;
    return outside + n * c * c;
}
