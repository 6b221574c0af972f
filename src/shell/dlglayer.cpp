// The current dialog record and the modal run: DlgOpen makes the record
// and builds the dialog, DlgRunModal detaches it, calls the handler to
// initialise, selects the first enabled edit text and runs the loop. The
// record of the dialog being run is kept on a chain (nested runs push it)
// so that operations without a dialog reach the dialog a handler serves.
#include "shell/dlglayer.h"

#include <cstring>

#include "db/err.h"
#include "db/lang.h"
#include "shell/dlgtables.h"

namespace {

DialogUi* s_ui = nullptr;
AppDialogRecord* s_current = nullptr; // opened, not yet run
AppDialogRecord* s_running = nullptr; // the innermost dialog being run

void FreeRecord(AppDialogRecord* record) {
    delete record;
}

} // namespace

void DialogUiInstall(DialogUi* ui) {
    s_ui = ui;
}

bool DialogUiInstalled() {
    return s_ui != nullptr;
}

DialogUi& DlgUi() {
    if (!s_ui) ErrFatal(kErrDlgNoRecord); // the program installs its side before any dialog
    return *s_ui;
}

AppDialogRecord* DlgCurrentRecord() {
    return s_current;
}

DlgWindow* DlgTarget(DlgWindow* given) {
    if (given) return given;
    if (s_current) return s_current->window;
    if (s_running) return s_running->window;
    return nullptr;
}

void DlgReset() {
    if (!s_current) return;
    if (s_current->window) DlgUi().Discard(s_current->window);
    FreeRecord(s_current);
    s_current = nullptr;
}

int32_t DlgOpen(DlgHandlerProc handler, int32_t dialogKey, const char* title) {
    DlgReset();
    int16_t number = DlgFindTemplate(dialogKey);
    if (number == 0) return 0;
    auto* record = new AppDialogRecord{};
    record->templateNumber = number;
    record->handler = handler;
    if (title && *title) {
        std::strncpy(record->title, title, kDlgTitleChars);
        record->title[kDlgTitleChars] = '\0';
    } else {
        LangGetStringChecked(dialogKey, kDlgTitleChars, record->title);
    }
    record->window = DlgUi().Build(number, record);
    if (!record->window) {
        FreeRecord(record);
        return 0;
    }
    record->window->record = record;
    s_current = record;
    return 1;
}

int32_t DlgRunModal() {
    AppDialogRecord* record = s_current;
    s_current = nullptr;
    if (!record) return 0;
    DlgWindow* dialog = record->window;
    AppDialogRecord* outer = s_running;
    s_running = record;
    dialog->SetTitle(record->title);
    if (record->handler) record->handler(dialog, kDlgCodeInit, 0);
    int16_t chosen = record->focusItem;
    if (chosen > 0 && dialog->Kind(chosen) == kItemEditText && dialog->Enabled(chosen)) {
        dialog->SelectText(chosen, 0, kDlgTextChars);
    } else {
        for (int16_t item : dialog->Items()) {
            if (dialog->Kind(item) == kItemEditText && dialog->Enabled(item)) {
                dialog->SelectText(item, 0, kDlgTextChars);
                break;
            }
        }
    }
    DlgUi().RunModal(dialog);
    s_running = outer;
    int32_t accepted = record->accepted ? 1 : 0;
    FreeRecord(record);
    return accepted;
}

int32_t DlgGetUserValue(DlgWindow* dialog) {
    DlgWindow* target = DlgTarget(dialog);
    return target && target->record ? target->record->userValue : 0;
}

void DlgSetUserValue(int32_t value) {
    AppDialogRecord* record = s_current ? s_current : s_running;
    if (!record) ErrReport(kErrDlgNoRecord, kErrDlgNoRecordSite);
    record->userValue = value;
}

void AboutDialog() {
    DlgUi().About();
}

void PrinterSetup() {}
