// Dialog windows over the window layer: building a dialog from its
// template (placement, window, background, text style, items, default
// button, item procedure, open and size events), dismissing it, and the
// modal run. The dialog's record rides on the window as a property, so
// that it goes with the window.
#include <windows.h>

#include "toolbox/core/menubar.h"
#include "toolbox/core/modalstate.h"
#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/eventloop.h"
#include "toolbox/core/windowdisplay.h"
#include "toolbox/core/windowdispose.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/core/windowidle.h"
#include "toolbox/core/windowlist.h"
#include "toolbox/core/windowobject_win32.h"
#include "toolbox/ui/dialog.h"
#include "toolbox/ui/dialogbuild.h"
#include "toolbox/ui/drawsetters.h"
#include "toolbox/ui/modalscript_dialog_win32.h"

namespace {

// The screen's vertical dots per inch, read once.
int32_t ScreenDpi() {
    static int32_t dpi = 0;
    // Zero means not yet read. Without a screen context, or with a senseless answer, 96 is kept
    // instead, so the result is always positive and the query is not repeated.
    if (dpi == 0) {
        HDC screen = GetDC(nullptr);
        dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) ReleaseDC(nullptr, screen);
        if (dpi <= 0) dpi = 96;
    }
    return dpi;
}

// 0x00RRGGBB from a COLORREF.
uint32_t ColourValueOfSystem(int index) {
    // A COLORREF holds red in its lowest byte, so red and blue trade places: 0x00C8D0D4 becomes
    // 0x00D4D0C8.
    COLORREF c = GetSysColor(index);
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// The port's drawing must not cover the items' child windows, and the
// native erase takes the dialog's background colour.
void ClipItemsAndErase(WindowObject* window, uint32_t colour) {
    HWND native = DialogNativeWindow(window);
    if (!native) return;
    // The style is read first and written back with one bit added, so that the window's other
    // style bits survive.
    LONG_PTR style = GetWindowLongPtrA(native, GWL_STYLE);
    SetWindowLongPtrA(native, GWL_STYLE, style | WS_CLIPCHILDREN);
    auto* port = static_cast<PortRecord*>(window->port);
    auto* record = static_cast<NativeWindowRecord*>(port->nativeWindow);
    // Multiplying by 257 repeats the byte in both halves of 16 bits: 0xD4 becomes 0xD4D4 and 0xFF
    // becomes 0xFFFF. The signed result carries the same bits, so bright values come out negative.
    auto wide = [](uint32_t byte) { return int16_t(uint16_t(byte * 257)); };
    SetNativeEraseColour(record, wide(colour >> 16 & 0xFF), wide(colour >> 8 & 0xFF),
                         wide(colour & 0xFF));
}

void SetupDialogPort(WindowObject* window) {
    // The background colour goes to the current port, so the window is made current for these
    // calls and the caller's port is put back before leaving.
    void* previous = MakeWindowCurrentPort(window);
    if (auto* state = static_cast<DrawingState*>(GraphicsPortOf(window)))
        state->settings.textResolution = int16_t(ScreenDpi());
    uint32_t face = ColourValueOfSystem(COLOR_BTNFACE);
    SetBackgroundColour(face);
    DrawingLayer().setCurrentPort(previous);
    ClipItemsAndErase(window, face);
}

void ShowOnTaskBar(WindowObject* window) {
    HWND native = DialogNativeWindow(window);
    if (!native) return;
    LONG_PTR style = GetWindowLongPtrA(native, GWL_EXSTYLE);
    SetWindowLongPtrA(native, GWL_EXSTYLE, style | WS_EX_APPWINDOW);
}

} // namespace

HWND DialogNativeWindow(WindowObject* window) {
    // The port is read as a PortRecord only after the type test. Callers must expect null.
    if (!window || window->type != kWindowTypeNative || !window->port) return nullptr;
    auto* port = static_cast<PortRecord*>(window->port);
    return NativeWindowOf(static_cast<NativeWindowRecord*>(port->nativeWindow));
}

// Null for a window without the dialog property, so the result also serves as the test for a
// dialog, as in DialogLayerFrontIsModal.
ToolboxDialogRecord* DialogRecordOf(WindowObject* window) {
    if (!window) return nullptr;
    WindowProperty* property = FindWindowProperty(window, kDialogPropertyTag);
    return property ? static_cast<ToolboxDialogRecord*>(WindowPropertyData(property)) : nullptr;
}

// Builds the dialog in a fixed order: window, record, port and style, items, and only then the
// item procedure and its events. The template stays the caller's to dispose of. Null means that
// creation failed or that one of the events sent here ended the build.
WindowObject* CreateDialogFromLoadedTemplate(XDlgTemplate* tmpl, int32_t number, uint8_t variant,
                                             uint32_t windowOptions, uint32_t dialogOptions,
                                             WindowObject*, WindowEventCallback itemProc,
                                             void* userData) {
    if (!tmpl) return nullptr;
    Rect32 bounds{tmpl->bounds.top, tmpl->bounds.left, tmpl->bounds.bottom, tmpl->bounds.right};
    int32_t code = int32_t(dialogOptions & kDialogPlacementMask);
    // Code 0 keeps the template's own bounds; any other code places them within the default area
    // for this kind, variant and options.
    if (code != 0) {
        Rect16 area16{};
        DefaultWindowPosition(kKindDialog, variant, windowOptions, &area16);
        Rect32 area{area16.top, area16.left, area16.bottom, area16.right};
        PlaceDialogBounds(&bounds, &area, code);
    }
    Rect16 content{int16_t(bounds.top), int16_t(bounds.left), int16_t(bounds.bottom),
                   int16_t(bounds.right)};
    WindowObject* window =
        NewWindowObjectEx(DefaultHeapPool(), kKindDialog, variant, windowOptions, 0, 0, kBehindNone,
                          &content, tmpl->title, 0, userData, nullptr);
    if (!window) return nullptr;
    WindowProperty* property =
        LinkWindowProperty(window, kDialogPropertyTag, int32_t(sizeof(ToolboxDialogRecord)));
    // A window without its record could not work as a dialog, so it is disposed of at once.
    if (!property) {
        DisposeWindowObject(window);
        return nullptr;
    }
    ToolboxDialogRecord* dialog = static_cast<ToolboxDialogRecord*>(WindowPropertyData(property));
    // The record is filled in before the style and items are set up, since code called from there
    // may look it up through DialogRecordOf.
    dialog->items.dialog = window;
    dialog->templateNumber = number;
    if (dialogOptions & kDialogOptionTaskBar) ShowOnTaskBar(window);
    SetupDialogPort(window);
    if (tmpl->flags & (kTemplateHasStyle | kTemplateSmallFont))
        SetDialogStyleBlock(window, &tmpl->style);

    int16_t firstFocus = AddTemplateItems(window, tmpl, 0, 0, true);
    MarkDefaultButton(window);

    // The item procedure runs during the events below and may dispose of the window. The sequence
    // number is therefore saved first, and the window is looked up by it afterwards; the old
    // pointer is only compared, not followed, until the lookup has found the same window.
    int32_t id = window->sequence;
    // Installed once the items and default button exist, so that the procedure is not called on a
    // half-built dialog.
    ExchangeWindowEventCallback(window, itemProc);
    WindowSetIdleInterval(static_cast<PortRecord*>(window->port), kIdleCaretBlink);
    if (!SendSelectItemEvent(window, firstFocus, true) || WindowObjectFromId(id) != window)
        return nullptr;
    // The size comes from the placed bounds, so a top of 100 and a bottom of 300 give a height of
    // 200. It is applied and then announced, which lets the item procedure lay out its items
    // before the window is selected.
    int32_t height = content.bottom - content.top, width = content.right - content.left;
    ResizeWindowObject(window, height, width, 0);
    if (!SendResizeEvent(window, height, width, 0)) return nullptr;
    SelectWindowObject(window);
    return window;
}

WindowObject* CreateDialogFromTemplate(int32_t number, uint8_t variant, uint32_t windowOptions,
                                       uint32_t dialogOptions, WindowObject* parent,
                                       WindowEventCallback itemProc, void* userData) {
    XDlgTemplate* tmpl = LoadDialogTemplate(number);
    if (!tmpl) return nullptr;
    WindowObject* window = CreateDialogFromLoadedTemplate(
        tmpl, number, variant, windowOptions, dialogOptions, parent, itemProc, userData);
    // The template is needed only while building, so it goes whether or not a window came out.
    DisposeDialogTemplate(tmpl);
    return window;
}

// Does not dispose of anything itself: it sends the dialog a dismiss event carrying the item
// number, with the remaining fields zero.
void DismissDialogWithItem(WindowObject* dialog, int16_t item) {
    if (!dialog) return;
    WindowEvent event{};
    event.type = kWindowEventDismiss;
    event.dismiss.item = item;
    EventDispatchToView(dialog, &event);
}

// Null both when creation fails and after a completed modal run, so the result does not tell these
// apart. If another window is the front dialog, no loop is run and that window is returned. The
// same options word supplies the variant, the close box and the placement bits.
WindowObject* RunModalDialog(int32_t number, uint32_t options, WindowEventCallback itemProc,
                             void* userData) {
    uint8_t variant = (options & kModalOptionFixed) ? kDialogVariantFixed : kDialogVariantMovable;
    uint32_t windowOptions = (options & kModalOptionCloseBox) ? kDialogWindowCloseBox : 0;
    WindowObject* dialog = CreateDialogFromTemplate(number, variant, windowOptions, options,
                                                    nullptr, itemProc, userData);
    if (!dialog) return nullptr;
    WindowObject* front = FindNextWindowOfKinds(nullptr, kKindDialog, 0);
    if (front != dialog) return front;
    RunModalDialogWindow(dialog);
    return nullptr;
}

void RunModalDialogWindow(WindowObject* dialog) {
    // Tested here as well because this function can be called directly with an existing dialog.
    if (!dialog || FindNextWindowOfKinds(nullptr, kKindDialog, 0) != dialog) return;
    HiliteMenuTitle(0);
    DisableOtherWindows(dialog);
    // A depth rather than a flag, so that a modal dialog opened from within another leaves the
    // outer one's count intact.
    SetModalDepth(ModalDepth() + 1);
    auto* port = static_cast<PortRecord*>(dialog->port);
    // Kept in a local, like the token, because the dialog may be gone when the loop ends; nothing
    // after the second loop call reads it.
    void* native = port->nativeWindow;
    int32_t token = 0;
    // The first call, with false, comes before the token is stored in the dialog; the second, with
    // true, uses the same token. The script hook stands between them so that it finds loopToken
    // already set.
    dialog->loopToken = RunEventLoopLevel(native, &token, false);
    ModalScriptDialogShown(dialog);
    RunEventLoopLevel(native, &token, true);
    SetModalDepth(ModalDepth() - 1);
    SetMenuBarUpdateFlag(1);
}

bool DialogLayerFrontIsModal() {
    // The mask leaves out floating windows, so one lying above a modal dialog does not hide it
    // from this test. A modal window without a dialog record answers false.
    NativeWindowRecord* front = FrontWindowOfClass(~uint32_t(kClassFloating));
    if (!front || NativeWindowClassBit(front) != kClassModal) return false;
    return DialogRecordOf(static_cast<WindowObject*>(front->windowObject)) != nullptr;
}
