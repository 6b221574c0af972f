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
#include "db/symbols.h"
#include "db/pool.h"
#include "router/completion.h"
#include "router/objmap.h"

namespace {

constexpr int32_t kConnSlots = 32768;
uint8_t s_cause[kConnSlots];
RouteCause s_install = RouteCause::kNotTried;
std::set<std::pair<int32_t, int32_t>> s_padsReported; // pads named in the log

const char* const kNames[] = {
    "not-tried",       "routed",           "routed-to-window-edge", "ripped-up",
    "not-prepared",    "rank-table-full",  "no-seed-first-end",     "no-seed-second-end",
    "no-seed-both-ends", "no-meeting",     "step-budget-spent",     "back-track-lost",
    "path-repeats",    "ends-do-not-fit",  "shove-failed",          "rip-up-refused",
    "hop-not-rerouted", "rule-check-failed", "would-break-other",   "via-reduction-refused",
    "heuristic-failed",
};
static_assert(sizeof kNames / sizeof kNames[0] == size_t(RouteCause::kCount));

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
    RouteCauseNote(conn, ConnComplete(rec) ? RouteCause::kRouted : RouteCause::kRoutedToEdge);
    ScratchPop(rec);
}

RouteCause RouteCauseOf(int32_t conn) {
    return conn >= 1 && conn < kConnSlots ? RouteCause(s_cause[conn]) : RouteCause::kNotTried;
}

void RouteCausesClear() {
    std::memset(s_cause, 0, sizeof s_cause);
    s_install = RouteCause::kNotTried;
    s_padsReported.clear();
}

void RouteInstallFailure(RouteCause cause) {
    if (s_install == RouteCause::kNotTried) s_install = cause;
}

RouteCause RouteInstallFailureTake() {
    const RouteCause c = s_install;
    s_install = RouteCause::kNotTried;
    return c;
}

void RoutePadNoExit(int32_t comp, int32_t pin) {
    if (comp < 1 || comp > CompCount()) return;
    const Component* c = CompRef(comp);
    const SymbolPin* p = SymPinRef(c->symbol, pin);
    char line[160];
    std::snprintf(line, sizeof line, "Pad %s.%s has no legal exit", NameText(c->name),
                  p ? NameText(p->name) : "?");
    if (g_verbose) DebugPrint("%s", line);
    if (s_padsReported.insert({comp, pin}).second) LogWrite(line);
}
