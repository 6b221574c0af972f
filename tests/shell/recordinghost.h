// The shell's recording host and fixture for the native tests. The host
// writes one text line per call with its arguments ("SetIdleInterval 7 8",
// "Note No tool selected"), answers from settable values (input queued,
// Ctrl, in front, modal, confirmations from a queue: yes when empty), keeps
// posted records in a queue that the test runs (RunPosted), and sends a
// record to the board window through the board window's own event
// procedure while the window exists and its procedure is attached. Other
// windows are plain ids that record what they were sent.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/lang.h"
#include "db/dbfixture.h"
#include "support/fatal.h"
#include "shell/boardwindow.h"
#include "shell/details.h"
#include "shell/dispatch.h"
#include "shell/filemenu.h"
#include "shell/highlight.h"
#include "shell/edithandlers.h"
#include "shell/frametimer.h"
#include "shell/msgline.h"
#include "shell/postcmd.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "shell/statusline.h"
#include "shell/views.h"

// Gives the shell a world made of plain data: tests set the public members to choose the answers
// and read the lines to see the calls. A window lives both in the map by id and in the
// front-to-back order, and adding or closing one updates the two together. Post only queues a
// record until RunPosted dispatches it, whereas SendToWindow delivers at once. The fixture below
// resets the shell's global state around every test and installs the host last; its OpenBoard then
// clears what the opening itself recorded.
class RecordingShellHost : public ShellHost {
  public:
    struct Window {
        bool board = false;
        bool attached = false;
        bool minimised = false;
        // Not owned: closing or detaching a window here leaves the view alive.
        AppView* view = nullptr;
        std::vector<int32_t> received; // commands sent to it
    };

    std::vector<std::string> lines;
    std::map<int32_t, Window> windows; // by id
    std::vector<int32_t> order;        // front to back
    std::deque<PostedCommand> posted;
    std::deque<bool> confirms;
    // Ids count up from 100 and are not reused, so a closed window's id stays unknown. 0 is free
    // to mean no window, as in FrontWindow and a failed BoardWindowNew.
    int32_t nextId = 100;
    bool failBoardWindow = false;
    bool inputQueued = false;
    // A negative value turns this off.
    int32_t inputAfterTicks = -1; // input arrives once Ticks reaches this
    int32_t inputAsks = 0;        // InputQueued calls
    bool control = false;
    bool inFront = true;
    bool modal = false;
    uint32_t ticks = 0;
    uint32_t ticksPerCall = 0; // Ticks() advances by this on every call
    int64_t seconds = 1000;
    bool mouseIn = false;
    int32_t mouseV = 0, mouseH = 0;
    int32_t placeholderAnswer = 0;
    int32_t frameTimerMs = 0;

    // Text is cut at 511 characters, so a longer expected line would never match. Argument 1 of
    // the format check is the object itself.
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        lines.emplace_back(text);
    }
    bool Has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    int32_t Count(const std::string& line) const {
        return int32_t(std::count(lines.begin(), lines.end(), line));
    }
    int32_t AddWindow(bool minimised = false) {
        int32_t id = nextId++;
        // The index creates the map entry; without it the id would stand in the order but count as
        // gone for SendToWindow.
        windows[id].minimised = minimised;
        order.insert(order.begin(), id);
        return id;
    }
    // An unknown id is harmless, as both erasures then remove nothing.
    void CloseWindow(int32_t id) {
        windows.erase(id);
        order.erase(std::remove(order.begin(), order.end(), id), order.end());
    }
    // Runs the posted records in queue order (those posted meanwhile too).
    int32_t RunPosted() {
        int32_t n = 0;
        while (!posted.empty()) {
            // The record is copied and taken off the queue before it runs, since running it may
            // post more. A command that keeps posting itself would keep this loop going forever.
            PostedCommand r = posted.front();
            posted.pop_front();
            DispatchPostedCommand(r);
            ++n;
        }
        return n;
    }

    int32_t BoardWindowNew(AppView* view) override {
        Line("BoardWindowNew");
        // The call is recorded even when it fails, and no window is added.
        if (failBoardWindow) return 0;
        int32_t id = AddWindow();
        windows[id].board = true;
        windows[id].attached = true;
        windows[id].view = view;
        return id;
    }
    void BoardWindowAttach(int32_t window, AppView* view, uint32_t flags) override {
        Line("BoardWindowAttach %d 0x%X", int(window), unsigned(flags));
        // Looked up with find, because indexing the map with an unknown id would create a window
        // that is missing from the order.
        auto it = windows.find(window);
        if (it == windows.end()) return;
        it->second.attached = true;
        it->second.view = view;
    }
    void BoardWindowDetach(int32_t window) override {
        Line("BoardWindowDetach %d", int(window));
        auto it = windows.find(window);
        if (it == windows.end()) return;
        // The window itself stays. Commands sent to it are still recorded but answer 0 until it is
        // attached again.
        it->second.attached = false;
        it->second.view = nullptr;
    }
    void InvalidateWindow(int32_t window) override { Line("InvalidateWindow %d", int(window)); }
    void InvalidatePane(int32_t window) override { Line("InvalidatePane %d", int(window)); }
    void EraseWindow(int32_t window) override { Line("EraseWindow %d", int(window)); }
    void SelectWindow(int32_t window) override {
        Line("SelectWindow %d", int(window));
        auto it = std::find(order.begin(), order.end(), window);
        // A window that is not in the order is left out, so selecting a closed one does not bring
        // it back.
        if (it != order.end()) {
            order.erase(it);
            order.insert(order.begin(), window);
        }
    }
    void SetTitle(int32_t window, const char* title) override {
        Line("SetTitle %d %s", int(window), title);
    }
    void SendCloseRequest(int32_t window) override { Line("SendCloseRequest %d", int(window)); }
    void SetIdleInterval(int32_t window, int32_t t) override {
        Line("SetIdleInterval %d %d", int(window), int(t));
    }
    bool ContentSize(int32_t window, int32_t* w, int32_t* h) override {
        *w = 1000;
        *h = 800;
        // The size is fixed at 1000 by 800, and the result tells only whether the window exists.
        return windows.count(window) != 0;
    }
    bool MouseInContent(int32_t, int32_t* v, int32_t* h) override {
        *v = mouseV;
        *h = mouseH;
        // The position is filled in even when the answer is false.
        return mouseIn;
    }
    void ToolPaletteShow(bool show) override { Line("ToolPaletteShow %d", int(show)); }
    int32_t Post(const PostedCommand& record) override {
        Line("Post %d %d", int(record.command), int(record.windowId));
        posted.push_back(record);
        return 0;
    }
    int32_t SendToWindow(int32_t window, PostedCommand* record) override {
        auto it = windows.find(window);
        // A missing window answers kSendWindowGone and records nothing. For an existing one the
        // command is noted first, so it shows even where no procedure handles it.
        if (it == windows.end()) return kSendWindowGone;
        it->second.received.push_back(record->command);
        if (!it->second.board || !it->second.attached) return 0;
        // The record is passed on as a WindowEvent through a cast, so the two types must agree in
        // the fields the board's procedure reads. Its result becomes the answer to the sender.
        return BoardWindowEventOf(window, it->second.view, reinterpret_cast<WindowEvent*>(record));
    }
    int32_t WindowsFromFront(int32_t* ids, bool* minimised, int32_t capacity) override {
        int32_t n = 0;
        for (int32_t id : order) {
            // Stops at the caller's capacity, so the frontmost windows are the ones reported.
            if (n == capacity) break;
            ids[n] = id;
            minimised[n] = windows[id].minimised;
            ++n;
        }
        return n;
    }
    int32_t FrontWindow() override { return order.empty() ? 0 : order.front(); }
    bool InputQueued() override {
        ++inputAsks;
        // Input can be waiting from the start or arrive with time. With inputAfterTicks 50 and
        // ticksPerCall 10, counting from 0, it arrives after the fifth Ticks call.
        return inputQueued || (inputAfterTicks >= 0 && ticks >= uint32_t(inputAfterTicks));
    }
    bool ControlKeyDown() override { return control; }
    bool ApplicationInFront() override { return inFront; }
    uint32_t Ticks() override {
        // Answers the time before the step: from 0 with a step of 10, the calls give 0, 10, 20.
        // With a step of 0 time stands still, and a loop waiting for it to pass would not end.
        uint32_t now = ticks;
        ticks += ticksPerCall;
        return now;
    }
    int64_t LocalSeconds() override { return seconds; }
    bool FrontIsModalDialog() override { return modal; }
    void RunPendingEvents() override { Line("RunPendingEvents"); }
    void EndLoop() override { Line("EndLoop"); }
    bool RequestCloseAllWindows() override {
        Line("RequestCloseAllWindows");
        return true;
    }
    void SetFrameTimerInterval(int32_t ms) override {
        frameTimerMs = ms;
        Line("SetFrameTimerInterval %d", int(ms));
    }
    void SetCursor(int32_t window, int32_t id) override {
        Line("SetCursor %d %d", int(window), int(id));
    }
    void Beep() override { Line("Beep"); }
    void ProgressMessage(const char* text) override {
        // A null text is recorded as "(closed)", so a test can tell it from an empty message.
        Line("ProgressMessage %s", text ? text : "(closed)");
    }
    void Alert(const char* text) override { Line("Alert %s", text); }
    // Recorded under the word MessageBox, which keeps it apart from Alert when a test looks for a
    // line.
    void MessageAlert(const char* text) override { Line("MessageBox %s", text); }
    bool Confirm(const char* text) override {
        Line("Confirm %s", text);
        if (confirms.empty()) return true;
        // Answers are used up in the order they were queued; once they run out, the reply is yes
        // again.
        bool yes = confirms.front();
        confirms.pop_front();
        return yes;
    }
    void Note(const char* text) override { Line("Note %s", text); }
    void MenusRebuild() override { Line("MenusRebuild"); }
    void MenusInvalidate() override { Line("MenusInvalidate"); }
    void BoardViewSetUp(int32_t window, int32_t size) override {
        Line("BoardViewSetUp %d %d", int(window), int(size));
    }
    void SetScrollValues(int32_t window, int32_t h, int32_t v) override {
        Line("SetScrollValues %d %d %d", int(window), int(h), int(v));
    }
    int32_t Placeholder(const char* step, int32_t value) override {
        // The step's own name starts the line, and all steps share the one settable answer.
        Line("%s %d", step, int(value));
        return placeholderAnswer;
    }
};

// Fresh shell state on a recording host, with the stand-ins' state reset
// and internal errors thrown.
class ShellTest : public DbTest {
  protected:
    // A member of the fixture, so each test begins with an empty record and the default answers.
    RecordingShellHost host;

    void SetUp() override {
        DbTest::SetUp();
        LangInit();
        DetailsReset();
        FileMenuReset();
        g_highlightDraw = HighlightDrawOps{};
        ShellStateReset();
        StatusLineReset();
        FrameTimerReset();
        CursorKindReset();
        g_editHandlers = EditHandlers{};
        ToolEventHook = nullptr;
        // Installed after the resets, so nothing they do can reach this host's record.
        ShellHostInstall(&host);
    }
    void TearDown() override {
        DetailsReset();
        FileMenuReset();
        g_highlightDraw = HighlightDrawOps{};
        ShellStateReset();
        g_editHandlers = EditHandlers{};
        ToolEventHook = nullptr;
        // The host is destroyed with the fixture, so the shell must let go of its pointer here.
        // The resets come first, while the host can still take calls.
        ShellHostInstall(nullptr);
        DbTest::TearDown();
    }
    // A loaded (valid) empty design, with its tables (the sweeps the zoom
    // reads).
    void ValidDesign() {
        // The base set-up has run already, so its tables are released before new ones are made.
        DbFree();
        DbInit();
        // Marked after DbInit, so that the initialisation cannot undo it.
        DbHdr().valid = 1;
        DbHdr().modified = 0;
    }
    // The board window in the Design view, with the view handlers' 30032
    // answering 1.
    void OpenBoard() {
        // SetUp empties the handler table, so the handlers have to be put in before ViewInstall
        // sends them the open command.
        g_editHandlers.artCommand = &AcceptOpen;
        g_editHandlers.urWindowProc = &AcceptOpen;
        // A failed ASSERT leaves only this function, and the calling test carries on without a
        // board window.
        ASSERT_EQ(ViewInstall(30834), 1);
        ASSERT_NE(g_shell.boardWindow, 0);
        gCurWin = BoardWindowAppWindow();
        g_shell.display = g_shell.boardView->display;
        // Both the host's lines and the window's received commands are emptied, so counts in a
        // test start from zero after the opening.
        host.lines.clear();
        host.windows[g_shell.boardWindow].received.clear();
    }
    // Static, so its address fits a plain function pointer. Commands other than 30032 get 0.
    static int32_t AcceptOpen(int32_t command) { return command == 30032 ? 1 : 0; }
};
