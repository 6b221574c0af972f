// The component, obstacle and text handlers of the Details window. Their
// dialogs run with every column selected, since the Details window has no
// table selection of its own.
#include "edit/kindhandlers_obj.h"

#include <memory>
#include <vector>

#include "db/altjournal.h"
#include "db/obstacles.h"
#include "db/records.h"
#include "db/texts.h"
#include "edit/compedit.h"
#include "edit/compsym.h"
#include "edit/edithost.h"
#include "edit/kindmodify.h"
#include "edit/obstacledialog.h"
#include "edit/objquery.h"
#include "edit/textdialog.h"
#include "shell/shellids.h"

namespace {

inline constexpr char kTextNoComps[] = "No components selected";
inline constexpr char kLabelSelectFootprint[] = "Select F&ootprint";
inline constexpr char kLabelModify[] = "Modify";

int32_t ObstacleDialog() {
    return editObstacleDialog(kEditColumnsAll);
}

int32_t TextDialog() {
    return editTextDialog(kEditColumnsAll);
}

void ModifyMenu() {
    EHost().menuAdd(kToolMenuWindow, kCmdModify, kLabelModify);
    EHost().declare(kCmdFind, true);
}

// Saves the record unless the journal holds it already.
void SaveOnce(int32_t type, int32_t index, void* image) {
    if (AltSave(type, index, image)) return;
    AltPut(type, index, 0, image);
}

} // namespace

void compGatherObjects() {
    std::vector<int32_t> comps;
    std::vector<uint8_t> image(kRecordImageMax);
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltItemHeader h{};
        AltGet(n, &h, image.data());
        if (h.type == kRecComponent && !(h.flags & kAltDeleted)) comps.push_back(h.index);
    }
    auto obs = std::make_unique<Obstacle>();
    for (int32_t c : comps) {
        // A component's own list goes on with its footprint's; only the
        // component's own records are gathered.
        for (int32_t o = CompObsFirst(c); o != 0; o = ObsNext(o)) {
            if (ObsRef(o) == nullptr || ObsRef(o)->head.owner != -c) break;
            SaveOnce(kRecObstacle, o, obs.get());
        }
        for (int32_t t = CompTextFirst(c); t != 0; t = TextNext(t)) {
            if (TextRef(t) == nullptr || TextRef(t)->owner != -c) break;
            BoardText text{};
            SaveOnce(kRecBoardText, t, &text);
        }
    }
}

// The Modify flow over the current object with the kind's dialog.
int32_t ModifyWith(KindDialogProc dialog, const char* refusal, KindGatherProc gather = nullptr) {
    KindModify m;
    m.dialog = dialog;
    m.refusal = refusal;
    m.gather = gather;
    return KindModifyRun(m);
}

int32_t compEditCommand(int32_t command) {
    switch (command) {
    case kCmdMenuSetup:
        EHost().menuAdd(kToolMenuEdit, kCmdSelectFootprint, kLabelSelectFootprint);
        ModifyMenu();
        return 1;
    case kCmdEdit:
    case kCmdModify:
        return ModifyWith(&editCompDialogRun, kTextNoComps, &compGatherObjects);
    case kCmdSelectFootprint:
        return ModifyWith(&UcCompSymSelect, kTextNoComps, &compGatherObjects);
    default:
        return 0;
    }
}

int32_t obsEditCommand(int32_t command) {
    switch (command) {
    case kCmdMenuSetup:
        ModifyMenu();
        return 1;
    case kCmdEdit:
    case kCmdModify:
        return ModifyWith(&ObstacleDialog, nullptr);
    default:
        return 0;
    }
}

int32_t textEditCommand(int32_t command) {
    switch (command) {
    case kCmdMenuSetup:
        ModifyMenu();
        return 1;
    case kCmdEdit:
    case kCmdModify:
        return ModifyWith(&TextDialog, nullptr);
    default:
        return 0;
    }
}
