// The driver's commands of the menus, the confirmation and the status line:
//   answer ok|cancel|yes|no   the confirmation (template 1002): items 1, 2
//   menu "TITLE" "ITEM"       the enabling walk, then the item's choice;
//                             fails when the item is missing or disabled
//                             ("&" and the shortcut are ignored); waits
//                             first while a modal dialog or message box
//                             of the program is up (as a person would)
//   dump menus FILE           every bar menu and item: command, text,
//                             enabled, checked
//   dump status FILE          each status-line part's last text
#include <windows.h>

#include <cstdio>
#include <string>

#include "shell/statusline.h"
#include "tests/shell/driver/beeps.h"
#include "tests/shell/driver/driver.h"
#include "toolbox/core/menulist.h"
#include "toolbox/core/menurecord.h"
#include "toolbox/core/shellcommands.h"
#include "toolbox/core/shelldefaults.h"
#include "toolbox/ui/modalscript.h"

namespace {

// Registers driver commands that queue an answer for the confirmation dialog, choose menu items
// through the toolbox's own calls, and write menu or status-line state to a file. Each handler
// checks its word count first, and a failure is reported through DriverFail before kDriverFailed
// is returned. Menu and DumpMenus run the enabling walk before they read item states, and both
// dump commands share OpenDump. Only Menu can ask to be called again, while a modal window is up.
constexpr int32_t kConfirmTemplate = 1002;
const char kMessageBoxClass[] = "#32770";
constexpr int16_t kConfirmYes = 1;
constexpr int16_t kConfirmNo = 2;

// Presses nothing itself: it pushes one scripted press for the modal script to use on template
// 1002. The command name is already two words, so exactly two words means no argument was given.
DriverStatus Answer(const DriverLine& line, int16_t item) {
    if (line.words.size() != 2) {
        DriverFail(line, "expected: answer ok|cancel|yes|no");
        return kDriverFailed;
    }
    ModalStep step{};
    step.kind = kModalToolboxDialog;
    step.templateNumber = kConfirmTemplate;
    step.actions.push_back({kModalPress, item, 0, ""});
    ModalScriptPush(step);
    return kDriverDone;
}
DriverStatus AnswerOk(const DriverLine& line, DriverCall&) {
    return Answer(line, kConfirmYes);
}
DriverStatus AnswerCancel(const DriverLine& line, DriverCall&) {
    return Answer(line, kConfirmNo);
}

// The text as the user reads it: no "&" marks.
std::string Plain(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '&') out += c;
    return out;
}

// EnumThreadWindows callback; found points to the caller's bool. Returning FALSE ends the
// enumeration at the first visible match, and TRUE moves on to the next window.
BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (IsWindowVisible(window) && std::string(name) == kMessageBoxClass) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

// Two checks are needed: the enumeration finds system dialog-class windows of the calling thread,
// while FrontIsModalDialog covers the toolbox's own dialogs.
bool ModalUp() {
    bool box = false;
    EnumThreadWindows(GetCurrentThreadId(), &FindBox, reinterpret_cast<LPARAM>(&box));
    return box || FrontIsModalDialog();
}

DriverStatus Menu(const DriverLine& line, DriverCall& call) {
    if (line.words.size() != 3) {
        DriverFail(line, "expected: menu \"TITLE\" \"ITEM\"");
        return kDriverFailed;
    }
    // The wait is bounded: once the time since call.startedMs reaches the limit, the choice goes
    // ahead even if a modal window is still up.
    if (ModalUp() &&
        GetTickCount() - call.startedMs < uint32_t(kDriverDefaultWaitSeconds) * kMsPerSecond)
        return kDriverAgain;
    UpdateMenuEnabling(0);
    for (MenuListEntry* e : MenuBarEntries()) {
        // Index 0 gives the menu's title; its items count from 1. Both sides go through Plain, so
        // "&File" in the script matches "File" in the menu and the reverse.
        if (Plain(MenuItemTextOf(e->menu, 0)) != Plain(line.words[1])) continue;
        for (int32_t k = 1; k <= MenuItemCount(e->menu); ++k) {
            if (Plain(MenuItemTextOf(e->menu, k)) != Plain(line.words[2])) continue;
            // The first matching item decides: if it is disabled the command fails, without trying
            // a later item of the same text.
            if (!ItemEnabledOf(e, kItemByPosition, k)) {
                DriverFail(line, "\"%s\" \"%s\" is disabled", line.words[1].c_str(),
                           line.words[2].c_str());
                return kDriverFailed;
            }
            // Logged before the choice is made, so this line precedes anything the chosen command
            // logs.
            DriverLog("menu %s %s = %u", line.words[1].c_str(), line.words[2].c_str(),
                      unsigned(MenuItemCommandOf(e->menu, k)));
            DriverStopwatchMenuChoice();
            MenuChoiceCommand(e->menu, k, 0, false, false);
            return kDriverDone;
        }
    }
    DriverFail(line, "no item \"%s\" in a menu \"%s\"", line.words[2].c_str(), line.words[1].c_str());
    return kDriverFailed;
}

// A null return means the failure has already been reported, so callers just return kDriverFailed.
// Otherwise the caller must close the file; an existing one is overwritten.
FILE* OpenDump(const DriverLine& line) {
    if (line.words.size() != 3) {
        DriverFail(line, "expected: %s %s FILE", line.words[0].c_str(), line.words[1].c_str());
        return nullptr;
    }
    FILE* f = std::fopen(DriverPath(line.words[2]).c_str(), "w");
    if (!f) DriverFail(line, "cannot write %s", line.words[2].c_str());
    return f;
}

DriverStatus DumpMenus(const DriverLine& line, DriverCall&) {
    UpdateMenuEnabling(0);
    FILE* f = OpenDump(line);
    if (!f) return kDriverFailed;
    for (MenuListEntry* e : MenuBarEntries()) {
        // Texts are written raw, not through Plain, so "&" marks stay in the dump.
        std::fprintf(f, "menu %d \"%s\"\n", int(e->resourceId), MenuItemTextOf(e->menu, 0).c_str());
        for (int32_t k = 1; k <= MenuItemCount(e->menu); ++k)
            std::fprintf(f, "  %u \"%s\" enabled=%d checked=%d\n",
                         unsigned(MenuItemCommandOf(e->menu, k)), MenuItemTextOf(e->menu, k).c_str(),
                         ItemEnabledOf(e, kItemByPosition, k) ? 1 : 0,
                         ItemCheckedOf(e, kItemByPosition, k) ? 1 : 0);
    }
    std::fclose(f);
    return kDriverDone;
}

DriverStatus DumpStatus(const DriverLine& line, DriverCall&) {
    FILE* f = OpenDump(line);
    if (!f) return kDriverFailed;
    for (int32_t part : {kStatusPartLayer, kStatusPartMouse, kStatusPartProgress})
        std::fprintf(f, "part%d=%s\n", int(part), StatusLastText(part).c_str());
    std::fclose(f);
    return kDriverDone;
}

} // namespace

// "ok" and "yes" share one handler and press item 1; "cancel" and "no" share the other and press
// item 2.
const DriverCommandRegistration kAnswerOk("answer ok", &AnswerOk);
const DriverCommandRegistration kAnswerYes("answer yes", &AnswerOk);
const DriverCommandRegistration kAnswerCancel("answer cancel", &AnswerCancel);
const DriverCommandRegistration kAnswerNo("answer no", &AnswerCancel);
const DriverCommandRegistration kMenu("menu", &Menu);
const DriverCommandRegistration kDumpMenus("dump menus", &DumpMenus);
const DriverCommandRegistration kDumpStatus("dump status", &DumpStatus);
