// The palette pane over the toolbox: a pane window of the board window
// carrying a dialog record, so that the template's items are the dialog
// layer's own items (controls, values, hits, help tags).
#include "shell/palettepane_win32.h"

#include "shell/palette.h"
#include "toolbox/core/helptaglist.h"
#include "toolbox/core/surfacelist.h"
#include "toolbox/core/windowcreate.h"
#include "toolbox/core/windowdispose.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/core/windowlist.h"
#include "toolbox/core/windowobject.h"
#include "toolbox/core/windowobject_win32.h"
#include "toolbox/ui/control.h"
#include "toolbox/ui/dialog.h"
#include "toolbox/ui/dialogbuild.h"
#include "toolbox/ui/dialogops.h"
#include "toolbox/ui/xdlg.h"

namespace {

// Holds the one palette pane as a window id and passes its events on to ToolPalettePane.
// PalettePaneBuild makes the window, attaches a dialog record, adds the template's items and shows
// it; the press, hide and tip calls then find the window again by its id. When the window is
// disposed, the palette is told first and the id and view are cleared after, so later calls do
// nothing.
enum : int32_t {
    kPaneVariantPlain = 0,
    kItemNumberMask = 0xFFFF, // a hit's item word: the number in the low half
    kPressed = 1,
};

// 0 means no pane. The id is kept instead of a pointer, and Pane looks the window up for each use.
int32_t s_paneId = 0;
ToolPaletteView* s_view = nullptr;

WindowObject* Pane() {
    return s_paneId ? WindowObjectFromId(s_paneId) : nullptr;
}

int32_t PaneEvent(WindowObject* window, WindowEvent* event) {
    if (event->type == kWindowEventControl) {
        // Only the low half of the item word is the number: 0x00020003 gives item 3.
        ToolPalettePane(s_view, kPaletteEventItemHit, int32_t(event->control.item & kItemNumberMask));
        return 1;
    }
    if (event->type == kWindowEventDispose && window->sequence == s_paneId) {
        // Called before the view is cleared, since the palette compares it with its own reference.
        ToolPalettePane(s_view, kPaletteEventClose, 0);
        s_paneId = 0;
        s_view = nullptr;
        return 1;
    }
    return 0;
}

} // namespace

int32_t PalettePaneBuild(int32_t boardWindow, int32_t templateNumber, ToolPaletteView* view) {
    WindowObject* board = boardWindow ? WindowObjectFromId(boardWindow) : nullptr;
    XDlgTemplate* tmpl = board ? LoadDialogTemplate(templateNumber) : nullptr;
    if (!tmpl) return 0;
    // The bounds and the count are copied out because the template is disposed before the window
    // is made.
    Rect16 bounds = tmpl->bounds;
    const int16_t count = tmpl->itemCount;
    DisposeDialogTemplate(tmpl);
    WindowObject* pane =
        NewPaneWindow(kPaneVariantPlain, 0, 0, board, &bounds, nullptr, &PaneEvent);
    if (!pane) return 0;
    WindowProperty* property =
        LinkWindowProperty(pane, kDialogPropertyTag, int32_t(sizeof(ToolboxDialogRecord)));
    if (!property) {
        // s_paneId is not yet set for this window, so its disposal is not reported as the palette
        // closing.
        DisposeWindowObject(pane);
        return 0;
    }
    auto* record = static_cast<ToolboxDialogRecord*>(WindowPropertyData(property));
    record->items.dialog = pane;
    record->templateNumber = templateNumber;
    // Set before the items are added, so that an event from the pane already finds its id and
    // view.
    s_paneId = pane->sequence;
    s_view = view;
    AddTemplateItemsToDialog(pane, templateNumber, 0, 0, 0);
    // Each button is up (0) or pressed (1).
    for (int16_t item = 1; item <= count; ++item)
        if (DialogItemRecord* record = DialogItemByNumber(pane, item, nullptr))
            ControlSetMaximum(record->control, kPressed);
    ShowWindowObject(pane, true);
    return count;
}

void PalettePanePress(int16_t item, bool pressed) {
    if (WindowObject* pane = Pane()) SetDialogItemValue(pane, item, pressed ? kPressed : 0);
}

void PalettePaneHide(int16_t item) {
    if (WindowObject* pane = Pane()) SetDialogItemShown(pane, item, false);
}

void PalettePaneTip(int16_t item, const char* text) {
    WindowObject* pane = Pane();
    DialogItemRecord* record = pane ? DialogItemByNumber(pane, item, nullptr) : nullptr;
    if (!record) return;
    HelpTagAdd(static_cast<SurfaceList*>(pane->surfaceList), kHelpTagItemSurface,
               kHelpTagKindItem, record, nullptr, 0, text);
}

int32_t PalettePaneWindow() {
    return s_paneId;
}
