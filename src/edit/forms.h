// The edit forms: the portable model of a dialog that the editing tools
// fill and the host runs. A form holds the dialog's catalogue key, its
// title and its fields, each addressed by its exact label ("New Width:"):
// the kind, the value, whether it is enabled, the entries of a popup or a
// list, a button's action and the control key the presenting host fills.
// The form's OK handler validates and applies; it answers 0 (accepted) or
// a refusal with a text and the field concerned (no text: a silent beep),
// and the host then keeps the dialog open.
//
// Guarantees: a field looked up by a label the form lacks is an internal
// error, never a silent no-op; radio buttons of one group have at most one
// set.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "db/err.h"
#include "edit/edithost.h"

enum : ErrCode {
    kErrFormNoField = 56990, // a form field looked up by a label the form lacks
};

enum EditFieldKind : int32_t {
    kFormFieldText = 1,
    kFormFieldCheck = 2,
    kFormFieldRadio = 3,
    kFormFieldPopup = 4,  // value: the chosen entry, 1..entries
    kFormFieldList = 5,   // value: the selected entry, 1..entries, 0 none
    kFormFieldButton = 6,
};

enum : int32_t {
    kFormAccepted = 0,
    kFormRefused = 1,
};

// A button's action; it may run a nested form.
typedef void (*EditFieldAction)(EditForm* form);

struct EditField {
    std::string label;
    int32_t kind = kFormFieldText;
    std::string text;   // a text field's contents
    int32_t value = 0;  // check and radio 0/1; popup and list the entry
    bool enabled = true;
    std::vector<std::string> entries;
    int32_t group = 0;  // radio buttons of one group exclude each other
    int32_t controlKey = 0; // the item's catalogue key, for the presenting host
    EditFieldAction action = nullptr;
};

struct EditForm {
    int32_t key = 0; // the dialog's catalogue key
    std::string title;
    std::vector<EditField> fields;
    // The last refusal of the OK handler.
    std::string refusalText;
    std::string refusalField;
    void* context = nullptr; // the caller's own record
};

// Builders: each appends a field and answers it.
EditField& FormText(EditForm& form, const std::string& label, const std::string& text,
                    int32_t controlKey = 0);
EditField& FormCheck(EditForm& form, const std::string& label, bool set, int32_t controlKey = 0);
EditField& FormRadio(EditForm& form, const std::string& label, int32_t group, bool set,
                     int32_t controlKey = 0);
EditField& FormPopup(EditForm& form, const std::string& label, int32_t controlKey = 0);
EditField& FormList(EditForm& form, const std::string& label, int32_t controlKey = 0);
EditField& FormButton(EditForm& form, const std::string& label, EditFieldAction action,
                      int32_t controlKey = 0);

// The field of that label; an internal error when the form has none.
EditField& FormField(EditForm& form, const std::string& label);
// The field of that label, null when none.
EditField* FormFind(EditForm& form, const std::string& label);
// Sets a field as the user would: text for a text field, 0/1 for a check
// box, 1 for a radio button (clearing the others of its group), the entry
// number (or the entry's text) for a popup or a list. 0 when the value
// does not fit the field.
int32_t FormSet(EditForm& form, const std::string& label, const std::string& value);
// The label of the set radio button of a group, "" when none.
std::string FormRadioSet(const EditForm& form, int32_t group);
// An OK handler's refusal: records text and field; answers kFormRefused.
int32_t FormRefuse(EditForm& form, const std::string& text, const std::string& field);
