// The time of one pointer move (30016) while a routing tool tracks on the
// sample board in the Route view: the manual route tool on the GND gap
// U1.4-U2.4 (its pointer below U1, where the run from U1.4 is clear) and
// the move tool holding SIG2's long segment, each over a fixed script of
// grid points. The board window and its tools run on the tests' recording
// hosts (a text line per host call, cleared between moves). Reports the
// mean per move and, over the moves of the run, the p50 and p95 in
// microseconds and the share of moves that drew the tool's path again;
// and the steering tool's idle steps per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "edit/manualtool.h"
#include "edit/movetool.h"
#include "edit/steertool.h"
#include "edit/support/editfixture.h"

namespace {

// The sample's grid, the GND gap's middle and SIG2's long segment.
constexpr int32_t kGrid = 1500;
constexpr int32_t kGapX = 114000, kGapY = 101000;
// The manual tool's script: around a point below U1, where the run from
// U1.4 is clear of other copper.
constexpr int32_t kRunX = 60000, kRunY = 70000;
constexpr int32_t kSegX = 125500, kSegY = 135000;
constexpr int32_t kScriptSide = 32; // the script: a kScriptSide square of grid points
constexpr int32_t kScriptStep = 1;  // grid steps between script points

// The editing tools' test fixture, set up outside a test run.
class BenchBoard : public EditTest {
  public:
    void TestBody() override {}
    void Begin() { SetUp(); }
    void End() { TearDown(); }
    int32_t OpenRoute() { return open(kKindRoute); }
    void Choose(int32_t state) { tool(state); }
    void Click(int32_t x, int32_t y) { click(x, y); }
    void Escape() { key(kKeyEscape); }
    void Idle() {
        idle(1);
        edit.lines.clear();
        host.lines.clear();
    }
    // Moves the pointer; whether the overlay was drawn again.
    bool Move(int32_t x, int32_t y) {
        move(x, y);
        const bool drawn = !edit.With("TRACK ").empty();
        edit.lines.clear();
        host.lines.clear();
        return drawn;
    }
};

// The scripted points: a square around (x, y), row by row, each row back
// and forth so that every move is a short step.
std::vector<std::pair<int32_t, int32_t>> Script(int32_t x, int32_t y) {
    std::vector<std::pair<int32_t, int32_t>> out;
    const int32_t half = kScriptSide / 2 * kScriptStep * kGrid;
    for (int32_t r = 0; r < kScriptSide; ++r)
        for (int32_t c = 0; c < kScriptSide; ++c) {
            const int32_t cc = r % 2 ? kScriptSide - 1 - c : c;
            out.emplace_back(x - half + cc * kScriptStep * kGrid,
                             y - half + r * kScriptStep * kGrid);
        }
    return out;
}

void TrackMoves(benchmark::State& state, int32_t startX, int32_t startY, int32_t aroundX,
                int32_t aroundY, ToolEventHookProc expected) {
    BenchBoard board;
    board.Begin();
    if (board.OpenRoute() != 1) {
        state.SkipWithError("the Route view did not open");
        board.End();
        return;
    }
    board.Choose(kToolManualRoute);
    board.Click(startX, startY);
    if (ToolEventHook != expected) {
        state.SkipWithError("the tool did not start tracking");
        board.End();
        return;
    }
    const auto points = Script(aroundX, aroundY);
    std::vector<double> micros;
    size_t i = 0;
    int64_t drawn = 0;
    for (auto _ : state) {
        const auto& p = points[i++ % points.size()];
        const auto t0 = std::chrono::steady_clock::now();
        drawn += board.Move(p.first, p.second) ? 1 : 0;
        const auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        state.counters["p50_us"] = micros[micros.size() / 2];
        state.counters["p95_us"] = micros[micros.size() * 95 / 100];
        state.counters["redrawn"] = double(drawn) / double(micros.size());
    }
    board.End();
}

void BM_ManualRouteMove(benchmark::State& state) {
    TrackMoves(state, kGapX, kGapY, kRunX, kRunY, &manualTrack);
}
void BM_MoveToolMove(benchmark::State& state) {
    TrackMoves(state, kSegX, kSegY, kSegX, kSegY, &moveTrack);
}

// The steering tool's wave on the GND gap: one idle step per iteration
// (each runs the wave for the tool's idle budget); a wave that has grown
// to its end starts again outside the timing. Reports idle steps per
// second.
void BM_SteerIdleStep(benchmark::State& state) {
    BenchBoard board;
    board.Begin();
    if (board.OpenRoute() != 1) {
        state.SkipWithError("the Route view did not open");
        board.End();
        return;
    }
    board.Choose(kToolAutoPath);
    auto start = [&board] {
        board.Escape();
        board.Click(kGapX, kGapY);
        return g_shell.idleTask == &steerIdle;
    };
    if (!start()) {
        state.SkipWithError("the steering wave did not start");
        board.End();
        return;
    }
    int64_t restarts = 0;
    for (auto _ : state) {
        if (g_shell.idleTask != &steerIdle) {
            state.PauseTiming();
            start();
            ++restarts;
            state.ResumeTiming();
        }
        board.Idle();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["restarts"] = double(restarts);
    board.End();
}

BENCHMARK(BM_ManualRouteMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveToolMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteerIdleStep)->Unit(benchmark::kMicrosecond);

} // namespace
