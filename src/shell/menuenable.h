// The two menu-enable callbacks: the application-wide one (the File menu)
// and the board window's. Each decides from a snapshot of the program's
// state, so the tables are pure functions of it.
#pragma once
#include <cstdint>

#include "toolbox/core/shellcommands.h"

// What the enabling reads of the program.
struct MenuSnapshot {
    bool designLoaded = false;
    bool modified = false;
    int32_t frontType = 0;     // the front window's type (1: no File items)
    bool frontHasView = false; // the front window has a view record
    bool routingRun = false;   // the sweep router is running in the Route view
    int32_t toolState = 0;
    int32_t viewKind = 0;
    bool routeViewFlag = false;
    int32_t activeLayer = 0;
    int32_t layerCount = 0;
    int32_t markerCount = 0;
    bool undoAvailable = false;
    bool currentConnection = false; // the router holds a current connection
    int32_t resumeState = 1;        // the kept state of "Resume &Pass"
    bool detailsOpen = false;       // the Details window is open (its item's check)
};

// A callback's answer for one command.
struct MenuDecision {
    bool decided = false;
    bool enabled = false;
    bool setsCheck = false;
    bool checked = false;
};

// The window type whose File items are off.
constexpr int32_t kFrontTypeNoFile = 1;

MenuDecision FrameMenuDecide(const MenuSnapshot& state, int32_t command);
MenuDecision BoardMenuDecide(const MenuSnapshot& state, int32_t command);

// The snapshot of the running program (front: the front window, may be null).
MenuSnapshot MenuSnapshotTake(const WindowObject* front);
// True while a ToolEventHook is installed, the board view is Route and the
// router's goal runs in a mode above 2 (a batch run).
bool RoutingRunNow();

bool FrameMenuEnable(CommandQuery* query);
bool BoardMenuEnable(CommandQuery* query);
