// The check-option forms and the print view form on the sample board,
// through the recording host's scripts: "Design Rules" and its option
// word, "Test Point Rules" with its preconditions, pitch refusals, header
// flag and test-point via table, "Print View" with the ratio rule, and the
// shell's slots that run them.
#include <gtest/gtest.h>

#include "db/dbheader.h"
#include "db/nets.h"
#include "db/records.h"
#include "db/thru.h"
#include "db/value.h"
#include "edit/checkdialogs.h"
#include "edit/printview.h"
#include "edit/support/editfixture.h"
#include "rules/checkshell.h"
#include "rules/checksweep.h"
#include "rules/ruleadapt.h"
#include "shell/edithandlers.h"

namespace {

// Drives the check-option and print forms with canned answers and compares what they leave behind.
// A test queues one script per expected opening of a form, calls the dialog function, then looks
// at its return value, at the settings stored in g_edit, CheckOptions, the database header or the
// front window, and at the lines and forms the host recorded. SetUp zeroes CheckOptions and
// empties the recorded lines, so that what a test finds there comes from its own steps. The two
// static helpers prepare the flagged via types and nets that the test-point form depends on.
class CheckDialogsTest : public EditTest {
  protected:
    void SetUp() override {
        EditTest::SetUp();
        CheckOptions = 0;
        edit.lines.clear();
    }
    // Via type v's test-point flag and net n's test-point flag.
    static void FlagVia(int32_t v, bool on) {
        // The whole record is read, one bit changed and the record written back, so the via type's
        // other fields and flags stay as the board has them.
        ThruCode t{};
        ThruGet(v, &t);
        t.word8 = int16_t(on ? (t.word8 | kThruTestPoint) : (t.word8 & ~kThruTestPoint));
        ThruPut(v, &t);
    }
    static void FlagNet(int32_t n, bool on) {
        Net net{};
        NetGet(n, &net);
        net.flags = uint16_t(on ? (net.flags | kNetTestPoint) : (net.flags & ~kNetTestPoint));
        NetPut(n, &net);
    }
};

TEST_F(CheckDialogsTest, DesignRulesShowsTheOptionWordAndStoresTheFiveBoxes) {
    // As it first opens every box is checked: OK gives the word the headless
    // check runs with, so that both check the same.
    edit.script(kFormDesignRules, {});
    EXPECT_EQ(drcSweepDialog(), 1);
    EXPECT_EQ(CheckOptions, kCheckOptionsDefault);
    CheckOptions = 0;

    // Two boxes on, plus a bit (0x100) that belongs to none of the five: Cancel has to keep that
    // bit, the OK further down has to drop it.
    g_edit.ruleOptions = kRuleContinuity | kRulePadExit | 0x100;
    edit.script(kFormDesignRules, {"cancel"});
    EXPECT_EQ(drcSweepDialog(), 0);
    const EditForm& shown = edit.formsSeen.back();
    const std::vector<std::pair<std::string, int32_t>> boxes = {
        {"Via Location Errors  ", 0}, {"Copper Continuity    ", 1}, {"SMT &Dispersion      ", 0},
        {"Pad Exit Errors      ", 1}, {"Net Rule Violations  ", 0}};
    ASSERT_EQ(shown.fields.size(), boxes.size());
    for (size_t k = 0; k < boxes.size(); ++k) {
        EXPECT_EQ(shown.fields[k].label, boxes[k].first);
        EXPECT_EQ(shown.fields[k].value, boxes[k].second) << boxes[k].first;
    }
    EXPECT_EQ(g_edit.ruleOptions, kRuleContinuity | kRulePadExit | 0x100); // Cancel
    EXPECT_EQ(CheckOptions, 0);

    // A box the script does not name keeps the state shown, here continuity and pad exit from the
    // stored word. With the two set now that makes four flags; dispersion stays off.
    edit.script(kFormDesignRules, {"Via Location Errors  =1", "Net Rule Violations  =1"});
    EXPECT_EQ(drcSweepDialog(), 1);
    const int32_t word = kRuleViaLocation | kRuleContinuity | kRulePadExit | kRuleNetRules;
    EXPECT_EQ(g_edit.ruleOptions, word); // the other bits are gone
    EXPECT_EQ(CheckOptions, word);

    // Dispersion is already off and needs no step. With no box checked the word is stored as 0,
    // not replaced by the default.
    edit.script(kFormDesignRules, {"Via Location Errors  =0", "Copper Continuity    =0",
                                   "Pad Exit Errors      =0", "Net Rule Violations  =0"});
    EXPECT_EQ(drcSweepDialog(), 1);
    EXPECT_EQ(g_edit.ruleOptions, 0);
    EXPECT_EQ(CheckOptions, 0);
}

TEST_F(CheckDialogsTest, TestPointRulesNeedAFlaggedViaAndNet) {
    // The board's own flags go first, or another flagged via type or net would meet the
    // precondition. Both numberings run from 1 up to and including the count.
    for (int32_t v = 1; v <= DbHdr().viaCount; ++v) FlagVia(v, false);
    for (int32_t n = 1; n <= DbHdr().netCount; ++n) FlagNet(n, false);
    struct Case {
        bool via, net;
        const char* alert;
    };
    const Case cases[] = {
        {false, false, "ALERT No thrucode defined and No net defined using test points."},
        {false, true, "ALERT No thrucode defined using test points."},
        {true, false, "ALERT No net defined using test points."},
    };
    for (const Case& c : cases) {
        FlagVia(1, c.via);
        FlagNet(1, c.net);
        edit.lines.clear();
        EXPECT_EQ(testPointDialog(), 0);
        // Comparing the whole list, not searching it, shows that the alert is the one line
        // recorded.
        EXPECT_EQ(edit.lines, std::vector<std::string>{c.alert});
    }
    EXPECT_TRUE(edit.formsSeen.empty());
}

TEST_F(CheckDialogsTest, TestPointRulesRefuseBadPitchesAndStoreTheSettings) {
    ASSERT_GE(DbHdr().viaCount, 1);
    FlagVia(1, true);
    FlagNet(1, true);
    // A stored value, not a typed one: the form is expected to show it as ValueFormat(5).
    g_edit.testPointPitch = 5;
    g_edit.testPointSetting1 = 1;
    DbHeader h;
    DbGetHeader(&h);
    h.flags = uint16_t(h.flags | kHdrThruPinsTestPoints);
    DbPutHeader(&h);
    // Four scripts for one call: a refused pitch opens the form again, and that opening takes the
    // next script. 200.5 lies just above the limit and 200 exactly on it, so the bound itself is
    // accepted.
    edit.script(kFormTestPointRules, {"Test Point Pitch =abc"});
    edit.script(kFormTestPointRules, {"Test Point Pitch =-1"});
    edit.script(kFormTestPointRules, {"Test Point Pitch =200.5"});
    edit.script(kFormTestPointRules, {"Test Point Pitch =200", "Generate test points from vias      =0",
                                      "Test points allowed under components=1",
                                      "Thru-hole pins valid as test points =0"});
    EXPECT_EQ(testPointDialog(), 1);
    EXPECT_EQ(edit.With("REFUSE"),
              (std::vector<std::string>{"REFUSE Cannot convert pitch @Test Point Pitch ",
                                        "REFUSE Pitch must be between 0 and 200 @Test Point Pitch ",
                                        "REFUSE Pitch must be between 0 and 200 @Test Point Pitch "}));
    // The first opening, as it was before its answers went in: the pitch text is still the stored
    // one, not "abc".
    const EditForm& shown = edit.formsSeen.front();
    EXPECT_EQ(shown.fields.at(0).value, 1);
    EXPECT_EQ(shown.fields.at(1).value, 0);
    EXPECT_EQ(shown.fields.at(2).value, 1); // the header's flag
    EXPECT_EQ(shown.fields.at(3).text, std::string(ValueFormat(5)));
    EXPECT_EQ(g_edit.testPointPitch, ValueParse("200", false));
    EXPECT_EQ(g_edit.testPointSetting1, 0);
    EXPECT_EQ(g_edit.testPointSetting2, 1);
    EXPECT_EQ(DbHdr().flags & kHdrThruPinsTestPoints, 0);
    EXPECT_EQ(CheckOptions, kCheckModeTestPoints);
    // The via table: layer 0 the first flagged via type, each layer the
    // first flagged one with a pad there.
    EXPECT_EQ(g_edit.testPointVia[0], 1);
    // Type 1 has the lowest number, so it wins on each layer where it has a pad. Entries beyond
    // the board's layerCount must be 0, and the && keeps PadstackOnLayer from being asked about
    // those layers.
    for (int32_t layer = 1; layer < kTestPointLayers; ++layer)
        EXPECT_EQ(g_edit.testPointVia[layer],
                  layer <= DbHdr().layerCount && PadstackOnLayer(1, layer) ? 1 : 0)
            << layer;

    // An empty pitch keeps it; the box sets the header flag.
    CheckOptions = 0;
    edit.script(kFormTestPointRules, {"Test Point Pitch =", "Thru-hole pins valid as test points =1"});
    EXPECT_EQ(testPointDialog(), 1);
    EXPECT_EQ(g_edit.testPointPitch, ValueParse("200", false));
    EXPECT_NE(DbHdr().flags & kHdrThruPinsTestPoints, 0);
    // Cancel stores nothing.
    edit.script(kFormTestPointRules, {"Test Point Pitch =7", "cancel"});
    EXPECT_EQ(testPointDialog(), 0);
    // 7 is within the range, so the pitch stays at 200 because of the cancel and not because of a
    // refusal.
    EXPECT_EQ(g_edit.testPointPitch, ValueParse("200", false));
}

TEST_F(CheckDialogsTest, TheRatioRule) {
    struct Case {
        const char* text;
        double ratio;
    };
    // A number after a blank is added to the first: "1 1/2" is 1 + 1/2 = 1.5 and "3 2" is 3 + 2 =
    // 5. A comma serves as decimal point, a colon as slash, and text after the number is ignored.
    // Blank text or a zero divisor gives 1.0, but a plain "0" stays 0.0.
    const Case cases[] = {{"1/1", 1.0},   {"1/4", 0.25}, {"2.5", 2.5}, {"2,5", 2.5},
                          {"1 1/2", 1.5}, {"1 1:2", 1.5}, {"3 2", 5.0}, {"0", 0.0},
                          {"3/0", 1.0},   {"1 1/0", 1.0}, {"   ", 1.0}, {"", 1.0},
                          {"  4x", 4.0},  {"12.25", 12.25}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(PlotRatio(c.text), c.ratio) << '"' << c.text << '"';
}

TEST_F(CheckDialogsTest, PrintViewStoresTheScaleAndTheTitle) {
    AppWindow* w = FrontAppWindow();
    struct Case {
        const char* ratio;
        double scale;
    };
    // "0" differs from the table above: PlotRatio returns 0.0 for it, yet the form stores a scale
    // of 1.0, so a zero scale does not reach the window.
    const Case cases[] = {{"1/1", 1.0}, {"1/4", 0.25}, {"2.5", 2.5}, {"1 1/2", 1.5},
                          {"0", 1.0},   {"3/0", 1.0},  {"  ", 1.0}};
    for (const Case& c : cases) {
        edit.script(kFormPrintView, {"Scaled Plot=1", std::string("Plotting Ratio  =") + c.ratio,
                                     "Plot Title      =Top side"});
        EXPECT_EQ(printScaleDialog(), 1);
        EXPECT_DOUBLE_EQ(w->printScale, c.scale) << c.ratio;
    }
    EXPECT_STREQ(w->plotTitle, "Top side");
    // The last opening came after the "3/0" case had stored its title. The title is shown again,
    // while the radio group and the ratio text stand at "Screen Plot" and "1/1".
    const EditForm& shown = edit.formsSeen.back();
    EXPECT_EQ(FormRadioSet(shown, kPrintScaleGroup), "Screen Plot");
    EXPECT_EQ(shown.fields.at(2).text, "Top side"); // the title shown is the stored one
    EXPECT_EQ(shown.fields.at(3).text, "1/1");
    // No radio button is chosen here, so the form is accepted with "Screen Plot" still set and the
    // screen scale replaces the ratio stored before.
    edit.script(kFormPrintView, {"press Device Setup... "});
    EXPECT_EQ(printScaleDialog(), 1);
    EXPECT_DOUBLE_EQ(w->printScale, kPrintScaleScreen);
    edit.script(kFormPrintView, {"Scaled Plot=1", "Plotting Ratio  =1/4", "cancel"});
    EXPECT_EQ(printScaleDialog(), 0);
    EXPECT_DOUBLE_EQ(w->printScale, kPrintScaleScreen);
}

TEST_F(CheckDialogsTest, TheShellsSlotsRunTheForms) {
    // The slots are compared by address and not called, so no script is needed; a slot left empty
    // or set to another function fails here.
    EXPECT_EQ(g_editHandlers.drcSweepDialog, &drcSweepDialog);
    EXPECT_EQ(g_editHandlers.testPointDialog, &testPointDialog);
    EXPECT_EQ(g_editHandlers.printScaleDialog, &printScaleDialog);
}

} // namespace
