// The editing tools' install: the host, then the shell's slots.
#include "edit/editinstall.h"

#include "edit/artcommand.h"
#include "edit/checkdialogs.h"
#include "edit/compedit.h"
#include "edit/edithost.h"
#include "edit/errtool.h"
#include "edit/netsmenu.h"
#include "edit/objinfo.h"
#include "edit/objquery.h"
#include "edit/printview.h"
#include "edit/urtool.h"
#include "shell/edithandlers.h"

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
    g_kindEdit.comp = &compEditCommand;
    g_editHandlers.editCompDialogRun = [](int32_t) { return editCompDialogRun(); };
    g_editHandlers.drcSweepDialog = &drcSweepDialog;
    g_editHandlers.testPointDialog = &testPointDialog;
    g_editHandlers.printScaleDialog = &printScaleDialog;
}
