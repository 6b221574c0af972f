// The placement tool's host over the shell (see the header). The tool's
// event hook and idle task are installed behind trampolines, so that every
// call into the tool, whatever calls it, runs between a fill of the tool's
// record from the front view and the write-back of the fields the tool
// owns. The dialog handler is wrapped the same way (the dialog layer hands
// it the dialog and the key; the tool takes the code alone).
#include "shell/placehostshell.h"

#include <cstdio>
#include <vector>

#include "db/lang.h"
#include "db/shellsvc.h"
#include "place/plpair.h"
#include "place/tool/placehost.h"
#include "place/tool/uptool.h"
#include "place/tool/upview.h"
#include "rules/checkshell.h"
#include "shell/boarddraw.h"
#include "shell/curobject.h"
#include "shell/dispatch.h"
#include "shell/edithandlers.h"
#include "shell/findlayer.h"
#include "shell/menus.h"
#include "shell/msgline.h"
#include "shell/paintalt.h"
#include "shell/placehostdlg.h"
#include "shell/placeholders.h"
#include "shell/shellstate.h"
#include "shell/views.h"

// Runs the placement tool on a copy of the front window's record. The command slots, the event
// hook, the idle task and the dialog handler all enter the tool through IntoTool, which fills the
// copy, makes the call and stores the tool's fields back. On the way out, ShellPlaceHost forwards
// the tool's requests to the shell, and those that may read the window or enter the tool again
// store the copy first. All calls share the one record, so the order of fill and store matters.
PlaceViewDrawState g_placeViewDraw;

namespace {

enum : int32_t { kToolMenuSlot = 1 }; // the "1" the tool passes to the menu calls

// The tool holds a reference to this record through AppWindow(), so it is refilled in place and
// never replaced.
PlaceAppWindow s_window;
PlaceHookProc s_hook = nullptr;
PlaceIdleProc s_idle = nullptr;
PlaceDlgHandler s_dialogHandler = nullptr;
// A depth rather than a flag, since a service can lead to another call into the tool before the
// first has returned.
int32_t s_inTool = 0; // calls into the tool under way

void Fill() {
    const AppWindow* w = FrontAppWindowOf();
    PlaceAppWindow& p = s_window;
    p.queryX = w->queryX;
    p.queryY = w->queryY;
    p.pickMinX = w->pickX1;
    p.pickMinY = w->pickY1;
    p.pickMaxX = w->pickX2;
    p.pickMaxY = w->pickY2;
    p.gridX = w->placeGridX;
    p.gridY = w->placeGridY;
    p.flags = w->flags;
    p.WindowKind = w->kind;
    p.ToolState = w->toolState;
    p.activeLayer = w->activeLayer;
    p.failMessage = w->pendingMessage;
    p.FollowCursor = w->FollowCursor;
    p.postedCommand = w->postedCommand;
    p.pinInfo = w->pinInfo;
}

// Only these five fields go back. Changes the tool makes to the others, such as WindowKind,
// ToolState or activeLayer, are lost at the next Fill.
void Store() {
    AppWindow* w = FrontAppWindowOf();
    const PlaceAppWindow& p = s_window;
    w->placeGridX = p.gridX;
    w->placeGridY = p.gridY;
    w->FollowCursor = p.FollowCursor;
    w->pendingMessage = p.failMessage;
    w->flags = p.flags;
}

// Before a service the tool asks for: only within a call into the tool is
// the tool's record the current one.
void WriteBack() {
    // Outside a call the record may be left over from an earlier one, and storing it would
    // overwrite newer values in the window.
    if (s_inTool > 0) Store();
}

// One call into the tool.
template <typename Call>
auto IntoTool(Call call) {
    // A nested call fills the shared record again from the window. What the outer call had changed
    // survives only because the service that led here ran WriteBack first.
    Fill();
    ++s_inTool;
    auto result = call();
    --s_inTool;
    // Runs after the tool has returned and before the caller sees the result, so the shell goes on
    // with the tool's grid, flags and message.
    Store();
    return result;
}

int32_t UpCommandSlot(int32_t command) {
    return IntoTool([&] { return UpCommand(command); });
}
int32_t UpViewSlot(int32_t command) {
    return IntoTool([&] { return upViewCommand(command); });
}
int32_t HookTrampoline(int32_t command) {
    // Copied first, so that the tool may replace or clear its hook during the call.
    PlaceHookProc hook = s_hook;
    return hook ? IntoTool([&] { return hook(command); }) : 0;
}
void IdleTrampoline() {
    // The idle task returns nothing, but IntoTool needs a value to hand back, hence the 0.
    if (PlaceIdleProc idle = s_idle) IntoTool([&] {
            idle();
            return 0;
        });
}

class ShellPlaceHost : public PlaceHost {
  public:
    PlaceAppWindow& AppWindow() override { return s_window; }

    void UBeep() override {
        WriteBack();
        ::UBeep();
    }
    void AlertMessage(const char* text) override {
        WriteBack();
        ::AlertMessage(text);
    }
    int32_t ConfirmMessage(const char* text) override {
        WriteBack();
        return ::ConfirmMessage(text) ? 1 : 0;
    }
    void MsgNote(const char* text) override {
        WriteBack();
        MessageLineNote(text);
    }
    void MsgInfo(const char* text) override {
        WriteBack();
        MessageLineInfo(text);
    }
    int32_t MsgPromptId(int32_t id) override {
        WriteBack();
        // The prompt is looked up by its id, and the same id is returned to the tool.
        MessageLinePrompt(LangString(id));
        return id;
    }
    int32_t SetCursorKind(int32_t kind) override {
        WriteBack();
        return ::SetCursorKind(kind);
    }
    void ObjectInfoPrint(int32_t, int32_t kind, int32_t object, int32_t sub, int32_t) override {
        // The first and last arguments are dropped; the object is always reported for the board
        // window.
        WriteBack();
        ::ObjectInfoPrint(g_shell.boardWindow, kind, object, sub);
    }
    void StatusLineUpdate(int32_t parts) override {
        WriteBack();
        ::StatusLineUpdate(parts);
    }
    void ShowTargetPoint(int32_t x, int32_t y) override {
        WriteBack();
        FindShowTarget(x, y);
    }
    // The leading :: picks the shell's function; without it the method would call itself.
    void NotImplemented() override { ::NotImplemented(); }
    void NotImplemented2(int32_t) override { ::NotImplemented2(); }
    void NotImplemented3() override { ::NotImplemented3(); }
    int32_t NotImplemented4() override { return ::NotImplemented4(); }

    PlaceHookProc ToolEventHook() override {
        // The tool sees its own hook, not the trampoline. While another hook is installed, such as
        // one of the palette's, the answer is null even though s_hook is still set.
        return ::ToolEventHook == &HookTrampoline ? s_hook : nullptr;
    }
    void SetToolEventHook(PlaceHookProc hook) override {
        WriteBack();
        // Stored before the trampoline is installed, so the trampoline finds the new hook from its
        // first call. A null hook clears ToolEventHook whoever had set it.
        s_hook = hook;
        ::ToolEventHook = hook ? &HookTrampoline : nullptr;
    }
    void SetIdleTask(PlaceIdleProc task) override {
        WriteBack();
        // Works like the event hook: the shell is given the trampoline, or null to stop the idle
        // calls.
        s_idle = task;
        ::SetIdleTask(task ? &IdleTrampoline : nullptr);
    }
    int32_t windowCommand(int32_t command) override {
        WriteBack();
        return ::windowCommand(command);
    }
    void BroadcastCommand(int32_t command) override {
        WriteBack();
        ::BroadcastCommand(command);
    }
    // The first argument is the tool's menu slot, which the shell's menu calls do not take.
    void menuAddCommand(int32_t, int32_t menu, int32_t command) override {
        ::menuAddCommand(menu, command);
    }
    void menuAddSeparator(int32_t, int32_t menu) override { ::menuAddSeparator(menu); }
    void menuEnableCommand(int32_t command, int32_t state) override {
        ::menuEnableCommand(command, state);
    }
    int32_t ViewInstall(int32_t view) override {
        WriteBack();
        return ::ViewInstall(view);
    }

    int32_t DisplayInit() override {
        WriteBack();
        return ::DisplayInit();
    }
    void upResetDrawState() override { PlaceViewResetDrawState(); }
    void PaintAlt() override { ::PaintAlt(); }
    void PaintOriginal() override { ::PaintOriginal(); }
    void PaintAltLast() override { ::PaintAltLast(); }
    void DrawAlt(int32_t mode) override { ::DrawAlt(mode); }
    // Copies the pairs into the shell's line type. A null table draws an empty list, and a count
    // above kPairBufferEntries is cut to the size of the buffer. Only the low 16 bits of connFlags
    // are kept.
    void DrawRatLines(const PlPairTable* entries, int32_t mode) override {
        std::vector<RatLine> lines;
        if (entries) {
            for (int32_t i = 0; i < entries->count && i < kPairBufferEntries; ++i) {
                const PlPairEntry& e = entries->entry[i];
                lines.push_back(RatLine{e.x1, e.y1, e.x2, e.y2, uint16_t(e.connFlags)});
            }
        }
        ::DrawRatLines(lines.data(), int32_t(lines.size()), mode);
    }
    void RatLinesFree() override { ::RatLinesFree(); }
    void DrawBoardObject(const void* conn, int32_t mode, int32_t first, int32_t last,
                         int32_t highlight) override {
        ::DrawBoardObject(conn, mode, first, last, highlight);
    }

    void DlgOpen(PlaceDlgHandler handler, int32_t key, const char* title) override {
        WriteBack();
        // Stored before the dialog opens, so that a code sent during opening already reaches it.
        // There is one slot: opening another dialog replaces the handler.
        s_dialogHandler = handler;
        PlaceDialogOpen(handler != nullptr, key, title);
    }
    int32_t DlgRunModal() override {
        WriteBack();
        return PlaceDialogRun();
    }
    void DlgSetButton(int32_t style, int32_t id, int32_t columns, int32_t value,
                      int32_t state) override {
        // The item calls pass straight through without a write-back; opening and running the
        // dialog do store the record.
        PlaceDialogSetButton(style, id, columns, value, state);
    }
    void DlgSetText(int32_t id, int32_t arg, const char* text) override {
        PlaceDialogSetText(id, arg, text);
    }
    void DlgSetStaticText(int32_t kind, int32_t id, const char* text, int32_t arg,
                          int32_t enabled) override {
        PlaceDialogSetStaticText(kind, id, text, arg, enabled);
    }
    void DlgSetItem(int32_t id, const char* text, int32_t width) override {
        PlaceDialogSetItem(id, text, width);
    }
    int32_t DlgGetItemValue(int32_t id) override { return PlaceDialogItemValue(id); }
    void DlgGetItemText(int32_t id, char* out, int32_t max) override {
        PlaceDialogItemText(id, out, max);
    }
    int32_t DlgGetRangedNumber(int32_t id, int32_t* out, int32_t min, int32_t max) override {
        return PlaceDialogRangedNumber(id, out, min, max);
    }
    void DlgFocusItem(int32_t id) override { PlaceDialogFocus(id); }

    int32_t editCompDialogRun() override {
        WriteBack();
        // An empty slot gives 0, as if nothing had been done.
        return g_editHandlers.editCompDialogRun ? g_editHandlers.editCompDialogRun(0) : 0;
    }
    int32_t ReconnectNets() override {
        WriteBack();
        return EditDialog(g_editHandlers.ReconnectNets);
    }
};

ShellPlaceHost s_host;

} // namespace

// The way back from the dialog layer. The handler runs inside IntoTool like any other entry, so it
// sees a fresh record and its changes are stored. Without a handler the answer is 1.
int32_t PlaceDialogCall(int32_t code) {
    PlaceDlgHandler handler = s_dialogHandler;
    return handler ? IntoTool([&] { return handler(code); }) : 1;
}

void PlaceViewResetDrawState() {
    // Both flags ask for a full redraw, and the zeroed area means that no drag is remembered.
    g_placeViewDraw.redrawView = 1;
    g_placeViewDraw.redrawSelection = 1;
    for (int32_t& v : g_placeViewDraw.dragArea)
        v = 0;
}

// The host is a static object, so the pointer handed over stays valid for the whole run. The
// shell's slots get the wrapped functions, never the tool's own.
void PlaceHostShellInstall() {
    PlaceHostInstall(&s_host);
    g_editHandlers.UpCommand = &UpCommandSlot;
    g_editHandlers.upViewCommand = &UpViewSlot;
}
