// The editing tools' test fixture and tool driver: the sample board read
// through the ASCII reader, the shell's recording host and the editing
// tools' recording host installed, the rule checker in place, and a
// driver that plays the board window's event procedure on the shell's
// real dispatch (open a view, choose a tool, move, click, keys, commands,
// undo, idle steps), with builders for the connections a case needs and
// readers of the design (DbDump without record ids, the journal depth).
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/attrs.h"
#include "db/conns.h"
#include "db/dbdump.h"
#include "db/dbextent.h"
#include "db/dbheader.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/runopt.h"
#include "edit/editids.h"
#include "edit/editinstall.h"
#include "edit/editstate.h"
#include "files/asc.h"
#include "router/objvalidate.h"
#include "router/pickroute.h"
#include "router/urstate.h"
#include "router/viewzoom.h"
#include "rules/rulesinstall.h"
#include "shell/querypoint.h"
#include "shell/recordinghost.h"
#include "shell/views.h"
#include "edit/support/recordingedithost.h"
#include "files/dumpcompare.h"
#include "support/testpaths.h"

// The database's dump for comparisons before and after an edit.
inline std::string EditDump() {
    DbDumpOptions o;
    o.noRecordIds = true;
    std::string out;
    DbDump(out, o);
    return out;
}

class EditTest : public ShellTest {
  protected:
    RecordingEditHost edit;

    void SetUp() override {
        ShellTest::SetUp();
        RouterTestReset();
        PickRunStart();
        ViewZoomTestReset();
        EditStateReset();
        RulesInstall();
        EditInstall(&edit);
        LoadSample();
    }
    void TearDown() override {
        ToolEventHook = nullptr;
        RouterTestReset();
        EditHostInstall(nullptr);
        ShellTest::TearDown();
    }
    static void LoadSample() {
        DbFree();
        FileSpec s{};
        std::snprintf(s.folder, sizeof s.folder, "%s", TestSourcePath("samples").c_str());
        std::snprintf(s.name, sizeof s.name, "%s", "board.asc");
        int32_t errors = 0;
        ASSERT_EQ(AscReadDatabase(&s, &errors), 1);
        DbExtent();
        DbValidate();
        // The sample has no colour entries: the program's display gives it
        // the default per-layer entries of kind 1 (layers 0..2, gaps
        // included) when it fills its tables, which the headless display
        // does not do.
        ColorSort();
    }
    // A colour entry of kind 1 for every layer (255): the router then takes
    // every layer, gaps included, as shown on the board.
    static void ShowEveryLayer() {
        ColorEntry e{};
        e.kind = kColorKindLayer;
        e.layer = kColorAllLayers;
        ColorPut(ColorAdd(), &e);
    }

    // ---- the driver ----
    // Opens the board window in the Design view, then (for the Route
    // view) switches to it; the view's answer to 30032.
    int32_t open(int32_t kind) {
        int32_t made = ViewInstall(kKindDesign);
        gCurWin = BoardWindowAppWindow();
        if (g_shell.boardView) g_shell.display = g_shell.boardView->display;
        // The whole board in view, which places the routing box and the
        // header's display box.
        ViewZoomCompute(INT32_MAX, INT32_MAX, 0, 0, kViewWidth, kViewHeight);
        if (gCurWin && gCurWin->kind != kind) SendWindowCommand(kCmdViewSwitch);
        if (gCurWin) made = made && gCurWin->kind == kind;
        edit.lines.clear();
        host.lines.clear();
        return made;
    }
    AppWindow* win() { return gCurWin; }
    // Chooses the tool through the dispatch.
    void tool(int32_t state) { SendWindowCommand(state); }
    // The pointer to the point (snapped as the query point is); 30016 when
    // it moved.
    void move(int32_t x, int32_t y) {
        AppWindow* w = gCurWin;
        if (x == w->queryX && y == w->queryY) return;
        const DbHeader& hdr = DbHdr();
        w->queryX = x;
        w->queryY = y;
        int32_t grid = hdr.routeGrid > 0 ? hdr.routeGrid : 1;
        if (w->gridStepX <= 0) w->gridStepX = grid;
        if (w->gridStepY <= 0) w->gridStepY = grid;
        w->snapX = GridSnap(x, hdr.originX, w->gridStepX);
        w->snapY = GridSnap(y, hdr.originY, w->gridStepY);
        SendWindowCommand(kCmdTrack);
    }
    // A click at the point: move, the mouse-down point, then 30022
    // (plain), 30024 (extend) or 30038 (second).
    enum Click { kPlain, kExtend, kSecond };
    int32_t click(int32_t x, int32_t y, Click how = kPlain) {
        move(x, y);
        edit.mouseX = x;
        edit.mouseY = y;
        int32_t command = how == kPlain ? kCmdClick : how == kExtend ? kCmdExtendClick : kCmdEdit;
        return SendWindowCommand(command);
    }
    int32_t key(int32_t code) {
        return SendWindowCommand(code == kKeyEscape ? kCmdLetGo : kCmdClick);
    }
    int32_t cmd(int32_t command) { return SendWindowCommand(command); }
    int32_t undo() { return SendWindowCommand(kCmdUndo); }
    void answer(bool yes) { edit.answers.push_back(yes); }
    // Runs the idle task up to max times; the count run.
    int32_t idle(int32_t max) {
        int32_t n = 0;
        while (n < max && g_shell.idleTask) {
            g_shell.idleTask();
            ++n;
        }
        return n;
    }

    // ---- readers ----
    // The first connection of the named net, 0 when none.
    static int32_t FirstConnOfNet(const char* name) {
        for (int32_t n = 1; n <= ConnCount(); ++n) {
            Net net{};
            NetGet(conn(n).head.net, &net);
            if (std::string(NameText(net.name)) == name) return n;
        }
        return 0;
    }
    static MzGoal& goal() { return *Goal(); }
    static Conn conn(int32_t n) {
        Conn c{};
        ConnGet(n, &c);
        return c;
    }
    // The connection of the named net whose corners reach furthest right
    // (leftmost: furthest left); the GND gap U1.4-U2.4 for "GND".
    static int32_t ConnOfNet(const char* name, bool rightmost = true) {
        int32_t best = 0, bestX = 0;
        for (int32_t n = 1; n <= ConnCount(); ++n) {
            const Conn c = conn(n);
            Net net{};
            NetGet(c.head.net, &net);
            if (std::string(NameText(net.name)) != name) continue;
            const int32_t x0 = c.crn[0].x, x1 = c.crn[c.head.count - 1].x;
            const int32_t x = x0 > x1 ? x0 : x1;
            if (!best || (rightmost ? x > bestX : x < bestX)) {
                best = n;
                bestX = x;
            }
        }
        return best;
    }
    // Connection n with corners along a straight line on x, every segment
    // routed on layer 1 unless listed in unrouted; corner flags as given.
    void Straight(int32_t n, int32_t corners, std::vector<int32_t> unrouted = {},
                  std::vector<uint8_t> flags = {}) {
        Conn c = conn(n);
        const Crn a = c.crn[0], b = c.crn[c.head.count - 1];
        for (int32_t k = 0; k < corners; ++k) {
            Crn& r = c.crn[k];
            r = k == corners - 1 ? b : a;
            r.x = a.x + int32_t((int64_t(b.x) - a.x) * k / (corners - 1));
            r.y = a.y + int32_t((int64_t(b.y) - a.y) * k / (corners - 1));
            r.layer = 1;
            r.via = 0;
            r.flags = k < int32_t(flags.size()) ? flags[k] : 0;
        }
        c.crn[corners - 1].layer = 0;
        for (int32_t k : unrouted) c.crn[k].layer = 0;
        c.head.count = int16_t(corners);
        ConnPut(n, &c);
        urObjInvalidate();
    }
    enum : int32_t { kColorKindLayer = 1 };
    enum : int32_t { kKeyEscape = 27, kKeySpace = 32, kViewWidth = 1000, kViewHeight = 800 };
};
