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
#include <string>

// Menu resource ids (a menu's title answers its id as command).
enum : int32_t {
    kMenuFile = 200,
    kMenuEdit = 300,
    kMenuView = 400,
    kMenuStrategy = 500,
    kMenuRoute = 600,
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
    kRouteMenuBaseItems = 8,  // "Route View", a separator and the six route tools
    kCmdEditDelete = 305,     // the Edit menu's "De&lete": the tools' "Delete" in the board views
    kCmdToolDelete = 30208,   // the tools' "Delete"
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
// A tool's menu set-up offers an item with its label ("Insert &Via|V": the
// text, then after "|" its key, a letter alone or "^" and a letter for
// Control); the Route menu shows the route-edit items among them.
void menuAddItem(int32_t menu, int32_t command, const char* label);
// The Route menu's tool section: the route-edit items the last set-up
// offered, in the menu's own order, after a separator.
void RouteMenuBuild();
// A label's text and key: the plain key (kMenuPlainKey and the letter) or
// the Control letter; 0 for none.
struct MenuLabel {
    std::string text;
    uint16_t key = 0;
};
MenuLabel MenuLabelOf(const char* label);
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
