// Clearing what the anneal left in conflict. A spot is free when the
// component's overlap term there is 0 (no box it may collide with, inside
// the outline, no area obstacle broken). Among the free spots of the rings
// searched the one of least total wins; it is taken only when the total
// falls, which it does whenever a conflict is cleared at a modest cost in
// wire, as every conflict pays at least the overlap floor or the area
// penalty.
#include "place/pllegal.h"

#include <vector>

#include "place/plmodel.h"
#include "place/plmove.h"
#include "place/plscore.h"

namespace {

struct Trial {
    std::vector<int16_t> nets;
    int64_t oldW, oldX, oldY;
};

// The score's change when c stands where it is against the trial's start.
int64_t Change(int32_t c, Trial& t, bool keep) {
    int64_t w = 0, x, y;
    for (int16_t net : t.nets)
        w += PlNetWire(net);
    PlSetTerms(&c, 1, &x, &y);
    if (!keep)
        for (int16_t net : t.nets)
            PlNetWireUndo(net);
    return w - t.oldW + x - t.oldX + y - t.oldY;
}

// One component: answers the change taken (0 when it stays).
int64_t Clear(int32_t c, int32_t xStep, int32_t yStep) {
    PlaceModel& m = g_placeModel;
    PlaceNode& n = m.nodes[size_t(c)];
    if (n.region == kPlRegionNone || PlCompOverlap(c) == 0) return 0;
    Trial t;
    PlChainNets(c, t.nets);
    t.oldW = 0;
    for (int16_t net : t.nets)
        t.oldW += m.nets[size_t(net)].weight * m.nets[size_t(net)].lengthLast;
    PlSetTerms(&c, 1, &t.oldX, &t.oldY);
    const int32_t x0 = n.x, y0 = n.y;
    int64_t best = 0;
    int32_t bx = x0, by = y0, found = -1, tries = 0;
    for (int32_t r = 1; tries < kPlLegalMaxTries; ++r) {
        if (found >= 0 && r > found + kPlLegalExtraRings) break;
        bool anyInside = false;
        for (int32_t j = -r; j <= r; ++j)
            for (int32_t i = -r; i <= r; ++i) {
                if (i != -r && i != r && j != -r && j != r) continue;
                const int32_t x = x0 + i * xStep, y = y0 + j * yStep;
                PlNodeShift(c, x, y, n.x, n.y);
                ++tries;
                if (!PlNodeInside(c)) continue;
                anyInside = true;
                if (PlCompOverlap(c) != 0) continue;
                const int64_t d = Change(c, t, false);
                if (found < 0) found = r;
                if (d < best) best = d, bx = x, by = y;
            }
        if (!anyInside) break; // the rings have left the area
    }
    PlNodeShift(c, bx, by, n.x, n.y);
    if (bx == x0 && by == y0) return 0;
    return Change(c, t, true);
}

} // namespace

int64_t PlLegalize(int32_t xStep, int32_t yStep) {
    int64_t sum = 0;
    // The placement grid first; what finds no free spot on it tries a
    // finer one (a tight board may leave room only between grid points).
    for (int32_t pass = 0; pass < kPlLegalPasses; ++pass)
        for (int16_t c : g_placeModel.compList) {
            sum += Clear(c, xStep, yStep);
            const int32_t fx = xStep / kPlLegalFineSteps, fy = yStep / kPlLegalFineSteps;
            if (pass + 1 == kPlLegalPasses && (fx < xStep || fy < yStep))
                sum += Clear(c, fx > 0 ? fx : 1, fy > 0 ? fy : 1);
        }
    return sum;
}
