// The object information under the pointer in the Route view of the
// sample board: the blocks of a connection and a pad, the map's edge
// entry and net references, the pad shape text, the reconnect rule, and
// nothing outside the maze extent.
#include <gtest/gtest.h>

#include "db/comps.h"
#include "db/nets.h"
#include "db/thru.h"
#include "db/value.h"
#include "edit/objinfo.h"
#include "edit/objquery.h"
#include "edit/reportformat.h"
#include "edit/urtool.h"
#include "router/mzgrid.h"
#include "router/objvalidate.h"
#include "router/viewzoom.h"
#include "shell/details.h"
#include "db/names.h"
#include "edit/support/editfixture.h"

namespace {

// Checks the text lines that the object queries append to edit.details. The base fixture opens the
// sample board, validates the routing objects and selects layer 1, after which tests call
// urObjInfo, padInfo, objInfoOne or connInfo directly. A derived fixture adds a details window and
// reaches the same list through window commands. The list grows from call to call, so a test that
// reads fixed indexes or the whole list must clear it before the next query.
class ObjInfoTest : public EditTest {
  protected:
    void SetUp() override {
        // The base fixture must run first because open needs its board. The clear comes last, so
        // index 0 is the first line of the test's own query.
        EditTest::SetUp();
        ASSERT_EQ(open(kKindRoute), 1);
        ASSERT_EQ(UrObjValidate(0), 1);
        win()->activeLayer = 1;
        edit.details.clear();
    }
    static std::string V(int32_t v) { return ValueFormat(v); }
    // Matches a whole line, leading blanks included, for lines whose place in the block is not
    // asserted.
    bool Shows(const std::string& line) const {
        return std::find(edit.details.begin(), edit.details.end(), line) != edit.details.end();
    }
    static int32_t Sig2Conn() { return NetConnFirst(NetFind("SIG2")); }
};

TEST_F(ObjInfoTest, TheConnectionUnderThePointerWithItsNearestCorner) {
    // The pointer is 15000 from the corner at 135000 and 16000 from the one at 104000, so a
    // difference of 1000 decides the corner reported.
    edit.mouseX = 95000;
    edit.mouseY = 120000; // nearer the corner at 135000 than the one at 104000
    urObjInfo(95000, 120000);
    const Conn* c = ConnRef(Sig2Conn());
    ASSERT_GE(edit.details.size(), 9u);
    EXPECT_EQ(edit.details[0], formatPinName(c, 0));
    EXPECT_EQ(edit.details[1], "  Net: \"SIG2\"");
    // Corner widths are stored in units of connGrid and must be multiplied by it before
    // formatting.
    EXPECT_EQ(edit.details[2], "  Width: " + V(c->crn[2].width * DbHdr().connGrid));
    EXPECT_EQ(edit.details[3], formatLocation("  Corner at ", 95000, 135000));
    EXPECT_EQ(edit.details[4].substr(edit.details[4].size() - 7), " Routed");
    EXPECT_TRUE(Shows("  No shove"));
    EXPECT_EQ(edit.details.back(), ""); // each block ends with an empty line
    EXPECT_EQ(std::count(edit.details.begin(), edit.details.end(), "Reconn rule: "), 0);
}

TEST_F(ObjInfoTest, NothingOutsideTheMazeExtentOrWithoutARoutingBox) {
    const MzBox e = g_mzGrid.extent;
    // One unit past maxX, then one unit below minY: each point fails on a single axis, which is
    // enough to list nothing.
    urObjInfo(e.maxX + 1, e.minY);
    urObjInfo(e.minX, e.minY - 1);
    EXPECT_TRUE(edit.details.empty());
    // On the edge it lists: the board's edge, and the board outline (the
    // point lies outside it), each block closed by an empty line.
    urObjInfo(e.maxX, e.maxY);
    ASSERT_FALSE(edit.details.empty());
    EXPECT_EQ(edit.details.front(), "Overloaded map");
    EXPECT_EQ(edit.details[1], "");
    EXPECT_EQ(edit.details[2].substr(edit.details[2].size() - 12), "Obstacle \"1\"");
    EXPECT_EQ(edit.details.back(), "");
    edit.details.clear();
    // The grid is global, so its window is put back at the end. EXPECT rather than ASSERT in
    // between lets a failing check still reach the restore.
    const MzBox saved = g_mzGrid.window;
    g_mzGrid.window.maxX = g_mzGrid.window.minX;
    urObjInfo(95000, 120000);
    EXPECT_TRUE(edit.details.empty());
    g_mzGrid.window = saved;
}

TEST_F(ObjInfoTest, APadsBlockWithItsShapeAndNet) {
    const int32_t u1 = CompFind("U1");
    padInfo(u1, 1);
    // Comparing the whole list also shows that padInfo, called directly, adds no closing empty
    // line, unlike urObjInfo.
    EXPECT_EQ(edit.details, (std::vector<std::string>{"U1.1", "  Symbol: DIP8",
                                                      "  ThruCode: SQUARE60, Square",
                                                      formatLocation("  Location: ", 60000, 110000),
                                                      "  Net: \"SIG1\""}));
    edit.details.clear();
    padInfo(u1, 2);
    EXPECT_EQ(edit.details.back(), "  Net: none");
    // Two shapes on the layer make a custom pad, whatever the shape type.
    const int32_t square = PadstackFind("SQUARE60");
    ThruCode t;
    ThruGet(square, &t);
    // The second shape is a copy of the first, so the count alone turns "Square" into "Custom".
    // ThruPut must store the record before padInfo can see the change.
    t.layer[1].shape[1] = t.layer[1].shape[0];
    t.layer[1].shapeCount = 2;
    ThruPut(square, &t);
    edit.details.clear();
    padInfo(u1, 1);
    EXPECT_EQ(edit.details[2], "  ThruCode: SQUARE60, Custom");
    // No pad on the layer: undefined.
    win()->activeLayer = 2;
    edit.details.clear();
    padInfo(CompFind("C1"), 1);
    EXPECT_EQ(edit.details[2], "  ThruCode: SMD60X40, Undefined");
}

TEST_F(ObjInfoTest, TheEdgeEntryNetReferencesAndTheReconnectRule) {
    // The sign of the entry selects the meaning: 1 gives the edge line, a negated net number gives
    // a net reference, and 0 adds no line.
    objInfoOne(1); // the board edge
    const int32_t sig2 = NetFind("SIG2");
    objInfoOne(-sig2);
    objInfoOne(0);
    EXPECT_EQ(edit.details, (std::vector<std::string>{"Overloaded map",
                                                      "Net:\"SIG2\" (#" + std::to_string(sig2) + ")"}));
    // Bits are ranked: 0x20 alone gives Max Orthogonal, but together with 0x10 it gives Std
    // Orthogonal. Style 0 still prints the label.
    struct {
        uint8_t style;
        const char* line;
    } cases[] = {{0, "  Reconn rule: "},
                 {0x01, "  Reconn rule: None"},
                 {0x08, "  Reconn rule: Min Orthogonal"},
                 {0x10 | 0x20, "  Reconn rule: Std Orthogonal"},
                 {0x20, "  Reconn rule: Max Orthogonal"},
                 {0x40, "  Reconn rule: High Speed"}};
    for (const auto& c : cases) {
        Net n;
        // Reading the net first keeps its other fields when NetPut writes the record back.
        NetGet(sig2, &n);
        n.netType = c.style;
        NetPut(sig2, &n);
        edit.details.clear();
        connInfo(Sig2Conn());
        EXPECT_EQ(edit.details.back(), c.line) << int(c.style);
    }
}

} // namespace

namespace {

// DetailsCreate gets no pointer to the fixture, so SetUp passes it the window through this
// variable.
int32_t s_detailsWindow = 0;
int32_t DetailsCreate(const DetailsRect&, const char*, AppView*) {
    return s_detailsWindow;
}

class DetailsWindowTest : public ObjInfoTest {
  protected:
    void SetUp() override {
        ObjInfoTest::SetUp();
        s_detailsWindow = host.AddWindow();
        g_detailsOps.create = &DetailsCreate;
    }
};

TEST_F(DetailsWindowTest, TheQueryAtTheMouseListsWhatLiesUnderIt) {
    const ViewMapping& m = ViewZoomLast();
    host.mouseIn = true;
    // Inverts the view mapping: pixel = (design - origin) / scale. The cast drops the fraction, so
    // mapping the pixel back may not give exactly 95000.
    host.mouseH = int32_t((95000 - m.originX) / m.scale);
    host.mouseV = int32_t((120000 - m.originY) / m.scale);
    edit.mouseX = 95000;
    edit.mouseY = 120000;
    EXPECT_EQ(cmd(kCmdQueryAtMouse), 1);
    EXPECT_TRUE(DetailsWindowOpen());
    ASSERT_FALSE(edit.details.empty());
    EXPECT_EQ(edit.details[1], "  Net: \"SIG2\"");
    EXPECT_EQ(edit.details.back(), "");
    EXPECT_FALSE(edit.Has("DETAILSSHOW")); // the window is not given a report over it
}

TEST_F(DetailsWindowTest, TheObjectMadeCurrentIsReportedAndStepped) {
    DetailsShow(nullptr);
    ASSERT_TRUE(DetailsWindowOpen());
    const int32_t sig2 = NetFind("SIG2");
    EXPECT_EQ(findObject("NET SIG2", 0, 1), 1);
    EXPECT_EQ(DetailsAppWindow()->current.kind, kQueryNet);
    EXPECT_EQ(DetailsAppWindow()->current.number, sig2);
    ASSERT_FALSE(edit.details.empty());
    EXPECT_EQ(edit.details[0], "Net \"SIG2\"");
    EXPECT_TRUE(edit.Has("DETAILSSHOW") && edit.Has("DETAILSREDRAW"));
    edit.details.clear();
    // Next stops at the last net, so this step relies on the sample board having a net after SIG2.
    EXPECT_EQ(DetailsCommand(DetailsWindowId(), kCmdDetailsNext), 1);
    EXPECT_EQ(DetailsAppWindow()->current.number, sig2 + 1);
    ASSERT_FALSE(edit.details.empty());
    EXPECT_EQ(edit.details[0], "Net \"" + std::string(NameText(NetRef(sig2 + 1)->name)) + "\"");
}

} // namespace
