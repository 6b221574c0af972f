/*
 * Follows file requests from a queued start-up block to the application's callbacks. The fixture
 * replaces path resolution and window lookup with local functions, so neither the disk nor a real
 * window is involved, and its callbacks write one string per call to the shared log. Each request
 * is first converted to an event, then sent to the general dispatcher or the drop handler, and the
 * log is compared once at the end, so order and stray calls count too.
 */
#include "toolbox/core/shellrequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "call_log.h"
#include "heap_fixture.h"
#include "toolbox/core/coreevents.h"
#include "toolbox/core/eventconvert.h"
#include "toolbox/core/shelldefaults.h"
#include "toolbox/core/startuprequest.h"

namespace {

// The bars keep an empty field visible: a folder path logs as "C:\docs||Fldr", with nothing where
// the name would be.
std::string Spec(const FileSpec* s) {
    return std::string(s->folder) + "|" + s->name + "|" + s->type;
}

// Not dereferenced here; the drop callback just tests it for null, so an arbitrary non-zero
// address will do.
WindowObject* g_dropWindow = reinterpret_cast<WindowObject*>(0x1234);

class ShellRequests : public HeapTest {
  protected:
    void SetUp() override {
        HeapTest::SetUp();
        Calls().clear();
        // The path arithmetic of the default, with the kind taken from the
        // path's last character instead of the file system.
        ShellRequestProcs procs{[](const char* path, FileSpec* out) {
                                    size_t n = std::strlen(path);
                                    // The empty path has to be tested first, because path[n - 1]
                                    // with n == 0 would read in front of the string.
                                    PathKind kind = n == 0                ? PathKind::Missing
                                                    : path[n - 1] == '\\' ? PathKind::Folder
                                                                          : PathKind::File;
                                    return FileSpecFromPath(path, kind, out);
                                },
                                [](void*) { return g_dropWindow; }};
        SetShellRequestProcs(&procs);
        InstallCoreEventHandlers(
            [] { Calls().push_back("app"); },
            [](const FileSpec* s) { Calls().push_back("open " + Spec(s)); },
            [](const FileSpec* s) { Calls().push_back("print " + Spec(s)); }, nullptr,
            [](const FileSpec* s, WindowObject* w, int16_t index, int16_t count) {
                Calls().push_back("drop " + Spec(s) + " " + (w ? "window" : "none") + " " +
                                  std::to_string(index) + "/" + std::to_string(count));
            });
    }
    void TearDown() override {
        ResetShellRequests();
        HeapTest::TearDown();
    }
    // The event a queued request becomes.
    static EventObject EventOf(StartupRequest* request) {
        // The request travels as an address in the record's message. Its block is freed right
        // after the conversion, so the event must hold what the later dispatch needs.
        OsEventRecord r{};
        r.what = kOsWhatHighLevel;
        r.message = uintptr_t(request);
        EventObject e = nullptr;
        EXPECT_EQ(EventObjectFromOsEvent(&r, &e), 0);
        FreeStartupBlock(request);
        return e;
    }
};

TEST_F(ShellRequests, DocumentsAndDropsReachTheirHandlersWithASpec) {
    // Its address stands for a native window. The stubbed lookup answers g_dropWindow for whatever
    // it is given, so "none" in the log shows that a null reference skips the lookup.
    int marker = 0;
    EventObject events[] = {
        EventOf(MakeStartupRequest(kStartupOpenDocument, "C:\\docs\\a.zid", nullptr, 0, 0)),
        EventOf(MakeStartupRequest(kStartupPrintDocument, "C:\\docs\\", nullptr, 0, 0)),
        EventOf(MakeStartupRequest(kStartupOpenDocument, "", nullptr, 0, 0)),
        EventOf(MakeStartupRequest(kStartupDroppedFile, "C:\\b.zid", &marker, 2, 3)),
        EventOf(MakeStartupRequest(kStartupDroppedFile, "C:\\c.zid", nullptr, 0, 1)),
    };
    EXPECT_EQ(CoreEventDispatch(events[0]), 0);
    EXPECT_EQ(CoreEventDispatch(events[1]), 0);
    EXPECT_EQ(CoreEventDispatch(events[2]), 0); // unresolvable: nothing called
    // The dispatcher leaves a dropped file alone and logs nothing; the drop handler takes the same
    // event next, and in turn declines the open request in events[0].
    EXPECT_EQ(CoreEventDispatch(events[3]), kEventNotHandled);
    EXPECT_EQ(DropRequestHandler(nullptr, events[3], nullptr), 0);
    EXPECT_EQ(DropRequestHandler(nullptr, events[4], nullptr), 0);
    EXPECT_EQ(DropRequestHandler(nullptr, events[0], nullptr), kEventNotHandled);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"open C:\\docs|a.zid|.zid", "print C:\\docs||Fldr",
                                                 "drop C:|b.zid|.zid window 2/3",
                                                 "drop C:|c.zid|.zid none 0/1"}));
    for (EventObject e : events)
        EventObjectRelease(e);
}

} // namespace
