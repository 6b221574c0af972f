// The placement job of the headless driver. Attempts and cooling come from
// pass slot 0 of the placement strategy when its attempts value is not 0,
// else 10 and 90; the options override; both are clamped into 0..100.
// The option bits are slot 0's state word.
#include "place/plbatch.h"

#include <chrono>
#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dbextent.h"
#include "db/placestrat.h"
#include "db/symbols.h"
#include "place/plimprove.h"
#include "place/plmodel.h"
#include "place/plrandom.h"
#include "place/plreconnect.h"
#include "place/plrun.h"
#include "place/plscore.h"
#include "place/pltree.h"

namespace {

int32_t Clamp(int32_t v) {
    return v < 0 ? 0 : v > kPlBatchMaxValue ? kPlBatchMaxValue : v;
}

struct Spot {
    int32_t x, y, angle;
};

// Entry c belongs to component c; components count from 1, so entry 0 stays zeroed and unused.
std::vector<Spot> Spots() {
    std::vector<Spot> s(size_t(CompCount()) + 1, Spot{});
    for (int32_t c = 1; c <= CompCount(); ++c) {
        const Component* r = PlCompRef(c);
        s[size_t(c)] = {r->x, r->y, r->angle};
    }
    return s;
}

bool Moved(const std::vector<Spot>& before, int32_t c) {
    const Component* r = PlCompRef(c);
    const Spot& s = before[size_t(c)];
    return r->x != s.x || r->y != s.y || r->angle != s.angle;
}

} // namespace

// Opens and frees a model of its own, so the caller must have freed any model it holds. The wire
// form has to be set before PlScoreWire runs, and it goes back to 0 afterwards so that later
// scoring does not inherit it. When the model does not open, all four totals are 0.
PlBatchScore PlBatchScoreOf(int32_t options) {
    PlBatchScore s{0, 0, 0, 0};
    if (!PlModelOpen(nullptr)) return s;
    PlSetRunOptions(options & kPlRunRecon ? kPlOptHalfPerimeter : 0);
    s.W = PlScoreWire();
    s.X = PlScoreOverlap();
    s.Y = PlScoreGroup();
    s.T = s.W + s.X + s.Y;
    PlSetRunOptions(0);
    PlModelFree();
    return s;
}

// The pad conflicts are worked out once for all components, then each component is tested against
// the tree. One that fails both tests still counts once.
int32_t PlBatchOverlaps() {
    int32_t n = 0;
    const std::vector<uint8_t> pads = PlPadConflicts();
    PlTreeInit();
    for (int32_t c = 1; c <= CompCount(); ++c) {
        const Component* r = PlCompRef(c);
        if (r->compRef != 0 || (r->flags & kPlCompUnplaced)) continue;
        if (pads[size_t(c)] || !PlTreeCheckComp(c, r)) ++n;
    }
    PlTreeFree();
    return n;
}

int32_t PlBatchPlace(const PlBatchOptions& options, PlBatchReport* report) {
    PlaceStrategy strat;
    PlaceStratGet(&strat);
    int32_t attempts = kPlBatchDefaultAttempts, cooling = kPlBatchDefaultCooling;
    if (strat.attempts[0] != 0) {
        attempts = strat.attempts[0];
        cooling = strat.iterations[0];
    }
    // An option of 0 counts as given, since only kPlBatchUnset (-1) keeps the value chosen above.
    // After the clamp a given 250 becomes 100 and a given -5 becomes 0, so both fit the int16_t
    // casts of the PlRun call.
    if (options.attempts != kPlBatchUnset) attempts = options.attempts;
    if (options.cooling != kPlBatchUnset) cooling = options.cooling;
    attempts = Clamp(attempts);
    cooling = Clamp(cooling);
    const int32_t bits = strat.states[0];
    PlRandomSeed(options.seed);
    // Footprint classification goes straight into the symbol summaries;
    // an aborted job puts them back with everything else.
    std::vector<SymbolInfo> summaries(size_t(SymCount()) + 1);
    for (int32_t s = 1; s <= SymCount(); ++s)
        SymInfoGet(s, &summaries[size_t(s)]);
    *report = PlBatchReport{};
    report->figuresBefore = PlFiguresMeasure();
    const auto t0 = std::chrono::steady_clock::now();
    // Taken before the run shifts anything, as the moved count at the end compares against these
    // positions.
    const std::vector<Spot> before = Spots();
    // From here each way out must close the level: AltPop(false) on abort, AltPop(true) on
    // success.
    AltPush();
    bool done = PlRun(nullptr, int16_t(attempts), int16_t(cooling), bits) != 0;
    const PlRunState& run = g_plRun;
    report->before = {run.beforeW, run.beforeX, run.beforeY,
                      run.beforeW + run.beforeX + run.beforeY};
    report->lowest = run.lowest;
    report->final = run.final;
    if (done) {
        // The passes judge their changes by the job's score in the run's
        // wire form.
        PlSetRunOptions(bits & kPlRunRecon ? kPlOptHalfPerimeter : 0);
        PlImprove(nullptr);
        PlSetRunOptions(0);
        // An abort during the improvement rejects the whole job, including the placement the run
        // had already finished.
        done = !g_plImprove.aborted;
        report->passes = g_plImprove.passes;
        report->visitsUndone = g_plImprove.visitsUndone;
        report->passesUndone = g_plImprove.passesUndone;
        const std::vector<int64_t>& f = g_plImprove.fullScores;
        // Compares each full score with the one before it: 100, 90, 95 gives one raise.
        for (size_t k = 1; k < f.size(); ++k)
            report->passesRaised += f[k] > f[k - 1];
    }
    // Both outcomes free the model and tree here, before the level closes; PlBatchScoreOf and
    // PlBatchOverlaps build their own later.
    PlModelFree();
    PlTreeFree();
    if (!done) {
        AltPop(false);
        // The summaries were written past the journal, so rejecting the level does not restore
        // them; the saved copies do.
        for (int32_t s = 1; s <= SymCount(); ++s)
            SymPutRaw(s, &summaries[size_t(s)]);
        report->after = report->before;
        report->figuresAfter = report->figuresBefore;
        return 0;
    }
    // Runs while the level is still open, so the reconnected connections are committed together
    // with the moves.
    reconnectMovedCompsIn(false);
    AltPop(true);
    DbExtent();
    report->after = PlBatchScoreOf(bits);
    for (int32_t c = 1; c <= CompCount(); ++c)
        report->moved += Moved(before, c);
    // The clock stops before the overlap count and the closing figures, so their time is left out.
    report->seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    report->overlaps = PlBatchOverlaps();
    report->figuresAfter = PlFiguresMeasure();
    return 1;
}
