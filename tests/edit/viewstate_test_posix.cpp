// What the editing tools read of the view: the header's display box that
// the zoom keeps (the pick's tolerance and the loading box come from it),
// the route-view flag through switches back and forth, and the router's
// copy of the header on the alignment its walks rely on.
#include <gtest/gtest.h>

#include <cstddef>

#include "edit/support/editfixture.h"

namespace {

class ViewStateTest : public EditTest {};

TEST_F(ViewStateTest, TheZoomKeepsTheVisibleAreaAsTheDisplayBox) {
    ASSERT_EQ(open(kKindRoute), 1);
    const ViewMapping m = ViewZoomCompute(60000, 50000, 40000, 30000, 400, 300);
    const DbHeader& h = DbHdr();
    EXPECT_EQ(h.dispMinX, m.visible[0]);
    EXPECT_EQ(h.dispMinY, m.visible[1]);
    EXPECT_EQ(h.dispMaxX, m.visible[2]);
    EXPECT_EQ(h.dispMaxY, m.visible[3]);
    EXPECT_LT(h.dispMinX, 60000);
    EXPECT_GT(h.dispMaxX, 60000);
}

TEST_F(ViewStateTest, TheSwitchGoesBackAndForthBetweenDesignAndRoute) {
    ASSERT_EQ(open(kKindDesign), 1);
    AppWindow* w = win();
    for (int round = 0; round < 2; ++round) {
        SendWindowCommand(kCmdViewSwitch);
        EXPECT_EQ(w->kind, kKindRoute) << round;
        EXPECT_EQ(w->routeView, 1) << round;
        SendWindowCommand(kCmdViewSwitch);
        EXPECT_EQ(w->kind, kKindDesign) << round;
        EXPECT_EQ(w->routeView, 0) << round;
    }
}

TEST_F(ViewStateTest, TheRoutersHeaderCopyIsAligned) {
    // The window walks keep pointers to the copy's 32-bit fields.
    EXPECT_EQ(offsetof(RouterState, header) % alignof(int64_t), 0u);
    EXPECT_EQ(offsetof(RouterState, curSweep) % alignof(int64_t), 0u);
}

} // namespace
