// A seeded random-command run through the tool driver on the sample board:
// tool choices in the Route and Design views (manual route, move, split,
// steering, the Design view's edit rows and the error-marker tool), pointer
// moves and clicks near connections and markers, the layer commands, Esc,
// Undo, Next, Delete, "Insert &Via|V", widths and via types answered from
// a script, and idle steps. After every command: no internal error, the
// journal closed whenever no tool hook is installed, and every stored
// connection sound (2..999 corners, its ends on its pins or free, and a
// put of it would pass its checks). A failure names the seed and the
// command index; PLV_RANDOM_SEED and PLV_RANDOM_COMMANDS replay it or run
// longer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <random>
#include <sstream>
#include <string>

#include "db/comps.h"
#include "db/layers.h"
#include "db/markers.h"
#include "db/symbols.h"
#include "db/value.h"
#include "edit/errtool.h"
#include "edit/manualtool.h"
#include "edit/movetool.h"
#include "edit/splittool.h"
#include "edit/support/editfixture.h"
#include "edit/viaedit.h"
#include "router/maze.h"
#include "shell/menuenable.h"
#include "support/fatal.h"

namespace {

enum : int32_t {
    kDefaultCommands = 2500, // per run in CTest
    kCornersMost = 999,      // a stored connection's corner limit
    kMarkersAdded = 6,       // markers placed near connections before a run
    kAnswersKept = 8,        // confirmations queued ahead
    kScriptsKept = 12,       // scripts queued ahead per form (refusals take the next)
    kIdleStepsMost = 40,     // idle steps of one idle command
    kNearGrids = 2,          // a point near an object: within this many route grids
    kHistoryKept = 24,       // the commands listed with a failure
};

// The command kinds, each with its weight in the draw.
enum Kind : int32_t {
    kMoveNear, kClickNear, kClickOther, kMoveAnywhere, kChooseTool, kSwitchView, kSplit,
    kLayer, kEscape, kUndo, kNext, kDelete, kDeleteEntire, kTack, kInsertVia, kWidth,
    kChangeVia, kLock, kExchange, kMincon, kFinish, kIdle, kMenuSetup, kToolStart,
    kKindCount
};
constexpr int32_t kWeights[kKindCount] = {
    30, 12, 3, 4, 6, 2, 3, 6, 5, 5, 3, 3, 1, 1, 3, 2, 1, 1, 1, 1, 1, 3, 1, 1,
};

// The tool choices of each view.
constexpr int32_t kRouteTools[] = {kToolManualRoute, kToolGridlessRoute, kToolAutoPath,
                                   kToolAutoViaPath};
constexpr int32_t kDesignTools[] = {kToolManualRoute, kToolGridlessRoute, kToolError};

// The command of a kind that is one plain command.
int32_t CommandOf(Kind kind) {
    switch (kind) {
    case kSplit: return kCmdSegment;
    case kDelete: return kCmdDelete;
    case kDeleteEntire: return kCmdDeleteEntire;
    case kTack: return kCmdTackConn;
    case kInsertVia: return kCmdInsertVia;
    case kWidth: return kCmdChangeWidth;
    case kChangeVia: return kCmdChangeVia;
    case kLock: return kCmdLockRoute;
    case kExchange: return kCmdExchangeEnds;
    case kMincon: return kCmdMincon;
    case kFinish: return kCmdFinish;
    case kMenuSetup: return kCmdMenuSetup;
    default: return kCmdToolStart;
    }
}

int32_t EnvCount(const char* name, int32_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    long v = std::strtol(text, nullptr, 10);
    return v > 0 ? int32_t(v) : fallback;
}

class RandomCommandTest : public EditTest {
  protected:
    std::mt19937 rng;
    std::deque<std::string> history;
    int32_t viaScripts = 0; // via-selection scripts queued so far

    int32_t Below(int32_t n) { return int32_t(rng() % uint32_t(n > 0 ? n : 1)); }
    int32_t Between(int32_t lo, int32_t hi) { return lo + Below(hi - lo + 1); }

    // Confirmations and the width and via forms always find an answer.
    void TopUpAnswers() {
        while (edit.answers.size() < kAnswersKept) edit.answers.push_back(Below(2) == 0);
        const int32_t grid = DbHdr().connGrid > 0 ? DbHdr().connGrid : 1;
        static const char* const kScopes[] = {kLabelSegment, kLabelConnection, kLabelNet};
        while (edit.formScripts[kFormTrackWidth].size() < kScriptsKept) {
            if (Below(5) == 0) {
                edit.script(kFormTrackWidth, {"cancel"});
                continue;
            }
            const std::string width = ValueFormat(Between(2, 24) * grid);
            edit.script(kFormTrackWidth, {std::string(kLabelNewWidth) + "=" + width,
                                          std::string(kScopes[Below(3)]) + "=1"});
        }
        const int32_t vias = DbHdr().viaCount;
        // A refused choice takes the next script: every third one cancels.
        while (edit.formScripts[kFormViaSelection].size() < kScriptsKept) {
            if (vias < 1 || ++viaScripts % 3 == 0)
                edit.script(kFormViaSelection, {"cancel"});
            else
                edit.script(kFormViaSelection, {std::string(kLabelSelectVia) + "=" +
                                                std::to_string(Between(1, vias))});
        }
    }

    void Clamp(int32_t* x, int32_t* y) {
        const DbHeader& h = DbHdr();
        if (*x < h.extMinX) *x = h.extMinX;
        if (*x > h.extMaxX) *x = h.extMaxX;
        if (*y < h.extMinY) *y = h.extMinY;
        if (*y > h.extMaxY) *y = h.extMaxY;
    }
    // A point near a segment of a random connection, or near a marker
    // (mostly with the error tool).
    void NearPoint(int32_t* x, int32_t* y) {
        const int32_t grid = DbHdr().routeGrid > 0 ? DbHdr().routeGrid : 1;
        const bool marker = MarkerCount() > 0 &&
                            (win()->toolState == kToolError ? Below(4) != 0 : Below(10) == 0);
        if (marker) {
            ErrorMarker m{};
            MarkerGet(Between(1, MarkerCount()), &m);
            *x = m.x;
            *y = m.y;
        } else if (ConnCount() > 0) {
            const Conn c = conn(Between(1, ConnCount()));
            const int32_t k = c.head.count > 1 ? Below(c.head.count - 1) : 0;
            const Crn& a = c.crn[k];
            const Crn& b = c.crn[c.head.count > 1 ? k + 1 : k];
            const int32_t t = Below(1001);
            *x = a.x + int32_t((int64_t(b.x) - a.x) * t / 1000);
            *y = a.y + int32_t((int64_t(b.y) - a.y) * t / 1000);
        } else {
            AnyPoint(x, y);
            return;
        }
        const int32_t reach = kNearGrids * grid;
        *x += Between(-reach, reach);
        *y += Between(-reach, reach);
        Clamp(x, y);
    }
    void AnyPoint(int32_t* x, int32_t* y) {
        const DbHeader& h = DbHdr();
        *x = Between(h.extMinX, h.extMaxX);
        *y = Between(h.extMinY, h.extMaxY);
    }

    // A few markers near connections, on random layers, for the error tool.
    void AddMarkers() {
        for (int32_t i = 0; i < kMarkersAdded; ++i) {
            ErrorMarker m{};
            int32_t x = 0, y = 0;
            NearPoint(&x, &y);
            m.x = x;
            m.y = y;
            m.type = 1;
            m.layer = uint8_t(Below(LayerCount() + 1));
            MarkerPut(MarkerAdd(), &m);
        }
    }

    Kind Draw() {
        int32_t total = 0;
        for (int32_t w : kWeights) total += w;
        int32_t r = Below(total);
        for (int32_t k = 0; k < kKindCount; ++k) {
            if (r < kWeights[k]) return Kind(k);
            r -= kWeights[k];
        }
        return kMoveNear;
    }

    // Whether the board window's menu offers the command now (a command it
    // does not decide on is offered).
    static bool Offered(int32_t command) {
        const MenuDecision m = BoardMenuDecide(MenuSnapshotTake(nullptr), command);
        return !m.decided || m.enabled;
    }

    // Runs one command of the kind, its description in *what before it
    // runs; a menu command the menu does not offer is skipped.
    void Run(Kind kind, std::string* what) {
        std::ostringstream d;
        auto send = [&](int32_t command) {
            d << "cmd " << command;
            if (!Offered(command)) {
                d << " (not offered)";
                *what = d.str();
                return;
            }
            *what = d.str();
            cmd(command);
        };
        int32_t x = 0, y = 0;
        const bool design = win()->kind == kKindDesign;
        switch (kind) {
        case kMoveNear:
        case kMoveAnywhere:
            if (kind == kMoveNear)
                NearPoint(&x, &y);
            else
                AnyPoint(&x, &y);
            d << "move " << x << " " << y;
            *what = d.str();
            move(x, y);
            break;
        case kClickNear:
        case kClickOther: {
            NearPoint(&x, &y);
            const Click how = kind == kClickNear ? kPlain : Click(Below(2) ? kExtend : kSecond);
            d << "click " << x << " " << y << " how " << int(how);
            *what = d.str();
            click(x, y, how);
            break;
        }
        case kChooseTool: {
            const int32_t t = design ? kDesignTools[Below(int32_t(std::size(kDesignTools)))]
                                     : kRouteTools[Below(int32_t(std::size(kRouteTools)))];
            send(t);
            break;
        }
        case kSwitchView:
            send(kCmdViewSwitch);
            break;
        case kLayer: {
            const int32_t command = kCmdLayerBase + Below(LayerCount() + 1);
            send(command);
            break;
        }
        case kEscape:
            *what = "esc";
            key(kKeyEscape);
            break;
        case kUndo:
            send(kCmdUndo);
            break;
        case kNext: {
            const int32_t command = win()->toolState == kToolError ? int32_t(kCmdMarkerNext) : int32_t(kCmdNext);
            send(command);
            break;
        }
        case kIdle: {
            const int32_t steps = Between(1, kIdleStepsMost);
            d << "idle " << steps;
            *what = d.str();
            idle(steps);
            break;
        }
        default: {
            send(CommandOf(kind));
            break;
        }
        }
    }

    // The tools' state before a command, for the failure's listing.
    std::string State() {
        std::ostringstream out;
        out << "view " << win()->kind << " tool " << win()->toolState << " hand "
            << goal().conn << ":" << goal().crn1Index << "-" << goal().crn2Index << " obj "
            << goal().objIndex << " depth " << AltDepth() << " hook "
            << (ToolEventHook ? "set" : "none");
        return out.str();
    }

    // The first broken rule after a command; empty when all hold.
    static std::string Broken() {
        std::ostringstream out;
        if (!ToolEventHook && AltDepth() != 0) {
            out << "journal depth " << AltDepth() << " with no tool hook";
            return out.str();
        }
        for (int32_t n = 1; n <= ConnCount(); ++n) {
            const Conn* c = ConnRef(n);
            if (!c) {
                out << "connection " << n << " is an empty slot";
                return out.str();
            }
            const int32_t count = c->head.count;
            if (count < 2 || count > kCornersMost) {
                out << "connection " << n << " has " << count << " corners";
                return out.str();
            }
            for (int32_t e = 0; e < 2; ++e) {
                const int32_t comp = e ? c->head.toComp : c->head.fromComp;
                if (comp == 0) continue; // a free node
                const Crn& r = c->crn[e ? count - 1 : 0];
                PlacedPin pin{};
                SymPinGet(CompRef(comp), e ? c->head.toPin : c->head.fromPin, &pin);
                if (r.x != pin.x || r.y != pin.y) {
                    out << "connection " << n << " end " << e << " at (" << r.x << "," << r.y
                        << ") off its pin at (" << pin.x << "," << pin.y << ")";
                    return out.str();
                }
            }
            int32_t number = 0;
            if (ErrCode code = ConnPutCheck(n, c, &number)) {
                out << "connection " << n << " fails its put check " << code << " (" << number
                    << ")";
                return out.str();
            }
        }
        return {};
    }

    // Runs count commands from the seed; stops at the first failure.
    void RunSeed(uint32_t seed, int32_t count) {
        rng.seed(seed);
        AddMarkers();
        const std::string before = Broken();
        ASSERT_EQ(before, "") << "the sample itself";
        for (int32_t i = 0; i < count; ++i) {
            TopUpAnswers();
            const std::string state = State();
            const Kind kind = Draw();
            std::string what;
            std::string broken;
            try {
                Run(kind, &what);
                broken = Broken();
            } catch (const FatalError& f) {
                broken = "internal error " + std::to_string(f.code) + " " + f.detail;
            }
            history.push_back(std::to_string(i) + ": " + what + "  [" + state + "]");
            if (history.size() > kHistoryKept) history.pop_front();
            if (HasFailure() && broken.empty()) broken = "a recorded failure";
            if (!broken.empty()) {
                std::string last;
                for (const std::string& h : history) last += "  " + h + "\n";
                FAIL() << broken << "\nseed " << seed << ", command index " << i << " ("
                       << what << "); replay with PLV_RANDOM_SEED=" << seed
                       << " PLV_RANDOM_COMMANDS=" << i + 1 << "\nthe last commands:\n"
                       << last;
            }
        }
    }
};

TEST_F(RandomCommandTest, FromTheRouteView) {
    ASSERT_EQ(open(kKindRoute), 1);
    tool(kToolManualRoute);
    RunSeed(uint32_t(EnvCount("PLV_RANDOM_SEED", 1)),
            EnvCount("PLV_RANDOM_COMMANDS", kDefaultCommands));
}

TEST_F(RandomCommandTest, FromTheDesignView) {
    ASSERT_EQ(open(kKindDesign), 1);
    tool(kToolManualRoute);
    RunSeed(uint32_t(EnvCount("PLV_RANDOM_SEED", 1)) + 1,
            EnvCount("PLV_RANDOM_COMMANDS", kDefaultCommands));
}

} // namespace

// Short cases of faults the runs met, each on the Design view's tool.
class RandomFoundTest : public EditTest {
  protected:
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_EQ(open(kKindDesign), 1);
        tool(kToolManualRoute);
        ASSERT_TRUE(MazeActive()); // the sample's sweep uses the map
    }
    // SIG2's long vertical segment.
    enum : int32_t { kSig2X = 95000, kSig2Y = 120000 };
};

TEST_F(RandomFoundTest, AClickStartsTheMoveWithTheMapInUse) {
    click(kSig2X, kSig2Y);
    EXPECT_EQ(ToolEventHook, &moveTrack);
    EXPECT_NE(goal().objIndex, 0);
    key(kKeyEscape);
    EXPECT_EQ(AltDepth(), 0);
}

TEST_F(RandomFoundTest, LockDuringASplitEndsIt) {
    click(kSig2X, kSig2Y);
    cmd(kCmdSegment); // the move hands the piece to the split tool
    ASSERT_EQ(ToolEventHook, &splitTrack);
    cmd(kCmdLockRoute);
    EXPECT_EQ(ToolEventHook, nullptr);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(goal().conn, 0);
}

TEST_F(RandomFoundTest, UndoLetsGoOfThePieceHeld) {
    const int32_t sig2 = FirstConnOfNet("SIG2");
    edit.mouseX = kSig2X;
    edit.mouseY = kSig2Y + 5000;
    cmd(kCmdDeleteEntire);
    ASSERT_EQ(conn(sig2).head.count, 2);
    goal().conn = int16_t(sig2); // held for the next command, as a pick leaves it
    goal().crn1Index = 3;
    goal().crn2Index = 4;
    undo();
    EXPECT_EQ(goal().conn, 0);
    click(kSig2X, kSig2Y); // picks again: no handle past the corners
    EXPECT_EQ(ToolEventHook, &moveTrack);
    move(kSig2X + 3000, kSig2Y);
}
