// A new view record: the placement selection follows the cursor from the
// first pick, as after every drop or abort.
#include <gtest/gtest.h>

#include "shell/shellstate.h"

TEST(ViewRecordTest, ANewRecordFollowsTheCursor) {
    AppWindow* w = AppWindowNew();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FollowCursor, 1);
    EXPECT_TRUE(AppWindowLive(w));
    AppWindowFree(w);
    EXPECT_FALSE(AppWindowLive(w));
}
