// The dialog layer's windows side in the program: DlgWindow over a toolbox
// dialog (items by number through the dialog operations), the table
// dialogs' item procedure that hands item hits to the layer's filter, the
// confirmation on template 1002, the About box on template 1040, the
// message box, the Esc poll and the file choosers.
#include "shell/dlgwin_win32.h"

#include <windows.h>

#include <set>

#include "shell/dlglayer.h"
#include "shell/filemenu.h"
#include "shell/frametimer.h"
#include "shell/palette.h"
#include "shell/saveprompt.h"
#include "toolbox/core/alerts.h"
#include "toolbox/core/menubar.h"
#include "toolbox/core/picture.h"
#include "toolbox/core/shellstart.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/core/windowobject_win32.h"
#include "toolbox/ui/chooser.h"
#include "toolbox/ui/control.h"
#include "toolbox/ui/dialog.h"
#include "toolbox/ui/dialogentries.h"
#include "toolbox/ui/dialogops.h"
#include "toolbox/ui/drawprocs.h"
#include "toolbox/ui/drawsetters.h"
#include "toolbox/ui/listboxitem.h"

namespace {

enum : int32_t {
    kConfirmTemplate1002 = 1002,
    kConfirmTextItem = 3,
    kAboutTemplate = 1040,
    kAboutNameItem = 2,
    kAboutVersionItem = 3,
    kAboutEmblemItem = 1,
    kAboutEmblemInset = 3,
    kAboutPen = 8,
    kAboutColourDepth = 3,    // more bits per pixel than this: the orange fill
    kAboutGreyPattern = 3,
    kDialogPlacement = 2,
};
constexpr uint32_t kAboutOrange = 0xFF8A55;
constexpr uint32_t kForeground = 0x000000;
const char kProductName[] = "Zelto Pelvane";
const char kVersionText[] = "7.0.5  for Windows";
// The Esc poll asks the system (a round trip to the window server under
// Wine) at most this often; between two asks it repeats the last answer.
// A person's key press is held far longer.
constexpr DWORD kEscapePollMs = 20;

// The front process and the Esc key as last asked.
struct EscapePoll {
    // Stays false until the first ask, so that the zero in askedAt is not taken for a real tick
    // count.
    bool asked = false;
    DWORD askedAt = 0;
    bool foreground = false;
    bool escape = false;
};
// Shared by InForeground and EscapeDown: whichever is called first pays for the ask, and the other
// reuses the answer within the interval.
EscapePoll s_escapePoll;

// The result refers to the shared record, which a later call may rewrite, so a caller that needs
// to compare two polls has to copy it.
const EscapePoll& EscapeNow() {
    DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: asked at 0xFFFFFFF8 and now
    // at 4 gives 12, which is under 20, so the last answer is repeated.
    if (s_escapePoll.asked && now - s_escapePoll.askedAt < kEscapePollMs) return s_escapePoll;
    DWORD process = 0;
    // With no window in front, process keeps its 0, which does not match our own id, and the
    // program counts as being in the background.
    GetWindowThreadProcessId(GetForegroundWindow(), &process);
    s_escapePoll.foreground = process == GetCurrentProcessId();
    // The key state is read whatever program has the keyboard, hence the foreground test first.
    // Bit 0x8000 means held down now; the other bits are masked out.
    s_escapePoll.escape = s_escapePoll.foreground && (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
    s_escapePoll.asked = true;
    s_escapePoll.askedAt = now;
    return s_escapePoll;
}

// Adapts one toolbox window to DlgWindow, passing item calls on to the dialog operations. There is
// no destructor that touches the window, so whoever deletes the adapter must also see to the
// window.
class ToolboxDlgWindow : public DlgWindow {
  public:
    explicit ToolboxDlgWindow(WindowObject* w) : window(w) {}
    // Null from construction until Build stores the created window; the item calls need it set.
    WindowObject* window;
    // Item numbers tagged as mixed. The tag is kept here and not passed to the control, so setting
    // it changes nothing on the screen by itself.
    std::set<int16_t> mixed;

    // Gives null both for a number without an item and for an item without a control. The setters
    // then do nothing and the getters answer 0.
    ToolboxControlRecord* Control(int16_t n) {
        DialogItemKind kind = kItemNone;
        DialogItemRecord* item = DialogItemByNumber(window, n, &kind);
        return item ? item->control : nullptr;
    }
    // Static so that it can be passed as a plain function pointer; data carries the vector made in
    // Items.
    static int32_t Collect(WindowObject*, int16_t number, DialogItemKind, void* data) {
        static_cast<std::vector<int16_t>*>(data)->push_back(number);
        return 0;
    }
    std::vector<int16_t> Items() override {
        std::vector<int16_t> out;
        ForEachDialogItem(window, &Collect, &out);
        return out;
    }
    DialogItemKind Kind(int16_t n) override { return GetDialogItemKind(window, n); }
    void SetTitle(const char* title) override { SetWindowTitle(window, title); }
    void SetText(int16_t n, const char* text) override { DialogItemSetText(window, n, text); }
    std::string Text(int16_t n) override {
        // Zeroed first, so the result is an empty string if the call writes nothing.
        char text[kItemTextRoom] = {};
        DialogItemGetText(window, n, text);
        return text;
    }
    void SetValue(int16_t n, int32_t value) override {
        if (ToolboxControlRecord* c = Control(n)) ControlSetValue(c, value);
    }
    // The result alone does not tell an absent control from a control whose value is 0.
    int32_t Value(int16_t n) override {
        ToolboxControlRecord* c = Control(n);
        return c ? ControlGetValue(c) : 0;
    }
    void SetMaximum(int16_t n, int32_t maximum) override {
        if (ToolboxControlRecord* c = Control(n)) ControlSetMaximum(c, maximum);
    }
    int32_t Maximum(int16_t n) override {
        ToolboxControlRecord* c = Control(n);
        return c ? ControlGetMaximum(c) : 0;
    }
    void SetEnabled(int16_t n, bool enabled) override { DialogItemEnable(window, n, enabled); }
    // The kind is checked first, so a number with no item answers false without its state being
    // asked for.
    bool Enabled(int16_t n) override { return Kind(n) != kItemNone && DialogItemGetState(window, n); }
    void SetShown(int16_t n, bool shown) override { SetDialogItemShown(window, n, shown); }
    void SetMixedTag(int16_t n, bool on) override {
        if (on)
            mixed.insert(n);
        else
            mixed.erase(n);
    }
    bool MixedTag(int16_t n) override { return mixed.count(n) != 0; }
    void SelectText(int16_t n, int32_t start, int32_t end) override {
        SetEditItemSelection(window, n, start, end);
    }
    void Focus(int16_t n) override { SetDialogFocusItem(window, n); }
    void ChooseRadio(int16_t n) override { SelectRadioItem(window, n); }
    void SetListOptions(int16_t n, uint32_t options) override { SetListItemOptions(window, n, options); }
    void ApplyListSetting(int16_t, int32_t) override {}
    int32_t EntryCount(int16_t n) override { return ItemEntryCount(window, n); }
    int32_t InsertEntry(int16_t n, const char* text, bool sorted) override {
        return sorted ? InsertItemEntrySorted(window, n, text) : InsertItemEntry(window, n, text, -1);
    }
    std::string EntryText(int16_t n, int32_t k) override {
        char text[kItemTextRoom] = {};
        GetItemEntryText(window, n, k, text);
        return text;
    }
    void SetEntryValue(int16_t n, int32_t k, int32_t v) override { SetItemEntryValue(window, n, k, v); }
    int32_t EntryValue(int16_t n, int32_t k) override { return GetItemEntryValue(window, n, k); }
    void SetEntryFace(int16_t n, int32_t k, int32_t f) override { SetPopupEntryFace(window, n, k, f); }
    int32_t EntryFace(int16_t n, int32_t k) override { return GetPopupEntryFace(window, n, k); }
    void SelectEntry(int16_t n, int32_t k) override { SetItemSelection(window, n, k); }
    int32_t SelectedEntry(int16_t n) override { return GetItemSelection(window, n); }
    bool MultipleSelection(int16_t n) override {
        if (Kind(n) != kItemListBox) return false;
        // The options are read by setting them to 0, which hands back the previous word, and then
        // putting that word back. Between the two calls the list has no options, so nothing that
        // draws or handles the list may go between them.
        int32_t options = SetListItemOptions(window, n, 0);
        SetListItemOptions(window, n, uint32_t(options));
        // A list whose clicks cycle row marks (the dialog layer's list
        // option word) reads its marks like a multiple-selection list.
        return (options & (kListBoxMultiple | kListBoxCycleMarks)) != 0;
    }
    void SetEntryMark(int16_t n, int32_t k, bool on) override {
        SetItemEntryMark(window, n, k, on ? kMarkFirst : kMarkNone);
    }
    // Accepts whatever mark differs from kMarkNone, not just the kMarkFirst that SetEntryMark
    // writes, so a row that clicks have cycled to another mark also reads as marked.
    bool EntryMark(int16_t n, int32_t k) override { return GetItemEntryMark(window, n, k) != kMarkNone; }
};

// The item procedure of every table dialog: item hits go to the layer's
// filter; a consumed hit ends there.
int32_t TableDialogProc(WindowObject* window, WindowEvent* event) {
    // The user data is the adapter that Build passed when it created the window.
    auto* dialog = static_cast<ToolboxDlgWindow*>(window->userData);
    if (!dialog || event->type != kWindowEventControl) return 0;
    // The item number is the low half of the word: 0x00010003 gives item 3.
    int16_t item = int16_t(event->control.item & 0xFFFF);
    return DlgFilterItemHit(dialog, item, event->control.part) ? 1 : 0;
}

// Lives on the stack of Confirm and is reached through the dialog's user data. That works because
// the modal run ends before Confirm returns; text is borrowed for the same time.
struct ConfirmRun {
    const char* text;
    bool yesNo;
    // Keeps its starting 0 if no dismiss event arrives, and Confirm then answers false.
    int16_t endedWith;
};

int32_t ConfirmProc(WindowObject* dialog, WindowEvent* event) {
    auto* run = static_cast<ConfirmRun*>(dialog->userData);
    if (event->type == kWindowEventSelectItem) {
        DialogItemSetText(dialog, kConfirmTextItem, run->text);
        // Without yesNo the two buttons keep the titles they have in the template.
        if (run->yesNo) {
            DialogItemSetText(dialog, kItemOk, "Yes");
            DialogItemSetText(dialog, kItemCancel, "No");
        }
    } else if (event->type == kWindowEventDismiss) {
        run->endedWith = event->dismiss.item;
    }
    return 0;
}

// Arranged as ConfirmRun is, but here the ending item is itself the answer: SavePrompt returns it
// unchanged, including the 0 left when no dismiss event came.
struct PromptRun {
    const char* text;
    int16_t endedWith;
};

// The save question: its text, and S, C and D pressing the buttons (the
// dialog takes its keys itself, so Return and Esc do nothing else here).
int32_t SavePromptProc(WindowObject* dialog, WindowEvent* event) {
    auto* run = static_cast<PromptRun*>(dialog->userData);
    switch (event->type) {
    case kWindowEventSelectItem:
        DialogItemSetText(dialog, kSavePromptTextItem, run->text);
        return 0;
    case kWindowEventKey: {
        int32_t item = SavePromptKeyItem(event->key.character);
        // Keys that stand for no button, and keys typed with Control held, are reported as not
        // consumed.
        if (item == 0 || event->key.control) return 0;
        // The key presses the button instead of ending the question here, so typing and clicking
        // share one path.
        PressDialogButton(dialog, int16_t(item));
        return 1;
    }
    case kWindowEventControl:
        // Discard ends the question as Save and Cancel do.
        if (int16_t(event->control.item & 0xFFFF) != kPromptDiscard) return 0;
        // The item number given here is the one the dismiss event brings back for endedWith.
        DismissDialogWithItem(dialog, int16_t(kPromptDiscard));
        return 1;
    case kWindowEventDismiss:
        run->endedWith = event->dismiss.item;
        return 0;
    default:
        return 0;
    }
}

void PaintEmblem(WindowObject* dialog) {
    Rect16 r{};
    // Leaves before the port or the pen is changed, so there is nothing to restore on this path.
    if (!GetDialogItemBounds(dialog, kAboutEmblemItem, &r)) return;
    void* previous = MakeWindowCurrentPort(dialog);
    PenSettings saved{};
    SavePenSettings(&saved);
    // The inset comes off all four sides: an item from 0 to 40 is painted from 3 to 37.
    r.top += kAboutEmblemInset;
    r.left += kAboutEmblemInset;
    r.bottom -= kAboutEmblemInset;
    r.right -= kAboutEmblemInset;
    HDC screen = GetDC(nullptr);
    // This is the depth of the screen, not of the dialog's port. Without a screen context it is 0,
    // and the disc is drawn in the grey pattern.
    int32_t depth = screen ? GetDeviceCaps(screen, BITSPIXEL) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    // The first shape: a disc, orange where the screen has the colours.
    if (depth > kAboutColourDepth) {
        SetForegroundColour(kAboutOrange);
        DrawOvalShape(&r, kVerbPaint);
    } else {
        SetPenStandardPattern(kAboutGreyPattern);
        DrawOvalShape(&r, kVerbPaint);
        // Drops the grey pattern, which the cross and the frame would otherwise be drawn in as
        // well.
        ResetPen();
    }
    SetForegroundColour(kForeground);
    SetPenSize(kAboutPen, kAboutPen);
    int16_t midH = int16_t((r.left + r.right) / 2), midV = int16_t((r.top + r.bottom) / 2);
    MovePenTo(r.left, midV);
    // The pen reaches right and down from its point, so the line stops one pen size short. With
    // the right edge at 37 it ends at 29 and its ink at 37.
    DrawLineToPoint(r.right - kAboutPen, midV);
    MovePenTo(midH, r.top);
    DrawLineToPoint(midH, r.bottom - kAboutPen);
    Rect16 frame = r;
    DrawRectShape(&frame, kVerbFrame);
    // The pen was saved after the dialog's port was made current, so it is put back before the
    // port is changed again.
    RestorePenSettings(&saved);
    DrawingLayer().setCurrentPort(previous);
}

int32_t AboutProc(WindowObject* dialog, WindowEvent* event) {
    switch (event->type) {
    case kWindowEventSelectItem: {
        char version[64];
        std::snprintf(version, sizeof version, "Version %s", kVersionText);
        DialogItemSetText(dialog, kAboutVersionItem, version);
        DialogItemSetText(dialog, kAboutNameItem, kProductName);
        // The item is hidden but still marks the place: PaintEmblem asks for its bounds and draws
        // there itself.
        SetDialogItemShown(dialog, kAboutEmblemItem, false);
        return 0;
    }
    case kWindowEventUpdate:
        PaintEmblem(dialog);
        return 0;
    case kWindowEventMouseDown:
    case kWindowEventControl:
        // A mouse press or an item hit closes the box. Which item ends it does not matter, as
        // About passes no result record.
        DismissDialogWithItem(dialog, kItemOk);
        return 1;
    default:
        return 0;
    }
}

// Build allocates a dialog object, and either RunModal or Discard must follow it, not both, since
// each of them deletes the object.
class ToolboxDialogUi : public DialogUi {
  public:
    DlgWindow* Build(int32_t number, AppDialogRecord*) override {
        // Made before the window because the window takes it as user data; its window pointer is
        // filled in afterwards.
        auto* dialog = new ToolboxDlgWindow(nullptr);
        WindowObject* window =
            CreateDialogFromTemplate(number, kDialogVariantMovable, 0, kDialogPlacement, nullptr,
                                     &TableDialogProc, dialog);
        if (!window) {
            delete dialog;
            return nullptr;
        }
        dialog->window = window;
        return dialog;
    }
    void Discard(DlgWindow* d) override {
        auto* dialog = static_cast<ToolboxDlgWindow*>(d);
        if (WindowObjectFromId(dialog->window->sequence) == dialog->window)
            DismissDialogWithItem(dialog->window, kItemCancel);
        delete dialog;
    }
    // The pointer is dead on return, so item values must be read while the dialog is still
    // running, for example from the filter.
    void RunModal(DlgWindow* d) override {
        auto* dialog = static_cast<ToolboxDlgWindow*>(d);
        SelectWindowObject(dialog->window);
        // Unlights the menu title, which could otherwise stay lit from the command that opened the
        // dialog.
        HiliteMenuTitle(0);
        RunModalDialogWindow(dialog->window);
        delete dialog;
    }
    int32_t InfoBox(const char* text) override { return ShowMessageAlert(text); }
    bool Confirm(const char* text, bool yesNo) override {
        ConfirmRun run{text, yesNo, 0};
        RunModalDialog(kConfirmTemplate1002, uint32_t(kDialogPlacement) | kModalOptionFixed,
                       &ConfirmProc, &run);
        // An ending other than OK counts as no, and so does the untouched 0.
        return run.endedWith == kItemOk;
    }
    int32_t SavePrompt(const char* text) override {
        PromptRun run{text, 0};
        RunModalDialog(kSavePromptTemplate, uint32_t(kDialogPlacement) | kModalOptionFixed,
                       &SavePromptProc, &run);
        return run.endedWith;
    }
    void ProcessPendingEvents() override { RunPendingEvents(); }
    bool InForeground() override { return EscapeNow().foreground; }
    bool EscapeDown() override { return EscapeNow().escape; }
    void Beep() override { MessageBeep(0); }
    bool ChooseOpen(const char* prompt, const std::string& filter, FileSpec* spec) override {
        // Serves this call alone: the chosen filter is not handed back, whereas ChooseSave passes
        // on its caller's own index.
        int32_t index = 1;
        // The spec is input as well as output: a folder already in it is where the chooser starts.
        int32_t options = spec->folder[0] ? kChooseStartInFolder : 0;
        return ChooseFileSpec(prompt, filter.c_str(), options, spec, &index);
    }
    bool ChooseSave(const char* prompt, const char* name, const std::string& filter,
                    int32_t* filterIndex, FileSpec* spec) override {
        return ShowSaveFileDialog(prompt, name, filter.c_str(), spec->folder[0] != 0, spec,
                                  filterIndex);
    }
    // The flag is turned over on the way: true passes 0 and false passes 1.
    void TimerSuspend(bool suspend) override { FrameTimerSuspend(suspend ? 0 : 1); }
    void About() override {
        RunModalDialog(kAboutTemplate, uint32_t(kDialogPlacement) | kModalOptionFixed, &AboutProc,
                       nullptr);
    }
};

ToolboxDialogUi s_ui;

} // namespace

void ToolboxDialogUiInstall() {
    // The layer is given a pointer to a static object, so there is nothing to free and no lifetime
    // to keep in step.
    DialogUiInstall(&s_ui);
}

WindowObject* DlgWindowObject(DlgWindow* dialog) {
    // The cast is unchecked, so the argument must be a dialog that Build made; null is passed
    // through as null.
    return dialog ? static_cast<ToolboxDlgWindow*>(dialog)->window : nullptr;
}
