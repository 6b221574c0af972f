// The hand-routing scenario of the program's end-to-end case, played by the
// tool driver on the sample board with the same database-unit points: in the
// Route view the manual route tool routes the GND gap U1.4-U2.4 by clicks
// (the gap, a routing-grid point, the target pin); then, SIG2's layer
// active, SIG2's corner (95000,135000) is dragged two grid steps and the
// move installed, and Undo takes the move back. The design then differs
// from the sample only in the GND connection, which runs pin to pin with
// every segment on a layer, and in SIG2's corner order (the move ran SIG2
// the other way; its track is the sample's). A second scenario picks the
// gap, moves the pointer and lets go with Esc: nothing changes.
//
// With PLV_HANDROUTE_OUT set (a folder) the routed design is written there
// as "expected.asc" (ASCII) for the program's case to compare its saved
// design with, beside its dump "expected-dump.txt" for review.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "edit/manualtool.h"
#include "edit/movetool.h"
#include "edit/support/editfixture.h"

namespace {

// The scenario's points, in database units (the sample's routing grid is
// 1500).
// clang-format off
enum : int32_t {
    kGapX = 114000, kGapY = 101000,       // on the GND gap U1.4-U2.4
    kBendX = 105000, kBendY = 47000,      // a routing-grid point
    kPinX = 60000, kPinY = 92000,         // U1.4
    kTargetX = 168000, kTargetY = 110000, // U2.4
    kCornerX = 95000, kCornerY = 135000,  // SIG2's corner
    kMovedX = 98000, kMovedY = 138000,    // two grid steps on
    kSig2Layer = 1,
};
// clang-format on

class HandRouteE2eTest : public EditTest {
  protected:
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_EQ(open(kKindRoute), 1);
        sample = EditDump(); // the view's display box set
        gnd = ConnOfNet("GND");
        sig2 = FirstConnOfNet("SIG2");
        ASSERT_NE(gnd, 0);
        ASSERT_NE(sig2, 0);
        sampleGnd = conn(gnd);
        sampleSig2 = conn(sig2);
        tool(kToolManualRoute);
    }
    static std::string ConnText(const Conn& c) {
        std::string s;
        for (int32_t k = 0; k < c.head.count; ++k)
            s += "(" + std::to_string(int32_t(c.crn[k].x)) + "," +
                 std::to_string(int32_t(c.crn[k].y)) + " L" + std::to_string(int(c.crn[k].layer)) +
                 ")";
        return s;
    }
    // The track as segments: each segment's ends in order of position and
    // its layer, sorted; the same for a connection run either way.
    static std::string Track(const Conn& c) {
        std::vector<std::string> segs;
        for (int32_t k = 0; k + 1 < c.head.count; ++k) {
            const Crn &p = c.crn[k], &q = c.crn[k + 1];
            std::pair<int32_t, int32_t> a{int32_t(p.x), int32_t(p.y)},
                b{int32_t(q.x), int32_t(q.y)};
            if (b < a) std::swap(a, b);
            segs.push_back(std::to_string(a.first) + "," + std::to_string(a.second) + "-" +
                           std::to_string(b.first) + "," + std::to_string(b.second) + " L" +
                           std::to_string(int(c.crn[k].layer)));
        }
        std::sort(segs.begin(), segs.end());
        std::string s;
        for (const std::string& x : segs)
            s += x + " ";
        return s;
    }
    std::string sample;
    int32_t gnd = 0, sig2 = 0;
    Conn sampleGnd{}, sampleSig2{};
};

TEST_F(HandRouteE2eTest, RouteByHandMoveUndo) {
    click(kGapX, kGapY);
    ASSERT_EQ(goal().conn, gnd);
    ASSERT_EQ(ToolEventHook, &manualTrack);
    // The click on the grid point installs the run to it and goes on on the
    // rest of the gap; the click on U2.4 routes that.
    click(kBendX, kBendY);
    ASSERT_EQ(ToolEventHook, &manualTrack);
    click(kTargetX, kTargetY);
    ASSERT_EQ(ToolEventHook, nullptr) << "the route did not end on U2.4";
    const Conn routed = conn(gnd);
    ASSERT_EQ(routed.head.count, 3) << ConnText(routed);
    EXPECT_EQ(int32_t(routed.crn[1].x), kBendX);
    EXPECT_EQ(int32_t(routed.crn[1].y), kBendY);
    EXPECT_EQ(int32_t(routed.crn[0].x), kPinX);
    EXPECT_EQ(int32_t(routed.crn[0].y), kPinY);
    EXPECT_EQ(int32_t(routed.crn[routed.head.count - 1].x), kTargetX);
    EXPECT_EQ(int32_t(routed.crn[routed.head.count - 1].y), kTargetY);
    for (int32_t k = 0; k + 1 < routed.head.count; ++k)
        EXPECT_NE(int(routed.crn[k].layer), 0) << "segment " << k << " " << ConnText(routed);

    // SIG2's layer active, its corner moved two grid steps, then Undo.
    cmd(int32_t(kCmdLayerBase) + kSig2Layer);
    EXPECT_EQ(win()->activeLayer, kSig2Layer);
    click(kCornerX, kCornerY);
    ASSERT_EQ(ToolEventHook, &moveTrack) << "the corner was not picked";
    // The corner lies off the routing grid and the point snaps to it: the
    // bend is off-angle, so the tool keeps dragging, and Esc installs what
    // the click accepted.
    click(kMovedX, kMovedY);
    key(kKeyEscape);
    EXPECT_EQ(ToolEventHook, nullptr) << "the move did not install";
    EXPECT_NE(ConnText(conn(sig2)), ConnText(sampleSig2)) << "the move changed nothing";
    undo();
    // The move started by running SIG2 the other way (the corner is picked
    // at the end of its segment 1), and that stays after Undo: SIG2 lies
    // where the sample has it, corners in the reverse order.
    const Conn undone = conn(sig2);
    EXPECT_EQ(Track(undone), Track(sampleSig2)) << ConnText(undone);
    EXPECT_EQ(ConnText(conn(gnd)), ConnText(routed));

    // Otherwise only the GND connection differs from the sample.
    const std::string done = EditDump();
    EXPECT_FALSE(DumpsEqual(sample, done));
    ConnPut(gnd, &sampleGnd);
    ConnPut(sig2, &sampleSig2);
    EXPECT_TRUE(DumpsEqual(sample, EditDump()));
    ConnPut(gnd, &routed);
    ConnPut(sig2, &undone);

    const char* out = std::getenv("PLV_HANDROUTE_OUT");
    if (!out || !*out) return;
    FileSpec s{};
    std::snprintf(s.folder, sizeof s.folder, "%s", out);
    std::snprintf(s.name, sizeof s.name, "%s", "expected.asc");
    ASSERT_EQ(AscWriteDatabase(&s), 1) << out;
    std::ofstream dump(std::string(out) + "/expected-dump.txt", std::ios::binary);
    dump << done;
    EXPECT_TRUE(dump.good());
}

TEST_F(HandRouteE2eTest, EscAfterThePointerMovedChangesNothing) {
    click(kGapX, kGapY);
    ASSERT_EQ(ToolEventHook, &manualTrack);
    move(kBendX, kBendY);
    EXPECT_TRUE(edit.trackShown);
    key(kKeyEscape);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_TRUE(DumpsEqual(sample, EditDump()));
}

} // namespace
