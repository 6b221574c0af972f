// Port update regions and immediate updates over real windows.
#include "toolbox/core/portupdate_win32.h"

#include <gtest/gtest.h>

#include "native_fixture_win32.h"

#include <vector>

#include "toolbox/core/eventloop.h"
#include "toolbox/core/heap.h"
#include "toolbox/core/memblock.h"
#include "toolbox/core/oseventqueue.h"
#include "toolbox/core/osinput.h"
#include "toolbox/core/panehost.h"
#include "toolbox/core/panehost_win32.h"
#include "toolbox/core/nativezorder_win32.h"
#include "toolbox/core/standardwindow.h"
#include "toolbox/core/windowclass.h"

namespace {

int g_draws = 0;
// Counts update records only, so activation or size records sent to the port do not disturb the
// tests.
int32_t CountDraws(PortRecord*, OsEventRecord* record) {
    if (record->what == kOsWhatUpdate) ++g_draws;
    return 0;
}

// Two windows with the same box, of which only owned_ gets a port and the standard handler. The
// other stands for a window that the port code cannot draw.
class PortUpdates : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(PrepareNativeWindowTest());
        InstallEventLoopHandlers();
        Rect16 box{30, 30, 130, 230};
        ASSERT_EQ(CreateNativeWindowOfType(4, kOptionCloseBox, &box, &owned_), 0);
        ASSERT_EQ(CreateNativeWindowOfType(4, kOptionCloseBox, &box, &foreign_), 0);
        InstallStandardWindowHandler(&owned_->eventTarget);
        WindowObjectLink(&port_, owned_, 0, &CountDraws);
        // Updates sent while the windows were made and linked are not part of a test.
        g_draws = 0;
    }
    void TearDown() override {
        // The port goes before the window it is linked to, and the messages left by both are
        // pumped before the event loop state is reset.
        DisposePortRecord(&port_);
        DisposeNativeWindow(owned_);
        DisposeNativeWindow(foreign_);
        MessagePump();
        ResetEventLoopState();
        EventReceiverClearHandlers(ApplicationEventReceiver());
    }
    NativeWindowRecord* owned_ = nullptr;
    NativeWindowRecord* foreign_ = nullptr;
    PortRecord port_{};
};

TEST_F(PortUpdates, InvalidateValidateAndUpdateNow) {
    RegionRecord* region = NewRegion();
    Rect32 dirty{10, 10, 40, 60};
    // Invalidating only records the area; no draw is counted until an update is asked for.
    InvalidatePortRect(&port_, &dirty);
    PortPendingUpdateLocal(&port_, region);
    EXPECT_FALSE(IsRegionEmpty(region));
    ValidatePort(&port_);
    PortPendingUpdateLocal(&port_, region);
    EXPECT_TRUE(IsRegionEmpty(region));
    // The area was validated just before, so the call has to find the port's region empty and send
    // no record.
    UpdatePortNow(&port_);
    EXPECT_EQ(g_draws, 0); // nothing pending: nothing sent
    InvalidatePortRect(&port_, &dirty);
    UpdatePortNow(&port_);
    // The record reaches the port inside the call itself, without a message pump in between.
    EXPECT_EQ(g_draws, 1);
    DisposeRegion(region);
}

TEST_F(PortUpdates, UpdateWindowsNowStopsAtAWindowWithoutPort) {
    Rect32 dirty{10, 10, 40, 60};
    // The foreign window comes first in z-order: nothing is drawn.
    SetWindowPos(NativeWindowOf(foreign_), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateNativeRect(foreign_, &dirty);
    InvalidatePortRect(&port_, &dirty);
    // The walk meets foreign_ first, finds an update it cannot deliver and ends there, so the port
    // behind it is not drawn although its area is pending too.
    UpdateWindowsNow();
    EXPECT_EQ(g_draws, 0);
    RegionRecord* region = NewRegion();
    GetNativeWindowRegion(foreign_, kRegionCodeUpdate, region);
    EXPECT_FALSE(IsRegionEmpty(region)); // left for the loop
    // With its update emptied by hand the foreign window no longer holds up the walk, and the
    // port's area, still pending from before, is drawn once.
    SetRegionEmpty(foreign_->pendingUpdate);
    UpdateWindowsNow();
    EXPECT_EQ(g_draws, 1);
    DisposeRegion(region);
}

TEST_F(PortUpdates, APendingUpdateIsPaintedWhenTheWindowMoves) {
    HWND window = NativeWindowOf(owned_);
    // Selecting the window may itself cause updates, so they are pumped out and the count starts
    // again from zero.
    SelectNativeWindow(owned_);
    MessagePump();
    g_draws = 0;
    Rect32 dirty{10, 10, 40, 60};
    const UINT move = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // Redrawing not allowed: the update stays pending.
    InvalidatePortRect(&port_, &dirty);
    SetWindowPos(window, nullptr, 40, 40, 0, 0, move | SWP_NOREDRAW);
    EXPECT_EQ(g_draws, 0);
    // This takes the whole client area out of Windows' own update region. The draw counted after
    // the second move therefore does not depend on the area still being marked there.
    ValidateRect(window, nullptr);
    SetWindowPos(window, nullptr, 50, 50, 0, 0, move);
    EXPECT_EQ(g_draws, 1);
}

// The validation at the end of an update takes only what the update drew:
// an area its paint invalidated again (a view reopened by a step the paint
// ran) stays pending for the next update.
TEST_F(PortUpdates, WhatAPaintInvalidatesStaysPending) {
    // HostInvalidate works through the installed pane host, which is shared state, so the previous
    // one is kept and put back at the end.
    const PaneHost* before = SetPaneHost(NativePaneHost());
    Rect16 whole{0, 0, 100, 200};
    // The area has the height and width of the fixture's window box, so a validation that took too
    // much would leave nothing pending.
    RegionRecord* area = NewRectRegion(&whole);
    RegionRecord* pending = NewRegion();
    struct Case {
        bool inUpdate;
        bool paintInvalidates;
        bool pendingAfter;
    };
    const Case cases[] = {
        {false, false, false}, // drawn outside an update: validated
        {true, false, false},  // an update that invalidates nothing
        {true, true, true},    // an update whose paint invalidates the window
    };
    // Each case runs in the order of a real paint: invalidate, begin, paint, validate, end. In the
    // last case the paint marks the same area again after the update began, and the validation
    // that follows must not take that new mark away.
    for (const Case& c : cases) {
        // The case before may have left its area pending, which would spoil the next result.
        ValidatePort(&port_);
        HostInvalidate(&port_, area, kAreaInvalidate);
        if (c.inUpdate) BeginNativeUpdate(owned_);
        if (c.paintInvalidates) HostInvalidate(&port_, area, kAreaInvalidate);
        HostInvalidate(&port_, area, kAreaValidate);
        if (c.inUpdate) EndNativeUpdate(owned_);
        PortPendingUpdateLocal(&port_, pending);
        EXPECT_EQ(!IsRegionEmpty(pending), c.pendingAfter)
            << "in update " << c.inUpdate << ", paint invalidates " << c.paintInvalidates;
    }
    ValidatePort(&port_);
    DisposeRegion(pending);
    DisposeRegion(area);
    SetPaneHost(before);
}

} // namespace
