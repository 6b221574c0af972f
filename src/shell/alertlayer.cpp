// Alerts, confirmations and the abort latch over DialogUi; quiet mode is
// the quiet byte of the run options.
#include "shell/alertlayer.h"

#include "db/runopt.h"
#include "shell/dlgwindow.h"

namespace {
bool s_abortLatch = false;
}

int32_t DlgAlertMessage(const char* text) {
    if (RunOptionsQuiet()) return 0;
    return DlgUi().InfoBox(text ? text : "");
}

int32_t DlgConfirmMessage(const char* text) {
    if (RunOptionsQuiet()) return 1;
    return DlgUi().Confirm(text ? text : "", false) ? 1 : 0;
}

int32_t ConfirmYesNo(const char* text) {
    if (RunOptionsQuiet()) return 1;
    bool yes = DlgUi().Confirm(text ? text : "", true);
    DlgUi().ProcessPendingEvents();
    return yes ? 1 : 0;
}

bool DlgUserAbort() {
    if (DlgUi().InForeground() && DlgUi().EscapeDown()) s_abortLatch = true;
    return s_abortLatch;
}

void DlgUserAbortReset() {
    s_abortLatch = false;
}

void DlgBeep() {
    DlgUi().Beep();
}
