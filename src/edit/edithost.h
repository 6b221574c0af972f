// The editing tools' seam to the application shell: every call a tool
// makes to the shell (feedback, the message line, menus, the dispatch, the
// tool event hook, the idle task, board drawing, the mouse-down point, the
// current object, the Details window and the edit forms) goes through one
// EditHost. pelvane.exe installs the Win32 host at start-up; the native
// tests install a recording host. The tools themselves include no toolbox
// or shell header beyond the dispatch's plain records.
#pragma once
#include <cstdint>
#include <string>

#include "db/shellsvc.h"

struct Conn;
struct EditForm; // the edit forms' model
typedef int32_t (*EditFormOk)(EditForm* form);

// The menus a view's set-up lists its commands in.
enum : int32_t {
    kToolMenuEdit = 300,     // "&Edit"
    kToolMenuWindow = 30999, // the view's own menu
};

// Board drawing modes.
enum : int32_t {
    kDrawRubber = 0,  // XOR rubber band
    kDrawNormal = 1,
    kDrawErase = 2,
    kDrawHighlight = 5,
};

class EditHost {
  public:
    virtual ~EditHost() = default;

    // ---- feedback and the message line ----
    virtual void beep() = 0;
    // An alert; 0 when skipped (quiet mode), else 1.
    virtual int32_t alert(const std::string& text) = 0;
    // A Yes/No question: true for yes (quiet mode: yes without asking).
    virtual bool confirm(const std::string& text) = 0;
    // A message box, shown also in quiet mode.
    virtual void resultBox(const std::string& text) = 0;
    virtual void note(const std::string& text) = 0;
    virtual void prompt(const std::string& text) = 0;
    virtual void info(const std::string& text) = 0;
    virtual void result(const std::string& text) = 0;
    // Closes the message line.
    virtual void closeMessageLine() = 0;
    // Sets the cursor kind; the previous kind.
    virtual int32_t cursor(int32_t kind) = 0;
    virtual void busy(int32_t flag) = 0;
    // Menu set-up: an item offered in a menu (with its label), a separator,
    // an item declared enabled or disabled.
    virtual void menuAdd(int32_t menu, int32_t command, const char* label) = 0;
    virtual void menuSeparator(int32_t menu) = 0;
    virtual void declare(int32_t command, bool enabled) = 0;
    virtual void menusRebuild() = 0;
    virtual void statusLine(int32_t parts) = 0;
    // A word of the tools' own on the status line (why an install was
    // refused), where the Auto menu's run summaries go.
    virtual void statusSay(const std::string& text) = 0;
    virtual bool userAbort() = 0;
    virtual void userAbortReset() = 0;
    virtual void runPendingEvents() = 0;

    // ---- the dispatch ----
    // A command to the board window's current view through the dispatch.
    virtual int32_t sendWindowCommand(int32_t command) = 0;
    virtual void broadcast(int32_t command) = 0;
    virtual void setHook(ToolEventHookProc hook) = 0;
    virtual ToolEventHookProc hook() = 0;
    virtual void setIdle(IdleTaskProc task) = 0;
    virtual IdleTaskProc idle() = 0;
    // Ends any running interaction (the hook hears 30026).
    virtual void cancelTracking() = 0;
    // The "Auto" menu's handler.
    virtual int32_t autoMenu(int32_t command) = 0;
    virtual void gridScaleRefresh() = 0;

    // ---- board drawing ----
    // The overlay of the path in hand: 0 erase, 1 show, 2 show with the
    // corner widths cleared.
    virtual void showTrackPath(int32_t mode, const Conn* path) = 0;
    virtual void paintAlt() = 0;
    virtual void paintOriginal() = 0;
    virtual void paintAltLast() = 0;
    virtual void drawAlt(int32_t mode) = 0;
    // Corners first..last of the connection in a drawing mode (kDraw...).
    virtual void drawConn(const Conn* conn, int32_t first, int32_t last, int32_t mode) = 0;
    // The board window repainted from the design at the loop's next turn
    // (after an edit whose drawing by parts could leave the picture behind).
    virtual void repaintBoard() {}
    virtual void viewRefresh(bool reinstall) = 0;
    // Centres the view on the point at the window's zoom size.
    virtual void zoomTo(int32_t x, int32_t y) = 0;

    // ---- objects, Details, forms ----
    // The board window's last mouse-down point in database units.
    virtual void mouseDownPoint(int32_t* x, int32_t* y) = 0;
    // Announces the object as the current one (the Details window shows it).
    virtual void objectInfo(int32_t kind, int32_t number, int32_t sub, int32_t show) = 0;
    virtual void detailsShow() = 0;
    virtual void detailsPrint(const std::string& line) = 0;
    virtual void detailsRedraw() = 0;
    // Runs an edit form (edit/forms.h); onOk is called when it is
    // confirmed and answers kFormAccepted or a refusal, which keeps the
    // form open. The form's answer (1 confirmed, 0 cancelled).
    virtual int32_t runForm(EditForm* form, EditFormOk onOk) = 0;
};

// The host every tool works through.
void EditHostInstall(EditHost* host);
EditHost& EHost();
bool EditHostInstalled();
