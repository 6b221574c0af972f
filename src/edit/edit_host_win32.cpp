// The program's editing host: every call of the editing tools goes to the
// shell's own operations (alerts and questions of the dialog layer, the
// message line, cursors, menus, the status line, the dispatch, board
// drawing, the current object and the Details window). Installed with the
// tools by EditStartup before the program's loop starts.
#include "edit/editstartup.h"

#include "db/runopt.h"
#include "db/shellsvc.h"
#include "edit/dialog_map.h"
#include "edit/edithost.h"
#include "edit/editinstall.h"
#include "edit/forms.h"
#include "router/viewzoom.h"
#include "rules/checkshell.h"
#include "shell/alertlayer.h"
#include "shell/automenu.h"
#include "shell/boardwheel.h"
#include "shell/curobject.h"
#include "shell/details.h"
#include "shell/dispatch.h"
#include "shell/menus.h"
#include "shell/msgline.h"
#include "shell/placeholders.h"
#include "shell/postcmd.h"
#include "shell/runprogress.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "shell/views.h"
#include "shell/viewswitch.h"
#include "toolbox/core/alerts.h"
#include "toolbox/ui/portstack.h"

namespace {

// DrawBoardObject's mode flag.
constexpr int32_t kObjectDraw = 0;
constexpr int32_t kObjectErase = 1;

class WinEditHost : public EditHost {
  public:
    void beep() override { UBeep(); }
    // In quiet mode AlertMessage keeps the text for the "Auto" menu.
    int32_t alert(const std::string& text) override {
        const bool quiet = RunOptionsQuiet();
        AlertMessage(text.c_str());
        return quiet ? 0 : 1;
    }
    bool confirm(const std::string& text) override {
        if (RunOptionsQuiet()) return true;
        return ConfirmYesNo(text.c_str()) == 1;
    }
    void resultBox(const std::string& text) override { ShowMessageAlert(text.c_str()); }
    void note(const std::string& text) override { MessageLineNote(text.c_str()); }
    void prompt(const std::string& text) override { MessageLinePrompt(text.c_str()); }
    void info(const std::string& text) override { MessageLineInfo(text.c_str()); }
    void result(const std::string& text) override { MessageLineResult(text.c_str()); }
    void closeMessageLine() override { MessageLineFlush(); }
    int32_t cursor(int32_t kind) override { return SetCursorKind(kind); }
    void busy(int32_t flag) override { BusyFeedback(flag); }
    void menuAdd(int32_t menu, int32_t command, const char* label) override {
        menuAddItem(menu, command, label);
    }
    void menuSeparator(int32_t menu) override { menuAddSeparator(menu); }
    void declare(int32_t command, bool enabled) override {
        menuEnableCommand(command, enabled ? kMenuStateEnabled : kMenuStateDisabled);
    }
    void menusRebuild() override {
        menuInvalidate();
        menuRebuild();
    }
    void statusLine(int32_t parts) override { StatusLineUpdate(parts); }
    void statusSay(const std::string& text) override { StatusLineSay(text); }
    bool userAbort() override { return UserAbort(); }
    void userAbortReset() override { UserAbortReset(); }
    void runPendingEvents() override { Host().RunPendingEvents(); }

    int32_t sendWindowCommand(int32_t command) override { return SendWindowCommand(command); }
    void broadcast(int32_t command) override { ShellBroadcastCommand(command); }
    void setHook(ToolEventHookProc hook) override { ToolEventHook = hook; }
    ToolEventHookProc hook() override { return ToolEventHook; }
    void setIdle(IdleTaskProc task) override { SetIdleTask(task); }
    IdleTaskProc idle() override { return g_shell.idleTask; }
    void cancelTracking() override { CancelTracking(); }
    int32_t autoMenu(int32_t command) override { return autoMenuCommand(command); }
    void gridScaleRefresh() override { ::gridScaleRefresh(); }

    void showTrackPath(int32_t mode, const Conn* path) override { ShowTrackPath(mode, path); }
    void repaintBoard() override { RepaintBoard(); }
    // What the level changed is drawn at once, and the window repainted
    // from the design after: the background colour that takes off the old
    // copper leaves holes in whatever lay under it.
    void paintAlt() override {
        PaintAlt();
        RepaintBoard();
    }
    void paintOriginal() override { Host().Placeholder("PaintOriginal", 0); }
    void paintAltLast() override { Host().Placeholder("PaintAltLast", 0); }
    void drawAlt(int32_t mode) override { Host().Placeholder("DrawAlt", mode); }
    // The tools' drawing modes in DrawBoardObject's terms: its mode flag
    // erases only for kDrawErase (a normal redraw draws, never erases);
    // its last word picks the highlight table.
    void drawConn(const Conn* conn, int32_t first, int32_t last, int32_t mode) override {
        DrawBoardObject(conn, mode == kDrawErase ? kObjectErase : kObjectDraw, first, last,
                        mode == kDrawHighlight ? 1 : 0);
    }
    void viewRefresh(bool reinstall) override { ViewRefresh(reinstall); }
    void zoomTo(int32_t x, int32_t y) override {
        const ViewMapping& m = ViewZoomLast();
        ZoomTo(x, y, m.visible[2] - m.visible[0], m.visible[3] - m.visible[1]);
    }

    // The board window's last mouse-down, on the design where it was made.
    void mouseDownPoint(int32_t* x, int32_t* y) override {
        *x = g_shell.lastMouseDownX;
        *y = g_shell.lastMouseDownY;
    }
    void objectInfo(int32_t kind, int32_t number, int32_t sub, int32_t) override {
        ObjectInfoPrint(g_shell.boardWindow, kind, number, sub);
    }
    void detailsShow() override { DetailsShow(""); }
    void detailsPrint(const std::string& line) override { DetailsPrint(line.c_str()); }
    void detailsRedraw() override { DetailsRedraw(); }
    // A form runs on its dialog, the port state kept around the modal
    // run. A form without a dialog is confirmed as it was built; a refusal
    // shows its text and ends it as cancelled.
    int32_t runForm(EditForm* form, EditFormOk onOk) override {
        SavePortState();
        const int32_t shown = DlgMapRunForm(form, onOk);
        RestorePortState();
        if (shown != kDlgMapNoDialog) return shown;
        MessageLineNote("FORM");
        if (!onOk || onOk(form) == kFormAccepted) return 1;
        if (form->refusalText.empty())
            UBeep();
        else
            alert(form->refusalText);
        return 0;
    }
};

WinEditHost s_host;

} // namespace

void EditStartup() {
    EditInstall(&s_host);
}
