// The start-up's messages step: pools that cannot be made give the alert
// "Error initializing extended memory" and leave the frame without its
// shut-down hook, so a later fatal error runs no emergency save.
#include "shell/frame.h"
#include "shell/processend.h"
#include "shell/recordinghost.h"

namespace {

int32_t g_hookCalls = 0;
int32_t CountingHook(int32_t) {
    ++g_hookCalls;
    return 0;
}

class StartupTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        FrameReset();
        FrameSetProcessEnd(&ThrowingEnd);
        g_hookCalls = 0;
    }
    void TearDown() override {
        FrameReset();
        ShellTest::TearDown();
    }
};

TEST_F(StartupTest, PoolsThatCannotBeMadeGiveTheAlertAndNoHook) {
    FrameSetPoolInit([] { return int32_t(0); });
    EXPECT_EQ(MessagesInit(&CountingHook), 0);
    EXPECT_TRUE(host.Has("Alert Error initializing extended memory"));
    try {
        FatalRoad(1, "");
    } catch (const ProcessEnded& end) {
        EXPECT_EQ(end.code, kExitFatal);
    }
    EXPECT_EQ(g_hookCalls, 0);
}

TEST_F(StartupTest, ReadyMessagesInstallTheHookTheFatalRoadCalls) {
    FrameSetPoolInit([] { return int32_t(1); });
    EXPECT_EQ(MessagesInit(&CountingHook), 1);
    EXPECT_FALSE(host.Has("Alert Error initializing extended memory"));
    try {
        FatalRoad(1, "");
    } catch (const ProcessEnded&) {
    }
    EXPECT_EQ(g_hookCalls, 1);
}

} // namespace
