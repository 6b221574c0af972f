// Window events through the real dispatch: creation events, the default
// handling of close requests, climbing to owners and to command
// processing, clicks and double clicks, updates, scroll requests, and
// callbacks that dispose their window at every step.
#include <gtest/gtest.h>

#include "toolbox/core/drawingstate.h"
#include "toolbox/core/eventloop.h"
#include "toolbox/core/keycommand.h"
#include "toolbox/core/loophooks.h"
#include "toolbox/core/mousefollow.h"
#include "toolbox/core/osinput.h"
#include "toolbox/core/windowidle.h"
#include "toolbox/core/scrollaction.h"
#include "toolbox/core/surfaceproc.h"
#include "toolbox/core/systemtimes.h"
#include "toolbox/core/timertask.h"
#include "toolbox/core/windowfocus.h"
#include "toolbox/core/printport.h"
#include "toolbox/core/windowdisplay.h"
#include "toolbox/core/windowrects.h"
#include "toolbox/core/windowscale.h"
#include "toolbox/core/windowsurface.h"
#include "window_fixture.h"

namespace {

// Answers "handled" for a window that no longer exists. Whoever called the callback must therefore
// find out by id, not through its old pointer, whether it may go on with the window.
int32_t DisposeIt(WindowObject* w, WindowEvent*) {
    DisposeWindowObject(w);
    return 1;
}

using WindowDispatch = WindowFixture;

// The flags set before MakeWindow apply to the next window created. The bar bit comes from the
// creation option and the action bit from the one-shot word, and both have to meet in the same
// surface list.
TEST_F(WindowDispatch, CreationSendsSelectThenResizeAndClearsTheOneShotWords) {
    SetNextWindowPaneFlags(0x8);
    SetNextWindowSurfaceFlags(kSurfaceActionsVertical | kSurfaceActionsHorizontal);
    WindowObject* w = MakeWindow(kKindDocument, kOptionVerticalBar, 200, 300);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TypesSeenBy(w->sequence), (std::vector<uint32_t>{1, 6}));
    const WindowEvent& select = SeenEvents()[0].event;
    EXPECT_EQ(select.select.item, 0);
    EXPECT_EQ(select.select.bringForward, 0);
    const WindowEvent& resize = SeenEvents()[1].event;
    EXPECT_EQ(resize.resize.height, 200);
    EXPECT_EQ(resize.resize.width, 300);
    auto* list = static_cast<SurfaceList*>(w->surfaceList);
    EXPECT_EQ(list->flags & (kSurfaceBarVertical | kSurfaceActionsVertical),
              kSurfaceBarVertical | kSurfaceActionsVertical);
    EXPECT_EQ(static_cast<PaneRecord*>(w->pane)->flags & kPaneFramed, kPaneFramed);
    // Read after the creation, the words must be zero, or the next window would inherit flags
    // meant for this one.
    OneShotCreationWords left = TakeOneShotCreationWords();
    EXPECT_EQ(left.paneFlags | left.surfaceFlags | left.nativeFlags, 0u);
    EXPECT_EQ(w->scrollStep, kDefaultScrollStep);
    EXPECT_EQ(WindowObjectOfPort(DrawingLayer().currentPort()), w);
}

// The window dies inside its own creation, at the first event it gets. The creator has to notice
// and return null instead of a dangling pointer, and the id count must be back at the fixture's
// baseline.
TEST_F(WindowDispatch, ARecordDisposedByItsSelectEventGivesNull) {
    Reactions()[kWindowEventSelectItem] = &DisposeIt;
    EXPECT_EQ(MakeWindow(), nullptr);
    EXPECT_EQ(WindowIdCount(), baseline_);
}

TEST_F(WindowDispatch, CloseRequestDisposesAPlainWindowAndCancelsADialog) {
    // Static, so that the lambda below can write to it without a capture.
    static int16_t dismissed = 0;
    DialogLayerProcs dialog{};
    dialog.dismiss = [](WindowObject*, int16_t item) { dismissed = item; };
    SetDialogLayerProcs(&dialog);
    WindowObject* plain = MakeWindow();
    WindowObject* box = MakeWindow(kKindDialog);
    // The ids are read while both windows exist. After a dispose, looking up the id is the way to
    // ask about a window without touching freed memory.
    int32_t plainId = plain->sequence, boxId = box->sequence;
    OsEventRecord close = Record(kPortWhatClose);
    // The dialog's request goes to the dismiss procedure as a cancel. This one just notes the
    // item, so the dialog is still there afterwards, while the plain window below is disposed by
    // the default handling.
    DispatchToEventHandlers(PortOf(box), &close);
    EXPECT_EQ(dismissed, kItemCancel);
    EXPECT_NE(WindowObjectFromId(boxId), nullptr);
    close = Record(kPortWhatClose);
    DispatchToEventHandlers(PortOf(plain), &close);
    EXPECT_EQ(WindowObjectFromId(plainId), nullptr);
    // The callback saw the request and then the dispose notice.
    EXPECT_EQ(TypesSeenBy(plainId), (std::vector<uint32_t>{1, 6, 2, 3}));
}

TEST_F(WindowDispatch, KeysAndCommandsClimbToTheOwnerAndThenToCommandProcessing) {
    static int commands = 0;
    // Adds the command number instead of setting it, so a command delivered twice would show as 14
    // rather than 7.
    SetProcessCommandProc([](const WindowEvent* e) {
        commands += e->command.command;
        return 1;
    });
    WindowObject* top = MakeWindow();
    Rect16 r{10, 10, 60, 110};
    WindowObject* pane = NewPaneWindow(0, 0, 0, top, &r, nullptr, &RecordingCallback);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(MoveKeyboardFocusToWindow(pane, false));
    // Drops the events of the creations and of the focus change, so that the lists below hold the
    // key alone.
    SeenEvents().clear();
    // The message carries the key code 0x41 in its second byte and the character in its lowest
    // one, together 0x4161.
    OsEventRecord key = Record(kOsWhatKeyDown, (0x41 << 8) | 'a');
    // The record is addressed to the top window's port, yet the pane hears the key first because
    // it has the focus. Its callback leaves the key unhandled, so the owner gets the same event
    // next.
    DispatchToEventHandlers(PortOf(top), &key);
    EXPECT_EQ(TypesSeenBy(pane->sequence), (std::vector<uint32_t>{11}));
    EXPECT_EQ(TypesSeenBy(top->sequence), (std::vector<uint32_t>{11}));
    EXPECT_EQ(SeenEvents().back().event.key.character, 'a');
    WindowEvent command{};
    command.type = kWindowEventCommand;
    command.command.command = 7;
    // Neither the pane nor its owner handles the command, so it ends at the procedure set above.
    EventDispatchToView(pane, &command);
    EXPECT_EQ(commands, 7);
}

TEST_F(WindowDispatch, AnUnhandledKeyCommandClimbsToTheOwner) {
    WindowObject* top = MakeWindow();
    Rect16 r{10, 10, 60, 110};
    WindowObject* pane = NewPaneWindow(0, 0, 0, top, &r, nullptr, &RecordingCallback);
    ASSERT_NE(pane, nullptr);
    WindowEvent command{};
    command.type = kWindowEventKeyCommand;
    command.keyCommand.command = 5;
    SeenEvents().clear();
    // Sent straight to the pane, without a key record or the focus. The owner must receive the
    // command number unchanged.
    EventDispatchToView(pane, &command);
    EXPECT_EQ(TypesSeenBy(pane->sequence), (std::vector<uint32_t>{kWindowEventKeyCommand}));
    EXPECT_EQ(TypesSeenBy(top->sequence), (std::vector<uint32_t>{kWindowEventKeyCommand}));
    EXPECT_EQ(SeenEvents().back().event.keyCommand.command, 5);
    // Handled by the pane's callback: the owner hears nothing.
    int32_t paneId = pane->sequence;
    // The reaction serves both windows, so it tells them apart by id and answers 1 for the pane
    // alone. Had the owner been asked as well, its event would still have been recorded.
    Reactions()[kWindowEventKeyCommand] = [paneId](WindowObject* w, WindowEvent*) {
        return w->sequence == paneId ? 1 : 0;
    };
    SeenEvents().clear();
    EventDispatchToView(pane, &command);
    EXPECT_TRUE(TypesSeenBy(top->sequence).empty());
}

TEST_F(WindowDispatch, AKeyCallbackThatDisposesItsWindowStopsTheClimb) {
    WindowObject* top = MakeWindow();
    Rect16 r{10, 10, 60, 110};
    WindowObject* pane = NewPaneWindow(0, 0, 0, top, &r, nullptr, &RecordingCallback);
    ASSERT_TRUE(MoveKeyboardFocusToWindow(pane, false));
    // Captured by value, because the reaction and the check after the dispatch both need the id
    // once the pane is gone.
    int32_t paneId = pane->sequence;
    // The pane's callback disposes the pane and answers "not handled".
    Reactions()[kWindowEventKey] = [paneId](WindowObject* w, WindowEvent*) {
        // The id is compared before the dispose; after it, the window must not be read again.
        // Returning 0 would normally send the key on to the owner, so the dispatch has to see that
        // the pane has died and stop there.
        if (w->sequence == paneId) DisposeWindowObject(w);
        return 0;
    };
    SeenEvents().clear();
    OsEventRecord key = Record(kOsWhatKeyDown, (0x41 << 8) | 'a');
    DispatchToEventHandlers(PortOf(top), &key);
    EXPECT_EQ(WindowObjectFromId(paneId), nullptr);
    // The owner never saw the key; it took the focus back instead.
    EXPECT_EQ(TypesSeenBy(top->sequence), (std::vector<uint32_t>{kWindowEventFocus}));
    // The port must not keep pointing at the disposed pane, so its focus is back on the top
    // window's own pane.
    EXPECT_EQ(PortOf(top)->focusPane, top->pane);
}

// The dialog layer gets a direction, -1 for the previous tab and 1 for the next, and its true
// answer becomes the handled result 1 of the dispatch.
TEST_F(WindowDispatch, TabCommandsSwitchTheTabsOfADialog) {
    static int32_t stepped = 0;
    DialogLayerProcs dialog{};
    dialog.switchTab = [](WindowObject*, int32_t step) {
        stepped = step;
        return true;
    };
    SetDialogLayerProcs(&dialog);
    WindowObject* box = MakeWindow(kKindDialog);
    WindowEvent e{};
    e.type = kWindowEventKeyCommand;
    e.keyCommand.command = kCommandPreviousTab;
    EXPECT_EQ(EventDispatchToView(box, &e), 1);
    EXPECT_EQ(stepped, -1);
    e.keyCommand.command = kCommandNextTab;
    EventDispatchToView(box, &e);
    EXPECT_EQ(stepped, 1);
    // Control+Left registered as the previous-tab command reaches the dialog
    // as a key command; a command without modifier is refused.
    SetKeyCommandSender(&SendKeyCommandToFocus);
    constexpr int16_t kLeft = 37, kControl = 2;
    ASSERT_EQ(KeyCommandRegister(kLeft, kControl, kCommandPreviousTab), 0);
    // The refusal gives error 87 and must leave the registration made just before intact, as the
    // key below still depends on it.
    EXPECT_EQ(KeyCommandRegister(kLeft, 0, kCommandPreviousTab), 87);
    // The key code 37 sits above an empty character byte. The modifier word 0x1800 of the record
    // has to match the registration made with the modifier 2.
    OsEventRecord key = Record(kOsWhatKeyDown, uintptr_t(kLeft) << 8, {0, 0}, 0x1800);
    DispatchToEventHandlers(PortOf(box), &key);
    // The last step was 1, so -1 here shows that the registered key really arrived.
    EXPECT_EQ(stepped, -1);
    // Registrations and the sender outlive the test, so they are removed before another test sends
    // keys.
    ClearKeyCommands();
    SetKeyCommandSender(nullptr);
}

// A difference of 3 in both directions still counts as the same place, while 4 in one direction is
// already too far. The second click follows one tick later, so distance alone decides between the
// cases.
TEST_F(WindowDispatch, ClicksWithinTheSlopAreDoubleClicks) {
    WindowObject* w = MakeWindow();
    uint32_t t = 1000;
    struct Case {
        Point16 first, second;
        uint32_t expected;
    } cases[] = {{{50, 50}, {53, 53}, kWindowEventDoubleClick},
                 {{50, 50}, {54, 50}, kWindowEventMouseDown}};
    for (const Case& c : cases) {
        // Both cases start at the same time and place. Without the reset, the first click of the
        // second case could pair with the last click at (53, 53), which lies within the slop.
        ResetClickHistory();
        SeenEvents().clear();
        OsEventRecord down = Record(kOsWhatMouseDown, 0, c.first, 0, t);
        DispatchToEventHandlers(PortOf(w), &down);
        down = Record(kOsWhatMouseDown, 0, c.second, 0, t + 1);
        DispatchToEventHandlers(PortOf(w), &down);
        ASSERT_EQ(SeenEvents().size(), 2u);
        EXPECT_EQ(SeenEvents()[0].event.type, kWindowEventMouseDown);
        EXPECT_EQ(SeenEvents()[1].event.type, c.expected);
    }
}

TEST_F(WindowDispatch, AClickIsInSurfaceCoordinatesAndMayDisposeTheWindow) {
    WindowObject* w = MakeWindow(kKindDocument, kOptionVerticalBar);
    auto* list = static_cast<SurfaceList*>(w->surfaceList);
    // Content taller than the surface gives the position room to move to 40.
    list->contentHeight = 1000;
    ScrollSurfacesTo(list, 40, 0, 0);
    const SurfaceRecord* main = SurfaceAt(list, kMainSurfaceIndex);
    // The point is 10 below and 5 right of the surface's corner. With the content scrolled down by
    // 40, the callback must get v = 10 + 40 = 50 and h = 5 + 0 = 5.
    Point16 at{int16_t(main->rect.top + 10), int16_t(main->rect.left + 5)};
    Reactions()[kWindowEventMouseDown] = &DisposeIt;
    int32_t id = w->sequence;
    OsEventRecord down = Record(kOsWhatMouseDown, 0, at, 0, 10);
    DispatchToEventHandlers(PortOf(w), &down);
    ASSERT_EQ(SeenEvents().back().event.type, kWindowEventDispose);
    // The callback records an event before its reaction runs, so the dispose notice comes last and
    // the click that caused it stands just before.
    const WindowEvent& e = SeenEvents()[SeenEvents().size() - 2].event;
    EXPECT_EQ(e.type, kWindowEventMouseDown);
    EXPECT_EQ(e.mouse.v, 50);
    EXPECT_EQ(e.mouse.h, 5);
    EXPECT_EQ(WindowObjectFromId(id), nullptr);
}

TEST_F(WindowDispatch, UpdatesGiveTheLocalRectanglePaintTheUncoveredPartAndMayDispose) {
    WindowObject* w = MakeWindow(kKindDocument, 0, 200, 300);
    auto* list = static_cast<SurfaceList*>(w->surfaceList);
    // The content is made smaller than the surface, which leaves a strip below and to the right
    // that the content does not cover.
    list->contentHeight = 100;
    list->contentWidth = 150;
    // Copied, not referenced: the surface list goes with the window during the dispatch, and the
    // rectangle is needed afterwards.
    const Rect16 main = SurfaceAt(list, kMainSurfaceIndex)->rect;
    PendingUpdateRect() = main;
    HostCalls().clear();
    Reactions()[kWindowEventUpdate] = &DisposeIt;
    int32_t id = w->sequence;
    OsEventRecord update = Record(kOsWhatUpdate);
    DispatchToEventHandlers(PortOf(w), &update);
    ASSERT_EQ(SeenEvents().back().event.type, kWindowEventDispose);
    const WindowEvent& e = SeenEvents()[SeenEvents().size() - 2].event;
    ASSERT_EQ(e.type, kWindowEventUpdate);
    // The window is not scrolled, so the local rectangle has the size of the surface but starts at
    // 0,0.
    EXPECT_EQ(RectText(e.update.rect),
              RectText({0, 0, int16_t(main.bottom - main.top), int16_t(main.right - main.left)}));
    EXPECT_EQ(WindowObjectFromId(id), nullptr);
    // The uncovered part was painted grey before the callback, then the
    // content was framed in black.
    bool grey = false, black = false;
    // rfind with position 0 tests for a prefix. The space in "paint 0 " ends the colour, so a
    // longer value beginning with 0 does not match. The flags show that both paints happened, not
    // in which order.
    for (const std::string& call : HostCalls()) {
        grey = grey || call.rfind("paint " + std::to_string(kPaintMidGrey), 0) == 0;
        black = black || call.rfind("paint 0 ", 0) == 0;
    }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(black);
}

TEST_F(WindowDispatch, ScrollRequestsStopAtTheMaximumAndUnchangedOnesSendNothing) {
    WindowObject* w = MakeWindow(kKindDocument, kOptionVerticalBar, 200, 300);
    auto* list = static_cast<SurfaceList*>(w->surfaceList);
    const SurfaceRecord* main = SurfaceAt(list, kMainSurfaceIndex);
    int32_t visible = main->rect.bottom - main->rect.top;
    // Leaves a maximum position of exactly 50, which is less than two steps of 32.
    list->contentHeight = visible + 50;
    w->scrollStep = 32;
    SeenEvents().clear();
    // The answer is the new position, not the distance moved: first 32, then 64 cut to 50. A
    // request that changes nothing answers 0, even though the position stays at 50, as the
    // requests further down show.
    EXPECT_EQ(ScrollAction(w, kScrollLineForward, kBarVertical, {0, 0}, 0), 32);
    EXPECT_EQ(ScrollAction(w, kScrollLineForward, kBarVertical, {0, 0}, 0), 50);
    EXPECT_EQ(list->originV, 50);
    // Filters afresh on every call, so the updates drawn by the scrolls do not disturb the count.
    auto scrolls = [] {
        std::vector<WindowEvent> seen;
        for (const SeenEvent& e : SeenEvents())
            if (e.event.type == kWindowEventScroll) seen.push_back(e.event);
        return seen;
    };
    ASSERT_EQ(scrolls().size(), 2u);
    EXPECT_EQ(scrolls()[0].scroll.action, 1);
    // Set value to the bar's own value: nothing sent; no horizontal bar:
    // nothing either.
    size_t before = SeenEvents().size();
    EXPECT_EQ(ScrollAction(w, kScrollSetValue, kBarVertical, {0, 0}, 50), 0);
    EXPECT_EQ(ScrollAction(w, kScrollLineForward, kBarHorizontal, {0, 0}, 0), 0);
    EXPECT_EQ(SeenEvents().size(), before);
}

TEST_F(WindowDispatch, ScrollingDrawsTheUncoveredPartAtOnceEvenIfTheCallbackDisposes) {
    WindowObject* w = MakeWindow(kKindDocument, kOptionVerticalBar, 200, 300);
    auto* list = static_cast<SurfaceList*>(w->surfaceList);
    list->contentHeight = 1000;
    w->scrollStep = 32;
    const Rect16 main = SurfaceAt(list, kMainSurfaceIndex)->rect;
    int32_t visible = main.bottom - main.top;
    SeenEvents().clear();
    HostCalls().clear();
    EXPECT_EQ(ScrollAction(w, kScrollLineForward, kBarVertical, {0, 0}, 0), 32);
    // Without a host that moves bits the whole surface is uncovered; the
    // update arrives inside the scroll, in content coordinates.
    ASSERT_EQ(TypesSeenBy(w->sequence),
              (std::vector<uint32_t>{kWindowEventScroll, kWindowEventUpdate}));
    const WindowEvent& update = SeenEvents().back().event;
    EXPECT_EQ(update.update.rect.top, 32);
    EXPECT_EQ(update.update.rect.bottom, 32 + visible);
    // Validating the surface comes last, so that the part just drawn is not reported again by a
    // later update.
    EXPECT_EQ(HostCalls().back(), "valid " + RectText(main));
    Reactions()[kWindowEventUpdate] = [](WindowObject* window, WindowEvent*) {
        DisposeWindowObject(window);
        return 1;
    };
    int32_t id = w->sequence;
    // The window dies in the update nested inside the scroll. ScrollAction must not use the window
    // or its list after that event, and the test looks at the id alone.
    ScrollAction(w, kScrollLineForward, kBarVertical, {0, 0}, 0);
    EXPECT_EQ(WindowObjectFromId(id), nullptr);
}

TEST_F(WindowDispatch, WheelNotchScrollsByItsAmount) {
    WindowObject* w = MakeWindow(kKindDocument, kOptionVerticalBar, 200, 300);
    auto* list = static_cast<SurfaceList*>(w->surfaceList);
    list->contentHeight = 2000;
    // The cast through uint32_t keeps the notch at 32 bits, 0xFFFFFF88, instead of letting the
    // sign fill a 64-bit message. A negative notch moves forward, here from 0 to 120.
    OsEventRecord wheel = Record(kPortWhatWheel, uintptr_t(uint32_t(-120)));
    DispatchToEventHandlers(PortOf(w), &wheel);
    EXPECT_EQ(list->originV, 120);
    // The list still begins with the two creation events. The wheel event is followed by the
    // update alone, so scrolling by wheel sends no scroll event.
    EXPECT_EQ(TypesSeenBy(w->sequence),
              (std::vector<uint32_t>{kWindowEventSelectItem, kWindowEventResize, kWindowEventWheel,
                                     kWindowEventUpdate}));
}

TEST_F(WindowDispatch, AViewTimerKeepsTheCurrentWindowPortUnlessItDisposedTheWindow) {
    WindowObject* first = MakeWindow();
    WindowObject* second = MakeWindow();
    static WindowObject* other = nullptr;
    other = second;
    // The procedure leaves another port current on purpose; firing the timer has to put back the
    // port that was current before.
    ViewTimer view{nullptr, [](ViewTimer*, void*) { MakeWindowCurrentPort(other); }, nullptr};
    MakeWindowCurrentPort(first);
    ViewTimerFire(nullptr, &view);
    EXPECT_EQ(WindowObjectOfPort(DrawingLayer().currentPort()), first);
    // A procedure that disposes the current window: the port falls back.
    other = first;
    // Now the port to be put back belongs to the window just disposed. Restoring it blindly would
    // leave a dangling current port, so the second window's port must be current instead.
    view.procedure = [](ViewTimer*, void*) { DisposeWindowObject(other); };
    ViewTimerFire(nullptr, &view);
    EXPECT_EQ(WindowObjectOfPort(DrawingLayer().currentPort()), second);
}

} // namespace

namespace {

void* g_underMouse = nullptr;
// Gives the same answer for every point, so the test does not depend on where its window lies on
// the screen.
int16_t ContentUnderMouse(Point16, void** window) {
    *window = g_underMouse;
    return 3;
}

TEST_F(WindowDispatch, AMouseMovedFollowUpWaitsUntilTheDispatchDepthReturnsToZero) {
    // The mouse at the frame's origin, as the portable build has it, not
    // wherever the desktop's cursor was left.
    OsInputSource input{};
    input.mouseClient = [](Point32* out) { *out = Point32{0, 0}; };
    input.mouseScreen = [](Point32* out) { *out = Point32{0, 0}; };
    SetOsInputSource(&input);
    WindowObject* w = MakeWindow();
    g_underMouse = PortOf(w)->nativeWindow;
    // Starts from a copy of the installed hooks, so the other procedures stay as they were and
    // just the part finder changes.
    LoopWindowHooks hooks = LoopHooks();
    hooks.findWindowPart = &ContentUnderMouse;
    SetLoopWindowHooks(&hooks);
    WindowIdleActivate(PortOf(w), true);
    InstallMouseFollowUp();
    int32_t token = 0;
    ASSERT_NE(RunEventLoopLevel(nullptr, &token, false), nullptr);
    SeenEvents().clear();
    // Between enter and leave the depth is above zero, so the request may only be noted. The leave
    // that brings it back to zero sends the idle event and clears the request.
    LoopDispatchEnter();
    RequestMouseMovedUpdate();
    EXPECT_TRUE(MouseMovedUpdatePending());
    EXPECT_TRUE(SeenEvents().empty());
    LoopDispatchLeave();
    EXPECT_FALSE(MouseMovedUpdatePending());
    EXPECT_EQ(TypesSeenBy(w->sequence), (std::vector<uint32_t>{kWindowEventIdle}));
    // A changed cursor asks for the follow-up; the same one does not.
    SeenEvents().clear();
    // The first call changes the cursor and so causes one event; the second sets the same value
    // and must add none.
    SetWindowCursor(w, 5);
    SetWindowCursor(w, 5);
    EXPECT_EQ(TypesSeenBy(w->sequence).size(), 1u);
    WindowIdleActivate(PortOf(w), false);
    // The procedures and the event loop's state would otherwise carry over into later tests, which
    // would then see this test's mouse and part finder.
    SetDispatchDepthZeroProc(nullptr);
    SetLoopWindowHooks(nullptr);
    SetOsInputSource(nullptr);
    ResetEventLoopState();
}

TEST_F(WindowDispatch, TheNativeStateLeadsToTheTopLevelWindowOnly) {
    WindowObject* top = MakeWindow();
    Rect16 r{10, 10, 60, 110};
    WindowObject* pane = NewPaneWindow(0, 0, 0, top, &r, nullptr, &RecordingCallback);
    ASSERT_NE(pane, nullptr);
    // The pane draws through its top window's native state, so looking a window up by that state
    // cannot lead back to the pane.
    void* state = GraphicsPortOf(top);
    EXPECT_EQ(GraphicsPortOf(pane), state);
    EXPECT_EQ(WindowObjectFromNative(state), top);
    EXPECT_EQ(FindPortListEntry(state), PortOf(top));
    // The address of a local variable stands for a pointer that belongs to no window; the lookup
    // has to miss rather than guess.
    int unknown = 0;
    EXPECT_EQ(WindowObjectFromNative(&unknown), nullptr);
    EXPECT_EQ(WindowObjectFromNative(nullptr), nullptr);
    EXPECT_EQ(FindPortListEntry(nullptr), nullptr);
    DisposeWindowObject(top);
    // The pointer is stale by now and serves purely as a key to search for.
    EXPECT_EQ(WindowObjectFromNative(state), nullptr);
}

TEST_F(WindowDispatch, AFocusedItemIsFoundInTheFocusPanesWindow) {
    static WindowObject* withItem = nullptr;
    DialogLayerProcs dialog{};
    dialog.focusedItem = [](WindowObject* w) { return int16_t(w == withItem ? 3 : 0); };
    SetDialogLayerProcs(&dialog);
    WindowObject* top = MakeWindow(kKindDialog);
    Rect16 r{10, 10, 60, 110};
    WindowObject* pane = NewPaneWindow(0, 0, 0, top, &r, nullptr, &RecordingCallback);
    ASSERT_NE(pane, nullptr);
    // Both results start out non-null, so the checks below prove that a failed search clears them.
    WindowObject* focus = top;
    WindowObject* owner = top;
    withItem = nullptr;
    EXPECT_FALSE(FocusedControlOfWindow(top, &focus, &owner));
    EXPECT_EQ(focus, nullptr);
    EXPECT_EQ(owner, nullptr);
    withItem = top; // no pane has the focus: the dialog's own items
    // Asked about the pane, the search still finds the dialog's item, so it covers the whole
    // top-level window and not just the one passed in.
    EXPECT_TRUE(FocusedControlOfWindow(pane, &focus, &owner));
    EXPECT_EQ(owner, top);
    ASSERT_TRUE(MoveKeyboardFocusToWindow(pane, false));
    // The focus pane now decides. The dialog still reports an item, but the pane does not, so the
    // search fails while still naming the pane as the focus.
    EXPECT_FALSE(FocusedControlOfWindow(top, &focus, &owner));
    EXPECT_EQ(focus, pane);
    withItem = pane;
    EXPECT_TRUE(FocusedControlOfWindow(top, &focus, &owner));
    EXPECT_EQ(owner, pane);
}

TEST_F(WindowDispatch, APrintPortAnswersItsPageAndEndsItsJobAtDisposal) {
    EXPECT_EQ(NewPrintPort(nullptr, "Board", true), nullptr);
    static int ends = 0;
    // Set on every run, because the initializer of a static takes effect once per process.
    ends = 0;
    PrintJob job{};
    // Top, left, bottom, right: the page is 3300 high and 2550 wide, and the surface rectangle
    // must give back these numbers unscaled.
    job.page = {0, 0, 3300, 2550};
    job.end = [](PrintJob*) { ++ends; };
    WindowObject* w = NewWindowObject(Pool(), kWindowTypePrint, kKindDocument, 0, &job);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(PrintJobOf(w), &job);
    // A print window has no native window state; the job takes its place, so the pen mode set
    // below lands in the job's own settings.
    EXPECT_EQ(GraphicsPortOf(w), &job);
    Rect16 r{};
    WindowSurfaceRect(w, &r);
    EXPECT_EQ(r.bottom, 3300);
    EXPECT_EQ(r.right, 2550);
    double h = 0, v = 0;
    WindowScaleFactors(w, &h, &v);
    EXPECT_EQ(h, 1.0);
    EXPECT_EQ(v, 1.0);
    EXPECT_FALSE(IsWindowShown(w, 0));
    SetPenModeForKind(w, 2);
    EXPECT_EQ(job.state.settings.penMode, kPenModeXor);
    int32_t id = w->sequence;
    DisposeWindowObject(w);
    EXPECT_EQ(WindowObjectFromId(id), nullptr);
    // Disposal ends the job exactly once. The job itself belongs to the caller, here a local
    // variable.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(PrintJobOf(nullptr), nullptr);
}

TEST_F(WindowDispatch, ChildPanesMarkedForWholeRedrawAreDrawnAtOnceEvenIfOneDisposes) {
    WindowObject* top = MakeWindow(kKindDocument, 0, 200, 300);
    Rect16 a{10, 10, 60, 110}, b{70, 10, 120, 110};
    WindowObject* first = NewPaneWindow(0, 0, 0, top, &a, nullptr, &RecordingCallback);
    WindowObject* second = NewPaneWindow(0, 0, 0, top, &b, nullptr, &RecordingCallback);
    ASSERT_TRUE(first && second);
    // Both panes are shown first, so that the redraw mark is the one difference between them.
    ShowChildWindow(first, true, false);
    ShowChildWindow(second, true, false);
    static_cast<PaneRecord*>(first->pane)->flags |= kPaneRedrawWhole;
    HostCalls().clear();
    SeenEvents().clear();
    RedrawChildPanes(top);
    int begins = 0, ends = 0;
    for (const std::string& call : HostCalls()) {
        // Each comparison adds 0 or 1. Equal counts show that the drawing begun for the marked
        // pane was also ended.
        begins += call.rfind("begin", 0) == 0;
        ends += call == "end";
    }
    EXPECT_EQ(begins, 1); // the second pane is not marked
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(TypesSeenBy(first->sequence).empty());
    EXPECT_TRUE(TypesSeenBy(second->sequence).empty());
    // A callback disposing the whole window while its pane draws.
    int32_t id = top->sequence;
    // The update goes to a child, but the reaction disposes the root, which takes along both panes
    // and the list being walked. RedrawChildPanes must not step on to the second pane through a
    // freed record.
    Reactions()[kWindowEventUpdate] = [](WindowObject* w, WindowEvent*) {
        DisposeWindowObject(RootWindowObject(w));
        return 1;
    };
    RedrawChildPanes(top);
    EXPECT_EQ(WindowObjectFromId(id), nullptr);
}

} // namespace
