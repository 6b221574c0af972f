// The edit forms' builders, look-ups and the user's edits of a field.
#include "edit/forms.h"

#include <cstdlib>

namespace {

// Builds and edits the field list of a form, on which the host and the OK handlers work by label.
// The builders append through Add and return a reference into the fields vector, so a later
// builder call can reallocate it and leave earlier references dangling. FormSet applies a user's
// input with the checks of the field's kind, while FormRefuse records why an OK was turned down.
EditField& Add(EditForm& form, const std::string& label, int32_t kind, int32_t controlKey) {
    form.fields.emplace_back();
    EditField& f = form.fields.back();
    f.label = label;
    f.kind = kind;
    f.controlKey = controlKey;
    return f;
}

// The whole text must be a decimal number: "12" gives 12, while "12a" stops at the a and fails.
// Empty text is refused first, since strtol would leave end on the terminator and return 0. On
// failure *out is untouched.
bool ParseInt(const std::string& text, int32_t* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    *out = int32_t(v);
    return true;
}

} // namespace

EditField& FormText(EditForm& form, const std::string& label, const std::string& text,
                    int32_t controlKey) {
    EditField& f = Add(form, label, kFormFieldText, controlKey);
    f.text = text;
    return f;
}

EditField& FormCheck(EditForm& form, const std::string& label, bool set, int32_t controlKey) {
    EditField& f = Add(form, label, kFormFieldCheck, controlKey);
    f.value = set ? 1 : 0;
    return f;
}

EditField& FormRadio(EditForm& form, const std::string& label, int32_t group, bool set,
                     int32_t controlKey) {
    // Only this button is set here; the others of its group are not cleared, so a caller should
    // pass set for at most one.
    EditField& f = Add(form, label, kFormFieldRadio, controlKey);
    f.group = group;
    f.value = set ? 1 : 0;
    return f;
}

EditField& FormPopup(EditForm& form, const std::string& label, int32_t controlKey) {
    return Add(form, label, kFormFieldPopup, controlKey);
}

EditField& FormList(EditForm& form, const std::string& label, int32_t controlKey) {
    return Add(form, label, kFormFieldList, controlKey);
}

EditField& FormButton(EditForm& form, const std::string& label, EditFieldAction action,
                      int32_t controlKey) {
    EditField& f = Add(form, label, kFormFieldButton, controlKey);
    f.action = action;
    return f;
}

EditField* FormFind(EditForm& form, const std::string& label) {
    // Labels are compared exactly, and the first of two equal labels is the one found.
    for (EditField& f : form.fields)
        if (f.label == label) return &f;
    return nullptr;
}

EditField& FormField(EditForm& form, const std::string& label) {
    EditField* f = FormFind(form, label);
    if (!f) ErrReport(kErrFormNoField, form.key);
    return *f;
}

int32_t FormSet(EditForm& form, const std::string& label, const std::string& value) {
    EditField* f = FormFind(form, label);
    // An unknown label answers 0 here, as a disabled field does; it is not reported as FormField
    // would.
    if (!f || !f->enabled) return 0;
    int32_t n = 0;
    switch (f->kind) {
    case kFormFieldText:
        f->text = value;
        return 1;
    case kFormFieldCheck:
        if (!ParseInt(value, &n) || (n != 0 && n != 1)) return 0;
        f->value = n;
        return 1;
    case kFormFieldRadio:
        if (!ParseInt(value, &n) || (n != 0 && n != 1)) return 0;
        // The clearing pass also hits the field itself, so its own value must be stored
        // afterwards. Setting 0 skips the pass and can leave the group with none set.
        if (n)
            for (EditField& g : form.fields)
                if (g.kind == kFormFieldRadio && g.group == f->group) g.value = 0;
        f->value = n;
        return 1;
    case kFormFieldPopup:
    case kFormFieldList:
        // A number is tried before the entry texts, so with entries "10" and "20" the value "20"
        // means entry 20, not the second. Text matches count from 1, and the last of equal entries
        // wins.
        if (!ParseInt(value, &n)) {
            n = 0;
            for (size_t k = 0; k < f->entries.size(); ++k)
                if (f->entries[k] == value) n = int32_t(k + 1);
            if (!n) return 0;
        }
        // An entry number outside the entries is kept: the OK handler
        // judges it as the dialog would.
        f->value = n;
        return 1;
    default:
        return 0;
    }
}

std::string FormRadioSet(const EditForm& form, int32_t group) {
    for (const EditField& f : form.fields)
        if (f.kind == kFormFieldRadio && f.group == group && f.value) return f.label;
    return "";
}

int32_t FormRefuse(EditForm& form, const std::string& text, const std::string& field) {
    form.refusalText = text;
    form.refusalField = field;
    return kFormRefused;
}
