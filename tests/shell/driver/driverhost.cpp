// The driver's host: the program's own host with every message to the user
// (alert, message box, question, progress message, message-line note,
// beep) and every step still standing in for a later part of the shell
// also written to the transcript before it is passed on. Every other
// call goes straight through, so the program behaves as pelvane.exe does.
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "tests/shell/driver/beeps.h"
#include "tests/shell/driver/driver.h"

namespace {

int32_t s_beeps = 0;
int32_t s_taskTicks = 0; // tick reads while an idle task was installed

class DriverHost : public ShellHost {
  public:
    ShellHost* inner = nullptr;

    int32_t BoardWindowNew(AppView* view) override { return inner->BoardWindowNew(view); }
    void BoardWindowAttach(int32_t window, AppView* view, uint32_t flags) override {
        inner->BoardWindowAttach(window, view, flags);
    }
    void BoardWindowDetach(int32_t window) override { inner->BoardWindowDetach(window); }
    void InvalidateWindow(int32_t window) override { inner->InvalidateWindow(window); }
    void InvalidatePane(int32_t window) override { inner->InvalidatePane(window); }
    void EraseWindow(int32_t window) override { inner->EraseWindow(window); }
    void SelectWindow(int32_t window) override { inner->SelectWindow(window); }
    void SetTitle(int32_t window, const char* title) override { inner->SetTitle(window, title); }
    void SendCloseRequest(int32_t window) override { inner->SendCloseRequest(window); }
    void SetIdleInterval(int32_t window, int32_t ticks) override {
        inner->SetIdleInterval(window, ticks);
    }
    void SetScrollValues(int32_t window, int32_t horizontal, int32_t vertical) override {
        inner->SetScrollValues(window, horizontal, vertical);
    }
    bool ContentSize(int32_t window, int32_t* width, int32_t* height) override {
        return inner->ContentSize(window, width, height);
    }
    bool MouseInContent(int32_t window, int32_t* v, int32_t* h) override {
        return inner->MouseInContent(window, v, h);
    }
    void ToolPaletteShow(bool show) override { inner->ToolPaletteShow(show); }
    int32_t Post(const PostedCommand& record) override { return inner->Post(record); }
    int32_t SendToWindow(int32_t window, PostedCommand* record) override {
        return inner->SendToWindow(window, record);
    }
    int32_t WindowsFromFront(int32_t* ids, bool* minimised, int32_t capacity) override {
        return inner->WindowsFromFront(ids, minimised, capacity);
    }
    int32_t FrontWindow() override { return inner->FrontWindow(); }
    bool InputQueued() override { return inner->InputQueued(); }
    bool ControlKeyDown() override { return inner->ControlKeyDown(); }
    bool ApplicationInFront() override { return inner->ApplicationInFront(); }
    // The board window reads the ticks after every step of its idle task:
    // a run too short for the script's ticks is still seen.
    uint32_t Ticks() override {
        if (g_shell.idleTask) ++s_taskTicks;
        return inner->Ticks();
    }
    int64_t LocalSeconds() override { return inner->LocalSeconds(); }
    bool FrontIsModalDialog() override { return inner->FrontIsModalDialog(); }
    void RunPendingEvents() override { inner->RunPendingEvents(); }
    void EndLoop() override { inner->EndLoop(); }
    bool RequestCloseAllWindows() override { return inner->RequestCloseAllWindows(); }
    void SetFrameTimerInterval(int32_t ms) override { inner->SetFrameTimerInterval(ms); }
    void SetCursor(int32_t window, int32_t id) override { inner->SetCursor(window, id); }
    void Beep() override {
        ++s_beeps;
        DriverStopwatchBeep();
        DriverLog("beep");
        inner->Beep();
    }
    void ProgressMessage(const char* text) override {
        DriverLog("progress %s", text ? text : "(closed)");
        inner->ProgressMessage(text);
    }
    void Alert(const char* text) override {
        DriverLog("alert %s", text);
        inner->Alert(text);
    }
    void MessageAlert(const char* text) override {
        DriverLog("message %s", text);
        inner->MessageAlert(text);
    }
    bool Confirm(const char* text) override {
        DriverLog("confirm %s", text);
        return inner->Confirm(text);
    }
    void Note(const char* text) override {
        DriverLog("note %s", text);
        inner->Note(text);
    }
    void MenusRebuild() override { inner->MenusRebuild(); }
    void MenusInvalidate() override { inner->MenusInvalidate(); }
    int32_t Placeholder(const char* step, int32_t value) override {
        DriverLog("placeholder %s %d", step, int(value));
        return inner->Placeholder(step, value);
    }
};

DriverHost s_host;

} // namespace

void DriverHostInstall() {
    if (!ShellHostInstalled() || &Host() == &s_host) return;
    s_host.inner = &Host();
    ShellHostInstall(&s_host);
}

int32_t DriverBeepCount() {
    return s_beeps;
}

int32_t DriverTaskTicks() {
    return s_taskTicks;
}
