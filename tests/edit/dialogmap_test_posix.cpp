// The forms on dialogs, natively: the forms' tables against the dialog
// and control tables, the catalogue and the templates, and the runner on
// the shell's fake dialog for each form built on this branch (the items
// filled from the form, edits read back to the same outcome as the
// script road, a refusal alerting, focusing its item and staying open, a
// disabled item reading back unchanged, a push button's action).
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <set>
#include <string>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/lang.h"
#include "db/names.h"
#include "db/value.h"
#include "edit/checkdialogs.h"
#include "edit/compedit.h"
#include "edit/dialog_map.h"
#include "edit/finddialog.h"
#include "edit/printview.h"
#include "edit/support/dialogcases.h"
#include "edit/support/editfixture.h"
#include "edit/viaedit.h"
#include "rules/ruleadapt.h"
#include "shell/dlgtables.h"
#include "shell/fakedialog.h"

namespace {

// The recording host whose forms run on the dialog layer.
class DialogEditHost : public RecordingEditHost {
  public:
    // Runs the form on the dialog layer instead of answering it from a script. The form is copied
    // into formsSeen before the run, so the copy shows it as it was offered, without the user's
    // edits. Tests look for the "FORM key -> result" line.
    int32_t runForm(EditForm* form, EditFormOk onOk) override {
        Line("FORM %d %s", int(form->key), form->title.c_str());
        formsSeen.push_back(*form);
        const int32_t r = DlgMapRunForm(form, onOk);
        Line("FORM %d -> %d", int(form->key), int(r));
        return r;
    }
};

// Plays each form on a fake dialog. A dialog call returns only when its modal run ends, so a test
// queues the user's actions with Next first and then calls the dialog function; every run takes
// one queued step, and the checks inside that step see the dialog while it is open. Afterwards the
// test compares the state the form wrote.
class DialogMapTest : public EditTest {
  protected:
    FakeDialogUi ui;
    DialogEditHost host;
    void SetUp() override {
        EditTest::SetUp();
        LangInit();
        // The fake dialogs and the recording host are members and are installed by address. This
        // follows the base set-up, so they are the ones in force during the test.
        DialogUiInstall(&ui);
        EditHostInstall(&host);
    }
    void TearDown() override {
        // Dialog state is dropped while the fake is still installed. The null install then removes
        // the pointer before the member it refers to is destroyed.
        DlgReset();
        DialogUiInstall(nullptr);
        EditTest::TearDown();
    }
    // The item number of a control key.
    static int16_t Item(int32_t key) {
        // The key must be in the control table, as the found flag is not passed on.
        bool found = false;
        return DlgFindItem(key, &found).item;
    }
    // The next modal run's step.
    void Next(std::function<void(FakeDialog*)> step) { ui.runs.push_back(std::move(step)); }
    // True means the press was consumed and the dialog stays open, as after a refusal; false means
    // it was let through and the dialog closes.
    static bool Ok(FakeDialog* d) { return FakePress(d, kItemOk); }
};

TEST_F(DialogMapTest, EveryRowOfTheFormTablesIsInTheDialogTablesAndTheCatalogue) {
    int32_t count = 0;
    const DlgFormMap* maps = DlgFormMaps(&count);
    ASSERT_GT(count, 0);
    for (int32_t m = 0; m < count; ++m) {
        const DlgFormMap& map = maps[m];
        // Template number 0 means the key has no dialog. It is checked before loading, since
        // everything after depends on the template.
        const int16_t number = DlgFindTemplate(map.dialogKey);
        ASSERT_NE(number, 0) << map.dialogKey;
        FakeDialog dialog;
        ASSERT_TRUE(dialog.Load(number)) << number;
        for (int32_t r = 0; r < map.count; ++r) {
            const DlgMapRow& row = map.rows[r];
            bool found = false;
            // Each row is held against three sources: the control table, the item in the loaded
            // template and the catalogue text. A control added to only one of them fails here.
            const ControlRow c = DlgFindItem(row.key, &found);
            ASSERT_TRUE(found) << row.key;
            EXPECT_EQ(int32_t(c.kind), int32_t(row.kind)) << row.key;
            EXPECT_EQ(dialog.Kind(c.item), row.kind) << row.key << " in " << number;
            char text[LANG_TEXT_MAX + 1] = {};
            ASSERT_TRUE(LangGetString(row.key, LANG_TEXT_MAX, text)) << row.key;
            // The label is optional in a row; with a null label only the presence of the catalogue
            // text is checked.
            if (row.label) EXPECT_STREQ(text, row.label) << row.key;
        }
    }
    // Push buttons rows: the filter finds them by item number alone.
    std::set<int16_t> buttons;
    // The table ends at the row with key 0. insert reports false for a number already in the set,
    // so two push buttons sharing an item number fail even when they belong to different dialogs.
    for (const ControlRow* c = ControlTable; c->key; ++c)
        if (c->kind == kItemPushButton) EXPECT_TRUE(buttons.insert(c->item).second) << c->key;
    EXPECT_EQ(buttons.size(), 4u);
}

TEST_F(DialogMapTest, EveryFieldOfTheBuiltFormsHasAnItemOfItsKind) {
    // The forms as this branch builds them, through the script road.
    host.formsSeen.clear();
    // A scripted host takes over for a while so that real dialog functions build their forms. Each
    // is cancelled, which records the form without changing the design.
    RecordingEditHost script;
    EditHostInstall(&script);
    script.script(kFormDesignRules, {"cancel"});
    drcSweepDialog();
    script.script(kFormPrintView, {"cancel"});
    printScaleDialog();
    script.script(kFormFind, {"cancel"});
    findDialog();
    // Copied out so that the forms put together by hand below can be added. Their values are
    // unimportant; only the key, label and kind of each field are checked.
    std::vector<EditForm> forms = script.formsSeen;
    EditForm tp;
    tp.key = kFormTestPointRules;
    FormCheck(tp, kLabelTpFromVias, false);
    FormCheck(tp, kLabelTpUnderComps, false);
    FormCheck(tp, kLabelTpThruPins, false);
    FormText(tp, kLabelTpPitch, "");
    forms.push_back(tp);
    EditForm comp;
    comp.key = kFormEditComp;
    for (const char* l : {"Edit Component", "Add Component", "         X", "         Y", "  Rotation"})
        FormText(comp, l, "");
    FormCheck(comp, "Routing Enabled", true);
    forms.push_back(comp);
    EditForm width;
    width.key = kFormTrackWidth;
    FormText(width, kLabelNewWidth, "", kItemNewWidth);
    for (const char* l : {kLabelSegment, kLabelConnection, kLabelNet}) FormRadio(width, l, 1, false);
    forms.push_back(width);
    EditForm via;
    via.key = kFormViaSelection;
    FormPopup(via, kLabelSelectVia, kItemSelectVia);
    forms.push_back(via);
    EditForm assign;
    assign.key = 64571;
    FormCheck(assign, "V1   ", true, 64590);
    forms.push_back(assign);
    for (const EditForm& form : forms) {
        const int32_t dialogKey = DlgMapDialogKey(form);
        EXPECT_NE(DlgFindTemplate(dialogKey), 0) << form.key;
        for (const EditField& f : form.fields) {
            int32_t key = 0;
            int16_t kind = 0;
            // Asserted because key and kind are used right after and mean nothing when the field
            // could not be bound.
            ASSERT_TRUE(DlgMapBind(form, f, &key, &kind)) << form.key << " " << f.label;
            // Assign Via is the exception to the usual pairing: its check fields become marked
            // rows of one list box, not check boxes.
            const int16_t wanted = form.key == 64571 ? kItemListBox : DlgMapItemKindFor(f.kind);
            EXPECT_EQ(kind, wanted) << f.label;
            bool found = false;
            EXPECT_EQ(DlgFindItem(key, &found).kind, wanted) << f.label;
            EXPECT_TRUE(found) << f.label;
        }
    }
    // The scripted host is local to this test, so the member host is put back before the local one
    // is destroyed.
    EditHostInstall(&host);
}

TEST_F(DialogMapTest, DesignRulesFillsAndReadsBackLikeTheScriptRoad) {
    // Two options are on, so the step must find two boxes ticked and one clear. It then turns one
    // off and another on, which tests both directions in a single run.
    g_edit.ruleOptions = kRuleContinuity | kRulePadExit;
    Next([](FakeDialog* d) {
        EXPECT_EQ(d->title, "Design Rules");
        EXPECT_EQ(d->Value(Item(kItemContinuity)), 1);
        EXPECT_EQ(d->Value(Item(kItemPadExit)), 1);
        EXPECT_EQ(d->Value(Item(kItemViaLocation)), 0);
        d->SetValue(Item(kItemViaLocation), 1);
        d->SetValue(Item(kItemPadExit), 0);
        Ok(d);
    });
    EXPECT_EQ(drcSweepDialog(), 1);
    // The dialog's outcome is kept and the same starting options are set again. The script then
    // makes the same two changes and must end with an equal value.
    const int32_t byDialog = g_edit.ruleOptions;
    EXPECT_EQ(CheckOptions, byDialog);

    g_edit.ruleOptions = kRuleContinuity | kRulePadExit;
    RecordingEditHost script;
    EditHostInstall(&script);
    // Script entries name a field by its full label, including the blanks that pad it, followed by
    // the new value.
    script.script(kFormDesignRules, {"Via Location Errors  =1", "Pad Exit Errors      =0"});
    EXPECT_EQ(drcSweepDialog(), 1);
    EXPECT_EQ(g_edit.ruleOptions, byDialog);
    EditHostInstall(&host);

    // Cancel changes nothing.
    Next([](FakeDialog* d) {
        // The box is changed before the cancel, so the test shows that an edit left in the dialog
        // is not read back.
        d->SetValue(Item(kItemNetRules), 1);
        FakePress(d, kItemCancel);
    });
    EXPECT_EQ(drcSweepDialog(), 0);
    EXPECT_EQ(g_edit.ruleOptions, byDialog);
}

TEST_F(DialogMapTest, ARefusalAlertsFocusesItsItemAndStaysOpen) {
    ThruCode t{};
    ThruGet(1, &t);
    // The record is changed in a local copy and counts only once it is put back; the same goes for
    // the net below. Both carry the test point flag before the dialog opens.
    t.word8 = int16_t(t.word8 | kThruTestPoint);
    ThruPut(1, &t);
    Net net{};
    NetGet(1, &net);
    net.flags = uint16_t(net.flags | kNetTestPoint);
    NetPut(1, &net);
    const int16_t pitch = Item(kItemTpPitch);
    Next([&](FakeDialog* d) {
        // One modal run covers all three tries, because a refusal leaves the dialog open. "abc" is
        // not a number, 201 is just above the limit of 200, and 12 is accepted.
        d->SetText(pitch, "abc");
        EXPECT_TRUE(Ok(d)); // consumed: the dialog stays
        EXPECT_FALSE(d->record->accepted);
        EXPECT_EQ(d->focused, pitch);
        EXPECT_TRUE(host.Has("ALERT Cannot convert pitch"));
        d->SetText(pitch, "201");
        EXPECT_TRUE(Ok(d));
        EXPECT_TRUE(host.Has("ALERT Pitch must be between 0 and 200"));
        d->SetText(pitch, "12");
        d->SetValue(Item(kItemTpThruPins), 1);
        EXPECT_FALSE(Ok(d)); // accepted: let through
    });
    EXPECT_EQ(testPointDialog(), 1);
    // The pitch is stored as ValueParse returns it, not as the typed number.
    EXPECT_EQ(g_edit.testPointPitch, ValueParse("12", true));
    EXPECT_EQ(CheckOptions, kCheckModeTestPoints);
    EXPECT_NE(DbHdr().flags & kHdrThruPinsTestPoints, 0);
}

TEST_F(DialogMapTest, TrackWidthStartsWithNoRadioSetAndRefusesWhatItCannotConvert) {
    ASSERT_EQ(open(kKindRoute), 1);
    tool(kToolManualRoute);
    // The goal width counts steps of the connection grid, while the dialog shows a length. 15
    // therefore appears as 15 * connGrid, and typing 20 * connGrid must come back as exactly 20.
    goal().goalWidth = 15;
    const int16_t field = Item(kItemNewWidth);
    const std::string twenty = ValueFormat(20 * DbHdr().connGrid);
    Next([&](FakeDialog* d) {
        EXPECT_EQ(d->Text(field), std::string(ValueFormat(15 * DbHdr().connGrid)));
        // No scope is chosen at the start and none is chosen later, yet the last OK is accepted,
        // so a missing choice is no reason to refuse.
        for (int32_t key : {kScopeSegment, kScopeConnection, kScopeNet})
            EXPECT_EQ(d->Value(Item(key)), 0) << key;
        d->SetText(field, "abc");
        EXPECT_TRUE(Ok(d));
        EXPECT_TRUE(host.Has("ALERT Cannot convert width"));
        EXPECT_EQ(d->focused, field);
        d->SetText(field, "");
        // An empty width and an unreadable one are both refused, but the empty one only beeps
        // while the other also names the problem in an alert.
        EXPECT_TRUE(Ok(d)); // an empty width: a beep, still open
        EXPECT_TRUE(host.Has("BEEP"));
        d->SetText(field, twenty.c_str());
        EXPECT_FALSE(Ok(d));
    });
    EXPECT_EQ(trackWidthDialog(), 1);
    EXPECT_EQ(goal().goalWidth, 20);
}

TEST_F(DialogMapTest, PopupsListRowsAndButtons) {
    // Via Selection: entries valued by their number, the chosen one read.
    EditForm via;
    via.key = kFormViaSelection;
    via.title = kTitleViaSelection;
    EditField& popup = FormPopup(via, kLabelSelectVia, kItemSelectVia);
    // Entry values count from 1 and list positions from 0: value 1 selects position 0, and
    // choosing position 2 gives 3. The blank third entry keeps its place, otherwise the numbers
    // would shift.
    popup.entries = {"V1", "V2", ""};
    popup.value = 1;
    const int16_t item = Item(kItemSelectVia);
    Next([&](FakeDialog* d) {
        ASSERT_EQ(d->EntryCount(item), 3);
        EXPECT_EQ(d->EntryText(item, 1), "V2");
        EXPECT_EQ(d->SelectedEntry(item), 0);
        d->SelectEntry(item, 2);
        Ok(d);
    });
    int32_t chosen = 0;
    // The OK callback captures nothing, so the form's context pointer is its way to hand the value
    // out.
    via.context = &chosen;
    EXPECT_EQ(DlgMapRunForm(&via, [](EditForm* f) {
                  *static_cast<int32_t*>(f->context) = FormField(*f, kLabelSelectVia).value;
                  return int32_t(kFormAccepted);
              }),
              1);
    EXPECT_EQ(chosen, 3);
    // Nothing chosen reads back as the form had it.
    FormField(via, kLabelSelectVia).value = 2;
    Next([&](FakeDialog* d) {
        // Position -1 clears the selection. The value must then stay at the 2 set in the form, not
        // become 0.
        d->SelectEntry(item, -1);
        Ok(d);
    });
    EXPECT_EQ(DlgMapRunForm(&via, [](EditForm* f) {
                  *static_cast<int32_t*>(f->context) = FormField(*f, kLabelSelectVia).value;
                  return int32_t(kFormAccepted);
              }),
              1);
    EXPECT_EQ(chosen, 2);

    // Assign Via: one marked list row per ticked via type.
    EditForm assign;
    assign.key = 64571;
    // All three fields carry the same item key and so share one list. V1 and V3 start marked, V2
    // does not.
    for (const char* l : {"V1   ", "V2   ", "V3   "}) FormCheck(assign, l, l[1] != '2', 64590);
    const int16_t list = Item(64590);
    Next([&](FakeDialog* d) {
        ASSERT_EQ(d->EntryCount(list), 3);
        // The list shows the label without its padding, but the fields are still looked up by the
        // padded label afterwards.
        EXPECT_EQ(d->EntryText(list, 0), "V1");
        EXPECT_TRUE(d->EntryMark(list, 0));
        EXPECT_FALSE(d->EntryMark(list, 1));
        EXPECT_TRUE(d->EntryMark(list, 2));
        // One mark is removed, one added and the third left alone, so a read-back that swapped or
        // reset rows would show.
        d->SetEntryMark(list, 0, false);
        d->SetEntryMark(list, 1, true);
        Ok(d);
    });
    // With a null OK callback there is nothing to refuse, so OK is accepted at once.
    EXPECT_EQ(DlgMapRunForm(&assign, nullptr), 1);
    EXPECT_EQ(FormField(assign, "V1   ").value, 0);
    EXPECT_EQ(FormField(assign, "V2   ").value, 1);
    EXPECT_EQ(FormField(assign, "V3   ").value, 1);

    // Print View: the radio pair, texts and the set-up button.
    AppWindow* w = FrontAppWindow();
    std::strcpy(w->plotTitle, "Old");
    Next([&](FakeDialog* d) {
        EXPECT_EQ(d->Value(Item(kItemScreenPlot)), 1);
        EXPECT_EQ(d->Text(Item(kItemPlotTitle)), "Old");
        EXPECT_EQ(d->Text(Item(kItemPlotRatio)), "1/1");
        d->SetText(Item(kItemPlotTitle), "New");
        // The set-up button acts while the dialog is open. The title typed just before must
        // survive that, or the user's edits would be lost whenever the button is pressed.
        EXPECT_TRUE(FakePress(d, Item(kItemDeviceSetup))); // consumed, still open
        EXPECT_EQ(d->Text(Item(kItemPlotTitle)), "New");   // kept over the action
        d->ChooseRadio(Item(kItemScaledPlot));
        // A whole number and a fraction together: 1 + 1/2 gives the scale 1.5 checked below.
        d->SetText(Item(kItemPlotRatio), "1 1/2");
        Ok(d);
    });
    EXPECT_EQ(printScaleDialog(), 1);
    EXPECT_DOUBLE_EQ(w->printScale, 1.5);
    EXPECT_STREQ(w->plotTitle, "New");
}

TEST_F(DialogMapTest, FindAndTheComponentFormWithADisabledName) {
    ASSERT_EQ(open(kKindDesign), 1);
    const int16_t name = Item(kFindItemKey);
    Next([&](FakeDialog* d) {
        // Nothing is typed yet, so the first OK is refused and the focus goes to the name. The
        // same run then supplies a name that exists.
        EXPECT_TRUE(Ok(d));
        EXPECT_TRUE(host.Has("ALERT No object name entered"));
        EXPECT_EQ(d->focused, name);
        d->SetText(name, "U2");
        EXPECT_FALSE(Ok(d));
    });
    EXPECT_EQ(findDialog(), 1);
    // Written by this host's runForm, so it also proves that the form went through the dialog
    // layer.
    EXPECT_TRUE(host.Has("FORM 50362 -> 1"));

    // Two components: the name is disabled and reads back unchanged.
    const int32_t u1 = CompFind("U1"), u2 = CompFind("U2");
    // The component form works on what is selected at the current level, so both components are
    // put there first. The title's count comes from them.
    AltPush();
    Component c{};
    CompGet(u1, &c);
    AltPut(kRecComponent, u1, 0, &c);
    CompGet(u2, &c);
    AltPut(kRecComponent, u2, 0, &c);
    const int16_t nameItem = Item(57410), x = Item(57420);
    Next([&](FakeDialog* d) {
        EXPECT_EQ(d->title, "Edit 2 Components");
        EXPECT_FALSE(d->Enabled(nameItem));
        EXPECT_EQ(d->Value(Item(57460)), 1);
        // The fake ignores typing into a disabled item, as a real dialog would. The names are
        // checked afterwards to make sure that a shared edit did not rename anything.
        d->SetText(nameItem, "HACK"); // a disabled item cannot be typed in
        d->SetText(x, "abc");
        EXPECT_TRUE(Ok(d));
        EXPECT_TRUE(host.Has("ALERT Cannot convert X"));
        EXPECT_EQ(d->focused, x);
        // An empty X is accepted where "abc" was refused, so a field without a value does not
        // block the other changes.
        d->SetText(x, "");
        d->SetValue(Item(57460), 0);
        EXPECT_FALSE(Ok(d));
    });
    EXPECT_EQ(editCompDialogRun(), 1);
    ASSERT_FALSE(host.formsSeen.empty());
    while (AltDepth() > 0) AltPop(true);
    // The levels have been closed with true by now, so these reads see the components as the
    // dialog left them.
    EXPECT_STREQ(NameText(CompRef(u1)->name), "U1");
    // The box says enabled and the flag says disabled, so clearing the box sets the flag, and it
    // must do so on both components.
    EXPECT_NE(CompRef(u1)->flags & kCompRoutingDisabled, 0);
    EXPECT_NE(CompRef(u2)->flags & kCompRoutingDisabled, 0);

    // One component being added: the caption follows the form.
    AltPush();
    CompGet(u1, &c);
    // AltPut returns the number of the item in the level, which is needed to fetch its header. The
    // adding flag lives in that header, not in the component record, and is stored only by
    // AltItemPut.
    const int32_t id = AltPut(kRecComponent, u1, 0, &c);
    AltItemHeader h{};
    AltGet(id, &h, &c);
    h.flags = uint16_t(h.flags | kItemCompAdding);
    AltItemPut(&h, &c);
    Next([&](FakeDialog* d) {
        EXPECT_TRUE(d->Enabled(nameItem));
        EXPECT_EQ(d->Text(nameItem), "U1");
        // The caption is the item right after the name field. The template is shared by adding and
        // editing, so the wording has to be set from the form each time.
        EXPECT_EQ(d->Text(int16_t(nameItem + 1)), "Add Component");
        FakePress(d, kItemCancel);
    });
    EXPECT_EQ(editCompDialogRun(), 0);
    while (AltDepth() > 0) AltPop(false);
}

// The object dialogs' shared runs (the Wine test plays the same ones
// through the real modal loop and expects the same records): each modal
// run plays the steps meant for its dialog, a nested dialog taking the
// steps that follow the press that opened it.
TEST_F(DialogMapTest, TheObjectDialogsGiveTheSharedRecords) {
    for (const DialogCase& c : DialogCases()) {
        SCOPED_TRACE(c.name);
        std::deque<DialogStep> steps(c.steps.begin(), c.steps.end());
        // Queues one run for each step, which is enough because a run that plays anything uses up
        // at least one step. Runs left over are cleared further down.
        for (size_t k = 0; k < c.steps.size(); ++k)
            Next([&steps](FakeDialog* d) {
                while (!steps.empty() &&
                       DlgFindTemplate(steps.front().dialogKey) == d->templateNumber) {
                    // The step is copied and removed before it acts. Its press may open a nested
                    // dialog whose own run reads the same queue; a step still in front would stop
                    // that run at once. When the nested run ends, the outer loop goes on with what
                    // is left.
                    const DialogStep step = steps.front();
                    steps.pop_front();
                    step.act(d);
                    FakePress(d, DialogCaseItem(step.press));
                }
            });
        ui.lines.clear();
        EXPECT_EQ(DialogCaseRun(c), c.record);
        // A step still waiting means that its dialog never opened, or opened out of turn.
        EXPECT_TRUE(steps.empty());
        ui.runs.clear();
        std::vector<std::string> runs;
        // Keeps the word after "run ", which is the template number. In a line starting "run 12 "
        // the next blank is at 6, so 6 - 4 = 2 characters are taken from position 4.
        for (const std::string& l : ui.lines)
            if (l.compare(0, 4, "run ") == 0) runs.push_back(l.substr(4, l.find(' ', 4) - 4));
        std::vector<std::string> opens;
        for (int32_t key : DialogCaseOpens(c))
            opens.push_back(std::to_string(DlgFindTemplate(key)));
        // Compares the dialogs in the order they opened, nested ones included, so an extra dialog
        // or a different order fails even if the record is right.
        EXPECT_EQ(runs, opens);
    }
}

// Every form key the editing code shows names its dialog, whose title is
// the catalogue text at the key.
TEST_F(DialogMapTest, EveryObjectFormHasItsDialog) {
    const std::pair<int32_t, const char*> forms[] = {
        {63101, "Design Rules"},
        {63103, "Test Point Rules"},
        {59101, "Print View"},
        {56315, "Track Width"},
        {56355, "Via Selection"},
        {50362, "Find and Select Item"},
        {64571, "Assign Via"},
        {57402, "Add/Edit Component"},
        {57200, "Edit Layer"},
        {57250, "Jumper Lengths"},
        {57502, "Add/Edit Net"},
        {57646, "Edit Obstacle"},
        {57650, "Comp/Footprint Attachment"},
        {57802, "Text Edit"},
        {56903, "Add/Edit thrucode (layer)"},
        {64480, "Footprint Selection"},
    };
    for (const auto& [key, title] : forms) {
        // Asserted because the next line reads through the pointer.
        ASSERT_NE(DlgMapFor(key), nullptr) << title;
        // A form, its dialog template and its title text all go by the same key.
        EXPECT_EQ(DlgMapFor(key)->dialogKey, key) << title;
        EXPECT_NE(DlgFindTemplate(key), 0) << title;
        char text[LANG_TEXT_MAX + 1] = {};
        ASSERT_TRUE(LangGetString(key, LANG_TEXT_MAX, text)) << key;
        EXPECT_STREQ(text, title);
    }
    int32_t count = 0;
    DlgFormMaps(&count);
    // The loop only proves that the listed forms are mapped. Equal counts catch the reverse case,
    // a form added to the map without a row here.
    EXPECT_EQ(count, int32_t(std::size(forms)));
}

} // namespace
