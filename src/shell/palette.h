// The tool palette of the board window (template 2000: pointer, zoom,
// routing box; items 4 to 6 hidden), its pane procedure with the items'
// tooltips, and the two palette tools' hooks. The selected item is the
// board display's pointer mode. The palette's buttons and the tracking of
// the mouse belong to a ToolPaletteView.
//
// Guarantees: a selection made while one is under way does nothing; the
// ToolEventHook always matches the selected tool (none for the pointer).
#pragma once
#include <cstdint>

#include "toolbox/core/rect.h"

enum : int32_t {
    kPaletteTemplate = 2000,
    kPaletteItems = 6,
    kPaletteFirstHidden = 4,
    kPaletteForce = 1,   // ToolPaletteSelect flag: change even to the same tool
    kPaletteLetGo = 2,   // ... let the running interaction go (30026) instead of finishing it
    kPaletteHitFlags = 3,
    kZoomClickPixels = 2, // a rectangle narrower or lower than this is a click
    kZoomFactor = 2,
    kZoomOutlineQuarter = 4,
};

// Events of the palette pane's procedure.
enum : int32_t {
    kPaletteEventCreate = 1,
    kPaletteEventClose = 2,
    kPaletteEventItemHit = 3,
};

// The palette items' tooltips, items 1 to 6.
extern const char* const kPaletteTips[kPaletteItems];

class ToolPaletteView {
  public:
    virtual ~ToolPaletteView() = default;
    virtual void SetPressed(int16_t item, bool pressed) = 0;
    // Tracks the mouse while the button is held from the board window's
    // last press (content pixels), drawing in XOR the rectangle from the
    // press (box empty) or the box moved with the mouse; answers the
    // release point.
    virtual Point32 TrackMouse(Point32 press, const Rect32& box) = 0;
    // The pane's items: built from the template (their count, 0 when it
    // cannot be), hidden, given a tooltip.
    virtual int32_t LoadItems(int32_t templateNumber) {
        (void)templateNumber;
        return 0;
    }
    virtual void HideItem(int16_t item) { (void)item; }
    virtual void SetTip(int16_t item, const char* text) { (void)item, (void)text; }
};
void ToolPaletteViewInstall(ToolPaletteView* view);

int32_t ToolPaletteSelect(int32_t tool, int32_t flags);
// The palette pane's procedure: creation loads template 2000, presses item
// 1, hides items 4 to 6 when the template has them and gives every item
// its tooltip; close clears the palette reference; an item hit selects
// that tool with flags 3. 1 when handled.
int32_t ToolPalettePane(ToolPaletteView* pane, int32_t event, int32_t item);
// Sets an item's tooltip (items 1 to 6; others have none).
void ToolPaletteTip(ToolPaletteView* pane, int32_t item);
// The pane the palette was created on (null before or after it).
ToolPaletteView* ToolPalettePaneOpen();
int32_t zoomToolHook(int32_t command);
int32_t routingBoxToolHook(int32_t command);
// The zoom a click or a drag gives (database units); false when nothing
// happens. zoomOut: the click zooms out; outline: the board's size.
struct ZoomStep {
    int32_t cx, cy, width, height;
    bool backToPointer;
};
bool ZoomToolStep(const Rect32& dragged, bool zoomOut, int32_t viewWidth, int32_t viewHeight,
                  int64_t outlineWidth, int64_t outlineHeight, ZoomStep* step);
// Back to the start state (tests).
void ToolPaletteReset();
