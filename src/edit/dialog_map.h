// The edit forms on real dialogs: per form a table that names, for each
// field label, the control key of the dialog item that shows it and the
// item's kind, and one runner that shows a form through the dialog layer
// (open by dialog key, fill the items on initialisation, read them back
// on OK and hand the form to its OK handler, run a push button's action).
//
// Guarantees: a refusal of the OK handler alerts its text (a beep when it
// has none), puts the focus on its field and keeps the dialog open; a
// disabled field, a mixed check box (value 2) and a popup with nothing
// chosen read back unchanged; Cancel leaves the form as it was built; a
// form whose key names no dialog is not shown (the runner answers
// kDlgMapNoDialog and the caller decides).
#pragma once
#include <cstdint>

#include "edit/edithost.h"
#include "edit/forms.h"

enum : int32_t {
    kDlgMapNoDialog = -1, // the form has no dialog to run on
    kFieldMixed = 2,      // a check field's mixed value
};

// One field's item: the label (null: every check field the table names no
// other row for, each one row of a list item), the control key and the
// item kind (xdlg.h).
struct DlgMapRow {
    const char* label;
    int32_t key;
    int16_t kind;
};

// One form's table: the form key and the dialog key it runs on.
struct DlgFormMap {
    int32_t formKey;
    int32_t dialogKey;
    const DlgMapRow* rows;
    int32_t count;
};

// The tables, and the table of one form (null when none).
const DlgFormMap* DlgFormMaps(int32_t* count);
const DlgFormMap* DlgMapFor(int32_t formKey);
// The item kind a field of this kind needs (xdlg.h).
int16_t DlgMapItemKindFor(int32_t fieldKind);
// The dialog key a form runs on: its table's, else the form key itself
// when the dialog table has it; 0 when none.
int32_t DlgMapDialogKey(const EditForm& form);
// The item of one field: its table row, else its own control key (with
// the control table's kind); false when the field has no item.
bool DlgMapBind(const EditForm& form, const EditField& field, int32_t* key, int16_t* kind);

// Runs the form on its dialog: 1 confirmed, 0 cancelled, kDlgMapNoDialog
// when it has none (nothing shown).
int32_t DlgMapRunForm(EditForm* form, EditFormOk onOk);
