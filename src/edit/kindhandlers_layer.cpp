// The layer, thrucode and footprint handlers of the Details window. The
// layer handler also serves the route commands on the selected layers;
// the footprint handler only answers the menu set-up.
#include "edit/kindhandlers_layer.h"

#include "edit/edithost.h"
#include "edit/kindmodify.h"
#include "edit/layerdialog.h"
#include "edit/netsmenu.h"
#include "edit/objquery.h"
#include "edit/thrudialog.h"
#include "shell/shellids.h"

namespace {

enum : int32_t {
    kCmdRemoveRoutes = 30366,
    kCmdRemoveUnlocked = 30374,
};

} // namespace

int32_t layerEditCommand(int32_t command) {
    EditHost& host = EHost();
    switch (command) {
    case kCmdMenuSetup:
        host.menuAdd(kToolMenuEdit, kCmdRemoveRoutes, "Remove &Routes");
        host.menuAdd(kToolMenuEdit, kCmdRemoveUnlocked, "Rem&ove Unlocked Routes");
        host.declare(kCmdFind, false);
        return 1;
    case kCmdRemoveRoutes:
    case kCmdRemoveUnlocked:
        return layerRouteCommand(command);
    case kCmdEdit:
    case kCmdModify: {
        KindModify modify;
        modify.dialog = &editLayerDialog;
        return KindModifyRun(modify);
    }
    default:
        return 0;
    }
}

int32_t thruEditCommand(int32_t command) {
    EditHost& host = EHost();
    switch (command) {
    case kCmdMenuSetup:
        host.menuAdd(kToolMenuWindow, kCmdModify, "Modify");
        host.declare(kCmdFind, true);
        return 1;
    case kCmdEdit:
    case kCmdModify: {
        KindModify modify;
        modify.dialog = &editThrucodeDialog;
        modify.refreshAfter = true;
        return KindModifyRun(modify);
    }
    default:
        return 0;
    }
}

int32_t fpEditCommand(int32_t command) {
    return command == kCmdMenuSetup ? 1 : 0;
}
