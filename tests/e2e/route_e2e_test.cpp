// The routing job end to end (run by the route_driver test, which names the
// driver and the board generator): the sample and a generated board route
// to completion and the router's own checks (pad exits among them) find
// nothing wrong in the result, as do fine-pitch parts placed off the grid;
// installations on a crowded board leave no complete connection with a
// gap beyond their hops and the routed counts add up; the outputs
// are the same bytes run after run; an aborted run
// leaves sound outputs and resumes at its saved window; the checker passes
// of a strategy call the checker with their flags; a DISBURSE pass fans SMD
// pads out; balls inside a grid array off the routing grid leave through
// vias between the balls; a three-layer sweep is passed over and said so; a
// four-layer board routes what its outer layers cannot take on its inner
// layers, and a four-layer board of two header-to-header buses that cross
// routes completely.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "e2e/openboard.h"
#include "db/markers.h"
#include "db/obstacles.h"
#include "db/runopt.h"
#include "db/shellsvc.h"
#include "db/sweeps.h"
#include "db/symbols.h"
#include "files/ascfiletest.h"
#include "support/driverrun.h"
#include "headless/ascio.h"
#include "headless/headless.h"
#include "headless/rundrive.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/padexit.h"
#include "router/passflags.h"
#include "router/routeloop.h"
#include "router/rulesvc.h"
#include "router/sweeprun.h"
#include "router/uralloc.h"
#include "router/urstate.h"
#include "router/viamap.h"
#include "rules/drcboard.h"
#include "rules/ruleadapt.h"
#include "rules/rulesinstall.h"
#include "support/testpaths.h"

namespace {

namespace fs = std::filesystem;

class RouteE2eTest : public AscFileTest {
  protected:
    void SetUp() override {
        AscFileTest::SetUp();
        // A folder of this run's own: parallel runs must not share one.
        std::error_code ec;
        fs::remove_all(m_folder, ec);
        m_folder = fs::temp_directory_path() /
                   ("plv_route_" +
                    std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(m_folder);
        HeadlessSetApplicationFolder(m_folder.string().c_str());
        driver = std::getenv("PLV_RUN_DRIVER");
        gen = std::getenv("PLV_ROUTE_GEN");
        RulesInstall();
        RunOptionsAlloc();
    }
    void TearDown() override {
        RouterTestReset();
        RuleServicesInstall(nullptr);
        std::error_code ec;
        fs::remove_all(m_folder, ec);
        AscFileTest::TearDown();
    }
    std::string Q(const fs::path& p) const { return "\"" + p.string() + "\""; }
    int Run(const std::string& args, std::string* printed = nullptr) {
        return RunProgram(driver, args, m_folder / "run.txt", printed);
    }
    // The sample's text with each (from, to) replacement made.
    fs::path SampleVariant(const char* name,
                           std::initializer_list<std::pair<std::string, std::string>> edits) {
        return FileVariant(SamplePath(), name, edits);
    }
    // The text of a file with each (from, to) replacement made, as name.
    fs::path FileVariant(const fs::path& from, const char* name,
                         std::initializer_list<std::pair<std::string, std::string>> edits) {
        std::string text = Slurp(from);
        for (const auto& [from, to] : edits) {
            size_t at = 0;
            while ((at = text.find(from, at)) != std::string::npos) {
                text.replace(at, from.size(), to);
                at += to.size();
            }
        }
        const fs::path p = m_folder / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    void LoadDesign(const fs::path& p) {
        DbFree();
        FileSpec s{};
        std::snprintf(s.folder, sizeof s.folder, "%s", p.parent_path().string().c_str());
        std::snprintf(s.name, sizeof s.name, "%s", p.filename().string().c_str());
        bool strategy = false;
        if (BinCheckType(&s, &strategy))
            ASSERT_EQ(BinLoadFile(&s, true), 1);
        else
            ASSERT_EQ(AscReadDatabase(&s, nullptr), 1);
        DbExtent();
        DbValidate();
    }
    // Every counted connection has no unrouted segment.
    static void ExpectComplete() {
        for (int32_t c = 1; c <= ConnCount(); ++c) {
            const Conn* k = ConnRef(c);
            if (k->head.flags & kConnNotSelected) continue;
            for (int32_t i = 0; i + 1 < k->head.count; ++i)
                EXPECT_NE(int32_t(k->crn[i].layer), 0) << "connection " << c << " corner " << i;
        }
    }
    // The router opened over the whole board (sweep 0's BOX made to cover
    // it): every connection passes the rule checker's connection check in
    // its failing mode over all its corners, every counted connection has
    // every layer change on a via already, every routed end lies on its pin
    // with a pad on its segment's layer, and the whole-board check of the
    // space-check pass and the pad-exit check record no marker.
    void ExpectChecksPass() {
        RulesInstall();
        OpenRouterOverBoard();
        if (HasFatalFailure()) return;
        for (int32_t c = 1; c <= ConnCount(); ++c) {
            SCOPED_TRACE("connection " + std::to_string(c));
            Conn k, copy;
            ConnGet(c, &k);
            const int32_t n = k.head.count;
            const int32_t e = ObjFindConn(c);
            ASSERT_NE(e, 0);
            DrcMode = kDrcFail;
            EXPECT_EQ(DrcCheckConn(e, &k, 0, n - 1), 1);
            // Each routed stretch has its vias.
            ConnCopy(&copy, &k);
            for (int32_t i = 0; i + 1 < n;) {
                if (k.crn[i].layer == 0) {
                    ++i;
                    continue;
                }
                int32_t j = i;
                while (j + 1 < n && k.crn[j].layer != 0)
                    ++j;
                EXPECT_EQ(ConnAssignVias(&copy, i, j), 1) << "corners " << i << ".." << j;
                i = j;
            }
            EXPECT_EQ(std::memcmp(&copy, &k, 36 + 14 * size_t(n)), 0);
            for (int32_t end = 0; end < 2; ++end) {
                const int32_t comp = end ? k.head.toComp : k.head.fromComp;
                const int32_t pin = end ? k.head.toPin : k.head.fromPin;
                const Crn& at = k.crn[end ? n - 1 : 0];
                const int32_t layer = k.crn[end ? n - 2 : 0].layer;
                if (comp < 1 || layer == 0) continue;
                PlacedPin p;
                CompPinXY(comp, pin, &p);
                EXPECT_EQ(int32_t(at.x), p.x);
                EXPECT_EQ(int32_t(at.y), p.y);
                EXPECT_EQ(PinOnLayer(comp, pin, layer), 1);
            }
        }
        const int32_t markers = MarkerCount();
        DrcAll();
        EXPECT_EQ(DrcMode, kDrcFail);
        DrcAllConnPads();
        for (int32_t m = markers + 1; m <= MarkerCount(); ++m) {
            ErrorMarker r;
            MarkerGet(m, &r);
            ADD_FAILURE() << "marker type " << int32_t(r.type) << " at " << r.x << "," << r.y
                          << " layer " << int32_t(r.layer) << " objects " << int32_t(r.kind1) << ":"
                          << r.id1 << " " << int32_t(r.kind2) << ":" << r.id2;
        }
        UrClose();
    }
    // The sweep run in this process, driven as the driver drives it.
    static void RunSweeps() {
        SweepRunCommand(kCmdStartSweepRouter);
        HeadlessDriveRun(
            [](int32_t command, void*) {
                if (command == kCmdResumeSweepRouter) autoResume();
            },
            nullptr);
    }
    const char* driver = nullptr;
    const char* gen = nullptr;
};

TEST_F(RouteE2eTest, SampleRoutesCompletelyAndPassesTheChecks) {
    if (!driver) GTEST_SKIP() << "run by the route_driver test";
    std::string printed;
    ASSERT_EQ(Run("--route " + Q(SamplePath()) + " " + Q(m_folder / "s"), &printed), 0) << printed;
    EXPECT_NE(printed.find("route completion % 100.0\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Total is now 7 out of 7 (100%).\n"), std::string::npos) << printed;
    LoadDesign(m_folder / "s.ZID");
    ExpectComplete();
    ExpectChecksPass();
}

// Generated boards (components, seed): the first is the board of the
// benchmark's kind; the others once lost their checks or a connection (a
// via standing where the whole-board map forbids it, placed while the
// router's maps were those of the previous window; the last is larger than
// one routing window); 24/2, 56/5, 64/6 and 80/1 once crashed or lost
// connections in the clean-up of installed paths (a tidy probing an
// unrouted joint, a join leaving a layer change without its via, a via
// moved out of the loaded window).
TEST_F(RouteE2eTest, GeneratedBoardsRouteCompletelyAndPassTheChecks) {
    if (!driver || !gen) GTEST_SKIP() << "run by the route_driver test";
    struct Case {
        int32_t comps, seed;
    } cases[] = {{40, 3}, {24, 6}, {48, 6}, {128, 3}, {24, 2}, {56, 5}, {64, 6}, {80, 1}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.comps) + "_" + std::to_string(c.seed);
        SCOPED_TRACE(name);
        ASSERT_EQ(std::system(("\"" + std::string(gen) + "\" " + std::to_string(c.comps) + " " +
                               std::to_string(c.seed) + " " + Q(m_folder / ("g" + name)) + " > " +
                               Q(m_folder / "gen.txt"))
                                  .c_str()),
                  0);
        std::string printed;
        ASSERT_EQ(
            Run("--route " + Q(m_folder / ("g" + name + ".ASC")) + " " + Q(m_folder / ("r" + name)),
                &printed),
            0)
            << printed;
        EXPECT_NE(printed.find("route completion % 100.0\n"), std::string::npos) << printed;
        LoadDesign(m_folder / ("r" + name + ".ZID"));
        EXPECT_EQ(CompCount(), c.comps);
        ExpectComplete();
        ExpectChecksPass();
        RouterTestReset();
    }
}

// A fine-pitch part (two rows of 0.24 mm pads at 0.5 mm pitch, each pin on
// a net of its own) placed half a grid off the routing grid in x, in y and
// in both: every pad is left along its allowed direction to a point off its
// copper before its route joins the grid, and every connection routes.
TEST_F(RouteE2eTest, FinePitchPartsOffTheGridRouteCompletely) {
    if (!driver || !gen) GTEST_SKIP() << "run by the route_driver test";
    for (const int32_t seed : {0, 1, 2}) {
        const std::string name = "fine" + std::to_string(seed);
        SCOPED_TRACE(name);
        ASSERT_EQ(std::system(("\"" + std::string(gen) + "\" --fine 17 " + std::to_string(seed) +
                               " " + Q(m_folder / name) + " > " + Q(m_folder / "gen.txt"))
                                  .c_str()),
                  0);
        std::string printed;
        ASSERT_EQ(Run("--route " + Q(m_folder / (name + ".ASC")) + " " + Q(m_folder / ("r" + name)),
                      &printed),
                  0)
            << printed;
        EXPECT_NE(printed.find("route completion % 100.0\n"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("has no legal exit"), std::string::npos) << printed;
        LoadDesign(m_folder / ("r" + name + ".ZID"));
        ExpectComplete();
        ExpectChecksPass();
        RouterTestReset();
    }
}

// Two nets in each other's way at a DIP: N42 leaves pin 1 between pins 8
// and 7 on the top layer, and N41 must reach pin 7 from the left. Routing
// N41 rips N42 up; the re-route of N42 pushes against N41's new copper at
// pin 7, which cannot move. That push once turned N41 into a hop of the
// re-route, which nothing re-routed: every sweep reported N41 routed while
// it was left with a gap, and the board stayed at 1 of 2.
TEST_F(RouteE2eTest, AReRoutedHopDoesNotUnrouteTheConnectionInHand) {
    if (!driver) GTEST_SKIP() << "run by the route_driver test";
    const fs::path board = fs::path(TestE2eData()) / "crossing_nets.asc";
    std::string printed;
    ASSERT_EQ(Run("--route " + Q(board) + " " + Q(m_folder / "x"), &printed), 0) << printed;
    EXPECT_NE(printed.find("Total is now 2 out of 2 (100%).\n"), std::string::npos) << printed;
    LoadDesign(m_folder / "x.ZID");
    ExpectComplete();
    ExpectChecksPass();
}

// Every connection's completeness, told from the database alone: every
// segment routed and each component end on its pin.
std::vector<bool> CompleteFlags() {
    std::vector<bool> out(size_t(ConnCount()) + 1, false);
    for (int32_t c = 1; c <= ConnCount(); ++c) {
        const Conn* k = ConnRef(c);
        const int32_t n = k->head.count;
        bool complete = n >= 2;
        for (int32_t i = 0; i + 1 < n && complete; ++i)
            complete = k->crn[i].layer != 0;
        for (int32_t end = 0; end < 2 && complete; ++end) {
            const int32_t comp = end ? k->head.toComp : k->head.fromComp;
            if (comp < 1) continue;
            PlacedPin p;
            CompPinXY(comp, end ? k->head.toPin : k->head.fromPin, &p);
            const Crn& at = k->crn[end ? n - 1 : 0];
            complete = at.x == p.x && at.y == p.y;
        }
        out[size_t(c)] = complete;
    }
    return out;
}

// A crowded generated board (the parts of the 40-part board at 0.7 of
// their pitch): installations there once turned complete connections of
// other nets back into partial ones. Driven step by step: after every
// attempt, a connection that was complete before it and has a gap now
// must be one of the attempt's hops, ripped on purpose; the sweeps'
// routed counts and the connections complete at the start add up to the
// connections complete at the end, here and in the driver's figures.
TEST_F(RouteE2eTest, InstallsOnACrowdedBoardLeaveNoCompleteConnectionWithAGapBeyondTheirHops) {
    if (!driver || !gen) GTEST_SKIP() << "run by the route_driver test";
    ASSERT_EQ(std::system(("\"" + std::string(gen) + "\" 40 1 " + Q(m_folder / "g") + " > " +
                           Q(m_folder / "gen.txt"))
                              .c_str()),
              0);
    std::string text = Slurp(m_folder / "g.ASC");
    const std::regex place(R"((\*COMP \S+\s+)\[(-?\d+), (-?\d+)\])");
    std::string crowded;
    auto from = text.cbegin();
    for (std::sregex_iterator m(text.begin(), text.end(), place), end; m != end; ++m) {
        crowded.append(from, (*m)[0].first);
        crowded += (*m)[1].str() + "[" + std::to_string(std::stoi((*m)[2]) * 7 / 10) + ", " +
                   std::to_string(std::stoi((*m)[3]) * 7 / 10) + "]";
        from = (*m)[0].second;
    }
    crowded.append(from, text.cend());
    const fs::path board = m_folder / "crowded.asc";
    std::ofstream(board, std::ios::binary) << crowded;

    LoadDesign(board);
    std::vector<bool> before = CompleteFlags();
    const auto count = [](const std::vector<bool>& f) {
        return int32_t(std::count(f.begin() + 1, f.end(), true));
    };
    const int32_t atStart = count(before);
    struct Totals {
        int32_t attempts = 0, changed = 0, sweepRouted = 0;
    } t;
    ASSERT_EQ(SweepRunCommand(kCmdStartSweepRouter), 1);
    for (;;) {
        if (IdleTaskProc task = HeadlessIdleTask()) {
            const bool attempt = Goal()->conn != 0;
            task();
            const std::vector<bool> after = CompleteFlags();
            if (attempt) {
                ++t.attempts;
                t.changed += after != before;
                for (int32_t c = 1; c < int32_t(after.size()) && c < int32_t(before.size()); ++c) {
                    if (!before[size_t(c)] || after[size_t(c)]) continue;
                    bool hop = false;
                    const MzGoal& g = *Goal();
                    for (int32_t h = 1; h <= g.hopCount && ObjTableValid(); ++h)
                        hop = hop || ObjEntry(g.hopObj[h])->index == c;
                    EXPECT_TRUE(hop) << "connection " << c << " lost its completion";
                }
            }
            before = after;
            continue;
        }
        const int32_t command = HeadlessNextCommand();
        if (command == 0) break;
        if (command == kCmdResumeSweepRouter) {
            t.sweepRouted += Goal()->routedCount;
            autoResume();
        }
    }
    EXPECT_GT(t.attempts, 40);
    EXPECT_GT(t.changed, 30);
    EXPECT_EQ(atStart + t.sweepRouted, count(CompleteFlags()));
    RouterTestReset();

    // The driver's sweep lines add up the same way.
    std::string printed;
    ASSERT_EQ(Run("--route " + Q(board) + " " + Q(m_folder / "c"), &printed), 0) << printed;
    std::istringstream lines(printed);
    std::string line;
    int32_t sum = 0, start = -1, routed = -1;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, std::regex(R"(sweep \d+ .* routed (-?\d+) attempts \d+)")))
            sum += std::stoi(m[1]);
        else if (std::regex_match(line, m, std::regex(R"(route routed at start (\d+))")))
            start = std::stoi(m[1]);
        else if (std::regex_match(line, m, std::regex(R"(route routed (\d+))")))
            routed = std::stoi(m[1]);
    }
    EXPECT_EQ(start, 0);
    EXPECT_GT(routed, 0);
    EXPECT_EQ(start + sum, routed) << printed;
}

// Placement then routing (run by the place_route_driver test, which names
// the placement board generator): the generated board of 40 parts places
// without overlap and routes to completion with every end on its pin.
TEST_F(RouteE2eTest, PlacedBoardsRouteCompletelyAndPassTheChecks) {
    const char* placeGen = std::getenv("PLV_PLACE_GEN");
    if (!driver || !placeGen) GTEST_SKIP() << "run by the place_route_driver test";
    for (int32_t seed : {1, 2, 3}) {
        const std::string name = "p" + std::to_string(seed);
        SCOPED_TRACE(name);
        ASSERT_EQ(std::system(("\"" + std::string(placeGen) + "\" 40 " + std::to_string(seed) +
                               " " + Q(m_folder / name) + " > " + Q(m_folder / "gen.txt"))
                                  .c_str()),
                  0);
        std::string printed;
        ASSERT_EQ(Run("--place --route " + Q(m_folder / (name + ".ZID")) + " " +
                          Q(m_folder / (name + "r")),
                      &printed),
                  0)
            << printed;
        EXPECT_NE(printed.find("\nplace overlaps 0\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("route completion % 100.0\n"), std::string::npos) << printed;
        LoadDesign(m_folder / (name + "r.ZID"));
        EXPECT_EQ(CompCount(), 40);
        ExpectComplete();
        ExpectChecksPass();
        RouterTestReset();
    }
}

TEST_F(RouteE2eTest, SameInputSameBytes) {
    if (!driver) GTEST_SKIP() << "run by the route_driver test";
    const fs::path in = SampleVariant("b.asc", {{"*BACKUPSWEEP     NO", "*BACKUPSWEEP     YES"}});
    fs::create_directories(m_folder / "one");
    fs::create_directories(m_folder / "two");
    ASSERT_EQ(Run("--route " + Q(in) + " " + Q(m_folder / "one" / "out")), 0);
    ASSERT_EQ(Run("--route " + Q(in) + " " + Q(m_folder / "two" / "out")), 0);
    int32_t backups = 0;
    for (const auto& entry : fs::directory_iterator(m_folder / "one")) {
        const std::string name = entry.path().filename().string();
        if (name == "out.Log") continue; // the run's activity log, with its times
        SCOPED_TRACE(name);
        backups += name.rfind("Backup Sweep_", 0) == 0;
        ASSERT_TRUE(fs::exists(m_folder / "two" / name));
        EXPECT_TRUE(Slurp(entry.path()) == Slurp(m_folder / "two" / name));
    }
    EXPECT_GE(backups, 4); // sweeps 1..5 each leave one
}

// Runs writing into one folder keep one activity log each, named after
// their output: the second run's log and printed lines hold its own run
// alone, and no shared log is written.
TEST_F(RouteE2eTest, RunsInOneFolderKeepTheirOwnLogs) {
    if (!driver) GTEST_SKIP() << "run by the route_driver test";
    std::string printed[2];
    for (int k = 0; k < 2; ++k)
        ASSERT_EQ(Run("--route " + Q(SamplePath()) + " " + Q(m_folder / (k ? "b" : "a")), &printed[k]),
                  0);
    EXPECT_FALSE(fs::exists(m_folder / "Pelvane.Log"));
    auto totals = [](const std::string& text) {
        size_t n = 0;
        for (size_t at = text.find("Total is now"); at != std::string::npos;
             at = text.find("Total is now", at + 1))
            ++n;
        return n;
    };
    // The same run twice: each log holds the lines its run printed, once.
    EXPECT_GT(totals(printed[0]), 0u);
    EXPECT_EQ(totals(printed[1]), totals(printed[0]));
    EXPECT_EQ(totals(Slurp(m_folder / "a.Log")), totals(printed[0]));
    EXPECT_EQ(totals(Slurp(m_folder / "b.Log")), totals(printed[1]));
}

TEST_F(RouteE2eTest, AbortedRunIsSoundAndResumesAtItsSavedWindow) {
    if (!driver) GTEST_SKIP() << "run by the route_driver test";
    // Windows of 100 x 80 grid points: the sample takes several.
    const fs::path in = SampleVariant("w.asc", {{"BOX 210 180 60 50", "BOX 100 80 20 20"}});
    // In this process: the stopped run leaves no journal level and no task.
    LoadDesign(in);
    HeadlessAbortAfter(60);
    RunSweeps();
    HeadlessAbortAfter(-1);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(HeadlessIdleTask(), nullptr);
    EXPECT_EQ(ToolEventHook, nullptr);
    UrClose();
    std::string printed;
    ASSERT_EQ(Run("--route --abort-after 60 " + Q(in) + " " + Q(m_folder / "a"), &printed), 4)
        << printed;
    LoadDesign(m_folder / "a.ZID");
    EXPECT_EQ(AltDepth(), 0);
    ExpectChecksPass();
    // Resuming starts at the saved window, not at the sweep's first.
    LoadDesign(m_folder / "a.ZID");
    const DbHeader h = DbHdr();
    ASSERT_NE(h.byte233, 0);
    EXPECT_TRUE(h.value212[2] != h.value212[0] || h.value212[3] != h.value212[1]);
    try {
        autoResume();
    } catch (const FatalError& f) {
        FAIL() << "fatal " << f.code << " " << f.detail;
    }
    EXPECT_EQ(DbHdr().centreX, h.value212[2]);
    EXPECT_EQ(DbHdr().centreY, h.value212[3]);
    // Let go of the run this process started and close the router.
    ASSERT_NE(ToolEventHook, nullptr);
    ToolEventHook(kCmdLetGo);
    UrClose();
    ASSERT_EQ(Run("--route --resume " + Q(m_folder / "a.ZID") + " " + Q(m_folder / "b"), &printed),
              0)
        << printed;
    EXPECT_NE(printed.find("route completion % 100.0\n"), std::string::npos) << printed;
    LoadDesign(m_folder / "b.ZID");
    ExpectComplete();
    ExpectChecksPass();
}

TEST_F(RouteE2eTest, CheckerPassesCallTheCheckerWithTheirFlags) {
    LoadDesign(SamplePath());
    for (int32_t n = 1; n <= kSweepLast; ++n)
        for (uint16_t& f : SweepSlot(n)->passFlags)
            f = uint16_t(f & ~kPassEnable);
    uint16_t* p = SweepSlot(1)->passFlags;
    p[1] = kPassEnable | kPassCde;
    p[2] = kPassEnable | kPassSpace;
    p[3] = kPassEnable | kPassReroute;
    DfmFlags = 0;
    RunSweeps();
    const std::vector<RuleServiceCall>& calls = RuleServiceCalls();
    auto find = [&](const char* name) -> const RuleServiceCall* {
        for (const RuleServiceCall& c : calls)
            if (c.name == name) return &c;
        return nullptr;
    };
    ASSERT_NE(find("DrcRemoveViolations"), nullptr);
    const RuleServiceCall* all = find("DrcAll");
    const RuleServiceCall* dfm = find("DFMClean");
    ASSERT_NE(all, nullptr);
    ASSERT_NE(dfm, nullptr);
    EXPECT_EQ(all->sweepRunFlag, 1);
    EXPECT_EQ(dfm->sweepRunFlag, 1);
    EXPECT_EQ(dfm->dfmFlags, kDfmFlagsCleanup);
    EXPECT_EQ(g_sweepRunFlag, 0); // restored after each call
    EXPECT_EQ(AltDepth(), 0);
}

TEST_F(RouteE2eTest, DisbursePassFansSmdPadsOutToVias) {
    LoadDesign(SamplePath());
    for (int32_t n = 1; n <= kSweepLast; ++n)
        for (uint16_t& f : SweepSlot(n)->passFlags)
            f = uint16_t(f & ~kPassEnable);
    SweepSlot(1)->passFlags[2] = kPassEnable | kPassDisburse;
    int32_t viasBefore = 0, viasAfter = 0;
    auto vias = [](int32_t* out) {
        *out = 0;
        for (int32_t c = 1; c <= ConnCount(); ++c)
            for (int32_t i = 0; i < ConnRef(c)->head.count; ++i)
                *out += ConnRef(c)->crn[i].via != 0;
    };
    vias(&viasBefore);
    RunSweeps();
    vias(&viasAfter);
    EXPECT_GE(viasAfter, viasBefore + 2); // C1.1 and C2.1 of SIG1
    EXPECT_EQ(MarkerCount(), 0);          // no pad failed
    EXPECT_EQ(AltDepth(), 0);
    ExpectChecksPass();
}

// A 5 x 5 grid array of surface-mount balls (0.8 mm pitch, 0.4 mm balls,
// 0.2 mm tracks, 0.127 mm clearances) on a 0.3 mm grid that does not divide
// the pitch, placed so that no grid point lies near the middle between four
// of them; no track fits between two balls on their layer, so the three
// inner balls wired to test pads outside can only leave through a via
// between four balls, off the grid. Every connection routes, each
// inner ball's connection has its via right beside the ball, off the half
// grid, and the checks pass.
TEST_F(RouteE2eTest, BallsInsideAnArrayOffTheGridLeaveThroughViasBetweenTheBalls) {
    std::string pins;
    for (int32_t pin = 1; pin <= 25; ++pin) {
        const int32_t row = (pin - 1) / 5, col = (pin - 1) % 5;
        pins += " " + std::to_string(pin) + " \"" + char('A' + row) + std::to_string(col + 1) +
                "\" [" + std::to_string((col - 2) * 8000) + ", " +
                std::to_string((2 - row) * 8000) + "] Thru=1" + (pin < 25 ? " &\r\n" : "\r\n");
    }
    const std::string text =
        "*PELVANE\r\n\r\n*GRID            3000\r\n*VGRID           0\r\n*USER            254\r\n"
        "*CONN            10\r\n*LAYER           2\r\n*VIAS            1\r\n"
        "*INCH            0.0000039370\r\n*CENTER          150000 150000\r\n"
        "*HEIGHT          300000\r\n*WIDTH           300000\r\n*OFFGRID         YES\r\n"
        "*MULTIVIA        NO\r\n*BACKUPSWEEP     NO\r\n*BACKUPINTERVAL  10\r\n"
        "*TIMEUSED        0\r\n\r\n*START\r\n\r\n"
        "*Layer  1 \"F.CU\"  Space  1270 1270 1270 1270 1270 1270 2\r\n"
        "*Layer  2 \"B.CU\"  Space  1270 1270 1270 1270 1270 1270 1\r\n"
        "*VIA   1  \"V\" Layer=1 SHAPE=ROUND W:4572 Layer=2 SHAPE=ROUND W:4572\r\n"
        "*THRU  1  \"BALL\" Layer=1 SHAPE=ROUND W:4000 Layer=2 SHAPE=UNDEF\r\n"
        "*THRU  2  \"TP\" Layer=1 SHAPE=RECT W:8000 H:8000 Layer=2 SHAPE=UNDEF\r\n"
        "*SYMBOL 1  \"BGA25\"\r\n" +
        pins +
        "*SYMBOL 2  \"TP\" 1 \"1\" [0, 0] Thru=2\r\n"
        "*COMP U1  [101810, 101889]  Rot=0[00]  Symbol=1 ROUTE\r\n"
        "*COMP TP1  [180000, 60000]  Rot=0[00]  Symbol=2 ROUTE\r\n"
        "*COMP TP2  [180000, 102000]  Rot=0[00]  Symbol=2 ROUTE\r\n"
        "*COMP TP3  [180000, 144000]  Rot=0[00]  Symbol=2 ROUTE\r\n"
        "*Net  \"S1\" W:200 MIN:200 ZID:200\r\n   U1.\"B2\" W:200 TP3.1\r\n"
        "*Net  \"S2\" W:200 MIN:200 ZID:200\r\n   U1.\"C3\" W:200 TP2.1\r\n"
        "*Net  \"S3\" W:200 MIN:200 ZID:200\r\n   U1.\"D2\" W:200 TP1.1\r\n"
        "*OBS  KEEPIN    L:0  W:254 NONET\r\n"
        "    [10000, 10000] ARC: N CRNW: 0 &\r\n    [290000, 10000] ARC: N CRNW: 0 &\r\n"
        "    [290000, 290000] ARC: N CRNW: 0 &\r\n    [10000, 290000] ARC: N CRNW: 0 &\r\n"
        "    [10000, 10000] ARC: N CRNW: 0 \r\n \r\n*END\r\n";
    const fs::path in = m_folder / "array.asc";
    std::ofstream(in, std::ios::binary) << text;
    LoadDesign(in);
    ASSERT_EQ(ConnCount(), 3);
    RunSweeps();
    ExpectComplete();
    for (int32_t c = 1; c <= ConnCount(); ++c) {
        SCOPED_TRACE("connection " + std::to_string(c));
        const Conn* k = ConnRef(c);
        const int32_t n = k->head.count;
        ASSERT_GE(n, 3);
        // The ball's end (U1 is component 1) and the corner beside it.
        const bool first = k->head.fromComp == 1;
        const Crn& via = k->crn[first ? 1 : n - 2];
        EXPECT_NE(int32_t(via.via), 0);
        EXPECT_TRUE(via.x % 1500 != 0 || via.y % 1500 != 0) << via.x << "," << via.y;
    }
    ExpectChecksPass();
}

TEST_F(RouteE2eTest, ThreeLayerSweepsArePassedOverAndSaidSo) {
    if (!driver) GTEST_SKIP() << "run by the route_driver test";
    const fs::path in =
        SampleVariant("l3.asc", {{"*LAYER           2", "*LAYER           3"},
                                 {"*Layer  2 \"BOTTOM\"  Space  600 600 600 600 600 600 1\r\n",
                                  "*Layer  2 \"BOTTOM\"  Space  600 600 600 600 600 600 1\r\n"
                                  "*Layer  3 \"INNER\"  Space  600 600 600 600 600 600 0\r\n"}});
    std::string printed;
    ASSERT_EQ(Run("--route " + Q(in) + " " + Q(m_folder / "t"), &printed), 0) << printed;
    EXPECT_NE(printed.find("Sweep 2 skipped: Two routing layers maximum\n"), std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("\nsweep 2 "), std::string::npos) << printed; // not run
}

// A generated board made four-layer (layer 1 and layer 4 the component
// sides, the via and the DIP pads on every layer) with a keep-out wall
// across the board on both outer layers: the default sweeps route the
// outer pair, then the inner layers, and the connections across the wall
// can only go under it. Every connection routes, the checks pass, and the
// copper uses an inner layer.
TEST_F(RouteE2eTest, FourLayerBoardRoutesUnderAWallOnItsInnerLayers) {
    if (!driver || !gen) GTEST_SKIP() << "run by the route_driver test";
    ASSERT_EQ(std::system(("\"" + std::string(gen) + "\" 40 3 " + Q(m_folder / "g") + " > " +
                           Q(m_folder / "gen.txt"))
                              .c_str()),
              0);
    std::string wall;
    for (const char* layer : {"1", "4"})
        wall += std::string("*OBS  KEEPOUT   L:") + layer +
                "  W:60 NONET\r\n"
                "    [138000, 600] ARC: N CRNW: 0 &\r\n"
                "    [144000, 600] ARC: N CRNW: 0 &\r\n"
                "    [144000, 263400] ARC: N CRNW: 0 &\r\n"
                "    [138000, 263400] ARC: N CRNW: 0 &\r\n"
                "    [138000, 600] ARC: N CRNW: 0 \r\n";
    const auto padOn = [](const std::string& shape) {
        return std::pair<std::string, std::string>{
            "     Layer=2   SHAPE=" + shape + "\r\n",
            "     Layer=2   SHAPE=" + shape + " &\r\n     Layer=3   SHAPE=" + shape +
                " &\r\n     Layer=4   SHAPE=" + shape + "\r\n"};
    };
    const fs::path in = FileVariant(m_folder / "g.ASC", "l4.asc",
                                    {{"*LAYER           2", "*LAYER           4"},
                                     {"*Layer  1 \"TOP\"  Space  600 600 600 600 600 600 2\r\n"
                                      "*Layer  2 \"BOTTOM\"  Space  600 600 600 600 600 600 1\r\n",
                                      "*Layer  1 \"TOP\"  Space  600 600 600 600 600 600 4\r\n"
                                      "*Layer  2 \"IN1\"  Space  600 600 600 600 600 600 0\r\n"
                                      "*Layer  3 \"IN2\"  Space  600 600 600 600 600 600 0\r\n"
                                      "*Layer  4 \"BOTTOM\"  Space  600 600 600 600 600 600 1\r\n"},
                                     padOn("ROUND    W:2400"),
                                     padOn("ROUND    W:3600"),
                                     padOn("UNDEF"),
                                     {"*END\r\n", wall + "*END\r\n"}});
    std::string printed;
    ASSERT_EQ(Run("--route " + Q(in) + " " + Q(m_folder / "r"), &printed), 0) << printed;
    EXPECT_EQ(printed.find("skipped"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\nsweep 4 "), std::string::npos) << printed; // the inner sweeps ran
    EXPECT_NE(printed.find("\nsweep 5 "), std::string::npos) << printed;
    EXPECT_NE(printed.find("route completion % 100.0\n"), std::string::npos) << printed;
    LoadDesign(m_folder / "r.ZID");
    ASSERT_EQ(DbHdr().layerCount, 4);
    EXPECT_EQ(ObsCount(), 3); // the keep-in and the two walls
    ExpectComplete();
    int32_t inner = 0;
    for (int32_t c = 1; c <= ConnCount(); ++c) {
        const Conn* k = ConnRef(c);
        for (int32_t i = 0; i + 1 < k->head.count; ++i)
            if (k->crn[i].layer == 2 || k->crn[i].layer == 3) ++inner;
    }
    EXPECT_GT(inner, 0);
    ExpectChecksPass();
}

// A generated four-layer board of two buses of 22 and 24 pins in two-row
// headers wired pin for pin, the bus from the left top header ending at the
// right bottom one and the other crossing it: every far-row pin leaves through the gaps of
// its header's near row, and the buses cross in the channel. Every
// connection routes and the checks pass.
TEST_F(RouteE2eTest, CrossingHeaderBusesOnFourLayersRouteCompletely) {
    if (!driver || !gen) GTEST_SKIP() << "run by the route_driver test";
    ASSERT_EQ(std::system(("\"" + std::string(gen) + "\" --bus 4 14 " + Q(m_folder / "bus") + " > " +
                           Q(m_folder / "gen.txt"))
                              .c_str()),
              0);
    std::string printed;
    ASSERT_EQ(Run("--route " + Q(m_folder / "bus.ASC") + " " + Q(m_folder / "r"), &printed), 0)
        << printed;
    EXPECT_NE(printed.find("route connections 46\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("route completion % 100.0\n"), std::string::npos) << printed;
    LoadDesign(m_folder / "r.ZID");
    ASSERT_EQ(DbHdr().layerCount, 4);
    ASSERT_EQ(CompCount(), 4);
    // The buses cross: each top header's partner lies under the other.
    const Component *j1 = CompRef(CompFind("J1")), *j2 = CompRef(CompFind("J2"));
    const Component *j3 = CompRef(CompFind("J3")), *j4 = CompRef(CompFind("J4"));
    EXPECT_LT(j1->x, j3->x);
    EXPECT_GT(j2->x, j4->x);
    ExpectComplete();
    ExpectChecksPass();
}

} // namespace
