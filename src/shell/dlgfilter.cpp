// The event filter of every table dialog, for item hits: OK and Cancel go
// to the handler first (a refused OK keeps the dialog open), a push-button
// row goes to the handler with its key, the DFM Rules toggle rules its
// items, a scroll bar steps and writes its number field, and typing into a
// number field clamps it to the bar's range and moves the bar. Everything
// else is left to the toolbox.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/dlglayer.h"
#include "shell/dlgtables.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/ui/dialogscroll.h"

namespace {

int32_t CallHandler(DlgWindow* dialog, int32_t code, int32_t key) {
    AppDialogRecord* record = dialog->record;
    return record && record->handler ? record->handler(dialog, code, key) : 1;
}

// The key of a push-button row with this item number (0 when none).
int32_t ButtonRowKey(int16_t item) {
    for (const ControlRow* row = ControlTable; row->key != 0; ++row)
        if (row->kind == kItemPushButton && row->item == item) return row->key;
    return 0;
}

void WriteNumber(DlgWindow* dialog, int16_t item, int32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", int(value));
    dialog->SetText(item, digits);
}

void NumberFieldTyped(DlgWindow* dialog, int16_t field, int16_t bar) {
    std::string text = dialog->Text(field);
    if (text.empty() && !dialog->MixedTag(bar)) {
        text = "0";
        dialog->SetText(field, "0");
    }
    if (!text.empty()) {
        long typed = std::strtol(text.c_str(), nullptr, 10);
        int32_t maximum = dialog->Maximum(bar);
        int32_t value = typed < 0 ? 0 : typed > maximum ? maximum : int32_t(typed);
        if (std::to_string(value) != text) WriteNumber(dialog, field, value);
        if (dialog->Value(bar) != value) dialog->SetValue(bar, value);
    }
    dialog->SetEnabled(bar, !text.empty());
}

} // namespace

bool DlgFilterItemHit(DlgWindow* dialog, int16_t item, int32_t part) {
    if (!dialog) return false;
    AppDialogRecord* record = dialog->record;
    DialogItemKind kind = dialog->Kind(item);
    if (kind == kItemPushButton && item == kItemOk) {
        if (!CallHandler(dialog, kDlgCodeOk, 0)) return true;
        if (record) record->accepted = 1;
        return false;
    }
    if (kind == kItemPushButton && item == kItemCancel) {
        CallHandler(dialog, kDlgCodeCancel, 0);
        if (record) record->accepted = 0;
        return false;
    }
    if (kind == kItemPushButton) {
        int32_t key = ButtonRowKey(item);
        if (!key) return false;
        CallHandler(dialog, kDlgCodeButton, key);
        return true;
    }
    if (kind == kItemCheckBox && item == kDlgDfmToggleItem && record &&
        record->templateNumber == kDlgDfmRulesTemplate) {
        int32_t value = dialog->Value(item) + 1;
        if (value > dialog->Maximum(item)) value = 0;
        dialog->SetValue(item, value);
        for (int16_t ruled = kDlgDfmFirstRuled; ruled <= kDlgDfmLastRuled; ++ruled)
            dialog->SetEnabled(ruled, value == 0);
        return true;
    }
    if (kind == kItemScrollBar) {
        int32_t value = dialog->Value(item);
        if (ScrollItemStep(part, kDlgLineStep, kDlgPageStep, value, dialog->Maximum(item), &value))
            dialog->SetValue(item, value);
        int16_t field = int16_t(item + 1);
        if (dialog->Kind(field) == kItemEditText) WriteNumber(dialog, field, dialog->Value(item));
        return true;
    }
    if (kind == kItemEditText && item > 1 && dialog->Kind(int16_t(item - 1)) == kItemScrollBar) {
        NumberFieldTyped(dialog, item, int16_t(item - 1));
        return true;
    }
    return false;
}
