// The Details window's report of the current object: one report per
// object kind, line by line, written through the host's Details calls
// (the window emptied first, redrawn after).
//
// Guarantees: a report reads the database only; a number outside its
// table is an internal error, and with nothing current the window is left
// empty.
#pragma once
#include <cstdint>

// Writes the report of the current view's current object.
void UiQueryUpdate();

// The reports by kind (each writes its title and body lines).
void LayerReport(int32_t layer);
void ThruReport(int32_t thru, int32_t layer);
void FootprintReport(int32_t symbol, int32_t pad);
void PackageReport(int32_t package);
void CompReport(int32_t comp);
void PinReport(int32_t comp, int32_t pin);
void NetReport(int32_t net);
void ObstacleReport(int32_t obstacle);
void TextReport(int32_t text);
void PlotReportReport(int32_t report);
void MarkerReportLines(int32_t marker);
