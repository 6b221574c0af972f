// The notes of why connections stay unrouted: one byte per connection
// index, in a table of fixed size (connection indexes are 16-bit).
#include "router/routecause.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dblog.h"
#include "db/err.h"
#include "db/names.h"
#include "db/pool.h"
#include "db/symbols.h"
#include "router/completion.h"
#include "router/disperse.h"
#include "router/mzgrid.h"
#include "router/objmap.h"

namespace {

constexpr int32_t kConnSlots = 32768;
uint8_t s_cause[kConnSlots];
// Holds the first failure noted since the last take; kNotTried stands for none pending.
RouteCause s_install = RouteCause::kNotTried;

const char* const kNames[] = {
    "not-tried",
    "routed",
    "routed-to-window-edge",
    "ripped-up",
    "not-prepared",
    "rank-table-full",
    "no-seed-first-end",
    "no-seed-second-end",
    "no-seed-both-ends",
    "no-meeting",
    "cost-bound-reached",
    "step-budget-spent",
    "back-track-lost",
    "path-repeats",
    "ends-do-not-fit",
    "shove-failed",
    "rip-up-refused",
    "hop-not-rerouted",
    "rule-check-failed",
    "would-break-other",
    "via-reduction-refused",
    "heuristic-failed",
    "routed-with-gap-left",
    "given-up-after-error",
};
// The names are indexed by the enum value, so a new cause needs its name at the same position. The
// assertion catches a differing count, not a differing order.
static_assert(sizeof kNames / sizeof kNames[0] == size_t(RouteCause::kCount));

// True when the connection has a gap with both ends inside the routing
// window.
bool GapInsideWindow(const Conn* rec) {
    const MzBox& w = g_mzGrid.window;
    auto inside = [&](const Crn& c) {
        return c.x >= w.minX && c.x <= w.maxX && c.y >= w.minY && c.y <= w.maxY;
    };
    // A corner carries the layer of the segment that starts at it, and layer 0 marks that segment
    // as a gap. The window's borders count as inside; a gap with just one end inside does not
    // qualify.
    for (int32_t i = 0; i + 1 < rec->head.count; ++i)
        if (rec->crn[i].layer == 0 && inside(rec->crn[i]) && inside(rec->crn[i + 1])) return true;
    return false;
}

} // namespace

const char* RouteCauseName(RouteCause cause) {
    // The unsigned conversion turns a negative value into a huge one, so the single comparison
    // below rejects both ends of the range.
    const auto i = size_t(cause);
    return i < size_t(RouteCause::kCount) ? kNames[i] : "?";
}

void RouteCauseNote(int32_t conn, RouteCause cause) {
    // An index outside 1..32767 is dropped silently, and RouteCauseOf answers kNotTried for it.
    if (conn >= 1 && conn < kConnSlots) s_cause[conn] = uint8_t(cause);
}

void RouteCauseNoteRouted(int32_t conn) {
    auto* rec = static_cast<Conn*>(ScratchPush());
    ConnReadJournal(conn, rec);
    // Completeness is tested first; of the connections still open, one with a gap wholly inside
    // the window is told apart from one whose gaps all reach beyond it.
    RouteCauseNote(conn, ConnComplete(rec)      ? RouteCause::kRouted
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
    // The first cause wins: later ones are ignored until RouteInstallFailureTake empties the slot.
    if (s_install == RouteCause::kNotTried) s_install = cause;
}

RouteCause RouteInstallFailureTake() {
    const RouteCause c = s_install;
    s_install = RouteCause::kNotTried;
    return c;
}

void RouteReportPadsWithoutExit() {
    std::set<std::pair<int32_t, int32_t>> named;
    const auto name = [&](int32_t comp, int32_t pin) {
        // The insertion doubles as the duplicate test, so a pad shared by several connections is
        // reported once per call.
        if (comp < 1 || comp > CompCount() || !named.insert({comp, pin}).second) return;
        const Component* c = CompRef(comp);
        const SymbolPin* p = SymPinRef(c->symbol, pin);
        if (!p) return;
        char line[160];
        std::snprintf(line, sizeof line, "Pad %s.%s has no legal exit", NameText(c->name),
                      NameText(p->name));
        if (g_verbose) DebugPrint("%s", line);
        LogWrite(line);
        DisperseError(comp, pin, 1);
    };
    auto* rec = static_cast<Conn*>(ScratchPush());
    for (int32_t n = 1; n <= ConnCount() && n < kConnSlots; ++n) {
        const auto cause = RouteCause(s_cause[n]);
        // kNoSeedBoth sets both flags, so one connection can report two pads.
        const bool first = cause == RouteCause::kNoSeedFirst || cause == RouteCause::kNoSeedBoth;
        const bool second = cause == RouteCause::kNoSeedSecond || cause == RouteCause::kNoSeedBoth;
        if (!first && !second) continue;
        ConnReadJournal(n, rec);
        const int32_t count = rec->head.count;
        // With fewer than two corners there is no segment, and count - 2 below could become
        // negative.
        if (count < 2) continue;
        // An end is the pad's only while a gap still reaches it.
        if (first && rec->crn[0].layer == 0) name(rec->head.fromComp, rec->head.fromPin);
        // The last segment starts at the last corner but one: with 4 corners the segments start at
        // 0, 1 and 2, and crn[2] tells whether the second end is still open.
        if (second && rec->crn[count - 2].layer == 0) name(rec->head.toComp, rec->head.toPin);
    }
    ScratchPop(rec);
}
