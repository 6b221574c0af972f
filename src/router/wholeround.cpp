// The rounds of a whole-board sweep: the round count, the complete count
// when the round began and the hops left ripped live in the loop state;
// the wavefront steps of the sweep's rounds here.
#include "router/wholeround.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "db/conns.h"
#include "router/completion.h"
#include "router/loopstate.h"
#include "router/urstate.h"
#include "router/wave.h"

namespace {

int64_t s_roundStartSteps = 0;   // the sweep's wavefront steps when the round began
int64_t s_firstRoundSteps = 0;   // the steps the sweep's first round took
int64_t s_closingStartSteps = 0; // the program's wavefront steps when the closing sweep began
int64_t s_closingShare = 0;      // the steps the closing sweep may spend

struct Box {
    int32_t minX = 0, minY = 0, maxX = -1, maxY = -1;
    bool Empty() const { return maxX < minX; }
    void Add(const Box& b) {
        if (b.Empty()) return;
        if (Empty()) {
            *this = b;
            return;
        }
        minX = std::min(minX, b.minX), minY = std::min(minY, b.minY);
        maxX = std::max(maxX, b.maxX), maxY = std::max(maxY, b.maxY);
    }
    bool Meets(const Box& b) const {
        return !Empty() && !b.Empty() && minX <= b.maxX && b.minX <= maxX && minY <= b.maxY &&
               b.minY <= maxY;
    }
};

// A connection's copper as the closing sweep notes it: a signature of its
// corners, their box, and whether it has a gap.
struct Copper {
    uint64_t sign = 0;
    Box box;
    bool open = false;
};

Copper CopperOf(const Conn* c) {
    Copper k;
    if (!c) return k;
    uint64_t h = 1469598103934665603ull;
    for (int32_t i = 0; i < c->head.count; ++i) {
        const Crn& r = c->crn[i];
        for (uint64_t v : {uint64_t(uint32_t(r.x)), uint64_t(uint32_t(r.y)), uint64_t(r.layer)})
            h = (h ^ v) * 1099511628211ull;
        k.box.Add(Box{r.x, r.y, r.x, r.y});
    }
    k.sign = h ^ uint64_t(c->head.count);
    k.open = ConnHasGap(c);
    return k;
}

// What the closing sweep in progress has seen, for its round past the share:
// per connection its copper when the sweep began and after every take that
// changed it (with the take's number); the takes counted; per connection
// the take after its own last failed take (-1: its last take did not fail,
// or none); whether the first round took it up; whether it had a gap when
// the sweep began; the connection taken up last (0 none); whether a round
// past the share may follow (a later closing sweep); and whether the round
// in progress is past the share.
struct ClosingWatch {
    std::vector<std::vector<std::pair<int32_t, Copper>>> history;
    int32_t takes = 0;
    std::vector<int32_t> failedAt;
    std::vector<bool> tookInFirst, openAtStart;
    int32_t taken = 0;
    bool finishRips = false;
    bool pastShare = false;
} s_watch;

// The share bounds the closing sweep; a round past it is bounded by the
// first round's steps only.
bool ClosingSpent() {
    return g_loop.closingRound && (g_loop.wholeRound < 2 || !s_watch.pastShare) &&
           WaveStepsTotal() - s_closingStartSteps > s_closingShare;
}

// Notes the copper of every connection that changed since the last look;
// the count of those.
int32_t NoteChangedCopper() {
    const int32_t n = ConnCount();
    s_watch.history.resize(size_t(n + 1));
    s_watch.failedAt.resize(size_t(n + 1), -1);
    int32_t changed = 0;
    for (int32_t c = 1; c <= n; ++c) {
        const Copper now = CopperOf(ConnRef(c));
        auto& h = s_watch.history[size_t(c)];
        if (!h.empty() && h.back().second.sign == now.sign) continue;
        if (!h.empty()) ++changed;
        h.emplace_back(s_watch.takes, now);
    }
    return changed;
}

// Only a later closing sweep, which may go past its share, keeps the watch.
void WatchClosingSweep() {
    const int32_t n = ConnCount();
    s_watch = ClosingWatch{};
    s_watch.finishRips = true;
    s_watch.tookInFirst.assign(size_t(n + 1), false);
    s_watch.openAtStart.assign(size_t(n + 1), false);
    for (int32_t c = 1; c <= n; ++c) {
        const Conn* k = ConnRef(c);
        s_watch.openAtStart[size_t(c)] = !k || ConnHasGap(k);
    }
    NoteChangedCopper();
}

// True when, since take at, a connection complete then lost its copper
// (ripped, now with a gap) where it meets box.
bool RippedNear(int32_t at, const Box& box) {
    for (const auto& h : s_watch.history) {
        if (h.size() < 2 || h.back().first <= at) continue;
        auto then = std::upper_bound(h.begin(), h.end(), at,
                                     [](int32_t t, const auto& e) { return t < e.first; });
        if (then == h.begin()) continue;
        --then;
        const Copper& now = h.back().second;
        if (then->second.sign == now.sign || !now.open || then->second.open) continue;
        Box b = then->second.box;
        b.Add(now.box);
        if (box.Meets(b)) return true;
    }
    return false;
}

bool Selected(const Conn* c) {
    return c && !(c->head.flags & kConnNotSelected);
}

} // namespace

int32_t WholeRoundRemaining() {
    int32_t remaining = 0;
    for (int32_t c = 1; c <= ConnCount(); ++c) {
        const Conn* conn = ConnRef(c);
        if (Selected(conn) && ConnHasGap(conn)) ++remaining;
    }
    return remaining;
}

void WholeRoundTaken(int32_t conn) {
    if (!g_loop.closingRound || !s_watch.finishRips) return;
    const size_t n = s_watch.tookInFirst.size();
    if (g_loop.wholeRound == 1 && conn > 0 && size_t(conn) < n)
        s_watch.tookInFirst[size_t(conn)] = true;
    ++s_watch.takes;
    const int32_t changed = NoteChangedCopper();
    const int32_t last = s_watch.taken;
    if (last > 0 && size_t(last) < s_watch.failedAt.size()) {
        const Conn* c = ConnRef(last);
        // a take that changed no copper and left its connection open failed
        s_watch.failedAt[size_t(last)] = changed == 0 && c && ConnHasGap(c) ? s_watch.takes : -1;
    }
    s_watch.taken = conn;
}

bool WholeRoundPassesOver(int32_t conn) {
    if (!g_loop.closingRound || !s_watch.pastShare || conn <= 0 ||
        size_t(conn) >= s_watch.failedAt.size() || size_t(conn) >= s_watch.tookInFirst.size())
        return false;
    if (!s_watch.tookInFirst[size_t(conn)] && s_watch.openAtStart[size_t(conn)]) return true;
    const int32_t at = s_watch.failedAt[size_t(conn)];
    return at >= 0 && !RippedNear(at, CopperOf(ConnRef(conn)).box);
}

void WholeRoundStart(int64_t closingSteps, bool laterClosing) {
    if (closingSteps > 0 && laterClosing)
        WatchClosingSweep();
    else
        s_watch = ClosingWatch{};
    s_roundStartSteps = WavePopCount();
    s_firstRoundSteps = 0;
    g_loop.closingRound = closingSteps > 0 ? 1 : 0;
    s_closingStartSteps = WaveStepsTotal();
    s_closingShare = closingSteps * kClosingEffortPercent / 100;
    g_loop.wholeRound = 1;
    g_loop.roundStartComplete = DesignCompleteCount();
    g_loop.hopsLeftRipped = 0;
}

bool WholeRoundClosing() {
    const MzGoal* g = Goal();
    return g_loop.closingRound != 0 && g && g->state == kGoalWholeBoard;
}

bool WholeRoundFurther() {
    if (g_loop.wholeRound < 1 || g_loop.wholeRound >= kWholeRoundsMax) return false;
    const int32_t complete = DesignCompleteCount();
    if (complete <= g_loop.roundStartComplete && g_loop.hopsLeftRipped == 0) return false;
    const int32_t remaining = WholeRoundRemaining();
    if (remaining == 0) return false;
    if (ClosingSpent()) {
        if (!s_watch.finishRips) return false;
        s_watch.pastShare = true;
    }
    if (g_loop.wholeRound == 1) s_firstRoundSteps = WavePopCount() - s_roundStartSteps;
    s_roundStartSteps = WavePopCount();
    ++g_loop.wholeRound;
    g_loop.roundStartComplete = complete;
    g_loop.hopsLeftRipped = 0;
    if (g_verbose)
        DebugPrint("routeLoop: whole-board round %d, %d connections", int(g_loop.wholeRound),
                   int(remaining));
    Goal()->remainingCount = int16_t(remaining);
    return true;
}

bool WholeRoundSpent() {
    if (ClosingSpent()) return true;
    if (g_loop.wholeRound < 2) return false;
    return (WavePopCount() - s_roundStartSteps) * 100 >
           s_firstRoundSteps * kWholeRoundEffortPercent;
}
