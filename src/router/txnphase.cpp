// The run's last takes (txnphase.h): the list of the round's takes, the
// open take's copy of every connection record and of every noted cause, the
// connections it ripped, and the wavefront steps spent.
#include "router/txnphase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/dblog.h"
#include "db/geom.h"
#include "router/completion.h"
#include "router/connimage.h"
#include "router/connnorm.h"
#include "router/loopstate.h"
#include "router/objvalidate.h"
#include "router/ripretry.h"
#include "router/routecause.h"
#include "router/urstate.h"
#include "router/wave.h"

namespace {

bool Open(const Conn* c) {
    return c && !(c->head.flags & kConnNotSelected) && c->head.fromComp && c->head.toComp &&
           ConnHasGap(c);
}

struct Take {
    int32_t conn = 0;
    int32_t completeBefore = 0;
    int64_t startSteps = 0;
    int64_t ownShare = 0; // the steps its own connection may spend before it is let go
    bool ownDone = false; // its own connection was let go (routed or not)
    int16_t routedCount = 0, attemptCount = 0;
    ConnImages images;           // the records and noted causes as the take found them
    std::vector<int32_t> ripped; // the connections the take ripped, taken up again in it
};

struct Phase {
    bool active = false;
    bool rejectAll = false;
    std::vector<int32_t> takes;
    size_t next = 0;
    int64_t startSteps = 0, share = 0;
    int64_t runSteps = 0; // the wavefront steps the run spent before the takes
    bool open = false;
    bool fine = false;   // the run's fine round: kTxnFineRounds rounds
    bool strong = false; // the second round: the stronger form
    bool links = false;  // the third round: the stronger form with checked links
    bool last = false;   // the run's last rounds: the stronger form and checked links
    int32_t parts = 0;   // in those, the takes the round's steps are shared among
    Take take;
    int32_t kept = 0, rejected = 0;
} s;

// The forms (bit 1 the stronger, bit 2 with checked links) a take of each
// connection had in the run so far.
enum : uint8_t { kTriedStrong = 1, kTriedLinks = 2 };
std::vector<uint8_t> s_tried;

uint8_t FormOfRound() {
    return s.links ? kTriedLinks : s.strong ? kTriedStrong : 0;
}

bool Tried(int32_t conn) {
    return conn > 0 && size_t(conn) < s_tried.size() && (s_tried[size_t(conn)] & FormOfRound());
}

// The least distance from the point to the routed copper (segment centre
// lines and corners) of the record; INT32_MAX when none is routed.
int64_t RoutedDist(const Conn* r, int32_t x, int32_t y) {
    int64_t best = INT32_MAX;
    for (int32_t i = 0; i + 1 < r->head.count; ++i) {
        const Crn &a = r->crn[i], &b = r->crn[i + 1];
        if (a.layer) best = std::min<int64_t>(best, PtSegDist(x, y, a.x, a.y, b.x, b.y));
    }
    return best;
}

// The ends of the connection's gaps.
std::vector<std::pair<int32_t, int32_t>> GapEnds(const Conn* c) {
    std::vector<std::pair<int32_t, int32_t>> ends;
    for (int32_t i = 0; i + 1 < c->head.count; ++i)
        if (!c->crn[i].layer) {
            // the corners are packed: their coordinates are copied, not bound
            for (const Crn& k : {c->crn[i], c->crn[i + 1]})
                ends.push_back({int32_t(k.x), int32_t(k.y)});
        }
    return ends;
}

// The summed lengths (along x and y) of the connection's gaps.
int64_t GapLength(const Conn* c) {
    const auto ends = GapEnds(c);
    int64_t length = 0;
    for (size_t i = 0; i + 1 < ends.size(); i += 2)
        length += std::llabs(int64_t(ends[i].first) - ends[i + 1].first) +
                  std::llabs(int64_t(ends[i].second) - ends[i + 1].second);
    return length;
}

// A take of the stronger form starts with room at its connection's gap
// ends: the routed segments of the kTxnRipMax connections of other nets
// nearest to those ends that come within kTxnRipReachGrids routing grids
// of them become gaps (a connection with a pinned corner there stays), and
// those connections wait for their re-try in the take after its own.
void RipNearGapEnds(int32_t conn) {
    const Conn* c = ConnRef(conn);
    if (!c) return;
    const auto ends = GapEnds(c);
    const int64_t reach = int64_t(kTxnRipReachGrids) * std::max(DbHdr().routeGrid, 1);
    std::vector<std::pair<int64_t, int32_t>> near; // (distance, connection)
    for (int32_t v = 1; v <= ConnCount(); ++v) {
        const Conn* r = ConnRef(v);
        if (v == conn || !r || r->head.net == c->head.net ||
            (r->head.flags & (kConnNoRipup | kConnNotSelected)))
            continue;
        int64_t d = INT32_MAX;
        for (const auto& [x, y] : ends)
            d = std::min(d, RoutedDist(r, x, y));
        if (d < reach) near.emplace_back(d, v);
    }
    std::sort(near.begin(), near.end());
    const size_t most = size_t(s.last ? kTxnRescueRipMax + (s.links ? 1 : 0) : kTxnRipMax);
    if (near.size() > most) near.resize(most);
    auto record = std::make_unique<Conn>();
    bool ripped = false;
    for (const auto& entry : near) {
        const int32_t v = entry.second;
        const Conn* r = ConnRef(v);
        std::memset(record.get(), 0, sizeof(Conn));
        std::memcpy(record.get(), r, ConnRecordBytes(r));
        bool pinned = false, changed = false;
        for (int32_t i = 0; i + 1 < record->head.count; ++i) {
            Crn &a = record->crn[i], &b = record->crn[i + 1];
            if (!a.layer) continue;
            int64_t e = INT32_MAX;
            for (const auto& [x, y] : ends)
                e = std::min<int64_t>(e, PtSegDist(x, y, a.x, a.y, b.x, b.y));
            if (e >= reach) continue;
            if ((a.flags | b.flags) & (kCrnLocked | kCrnLatched)) pinned = true;
            a.layer = 0;
            changed = true;
        }
        if (pinned || !changed) continue;
        connReduce(record.get());
        ConnPut(v, record.get());
        RipRetryNote(v);
        RouteCauseNote(v, RouteCause::kRippedUp);
        ripped = true;
    }
    if (ripped) urObjInvalidate();
}

// The part of its round's steps a take may spend.
int32_t TakeShare() {
    if (s.last) return std::max(s.parts, 1);
    return s.strong ? kTxnStrongTakeShare : s.fine ? kTxnFineTakeShare : kTxnTakeShare;
}

void OpenTake(int32_t conn) {
    Take& t = s.take;
    t.conn = conn;
    t.completeBefore = DesignCompleteCount();
    t.startSteps = WaveStepsTotal();
    // The round's steps left, shared among the takes left (this one too),
    // and never less than 1/kTxnOwnLeastPart of a take's share.
    const int64_t left = std::max<int64_t>(s.share - (t.startSteps - s.startSteps), 0);
    const int64_t takesLeft = std::max<int64_t>(int64_t(s.takes.size() - s.next) + 1, 1);
    const int32_t part = TakeShare();
    t.ownShare = std::max(left / takesLeft, s.share / (int64_t(part) * kTxnOwnLeastPart));
    if (const MzGoal* g = Goal()) {
        t.routedCount = g->routedCount;
        t.attemptCount = g->attemptCount;
    }
    ConnImagesTake(&t.images);
    if (const uint8_t form = FormOfRound(); form && !s.fine) {
        if (s_tried.size() <= size_t(conn)) s_tried.resize(size_t(conn) + 1, 0);
        s_tried[size_t(conn)] |= form;
    }
    // The take's rips wait for their re-try in it alone.
    RipRetryClear();
    if (s.strong) RipNearGapEnds(conn);
    s.open = true;
}

// Puts every connection the take changed back as it was; the window's
// objects and maps are loaded again from the records.
void PutBack() {
    Take& t = s.take;
    const bool changed = ConnImagesPutBack(t.images);
    if (MzGoal* g = Goal()) {
        g->routedCount = t.routedCount;
        g->attemptCount = t.attemptCount;
    }
    RipRetryClear();
    if (changed) urObjInvalidate();
}

void CloseTake() {
    if (!s.open) return;
    s.open = false;
    const int32_t complete = DesignCompleteCount();
    const bool keep = !s.rejectAll && complete > s.take.completeBefore;
    if (g_verbose)
        DebugPrint("routeLoop: take of conn %d %s (%d complete, %d before, %lld steps)",
                   int(s.take.conn), keep ? "kept" : "put back", int(complete),
                   int(s.take.completeBefore),
                   static_cast<long long>(WaveStepsTotal() - s.take.startSteps));
    if (keep) {
        ++s.kept;
        RipRetryClear();
    } else {
        ++s.rejected;
        PutBack();
    }
    s.take = Take{};
}

// A round begins: the connections open now are its takes, and it has the
// takes' steps of its own. The third round takes first the connections
// whose last installation the rule check refused: its steps are spent on
// them before they run out. The fine round takes the shortest gaps first:
// its steps reach only some of its takes, and a short gap's take is the
// cheapest and the likeliest to find a lead between the coarse grid's points.
void StartRound(bool strong, bool links) {
    s.strong = strong;
    s.links = links;
    const int32_t percent = links    ? kTxnLinksEffortPercent
                            : strong ? kTxnStrongEffortPercent
                                     : kTxnEffortPercent;
    s.share = s.runSteps * percent / 100;
    s.startSteps = WaveStepsTotal();
    s.takes.clear();
    s.next = 0;
    for (int32_t c = 1; c <= ConnCount(); ++c)
        if (Open(ConnRef(c))) s.takes.push_back(c);
    if (s.last) {
        s.parts = std::clamp(int32_t(s.takes.size()), 1, int32_t(kTxnRescueTakesMax));
        const int64_t take =
            std::min<int64_t>(s.runSteps * kTxnRescueTakePercent / 100, kTxnRescueStepCap);
        s.share = take * s.parts;
        std::stable_partition(s.takes.begin(), s.takes.end(), [](int32_t c) { return !Tried(c); });
    }
    if (links)
        std::stable_partition(s.takes.begin(), s.takes.end(), [](int32_t c) {
            return RouteCauseOf(c) == RouteCause::kCheckFailed;
        });
    if (s.fine) {
        std::vector<std::pair<int64_t, int32_t>> byLength; // (gap length, connection)
        for (const int32_t c : s.takes)
            byLength.emplace_back(GapLength(ConnRef(c)), c);
        std::stable_sort(byLength.begin(), byLength.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < byLength.size(); ++i)
            s.takes[i] = byLength[i].second;
    }
    RipRetryClear();
    if (g_verbose)
        DebugPrint("routeLoop: %d takes%s, %lld steps", int(s.takes.size()),
                   links    ? " with checked links"
                   : strong ? " of the stronger form"
                            : "",
                   static_cast<long long>(s.share));
}

bool PhaseSpent() {
    return WaveStepsTotal() - s.startSteps >= s.share;
}

} // namespace

void TxnPhaseStart(int64_t runSteps, bool fine, bool last) {
    const bool rejectAll = s.rejectAll;
    s = Phase{};
    s.fine = fine && !last;
    s.last = last;
    s.rejectAll = rejectAll;
    s.active = true;
    s.runSteps = std::max<int64_t>(runSteps, 0);
    StartRound(last, false);
}

void TxnPhaseEnd() {
    CloseTake();
    s.active = false;
    s.takes.clear();
}

void TxnPhaseForget() {
    const bool rejectAll = s.rejectAll;
    s = Phase{};
    s.rejectAll = rejectAll;
    s_tried.clear();
}

bool TxnPhaseActive() {
    return s.active;
}

bool TxnPhaseLastRounds() {
    return s.active && s.last;
}

bool TxnPhaseFine() {
    return s.active && s.fine;
}

int32_t TxnPhaseNext() {
    if (!s.active) return 0;
    if (s.open) {
        s.take.ownDone = true;
        if (!TxnPhaseTakeSpent())
            if (const int32_t conn = RipRetryTake()) {
                if (std::find(s.take.ripped.begin(), s.take.ripped.end(), conn) ==
                    s.take.ripped.end())
                    s.take.ripped.push_back(conn);
                return conn;
            }
        CloseTake();
    }
    for (;;) {
        while (!PhaseSpent() && s.next < s.takes.size()) {
            const int32_t conn = s.takes[s.next++];
            if (conn > ConnCount() || !Open(ConnRef(conn))) continue;
            OpenTake(conn);
            return conn;
        }
        if (s.links) return 0;
        if (s.fine && (s.strong ? 2 : 1) >= kTxnFineRounds) return 0;
        StartRound(true, s.strong);
    }
}

bool TxnPhaseTakeSpent() {
    if (!s.open) return false;
    const int32_t part = TakeShare();
    const int64_t spent = WaveStepsTotal() - s.take.startSteps;
    // The take's own connection, while in hand, has its share of the steps left.
    return spent * part > s.share || (!s.take.ownDone && spent > s.take.ownShare);
}

bool TxnPhaseTakesConn(int32_t conn) {
    if (!s.active || !s.open || conn == 0) return false;
    return conn == s.take.conn || (s.strong && std::find(s.take.ripped.begin(), s.take.ripped.end(),
                                                         conn) != s.take.ripped.end());
}

bool TxnPhaseStrong() {
    return s.active && s.open && s.strong;
}

bool TxnPhaseCheckedLinks() {
    return s.active && s.open && s.links;
}

int32_t TxnPhaseKept() {
    return s.kept;
}

int32_t TxnPhaseRejected() {
    return s.rejected;
}

void TxnPhaseRejectAll(bool on) {
    s.rejectAll = on;
}
