// The board window's view switching with its two temporary states (the
// doubled grid and the enlarged map), the refresh after tool steps and
// batch runs, the undo of the windows other than the board views, and the
// active layer.
#pragma once
#include <cstdint>

// The router's four validity words all set: objects loaded, a pass
// enabled, the map in use, the Route view's maze.
bool RouterMapsValid();
// 1 when the grid-doubled state ought to change.
int32_t checkGridScale();
// What checkGridScale compares: the grid pitch (halved when doubled), the
// smallest clearance over the routing layers, the smallest net width over
// the sampled nets (30,000 when none), in database units.
struct GridScaleInputs {
    int32_t grid;
    int32_t layerMin;
    int32_t netMin;
};
GridScaleInputs GridScaleMeasure();
void setDesignView(int32_t kind);
void gridScaleRefresh();
void ShellBatchRefresh();
void undoCommand();
void setActiveLayer(int32_t layer);
