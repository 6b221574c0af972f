// The Statistics table's figures and handler: recalc computes the figures
// of the design (pins, components, nets, layers, markers, connections,
// vias, distances, board area); the handler shows them in 29 rows.
#pragma once
#include <cstdint>

enum : int32_t {
    kStatRows = 29,
    kStatViaPlaces = 500, // via locations remembered per net
};

// Index 0 the enabled objects, 1 all objects.
struct StatFigures {
    int32_t pins[2], comps[2], nets[2], layers[2], markers[2];
    int32_t routed[2], unrouted[2], partial[2], vias[2];
    int64_t segments[2];
    double theory[2], routedDist[2], unroutedDist[2];
    double area;
    bool connDone, viaDone, stale, validated;
};
extern StatFigures g_stats;

void recalc();
// The route time (the header's timeUsed) changed: the Statistics table,
// when it is the table shown, paints its figures again.
void StatTimeChanged();
int32_t StatisticsTable(int32_t command);
