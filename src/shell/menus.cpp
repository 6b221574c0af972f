// The menu model over the toolbox's menu list: bars by style, the Edit
// additions, the Layers and Nets menus.
#include "shell/menus.h"

#include "db/dbheader.h"
#include "db/layers.h"
#include "db/names.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/views.h"
#include "toolbox/core/menubar.h"
#include "toolbox/core/menulist.h"
#include "toolbox/core/menurecord.h"
#include "toolbox/core/menutemplate.h"

#include <cctype>
#include <vector>

namespace {

// Gathers what the current view asks for, then builds the menus from it. menuRebuild resets the
// wanted style and the offered items and sends the board window its set-up command; menuAddCommand
// and menuAddItem, called during that set-up, only record into s_menus. EditMenuBuild then swaps
// the bar if the style differs from the one in force, and RouteMenuBuild lists the offered items.
// The set-up must therefore come before both builds, and the redraw after them.
struct OfferedItem {
    int32_t command;
    std::string label;
};

struct MenuModel {
    int32_t wanted = kMenuStylePlain;
    // 0 matches no style, so the first build always finds a difference and installs a bar.
    int32_t inForce = 0;
    bool built = false;
    int32_t resumeState = kMenuStateEnabled;
    std::vector<OfferedItem> offered; // the last set-up's items
};
MenuModel s_menus;

const char kSeparator[] = "-";
// The route-edit items the Route menu shows, in its order, when the current
// view's tool offers them: "&Finish|F", "Insert &Via|V", "&Lock Route|L",
// "E&xchange ends|X", "&Next|N", "&Segment|S", "&Mincon|M", "&Rotate|R",
// "Delete", "Change &Width|W", "Change &Via", "&Delete Entire|D", "&Tack Conn|T".
constexpr int32_t kRouteMenuOrder[] = {30268, 30252, 30256, 30282, 30328, 30234, 30368,
                                       30224, 30208, 30258, 30266, 30260, 30264};
const char kLabelKeyMark = '|';
const char kLabelControlMark = '^';
const char kResetRouteTimeText[] = "Reset Route Time";

MenuListEntry* Edit() {
    return MenuGetOrLoad(kMenuEdit);
}

void AddSeparator(MenuListEntry* menu) {
    MenuInsertItem(menu, kItemByPosition, 0, 0, kSeparator);
}

// Position 0 appends. The insert's result is the new item's position, and a key is set only when
// that is above 0.
void AddItem(MenuListEntry* menu, int32_t command, const char* text, char shortcut) {
    int32_t at = MenuInsertItem(menu, kItemByPosition, 0, uint32_t(command), text);
    if (at > 0 && shortcut) SetItemKey(menu, kItemByPosition, at, uint16_t(shortcut));
}

// Deletes the Edit menu's items after the resource's own.
void RemoveApplicationItems(MenuListEntry* edit) {
    // Deleting from the end keeps the positions of the remaining items valid.
    while (edit && MenuItemCount(edit->menu) > kEditMenuBaseItems)
        DeleteMenuItemAt(edit->menu, MenuItemCount(edit->menu));
}

AppWindow* CurrentView() {
    return FindBoardWindow(false) ? gCurWin : nullptr;
}

// Adds or removes the item to suit the view without a change of style. A live view of another kind
// keeps an item that is already there but never gains one.
void SyncResetRouteTime(MenuListEntry* edit, const AppWindow* view) {
    int32_t at = ItemPositionOfCommand(edit, kCmdResetRouteTime);
    if (at > 0 && view->kind != kKindStatistics && !view->live) {
        DeleteMenuItemAt(edit->menu, at);
        // The item went first, so at - 1 still names the line above it. With 5 base items, a
        // separator at 6 and the item at 7, both go; the bound keeps the resource's own items from
        // being deleted.
        if (at - 1 > kEditMenuBaseItems && MenuItemTextOf(edit->menu, at - 1) == kSeparator)
            DeleteMenuItemAt(edit->menu, at - 1);
    } else if (at <= 0 && view->kind == kKindStatistics) {
        AddSeparator(edit);
        AddItem(edit, kCmdResetRouteTime, kResetRouteTimeText, 0);
    }
}

// The pointer leads into the offered vector and holds only until the next menuAddItem or
// menuRebuild.
const OfferedItem* Offered(int32_t command) {
    for (const OfferedItem& item : s_menus.offered)
        if (item.command == command) return &item;
    return nullptr;
}

void SyncNetsMenu(bool nets) {
    MenuListEntry* menu = MenuGetOrLoad(kMenuNets);
    if (!menu) return;
    // An index at or past the bar's count means absent. Testing this first keeps repeated builds
    // from inserting the menu twice.
    bool inBar = MenuBarIndexOf(menu->menuId) < MenuBarCount();
    if (nets && !inBar)
        InsertMenuEntryInBar(menu, MenuGetOrLoad(kMenuHelp)->menuId);
    else if (!nets && inBar)
        RemoveMenuEntryFromBar(menu);
}

} // namespace

void menuInvalidate() {
    s_menus.built = false;
}

void menuRebuild() {
    if (s_menus.built) return;
    // Set before the set-up is sent: a nested menuRebuild returns at once, and a menuInvalidate
    // during the set-up stays in effect for the next call.
    s_menus.built = true;
    s_menus.wanted = kMenuStylePlain;
    s_menus.offered.clear();
    if (g_shell.boardWindow) {
        PostedCommand setup = MakeCommandEvent(kCmdMenuSetup, g_shell.boardWindow);
        Host().SendToWindow(g_shell.boardWindow, &setup);
    }
    EditMenuBuild();
    RouteMenuBuild();
    RedrawMenuBar();
}

// The command also counts towards the style. When a command is offered twice the first label
// stays; a null label is kept as empty text.
void menuAddItem(int32_t menu, int32_t command, const char* label) {
    menuAddCommand(menu, command);
    if (!Offered(command)) s_menus.offered.push_back(OfferedItem{command, label ? label : ""});
}

// "Insert &Via|V" gives the text "Insert &Via" and kMenuPlainKey with 'V'; "|^a" gives plain 'A',
// the Control letter. Any other key form leaves the key 0, yet the text is still cut at the mark.
MenuLabel MenuLabelOf(const char* label) {
    MenuLabel out;
    const std::string all = label ? label : "";
    const size_t mark = all.find(kLabelKeyMark);
    out.text = all.substr(0, mark);
    if (mark == std::string::npos) return out;
    const std::string key = all.substr(mark + 1);
    // The cast to uint8_t matters: isalpha and toupper are undefined for negative char values.
    if (key.size() == 2 && key[0] == kLabelControlMark && std::isalpha(uint8_t(key[1])))
        out.key = uint16_t(std::toupper(uint8_t(key[1])));
    else if (key.size() == 1 && std::isalpha(uint8_t(key[0])))
        out.key = uint16_t(kMenuPlainKey | std::toupper(uint8_t(key[0])));
    return out;
}

// Drops the old tool section and builds it anew, so repeated calls don't pile up items. The order
// is that of kRouteMenuOrder, not of the offers; offered commands outside that table are left out.
void RouteMenuBuild() {
    MenuListEntry* route = MenuGetOrLoad(kMenuRoute);
    if (!route) return;
    while (MenuItemCount(route->menu) > kRouteMenuBaseItems)
        DeleteMenuItemAt(route->menu, MenuItemCount(route->menu));
    bool first = true;
    for (int32_t command : kRouteMenuOrder) {
        const OfferedItem* item = Offered(command);
        if (!item) continue;
        // The separator waits for the first offered item, so a view offering none leaves no stray
        // line at the end.
        if (first) AddSeparator(route);
        first = false;
        MenuLabel label = MenuLabelOf(item->label.c_str());
        // The tools' "Delete" answers the Delete key.
        if (command == kCmdToolDelete && !label.key) label.key = uint16_t(kMenuPlainKey | kMenuPlainKeyDelete);
        const int32_t at = MenuInsertItem(route, kItemByPosition, 0, uint32_t(command), label.text.c_str());
        if (at > 0 && label.key) SetItemKey(route, kItemByPosition, at, label.key);
    }
}

// Only two commands choose a style, and the last of them listed wins; without either the plain
// style set by menuRebuild stands.
void menuAddCommand(int32_t, int32_t command) {
    if (command == kCmdZoomIn) s_menus.wanted = kMenuStyleBoard;
    if (command == kCmdSelectAll) s_menus.wanted = kMenuStyleTable;
}

void menuAddSeparator(int32_t) {}

void MenuEnableKeep(int32_t command, int32_t state) {
    if (command == kCmdResumePass && (state == kMenuStateEnabled || state == kMenuStateDisabled))
        s_menus.resumeState = state;
}

int32_t MenuKeptResumeState() {
    return s_menus.resumeState;
}

void EditMenuAddItem(int32_t command, const char* text, char shortcut) {
    AddItem(Edit(), command, text, shortcut);
}

void EditMenuBuild() {
    MenuListEntry* edit = Edit();
    if (s_menus.wanted != s_menus.inForce) {
        // Application items are cleared only on a change of style, so those added through
        // EditMenuAddItem last until then.
        RemoveApplicationItems(edit);
        SavedMenuBar* bar = MenuBarNew(s_menus.wanted);
        MenuBarSet(bar);
        DisposeMenuBarList(bar);
        s_menus.inForce = s_menus.wanted;
        if (s_menus.wanted == kMenuStyleBoard) {
            AddSeparator(edit);
            AddItem(edit, kCmdResetRouteTime, kResetRouteTimeText, 0);
            LayersMenuBuild();
        } else if (s_menus.wanted == kMenuStyleTable) {
            AddSeparator(edit);
            AddItem(edit, kCmdSelectAll, "Select All", 'A');
            AddItem(edit, kCmdEditSelection, "Edit Selection", 'E');
            AddSeparator(edit);
            AddItem(edit, kCmdFind, "Find...", 'F');
        }
    }
    AppWindow* view = CurrentView();
    // Runs even when the style is unchanged, since views sharing a style can differ in kind. It
    // also takes out the item the board branch has just added when the view doesn't want it.
    if (view && edit) SyncResetRouteTime(edit, view);
    SyncNetsMenu(view && view->kind == kKindNets);
}

// Keeps the first item and rebuilds the rest. EditMenuBuild calls this only on a switch to the
// board style, so layer changes under that style need a call of their own.
void LayersMenuBuild() {
    MenuListEntry* layers = MenuGetOrLoad(kMenuLayers);
    if (!layers) return;
    while (MenuItemCount(layers->menu) > 1) DeleteMenuItemAt(layers->menu, MenuItemCount(layers->menu));
    if (!DbHdr().valid) return;
    int32_t count = LayerCount();
    for (int32_t n = 1; n <= count; ++n) {
        // Layer 3 gets the key '3' and layer 8 the key '8'; from layer 9 on there is none, as one
        // digit no longer suffices.
        char shortcut = n <= kLayersShortcutLast ? char('0' + n) : 0;
        AddItem(layers, kCmdConnDisplay + n, NameText(LayerRef(n)->name), shortcut);
    }
}

int32_t MenuStyleInForce() {
    return s_menus.inForce;
}

// Clears only the model, not the toolbox's menus; the next build then sees a new style and
// replaces the bar.
void MenuModelReset() {
    s_menus = MenuModel{};
}
