// Vias, test points and width changes on the sample board in the Route
// view: the via corner (a table), "Insert &Via|V" with its refusals and
// Undo, "Add Test Point|P" on the active layer, "Change &Via" through the
// form "Via Selection", the goal-width form and "Change &Width|W" for a
// segment, a connection and the net, with the rule-check question.
#include <gtest/gtest.h>

#include "db/names.h"
#include "db/value.h"
#include "rules/rulesinstall.h"
#include "db/nets.h"
#include "edit/forms.h"
#include "edit/urtool.h"
#include "edit/viaedit.h"
#include "edit/support/editfixture.h"
#include "router/mzgrid.h"

// The router's object table (its header clashes with the shell's object kinds).
int32_t ObjFindConn(int32_t c);
#include "router/rulesvc.h"

namespace {

class ViaEditTest : public EditTest {
  protected:
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_EQ(open(kKindRoute), 1);
        tool(kToolManualRoute);
        for (int32_t n = 1; n <= ConnCount(); ++n) {
            Net net{};
            NetGet(conn(n).head.net, &net);
            if (std::string(NameText(net.name)) == "SIG2") sig2 = n;
        }
        ASSERT_NE(sig2, 0);
        edit.lines.clear();
    }
    void TearDown() override {
        g_router.noCheck = 0;
        RulesInstall();
        EditTest::TearDown();
    }
    // SIG2 with its segment layers as given (5 corners), stored; then the
    // connection in hand at corner k.
    void Layers(std::vector<uint8_t> layers, int32_t k) {
        Conn c = conn(sig2);
        for (int32_t i = 0; i < c.head.count; ++i) {
            c.crn[i].layer = i < int32_t(layers.size()) ? layers[size_t(i)] : 0;
            c.crn[i].via = 0;
        }
        ConnPut(sig2, &c);
        urObjInvalidate();
        UrObjValidate(0);
        Hold(k);
    }
    void Hold(int32_t k) {
        goal().conn = int16_t(sig2);
        goal().crn1Index = int16_t(k);
        goal().crn2Index = int16_t(k + 1);
        goal().objIndex = int16_t(ObjFindConn(sig2));
        ConnGet(sig2, g_router.connPath);
    }
    int32_t sig2 = 0;
};

TEST_F(ViaEditTest, TheViaCornerIsTheNearestLayerChange) {
    struct Case {
        std::vector<uint8_t> layers;
        int32_t pick, corner;
        bool dropped;
    } cases[] = {
        {{2, 1, 1, 1}, 0, 1, false},  // corner 0 becomes 1
        {{1, 2, 2, 2}, 2, 1, false},  // no change at 2: the one before
        {{1, 1, 2, 2}, 1, 2, false},  // no change at 1: the next
        {{1, 1, 1, 1}, 2, kViaCornerRefused, true}, // none near
        {{1, 1, 1, 2}, 4, 3, false},  // the last corner: the one before
    };
    for (const Case& c : cases) {
        Layers(c.layers, c.pick);
        edit.lines.clear();
        EXPECT_EQ(viaCorner(), c.corner) << c.pick;
        EXPECT_EQ(goal().conn == 0, c.dropped) << c.pick;
        EXPECT_EQ(edit.Has("BEEP"), c.dropped) << c.pick;
    }
    // Corner 1 of a two-corner connection is the last: beep, dropped.
    Hold(1);
    g_router.connPath->head.count = 2;
    EXPECT_EQ(viaCorner(), kViaCornerRefused);
    EXPECT_EQ(goal().conn, 0);
    // Outside the routing box with the map in use: beep, kept in hand.
    Layers({2, 1, 1, 1}, 0);
    const MzBox box = g_mzGrid.window;
    g_mzGrid.window = MzBox{0, 0, 10, 10};
    edit.lines.clear();
    EXPECT_EQ(viaCorner(), kViaCornerRefused);
    EXPECT_TRUE(edit.Has("BEEP"));
    EXPECT_NE(goal().conn, 0);
    g_mzGrid.window = box;
}

TEST_F(ViaEditTest, InsertViaPutsTheCurrentViaAtTheLayerChange) {
    Layers({1, 1, 2, 1}, 1);
    const std::string before = EditDump();
    g_edit.viaType = 0;
    EXPECT_EQ(UrAddVia(), 0); // below 1
    g_edit.viaType = int16_t(DbHdr().viaCount + 1);
    EXPECT_EQ(UrAddVia(), 0); // above the count
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    g_edit.viaType = 1;
    ASSERT_EQ(UrAddVia(), 1);
    EXPECT_EQ(int32_t(conn(sig2).crn[2].via), 1);
    EXPECT_EQ(goal().conn, 0);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(edit.Has("DECLARE &Undo|U on"));
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    goal().conn = 0;
    EXPECT_FATAL(UrAddVia(), kErrAddViaNoConn);
    EXPECT_FATAL(AddTestPoint(), kErrTestPointNoConn);
    EXPECT_FATAL(UrViaSelect(), kErrViaSelectNoConn);
    EXPECT_FATAL(urChangeWidth(), kErrWidthNoConn);
}

TEST_F(ViaEditTest, ATestPointTakesTheActiveLayerOnAnUnroutedSegment) {
    Layers({0, 1, 1, 1}, 1);
    const std::string before = EditDump();
    g_edit.testPointVia[1] = 0;
    g_edit.testPointVia[2] = 0;
    win()->activeLayer = 2;
    EXPECT_EQ(AddTestPoint(), 0);
    EXPECT_TRUE(edit.Has("ALERT No test point for this layer."));
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    g_edit.testPointVia[2] = 1;
    Hold(1);
    ASSERT_EQ(AddTestPoint(), 1);
    EXPECT_EQ(int32_t(conn(sig2).crn[1].via), 1);
    // Corner 0 becomes corner 1 before the layer is read.
    Layers({1, 1, 1, 1}, 0);
    g_edit.testPointVia[1] = 1;
    ASSERT_EQ(AddTestPoint(), 1);
    EXPECT_EQ(int32_t(conn(sig2).crn[1].via), 1);
}

TEST_F(ViaEditTest, ChangeViaListsTheFittingViasAndKeepsAWrongEntryOpen) {
    Layers({1, 1, 2, 1}, 2);
    const std::string before = EditDump();
    edit.script(kFormViaSelection, {"Select Via Type=5"});
    edit.script(kFormViaSelection, {"cancel"});
    EXPECT_EQ(UrViaSelect(), 0);
    EXPECT_TRUE(edit.Has("REFUSE  @Select Via Type"));
    EXPECT_TRUE(edit.Has("PAINTORIGINAL"));
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    ASSERT_FALSE(edit.formsSeen.empty());
    const EditForm& shown = edit.formsSeen.back();
    ASSERT_EQ(shown.fields.size(), 1u);
    EXPECT_EQ(shown.fields[0].entries.size(), size_t(g_edit.viaChoiceCount));
    EXPECT_GE(g_edit.viaChoiceCount, 1);

    Hold(2);
    g_router.noCheck = 1;
    edit.script(kFormViaSelection, {"Select Via Type=1"});
    EXPECT_EQ(UrViaSelect(), 1);
    EXPECT_EQ(int32_t(conn(sig2).crn[2].via), 1);
    EXPECT_EQ(g_edit.viaType, 1);
    EXPECT_EQ(AltDepth(), 0);
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(ViaEditTest, TheGoalWidthFormRefusesWhatItCannotConvert) {
    Hold(1);
    goal().goalWidth = 15;
    goal().work = 1;
    edit.script(kFormTrackWidth, {"New Width:=abc"});
    edit.script(kFormTrackWidth, {"New Width:=-3"});
    edit.script(kFormTrackWidth, {"New Width:=" + std::string(ValueFormat(20 * DbHdr().connGrid))});
    EXPECT_EQ(trackWidthDialog(), 1);
    EXPECT_EQ(edit.Count("REFUSE Cannot convert width @New Width:"), 2);
    EXPECT_EQ(goal().goalWidth, 20);
    EXPECT_EQ(goal().work, 1); // crn1Index 1: the corner-pick word stays
    const EditForm& shown = edit.formsSeen.front();
    EXPECT_EQ(shown.fields[0].text, std::string(ValueFormat(15 * DbHdr().connGrid)));
    for (size_t k = 1; k < 4; ++k) EXPECT_EQ(shown.fields[k].value, 0);
    goal().crn1Index = 0;
    edit.script(kFormTrackWidth, {"New Width:=" + std::string(ValueFormat(DbHdr().connGrid / 2))});
    EXPECT_EQ(trackWidthDialog(), 1);
    EXPECT_EQ(goal().goalWidth, 0); // half a width unit
    EXPECT_EQ(goal().work, 0);
}

TEST_F(ViaEditTest, ChangeWidthBySegmentConnectionAndNet) {
    g_router.noCheck = 1;
    Layers({1, 1, 1, 1}, 1);
    const std::string before = EditDump();
    const std::string w20 = ValueFormat(20 * DbHdr().connGrid);
    // Empty text: nothing.
    edit.script(kFormTrackWidth, {"New Width:="});
    EXPECT_EQ(urChangeWidth(), 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));

    edit.script(kFormTrackWidth, {"New Width:=" + w20, "Segment=1"});
    ASSERT_EQ(urChangeWidth(), 1);
    Conn c = conn(sig2);
    EXPECT_EQ(int32_t(c.crn[1].width), 20);
    EXPECT_EQ(int32_t(c.crn[0].width), 15);
    EXPECT_TRUE(edit.Has("BROADCAST 30050"));
    EXPECT_EQ(AltDepth(), 0);
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));

    // The remembered width and scope preset the next form.
    Hold(1);
    edit.script(kFormTrackWidth, {"Connection=1"});
    ASSERT_EQ(urChangeWidth(), 1);
    const EditForm& shown = edit.formsSeen.back();
    EXPECT_EQ(shown.fields[0].text, w20);
    EXPECT_EQ(shown.fields[1].value, 1);
    c = conn(sig2);
    for (int32_t k = 0; k + 1 < c.head.count; ++k) EXPECT_EQ(int32_t(c.crn[k].width), 20) << k;
    EXPECT_EQ(g_edit.rememberedScope, kScopeConnection);

    // Half a width unit gives 0, which the store turns into the net's width.
    Hold(1);
    edit.script(kFormTrackWidth,
                {"New Width:=" + std::string(ValueFormat(DbHdr().connGrid / 2)), "Net=1"});
    ASSERT_EQ(urChangeWidth(), 1);
    Net net{};
    NetGet(conn(sig2).head.net, &net);
    EXPECT_EQ(int32_t(conn(sig2).crn[0].width), int32_t(net.width));
}

int32_t FailingCheck(int32_t) {
    return 0;
}

TEST_F(ViaEditTest, AWidthThatBreaksTheRulesAsksFirst) {
    RuleServices failing{};
    failing.DrcCheckAlt = &FailingCheck;
    RuleServicesInstall(&failing);
    Layers({1, 1, 1, 1}, 1);
    g_windowLoaded = 1;
    const std::string before = EditDump();
    edit.script(kFormTrackWidth, {"New Width:=" + std::string(ValueFormat(30 * DbHdr().connGrid))});
    answer(false);
    EXPECT_EQ(urChangeWidth(), 0);
    EXPECT_TRUE(edit.Has("CONFIRM Width change will create errors. Is this Ok? -> no"));
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    Hold(1);
    edit.script(kFormTrackWidth, {});
    answer(true);
    EXPECT_EQ(urChangeWidth(), 1);
    EXPECT_EQ(int32_t(conn(sig2).crn[1].width), 30);
}

} // namespace
