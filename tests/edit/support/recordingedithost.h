// The editing tools' recording host for the native tests: one text line
// per call ("BEEP", "ALERT Board is fully routed", "CONFIRM Segment is
// LOCKED, override? -> no"); confirmations take their answers from a
// queue (an empty queue fails the test); quiet mode skips alerts and
// answers confirmations yes without the queue, as the shell does; the
// dispatch calls go to the shell's real dispatch (on its recording host);
// drawing calls record the overlay's shown flag and the path's corner
// count; Details lines are kept apart ("\r" splits one).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "db/records.h"
#include "db/runopt.h"
#include "edit/edithost.h"
#include "edit/edittexts.h"
#include "edit/forms.h"
#include "shell/curobject.h"
#include "shell/dispatch.h"
#include "shell/postcmd.h"
#include "shell/shellstate.h"
#include "edit/support/formbinding.h"

class RecordingEditHost : public EditHost {
  public:
    std::vector<std::string> lines;
    std::vector<std::string> details;
    std::deque<bool> answers;
    int32_t mouseX = 0, mouseY = 0;
    int32_t cursorKind = 0;
    bool trackShown = false; // the rubber-band overlay is on the board

    void Line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char text[600];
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
    // The lines starting with the prefix, in order.
    std::vector<std::string> With(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }

    void beep() override { Line("BEEP"); }
    int32_t alert(const std::string& text) override {
        if (RunOptionsQuiet()) {
            Line("ALERT (quiet) %s", text.c_str());
            return 0;
        }
        Line("ALERT %s", text.c_str());
        return 1;
    }
    bool confirm(const std::string& text) override {
        if (RunOptionsQuiet()) {
            Line("CONFIRM (quiet) %s -> yes", text.c_str());
            return true;
        }
        if (answers.empty()) {
            ADD_FAILURE() << "no answer queued for: " << text;
            Line("CONFIRM %s -> (none)", text.c_str());
            return false;
        }
        bool yes = answers.front();
        answers.pop_front();
        Line("CONFIRM %s -> %s", text.c_str(), yes ? "yes" : "no");
        return yes;
    }
    void resultBox(const std::string& text) override { Line("BOX %s", text.c_str()); }
    void note(const std::string& text) override { Line("NOTE %s", text.c_str()); }
    void prompt(const std::string& text) override { Line("PROMPT %s", text.c_str()); }
    void info(const std::string& text) override { Line("INFO %s", text.c_str()); }
    void result(const std::string& text) override { Line("RESULT %s", text.c_str()); }
    void closeMessageLine() override { Line("MSGCLOSE"); }
    int32_t cursor(int32_t kind) override {
        Line("CURSOR %d", int(kind));
        int32_t was = cursorKind;
        cursorKind = kind;
        return was;
    }
    void busy(int32_t flag) override { Line("BUSY %d", int(flag)); }
    void menuAdd(int32_t, int32_t, const char* label) override { Line("MENU %s", label); }
    void menuSeparator(int32_t) override { Line("MENU -"); }
    void declare(int32_t command, bool enabled) override {
        const char* label = EditCommandLabel(command);
        if (!*label) label = command == 30254 ? "&Undo|U" : "?";
        Line("DECLARE %s %s", label, enabled ? "on" : "off");
    }
    void menusRebuild() override { Line("MENUS"); }
    void statusLine(int32_t parts) override { Line("STATUS %d", int(parts)); }
    void statusSay(const std::string& text) override { Line("STATUS-SAY %s", text.c_str()); }
    bool aborting = false; // the Esc latch as userAbort answers it
    bool userAbort() override { return aborting; }
    void userAbortReset() override { Line("ABORTRESET"); }
    void runPendingEvents() override { Line("EVENTS"); }

    int32_t sendWindowCommand(int32_t command) override {
        Line("SEND %d", int(command));
        return SendWindowCommand(command);
    }
    void broadcast(int32_t command) override {
        Line("BROADCAST %d", int(command));
        ShellBroadcastCommand(command);
    }
    void setHook(ToolEventHookProc hook) override {
        Line("HOOK %s", hook ? "set" : "none");
        ToolEventHook = hook;
    }
    ToolEventHookProc hook() override { return ToolEventHook; }
    void setIdle(IdleTaskProc task) override {
        Line("IDLE %s", task ? "set" : "none");
        ShellSetIdleTask(task);
    }
    IdleTaskProc idle() override { return g_shell.idleTask; }
    void cancelTracking() override {
        Line("CANCEL");
        CancelTracking();
    }
    int32_t autoMenu(int32_t command) override {
        Line("AUTO %d", int(command));
        return 1;
    }
    void gridScaleRefresh() override { Line("GRIDSCALE"); }

    void showTrackPath(int32_t mode, const Conn* path) override {
        trackShown = mode != 0;
        Line("TRACK %d shown=%d corners=%d", int(mode), int(trackShown),
             path ? int(path->head.count) : -1);
    }
    void paintAlt() override { Line("PAINTALT"); }
    void paintOriginal() override { Line("PAINTORIGINAL"); }
    void paintAltLast() override { Line("PAINTALTLAST"); }
    void drawAlt(int32_t mode) override { Line("DRAWALT %d", int(mode)); }
    void drawConn(const Conn* conn, int32_t first, int32_t last, int32_t mode) override {
        Line("DRAW net=%d %d..%d mode=%d", conn ? int(conn->head.net) : -1, int(first), int(last),
             int(mode));
    }
    void viewRefresh(bool reinstall) override { Line("REFRESH %d", int(reinstall)); }
    void zoomTo(int32_t x, int32_t y) override { Line("ZOOM %d %d", int(x), int(y)); }

    void mouseDownPoint(int32_t* x, int32_t* y) override {
        *x = mouseX;
        *y = mouseY;
    }
    // Recorded, then made the current object by the shell.
    void objectInfo(int32_t kind, int32_t number, int32_t sub, int32_t show) override {
        Line("OBJINFO %d %d %d %d", int(kind), int(number), int(sub), int(show));
        ObjectInfoPrint(g_shell.boardWindow, kind, number, sub);
    }
    void detailsShow() override { Line("DETAILSSHOW"); }
    void detailsPrint(const std::string& text) override {
        size_t start = 0;
        for (;;) {
            size_t cut = text.find('\r', start);
            details.push_back(text.substr(start, cut == std::string::npos ? cut : cut - start));
            if (cut == std::string::npos) break;
            start = cut + 1;
        }
    }
    void detailsRedraw() override { Line("DETAILSREDRAW"); }
    // A form takes the next script queued for its key (none queued fails
    // the test): "label=value" edits a field, "press label" runs a button's
    // action, "cancel" ends it cancelled; otherwise OK calls onOk, and a
    // refusal ("REFUSE text @label") takes the next script.
    std::map<int32_t, std::deque<std::vector<std::string>>> formScripts;
    std::vector<EditForm> formsSeen; // each form as it was shown first
    void script(int32_t key, std::vector<std::string> steps) {
        formScripts[key].push_back(std::move(steps));
    }
    int32_t runForm(EditForm* form, EditFormOk onOk) override {
        Line("FORM %d %s", int(form->key), form->title.c_str());
        formsSeen.push_back(*form);
        ExpectFormOnItsDialog(*form);
        for (;;) {
            auto& queue = formScripts[form->key];
            if (queue.empty()) {
                ADD_FAILURE() << "no script queued for form " << form->key;
                Line("FORM %d -> (none)", int(form->key));
                return 0;
            }
            std::vector<std::string> steps = queue.front();
            queue.pop_front();
            bool cancel = false;
            for (const std::string& s : steps) {
                if (s == "cancel") {
                    cancel = true;
                } else if (s.compare(0, 6, "press ") == 0) {
                    EditField* f = FormFind(*form, s.substr(6));
                    if (!f || !f->action) ADD_FAILURE() << "no button " << s;
                    else f->action(form);
                } else {
                    size_t eq = s.rfind('=');
                    if (eq == std::string::npos || !FormSet(*form, s.substr(0, eq), s.substr(eq + 1)))
                        ADD_FAILURE() << "form " << form->key << " does not take " << s;
                }
            }
            if (cancel) {
                Line("FORM %d -> cancel", int(form->key));
                return 0;
            }
            if (!onOk || onOk(form) == kFormAccepted) {
                Line("FORM %d -> ok", int(form->key));
                return 1;
            }
            Line("REFUSE %s @%s", form->refusalText.c_str(), form->refusalField.c_str());
        }
    }
};
