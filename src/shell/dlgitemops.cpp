// The Dlg* item operations: each looks its control key up in ControlTable
// and acts on that item of the target dialog (see DlgTarget). Alerts for
// unknown buttons and static texts go through AlertMessage; the bounded
// number's complaint too.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "db/lang.h"
#include "db/shellsvc.h"
#include "shell/dlglayer.h"
#include "shell/dlgtables.h"

namespace {

// A key's row and the dialog it acts on; ok is false for an unknown key,
// a row whose item number is below 1, or no dialog.
struct Target {
    DlgWindow* dialog;
    ControlRow row;
    // Kept apart from ok so that a caller can raise an alert for an unknown key and stay silent
    // when only the dialog is missing.
    bool found;
    bool ok;
};

// Functions that take no dialog pass null here and leave the choice to DlgTarget. The dialog and
// row may be used only after ok has been checked.
Target Resolve(DlgWindow* given, int32_t key) {
    bool found = false;
    ControlRow row = DlgFindItem(key, &found);
    DlgWindow* dialog = DlgTarget(given);
    return Target{dialog, row, found, found && row.item >= 1 && dialog != nullptr};
}

// Cuts the text to size - 1 characters and terminates it: "Layers" into 5 bytes gives "Laye". A
// null buffer or a size below 1 is left untouched.
void CopyOut(const std::string& text, char* out, int32_t size) {
    if (!out || size <= 0) return;
    size_t n = std::min<size_t>(text.size(), size_t(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A label as a sentence shows it: no "&" marks, no blanks around it.
std::string LabelText(std::string text);

// Only spaces are removed, not tabs, and a text of nothing but spaces becomes empty.
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : TrimRight(text.substr(first));
}

std::string LabelText(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '&') out += c;
    return Trim(out);
}

// A whole decimal number (blanks around it allowed); false otherwise.
bool WholeNumber(const std::string& text, int32_t* value) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    // The whole text must be used up, so "12mm" is refused although strtol reads 12 from it.
    if (*end != '\0' || end == t.c_str()) return false;
    // Matters where long is wider than 32 bits: 3000000000 fits there but not in the result.
    if (v > INT32_MAX || v < INT32_MIN) return false;
    *value = int32_t(v);
    return true;
}

void AlertNumber(const char* format, int32_t a) {
    char text[LANG_TEXT_MAX * 2];
    std::snprintf(text, sizeof text, format, int(a));
    AlertMessage(text);
}

// A null result marks a style that is not a button; DlgSetButton uses it as its style test.
const char* UnknownButtonText(uint32_t style) {
    switch (style & kDlgStyleMask) {
    case kDlgStylePush:
    case kDlgStylePushDefault:
        return "Unknown Button ID: %d";
    case kDlgStyleCheckBox:
        return "Unknown Checkbox ID: %d";
    case kDlgStyleRadio:
        return "Unknown Radio ID: %d";
    default:
        return nullptr;
    }
}

// Both push styles come through the default. Other styles would too, so UnknownButtonText has to
// reject them first.
DialogItemKind KindForStyle(uint32_t style) {
    switch (style & kDlgStyleMask) {
    case kDlgStyleCheckBox:
        return kItemCheckBox;
    case kDlgStyleRadio:
        return kItemRadioButton;
    default:
        return kItemPushButton;
    }
}

// One bit per item number: item 19 is bit 3 of byte 2. Items from kDlgMixedItems on have no bit
// and never count as mixed.
bool MixedRadio(const AppDialogRecord* record, int16_t item) {
    return record && item < kDlgMixedItems && (record->mixedRadios[item / 8] & (1u << (item % 8)));
}

} // namespace

// State 0 clears and disables a radio or check box whatever the value, 1 shows the value, and 2 or
// more shows it as mixed. A push button has no value to set, so only the disabling applies to it.
int32_t DlgSetButton(uint32_t style, int32_t key, int32_t, int32_t value, int32_t state) {
    if (key == kKeyOkButton || key == kKeyCancelButton || key == kKeyHelpButton) return 1;
    Target t = Resolve(nullptr, key);
    // Done ahead of the checks below, so the flag takes effect even when the call then returns 0
    // for a wrong style or kind.
    if (t.ok && (style & kDlgFlagDisable)) t.dialog->SetEnabled(t.row.item, false);
    const char* unknown = UnknownButtonText(style);
    if (!unknown) {
        char text[LANG_TEXT_MAX * 2];
        std::snprintf(text, sizeof text, "Unknown Button Style ID: %d (%d)",
                      int(style & ~kDlgFlagDisable), int(key));
        AlertMessage(text);
        return 0;
    }
    // The table's kind must agree with the requested style, so a check box key passed with a radio
    // style is reported as an unknown radio.
    if (!t.found || t.row.kind != KindForStyle(style)) {
        AlertNumber(unknown, key);
        return 0;
    }
    if (!t.ok) return 0;
    int16_t item = t.row.item;
    bool mixed = state >= 2;
    bool on = !mixed && value != 0 && state != 0;
    if (t.row.kind == kItemRadioButton) {
        AppDialogRecord* record = t.dialog->record;
        // The mixed state of a radio is held in the dialog record, and its control value is not
        // changed. DlgGetItemValue reads the bit back as 2.
        if (mixed && record && item < kDlgMixedItems)
            record->mixedRadios[item / 8] |= uint8_t(1u << (item % 8));
        if (on)
            t.dialog->ChooseRadio(item);
        else if (!mixed)
            t.dialog->SetValue(item, 0);
    } else if (t.row.kind == kItemCheckBox) {
        if (mixed) {
            // The maximum is raised first so that the mixed value 2 lies within the box's range
            // when it is set.
            t.dialog->SetMaximum(item, 2);
            t.dialog->SetValue(item, 2);
        } else {
            t.dialog->SetValue(item, on ? 1 : 0);
        }
    }
    if (state == 0) t.dialog->SetEnabled(item, false);
    return 1;
}

int32_t DlgItemSetEnabled(int32_t, int32_t key, int32_t enabled) {
    Target t = Resolve(nullptr, key);
    if (!t.ok) return 0;
    // Only ever disables: a nonzero argument leaves the item as it is and does not enable one that
    // was disabled before.
    if (!enabled) t.dialog->SetEnabled(t.row.item, false);
    return 1;
}

int32_t DlgSetItemFlags(uint32_t flags, int32_t key, int32_t enabled) {
    Target t = Resolve(nullptr, key);
    if (!t.ok) return 0;
    if ((flags & kDlgFlagDisable) || !enabled) t.dialog->SetEnabled(t.row.item, false);
    if (flags & kDlgFlagListOptions) t.dialog->SetListOptions(t.row.item, kDlgListOptionWord);
    if (flags & kDlgFlagListSetting) t.dialog->ApplyListSetting(t.row.item, 1);
    return 1;
}

int32_t DlgSetText(int32_t key, int32_t, const char* text) {
    Target t = Resolve(nullptr, key);
    // Success is returned for an unknown key too, so the result does not tell whether the text was
    // set.
    if (t.ok) t.dialog->SetText(t.row.item, text ? text : "");
    return 1;
}

int32_t DlgSetStaticText(int32_t kind, int32_t key, const char* text, int32_t, int32_t enabled) {
    // The ignored kind and keys below 1 count as success, with no lookup and no alert.
    if (kind == kDlgStaticIgnored || key <= 0) return 1;
    Target t = Resolve(nullptr, key);
    if (t.row.kind != kItemStaticText) {
        AlertNumber("Unknown static text ID: %d", key);
        return 0;
    }
    if (!t.ok) return 0;
    t.dialog->SetText(t.row.item, text ? text : "");
    if (!enabled) t.dialog->SetEnabled(t.row.item, false);
    return 1;
}

// Mode 1 writes the content, mode 0 disables the item and keeps its text, and other modes change
// nothing. A non-empty text wins over the number: an empty text with number 25 shows "25".
int32_t DlgSetItem(uint32_t flags, int32_t key, const char* text, int32_t number, int32_t mode) {
    Target t = Resolve(nullptr, key);
    if (!t.ok) return 0;
    if (mode == 1) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", int(number));
        t.dialog->SetText(t.row.item, text && *text ? text : digits);
        if (flags & kDlgFlagDisable) t.dialog->SetEnabled(t.row.item, false);
    } else if (mode == 0) {
        t.dialog->SetEnabled(t.row.item, false);
    }
    return 1;
}

int32_t DlgSetLabeledText(uint32_t flags, int32_t key, const char* label, const char* text,
                          int32_t mode) {
    Target t = Resolve(nullptr, key);
    if (!t.ok) return 0;
    // The label has no key of its own here; it is taken to be the item right after the field, so
    // the dialog's item order has to keep the two together.
    int16_t labelItem = int16_t(t.row.item + 1);
    t.dialog->SetText(labelItem, label ? label : "");
    if (mode == 0) t.dialog->SetEnabled(labelItem, false);
    // The number passed is 0, so an empty or null text in mode 1 shows as "0", not as a blank
    // field.
    return DlgSetItem(flags, key, text, 0, mode);
}

// Mode 0 disables both bar and field, mode 1 shows the value in both, and 2 or more means mixed:
// the bar is disabled but the field is left as it was, for the user to type into.
int32_t DlgSetScrollValue(int32_t, int32_t key, int32_t value, int32_t maximum, int32_t mode) {
    Target t = Resolve(nullptr, key);
    if (!t.ok || t.row.kind != kItemScrollBar) return 0;
    int16_t bar = t.row.item;
    int16_t field = int16_t(bar + 1);
    t.dialog->SetMaximum(bar, maximum);
    t.dialog->SetValue(bar, value);
    t.dialog->SetEnabled(bar, mode == 1);
    // The tag lets an empty number field stay empty. Without it NumberFieldTyped puts "0" there,
    // and the mixed setting would turn into a real value.
    t.dialog->SetMixedTag(bar, mode >= 2);
    if (mode == 0) {
        t.dialog->SetEnabled(field, false);
    } else if (mode == 1) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", int(value));
        t.dialog->SetText(field, digits);
        t.dialog->SetEnabled(field, true);
    }
    return 1;
}

int32_t DlgGroupBreak(int32_t) {
    return 1;
}

void DlgItemHook(int32_t, int32_t, int32_t, int32_t) {}

void DlgMarkItem(int32_t) {}

// Gives the control's value, or 2 for no definite answer: an unresolved key, a disabled item, one
// that is neither check box nor radio, or a mixed radio. A mixed check box already holds 2.
// Callers must not treat the result as a plain boolean.
int32_t DlgGetItemValue(DlgWindow* dialog, int32_t key) {
    Target t = Resolve(dialog, key);
    if (!t.ok) return 2;
    int16_t item = t.row.item;
    DialogItemKind kind = t.dialog->Kind(item);
    if ((kind != kItemCheckBox && kind != kItemRadioButton) || !t.dialog->Enabled(item)) return 2;
    if (kind == kItemRadioButton && MixedRadio(t.dialog->record, item)) return 2;
    return t.dialog->Value(item);
}

int32_t DlgGetRangedNumber(DlgWindow* dialog, int32_t key, int32_t* out, int32_t minimum,
                           int32_t maximum) {
    Target t = Resolve(dialog, key);
    if (!t.ok) return 0;
    // A scroll bar's key stands for three items in a row: with the bar as item 7, the number is
    // read from 8 and the label for the alert from 9.
    int16_t field = t.row.kind == kItemScrollBar ? int16_t(t.row.item + 1) : t.row.item;
    int16_t label = int16_t(field + 1);
    std::string text;
    // A disabled field is read as empty, so it ends in the no-value result and is not checked
    // against the range.
    if (t.dialog->Enabled(field)) text = t.dialog->Text(field).substr(0, kDlgTextChars);
    if (text.empty()) {
        // No value: the caller keeps its current setting.
        if (out) *out = kDlgNoValue;
        return 1;
    }
    int32_t value = 0;
    bool whole = WholeNumber(text, &value);
    // Equal limits switch the check off, and with it the demand for a whole number.
    if (minimum != maximum && (!whole || value < minimum || value > maximum)) {
        char alert[LANG_TEXT_MAX * 3];
        std::snprintf(alert, sizeof alert, "%s must be between %d and %d.",
                      LabelText(t.dialog->Text(label)).c_str(), int(minimum), int(maximum));
        AlertMessage(alert);
        // The offending text is selected for retyping and 0 is returned with the output unwritten.
        // A handler that passes the refusal on keeps the dialog open.
        t.dialog->SelectText(field, 0, kDlgTextChars);
        return 0;
    }
    // Reached only with equal limits; atoi then takes the leading digits, so "12mm" gives 12 and a
    // text without any gives 0.
    if (!whole) value = std::atoi(text.c_str());
    if (out) *out = value;
    return 1;
}

int32_t DlgGetItemText(DlgWindow* dialog, int32_t key, char* out, int32_t size) {
    // Emptied first, so a disabled item or an unresolved key leaves an empty string. The result is
    // 1 in those cases as well.
    CopyOut("", out, size);
    Target t = Resolve(dialog, key);
    if (t.ok && t.dialog->Enabled(t.row.item)) CopyOut(t.dialog->Text(t.row.item), out, size);
    return 1;
}

int32_t DlgGetUpperText(DlgWindow* dialog, int32_t key, char* out, int32_t size) {
    DlgGetItemText(dialog, key, out, size);
    // The cast is needed because toupper is undefined for negative values, which a plain char
    // above 127 may have.
    for (char* c = out; c && *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
    return 1;
}

int32_t DlgGetListText(DlgWindow* dialog, int32_t key, char* out, int32_t size) {
    return DlgGetItemText(dialog, key, out, size);
}

int32_t DlgSetTextOrSelect(DlgWindow* dialog, int32_t key, const char* text) {
    Target t = Resolve(dialog, key);
    // An unknown key is passed over as success, whereas a known one without a usable item or
    // dialog gives 0.
    if (!t.found) return 1;
    if (!t.ok) return 0;
    std::string wanted = text ? text : "";
    switch (t.row.kind) {
    case kItemEditText:
        t.dialog->SetText(t.row.item, wanted.c_str());
        return 1;
    case kItemPopup: {
        // The match is exact, and without one the selection stays as it was. DlgAddPopupEntry
        // strips trailing blanks, so a wanted text that ends in a blank does not match its
        // entries.
        int32_t count = t.dialog->EntryCount(t.row.item);
        for (int32_t k = 0; k < count; ++k) {
            if (t.dialog->EntryText(t.row.item, k) == wanted) {
                t.dialog->SelectEntry(t.row.item, k);
                break;
            }
        }
        return 1;
    }
    default:
        return 0;
    }
}

int32_t DlgAddPopupEntry(DlgWindow* dialog, int32_t key, const char* text, int32_t messageId,
                         int32_t selected) {
    Target t = Resolve(dialog, key);
    if (!t.ok) return 1;
    std::string entry;
    // A given text wins over the message id, but the id is still stored as the entry's value
    // below, and that value is what DlgGetPopupValue returns.
    if (text && *text)
        entry = text;
    else if (messageId == kDlgNoValue)
        entry = kDlgCurrentSettings;
    else {
        char label[LANG_TEXT_MAX + 1];
        LangGetStringChecked(messageId, LANG_TEXT_MAX, label);
        entry = label;
    }
    entry = TrimRight(entry);
    int16_t item = t.row.item;
    // A sorted list may place the entry anywhere, so the value, face and selection must use the
    // returned index and not the last position.
    int32_t index = t.dialog->InsertEntry(item, entry.c_str(), (t.row.option & kControlSorted) != 0);
    if (index < 0) return 1;
    t.dialog->SetEntryValue(item, index, messageId);
    if (messageId == kDlgNoValue && t.row.kind == kItemPopup)
        t.dialog->SetEntryFace(item, index, t.dialog->EntryFace(item, index) | kDlgEntryFaceItalic);
    if (selected) {
        // In a multiple-selection list each selected entry gets its own mark, so several calls add
        // up; elsewhere the entry is made the selection.
        if (t.row.kind == kItemListBox && t.dialog->MultipleSelection(item))
            t.dialog->SetEntryMark(item, index, true);
        else
            t.dialog->SelectEntry(item, index);
    }
    return 1;
}

int32_t DlgSelectEntry(DlgWindow* dialog, int32_t key, int32_t n) {
    Target t = Resolve(dialog, key);
    if (!t.ok) return 0;
    // Callers count entries from 1 and the dialog from 0, so entry 3 is passed as 2.
    t.dialog->SelectEntry(t.row.item, n - 1);
    return 1;
}

int32_t DlgIsEntrySelected(DlgWindow* dialog, int32_t key, int32_t n) {
    Target t = Resolve(dialog, key);
    // Without a dialog only 0 matches, in line with DlgGetListIndex, which gives 0 in that case.
    if (!t.ok) return n == 0 ? 1 : 0;
    int16_t item = t.row.item;
    if (t.row.kind == kItemListBox && t.dialog->MultipleSelection(item))
        return t.dialog->EntryMark(item, n - 1) ? 1 : 0;
    return t.dialog->SelectedEntry(item) == n - 1 ? 1 : 0;
}

int32_t DlgGetListIndex(DlgWindow* dialog, int32_t key) {
    Target t = Resolve(dialog, key);
    if (!t.ok) return 0;
    int32_t selected = t.dialog->SelectedEntry(t.row.item);
    return selected < 0 ? 0 : selected + 1;
}

// The no-value result has more than one source: an unresolved key, no selection, or the
// current-settings entry, which stores that same value.
int32_t DlgGetPopupValue(DlgWindow* dialog, int32_t key) {
    Target t = Resolve(dialog, key);
    if (!t.ok) return kDlgNoValue;
    int32_t selected = t.dialog->SelectedEntry(t.row.item);
    return selected < 0 ? kDlgNoValue : t.dialog->EntryValue(t.row.item, selected);
}

int32_t DlgGetListSelText(DlgWindow* dialog, int32_t key, char* out, int32_t size) {
    // Emptied before the lookup, so with nothing selected the caller gets an empty string together
    // with the result 1.
    CopyOut("", out, size);
    Target t = Resolve(dialog, key);
    if (!t.ok) return 0;
    int32_t selected = t.dialog->SelectedEntry(t.row.item);
    if (selected >= 0) CopyOut(t.dialog->EntryText(t.row.item, selected), out, size);
    return 1;
}

int32_t DlgFocusItem(DlgWindow* dialog, int32_t key) {
    Target t = Resolve(dialog, key);
    if (!t.ok) return 0;
    if (t.row.kind != kItemEditText && t.row.kind != kItemListBox) return 0;
    t.dialog->Focus(t.row.item);
    if (t.dialog->record) t.dialog->record->focusItem = t.row.item;
    // The result is 0 whether or not the focus moved, so it says nothing about success.
    return 0;
}
