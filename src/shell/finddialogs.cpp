// Find and Draw Layer: the handlers keep the typed text, try it on OK and
// refuse with the rule's alert; Find remembers the target of its accepted
// OK and shows it once the dialog has closed.
#include "shell/finddialogs.h"

#include "shell/findlayer.h"
#include "shell/msgline.h"

namespace {

char s_findText[kFindTextMax + 1] = "";
char s_layerText[kLayerTextMax + 1] = "";
FindResult s_target{};

} // namespace

int32_t findCompProc(DlgWindow* dialog, int32_t code, int32_t) {
    if (code == kDlgCodeInit) {
        DlgSetText(kItemFindText, 0, s_findText);
        return 1;
    }
    if (code != kDlgCodeOk) return 1;
    DlgGetItemText(dialog, kItemFindText, s_findText, sizeof s_findText);
    FindResult r = FindTarget(s_findText, FindOriginOf());
    if (r.message) {
        ShellAlertId(r.message);
        DlgFocusItem(dialog, kItemFindText);
        return 0;
    }
    if (r.wildCard) ShellAlertId(kMsgWildCard);
    s_target = r;
    return 1;
}

int32_t gotoLayerProc(DlgWindow* dialog, int32_t code, int32_t) {
    if (code == kDlgCodeInit) {
        DlgSetText(kItemLayerName, 0, s_layerText);
        return 1;
    }
    if (code != kDlgCodeOk) return 1;
    DlgGetItemText(dialog, kItemLayerName, s_layerText, sizeof s_layerText);
    if (!DrawLayerApply(s_layerText)) {
        DlgFocusItem(dialog, kItemLayerName);
        return 0;
    }
    return 1;
}

void findCompDialog() {
    if (!DlgOpen(&findCompProc, kDlgFind, nullptr)) return;
    if (DlgRunModal()) FindShowTarget(s_target.x, s_target.y);
}

void gotoLayerDialog() {
    if (!DlgOpen(&gotoLayerProc, kDlgDrawLayer, nullptr)) return;
    DlgRunModal();
}

void FindDialogsReset() {
    s_findText[0] = 0;
    s_layerText[0] = 0;
    s_target = FindResult{};
}
