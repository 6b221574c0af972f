// The editing tools' install: the host, then the shell's slots.
#include "edit/editinstall.h"

#include "edit/artcommand.h"
#include "edit/arttool.h"
#include "edit/checkdialogs.h"
#include "edit/compedit.h"
#include "edit/edithost.h"
#include "edit/errtool.h"
#include "edit/kindhandlers_layer.h"
#include "edit/kindhandlers_obj.h"
#include "edit/netsmenu.h"
#include "edit/objinfo.h"
#include "edit/objquery.h"
#include "edit/printview.h"
#include "edit/urtool.h"
#include "shell/edithandlers.h"

// Connects the editing tools to the shell by storing function pointers in two slot tables,
// g_editHandlers for tool and dialog entry points and g_kindEdit for the per-kind edit commands.
// The host goes in first, because a tool that calls EHost() with none installed ends in
// kErrNoEditHost. Only the pointer is kept, so the caller's host must outlive every use of the
// tools.
void EditInstall(EditHost* host) {
    EditHostInstall(host);
    g_editHandlers.urWindowProc = &urWindowProc;
    g_editHandlers.artCommand = &artCommand;
    g_editHandlers.urCommand = &urCommand;
    g_editHandlers.NetsDialog = &NetsDialog;
    g_editHandlers.ReconnectNets = &ReconnectNets;
    g_editHandlers.detailsCommand = &detailsCommand;
    g_editHandlers.urObjInfo = &urObjInfo;
    g_editHandlers.errToolCommand = &errToolCommand;
    g_editHandlers.artToolCommand = &artToolCommand;
    g_kindEdit.comp = &compEditCommand;
    g_kindEdit.layer = &layerEditCommand;
    g_kindEdit.thru = &thruEditCommand;
    g_kindEdit.footprint = &fpEditCommand;
    g_kindEdit.obstacle = &obsEditCommand;
    g_kindEdit.text = &textEditCommand;
    // The slot passes an int32_t that editCompDialogRun does not take, so a captureless lambda
    // drops it and still converts to a plain function pointer.
    g_editHandlers.editCompDialogRun = [](int32_t) { return editCompDialogRun(); };
    g_editHandlers.drcSweepDialog = &drcSweepDialog;
    g_editHandlers.testPointDialog = &testPointDialog;
    g_editHandlers.printScaleDialog = &printScaleDialog;
}
