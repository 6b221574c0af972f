// Menu choices and command keys. A choice is taken once: the context is
// cleared whatever the outcome, and only an enabled program menu gives a
// choice. The key search visits menus left to right and submenus depth
// first, never deeper than a fixed depth.
#include "toolbox/core/menucommands.h"

#include <cctype>

#include "toolbox/core/eventconvert.h"
#include "toolbox/core/eventreceiver.h"
#include "toolbox/core/eventtypes.h"
#include "toolbox/core/keycodechar.h"
#include "toolbox/core/menutemplate.h"

namespace {

// Links noting an item with acting on it: tracking code or TakeKeyChoice fills it in, and
// TakeMenuChoice turns it into a choice and a command event, then resets it. A nonzero context
// means that a choice is still waiting. Command keys and plain keys differ in how the key is
// formed, but share SearchMenu and TakeKeyChoice.
MenuTracking g_tracking;
MenuWindowCommands g_window{nullptr, nullptr, nullptr};
// Compared with ">", so depths 0 to 64 are visited. It ends the recursion when submenus form a
// loop.
constexpr int kKeySearchDepthMax = 64;
constexpr uint32_t kTypeMagnitude = FourCC("magn");
constexpr uint32_t kTypeMenu = FourCC("menu");
constexpr uint32_t kTypeBool = FourCC("bool");
constexpr uint32_t kTypeEventRef = FourCC("evrf");
constexpr uint32_t kTypeMenuOptions = FourCC("meop");
constexpr uint32_t kTypeMenuIndex = FourCC("midx");
constexpr uint32_t kTypeCommand = FourCC("hcmd");
constexpr uint32_t kControlLetterLast = 26;
constexpr uint32_t kControlLetterOffset = 64;

// The direct object is the menu pointer itself, so its address and the pointer's size are passed.
// Gives null when no event can be made; otherwise the caller releases the event.
EventObject MenuEvent(uint32_t kind, MenuRecord* menu, uint32_t context) {
    EventObject event = nullptr;
    if (EventObjectNew(kEventClassMenu, kind, &event) != 0) return nullptr;
    EventParamSet(event, kEventParamDirectObject, kTypeMenu, sizeof menu, &menu);
    EventParamSet(event, kParamMenuContext, kTypeMagnitude, sizeof context, &context);
    return event;
}

// The key must arrive upper-cased: 'S' matches an item key of 's' or 'S'. An item key with the
// plain mark needs the identical marked value, so a Control key cannot choose it.
bool ItemMatches(MenuRecord* menu, int32_t p, uint16_t key, uint32_t options) {
    uint16_t k = MenuItemKeyOf(menu, p);
    if (k == 0) return false;
    // A plain key matches only itself; a command key in either case.
    if ((k & kMenuPlainKey) ? k != key : std::toupper(k) != key) return false;
    return (options & kMenuKeyDisabledMatch) || MenuItemEnabled(menu, p);
}

// Sends the opening event, lets the menu's handlers answer the key, and only then compares the
// items. The outputs are written only on a match.
bool SearchMenu(MenuRecord* menu, EventObject keyEvent, uint16_t key, uint32_t options,
                uint32_t context, int depth, MenuRecord** outMenu, int32_t* outItem) {
    if (!menu || depth > kKeySearchDepthMax) return false;
    if (EventObject opening = MenuEvent(kMenuEventOpening, menu, context)) {
        uint8_t fork = 1;
        EventParamSet(opening, kParamMenuFork, kTypeBool, 1, &fork);
        // Sent before the items are compared, so a handler can still change keys or enabling for
        // this search. Its result is not used.
        SendEventToReceiver(opening, &menu->receiver);
        EventObjectRelease(opening);
    }
    if (menu->receiver.first) {
        if (EventObject ask = MenuEvent(kMenuEventCommandKey, menu, context)) {
            EventParamSet(ask, kParamKeyEvent, kTypeEventRef, sizeof keyEvent, &keyEvent);
            EventParamSet(ask, kParamMenuOptions, kTypeMenuOptions, sizeof options, &options);
            int32_t result = SendEventToReceiver(ask, &menu->receiver);
            // Stays 0 when a handler reports success without naming an item. The Process functions
            // reject such an answer by testing item < 1.
            int16_t item = 0;
            if (result == 0) EventParamGet(ask, kParamMenuItem, kTypeMenuIndex, sizeof item, &item);
            EventObjectRelease(ask);
            // Skips this menu's items and submenus, but the search goes on with the next menu. A
            // result other than 0 or this one falls through to the item comparison.
            if (result == kMenuKeyNoMatch) return false;
            if (result == 0) {
                *outMenu = menu;
                *outItem = item;
                return true;
            }
        }
    }
    for (int32_t p = 1; p <= MenuItemCount(menu); ++p) {
        MenuRecord* sub = MenuItemSubmenuOf(menu, p);
        // An item that opens a submenu is matched itself only with kMenuKeySubmenuItems; its
        // submenu is searched either way.
        if ((!sub || (options & kMenuKeySubmenuItems)) && ItemMatches(menu, p, key, options)) {
            *outMenu = menu;
            *outItem = p;
            return true;
        }
        // Submenus get the submenu bit and lose the all-menus bit: 0x40101 from the bar becomes
        // 0x40501, then 0x40401.
        if (sub && SearchMenu(sub, keyEvent, key, options,
                              (context | kMenuContextSubmenu) & ~kMenuContextAllBit, depth + 1,
                              outMenu, outItem))
            return true;
    }
    return false;
}

// Numbers the items by menu id plus position, so item 3 of menu 128 gets command 131. Items that
// count as text are enabled and unchecked, overwriting any earlier state.
void WalkDefault(MenuRecord* menu, int depth) {
    if (!menu || depth > kKeySearchDepthMax) return;
    for (int32_t p = 1; p <= MenuItemCount(menu); ++p) {
        std::string text = MenuItemTextOf(menu, p);
        // Empty texts and those starting with a dash are disabled and get no command, yet they
        // still use up a position in the numbering.
        if (text.empty() || text[0] == '-') {
            SetMenuItemEnabled(menu, p, false);
            continue;
        }
        uint32_t command = uint32_t(menu->menuId + p);
        // Leaves this item and the ones after it untouched: in menu 100 the walk stops at item 3.
        // A stop inside a submenu does not stop the menu above it.
        if (command == kCommandEndsUpdateWalk) return;
        SetMenuItemCommand(menu, p, command);
        SetMenuItemEnabled(menu, p, true);
        SetMenuItemChecked(menu, p, false);
        WalkDefault(MenuItemSubmenuOf(menu, p), depth + 1);
    }
}

} // namespace

MenuTracking& MenuTrackingState() {
    return g_tracking;
}

void SetMenuWindowCommands(const MenuWindowCommands* procs) {
    g_window = procs ? *procs : MenuWindowCommands{nullptr, nullptr, nullptr};
}

// Does nothing unless a context is noted. The context argument only travels in the event; the
// noted one decides whether there is a choice.
uint32_t TakeMenuChoice(uint32_t context, uint32_t modifiers) {
    MenuTracking& t = g_tracking;
    if (t.context == 0) return 0;
    uint32_t choice = 0;
    EventCommandRecord command{1, 0, nullptr, 0};
    MenuRecord* menu = nullptr;
    // A noted system menu takes precedence over a noted program item, and an item with another
    // native id gives no choice. Data 0x12 gives 0x23260012, as 8998 is 0x2326.
    if (t.systemMenuNoted) {
        if (t.systemItemId == kSystemMenuItemId) {
            choice = (uint32_t(uint16_t(kSystemMenuId)) << 16) | uint16_t(t.systemItemData);
            command.command = uint32_t(-1);
            command.menu = reinterpret_cast<void*>(intptr_t(-1));
            command.item = uint16_t(t.systemItemData);
        }
    } else if (t.notedPosition >= 0) {
        for (MenuRecord* m = MenuRecordList(); m; m = m->next)
            if (m->native == t.notedMenu) menu = m;
        // Position 0 stands for the menu itself. The item's own enabling is not tested here.
        if (menu && MenuItemEnabled(menu, 0)) {
            // Noted positions start at 0 and items at 1: position 2 in menu 128 is item 3, giving
            // 0x00800003.
            int32_t item = t.notedPosition + 1;
            choice = (uint32_t(uint16_t(menu->menuId)) << 16) | uint16_t(item);
            command.command = MenuItemCommandOf(menu, item);
            command.menu = menu;
            command.item = uint16_t(item);
        }
    }
    if (choice != 0) {
        HiliteMenuTitle(int16_t(choice >> 16));
        EventObject event = nullptr;
        if (EventObjectNew(kEventClassCommand, kCommandEventProcess, &event) == 0) {
            EventParamSet(event, kEventParamDirectObject, kTypeCommand, sizeof command, &command);
            EventParamSet(event, kParamMenuContext, kTypeMagnitude, sizeof context, &context);
            EventParamSet(event, kParamModifiers, kTypeMagnitude, sizeof modifiers, &modifiers);
            int32_t result = SendEventToReceiver(event, FocusEventReceiver());
            EventObjectRelease(event);
            // Any result but "not handled" counts as taken, error results included. An unhandled
            // choice is returned with its title still hilited, so the caller must unhilite it.
            if (result != kEventNotHandled) {
                UnhiliteMenuTitle();
                choice = 0;
            }
        }
    }
    // Reset after the event is sent, so handlers can still read what was noted. The menu and
    // system item values remain, but mean nothing without the position or flag.
    t.context = 0;
    t.systemMenuNoted = false;
    t.notedPosition = -1;
    return choice;
}

bool MenuCommandKey(MenuRecord* menu, EventObject keyEvent, uint32_t options, MenuRecord** outMenu,
                    int32_t* outItem) {
    uint32_t modifiers = 0;
    uint8_t character = 0;
    EventParamGet(keyEvent, kParamModifiers, kTypeMagnitude, sizeof modifiers, &modifiers);
    EventParamGet(keyEvent, kParamKeyChar, FourCC("TEXT"), 1, &character);
    if (!(modifiers & kMenuKeyControl) || character == 0) return false;
    uint16_t key = character;
    // Control with a letter arrives as 1 to 26: 19 becomes 83, 'S'. A key that arrives as 's'
    // reaches the same value through toupper.
    if (key <= kControlLetterLast) key = uint16_t(key + kControlLetterOffset);
    key = uint16_t(std::toupper(key));
    MenuRecord* found = nullptr;
    int32_t item = 0;
    bool hit = false;
    // A given menu limits the search to itself and its submenus; otherwise the bar's menus are
    // tried in order until one matches.
    if (menu) {
        hit = SearchMenu(menu, keyEvent, key, options, kMenuContextCommandKey, 0, &found, &item);
    } else {
        for (int32_t k = 0; !hit && k < MenuBarCount(); ++k)
            hit = SearchMenu(MenuBarMenuAt(k), keyEvent, key, options,
                             kMenuContextCommandKey | kMenuContextAllMenus, 0, &found, &item);
    }
    if (!hit) return false;
    // Only bar titles can be hilited, so a match inside a submenu leaves no title hilited.
    if (!(options & kMenuKeyNoHilite)) HiliteMenuTitle(found->menuId);
    if (outMenu) *outMenu = found;
    if (outItem) *outItem = item;
    return true;
}

namespace {

// A key's choice of the item: noted as the tracking would note it, taken,
// and the title unhilited.
void TakeKeyChoice(MenuRecord* menu, int32_t item, uint32_t modifiers) {
    const uint32_t context = kMenuContextCommandKey | kMenuContextAllMenus;
    // Must be nonzero, or TakeMenuChoice returns at once without sending the event.
    g_tracking.context = context;
    g_tracking.systemMenuNoted = false;
    g_tracking.notedMenu = menu->native;
    // Back to a 0-based position; TakeMenuChoice adds the 1 again.
    g_tracking.notedPosition = item - 1;
    TakeMenuChoice(context, modifiers);
    // Needed for a choice nobody handled, since TakeMenuChoice then leaves the title on.
    UnhiliteMenuTitle();
}

} // namespace

// True means that a menu answered the key, not that the command was handled. Options 0 keep
// disabled items from matching.
bool ProcessMenuCommandKey(EventObject keyEvent) {
    MenuRecord* menu = nullptr;
    int32_t item = 0;
    if (!MenuCommandKey(nullptr, keyEvent, 0, &menu, &item) || !menu || item < 1) return false;
    uint32_t modifiers = 0;
    EventParamGet(keyEvent, kParamModifiers, kTypeMagnitude, sizeof modifiers, &modifiers);
    TakeKeyChoice(menu, item, modifiers);
    return true;
}

// Both cases of a letter give the same key: 'b' and 'B' become the mark with 'B'. Digits and other
// characters give 0.
uint16_t MenuPlainKeyOf(uint32_t modifiers, uint8_t character) {
    if (modifiers & kMenuPlainKeyBlockers) return 0;
    if (character == kMenuPlainKeyDelete) return uint16_t(kMenuPlainKey | character);
    if (!std::isalpha(character)) return 0;
    return uint16_t(kMenuPlainKey | std::toupper(character));
}

bool ProcessMenuPlainKey(EventObject keyEvent) {
    uint32_t modifiers = 0, code = 0;
    uint8_t character = 0;
    EventParamGet(keyEvent, kParamModifiers, kTypeMagnitude, sizeof modifiers, &modifiers);
    EventParamGet(keyEvent, kParamKeyChar, FourCC("TEXT"), 1, &character);
    EventParamGet(keyEvent, kParamKeyCode, kTypeMagnitude, sizeof code, &code);
    // A key without a character (Delete) is known by its key code.
    if (character == 0) {
        uint8_t special = 0;
        const uint16_t made = KeyCodeToCharacter(uint8_t(code), 0, false, false, &special);
        // Characters beyond one byte become 0 and so give no plain key.
        character = made < 0x100 ? uint8_t(made) : 0;
    }
    const uint16_t key = MenuPlainKeyOf(modifiers, character);
    // Leaves before the menu update, so keys that cannot be plain keys do not set it off.
    if (key == 0) return false;
    // The items' enabling is brought up to date first: a plain key chooses
    // only what the menu would offer now.
    UpdateMenuBarMenus(0);
    MenuRecord* found = nullptr;
    int32_t item = 0;
    bool hit = false;
    for (int32_t k = 0; !hit && k < MenuBarCount(); ++k)
        hit = SearchMenu(MenuBarMenuAt(k), keyEvent, key, kMenuKeyNoHilite,
                         kMenuContextCommandKey | kMenuContextAllMenus, 0, &found, &item);
    if (!hit || !found || item < 1) return false;
    TakeKeyChoice(found, item, modifiers);
    return true;
}

void DefaultMenuUpdate() {
    bool changed = false;
    for (int32_t k = 0; k < MenuBarCount(); ++k) {
        MenuRecord* menu = MenuBarMenuAt(k);
        // Menus with negative ids keep their state and commands.
        if (menu->menuId < 0) continue;
        if (!MenuItemEnabled(menu, 0)) {
            SetMenuItemEnabled(menu, 0, true);
            changed = true;
        }
        WalkDefault(menu, 0);
    }
    // One redraw after the loop covers all titles enabled in it; item changes alone cause none.
    if (changed) RedrawMenuBar();
}

void UpdateMenuBarMenus(int32_t flag) {
    if (MenuUpdateProc proc = InstalledMenuUpdate())
        proc(flag);
    else
        DefaultMenuUpdate();
}

void MenuChoiceDefault(MenuRecord* menu, int32_t item, uint32_t modifiers, bool flag18,
                       bool flag17) {
    if (MenuChoiceProc proc = InstalledMenuChoice()) {
        proc(menu, item, modifiers, flag18, flag17);
        return;
    }
    if (flag18 || !menu) return;
    uint32_t command = MenuItemCommandOf(menu, item);
    // Same numbering as WalkDefault's, so an item without a command still acts: item 3 of menu 200
    // becomes 203, close window.
    if (command == 0) command = uint32_t(menu->menuId + item);
    if (command == kCommandCloseWindow) {
        if (g_window.closeFront) g_window.closeFront();
    } else if (command == kCommandCloseAll || command == kCommandQuit) {
        // Without a procedure the windows count as closed, so quit can proceed. A refusal keeps
        // the application loop running, and close-all never ends it.
        bool all = g_window.closeAllAsking ? g_window.closeAllAsking() : true;
        if (command == kCommandQuit && all && g_window.endApplicationLoop)
            g_window.endApplicationLoop();
    }
}
