// Dispatch of window events to a window's callback, update drawing, and
// the default handling of what the callback leaves.
//
// Every step after the callback finds the window again by its sequence
// number: a callback may dispose the window it runs for.
#include <algorithm>

#include "toolbox/core/scrollaction.h"
#include "toolbox/core/surfacelist.h"
#include "toolbox/core/surfaceproc.h"
#include "toolbox/core/windowdispose.h"
#include "toolbox/core/windowdrag.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/core/windowlist.h"

namespace {

// The item word of a control event packs two values: the item number in the low 16 bits and the
// item kind in the 8 bits above them.
constexpr uint32_t kItemKindShift = 16;
constexpr uint32_t kItemNumberMask = 0xFFFF;
constexpr int16_t kItemKindPushButton = 1;

// The pointer is only compared, not followed, so it may belong to a record already freed. The id
// has to be read from the window before the call that might dispose it.
bool Exists(const WindowObject* window, int32_t id) {
    return WindowObjectFromId(id) == window;
}

// A window of the dialog kind that sits inside an owner does not count here, so closing it
// disposes it instead of dismissing it.
bool IsDialog(const WindowObject* window) {
    return window->kind == kKindDialog && !window->owner;
}

SurfaceList* ListOf(const WindowObject* window) {
    return static_cast<SurfaceList*>(window->surfaceList);
}

// A nonzero result from the callback means the event is handled. On zero the default handler runs
// too, but only if the window survived its callback. The window is made the current port just for
// a callback; without one the default handler runs directly.
int32_t CallCallback(WindowObject* window, WindowEvent* event) {
    int32_t id = window->sequence;
    if (!window->eventCallback) return DefaultWindowEventHandler(window, event);
    MakeWindowCurrentPort(window);
    int32_t result = window->eventCallback(window, event);
    if (result == 0 && Exists(window, id)) result = DefaultWindowEventHandler(window, event);
    return result;
}

// The background is drawn before the callback so that the callback paints over it, and the dialog
// items come last, on top of both. A window that refuses updates returns 0 before its callback
// hears of the event.
int32_t DispatchUpdateEvent(WindowObject* window, WindowEvent* event) {
    if (window->flags & kWindowFlagNoUpdates) return 0;
    int32_t id = window->sequence;
    SurfaceList* list = ListOf(window);
    if (!(window->flags & kWindowFlagNoDrawingSetUp) && list)
        DrawSurfaceBackground(list, event->update.flag);
    int32_t result = CallCallback(window, event);
    if (!Exists(window, id)) return result;
    // Read after the callback, which may have selected another surface; items are drawn only when
    // the main one is current.
    if (window->currentSurface == kMainSurface && !(window->flags & kWindowFlagNoItemDrawing))
        DialogLayer().drawItems(window);
    return result;
}

// The owner gets the event through a full dispatch, so its callback sees it first and its own
// default handling can climb further. At the top only a command goes on to the command processing;
// a key ends with 0.
int32_t ClimbToOwner(WindowObject* window, WindowEvent* event) {
    if (window->owner) return EventDispatchToView(window->owner, event);
    if (event->type == kWindowEventCommand) return ProcessCommandOf(event);
    return 0;
}

int32_t Scroll(WindowObject* window, const WindowEvent* event) {
    SurfaceList* list = ListOf(window);
    if (!list) return 0;
    // The list keeps its own copies of the steps, refreshed here so that a change made on the
    // window counts from the next scroll.
    list->scrollStep = window->scrollStep;
    list->pageStep = window->pageStep;
    ScrollRequest request{};
    if (event->type == kWindowEventScroll) {
        // The action is added to the first line code, so the order of the bar actions must stay
        // the same as the order of the scroll codes.
        request.code = kScrollLineBack + event->scroll.action;
        request.axis = event->scroll.bar;
        request.value = event->scroll.newValue;
    } else {
        request.code = kScrollToPoint;
        // The request holds 16-bit coordinates, so the target is limited before narrowing: 40000
        // becomes 32767 and -5 becomes 0.
        request.point = {int16_t(std::clamp<int32_t>(event->scrollTo.v, 0, INT16_MAX)),
                         int16_t(std::clamp<int32_t>(event->scrollTo.h, 0, INT16_MAX))};
    }
    return HandleScrollAction(list, &request);
}

void Activate(WindowObject* window, bool active) {
    if (!IsDialog(window)) return;
    if (!active) {
        // The flag records that deactivation really disabled the items. Activation enables them
        // again only when it is set, so a first activation changes nothing.
        if (DialogLayer().setItemsEnabled(window, false)) window->flags |= kWindowFlagItemsDisabled;
    } else if (window->flags & kWindowFlagItemsDisabled) {
        window->flags &= ~kWindowFlagItemsDisabled;
        DialogLayer().setItemsEnabled(window, true);
    }
}

void SelectItem(WindowObject* window, const WindowEvent* event) {
    if (IsDialog(window)) {
        int16_t item = event->select.item;
        // A positive number names an item: edit text gets its text selected, a list gets the
        // focus. Zero takes the focus from the items, and a negative number leaves it as it is.
        if (item > 0) {
            int16_t kind = DialogLayer().itemKind(window, item);
            if (kind == kItemKindEditText) DialogLayer().selectAllText(window, item);
            if (kind == kItemKindList) DialogLayer().setFocusItem(window, item);
        } else if (item == 0) {
            DialogLayer().setFocusItem(window, 0);
        }
    }
    // Applies to windows of every kind. The root is shown because a pane window has no native
    // window of its own to bring forward.
    if (event->select.bringForward) WindowNative().showNative(RootWindowObject(window), true);
}

int32_t ControlAction(WindowObject* window, WindowEvent* event) {
    // An item word of 0x00010002 splits into item 2 of kind 1, a push button.
    int16_t item = int16_t(event->control.item & kItemNumberMask);
    int16_t kind = int16_t((event->control.item >> kItemKindShift) & 0xFF);
    // Only the OK and Cancel push buttons end the dialog; every other item goes to its own
    // behaviour.
    if (kind == kItemKindPushButton && (item == kItemOk || item == kItemCancel)) {
        DialogLayer().dismiss(window, item);
        return 1;
    }
    return DialogLayer().itemBehaviour(window, event);
}

} // namespace

// The depth counts the dispatches now running for the window, the count all that were ever
// started. A running drag is asked first and can take the event before update handling or the
// callback sees it.
int32_t EventDispatchToView(WindowObject* window, WindowEvent* event) {
    if (!window) return 0;
    int32_t id = window->sequence;
    ++window->dispatchDepth;
    ++window->dispatchCount;
    int32_t result = 0;
    if (!DragOutlineEventFilter(window, event, &result))
        result = event->type == kWindowEventUpdate ? DispatchUpdateEvent(window, event)
                                                   : CallCallback(window, event);
    // The depth lives in the record, so it is lowered only while the record still exists.
    if (Exists(window, id)) --window->dispatchDepth;
    return result;
}

// Returns nonzero for an event that was dealt with and 0 for one left open. Close and dismiss can
// free the window, so nothing may touch it after those calls.
int32_t DefaultWindowEventHandler(WindowObject* window, WindowEvent* event) {
    switch (event->type) {
    case kWindowEventSelectItem:
        SelectItem(window, event);
        return 0;
    case kWindowEventClose:
        if (IsDialog(window))
            DialogLayer().dismiss(window, kItemCancel);
        else
            DisposeWindowObject(window);
        return 1;
    case kWindowEventDismiss:
        DisposeWindowObject(window);
        return 1;
    case kWindowEventActivate:
        Activate(window, event->activate.active != 0);
        return 0;
    case kWindowEventDialogItem:
    case kWindowEventDialogFilter:
        return DialogLayer().itemBehaviour(window, event);
    case kWindowEventScroll:
    case kWindowEventScrollTo:
        return Scroll(window, event);
    case kWindowEventControl:
        return ControlAction(window, event);
    case kWindowEventMouseOver:
        WindowNative().setCursor(window->cursorId);
        return 1;
    case kWindowEventWheel:
        if (SurfaceList* list = ListOf(window))
            return SurfaceWheel(list, event->wheel.modifiers, event->wheel.delta);
        return 0;
    case kWindowEventKeyCommand: {
        int16_t command = event->keyCommand.command;
        // The tab commands step by -1 or 1. When no tab was switched, the command falls through to
        // the climb, which yields 0 for a top-level dialog.
        if (IsDialog(window) && (command == kCommandPreviousTab || command == kCommandNextTab) &&
            DialogLayer().switchTab(window, command == kCommandPreviousTab ? -1 : 1))
            return 1;
        return ClimbToOwner(window, event);
    }
    case kWindowEventKey:
    case kWindowEventCommand:
        return ClimbToOwner(window, event);
    default:
        return 0;
    }
}
