// The dialog layer on fake dialogs built from the packed templates: the
// tables against the templates, the record's life, the item operations'
// rules and the event filter's decisions.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "db/lang.h"
#include "headless/headless.h"
#include "shell/dlglayer.h"
#include "shell/dlgtables.h"
#include "support/fatal.h"
#include "toolbox/ui/dialogscroll.h"
#include "shell/fakedialog.h"

namespace {

// Runs the dialog layer against an in-memory dialog UI. A case opens a dialog by key, works on it
// through the Dlg functions or by pressing items through the filter, then checks the fake's items,
// the recorded alerts and the run lines in ui.lines. What must happen while a dialog is up goes
// into callbacks queued on ui.runs before DlgRunModal is called. The handlers report through
// file-level variables that outlive a test, so a test that counts calls clears them itself.
class DlgLayerTest : public CoreTest {
  protected:
    FakeDialogUi ui;
    void SetUp() override {
        CoreTest::SetUp();
        LangInit();
        DialogUiInstall(&ui);
    }
    void TearDown() override {
        // Runs while ui is still installed, so that letting go of a record left open by the test
        // can still reach the fake.
        DlgReset();
        DialogUiInstall(nullptr);
        CoreTest::TearDown();
    }
    // A reference to the live list, not a copy: after each refused call back() is the newest
    // alert.
    const std::vector<std::string>& Alerts() { return HeadlessMessages(kHeadlessAlert); }
    // Opens the dialog and answers the fake made for it.
    FakeDialog* Open(int32_t key, DlgHandlerProc handler = nullptr) {
        // The key must be one of the dialog table. After a failed open there is no current record,
        // and the next line reads through it.
        EXPECT_EQ(DlgOpen(handler, key, nullptr), 1);
        return static_cast<FakeDialog*>(DlgCurrentRecord()->window);
    }
};

// Calls counted by event code, with the code itself as the index, so codes must stay within 0 to
// 7.
int32_t g_codes[8];
int32_t g_lastKey = 0;
// The handler's answer to OK: 0 refuses and keeps the dialog open, 1 accepts. A test may change it
// in the middle of a run.
int32_t g_okAnswer = 1;
int32_t CountingHandler(DlgWindow*, int32_t code, int32_t key) {
    ++g_codes[code];
    g_lastKey = key;
    return code == kDlgCodeOk ? g_okAnswer : 1;
}

// Pools the item and kind pairs of all templates first, then looks each control row up in the
// pool. A row passes if any template has such an item; the next test ties rows to their own
// templates.
TEST_F(DlgLayerTest, EveryControlRowNamesAnItemOfItsKindInSomeTemplate) {
    // The templates of every table dialog, by item number and kind.
    std::set<std::pair<int16_t, int>> present;
    // The table ends at a row with key 0, as the control table does.
    for (const DialogRow* d = DialogTable; d->key; ++d) {
        FakeDialog f;
        ASSERT_TRUE(f.Load(d->templateNumber)) << d->templateNumber;
        for (auto& [n, item] : f.items) present.insert({n, item.kind});
        EXPECT_EQ(f.Kind(kItemOk), kItemPushButton) << d->templateNumber;
        EXPECT_EQ(f.Kind(kItemCancel), kItemPushButton) << d->templateNumber;
    }
    std::set<int32_t> keys;
    int32_t rows = 0;
    for (const ControlRow* r = ControlTable; r->key; ++r, ++rows) {
        // Keys must be unique over the whole table, because DlgFindItem is given a key and no
        // template.
        EXPECT_TRUE(keys.insert(r->key).second) << "twice: " << r->key;
        if (r->item < 1) continue; // rows without an item act on nothing
        EXPECT_TRUE(present.count({r->item, r->kind})) << r->key << " item " << r->item;
        char label[LANG_TEXT_MAX + 1];
        // "Select Next" labels its candidate radios (52571..52600) at run
        // time; the window choices' radios, keyed by view commands, carry
        // their labels in the template.
        const bool labelledAtRunTime = r->key >= 52571 && r->key <= 52600;
        // Both the kind and the range must match, so a row of another kind within 30830 to 30874
        // still needs its catalogue text.
        const bool viewRadio = r->kind == kItemRadioButton && r->key >= 30830 && r->key <= 30874;
        if (r->key != 57919 && !labelledAtRunTime && !viewRadio)
            EXPECT_TRUE(LangGetString(r->key, LANG_TEXT_MAX, label)) << r->key;
    }
    // Rows without an item count too: the continue above still runs the loop's ++rows.
    EXPECT_GE(rows, 84);
    int32_t dialogs = 0;
    for (const DialogRow* d = DialogTable; d->key; ++d) ++dialogs;
    EXPECT_GE(dialogs, 20); // the table's 20, then rows appended for later dialogs
}

// Each group of rows names items of one template: checked row by row.
TEST_F(DlgLayerTest, ControlRowsMatchTheirOwnTemplates) {
    struct Group {
        int16_t templ;
        std::vector<int32_t> keys;
    };
    // Templates 1001 and 1000 list the same nine keys. A key has one row and so one item number,
    // which means those items must keep equal numbers in both templates.
    const Group groups[] = {
        {1001, {55295, 55250, 55297, 55285, 55280, 55210, 55220, 55230, 55240}},
        {1000, {55295, 55250, 55297, 55285, 55280, 55210, 55220, 55230, 55240}},
        {1003, {54810, 54820, 54830, 54840}},
        {1005, {57525, 57530, 57535, 57540, 57545, 57543, 57580, 57570, 57585, 57515, 57533}},
        {1019, {50320, 50330, 50390, 50380, 50370, 50340, 50310}},
        {1006, {63143, 63125, 63128, 63131, 63140}},
        {1007, {54700, 54738, 54752, 54742, 54744, 54748, 54750}},
        {1008, {54510, 54515, 54520, 54525, 54530, 54535}},
        {1009, {56907, 56910, 56920, 56930, 56940, 56950}},
        {1010, {57460}},
        {1011, {57611, 57621, 57631, 57602}},
        {1012, {57212, 57216, 57228}},
        {1013, {57919, 57960}},
        {1014, {56320, 56330, 56335, 56340}},
        {1015, {56358}},
        {1016, {57705}},
        {1017, {50301}},
        {1018, {63185, 63170, 63173, 63176, 63179, 63188, 63182}},
        {1020, {64590}},
        {1021, {50317, 50337}},
    };
    for (const Group& g : groups) {
        FakeDialog f;
        ASSERT_TRUE(f.Load(g.templ));
        for (int32_t key : g.keys) {
            bool found = false;
            ControlRow row = DlgFindItem(key, &found);
            ASSERT_TRUE(found) << key;
            EXPECT_EQ(f.Kind(row.item), DialogItemKind(row.kind)) << g.templ << " key " << key;
            // Scroll bars have their number field and label after them,
            // edit texts their label.
            if (row.kind == kItemScrollBar) {
                // For key 54820 the bar is item 4, so its number field is 5 and its label 6.
                // Moving an item in a template breaks this chain.
                EXPECT_EQ(f.Kind(int16_t(row.item + 1)), kItemEditText) << key;
                EXPECT_EQ(f.Kind(int16_t(row.item + 2)), kItemStaticText) << key;
            }
            // For key 57580 the edit text is item 9 and its label item 10.
            if (row.kind == kItemEditText) EXPECT_EQ(f.Kind(int16_t(row.item + 1)), kItemStaticText) << key;
        }
    }
}

TEST_F(DlgLayerTest, EveryDialogKeyOpensItsTemplateWithTheCatalogueTitle) {
    for (const DialogRow* d = DialogTable; d->key; ++d) {
        ASSERT_EQ(DlgOpen(nullptr, d->key, nullptr), 1) << d->key;
        AppDialogRecord* r = DlgCurrentRecord();
        EXPECT_EQ(r->templateNumber, d->templateNumber);
        EXPECT_STREQ(r->title, LangString(d->key));
        // No callback is queued, so nothing presses OK and the run answers 0.
        EXPECT_EQ(DlgRunModal(), 0);
        // Each run adds exactly one line: the row at index 0 leaves one, the row at index 1 leaves
        // two.
        EXPECT_EQ(static_cast<int>(ui.lines.size()), int(d - DialogTable) + 1);
    }
    EXPECT_EQ(ui.lines[0], "run 1001 Edit Route Pass");
    // A title passed by the caller wins over the catalogue text of the key.
    ASSERT_EQ(DlgOpen(nullptr, 50305, "Own Title"), 1);
    EXPECT_STREQ(DlgCurrentRecord()->title, "Own Title");
}

TEST_F(DlgLayerTest, UnknownDialogKeyLeavesNoCurrentDialog) {
    ASSERT_EQ(DlgOpen(nullptr, 50305, nullptr), 1);
    // A failed open does not fall back to the dialog opened before it; that one is dropped as
    // well.
    EXPECT_EQ(DlgOpen(nullptr, 12345, nullptr), 0);
    EXPECT_EQ(DlgCurrentRecord(), nullptr);
    EXPECT_EQ(ui.discarded, 1); // the first record was freed
    EXPECT_EQ(DlgRunModal(), 0);
}

TEST_F(DlgLayerTest, OpenTwiceFreesTheFirstAndRunWithoutOpenAnswersZero) {
    EXPECT_EQ(DlgRunModal(), 0);
    ASSERT_EQ(DlgOpen(nullptr, 50305, nullptr), 1);
    ASSERT_EQ(DlgOpen(nullptr, 63101, nullptr), 1);
    // Only the replaced record is counted; the second one is still current.
    EXPECT_EQ(ui.discarded, 1);
    EXPECT_EQ(DlgCurrentRecord()->templateNumber, 1006);
}

TEST_F(DlgLayerTest, SetUserValueWithoutDialogIsInternalError) {
    // The user value lives in the current record, so setting it without one must end in fatal
    // error 31347.
    EXPECT_FATAL(DlgSetUserValue(5), 31347);
    ASSERT_EQ(DlgOpen(nullptr, 50305, nullptr), 1);
    DlgSetUserValue(77);
    // A null dialog means the current one.
    EXPECT_EQ(DlgGetUserValue(nullptr), 77);
}

// Handler of the nested-dialog case: on initialise it runs a second dialog
// and fills its own items.
int32_t g_nestedRun = -1;
// Runs inside the outer dialog's initialise call. The record is detached by then, so opening the
// second dialog does not free the outer one, while the Dlg setters still act on the outer dialog
// until the inner one opens.
int32_t NestingHandler(DlgWindow* dialog, int32_t code, int32_t) {
    if (code != kDlgCodeInit) return 1;
    EXPECT_EQ(DlgCurrentRecord(), nullptr); // detached before the first call
    // Set before the inner dialog opens and read again after it has closed, to show that each
    // dialog keeps its own value.
    DlgSetUserValue(9);
    EXPECT_EQ(DlgOpen(nullptr, 57759, nullptr), 1);
    DlgSetText(57705, 0, "U1");
    g_nestedRun = DlgRunModal();
    DlgSetText(50320, 0, "25"); // the outer dialog again
    EXPECT_EQ(DlgGetUserValue(dialog), 9);
    return 1;
}

TEST_F(DlgLayerTest, HandlerRunsANestedDialogAndFirstEditTextIsSelected) {
    FakeDialog* outer = Open(50305, &NestingHandler);
    FakeDialog* inner = nullptr;
    std::string innerText;
    // The first callback serves the inner dialog, because the handler runs it during the outer
    // one's initialise call, before the outer run proper. The text is copied here, while the inner
    // dialog is certain to exist.
    ui.runs.push_back([&](FakeDialog* d) {
        inner = d;
        innerText = d->Text(3);
    });
    ui.runs.push_back([&](FakeDialog* d) {
        EXPECT_EQ(d, outer);
        EXPECT_EQ(d->Text(3), "25");
        EXPECT_EQ(d->items[3].selStart, 0);
        // 0 to 255 selects the whole text, so typing replaces the "25" that the handler filled in.
        EXPECT_EQ(d->items[3].selEnd, 255);
        EXPECT_EQ(d->focused, 3);
    });
    EXPECT_EQ(DlgRunModal(), 0);
    EXPECT_EQ(g_nestedRun, 0);
    EXPECT_EQ(innerText, "U1");
    // One line for each run, the inner one first since it ran first.
    ASSERT_EQ(ui.lines.size(), 2u);
    EXPECT_EQ(ui.lines[0], "run 1016 Find Coordinate or Component Name");
}

TEST_F(DlgLayerTest, FilterSendsOkCancelAndButtonRowsToTheHandler) {
    // The counts are shared by the whole file, so they start from zero here.
    std::memset(g_codes, 0, sizeof g_codes);
    FakeDialog* d = Open(50305, &CountingHandler);
    (void)d;
    g_okAnswer = 0;
    ui.runs.push_back([](FakeDialog* f) {
        EXPECT_TRUE(FakePress(f, kItemOk));  // refused: consumed, stays open
        g_okAnswer = 1;
        EXPECT_FALSE(FakePress(f, kItemOk)); // accepted: through to the dismissal
    });
    // The last press let through was OK, so the run answers 1.
    EXPECT_EQ(DlgRunModal(), 1);
    EXPECT_EQ(g_codes[kDlgCodeInit], 1);
    // The refused OK reached the handler too, hence two calls for one dismissal.
    EXPECT_EQ(g_codes[kDlgCodeOk], 2);
    Open(50305, &CountingHandler);
    ui.runs.push_back([](FakeDialog* f) {
        EXPECT_FALSE(FakePress(f, kItemOk));
        EXPECT_FALSE(FakePress(f, kItemCancel)); // Cancel after all
    });
    // The fake allows two presses in one run, and the last one decides: the Cancel after an
    // accepted OK makes the answer 0.
    EXPECT_EQ(DlgRunModal(), 0);
    EXPECT_EQ(g_codes[kDlgCodeCancel], 1);
}

TEST_F(DlgLayerTest, FilterRulesTheDfmItemsWithTheAnyAngleBox) {
    FakeDialog* d = Open(63105);
    // True means the filter consumed the press. It toggles the box itself and rules items 4 to 8
    // by it: on disables them, off enables them again, and item 9 is left alone.
    EXPECT_TRUE(FakePress(d, 3));
    EXPECT_EQ(d->Value(3), 1);
    for (int16_t k = 4; k <= 8; ++k) EXPECT_FALSE(d->Enabled(k)) << k;
    EXPECT_TRUE(d->Enabled(9));
    EXPECT_TRUE(FakePress(d, 3));
    EXPECT_EQ(d->Value(3), 0);
    for (int16_t k = 4; k <= 8; ++k) EXPECT_TRUE(d->Enabled(k)) << k;
    // The same item in another dialog is the toolbox's.
    FakeDialog* rules = Open(63101);
    EXPECT_FALSE(FakePress(rules, 3));
}

TEST_F(DlgLayerTest, FilterStepsScrollBarsAndClampsTypedNumbers) {
    FakeDialog* d = Open(54439);
    ASSERT_EQ(DlgSetScrollValue(0, 55210, 50, 100, 1), 1); // Via Cost, item 11
    EXPECT_EQ(d->Text(12), "50");
    // A line step is 1, from 50 to 51, and the filter writes the new value into the field as well.
    EXPECT_TRUE(FakePress(d, 11, kScrollItemLineDown));
    EXPECT_EQ(d->Value(11), 51);
    EXPECT_EQ(d->Text(12), "51");
    // A page step is 10, from 51 back to 41.
    EXPECT_TRUE(FakePress(d, 11, kScrollItemPageUp));
    EXPECT_EQ(d->Value(11), 41);
    EXPECT_EQ(d->Text(12), "41");
    d->SetText(12, "999");
    // A typed number is cut to the bar's maximum of 100, and both the field and the bar take the
    // result.
    EXPECT_TRUE(FakePress(d, 12));
    EXPECT_EQ(d->Text(12), "100");
    EXPECT_EQ(d->Value(11), 100);
    d->SetText(12, "");
    // In a bar of state 1 an emptied field becomes 0 and the bar stays enabled, unlike the mixed
    // bar below.
    EXPECT_TRUE(FakePress(d, 12));
    EXPECT_EQ(d->Text(12), "0");
    EXPECT_EQ(d->Value(11), 0);
    EXPECT_TRUE(d->Enabled(11));
    // A mixed bar keeps an emptied field empty and the bar goes off.
    DlgSetScrollValue(0, 55210, 5, 100, 2);
    EXPECT_TRUE(d->MixedTag(11));
    d->SetText(12, "");
    EXPECT_TRUE(FakePress(d, 12));
    EXPECT_EQ(d->Text(12), "");
    EXPECT_FALSE(d->Enabled(11));
    // A plain edit text without a bar before it is the toolbox's.
    EXPECT_FALSE(FakePress(d, 4));
}

TEST_F(DlgLayerTest, SetButtonByStyleAndKind) {
    FakeDialog* d = Open(56315); // Track Width: radios 5-7
    EXPECT_EQ(DlgSetButton(kDlgStyleRadio, 56335, 0, 1, 1), 1);
    EXPECT_EQ(d->Value(6), 1);
    // Turning one radio on clears the other of its group, so the caller need not switch 56335 off
    // first.
    EXPECT_EQ(DlgSetButton(kDlgStyleRadio, 56340, 0, 1, 1), 1);
    EXPECT_EQ(d->Value(6), 0);
    EXPECT_EQ(d->Value(7), 1);
    // The standard buttons: done, nothing changed.
    for (int32_t key : {31340, 31342, 31344}) EXPECT_EQ(DlgSetButton(kDlgStyleCheckBox, key, 0, 1, 0), 1);
    EXPECT_TRUE(d->Enabled(1) && d->Enabled(2));
    EXPECT_TRUE(Alerts().empty());
    struct Case {
        uint32_t style;
        int32_t key;
        const char* alert;
    };
    // Each call must answer 0 and raise an alert that names the requested style, not the item's
    // real kind: 56330 is a radio of this very dialog, yet asking for it as a check box reports an
    // unknown checkbox.
    const Case cases[] = {
        {kDlgStyleCheckBox, 56330, "Unknown Checkbox ID: 56330"},
        {kDlgStyleRadio, 63185, "Unknown Radio ID: 63185"},
        {kDlgStylePush, 56330, "Unknown Button ID: 56330"},
        {kDlgStylePushDefault, 31341, "Unknown Button ID: 31341"},
        {kDlgStyleCheckBox, 99999, "Unknown Checkbox ID: 99999"},
        {3, 56330, "Unknown Button Style ID: 3 (56330)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DlgSetButton(c.style, c.key, 0, 1, 1), 0) << c.alert;
        ASSERT_FALSE(Alerts().empty());
        EXPECT_EQ(Alerts().back(), c.alert);
    }
    // A radio set mixed reads 2.
    EXPECT_EQ(DlgSetButton(kDlgStyleRadio, 56330, 0, 1, 2), 1);
    // Null reads the current dialog here too.
    EXPECT_EQ(DlgGetItemValue(nullptr, 56330), 2);
}

TEST_F(DlgLayerTest, CheckBoxStatesAndReadingThemBack) {
    FakeDialog* d = Open(63101);
    // The last two arguments are value and state. State 1 takes the value as given, 2 shows the
    // box mixed whatever the value, and 0 switches it off and disables it.
    EXPECT_EQ(DlgSetButton(kDlgStyleCheckBox, 63143, 0, 1, 1), 1);
    EXPECT_EQ(DlgGetItemValue(nullptr, 63143), 1);
    EXPECT_EQ(DlgSetButton(kDlgStyleCheckBox, 63143, 0, 0, 1), 1);
    EXPECT_EQ(DlgGetItemValue(nullptr, 63143), 0);
    EXPECT_EQ(DlgSetButton(kDlgStyleCheckBox, 63125, 0, 1, 2), 1); // mixed
    // The mixed state needs a maximum of 2, as a plain box only goes up to 1.
    EXPECT_EQ(d->Maximum(4), 2);
    EXPECT_EQ(DlgGetItemValue(d, 63125), 2);
    EXPECT_EQ(DlgSetButton(kDlgStyleCheckBox, 63128, 0, 1, 0), 1); // state 0: off, disabled
    EXPECT_EQ(d->Value(5), 0);
    EXPECT_FALSE(d->Enabled(5));
    // The box itself holds 0, but a disabled item reads 2, so a caller can tell "no answer" from
    // "off".
    EXPECT_EQ(DlgGetItemValue(d, 63128), 2);
    // The disable flag travels in the style argument and leaves the value as set, unlike state 0.
    EXPECT_EQ(DlgSetButton(kDlgStyleCheckBox | kDlgFlagDisable, 63131, 0, 1, 1), 1);
    EXPECT_EQ(d->Value(6), 1);
    EXPECT_EQ(DlgGetItemValue(d, 63131), 2); // disabled reads 2 anyway
    // A key without a row reads 2 as well.
    EXPECT_EQ(DlgGetItemValue(d, 12345), 2);
}

TEST_F(DlgLayerTest, StaticTextAndItemSetters) {
    FakeDialog* d = Open(57502); // Add/Edit Net
    // Two calls that succeed without doing anything: one with the ignore flag, one with key 0.
    EXPECT_EQ(DlgSetStaticText(kDlgStaticIgnored, 57580, "x", 0, 1), 1);
    EXPECT_EQ(DlgSetStaticText(0, 0, "x", 0, 1), 1);
    EXPECT_TRUE(Alerts().empty());
    // Without the flag the same key is refused, because its row is an edit text and not a static
    // text.
    EXPECT_EQ(DlgSetStaticText(0, 57580, "x", 0, 1), 0);
    EXPECT_EQ(Alerts().back(), "Unknown static text ID: 57580");
    // The Net Name row has no item: nothing is done, no alert.
    EXPECT_EQ(DlgSetStaticText(0, 57510, "N1", 0, 1), 0);
    EXPECT_EQ(Alerts().size(), 1u);
    // With an empty text the number is written instead, here 12; below, the text "7" wins over the
    // number 0.
    EXPECT_EQ(DlgSetItem(0, 57580, "", 12, 1), 1);
    EXPECT_EQ(d->Text(9), "12");
    EXPECT_EQ(DlgSetItem(kDlgFlagDisable, 57570, "7", 0, 1), 1);
    EXPECT_EQ(d->Text(11), "7");
    EXPECT_FALSE(d->Enabled(11));
    // State 2 empties the field but leaves it usable, while state 0 further down empties and
    // disables it.
    EXPECT_EQ(DlgSetItem(0, 57585, "9", 0, 2), 1);
    EXPECT_EQ(d->Text(13), "");
    EXPECT_TRUE(d->Enabled(13));
    EXPECT_EQ(DlgSetItem(0, 57585, "9", 0, 0), 1);
    EXPECT_EQ(d->Text(13), "");
    EXPECT_FALSE(d->Enabled(13));
    // The label is still written when state 0 disables it together with its field.
    EXPECT_EQ(DlgSetLabeledText(0, 57580, "Con", "15", 0), 1);
    EXPECT_EQ(d->Text(10), "Con");
    EXPECT_FALSE(d->Enabled(10));
    EXPECT_FALSE(d->Enabled(9));
    EXPECT_EQ(DlgSetItem(0, 12345, "x", 0, 1), 0);
    EXPECT_EQ(DlgSetItemFlags(kDlgFlagDisable, 57525, 1), 1);
    EXPECT_FALSE(d->Enabled(6));
}

TEST_F(DlgLayerTest, RangedNumbers) {
    FakeDialog* d = Open(54871); // Layer Strategy: bar 4, field 5, label 6
    int32_t out = 5;
    DlgSetScrollValue(0, 54820, 30, 100, 1);
    EXPECT_EQ(DlgGetRangedNumber(d, 54820, &out, 0, 100), 1);
    EXPECT_EQ(out, 30);
    d->SetText(5, "250");
    out = 5;
    // 250 is above the maximum: the call answers 0, raises the alert, selects the field's text and
    // leaves out at the 5 put there just before.
    EXPECT_EQ(DlgGetRangedNumber(d, 54820, &out, 0, 100), 0);
    EXPECT_EQ(out, 5);
    EXPECT_EQ(Alerts().back(), "Layer Cost: must be between 0 and 100.");
    EXPECT_EQ(d->items[5].selEnd, 255);
    // Equal limits switch the range check off, so 250 passes although both limits are 7.
    EXPECT_EQ(DlgGetRangedNumber(d, 54820, &out, 7, 7), 1); // any number
    EXPECT_EQ(out, 250);
    d->SetText(5, "12x");
    EXPECT_EQ(DlgGetRangedNumber(d, 54820, &out, 0, 100), 0); // not a whole number
    d->SetText(5, "");
    // An empty field is accepted even with a minimum of 1. It gives kDlgNoValue, so callers must
    // test for that before using the number.
    EXPECT_EQ(DlgGetRangedNumber(d, 54820, &out, 1, 100), 1);
    EXPECT_EQ(out, kDlgNoValue);
    // A disabled field: no value, accepted (the caller keeps its setting).
    d->SetText(5, "40");
    DlgSetScrollValue(0, 54820, 40, 100, 0);
    EXPECT_EQ(DlgGetRangedNumber(d, 54820, &out, 1, 100), 1);
    EXPECT_EQ(out, kDlgNoValue);
    // An edit-text row reads the item itself.
    FakeDialog* b = Open(50307);
    b->SetText(3, " 15 ");
    // Blanks around the number are ignored.
    EXPECT_EQ(DlgGetRangedNumber(b, 50317, &out, 1, 60), 1);
    EXPECT_EQ(out, 15);
}

TEST_F(DlgLayerTest, TextsAndEntries) {
    FakeDialog* d = Open(57646); // Edit Obstacle: edit 3, popup 5, popup 9
    DlgSetText(57611, 0, "keepout");
    // Just large enough for "keepout", seven characters and the terminator.
    char text[8];
    EXPECT_EQ(DlgGetItemText(d, 57611, text, sizeof text), 1);
    EXPECT_STREQ(text, "keepout");
    // The size includes the terminator, so 5 leaves room for four characters.
    EXPECT_EQ(DlgGetUpperText(d, 57611, text, 5), 1);
    EXPECT_STREQ(text, "KEEP");
    d->SetEnabled(3, false);
    // A disabled item reads as empty text, although "keepout" is still in it.
    EXPECT_EQ(DlgGetItemText(d, 57611, text, sizeof text), 1);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(DlgAddPopupEntry(d, 57602, "Route   ", 11, 0), 1);
    // A null text with kDlgNoValue makes the italic "current settings" entry. The last argument
    // selects it, so the popup's value is then kDlgNoValue.
    EXPECT_EQ(DlgAddPopupEntry(d, 57602, nullptr, kDlgNoValue, 1), 1);
    EXPECT_EQ(d->EntryText(5, 0), "Route");
    EXPECT_EQ(d->EntryText(5, 1), "current settings");
    EXPECT_EQ(d->EntryFace(5, 1) & kDlgEntryFaceItalic, kDlgEntryFaceItalic);
    EXPECT_EQ(DlgGetPopupValue(d, 57602), kDlgNoValue);
    // Positions in the Dlg functions count from 1, the fake's entries from 0: entry 1 is position
    // 2, and 0 means no selection.
    EXPECT_EQ(DlgGetListIndex(d, 57602), 2);
    EXPECT_EQ(DlgSetTextOrSelect(d, 57602, "Route"), 1);
    EXPECT_EQ(DlgGetPopupValue(d, 57602), 11);
    EXPECT_EQ(DlgIsEntrySelected(d, 57602, 1), 1);
    EXPECT_EQ(DlgGetListSelText(d, 57602, text, sizeof text), 1);
    EXPECT_STREQ(text, "Route");
    EXPECT_EQ(DlgGetPopupValue(d, 57631), kDlgNoValue); // nothing selected
    EXPECT_EQ(DlgGetPopupValue(d, 12345), kDlgNoValue);
    // Unknown keys raise no failure here: the selection test and the setters answer 1, and only
    // the popup value shows that nothing was found.
    EXPECT_EQ(DlgIsEntrySelected(d, 12345, 0), 1);
    EXPECT_EQ(DlgSetTextOrSelect(d, 12345, "x"), 1);
    // On an edit-text row the same call sets the text instead of selecting an entry.
    EXPECT_EQ(DlgSetTextOrSelect(d, 57611, "wall"), 1);
    EXPECT_EQ(d->Text(3), "wall");
    EXPECT_EQ(DlgAddPopupEntry(d, 12345, "x", 0, 0), 1);
    // Catalogue text by message id.
    EXPECT_EQ(DlgAddPopupEntry(d, 57631, nullptr, 63176, 1), 1);
    EXPECT_EQ(d->EntryText(9, 0), "Clean copper share");
    // The message id is both the source of the text and the entry's value.
    EXPECT_EQ(DlgGetPopupValue(d, 57631), 63176);
}

TEST_F(DlgLayerTest, SortedEntriesAndMarkedListRows) {
    FakeDialog* d = Open(64571); // Assign Via: list 3
    // Makes the fake keep a mark for each entry in place of one selection, so SelectedEntry stays
    // -1 below and the list index is 0.
    d->items[3].multiple = true;
    EXPECT_EQ(DlgAddPopupEntry(d, 64590, "VIA2", 1, 1), 1);
    EXPECT_EQ(DlgAddPopupEntry(d, 64590, "VIA1", 2, 0), 1);
    EXPECT_EQ(d->EntryText(3, 1), "VIA1"); // unsorted row: appended
    EXPECT_TRUE(d->EntryMark(3, 0));
    EXPECT_EQ(d->SelectedEntry(3), -1);
    // The mark is asked for by position from 1: VIA2 was added first with its select argument set,
    // VIA1 second without it.
    EXPECT_EQ(DlgIsEntrySelected(d, 64590, 1), 1);
    EXPECT_EQ(DlgIsEntrySelected(d, 64590, 2), 0);
    EXPECT_EQ(DlgGetListIndex(d, 64590), 0);
    // A sorted row (option bit 0) with a popup-less edit: no entries, no harm.
    FakeDialog* s = Open(54541);
    EXPECT_EQ(DlgAddPopupEntry(s, 54510, "b", 1, 0), 1);
    EXPECT_EQ(s->EntryCount(3), 0);
}

} // namespace
