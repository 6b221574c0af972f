/*
 * Tests how CoreEventDispatch routes an event to one of three installed procedures by its class,
 * its kind and the request kind stored as a parameter. The tests build events with Request,
 * dispatch them and compare the answers and the call log that the recording procedures write.
 * Installed procedures are global state, so the fixture resets them after each test and releases
 * the events it made.
 */
#include "toolbox/core/coreevents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "call_log.h"
#include "heap_fixture.h"

namespace {

class CoreEvents : public HeapTest {
  protected:
    // The events are released before the base fixture is torn down, since they were made while its
    // set-up was in force.
    void TearDown() override {
        ResetCoreEventProcs();
        for (EventObject e : events_)
            EventObjectRelease(e);
        HeapTest::TearDown();
    }
    // A null requestKind or path leaves that parameter out, which is how the tests provoke failed
    // reads. The path is stored with its terminator. The fixture owns the returned event, so
    // callers must not release it.
    EventObject Request(uint32_t eventClass, uint32_t kind, const int16_t* requestKind,
                        const char* path) {
        EventObject e = nullptr;
        EXPECT_EQ(EventObjectNew(eventClass, kind, &e), kEventResultOk);
        if (requestKind)
            EventParamSet(e, kParamRequestKind, kCoreTypeShort, sizeof *requestKind, requestKind);
        if (path) EventParamSet(e, kParamPath, kTypeCString, uint32_t(std::strlen(path) + 1), path);
        events_.push_back(e);
        return e;
    }
    std::vector<EventObject> events_;
};

// Clears the log first, so a test sees just the calls made after this point. The procedures go in
// the order application, open, print.
void Install() {
    Calls().clear();
    InstallCoreEventProcs([] { Calls().push_back("app"); },
                          [](const char* p) { Calls().push_back(std::string("open ") + p); },
                          [](const char* p) { Calls().push_back(std::string("print ") + p); });
}

TEST_F(CoreEvents, KindsReachTheirProcedures) {
    int16_t kinds[] = {0, 1, 2, 3, 9};
    EventObject open = Request(kEventClassHighLevel, kCoreEventKind, &kinds[1], "C:\\a.zid");
    // Nothing before the procedures are installed.
    EXPECT_EQ(CoreEventDispatch(open), kEventNotHandled);
    Install();
    EXPECT_EQ(CoreEventDispatch(Request(kEventClassHighLevel, 1, &kinds[0], nullptr)), 0);
    // This is the event refused before installation; it now succeeds, so the earlier dispatch did
    // not use it up.
    EXPECT_EQ(CoreEventDispatch(open), 0);
    EXPECT_EQ(CoreEventDispatch(Request(kEventClassHighLevel, 1, &kinds[2], "C:\\b")), 0);
    EXPECT_EQ(CoreEventDispatch(Request(kEventClassHighLevel, 1, &kinds[3], "C:\\c")),
              kEventNotHandled);
    EXPECT_EQ(CoreEventDispatch(Request(kEventClassHighLevel, 1, &kinds[4], "C:\\c")),
              kEventNotHandled);
    EXPECT_EQ(CoreEventDispatch(Request(kEventClassHighLevel, 2, &kinds[1], "C:\\c")),
              kEventNotHandled);
    EXPECT_EQ(CoreEventDispatch(Request(FourCC("appl"), 1, &kinds[1], "C:\\c")), kEventNotHandled);
    // Request kinds 0, 1 and 2 reach a procedure. Kinds 3 and 9, another event kind and another
    // class are left unhandled and add no line.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"app", "open C:\\a.zid", "print C:\\b"}));
}

TEST_F(CoreEvents, FailedReadsAnswerTheirErrorAndCallNothing) {
    Install();
    int16_t open = 1;
    EXPECT_EQ(CoreEventDispatch(Request(kEventClassHighLevel, 1, nullptr, "C:\\a")),
              kEventParamNotFound);
    EXPECT_EQ(CoreEventDispatch(Request(kEventClassHighLevel, 1, &open, nullptr)),
              kEventParamNotFound);
    // A path longer than the buffer.
    std::string longPath(kCorePathBufferSize + 10, 'x');
    EXPECT_EQ(CoreEventDispatch(Request(kEventClassHighLevel, 1, &open, longPath.c_str())),
              kEventBufferTooSmall);
    // Exactly the buffer, terminator included, is read.
    std::string full(kCorePathBufferSize - 1, 'y');
    EXPECT_EQ(CoreEventDispatch(Request(kEventClassHighLevel, 1, &open, full.c_str())), 0);
    // One entry after four dispatches proves that the three failed ones reached no procedure.
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0], "open " + full);
}

} // namespace
