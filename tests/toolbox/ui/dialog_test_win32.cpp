// Dialogs under Wine: building from templates (items at their bounds, the
// first focus, the default button, background and idle interval, null for
// a missing template or a dialog closed on its open event, a template
// without items), the modal run (variant, disabled windows, depth, the
// result slot), the confirmation dialog and the progress window, answered
// through the modal script. Each case runs in a process of its own.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/pointer_win32.h"
#include "toolbox/core/alerts.h"
#include "toolbox/core/child_process_win32.h"
#include "toolbox/core/eventloop.h"
#include "toolbox/core/menurecord.h"
#include "toolbox/core/modalstate.h"
#include "toolbox/core/osinput.h"
#include "toolbox/core/native_fixture_win32.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/systemtimes.h"
#include "toolbox/core/windowdispose.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/core/windowidle.h"
#include "toolbox/core/windowlist.h"
#include "toolbox/core/windowobject_win32.h"
#include "toolbox/ui/control.h"
#include "toolbox/ui/controlrules.h"
#include "toolbox/ui/dialog.h"
#include "toolbox/ui/dialogbuild.h"
#include "toolbox/ui/dialogconfirm.h"
#include "toolbox/ui/dialogentries.h"
#include "toolbox/ui/dialogkeys.h"
#include "toolbox/ui/dialoglayer.h"
#include "toolbox/ui/dialogops.h"
#include "toolbox/ui/drawsetters.h"
#include "toolbox/ui/gdicontext.h"
#include "toolbox/ui/gditext_win32.h"
#include "toolbox/ui/modalscript.h"
#include "toolbox/ui/progressgeometry.h"
#include "toolbox/ui/textrecord.h"
#include "dialog_case_win32.h"
#include "support/testpaths.h"

namespace {

// Handed to RunChildCase by the WineDialog tests at the end. It has to equal the suite name
// written in TEST(WineDialogChild, ...), which is a token and not a string, so the compiler cannot
// catch a rename of one of the two.
constexpr char kDialogSuite[] = "WineDialogChild";

// Takes the item from the first recorded select event. -1 stands for no such event, which keeps it
// apart from 0, the answer for a dialog that opened without a focused item.
int16_t OpenItem(const Seen& seen) {
    for (const WindowEvent& e : seen.events)
        if (e.type == kWindowEventSelectItem) return e.select.item;
    return -1;
}

TEST(WineDialogChild, BuildsTheTemplatesItems) {
    // Run without its child process, the case skips itself. StartDialogCase installs handlers and
    // layers for the whole process, so cases sharing one would see each other's state.
    if (!IsChildCase("BuildsTheTemplatesItems")) GTEST_SKIP() << "runs in its own process";
    StartDialogCase();
    Seen seen;
    WindowObject* dialog = CreateDialogFromTemplate(kConfirmTemplate, kDialogVariantMovable, 0, 2,
                                                    nullptr, &Recorder, &seen);
    // ASSERT and not EXPECT: it leaves the test body on failure, and the lines below dereference
    // the dialog.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(OpenItem(seen), 0); // no edit text, no list
    EXPECT_EQ(GetDialogItemKind(dialog, 1), kItemPushButton);
    EXPECT_EQ(GetDialogItemKind(dialog, 3), kItemStaticText);
    EXPECT_EQ(GetDialogItemKind(dialog, 4), kItemIcon);
    EXPECT_EQ(GetDialogItemKind(dialog, 5), kItemNone);
    Rect16 bounds{};
    ASSERT_TRUE(GetDialogItemBounds(dialog, 1, &bounds));
    int32_t s = TemplateDpi();
    // The expected values are template units put through the same scaling as the items, so the
    // check does not depend on one screen resolution. The DPI is printed on failure to make a
    // rounding difference traceable.
    EXPECT_EQ(bounds.top, ScaleTemplateValue(70)) << s;
    EXPECT_EQ(bounds.left, ScaleTemplateValue(306));
    EXPECT_EQ(bounds.bottom - bounds.top, ScaleTemplateValue(22));
    DialogItemRecord* ok = DialogItemByNumber(dialog, 1, nullptr);
    ASSERT_NE(ok, nullptr);
    uint8_t mark = 0;
    int32_t length = 0;
    // The default button is checked on both sides: here the toolbox control's own one-byte mark,
    // then the style bit of the native button.
    ControlGetData(ok->control, 0, kTagDefault, 1, &mark, &length);
    EXPECT_EQ(mark, 1);
    EXPECT_TRUE(GetWindowLongA(static_cast<HWND>(ok->control->nativeWindow), GWL_STYLE) &
                BS_DEFPUSHBUTTON);
    char text[kItemTextRoom];
    // The result is the length of the text without its terminator: 7 for "Confirm".
    EXPECT_EQ(DialogItemGetText(dialog, 1, text), 7);
    EXPECT_STREQ(text, "Confirm");
    // The background colour is read from the current port, so the dialog's port is made current
    // for the check and the previous one is put back after it.
    void* previous = MakeWindowCurrentPort(dialog);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // A COLORREF holds red in its lowest byte, the toolbox value holds it in the third. A face of
    // red 212, green 208, blue 200 is 0xC8D0D4 as a COLORREF and 0xD4D0C8 here.
    EXPECT_EQ(GetBackgroundColourValue(),
              uint32_t(GetRValue(face)) << 16 | uint32_t(GetGValue(face)) << 8 | GetBValue(face));
    DrawingLayer().setCurrentPort(previous);
    // The caret's blink time is expected as idle interval even though this dialog has no edit
    // text.
    EXPECT_EQ(WindowIdleInterval(static_cast<PortRecord*>(dialog->port)), CaretBlinkTicks());
    EXPECT_TRUE(IsWindowVisible(DialogNativeWindow(dialog)));
    EXPECT_TRUE(IsWindowVisible(static_cast<HWND>(ok->control->nativeWindow)));
    // The close box dismisses with item 2.
    int32_t id = dialog->sequence;
    // The close disposes of the dialog, so its sequence number was read beforehand. From here on
    // the dialog is looked up by that number and the old pointer is not dereferenced.
    SendWindowCloseEvent(dialog, false);
    EXPECT_EQ(seen.slot, 2);
    EXPECT_EQ(WindowObjectFromId(id), nullptr);
    Finish();
}

TEST(WineDialogChild, DialogsThatCannotBeBuilt) {
    if (!IsChildCase("DialogsThatCannotBeBuilt")) GTEST_SKIP() << "runs in its own process";
    StartDialogCase();
    Seen seen;
    EXPECT_EQ(
        CreateDialogFromTemplate(4711, kDialogVariantMovable, 0, 0, nullptr, &Recorder, &seen),
        nullptr);
    // A missing template fails before the item procedure hears of anything.
    EXPECT_TRUE(seen.events.empty());
    // Makes Recorder dispose of the dialog while it handles the select event, that is, while the
    // creating call is still running. That call then has to return null and not the dead pointer.
    seen.closeOnOpen = true;
    // Compared after the call to show that the dialog closed during its creation leaves no window
    // id behind.
    int32_t before = WindowIdCount();
    EXPECT_EQ(CreateDialogFromTemplate(kConfirmTemplate, kDialogVariantMovable, 0, 0, nullptr,
                                       &Recorder, &seen),
              nullptr);
    EXPECT_EQ(WindowIdCount(), before);
    // The modal run also returns null for a missing template, and it returns at once: no script
    // step was pushed that could end a dialog.
    EXPECT_EQ(RunModalDialog(4711, 0, &Recorder, &seen), nullptr);
    // A template without items: a dialog without items, first focus 0.
    const uint8_t bytes[] = {20, 0, 20, 0, 100, 0, 200, 0, 0, 0, 0, 0, 'E', 0};
    XDlgTemplate* empty = ParseDialogTemplate(bytes, sizeof bytes);
    ASSERT_NE(empty, nullptr);
    // A fresh record is needed: seen still has closeOnOpen set, which would dispose of this dialog
    // too, and it already holds the events of the earlier one.
    Seen plain;
    WindowObject* dialog = CreateDialogFromLoadedTemplate(empty, 0, kDialogVariantMovable, 0, 0,
                                                          nullptr, &Recorder, &plain);
    // The dialog does not need its template after creation: it is used and disposed of below with
    // the template already gone.
    DisposeDialogTemplate(empty);
    ASSERT_NE(dialog, nullptr);
    // 0 means that the select event came and named no item. Without the event OpenItem would give
    // -1.
    EXPECT_EQ(OpenItem(plain), 0);
    EXPECT_EQ(DialogRecordOf(dialog)->items.head, nullptr);
    DisposeWindowObject(dialog);
    Finish();
}

// An empty dialog with items made by code.
WindowObject* CodeDialog(Seen* seen) {
    // The caller owns the dialog, and seen must outlive it, since Recorder writes through the
    // dialog's userData with every event.
    WindowObject* dialog = EmptyDialog(seen);
    // The bounds are top, left, bottom, right: {200, 300, 222, 380} is a button 80 wide and 22
    // high. The tests name items by these numbers and use some positions directly, so a change
    // here reaches many checks. Numbers 12, 20, 21 and 30 are added by single tests, and 99 has to
    // stay free because it stands for a missing item.
    struct Made {
        DialogItemKind kind;
        int16_t number;
        Rect16 bounds;
        const char* text;
        uint32_t flags;
    } items[] = {
        {kItemPushButton, 1, {200, 300, 222, 380}, "OK", 0},
        {kItemPushButton, 4, {200, 200, 222, 280}, "Other", 0},
        {kItemEditText, 3, {10, 10, 30, 200}, "", 0},
        {kItemRadioButton, 5, {40, 10, 56, 150}, "A", 0},
        {kItemRadioButton, 6, {60, 10, 76, 150}, "B", 0},
        {kItemRadioButton, 7, {80, 10, 96, 150}, "C", 0},
        {kItemCheckBox, 8, {100, 10, 116, 150}, "Check", 0},
        {kItemStaticText, 10, {120, 10, 136, 150}, "Label", 0},
        {kItemScrollBar, 11, {10, 210, 110, 226}, "", 0},
    };
    // A failure ends the process with the failing exit code, because googletest's ASSERT macros
    // cannot be used in a function that returns a value.
    for (const Made& m : items)
        if (!CreateDialogItem(dialog, m.kind, &m.bounds, m.text, m.number, m.flags))
            ExitProcess(kChildCaseFailedExit);
    return dialog;
}

// The steps share one dialog and build on each other: the text length, the focus, the check box's
// maximum and the scroll bar's value set by one step are the starting point of the next.
TEST(WineDialogChild, ItemOperations) {
    if (!IsChildCase("ItemOperations")) GTEST_SKIP() << "runs in its own process";
    StartDialogCase();
    Seen seen;
    WindowObject* dialog = CodeDialog(&seen);
    char text[kItemTextRoom];
    // Texts stop at 255; wrong kinds and missing numbers give 0.
    std::string longText(300, 'x');
    // Setting 300 characters succeeds although the text is cut. The 255 that remain are also what
    // the selection checks below work on.
    EXPECT_TRUE(DialogItemSetText(dialog, 3, longText.c_str()));
    EXPECT_EQ(DialogItemGetText(dialog, 3, text), 255);
    EXPECT_TRUE(DialogItemSetText(dialog, 1, "Go"));
    EXPECT_EQ(DialogItemGetText(dialog, 1, text), 2);
    EXPECT_EQ(DialogItemGetText(dialog, 99, text), 0);
    // Item 1 is a push button, which has no choice value to set, so the call refuses.
    EXPECT_FALSE(SetChoiceItemValue(dialog, 1, 1));
    EXPECT_EQ(GetChoiceItemValue(dialog, 99), 0);
    // Item 5 is a radio button: cycling is for check boxes, and another kind gives 0.
    EXPECT_EQ(CycleCheckBoxItem(dialog, 5), 0);
    // The selection's end is clamped to 255 and never before the start.
    int32_t start = -1, end = -1;
    // The start of 5 is kept, and the end of 400 comes back as 255.
    EXPECT_TRUE(SetEditItemSelection(dialog, 3, 5, 400));
    GetEditItemSelection(dialog, 3, &start, &end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 255);
    // An end before its start is raised to the start: 10 and 2 become 10 and 10, an empty
    // selection.
    SetEditItemSelection(dialog, 3, 10, 2);
    GetEditItemSelection(dialog, 3, &start, &end);
    EXPECT_EQ(end, 10);
    // The focus checks further down start from item 3 holding the focus.
    EXPECT_EQ(GetFocusedDialogItem(dialog), 3);
    // Reading numbers through the item.
    DialogItemSetText(dialog, 3, "12ab");
    int32_t number = 0;
    // Reading stops at the first character that is not part of the number and writes the accepted
    // part back: "12ab" gives 12, and the item then shows "12".
    EXPECT_TRUE(ReadDialogItemNumber(dialog, 3, 0, 100, false, &number));
    EXPECT_EQ(number, 12);
    DialogItemGetText(dialog, 3, text);
    EXPECT_STREQ(text, "12");
    // Check boxes wrap past their maximum; radio groups keep one on.
    EXPECT_EQ(CycleCheckBoxItem(dialog, 8), 1);
    EXPECT_EQ(CycleCheckBoxItem(dialog, 8), 0);
    // The two calls above took the box from 0 to 1 and back. With a maximum of 2 the cycle has
    // three steps: 1, 2, then 0 again.
    ControlSetMaximum(DialogItemByNumber(dialog, 8, nullptr)->control, 2);
    EXPECT_EQ(CycleCheckBoxItem(dialog, 8), 1);
    EXPECT_EQ(CycleCheckBoxItem(dialog, 8), 2);
    EXPECT_EQ(CycleCheckBoxItem(dialog, 8), 0);
    EXPECT_TRUE(SelectRadioItem(dialog, 6));
    // Selecting 7 has to turn off 6, which the line before turned on. Item 5 was not selected at
    // all and stays 0.
    EXPECT_TRUE(SelectRadioItem(dialog, 7));
    EXPECT_EQ(GetChoiceItemValue(dialog, 6), 0);
    EXPECT_EQ(GetChoiceItemValue(dialog, 7), 1);
    EXPECT_EQ(GetChoiceItemValue(dialog, 5), 0);
    // Focus: kinds that take it, the events of those that send them.
    EXPECT_EQ(SetDialogFocusItem(dialog, 10), 0);
    // Static text refuses the focus, and the refusal must leave the focus where it was.
    EXPECT_EQ(GetFocusedDialogItem(dialog), 3);
    // Cleared so that the counts below cover just this one change of focus.
    seen.events.clear();
    EXPECT_EQ(SetDialogFocusItem(dialog, 4), 1);
    EXPECT_EQ(GetFocusedDialogItem(dialog), 4);
    // Both sides of the change are told once: item 3, which loses the focus, and item 4, which
    // gets it.
    EXPECT_EQ(CountEvents(seen, kWindowEventDialogOther, 3), 1);
    EXPECT_EQ(CountEvents(seen, kWindowEventDialogOther, 4), 1);
    // Disabling all, then enabling one, leaves it disabled.
    EXPECT_TRUE(SetDialogItemsEnabled(dialog, false, true));
    // The result is the state before the call and not a success flag: the first call found the
    // items enabled and gave true, this one finds them disabled and gives false.
    // SetDialogItemsVisible answers in the same way.
    EXPECT_FALSE(SetDialogItemsEnabled(dialog, false, true));
    // An item has its own flag beside the state of the whole dialog, and it is enabled when both
    // allow it. The flag set here shows its effect once the dialog is enabled again.
    DialogItemEnable(dialog, 4, true);
    EXPECT_FALSE(DialogItemGetState(dialog, 4));
    EXPECT_FALSE(PressDialogButton(dialog, 4)); // disabled
    EXPECT_FALSE(SetDialogItemsEnabled(dialog, true, true));
    EXPECT_TRUE(DialogItemGetState(dialog, 4));
    // The reverse case: item 8 is turned off by its own flag, and switching the whole dialog off
    // and on must not turn it on.
    DialogItemEnable(dialog, 8, false);
    SetDialogItemsEnabled(dialog, false, true);
    SetDialogItemsEnabled(dialog, true, true);
    EXPECT_FALSE(DialogItemGetState(dialog, 8)); // its own flag holds
    EXPECT_TRUE(SetDialogItemsVisible(dialog, false, true));
    // Visibility follows the same rule: showing one item does not bring it up while the dialog's
    // items are hidden as a whole.
    SetDialogItemShown(dialog, 4, true);
    EXPECT_FALSE(IsWindowVisible(
        static_cast<HWND>(DialogItemByNumber(dialog, 4, nullptr)->control->nativeWindow)));
    EXPECT_FALSE(SetDialogItemsVisible(dialog, true, true));
    // Pressing: only enabled push buttons, shown pressed for 8 ticks, then
    // the hit.
    EXPECT_FALSE(PressDialogButton(dialog, 10));
    seen.events.clear();
    DWORD before = GetTickCount();
    EXPECT_TRUE(PressDialogButton(dialog, 4));
    // A tick is a sixtieth of a second, so 8 ticks are 133 ms. 20 ms are taken off because
    // GetTickCount moves in steps of 10 to 16 ms; at least 113 ms must have passed.
    EXPECT_GE(GetTickCount() - before, DWORD(kPressTicks * 1000 / 60 - 20));
    EXPECT_EQ(CountEvents(seen, kWindowEventControl, 4), 1);
    // A scroll-bar item steps the number it drives within 0 and its maximum.
    ControlSetMaximum(DialogItemByNumber(dialog, 11, nullptr)->control, 50);
    // The event is filled in by hand, so the stepping is checked without a real click on the
    // scroll bar.
    WindowEvent hit{};
    hit.type = kWindowEventControl;
    // The item word packs the kind in with the number. CountEvents reads the number back from its
    // low 16 bits.
    hit.control.item = MakeItemWord(11, kItemScrollBar, 0);
    hit.control.kind = kItemScrollBar;
    hit.control.part = 3;
    int32_t value = 48;
    // Part 3 takes the large step of 10 upwards: 48 would become 58 and is held at the maximum of
    // 50. The new number also goes into the control, as the item's value shows.
    EXPECT_TRUE(HandleScrollItemClick(dialog, &hit, 1, 10, &value));
    EXPECT_EQ(value, 50);
    EXPECT_EQ(GetDialogItemValue(dialog, 11), 50);
    hit.control.part = 0;
    // Part 0 takes the small step of 1 downwards, from the 50 reached above to 49.
    EXPECT_TRUE(HandleScrollItemClick(dialog, &hit, 1, 10, &value));
    EXPECT_EQ(value, 49);
    DisposeWindowObject(dialog);
    Finish();
}

// What a thread timer saw while the modal run went on.
struct DuringRun {
    int32_t depth = 0;
    bool frameEnabled = true;
};
// Kept at namespace scope because a timer callback without a window has no parameter for user
// data. It is not reset, which is fine for the one case that uses it in its own process.
DuringRun g_during;
// Runs when the modal loop dispatches WM_TIMER. It samples only when the depth exceeds the
// greatest seen so far, so ticks at the same or a lower depth do not overwrite the frame's state
// during the run. Should it not fire at all, the defaults of 0 and true make the checks fail.
void CALLBACK WatchRun(HWND, UINT, UINT_PTR, DWORD) {
    if (ModalDepth() > g_during.depth) {
        g_during.depth = ModalDepth();
        g_during.frameEnabled = IsWindowEnabled(FrameWindowHandle()) != 0;
    }
}

// Builds the script step for one toolbox dialog. It has to be pushed before the dialog is run,
// since the running call does not return until the dialog has ended.
ModalStep DialogStep(int32_t number, std::vector<ModalAction> actions) {
    return {kModalToolboxDialog, number, actions, false, ""};
}

TEST(WineDialogChild, ModalRunsEndThroughTheScript) {
    if (!IsChildCase("ModalRunsEndThroughTheScript")) GTEST_SKIP() << "runs in its own process";
    StartDialogCase();
    UINT_PTR watch = SetTimer(nullptr, 0, 10, &WatchRun);
    // Cleared first, so that the 1 found after the run must have been set during it.
    SetMenuBarUpdateFlag(0);
    // Esc ends with item 2 through the default keys; the slot holds it.
    Seen seen;
    ModalScriptPush(DialogStep(kConfirmTemplate, {{kModalSendKey, 0, kKeyCodeEscape, ""}}));
    // The run gives null for a dialog that was dismissed. The item that ended it is known through
    // Recorder, which copies it from the dismiss event into slot.
    EXPECT_EQ(RunModalDialog(kConfirmTemplate, kModalOptionFixed, &Recorder, &seen), nullptr);
    KillTimer(nullptr, watch);
    EXPECT_EQ(seen.slot, 2);
    EXPECT_EQ(seen.variant, kDialogVariantFixed);
    // One run means depth 1. The frame was disabled during it, and depth and frame must both be
    // back to normal afterwards.
    EXPECT_EQ(g_during.depth, 1);
    EXPECT_FALSE(g_during.frameEnabled);
    EXPECT_EQ(ModalDepth(), 0);
    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
    EXPECT_EQ(MenuBarUpdateFlag(), 1);
    // Return ends with item 1.
    Seen second;
    // With number 0 the step names no particular template, yet the confirmation dialog takes it:
    // the run ends with item 1 and no step is left pending.
    ModalScriptPush(DialogStep(0, {{kModalSendKey, 0, kKeyCodeReturn, ""}}));
    RunModalDialog(kConfirmTemplate, 0, &Recorder, &second);
    EXPECT_EQ(second.slot, 1);
    EXPECT_EQ(second.variant, kDialogVariantMovable);
    EXPECT_EQ(ModalScriptPending(), 0);
    Finish();
}

TEST(WineDialogChild, ConfirmDialog) {
    if (!IsChildCase("ConfirmDialog")) GTEST_SKIP() << "runs in its own process";
    StartDialogCase();
    ModalScriptPush(DialogStep(kConfirmTemplate, {{kModalPress, 1, 0, ""}}));
    // Item 1 counts as confirmed and item 2 as refused, so the returned bool tells which one ended
    // the dialog.
    EXPECT_TRUE(RunConfirmDialog("Delete 3 nets?", nullptr, nullptr, 0));
    ModalScriptPush(DialogStep(kConfirmTemplate, {{kModalSendKey, 0, kKeyCodeEscape, ""}}));
    EXPECT_FALSE(RunConfirmDialog("Again?", "Yes", "No", 0));
    // Esc does nothing with option 1: the press that follows ends it.
    ModalScriptPush(DialogStep(kConfirmTemplate,
                               {{kModalSendKey, 0, kKeyCodeEscape, ""}, {kModalPress, 1, 0, ""}}));
    // Had Esc ended the dialog in the usual way, the result would be false. The true can come only
    // from the press after it.
    EXPECT_TRUE(RunConfirmDialog("Sure?", nullptr, nullptr, kConfirmEscIgnored));
    ModalScriptPush(DialogStep(kConfirmTemplate, {{kModalSendKey, 0, kKeyCodeEscape, ""}}));
    EXPECT_TRUE(RunConfirmDialog("Sure?", nullptr, nullptr, kConfirmEscConfirms));
    ModalScriptPush(DialogStep(kConfirmTemplate, {{kModalSendKey, 0, kKeyCodeReturn, ""}}));
    EXPECT_TRUE(RunConfirmDialog("Sure?", nullptr, nullptr, 0));
    const std::vector<std::string>& log = ModalScriptLog();
    // One line is logged for each of the five dialogs, also for the step that held two actions.
    // ASSERT guards the access to the first line.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "dialog 8002 \"\" \"Delete 3 nets?\"");
    Finish();
}

// Clicks the front dialog's item 1 with real input until the run ends.
void CALLBACK ClickItemOne(HWND, UINT, UINT_PTR, DWORD) {
    // The timer may fire before the dialog exists or after it has gone. It then does nothing and
    // leaves the work to the next tick.
    WindowObject* dialog = FindNextWindowOfKinds(nullptr, kKindDialog, 0);
    DialogItemRecord* item = dialog ? DialogItemByNumber(dialog, 1, nullptr) : nullptr;
    if (!item) return;
    RECT r{};
    GetWindowRect(static_cast<HWND>(item->control->nativeWindow), &r);
    SetForegroundWindow(DialogNativeWindow(dialog));
    // GetWindowRect gives screen coordinates, which is what a click with the real pointer needs;
    // the middle of the button is the target.
    PointerClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

TEST(WineDialogChild, ARealClickPressesAButton) {
    if (!IsChildCase("ARealClickPressesAButton")) GTEST_SKIP() << "runs in its own process";
    StartDialogCase();
    // Real input goes to whatever window lies on top at the pointer, so the frame is first raised
    // above the ordinary windows.
    SetWindowPos(FrameWindowHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // A step without actions: the dialog is expected but not answered by the script, so the click
    // is what ends it. With no matching step it could be dismissed as unexpected, as the next case
    // shows.
    ModalScriptPush(DialogStep(kConfirmTemplate, {}));
    // The timer repeats every 400 ms, so a click that misses is followed by another for as long as
    // the dialog is open.
    UINT_PTR clicker = SetTimer(nullptr, 0, 400, &ClickItemOne);
    EXPECT_TRUE(RunConfirmDialog("Click me", nullptr, nullptr, 0));
    KillTimer(nullptr, clicker);
    Finish();
}

TEST(WineDialogChild, AnUnexpectedDialogIsDismissedWithItem2) {
    if (!IsChildCase("AnUnexpectedDialogIsDismissedWithItem2"))
        GTEST_SKIP() << "runs in its own process";
    StartDialogCase();
    // The pending step waits for a message box and so does not fit the dialog that opens. The
    // script dismisses it with item 2 and marks its log line as unexpected, instead of letting the
    // test hang.
    ModalScriptPush({kModalMessageBox, 0, {}, false, ""});
    EXPECT_FALSE(RunConfirmDialog("Nobody answers", nullptr, nullptr, 0));
    ASSERT_EQ(ModalScriptLog().size(), 1u);
    EXPECT_EQ(ModalScriptLog()[0], "unexpected dialog 8002 \"\" \"Nobody answers\"");
    Finish();
}

// Gives null when no dialog is open, which the progress checks use to tell that the window is gone
// or was not opened.
WindowObject* FrontDialog() {
    return FindNextWindowOfKinds(nullptr, kKindDialog, 0);
}

TEST(WineDialogChild, ProgressWindow) {
    if (!IsChildCase("ProgressWindow")) GTEST_SKIP() << "runs in its own process";
    StartDialogCase();
    // Kind 0 closes the window, and with none open it must not create one, whatever text comes
    // with it.
    ShowProgressMessage(0, kProgressRedrawText);
    EXPECT_EQ(FrontDialog(), nullptr);
    EXPECT_EQ(ShowProgressMessage(2, "Reading the design"), 1);
    WindowObject* window = FrontDialog();
    ASSERT_NE(window, nullptr);
    Rect16 item{};
    ASSERT_TRUE(GetDialogItemBounds(window, kProgressItem, &item));
    // The first text is short, but the item still gets the least width allowed for text.
    EXPECT_GE(item.right - item.left, kProgressMinTextWidth);
    RECT before{};
    GetWindowRect(DialogNativeWindow(window), &before);
    EXPECT_EQ(ShowProgressMessage(2, "Sorting the connections of all the nets"), 1);
    // A second message with the same kind reuses the window. Its text grows from 18 to 39
    // characters, and the size must stay the same all the same.
    EXPECT_EQ(FrontDialog(), window);
    RECT after{};
    GetWindowRect(DialogNativeWindow(window), &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    char text[kItemTextRoom];
    DialogItemGetText(window, kProgressItem, text);
    EXPECT_STREQ(text, "Sorting the connections of all the nets");
    ShowProgressMessage(0, "");
    EXPECT_EQ(FrontDialog(), nullptr);
    Finish();
}

// The sweep: every "XDLG" resource of the program built, its items all
// of a kind, dismissed through the script with Esc (item 2 after it for
// dialogs without a cancel button), and written as a BMP for review.
BOOL CALLBACK CollectTemplate(HMODULE, LPCSTR, LPSTR name, LONG_PTR list) {
    // An integer resource name is a number held in the pointer itself, while any other name points
    // to text. Text names are passed over, since templates are loaded by number here.
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<int32_t>*>(list)->push_back(int32_t(uintptr_t(name)));
    // FALSE would stop the enumeration at the first name.
    return TRUE;
}

// What one dialog of the sweep reports, reached through its userData. The number goes into the
// name of the picture file.
struct Sweep {
    int32_t number = 0;
    int32_t itemsWithoutKind = 0;
    int32_t items = 0;
    bool written = false;
};

// Counts the items at the select event, when they have all been made, and takes the picture at the
// first dismiss event. The picture is copied from the screen, so it has to be taken while the
// window is still there.
int32_t SweepProc(WindowObject* dialog, WindowEvent* event) {
    auto* sweep = static_cast<Sweep*>(dialog->userData);
    if (event->type == kWindowEventSelectItem) {
        for (DialogItemRecord* item = DialogRecordOf(dialog)->items.head; item; item = item->next) {
            ++sweep->items;
            if (ItemKind(item) == kItemNone) ++sweep->itemsWithoutKind;
        }
    }
    if (event->type == kWindowEventDismiss && !sweep->written) {
        sweep->written = true;
        // Wine maps drive Z to the root of the Unix file system, so an absolute Unix path works
        // with Z: before it. The picture lands beside the resources directory, for template 8002
        // as dialog_8002.bmp.
        WriteWindowBmp(DialogNativeWindow(dialog), "Z:" + TestBuildPath("resources") +
                                                       "/../dialog_" +
                                                       std::to_string(sweep->number) + ".bmp");
    }
    return 0;
}

constexpr int16_t kUserPaneDefinition = 256;

// Filled by DrawRecorder. The call count is what shows that a removed procedure is not called
// again.
struct Drawn {
    WindowObject* dialog = nullptr;
    int16_t number = 0;
    int32_t calls = 0;
};
Drawn g_drawn;

void DrawRecorder(WindowObject* dialog, int16_t number) {
    g_drawn.dialog = dialog;
    g_drawn.number = number;
    ++g_drawn.calls;
}

// Swallows x, turns y into z.
int32_t NoXAndYIsZ(WindowObject*, int16_t, int32_t key, bool, int32_t* replacement, WindowEvent*) {
    // The key arrives as a character and not as a virtual-key code, hence the lower-case letters.
    // The replacement is written only together with kFilterReplace; typing "xyc" leaves "zc".
    if (key == 'x') return kFilterSwallow;
    if (key != 'y') return kFilterPass;
    *replacement = 'z';
    return kFilterReplace;
}

TEST(WineDialogChild, ItemProceduresStylesAndAddedTemplates) {
    if (!IsChildCase("ItemProceduresStylesAndAddedTemplates"))
        GTEST_SKIP() << "runs in its own process";
    StartDialogCase();
    Seen seen;
    WindowObject* dialog = CodeDialog(&seen);
    TemplateItem userPane{};
    userPane.bounds = {150, 10, 180, 100};
    userPane.definition = kUserPaneDefinition;
    userPane.number = 12;
    // Goes through the template path, because this kind of item is chosen by its definition number
    // and not by a DialogItemKind as in CodeDialog.
    ASSERT_TRUE(CreateTemplateItem(dialog, 0, &userPane, 0, 0, true));
    ToolboxControlRecord* pane = DialogItemByNumber(dialog, 12, nullptr)->control;
    // A user item draws through its own procedure; removed, nothing draws.
    EXPECT_FALSE(SetUserItemDrawProc(dialog, 3, &DrawRecorder));
    ASSERT_TRUE(SetUserItemDrawProc(dialog, 12, &DrawRecorder));
    // The draw message is sent straight to the control, so the count does not depend on when
    // Windows paints the window.
    SendControlMessage(pane, kControlDraw, 0);
    EXPECT_EQ(g_drawn.calls, 1);
    EXPECT_EQ(g_drawn.dialog, dialog);
    EXPECT_EQ(g_drawn.number, 12);
    ASSERT_TRUE(SetUserItemDrawProc(dialog, 12, nullptr));
    SendControlMessage(pane, kControlDraw, 0);
    EXPECT_EQ(g_drawn.calls, 1);
    // Key filters only on edit items; null removes one.
    EXPECT_FALSE(SetEditItemFilter(dialog, 1, &NoXAndYIsZ));
    ASSERT_TRUE(SetEditItemFilter(dialog, 3, &NoXAndYIsZ));
    EXPECT_EQ(EditItemFilterOf(dialog, 3), &NoXAndYIsZ);
    ASSERT_TRUE(SetEditItemFilter(dialog, 3, nullptr));
    EXPECT_EQ(EditItemFilterOf(dialog, 3), nullptr);
    // An item's own style, and back to the dialog's.
    DialogItemRecord* label = DialogItemByNumber(dialog, 10, nullptr);
    ControlStyleBlock big{};
    // The flags tell which fields of the style block count: here just the size.
    big.flags = kStyleSize;
    big.size = 18;
    ASSERT_TRUE(DialogItemSetTextStyle(dialog, 10, &big));
    EXPECT_TRUE(ItemFlags(label) & kItemFlagOwnStyle);
    ASSERT_TRUE(DialogItemSetTextStyle(dialog, 10, nullptr));
    EXPECT_FALSE(ItemFlags(label) & kItemFlagOwnStyle);
    EXPECT_FALSE(DialogItemSetTextStyle(dialog, 99, &big));
    // A further template's items join the dialog, hidden when asked; a
    // missing template adds nothing.
    std::vector<int32_t> numbers;
    EnumResourceNamesA(nullptr, "XDLG", &CollectTemplate, reinterpret_cast<LONG_PTR>(&numbers));
    // The first number found is used below, so an empty list has to end the case here.
    ASSERT_FALSE(numbers.empty());
    ToolboxDialogRecord* record = DialogRecordOf(dialog);
    int32_t before = DialogItemCount(&record->items);
    EXPECT_EQ(AddTemplateItemsToDialog(dialog, 32767, 0, 0, 0), 0);
    EXPECT_EQ(DialogItemCount(&record->items), before);
    // Both options are checked below: the added items come in hidden, and the dialog takes the
    // size of the added template.
    AddTemplateItemsToDialog(dialog, numbers[0], 300, 0, kAddItemsHidden | kAddItemsResize);
    int32_t added = DialogItemCount(&record->items) - before;
    EXPECT_GT(added, 0);
    int32_t hidden = 0;
    for (DialogItemRecord* item = record->items.head; item; item = item->next)
        if (!(item->control->flags & kControlVisible)) ++hidden;
    // Equality checks two things at once: every added item is hidden, and none of the items that
    // were there before has been.
    EXPECT_EQ(hidden, added);
    // Loaded a second time just to compare the sizes. The caller owns this copy and disposes of
    // it.
    XDlgTemplate* tmpl = LoadDialogTemplate(numbers[0]);
    ASSERT_NE(tmpl, nullptr);
    HWND native = DialogNativeWindow(dialog);
    RECT client{};
    GetClientRect(native, &client);
    EXPECT_EQ(client.bottom, tmpl->bounds.bottom - tmpl->bounds.top);
    EXPECT_EQ(client.right, tmpl->bounds.right - tmpl->bounds.left);
    DisposeDialogTemplate(tmpl);
    Finish();
}

bool NeedsDrawingAt(HWND window, int32_t x, int32_t y) {
    // GetUpdateRgn copies into a region that must already exist, hence the empty one made first.
    // FALSE keeps it from erasing the background, so asking does not change what is still to be
    // drawn and several points can be tried in a row.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(window, region, FALSE);
    bool inside = PtInRegion(region, x, y) != 0;
    DeleteObject(region);
    return inside;
}

TEST(WineDialogChild, EnablingRedrawsTheChangingItems) {
    if (!IsChildCase("EnablingRedrawsTheChangingItems")) GTEST_SKIP() << "runs in its own process";
    StartDialogCase();
    Seen seen;
    WindowObject* dialog = CodeDialog(&seen);
    HWND native = DialogNativeWindow(dialog);
    ShowWindow(native, SW_SHOW);
    // Paints what showing the window left pending, so that later update regions come from the
    // calls under test.
    UpdateWindow(native);
    SetEditItemSelection(dialog, 3, 0, 0);
    ASSERT_EQ(GetFocusedDialogItem(dialog), 3);
    // Without the redraw option only the focused item's surroundings (its
    // bounds grown by 6) are to be drawn again: not those of button 1.
    ValidateRect(native, nullptr);
    EXPECT_TRUE(SetDialogItemsEnabled(dialog, false, false));
    // Item 3 starts at x = 10, so grown by 6 its area starts at 4 and holds the point x = 5, which
    // lies outside the item itself.
    EXPECT_TRUE(NeedsDrawingAt(native, 5, 20));     // left of edit item 3
    // Button 1 starts at x = 300. Grown by 6 it would start at 294 and hold x = 295, so the point
    // would show it if the button were included.
    EXPECT_FALSE(NeedsDrawingAt(native, 295, 210)); // left of button 1
    // The state has changed for button 1 too, although its surroundings were not marked for
    // drawing.
    EXPECT_FALSE(DialogItemGetState(dialog, 1));
    // With it every item changes and is drawn at once.
    ValidateRect(native, nullptr);
    EXPECT_FALSE(SetDialogItemsEnabled(dialog, true, true));
    RECT left{};
    // No update rectangle is left: the drawing was done inside the call and not put off to a later
    // paint message.
    EXPECT_FALSE(GetUpdateRect(native, &left, FALSE));
    for (int16_t number : {1, 3, 4, 8})
        EXPECT_TRUE(DialogItemGetState(dialog, number)) << number;
    // Already in that state: nothing changes.
    EXPECT_TRUE(SetDialogItemsEnabled(dialog, true, false));
    // The call above found the items enabled already and returned true as their former state. It
    // must not mark even the focused item for drawing.
    EXPECT_FALSE(GetUpdateRect(native, &left, FALSE));
    Finish();
}

TEST(WineDialogChild, TabsTakeTheirPageNamesAndGrowAroundThePage) {
    if (!IsChildCase("TabsTakeTheirPageNamesAndGrowAroundThePage"))
        GTEST_SKIP() << "runs in its own process";
    StartDialogCase();
    Seen seen;
    WindowObject* dialog = CodeDialog(&seen);
    const Rect16 page{40, 240, 160, 420};
    // The item's text is split at the bars, one tab for each part, so this makes three.
    ASSERT_TRUE(CreateDialogItem(dialog, kItemTabs, &page, "One|Two|Three", 20, 0));
    ASSERT_TRUE(CreateDialogItem(dialog, kItemTabs, &page, "Solo", 21, kItemFlagListVariant));
    ToolboxControlRecord* tabs = DialogItemByNumber(dialog, 20, nullptr)->control;
    HWND child = static_cast<HWND>(tabs->nativeWindow);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(SendMessageA(child, TCM_GETITEMCOUNT, 0, 0), 3);
    char name[kTagTabInfoSize] = {};
    // Tabs are addressed by part, counted from 1: part 2 is "Two". Part 0 stands for the whole
    // control, as in the query for the page area below.
    ControlGetData(tabs, 2, kTagTabInfo, kTagTabInfoSize, name, nullptr);
    EXPECT_STREQ(name, "Two");
    ControlGetData(tabs, 3, kTagTabInfo, kTagTabInfoSize, name, nullptr);
    EXPECT_STREQ(name, "Three");
    // The bounds given were the page area: the control lies around them.
    Rect16 area{};
    ControlGetData(tabs, 0, kTagRect, int32_t(sizeof area), &area, nullptr);
    EXPECT_EQ(area.top, page.top);
    EXPECT_EQ(area.left, page.left);
    EXPECT_EQ(area.bottom, page.bottom);
    EXPECT_EQ(area.right, page.right);
    // The row of tabs needs room above the page, so the control starts higher than the bounds that
    // were given.
    EXPECT_LT(tabs->bounds.top, page.top);
    // The item's bounds are the page area, not the control's.
    Rect16 itemBounds{};
    ASSERT_TRUE(GetDialogItemBounds(dialog, 20, &itemBounds));
    EXPECT_EQ(itemBounds.top, page.top);
    EXPECT_EQ(itemBounds.left, page.left);
    EXPECT_EQ(itemBounds.bottom, page.bottom);
    EXPECT_EQ(itemBounds.right, page.right);
    // With the flag they are the control's own.
    ToolboxControlRecord* solo = DialogItemByNumber(dialog, 21, nullptr)->control;
    EXPECT_EQ(solo->bounds.top, page.top);
    EXPECT_EQ(solo->bounds.right, page.right);
    // A text without a bar gives a single tab.
    EXPECT_EQ(SendMessageA(static_cast<HWND>(solo->nativeWindow), TCM_GETITEMCOUNT, 0, 0), 1);
    Finish();
}

// Walks the list of live menus, so that a popup's menu can be looked for after its dialog, and
// with it the item, has gone.
bool MenuWithIdLives(int16_t id) {
    for (MenuRecord* menu = MenuRecordList(); menu; menu = menu->next)
        if (menu->menuId == id) return true;
    return false;
}

TEST(WineDialogChild, PopupEntries) {
    if (!IsChildCase("PopupEntries")) GTEST_SKIP() << "runs in its own process";
    StartDialogCase();
    Seen seen;
    WindowObject* dialog = CodeDialog(&seen);
    const Rect16 bounds{150, 250, 172, 400};
    ASSERT_TRUE(CreateDialogItem(dialog, kItemPopup, &bounds, "", 30, 0));
    ToolboxControlRecord* popup = DialogItemByNumber(dialog, 30, nullptr)->control;
    // The item's own menu, empty.
    const int16_t menuId = 30 + kPopupItemMenuIdBase;
    // The popup item makes a menu for itself, with an id derived from its item number. It has no
    // entries at first, and the selection is then -1.
    EXPECT_TRUE(MenuWithIdLives(menuId));
    EXPECT_EQ(ItemEntryCount(dialog, 30), 0);
    EXPECT_EQ(GetItemSelection(dialog, 30), -1);
    // Inserting at an index, appending, and in order.
    EXPECT_EQ(InsertItemEntry(dialog, 30, "Beta", -1), 0);
    // Goes in before "Beta", which moves from index 0 to 1.
    EXPECT_EQ(InsertItemEntry(dialog, 30, "Alpha", 0), 0);
    // An index past the end appends, and the result is the index the entry really got: 2 and not
    // 99.
    EXPECT_EQ(InsertItemEntry(dialog, 30, "Gamma", 99), 2);
    // The order ignores case: "bravo" goes between "Beta" and "Gamma". By character codes a
    // lower-case b would come after G, and the result would be 3.
    EXPECT_EQ(InsertItemEntrySorted(dialog, 30, "bravo"), 2);
    EXPECT_EQ(ItemEntryCount(dialog, 30), 4);
    // The control's maximum follows the number of entries, since its values run from 1 to that
    // number.
    EXPECT_EQ(ControlGetMaximum(popup), 4);
    char text[kItemTextRoom];
    const char* expected[] = {"Alpha", "Beta", "bravo", "Gamma"};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(GetItemEntryText(dialog, 30, i, text), int32_t(std::strlen(expected[i])));
        EXPECT_STREQ(text, expected[i]);
        EXPECT_EQ(FindItemEntry(dialog, 30, expected[i]), i);
    }
    EXPECT_EQ(FindItemEntry(dialog, 30, "Delta"), -1);
    // With four entries the last index is 3. An index past it gives length 0 and also empties the
    // buffer, so no text from the loop above is left in it.
    EXPECT_EQ(GetItemEntryText(dialog, 30, 4, text), 0);
    EXPECT_STREQ(text, "");
    // The selection is the value less one.
    EXPECT_TRUE(SetItemSelection(dialog, 30, 3));
    // Entry 3 is the fourth entry, so the control holds 4.
    EXPECT_EQ(ControlGetValue(popup), 4);
    EXPECT_EQ(GetItemSelection(dialog, 30), 3);
    // An index without an entry is refused and the former selection stays.
    EXPECT_FALSE(SetItemSelection(dialog, 30, 4));
    EXPECT_EQ(GetItemSelection(dialog, 30), 3);
    // Marks, values and faces by entry.
    EXPECT_TRUE(SetItemEntryMark(dialog, 30, 1, 0x12));
    EXPECT_EQ(GetItemEntryMark(dialog, 30, 1), 0x12);
    EXPECT_TRUE(SetItemEntryValue(dialog, 30, 2, 77));
    EXPECT_EQ(GetItemEntryValue(dialog, 30, 2), 77);
    EXPECT_TRUE(SetPopupEntryFace(dialog, 30, 0, 1));
    EXPECT_EQ(GetPopupEntryFace(dialog, 30, 0), 1);
    EXPECT_FALSE(SetItemEntryMark(dialog, 30, -1, 1));
    // Other kinds have no entries.
    EXPECT_EQ(ItemEntryCount(dialog, 1), 0);
    // An item that cannot hold entries answers -1, which cannot be mistaken for an index.
    EXPECT_EQ(InsertItemEntry(dialog, 1, "x", 0), -1);
    EXPECT_EQ(GetItemSelection(dialog, 99), -1);
    // The menu goes with the dialog.
    DisposeWindowObject(dialog);
    // The item owned its menu: disposing of the dialog must take it off the list as well.
    EXPECT_FALSE(MenuWithIdLives(menuId));
    Finish();
}

// Types the letters into the dialog's window as key presses.
void TypeInto(HWND window, const char* letters) {
    for (const char* c = letters; *c; ++c) {
        // The virtual-key codes of letters are the upper-case ASCII codes, so 'a' is posted as
        // 0x41; with Shift up it still arrives as a small letter. The cast is needed because
        // toupper is undefined for negative values.
        UINT key = UINT(std::toupper(static_cast<unsigned char>(*c)));
        // Bit 0 is a repeat count of 1, and the scan code starts at bit 16. The release below also
        // sets bits 30 and 31, for a key that was down and is now going up.
        LPARAM lParam = 1 | (LPARAM(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16);
        PostMessageA(window, WM_KEYDOWN, key, lParam);
        PostMessageA(window, WM_KEYUP, key, lParam | (LPARAM(3) << 30));
    }
    // Posting only queues the messages. They are handled in these turns of the event loop, in the
    // order they were posted.
    for (int i = 0; i < 20; ++i)
        EventLoopStep(0.01, nullptr, 0);
}

TEST(WineDialogChild, KeysReachTheFocusedItemThroughItsFilter) {
    if (!IsChildCase("KeysReachTheFocusedItemThroughItsFilter"))
        GTEST_SKIP() << "runs in its own process";
    StartDialogCase();
    Seen seen;
    WindowObject* dialog = CodeDialog(&seen);
    HWND native = DialogNativeWindow(dialog);
    ShowWindow(native, SW_SHOW);
    SetForegroundWindow(native);
    // Puts the focus on the edit item, which is where keys sent to the dialog's window have to end
    // up.
    SetEditItemSelection(dialog, 3, 0, 0);
    ASSERT_EQ(GetFocusedDialogItem(dialog), 3);
    char text[kItemTextRoom];
    TypeInto(native, "ab");
    DialogItemGetText(dialog, 3, text);
    EXPECT_STREQ(text, "ab");
    // Each letter typed makes a control event for the item. The check allows more than two, as
    // other changes may report as well.
    EXPECT_GE(CountEvents(seen, kWindowEventControl, 3), 2);
    ASSERT_TRUE(SetEditItemFilter(dialog, 3, &NoXAndYIsZ));
    TypeInto(native, "xyc");
    DialogItemGetText(dialog, 3, text);
    // The filter lets no x through, turns y into z and passes c, and the result is added after the
    // "ab" typed before the filter was set.
    EXPECT_STREQ(text, "abzc");
    Finish();
}

TEST(WineDialogChild, SweepOfEveryTemplate) {
    if (!IsChildCase("SweepOfEveryTemplate")) GTEST_SKIP() << "runs in its own process";
    StartDialogCase();
    std::vector<int32_t> numbers;
    EnumResourceNamesA(nullptr, "XDLG", &CollectTemplate, reinterpret_cast<LONG_PTR>(&numbers));
    ASSERT_GE(numbers.size(), 4u);
    for (int32_t number : numbers) {
        // One record for each dialog. It lives through the modal run, during which SweepProc
        // writes to it.
        Sweep sweep;
        sweep.number = number;
        // The step carries the template's number, so another dialog opening in its place would be
        // logged as unexpected.
        ModalScriptPush(DialogStep(
            number, {{kModalSendKey, 0, kKeyCodeEscape, ""}, {kModalDismiss, kItemCancel, 0, ""}}));
        RunModalDialog(number, kModalOptionFixed, &SweepProc, &sweep);
        EXPECT_GT(sweep.items, 0) << number;
        EXPECT_EQ(sweep.itemsWithoutKind, 0) << number;
        // Also shows that the dismiss event arrived, since the picture is taken there.
        EXPECT_TRUE(sweep.written) << number;
    }
    // One line for each template: a dialog that opened a further one would make the log longer.
    EXPECT_EQ(ModalScriptLog().size(), numbers.size());
    for (const std::string& line : ModalScriptLog())
        EXPECT_EQ(line.find("unexpected"), std::string::npos) << line;
    Finish();
}

// The tests from here on are the ones that do the work in an ordinary run: each starts its case in
// a new process and expects exit code 0. A new WineDialogChild case needs a partner here, or it
// will just be skipped. The case name is plain text and must match the name in the TEST and in its
// IsChildCase call.
TEST(WineDialog, ItemProceduresStylesAndAddedTemplates) {
    EXPECT_EQ(RunChildCase(kDialogSuite, "ItemProceduresStylesAndAddedTemplates"), 0);
}

TEST(WineDialog, EnablingRedrawsTheChangingItems) {
    EXPECT_EQ(RunChildCase(kDialogSuite, "EnablingRedrawsTheChangingItems"), 0);
}

TEST(WineDialog, TabsTakeTheirPageNamesAndGrowAroundThePage) {
    EXPECT_EQ(RunChildCase(kDialogSuite, "TabsTakeTheirPageNamesAndGrowAroundThePage"), 0);
}

TEST(WineDialog, PopupEntries) {
    EXPECT_EQ(RunChildCase(kDialogSuite, "PopupEntries"), 0);
}

TEST(WineDialog, KeysReachTheFocusedItemThroughItsFilter) {
    EXPECT_EQ(RunChildCase(kDialogSuite, "KeysReachTheFocusedItemThroughItsFilter"), 0);
}

// This run leaves its pictures in the build directory, one for each numbered template.
TEST(WineDialog, SweepOfEveryTemplate) {
    EXPECT_EQ(RunChildCase(kDialogSuite, "SweepOfEveryTemplate"), 0);
}
TEST(WineDialog, ItemOperations) {
    EXPECT_EQ(RunChildCase(kDialogSuite, "ItemOperations"), 0);
}
TEST(WineDialog, ARealClickPressesAButton) {
    EXPECT_EQ(RunChildCase(kDialogSuite, "ARealClickPressesAButton"), 0);
}
TEST(WineDialog, BuildsTheTemplatesItems) {
    EXPECT_EQ(RunChildCase(kDialogSuite, "BuildsTheTemplatesItems"), 0);
}
TEST(WineDialog, DialogsThatCannotBeBuilt) {
    EXPECT_EQ(RunChildCase(kDialogSuite, "DialogsThatCannotBeBuilt"), 0);
}
// The case reads g_during, which has its starting values only in a new process.
TEST(WineDialog, ModalRunsEndThroughTheScript) {
    EXPECT_EQ(RunChildCase(kDialogSuite, "ModalRunsEndThroughTheScript"), 0);
}
TEST(WineDialog, ConfirmDialog) {
    EXPECT_EQ(RunChildCase(kDialogSuite, "ConfirmDialog"), 0);
}
// Expects exactly one line in the script's log, which holds because the log starts empty in the
// new process.
TEST(WineDialog, AnUnexpectedDialogIsDismissedWithItem2) {
    EXPECT_EQ(RunChildCase(kDialogSuite, "AnUnexpectedDialogIsDismissedWithItem2"), 0);
}
TEST(WineDialog, ProgressWindow) {
    EXPECT_EQ(RunChildCase(kDialogSuite, "ProgressWindow"), 0);
}

} // namespace
