// The notes of why connections stay unrouted: one byte per connection
// index, in a table of fixed size (connection indexes are 16-bit).
#include "router/routecause.h"

#include <cstring>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/pool.h"
#include "router/completion.h"
#include "router/mzgrid.h"
#include "router/objmap.h"

namespace {

constexpr int32_t kConnSlots = 32768;
uint8_t s_cause[kConnSlots];
RouteCause s_install = RouteCause::kNotTried;

const char* const kNames[] = {
    "not-tried",       "routed",           "routed-to-window-edge", "ripped-up",
    "not-prepared",    "rank-table-full",  "no-seed-first-end",     "no-seed-second-end",
    "no-seed-both-ends", "no-meeting",     "cost-bound-reached",    "step-budget-spent",
    "back-track-lost",
    "path-repeats",    "ends-do-not-fit",  "shove-failed",          "rip-up-refused",
    "hop-not-rerouted", "rule-check-failed", "would-break-other",   "via-reduction-refused",
    "heuristic-failed", "routed-with-gap-left", "given-up-after-error",
};
static_assert(sizeof kNames / sizeof kNames[0] == size_t(RouteCause::kCount));

// True when the connection has a gap with both ends inside the routing
// window.
bool GapInsideWindow(const Conn* rec) {
    const MzBox& w = g_mzGrid.window;
    auto inside = [&](const Crn& c) {
        return c.x >= w.minX && c.x <= w.maxX && c.y >= w.minY && c.y <= w.maxY;
    };
    for (int32_t i = 0; i + 1 < rec->head.count; ++i)
        if (rec->crn[i].layer == 0 && inside(rec->crn[i]) && inside(rec->crn[i + 1])) return true;
    return false;
}

} // namespace

const char* RouteCauseName(RouteCause cause) {
    const auto i = size_t(cause);
    return i < size_t(RouteCause::kCount) ? kNames[i] : "?";
}

void RouteCauseNote(int32_t conn, RouteCause cause) {
    if (conn >= 1 && conn < kConnSlots) s_cause[conn] = uint8_t(cause);
}

void RouteCauseNoteRouted(int32_t conn) {
    auto* rec = static_cast<Conn*>(ScratchPush());
    ConnReadJournal(conn, rec);
    RouteCauseNote(conn, ConnComplete(rec)         ? RouteCause::kRouted
                         : GapInsideWindow(rec) ? RouteCause::kRoutedGapLeft
                                                : RouteCause::kRoutedToEdge);
    ScratchPop(rec);
}

RouteCause RouteCauseOf(int32_t conn) {
    return conn >= 1 && conn < kConnSlots ? RouteCause(s_cause[conn]) : RouteCause::kNotTried;
}

void RouteCausesClear() {
    std::memset(s_cause, 0, sizeof s_cause);
    s_install = RouteCause::kNotTried;
}

void RouteInstallFailure(RouteCause cause) {
    if (s_install == RouteCause::kNotTried) s_install = cause;
}

RouteCause RouteInstallFailureTake() {
    const RouteCause c = s_install;
    s_install = RouteCause::kNotTried;
    return c;
}
