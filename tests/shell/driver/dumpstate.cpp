// The driver's state dumps, read back from the program's records and its
// real windows:
//   dump state FILE   key=value lines (below)
//   dump db FILE      the database dump of the open design
// Keys of "dump state": DbValid, DbModified, the header's table counts
// (Layers, Vias, Thrus, Symbols, Comps, Nets, Conns, Obstacles, Texts,
// Packages, Notes), Sweep, Quiet, SweepStarted (the sweep a run started
// and may resume, 0 none), IdleTask (1 while one is installed), ViewCentreX/Y, ViewWidth/Height (database
// units), PaneWidth/PaneHeight (the board window's content in pixels),
// WindowKind, ToolState, ActiveLayer, Windows (the count of visible
// windows) and one Window.N=TITLE per visible window from the front,
// BoardWindowTitle, FrameTitle,
// FrameMaximised, GridDoubled, MapEnlarged, RouteTime (seconds),
// RuleChecker (1 when the rule checker's services are installed), DrcMode;
// for the editing tools: CurrentObject (kind, number and sub of the board
// view's current object), QueryX/QueryY (its query point), RouteView (its
// route-view flag), ToolHook (1 while a tool event hook is installed),
// ConnInHand (the router's connection in hand, 0 none) with Crn1Index and
// Crn2Index; RoutingBoxShown (1 while the routing box's outline is shown).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "db/dbdump.h"
#include "db/dbheader.h"
#include "db/runopt.h"
#include "db/shellsvc.h"
#include "router/rulesvc.h"
#include "router/urstate.h"
#include "shell/routingbox.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "shell/views.h"
#include "tests/shell/driver/driver.h"
#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/windowobject_win32.h"

namespace {

constexpr int32_t kMaxWindows = 64;
constexpr int32_t kTitleRoom = 512;

std::string Title(HWND window) {
    char text[kTitleRoom] = {};
    if (window) GetWindowTextA(window, text, sizeof text);
    return text;
}

HWND WindowHandle(int32_t id) {
    WindowObject* w = id ? WindowObjectFromId(id) : nullptr;
    if (!w || w->type != kWindowTypeNative || !w->port) return nullptr;
    auto* port = static_cast<PortRecord*>(w->port);
    return NativeWindowOf(static_cast<NativeWindowRecord*>(port->nativeWindow));
}

bool WriteFile(const DriverLine& line, const std::string& name, const std::string& text) {
    std::string path = DriverPath(name);
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
        if (out) std::fclose(out);
        DriverFail(line, "cannot write %s", path.c_str());
        return false;
    }
    std::fclose(out);
    return true;
}

void Add(std::string& out, const char* key, long long value) {
    out += key;
    out += "=" + std::to_string(value) + "\n";
}

void Add(std::string& out, const std::string& key, const std::string& value) {
    out += key + "=" + value + "\n";
}

std::string StateText() {
    std::string out;
    const DbHeader& h = DbHdr();
    Add(out, "DbValid", h.valid);
    Add(out, "DbModified", h.modified);
    Add(out, "Layers", h.layerCount);
    Add(out, "Vias", h.viaCount);
    Add(out, "Thrus", h.thruCount);
    Add(out, "Symbols", h.symbolCount);
    Add(out, "Comps", h.compCount);
    Add(out, "Nets", h.netCount);
    Add(out, "Conns", h.connCount);
    Add(out, "Obstacles", h.obsCount);
    Add(out, "Texts", h.textCount);
    Add(out, "Packages", h.pkgCount);
    Add(out, "Notes", h.noteCount);
    Add(out, "Sweep", h.sweep);
    Add(out, "Quiet", RunOptionsQuiet() ? 1 : 0);
    Add(out, "SweepStarted", h.byte233);
    Add(out, "IdleTask", g_shell.idleTask ? 1 : 0);
    Add(out, "ViewCentreX", h.centreX);
    Add(out, "ViewCentreY", h.centreY);
    Add(out, "ViewWidth", h.width);
    Add(out, "ViewHeight", h.height);
    int32_t width = 0, height = 0;
    if (g_shell.boardWindow) Host().ContentSize(g_shell.boardWindow, &width, &height);
    Add(out, "PaneWidth", width);
    Add(out, "PaneHeight", height);
    const AppWindow* board = BoardWindowAppWindow();
    Add(out, "WindowKind", board ? board->kind : 0);
    Add(out, "ToolState", board ? board->toolState : 0);
    Add(out, "ActiveLayer", board ? board->activeLayer : 0);
    int32_t ids[kMaxWindows];
    bool minimised[kMaxWindows];
    int32_t count = Host().WindowsFromFront(ids, minimised, kMaxWindows);
    std::vector<std::string> shown;
    for (int32_t i = 0; i < count; ++i) {
        HWND window = WindowHandle(ids[i]);
        if (window && IsWindowVisible(window)) shown.push_back(Title(window));
    }
    Add(out, "Windows", int32_t(shown.size()));
    for (size_t i = 0; i < shown.size(); ++i)
        Add(out, "Window." + std::to_string(i + 1), shown[i]);
    Add(out, "BoardWindowTitle", Title(WindowHandle(g_shell.boardWindow)));
    Add(out, "FrameTitle", Title(FrameWindowHandle()));
    Add(out, "FrameMaximised", FrameWindowHandle() && IsZoomed(FrameWindowHandle()) ? 1 : 0);
    Add(out, "GridDoubled", g_gridDoubling ? 1 : 0);
    Add(out, "MapEnlarged", g_router.fatMap);
    Add(out, "RouteTime", h.timeUsed);
    Add(out, "RuleChecker",
        g_ruleServices.DrcCheckConn != RuleServicesProvisional().DrcCheckConn ? 1 : 0);
    Add(out, "DrcMode", DrcMode);
    Add(out, "CurrentObject",
        board ? std::to_string(board->current.kind) + " " + std::to_string(board->current.number) +
                    " " + std::to_string(board->current.sub)
              : std::string("0 0 0"));
    Add(out, "QueryX", board ? board->queryX : 0);
    Add(out, "QueryY", board ? board->queryY : 0);
    Add(out, "RouteView", board ? board->routeView : 0);
    Add(out, "ToolHook", ToolEventHook ? 1 : 0);
    const MzGoal* goal = Goal();
    Add(out, "ConnInHand", goal ? goal->conn : 0);
    Add(out, "Crn1Index", goal ? goal->crn1Index : 0);
    Add(out, "Crn2Index", goal ? goal->crn2Index : 0);
    Add(out, "RoutingBoxShown", RoutingBoxShown() ? 1 : 0);
    return out;
}

DriverStatus DumpState(const DriverLine& line, DriverCall&) {
    if (line.words.size() != 3) {
        DriverFail(line, "expected: dump state FILE");
        return kDriverFailed;
    }
    return WriteFile(line, line.words[2], StateText()) ? kDriverDone : kDriverFailed;
}

DriverStatus DumpDb(const DriverLine& line, DriverCall&) {
    if (line.words.size() != 3) {
        DriverFail(line, "expected: dump db FILE");
        return kDriverFailed;
    }
    std::string text;
    DbDump(text);
    return WriteFile(line, line.words[2], text) ? kDriverDone : kDriverFailed;
}

const DriverCommandRegistration kDumpState("dump state", &DumpState);
const DriverCommandRegistration kDumpDb("dump db", &DumpDb);

} // namespace
