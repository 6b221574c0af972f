// The application's menus: the bar chosen by the Edit-menu style (the
// style is the bar's resource id), the items the application adds to the
// Edit menu, the Layers menu kept equal to the design's layers, the Nets
// menu standing before Help while the Nets view is current, and the one
// enable state kept for "Resume &Pass".
//
// Guarantees: a rebuild runs once per invalidation; the Edit menu holds the
// application's items of exactly one style; the Layers menu holds
// "Unrouted Connections" and one item per layer, in layer order.
#pragma once
#include <cstdint>

// Menu resource ids (a menu's title answers its id as command).
enum : int32_t {
    kMenuFile = 200,
    kMenuEdit = 300,
    kMenuView = 400,
    kMenuStrategy = 500,
    kMenuAuto = 700,
    kMenuLayers = 800,
    kMenuZoom = 900,
    kMenuNets = 1000,
    kMenuHelp = 1100,
};
// Edit-menu styles (= bar resource ids).
enum : int32_t {
    kMenuStylePlain = 1,
    kMenuStyleBoard = 2,
    kMenuStyleTable = 3,
};
enum : int32_t {
    kEditMenuBaseItems = 5,   // the resource's own Edit items
    kLayersShortcutLast = 8,  // layers with a digit shortcut
    kCmdSelectAll = 30212,
    kCmdEditSelection = 30204,
    kCmdResumePass = 30276,
    kMenuStateEnabled = 1,
    kMenuStateDisabled = 2,
};

void menuInvalidate();
// Rebuilds when invalidated: wanted style 1, the board window's set-up
// (30030), the Edit menu, the bar redrawn.
void menuRebuild();
// A view's menu set-up lists a command: 30302 selects style 2, 30212 style 3.
void menuAddCommand(int32_t menu, int32_t command);
void menuAddSeparator(int32_t menu);
// The body of the core's menuEnableCommand: keeps 30276's state only.
void MenuEnableKeep(int32_t command, int32_t state);
int32_t MenuKeptResumeState();
void EditMenuBuild();
void LayersMenuBuild();
// Appends an item to the Edit menu (shortcut 0: none).
void EditMenuAddItem(int32_t command, const char* text, char shortcut);
// The style in force (0 before the first build).
int32_t MenuStyleInForce();
// Back to the start state (tests): no style in force, built flag clear.
void MenuModelReset();
