// The object dialogs' shared runs, played natively on the fake dialog and
// under Wine through the real modal loop: per dialog a form shaped as the
// editing code builds it (the same labels and control keys), the user's
// steps (items set through the Dlg* operations, then a press of OK,
// Cancel or a push button that may open a nested dialog) and the record
// the form must hold afterwards. Both runs compare with the same record,
// so the two dialog sides agree item for item.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "edit/dialog_map.h"
#include "edit/forms.h"
#include "shell/dlglayer.h"
#include "shell/dlgtables.h"
#include "shell/dlgwindow.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/ui/xdlg.h"

// Turns each dialog case into one comparable line: DialogCaseRun builds the form, runs it through
// DlgMapRunForm and joins the result code to the fields' values, while the caller's modal side
// plays the steps in list order. A nested form reports through g_dialogCaseNested, which ties a
// run to the button handler it triggers, so runs must not overlap. The two press constants are
// negative to stay apart from the positive control keys that share the press field, and
// DialogCaseItem turns both sorts into item numbers.
enum : int32_t {
    kPressOk = -1,     // a step's press: OK
    kPressCancel = -2, // a step's press: Cancel
};

// One visit to a dialog, ending in one press. A dialog that is left for a nested one and returned
// to needs a step for each visit, with the nested dialog's step between them.
struct DialogStep {
    int32_t dialogKey;                   // the dialog the step acts on
    std::function<void(DlgWindow*)> act; // the user's settings
    int32_t press;                       // kPressOk, kPressCancel or a button's key
    // Set on the step whose press opens the dialog; DialogCaseOpens then takes the following
    // step's dialogKey as the one opened.
    bool nests = false;                  // the press opens a nested dialog
};

// A case must have at least one step, since DialogCaseOpens reads the first without a check. The
// build function makes a new form on each call, so a run never starts from values an earlier run
// left behind.
struct DialogCase {
    const char* name;
    std::function<EditForm()> build;
    std::vector<DialogStep> steps;
    // Starts with the result of DlgMapRunForm, 1 after OK and 0 after Cancel, then a colon and the
    // fields. A nested form follows after " / " with its own result, as in "1:A=2 / 1:B=0".
    const char* record; // the form (and a nested form) after the run
};

// The item number of a control key.
inline int16_t DialogCaseItem(int32_t key) {
    // The two pseudo-keys are settled first because they are not control keys and have no place in
    // the table lookup.
    if (key == kPressOk) return kItemOk;
    if (key == kPressCancel) return kItemCancel;
    bool found = false;
    // The found flag is not passed on, so the key has to be one the dialog tables hold.
    return DlgFindItem(key, &found).item;
}

// A form's fields as one line: label=text for texts, label=value else.
inline std::string DialogCaseRecord(const EditForm& form) {
    std::string out;
    for (const EditField& f : form.fields) {
        // A button holds no value to compare, so it is left out of the record.
        if (f.kind == kFormFieldButton) continue;
        // Testing the output rather than the field's position keeps a skipped button from leaving
        // a stray separator.
        if (!out.empty()) out += "|";
        // The label goes in with its padding, so the expected records must carry the same trailing
        // and leading spaces. Popups and lists give the position of the chosen entry counted from
        // 1, not its text.
        out += f.label + "=" + (f.kind == kFormFieldText ? f.text : std::to_string(f.value));
    }
    return out;
}

// The nested form's record, kept by the button that ran it.
inline std::string g_dialogCaseNested;

inline std::string DialogCaseText(DlgWindow* d, int32_t key) {
    // Zero-filled, so the result is an empty string if nothing is written to it.
    char text[256] = {};
    DlgGetItemText(d, key, text, sizeof text);
    return text;
}

// The obstacle dialog's attachment button: the attachment dialog with the
// pin choice, its two "None" buttons told apart by their keys.
inline void DialogCaseAttach(EditForm*) {
    EditForm f;
    f.key = 57650;
    f.title = "Comp/Footprint Attachment";
    // Both groups start with an identical label, so the label alone could not say which control is
    // meant; the explicit keys 57652 and 57658 do. The number before the state is the radio group,
    // which lets each group have its own selected button.
    FormRadio(f, "None               ", 1, true, 57652);
    FormRadio(f, "Attach to Component", 1, false);
    FormRadio(f, "Attach to Footprint", 1, false);
    FormText(f, "Component name ", "");
    FormRadio(f, "None               ", 2, true, 57658);
    FormRadio(f, "Attach to pin      ", 2, false);
    FormText(f, "Pin name       ", "");
    const int32_t r = DlgMapRunForm(&f, nullptr);
    // Stored rather than returned because the handler has no result. It must follow the run, as
    // the user's settings reach the form only then.
    g_dialogCaseNested = std::to_string(r) + ":" + DialogCaseRecord(f);
}

inline EditForm DialogCaseForm(int32_t key, const char* title) {
    EditForm f;
    f.key = key;
    f.title = title;
    return f;
}

// Each case pairs starting values with steps that change some fields and leave others, so the
// record shows both that edits arrive and that untouched fields survive.
inline std::vector<DialogCase> DialogCases() {
    std::vector<DialogCase> cases;
    cases.push_back(
        {"Test Point Rules",
         [] {
             EditForm f = DialogCaseForm(63103, "Test Point Rules");
             FormCheck(f, "Generate test points from vias      ", true, 63150);
             FormCheck(f, "Test points allowed under components", false, 63152);
             FormCheck(f, "Thru-hole pins valid as test points ", false, 63154);
             FormText(f, "Test Point Pitch ", "10", 63156);
             return f;
         },
         {{63103,
           [](DlgWindow* d) {
               // Read before any change, to show that the form's starting text reached the dialog.
               EXPECT_EQ(DialogCaseText(d, 63156), "10");
               // The fourth argument is the new state: 1 here turns the record's 0 into 1, and a 0
               // in other cases clears a box.
               DlgSetButton(kDlgStyleCheckBox, 63154, 0, 1, 1);
               DlgSetText(63156, 0, "12");
           },
           kPressOk}},
         "1:Generate test points from vias      =1|Test points allowed under components=0|"
         "Thru-hole pins valid as test points =1|Test Point Pitch =12"});
    cases.push_back({"Via Selection",
                     [] {
                         EditForm f = DialogCaseForm(56355, "Via Selection");
                         // The returned reference is filled in before another field is added, so
                         // it is not used after the form's field list has grown.
                         EditField& p = FormPopup(f, "Select Via Type", 56358);
                         p.entries = {"V1", "V2", "V3"};
                         p.value = 1;
                         return f;
                     },
                     {{56355, [](DlgWindow*) { DlgSelectEntry(nullptr, 56358, 3); }, kPressOk}},
                     "1:Select Via Type=3"});
    cases.push_back({"Find and Select Item",
                     [] {
                         EditForm f = DialogCaseForm(50362, "Find and Select Item");
                         FormText(f, "Item name: ", "", 50301);
                         return f;
                     },
                     {{50362, [](DlgWindow*) { DlgSetText(50301, 0, "U2"); }, kPressOk}},
                     "1:Item name: =U2"});
    cases.push_back(
        {"Add/Edit Component",
         [] {
             EditForm f = DialogCaseForm(57402, "Edit Component U1");
             // These text fields carry no key, yet the steps reach them by key: 57410 is this one
             // and 57420 is X. The link therefore rests on the labels, whose exact spacing
             // matters.
             FormText(f, "Edit Component", "U1");
             FormText(f, "         X", "");
             FormText(f, "         Y", "");
             FormText(f, "  Rotation", "");
             FormCheck(f, "Routing Enabled", true, 57460);
             return f;
         },
         {{57402,
           [](DlgWindow* d) {
               EXPECT_EQ(DialogCaseText(d, 57410), "U1");
               // The item right after the edit item shows the label, so this checks the caption
               // beside the text as well as the text itself.
               EXPECT_EQ(d->Text(int16_t(DialogCaseItem(57410) + 1)), "Edit Component");
               DlgSetText(57420, 0, "3.5");
               DlgSetButton(kDlgStyleCheckBox, 57460, 0, 0, 1);
           },
           kPressOk}},
         "1:Edit Component=U1|         X=3.5|         Y=|  Rotation=|Routing Enabled=0"});
    // The one case that ends in Cancel. The step changes the nickname to TP and the type to 2, but
    // the record keeps T and 1, since a cancelled run must leave the form as built.
    cases.push_back({"Edit Layer",
                     [] {
                         EditForm f = DialogCaseForm(57200, "Edit Layer");
                         FormText(f, "Layer Name    ", "TOP", 57212);
                         FormText(f, "Layer NickName", "T", 57216);
                         EditField& p = FormPopup(f, "Layer Type   ", 57228);
                         p.entries = {"Etch", "Plane", "Doc"};
                         p.value = 1;
                         FormButton(f, "  Jumper Attributes..  ", nullptr);
                         return f;
                     },
                     {{57200,
                       [](DlgWindow* d) {
                           EXPECT_EQ(DialogCaseText(d, 57212), "TOP");
                           DlgSetText(57216, 0, "TP");
                           DlgSelectEntry(nullptr, 57228, 2);
                       },
                       kPressCancel}},
                     "0:Layer Name    =TOP|Layer NickName=T|Layer Type   =1"});
    cases.push_back(
        {"Jumper Lengths",
         [] {
             EditForm f = DialogCaseForm(57250, "Jumper Lengths");
             FormText(f, "Jumper Designator Prefix", "W");
             FormRadio(f, "Horizontal or Vertical", 1, true);
             FormRadio(f, "Horizontal Only       ", 1, false);
             FormRadio(f, "Vertical Only         ", 1, false);
             // Five rows of two fields. Only the footprints get explicit keys, 57271 to 57275, so
             // row 2 is 57272, while its length is reached at 57262 without one.
             for (int32_t n = 1; n <= 5; ++n) {
                 FormText(f, "Jumper " + std::to_string(n) + ": Length", n == 1 ? "1" : "");
                 FormText(f, "Jumper " + std::to_string(n) + ": Footprint", "-", 57270 + n);
             }
             return f;
         },
         {{57250,
           [](DlgWindow* d) {
               // The dialog shows the bare caption, although the form's label, and so the record,
               // has the row in front: "Jumper 2: Footprint".
               EXPECT_EQ(d->Text(int16_t(DialogCaseItem(57272) + 1)), "Footprint");
               EXPECT_EQ(DialogCaseText(d, 57271), "-");
               DlgSetText(57262, 0, "0.5");
               DlgSetText(57272, 0, "JMP2");
               // Only Horizontal Only is switched on, yet the record expects Horizontal or
               // Vertical to be 0, so selecting one button must clear the others in its group.
               DlgSetButton(kDlgStyleRadio, 57255, 0, 1, 1);
           },
           kPressOk}},
         "1:Jumper Designator Prefix=W|Horizontal or Vertical=0|Horizontal Only       =1|"
         "Vertical Only         =0|Jumper 1: Length=1|Jumper 1: Footprint=-|Jumper 2: Length=0.5|"
         "Jumper 2: Footprint=JMP2|Jumper 3: Length=|Jumper 3: Footprint=-|Jumper 4: Length=|"
         "Jumper 4: Footprint=-|Jumper 5: Length=|Jumper 5: Footprint=-"});
    cases.push_back({"Add/Edit Net",
                     [] {
                         EditForm f = DialogCaseForm(57502, "Edit 2 Nets");
                         FormCheck(f, "Routing Enabled", true, 57530);
                         // The builder returns the field, so its value can be replaced in place.
                         // No step touches this box, and the mixed state must come back as 2
                         // instead of collapsing to 0 or 1.
                         FormCheck(f, "Highlight      ", false, 57545).value = kFieldMixed;
                         FormCheck(f, "Retry Enabled  ", true, 57525);
                         FormCheck(f, "Shove Enabled  ", true, 57540);
                         // A disabled field still appears in the record with its value.
                         FormCheck(f, "Share Enabled  ", false, 57535).enabled = false;
                         EditField& p = FormPopup(f, "  Net reconn..  ", 57543);
                         p.entries = {"Current Settings", "-", "Tree", "Chain"};
                         p.value = 1;
                         FormText(f, "Min Width", "8", 57570);
                         FormText(f, "Con Width", "10", 57580);
                         FormText(f, "Max Width", "12", 57585);
                         return f;
                     },
                     {{57502,
                       [](DlgWindow* d) {
                           EXPECT_EQ(DlgGetItemValue(d, 57545), 2); // mixed
                           DlgSetButton(kDlgStyleCheckBox, 57530, 0, 0, 1);
                           DlgSetText(57580, 0, "11");
                       },
                       kPressOk}},
                     "1:Routing Enabled=0|Highlight      =2|Retry Enabled  =1|Shove Enabled  =1|"
                     "Share Enabled  =0|  Net reconn..  =1|Min Width=8|Con Width=11|Max Width=12"});
    cases.push_back(
        {"Edit Obstacle and Comp/Footprint Attachment",
         [] {
             EditForm f = DialogCaseForm(57646, "Edit Obstacle");
             FormText(f, "Obstacle name", "K1", 57611);
             EditField& t = FormPopup(f, "Obstacle Type ", 57602);
             t.entries = {"Keepout", "Plane"};
             t.value = 1;
             FormText(f, "Obstacle width", "1", 57621);
             EditField& l = FormPopup(f, "Obstacle layer", 57631);
             l.entries = {"Connections", "TOP", "BOTTOM"};
             l.value = 2;
             FormText(f, "Net attachment (\"-\" for none):", "");
             FormButton(f, "Comp attachment..", &DialogCaseAttach);
             // The visits are 57646, 57650 and 57646 again. The first press, 57643, runs
             // DialogCaseAttach while the outer dialog is still open, and the last step presses OK
             // on the outer one.
             return f;
         },
         {{57646, [](DlgWindow*) { DlgSetText(57611, 0, "K2"); }, 57643, true},
          {57650,
           [](DlgWindow* d) {
               // Each group's own None button must start selected, which shows that the two
               // identical labels were matched to different controls.
               EXPECT_EQ(DlgGetItemValue(d, 57652), 1);
               EXPECT_EQ(DlgGetItemValue(d, 57658), 1);
               DlgSetButton(kDlgStyleRadio, 57653, 0, 1, 1);
               DlgSetText(57656, 0, "U1");
               DlgSetButton(kDlgStyleRadio, 57659, 0, 1, 1);
               DlgSetText(57660, 0, "4");
           },
           kPressOk},
          {57646,
           [](DlgWindow* d) {
               EXPECT_EQ(DialogCaseText(d, 57611), "K2"); // kept over the nested run
               DlgSelectEntry(nullptr, 57631, 3);
               DlgSetText(57641, 0, "GND");
           },
           kPressOk}},
         "1:Obstacle name=K2|Obstacle Type =1|Obstacle width=1|Obstacle layer=3|"
         "Net attachment (\"-\" for none):=GND / "
         "1:None               =0|Attach to Component=1|Attach to Footprint=0|Component name =U1|"
         "None               =0|Attach to pin      =1|Pin name       =4"});
    cases.push_back(
        {"Text Edit",
         [] {
             EditForm f = DialogCaseForm(57802, "Text Edit");
             FormText(f, "Text String", "T1");
             const char* kinds[] = {"Static          ", "Comp Name       ", "Footprint Name  ",
                                    "Package Name    ", "Pin Name        ", "Comp Detail     ",
                                    "Footprint Detail"};
             for (const char* k : kinds)
                 FormRadio(f, k, 1, k == kinds[0]);
             for (const char* l : {"Line Width ", "Text Height", "Radius     ", "Rotation   ",
                                   "Char Rot   ", "Char Aspect"})
                 FormText(f, l, "1");
             FormCheck(f, "Mirrored", false);
             FormText(f, "Layer   ", "1").enabled = false;
             FormButton(f, "Comp Attachment..", nullptr).enabled = false;
             return f;
         },
         {{57802,
           [](DlgWindow*) {
               DlgSetText(57810, 0, "HELLO");
               // Selects the third kind, Footprint Name; the record expects Static to fall to 0
               // with it.
               DlgSetButton(kDlgStyleRadio, 57816, 0, 1, 1);
               DlgSetText(57824, 0, "2");
               DlgSetButton(kDlgStyleCheckBox, 57834, 0, 1, 1);
           },
           kPressOk}},
         "1:Text String=HELLO|Static          =0|Comp Name       =0|Footprint Name  =1|"
         "Package Name    =0|Pin Name        =0|Comp Detail     =0|Footprint Detail=0|"
         "Line Width =1|Text Height=2|Radius     =1|Rotation   =1|Char Rot   =1|Char Aspect=1|"
         "Mirrored=1|Layer   =1"});
    cases.push_back({"Add/Edit thrucode (layer)",
                     [] {
                         EditForm f = DialogCaseForm(56903, "Add/Edit thrucode (layer)");
                         FormCheck(f, "Non-Plated        ", false, 56907);
                         EditField& p = FormPopup(f, "Pad Shape", 56910);
                         p.entries = {"Round", "Square", "Oblong"};
                         p.value = 1;
                         // The ampersand is part of the label and stays in the record. Fields are
                         // recorded in the order they were added, so width, key 56930, comes
                         // before height, key 56920.
                         FormText(f, "Pad &Width: ", "20", 56930);
                         FormText(f, "Pad &Height:", "20", 56920);
                         FormText(f, "&X Offset:  ", "0", 56940);
                         FormText(f, "&Y Offset:  ", "0", 56950);
                         return f;
                     },
                     {{56903,
                       [](DlgWindow*) {
                           DlgSelectEntry(nullptr, 56910, 2);
                           DlgSetText(56930, 0, "30");
                       },
                       kPressOk}},
                     "1:Non-Plated        =0|Pad Shape=2|Pad &Width: =30|Pad &Height:=20|"
                     "&X Offset:  =0|&Y Offset:  =0"});
    cases.push_back({"Footprint Selection",
                     [] {
                         EditForm f = DialogCaseForm(64480, "Footprint Selection");
                         EditField& l = FormList(f, "Select New Footprint");
                         // No starting value is set here, so the recorded 2, the entry SO14, comes
                         // from the step's selection.
                         l.entries = {"DIP14", "SO14", "CC20"};
                         return f;
                     },
                     {{64480, [](DlgWindow*) { DlgSelectEntry(nullptr, 64482, 2); }, kPressOk}},
                     "1:Select New Footprint=2"});
    return cases;
}

// The dialogs a case opens, in order.
inline std::vector<int32_t> DialogCaseOpens(const DialogCase& c) {
    // Coming back to the outer dialog is not an opening: the obstacle case, with three steps,
    // gives 57646 and 57650 only.
    std::vector<int32_t> opens{c.steps.front().dialogKey};
    // The bound keeps k + 1 inside the list, so a nests flag on the last step has no effect.
    for (size_t k = 0; k + 1 < c.steps.size(); ++k)
        if (c.steps[k].nests) opens.push_back(c.steps[k + 1].dialogKey);
    return opens;
}

// Runs the case's form on its dialog (the steps played by the caller's
// modal side) and answers its record.
inline std::string DialogCaseRun(const DialogCase& c) {
    // The nested record outlives a run; without this, a case with no nested dialog would end with
    // the previous case's text.
    g_dialogCaseNested.clear();
    EditForm form = c.build();
    const int32_t r = DlgMapRunForm(&form, nullptr);
    // Read only after the run returns, because the run writes the accepted settings into this same
    // form.
    std::string out = std::to_string(r) + ":" + DialogCaseRecord(form);
    if (!g_dialogCaseNested.empty()) out += " / " + g_dialogCaseNested;
    return out;
}
