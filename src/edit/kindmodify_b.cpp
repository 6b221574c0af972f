// The kind handlers' Modify flow: select, prompt, dialog, result, commit
// or reject, broadcast. On OK the object is shown again so that the
// Details window reports its new state.
#include "edit/kindmodify_b.h"

#include "db/altjournal.h"
#include "edit/edithost.h"
#include "edit/objquery.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/views.h"

int32_t KindModifyRunB(KindDialogProcB dialog, const char* refusal, KindGatherProcB gather) {
    EditHost& host = EHost();
    if (!host.sendWindowCommand(kCmdSelectCurrent)) {
        if (refusal) host.note(refusal);
        return 1;
    }
    ObjRef shown{};
    if (AppWindow* w = FrontAppWindowOf()) shown = w->current;
    if (gather) gather();
    host.prompt(kTextModifyPrompt);
    if (dialog()) {
        host.result(kTextModified);
        while (AltDepth() > 0) AltPop(true);
        host.declare(kCmdUndo, true);
        if (shown.kind != kQueryNone && shown.number >= 1 &&
            shown.number <= QueryKindCount(shown.kind))
            host.objectInfo(shown.kind, shown.number, shown.sub, 1);
    } else {
        host.result(kTextNoModifications);
        while (AltDepth() > 0) AltPop(false);
    }
    host.broadcast(kCmdDataChanged);
    return 1;
}
