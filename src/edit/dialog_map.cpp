// The forms' dialog tables and the runner over the dialog layer. Fields
// are written on the handler's initialisation (texts, check boxes with a
// mixed state, radio buttons, popup and list entries valued by their
// number, disabled items), read back on OK and before a push button's
// action, and the form's OK handler judges them.
#include "edit/dialog_map.h"

#include <cstdio>
#include <string>
#include <vector>

#include "db/lang.h"
#include "edit/checkdialogs.h"
#include "edit/forms.h"
#include "edit/printview.h"
#include "shell/dlglayer.h"
#include "shell/dlgtables.h"
#include "toolbox/ui/xdlg.h"

namespace {

constexpr int16_t C = kItemCheckBox;
constexpr int16_t R = kItemRadioButton;
constexpr int16_t E = kItemEditText;
constexpr int16_t L = kItemListBox;
constexpr int16_t P = kItemPopup;
constexpr int16_t B = kItemPushButton;

// These keys serve as form key and dialog key alike in kMaps, and kTextRoom is the byte size of
// ReadBack's buffer, terminator included.
enum : int32_t {
    kDialogEditComp = 57402,
    kDialogFootprintSelection = 64480,
    kDialogAttachment = 57650,
    kDialogJumperLengths = 57250,
    kDialogTextEdit = 57802,
    kTextRoom = 256, // an item's text as read back
};

constexpr DlgMapRow kDesignRules[] = {
    {kLabelViaLocation, kItemViaLocation, C}, {kLabelContinuity, kItemContinuity, C},
    {kLabelSmtDispersion, kItemSmtDispersion, C}, {kLabelPadExit, kItemPadExit, C},
    {kLabelNetRules, kItemNetRules, C},
};
constexpr DlgMapRow kTestPointRules[] = {
    {kLabelTpFromVias, kItemTpFromVias, C}, {kLabelTpUnderComps, kItemTpUnderComps, C},
    {kLabelTpThruPins, kItemTpThruPins, C}, {kLabelTpPitch, kItemTpPitch, E},
};
constexpr DlgMapRow kPrintView[] = {
    {kLabelScreenPlot, kItemScreenPlot, R}, {kLabelScaledPlot, kItemScaledPlot, R},
    {kLabelPlotTitle, kItemPlotTitle, E},   {kLabelPlotRatio, kItemPlotRatio, E},
    {kLabelDeviceSetup, kItemDeviceSetup, B},
};
constexpr DlgMapRow kTrackWidth[] = {
    {"New Width:", 56320, E}, {"Segment", 56330, R}, {"Connection", 56335, R}, {"Net", 56340, R},
};
constexpr DlgMapRow kViaSelection[] = {{"Select Via Type", 56358, P}};
constexpr DlgMapRow kFind[] = {{"Item name: ", 50301, E}};
// One list row per via type, the ticked ones marked.
constexpr DlgMapRow kAssignVia[] = {{nullptr, 64590, L}};
// The leading and trailing blanks belong to the labels. DlgMapBind compares whole strings, so a
// row whose padding differs from the form's label does not match, and a field left without an item
// is neither shown nor read back.
constexpr DlgMapRow kEditComp[] = {
    {"Edit Component", 57410, E}, {"Add Component", 57412, E}, {"         X", 57420, E},
    {"         Y", 57422, E},     {"  Rotation", 57424, E},    {"Routing Enabled", 57460, C},
};
constexpr DlgMapRow kEditLayer[] = {
    {"Layer Name    ", 57212, E}, {"Layer NickName", 57216, E}, {"Layer Type   ", 57228, P},
    {"  Jumper Attributes..  ", 57230, B},
};
constexpr DlgMapRow kEditNet[] = {
    {"Routing Enabled", 57530, C}, {"Highlight      ", 57545, C}, {"Retry Enabled  ", 57525, C},
    {"Shove Enabled  ", 57540, C}, {"Share Enabled  ", 57535, C}, {"  Net reconn..  ", 57543, P},
    {"Con Width", 57580, E},       {"Min Width", 57570, E},       {"Max Width", 57585, E},
};
constexpr DlgMapRow kEditObstacle[] = {
    {"Obstacle name", 57611, E},
    {"Obstacle width", 57621, E},
    {"Obstacle layer", 57631, P},
    {"Obstacle Type ", 57602, P},
    {"Net attachment (\"-\" for none):", 57641, E},
    {"Comp attachment..", 57643, B},
};
// The ampersands are compared as well: a form field must carry "Pad &Width: " with the ampersand
// and the final blank to reach item 56930.
constexpr DlgMapRow kEditThrucode[] = {
    {"Non-Plated        ", 56907, C}, {"Pad Shape", 56910, P},    {"Pad &Width: ", 56930, E},
    {"Pad &Height:", 56920, E},       {"&X Offset:  ", 56940, E}, {"&Y Offset:  ", 56950, E},
};
constexpr DlgMapRow kFootprintSelection[] = {{"Select New Footprint", 64482, L}};
constexpr DlgMapRow kAttachment[] = {
    {"None               ", 57652, R}, {"Attach to Component", 57653, R},
    {"Attach to Footprint", 57654, R}, {"Component name ", 57656, E},
    {"Attach to pin      ", 57659, R}, {"Pin name       ", 57660, E},
};
constexpr DlgMapRow kJumperLengths[] = {
    {"Jumper Designator Prefix", 57252, E}, {"Horizontal or Vertical", 57254, R},
    {"Horizontal Only       ", 57255, R},   {"Vertical Only         ", 57256, R},
    {"Jumper 1: Length", 57261, E},         {"Jumper 2: Length", 57262, E},
    {"Jumper 3: Length", 57263, E},         {"Jumper 4: Length", 57264, E},
    {"Jumper 5: Length", 57265, E},
};
constexpr DlgMapRow kTextEdit[] = {
    {"Text String", 57810, E},      {"Static          ", 57814, R}, {"Comp Name       ", 57815, R},
    {"Footprint Name  ", 57816, R}, {"Package Name    ", 57817, R}, {"Pin Name        ", 57818, R},
    {"Comp Detail     ", 57819, R}, {"Footprint Detail", 57820, R}, {"Line Width ", 57822, E},
    {"Text Height", 57824, E},      {"Radius     ", 57826, E},      {"Rotation   ", 57828, E},
    {"Char Rot   ", 57830, E},      {"Char Aspect", 57832, E},      {"Mirrored", 57834, C},
    {"Layer   ", 57836, E},         {"Comp Attachment..", 57838, B},
};

// The row count is taken with sizeof, so the argument must be the array itself; a pointer would
// compile and give a wrong count.
#define PLV_MAP(form, dialog, rows) {form, dialog, rows, int32_t(sizeof rows / sizeof rows[0])}
constexpr DlgFormMap kMaps[] = {
    PLV_MAP(kFormDesignRules, kFormDesignRules, kDesignRules),
    PLV_MAP(kFormTestPointRules, kFormTestPointRules, kTestPointRules),
    PLV_MAP(kFormPrintView, kFormPrintView, kPrintView),
    PLV_MAP(56315, 56315, kTrackWidth),
    PLV_MAP(56355, 56355, kViaSelection),
    PLV_MAP(50362, 50362, kFind),
    PLV_MAP(64571, 64571, kAssignVia),
    PLV_MAP(kDialogEditComp, kDialogEditComp, kEditComp),
    PLV_MAP(57200, 57200, kEditLayer),
    PLV_MAP(57502, 57502, kEditNet),
    PLV_MAP(57646, 57646, kEditObstacle),
    PLV_MAP(56903, 56903, kEditThrucode),
    PLV_MAP(kDialogFootprintSelection, kDialogFootprintSelection, kFootprintSelection),
    PLV_MAP(kDialogAttachment, kDialogAttachment, kAttachment),
    PLV_MAP(kDialogJumperLengths, kDialogJumperLengths, kJumperLengths),
    PLV_MAP(kDialogTextEdit, kDialogTextEdit, kTextEdit),
};
#undef PLV_MAP

// ---- the run ----------------------------------------------------------------

struct Binding {
    // An index stays valid if the vector's storage moves, but it is fixed before the dialog opens.
    // A button's action must therefore not remove or reorder the form's fields, or the later Fill
    // and ReadBack would pair values with the wrong items.
    size_t field; // index into the form's fields
    // Bindings that are rows of one list share the same key and differ in their row number.
    int32_t key;
    int16_t kind;
    // Zero for a field that has an item of its own; Fill and ReadBack test for a row above zero
    // before they look at the kind.
    int32_t row;  // a check field shown as a list row: its row (from 1)
};

// Lives on the stack of DlgMapRunForm, which also puts its address into s_runs and takes it off
// again. The form belongs to the caller and is changed in place.
struct Run {
    EditForm* form;
    EditFormOk onOk;
    std::vector<Binding> bindings;
    DlgWindow* window;
};

// The runs in progress, innermost last (a button's action may run a
// nested form).
std::vector<Run*> s_runs;

// Searches from the innermost run outwards. When no window matches, as when DlgMapRunForm got no
// current record and left the window null, the innermost run answers; null comes back only with no
// run in progress.
Run* RunOf(DlgWindow* dialog) {
    for (auto it = s_runs.rbegin(); it != s_runs.rend(); ++it)
        if ((*it)->window == dialog) return *it;
    return s_runs.empty() ? nullptr : s_runs.back();
}

// An edit text followed by a static text shows its caption there: the
// catalogue text of the item's key (the component name's "Add Component"
// or "Edit Component", each jumper's "Footprint"), else the field's label.
void WriteText(DlgWindow* dialog, const EditField& f, int32_t key) {
    bool found = false;
    const ControlRow row = DlgFindItem(key, &found);
    // The caption is looked for in the item numbered directly after the edit text, so the order of
    // items in the dialog decides which branch is taken.
    if (!found || !dialog || dialog->Kind(int16_t(row.item + 1)) != kItemStaticText) {
        DlgSetText(key, 0, f.text.c_str());
        return;
    }
    char caption[LANG_TEXT_MAX + 1] = {};
    // A zero answer means the catalogue gave no text; the field's label then fills the buffer, cut
    // to its size if it is longer.
    if (!LangGetString(key, LANG_TEXT_MAX, caption))
        std::snprintf(caption, sizeof caption, "%s", f.label.c_str());
    DlgSetLabeledText(0, key, caption, f.text.c_str(), 1);
    DlgSetText(key, 0, f.text.c_str()); // an empty text stays empty (not "0")
}

void WriteButton(const EditField& f, const Binding& b) {
    const uint32_t style = b.kind == kItemRadioButton ? kDlgStyleRadio : kDlgStyleCheckBox;
    // The mixed state is sent as value 0 with a last argument of 2, a plain state as its own value
    // with 1. A field value of 2 thus gives (0, 2), and a value of 1 gives (1, 1).
    if (f.value >= kFieldMixed)
        DlgSetButton(style, b.key, 0, 0, 2);
    else
        DlgSetButton(style, b.key, 0, f.value, 1);
}

// Entries are numbered from 1, in the numbering that the field's value uses. With three entries
// and a value of 2, the second is added as chosen; a value of 0 matches no entry, so nothing is
// chosen.
void AddEntries(const EditField& f, const Binding& b) {
    for (size_t k = 0; k < f.entries.size(); ++k) {
        const int32_t n = int32_t(k + 1);
        // An empty text would fetch the catalogue text of the entry's number.
        const char* text = f.entries[k].empty() ? " " : f.entries[k].c_str();
        DlgAddPopupEntry(nullptr, b.key, text, n, f.value == n ? 1 : 0);
    }
}

// Writes the form's values into the dialog. With entries true, at initialisation, popups and lists
// receive their entries; with false, after a button's action, the entries stay as they were added
// and only the choice is moved, so an action's change to the entry texts is not sent.
void Fill(Run& run, DlgWindow* dialog, bool entries) {
    bool listOptionsSet = false;
    for (const Binding& b : run.bindings) {
        const EditField& f = run.form->fields[b.field];
        if (b.row > 0) {
            if (!entries) continue;
            // The options are set once, ahead of the first row added. The flag covers the whole
            // pass, not one key, so a form can have one list made of check fields.
            if (!listOptionsSet) DlgSetItemFlags(kDlgFlagListOptions, b.key, 1);
            listOptionsSet = true;
            DlgAddPopupEntry(nullptr, b.key, f.label.c_str(), b.row, f.value == 1 ? 1 : 0);
            continue;
        }
        switch (b.kind) {
        case kItemEditText:
            WriteText(dialog, f, b.key);
            break;
        case kItemCheckBox:
        case kItemRadioButton:
            WriteButton(f, b);
            break;
        case kItemPopup:
        case kItemListBox:
            // A value of 0 stands for no choice, so no entry is selected for it and the dialog's
            // present choice is left alone.
            if (entries)
                AddEntries(f, b);
            else if (f.value > 0)
                DlgSelectEntry(nullptr, b.key, f.value);
            break;
        default:
            break;
        }
        if (!f.enabled) DlgItemSetEnabled(0, b.key, 0);
    }
}

// Copies the dialog's state into the form before anything judges or uses it: Ok calls it ahead of
// the OK handler, Button ahead of the action. Disabled fields are passed over and keep the value
// the form gave them.
void ReadBack(Run& run, DlgWindow* dialog) {
    for (const Binding& b : run.bindings) {
        EditField& f = run.form->fields[b.field];
        if (!f.enabled) continue;
        if (b.row > 0) {
            // The row number given by DlgMapRunForm picks the entry, so the rows must have been
            // added under those same numbers, as Fill does.
            f.value = DlgIsEntrySelected(dialog, b.key, b.row) ? 1 : 0;
            continue;
        }
        switch (b.kind) {
        case kItemEditText: {
            char text[kTextRoom] = {};
            DlgGetItemText(dialog, b.key, text, sizeof text);
            f.text = text;
            break;
        }
        case kItemCheckBox:
        case kItemRadioButton: {
            const int32_t v = DlgGetItemValue(dialog, b.key);
            // Another value is not stored, so a field that holds 2 and whose control reads 2
            // remains mixed instead of being forced on or off.
            if (v == 0 || v == 1) f.value = v;
            break;
        }
        case kItemPopup: {
            const int32_t v = DlgGetPopupValue(dialog, b.key);
            // With nothing chosen the field keeps its earlier number, which lets a caller tell an
            // untouched popup from a new choice.
            if (v != kDlgNoValue) f.value = v;
            break;
        }
        case kItemListBox:
            // Unlike the popup's value, the index is stored without a test, whatever the call
            // answers.
            f.value = DlgGetListIndex(dialog, b.key);
            break;
        default:
            break;
        }
    }
}

// Finds the item to focus by the field's label. Where labels repeat, the first bound field wins; 0
// means that no bound field has this label, and Ok then leaves the focus where it is.
int32_t KeyOfField(const Run& run, const std::string& label) {
    for (const Binding& b : run.bindings)
        if (run.form->fields[b.field].label == label) return b.key;
    return 0;
}

// Answers 1 to let the dialog close and 0 to keep it open. The values are already in the form when
// the handler judges them, so a refused entry stays there until the next reading replaces it.
int32_t Ok(Run& run, DlgWindow* dialog) {
    ReadBack(run, dialog);
    EditForm& form = *run.form;
    // A form without a handler counts as accepted once its values have been read.
    if (!run.onOk || run.onOk(&form) == kFormAccepted) return 1;
    if (form.refusalText.empty())
        EHost().beep();
    else
        EHost().alert(form.refusalText);
    if (const int32_t key = KeyOfField(run, form.refusalField)) DlgFocusItem(dialog, key);
    return 0;
}

// Runs the action of the first button field bound to this key; a key with no such field, or a
// button without an action, does nothing.
void Button(Run& run, DlgWindow* dialog, int32_t key) {
    for (const Binding& b : run.bindings) {
        EditField& f = run.form->fields[b.field];
        if (b.key != key || f.kind != kFormFieldButton || !f.action) continue;
        // The action works on the form, not on the dialog, so what the user has typed must be in
        // the form first. Without this step the Fill below would also overwrite the typed text
        // with the old values.
        ReadBack(run, dialog);
        f.action(run.form);
        Fill(run, dialog, false);
        return;
    }
}

// The dialog layer passes in a window but no form, so the run is looked up through s_runs. Of the
// codes handled here, only OK can answer 0.
int32_t Handler(DlgWindow* dialog, int32_t code, int32_t key) {
    Run* run = RunOf(dialog);
    if (!run) return 1;
    switch (code) {
    case kDlgCodeInit:
        Fill(*run, dialog, true);
        return 1;
    case kDlgCodeOk:
        return Ok(*run, dialog);
    case kDlgCodeButton:
        Button(*run, dialog, key);
        return 1;
    default:
        return 1;
    }
}

} // namespace

const DlgFormMap* DlgFormMaps(int32_t* count) {
    if (count) *count = int32_t(sizeof kMaps / sizeof kMaps[0]);
    return kMaps;
}

// Compares the form key, not the dialog key. Null is a normal answer: DlgMapDialogKey then tries
// the form key itself as a dialog key.
const DlgFormMap* DlgMapFor(int32_t formKey) {
    for (const DlgFormMap& m : kMaps)
        if (m.formKey == formKey) return &m;
    return nullptr;
}

// Goes by the field's kind alone, while DlgMapBind reports the kind of the item found. The two can
// differ: a check field asks for a check box here but is bound as a list box through kAssignVia.
int16_t DlgMapItemKindFor(int32_t fieldKind) {
    switch (fieldKind) {
    case kFormFieldText:
        return kItemEditText;
    case kFormFieldCheck:
        return kItemCheckBox;
    case kFormFieldRadio:
        return kItemRadioButton;
    case kFormFieldPopup:
        return kItemPopup;
    case kFormFieldList:
        return kItemListBox;
    case kFormFieldButton:
        return kItemPushButton;
    default:
        return kItemNone;
    }
}

int32_t DlgMapDialogKey(const EditForm& form) {
    if (const DlgFormMap* m = DlgMapFor(form.key)) return m->dialogKey;
    return DlgFindTemplate(form.key) ? form.key : 0;
}

// Tries the field's control key, then an equal label in the form's table, then a row without a
// label. On false, key and kind are left untouched, so the caller's starting values remain.
bool DlgMapBind(const EditForm& form, const EditField& field, int32_t* key, int16_t* kind) {
    // A field's own control key comes first: it tells apart fields whose
    // captions repeat (the attachment dialog's two "None" buttons, the
    // jumpers' "Footprint" texts).
    if (field.controlKey != 0) {
        bool found = false;
        const ControlRow row = DlgFindItem(field.controlKey, &found);
        if (found) {
            *key = row.key;
            *kind = row.kind;
            return true;
        }
    }
    if (const DlgFormMap* m = DlgMapFor(form.key)) {
        for (int32_t k = 0; k < m->count; ++k) {
            const DlgMapRow& row = m->rows[k];
            if (row.label && field.label == row.label) {
                *key = row.key;
                *kind = row.kind;
                return true;
            }
        }
        // This second pass comes after the named rows have all been tried, so a check field with a
        // row of its own is not swallowed by the list, wherever the null row stands in the table.
        for (int32_t k = 0; k < m->count; ++k) {
            const DlgMapRow& row = m->rows[k];
            if (!row.label && field.kind == kFormFieldCheck) {
                *key = row.key;
                *kind = row.kind;
                return true;
            }
        }
    }
    return false;
}

// Binds the fields first, then opens the dialog and runs it. The form must outlive the call, since
// the handler writes to it during the modal run.
int32_t DlgMapRunForm(EditForm* form, EditFormOk onOk) {
    const int32_t dialogKey = DlgMapDialogKey(*form);
    if (!dialogKey) return kDlgMapNoDialog;
    Run run{form, onOk, {}, nullptr};
    int32_t rows = 0;
    for (size_t k = 0; k < form->fields.size(); ++k) {
        const EditField& f = form->fields[k];
        Binding b{k, 0, kItemNone, 0};
        if (!DlgMapBind(*form, f, &b.key, &b.kind)) continue;
        // A check field that landed on a list box becomes one row of it. Three such fields get
        // rows 1, 2 and 3 in form order; a real list field keeps row 0 and is handled as a whole.
        if (b.kind == kItemListBox && f.kind == kFormFieldCheck) b.row = ++rows;
        run.bindings.push_back(b);
    }
    // A dialog that fails to open gives the same answer as a missing one, so the caller's fallback
    // covers both cases.
    if (!DlgOpen(&Handler, dialogKey, form->title.c_str())) return kDlgMapNoDialog;
    run.window = DlgCurrentRecord() ? DlgCurrentRecord()->window : nullptr;
    // The run must be on the stack before the modal loop starts, because Handler finds its form
    // there. Nested runs end before the outer one continues, so taking off the last entry removes
    // this run.
    s_runs.push_back(&run);
    const int32_t accepted = DlgRunModal();
    s_runs.pop_back();
    return accepted ? 1 : 0;
}
