// The run's last takes (txnphase.h): the list of takes, the open take's
// copy of every connection record and of every noted cause, and the
// wavefront steps spent.
#include "router/txnphase.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dblog.h"
#include "router/completion.h"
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

// The bytes of a stored record: the head and its corners.
size_t RecordBytes(const Conn* c) {
    return sizeof(ConnHead) + size_t(std::max<int32_t>(c->head.count, 0)) * sizeof(Crn);
}

struct Take {
    int32_t conn = 0;
    int32_t completeBefore = 0;
    int64_t startSteps = 0;
    int16_t routedCount = 0, attemptCount = 0;
    std::vector<std::vector<uint8_t>> records; // per connection index (0 unused)
    std::vector<uint8_t> causes;
};

struct Phase {
    bool active = false;
    bool rejectAll = false;
    std::vector<int32_t> takes;
    size_t next = 0;
    int64_t startSteps = 0, share = 0;
    bool open = false;
    Take take;
    int32_t kept = 0, rejected = 0;
} s;

void OpenTake(int32_t conn) {
    Take& t = s.take;
    t.conn = conn;
    t.completeBefore = DesignCompleteCount();
    t.startSteps = WaveStepsTotal();
    if (const MzGoal* g = Goal()) {
        t.routedCount = g->routedCount;
        t.attemptCount = g->attemptCount;
    }
    const int32_t n = ConnCount();
    t.records.assign(size_t(n + 1), {});
    t.causes.assign(size_t(n + 1), 0);
    for (int32_t c = 1; c <= n; ++c) {
        t.causes[size_t(c)] = uint8_t(RouteCauseOf(c));
        const Conn* r = ConnRef(c);
        if (!r) continue;
        const auto* bytes = reinterpret_cast<const uint8_t*>(r);
        t.records[size_t(c)].assign(bytes, bytes + RecordBytes(r));
    }
    // The take's rips wait for their re-try in it alone.
    RipRetryClear();
    s.open = true;
}

// Puts every connection the take changed back as it was; the window's
// objects and maps are loaded again from the records.
void PutBack() {
    Take& t = s.take;
    auto record = std::make_unique<Conn>();
    bool changed = false;
    for (int32_t c = 1; c <= ConnCount() && size_t(c) < t.records.size(); ++c) {
        const std::vector<uint8_t>& was = t.records[size_t(c)];
        const Conn* now = ConnRef(c);
        if (!now || was.empty()) continue;
        if (RecordBytes(now) == was.size() && std::memcmp(now, was.data(), was.size()) == 0)
            continue;
        std::memset(record.get(), 0, sizeof(Conn));
        std::memcpy(record.get(), was.data(), was.size());
        ConnPut(c, record.get());
        changed = true;
    }
    for (int32_t c = 1; c <= ConnCount() && size_t(c) < t.causes.size(); ++c)
        RouteCauseNote(c, RouteCause(t.causes[size_t(c)]));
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

bool PhaseSpent() {
    return WaveStepsTotal() - s.startSteps >= s.share;
}

} // namespace

void TxnPhaseStart(int64_t runSteps) {
    const bool rejectAll = s.rejectAll;
    s = Phase{};
    s.rejectAll = rejectAll;
    s.active = true;
    s.startSteps = WaveStepsTotal();
    s.share = std::max<int64_t>(runSteps, 0) * kTxnEffortPercent / 100;
    for (int32_t c = 1; c <= ConnCount(); ++c)
        if (Open(ConnRef(c))) s.takes.push_back(c);
    RipRetryClear();
    if (g_verbose)
        DebugPrint("routeLoop: %d takes, %lld steps", int(s.takes.size()),
                   static_cast<long long>(s.share));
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
}

bool TxnPhaseActive() {
    return s.active;
}

int32_t TxnPhaseNext() {
    if (!s.active) return 0;
    if (s.open) {
        if (!TxnPhaseTakeSpent())
            if (const int32_t conn = RipRetryTake()) return conn;
        CloseTake();
    }
    while (!PhaseSpent() && s.next < s.takes.size()) {
        const int32_t conn = s.takes[s.next++];
        if (conn > ConnCount() || !Open(ConnRef(conn))) continue;
        OpenTake(conn);
        return conn;
    }
    return 0;
}

bool TxnPhaseTakeSpent() {
    return s.open && (WaveStepsTotal() - s.take.startSteps) * kTxnTakeShare > s.share;
}

bool TxnPhaseTakesConn(int32_t conn) {
    return s.active && s.open && conn != 0 && conn == s.take.conn;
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
