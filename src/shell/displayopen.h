// Opening and closing the board display: the colour tables, the repair of
// the window's active and previous layers, the pen, and the stored view.
#pragma once
#include <cstdint>

enum : int32_t { kViewSwitchFlag = 0x10 };

// 1 (nothing happens while the front view is being switched).
int32_t BoardDisplayInit();
void BoardDisplayClose();
// The window's active and previous layers made visible layers with their
// connection colour on: the first such layer, else layer 1.
void DisplayLayerRepair();
