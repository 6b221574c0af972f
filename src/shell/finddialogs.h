// The board window's Find dialog ("Find Coordinate or Component Name") and
// Draw Layer dialog ("Draw Layer") on the dialog layer, over the text rules
// of findlayer.h. Each keeps the text last typed for its next use.
//
// Guarantees: a text that finds nothing keeps the dialog open with its
// alert and the focus on the text; the board moves (Find) or the layer
// command is posted (Draw Layer) only after an accepted OK.
#pragma once
#include <cstdint>

#include "shell/dlglayer.h"

enum : int32_t {
    kDlgFind = 57759,
    kDlgDrawLayer = 57704,
    kItemFindText = 57705,
    kItemLayerName = 57714,
};

// Find (30202): on OK the target is shown, zoomed to when near the edge.
void findCompDialog();
// Draw Layer (30330): on OK 30640 + the layer goes to the board window.
void gotoLayerDialog();

int32_t findCompProc(DlgWindow* dialog, int32_t code, int32_t key);
int32_t gotoLayerProc(DlgWindow* dialog, int32_t code, int32_t key);
// The texts kept between uses (tests start from empty ones).
void FindDialogsReset();
