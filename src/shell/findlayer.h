// The texts of Find ("U1.7", "1200, 4300", a component name, a wild-card
// pattern) and of Draw Layer (a layer's first, second or third name, or a
// number from 0 to the layer count), and what follows a found target.
#pragma once
#include <cstdint>

enum : int32_t {
    kFindNearEdge = 30000, // a target this close to the display box's edge zooms
    kFindTextMax = 24,     // the Find text's characters
    kLayerTextMax = 24,    // the Draw Layer text's characters
    kMsgWildCard = 31962,  // "Found a wild card match"
};

struct FindResult {
    int32_t message; // 0 found; else the alert's catalogue number (the dialog stays)
    int32_t x, y;    // the target point
    bool wildCard;   // found by the wild-card search ("Found a wild card match")
};
// The context of the relative coordinates: the Library view's edited
// component (its position), else the grid origin.
struct FindOrigin {
    int32_t x, y;
};
FindResult FindTarget(const char* text, const FindOrigin& origin);
// The grid origin, or the edited component's position in the Library view.
FindOrigin FindOriginOf();
// Zooms when the target lies within 30,000 units of the display box's
// edge or beyond it, then shows the target point.
void FindShowTarget(int32_t x, int32_t y);
// OK in Find: the alerts and the target; true when the dialog may close.
bool FindApply(const char* text);

// 0 with the layer number in *layer, else the alert's catalogue number.
int32_t DrawLayerParse(const char* text, int32_t* layer);
// OK in Draw Layer: posts 30640 + layer to the board window; false with
// the alert shown when the text names no layer.
bool DrawLayerApply(const char* text);
