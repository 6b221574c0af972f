// The driver's routing job. Time is the routing alone on the monotonic
// clock, each sweep's also in processor time; peak memory is the process's
// peak (peakmem.h). Routed means
// joined (the ends on their pins and joined by the connection's copper,
// completion.h): the sweeps' routed counts and the connections joined at
// the start add up to the routed figure. The display
// stand-ins only count their calls while the run works.
#include "routejob.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <set>
#include <tuple>
#include <vector>

#include "db/conns.h"
#include "db/dbheader.h"
#include "db/names.h"
#include "db/shellsvc.h"
#include "db/sweeps.h"
#include "headless/ascio.h"
#include "headless/headless.h"
#include "headless/rundrive.h"
#include "peakmem.h"
#include "router/completion.h"
#include "router/islands.h"
#include "router/path.h"
#include "router/routecause.h"
#include "router/routeloop.h"
#include "router/sweeprun.h"
#include "router/urstate.h"
#include "router/wave.h"

namespace {

constexpr double kMmPerInch = 25.4;
// An activity-log line is "date  time  text": the text follows the second
// double blank.
std::string LogText(const std::string& line) {
    size_t p = line.find("  ");
    if (p != std::string::npos) p = line.find("  ", p + 2);
    std::string text = p == std::string::npos ? line : line.substr(p + 2);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

std::streamoff FileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? std::streamoff(in.tellg()) : 0;
}

// The wall and processor time at the end of the last sweep noted (or the
// start of the run).
struct SweepClock {
    std::chrono::steady_clock::time_point wall;
    double cpu;
    static SweepClock Now() { return {std::chrono::steady_clock::now(), ProcessCpuSeconds()}; }
};
SweepClock s_sweepStart;

// The time since the last sweep noted, and the clock started again.
void SweepTimes(RouteSweepLine* line) {
    const SweepClock now = SweepClock::Now();
    line->seconds = std::chrono::duration<double>(now.wall - s_sweepStart.wall).count();
    line->cpu = now.cpu - s_sweepStart.cpu;
    s_sweepStart = now;
}

// The length of every net's copper with the runs that lie on one line of
// one layer joined where they overlap: track laid twice, by two records of
// a net, counts once. Segments are keyed by net, layer and their line
// (direction reduced by the greatest common divisor, and the offset), and
// the intervals along each line are merged.
double MergedLength() {
    struct Run {
        int32_t net, layer;
        int64_t dx, dy, offset;
        int64_t lo, hi; // along the line, scaled by the direction's length
        bool operator<(const Run& o) const {
            return std::tie(net, layer, dx, dy, offset, lo) <
                   std::tie(o.net, o.layer, o.dx, o.dy, o.offset, o.lo);
        }
    };
    std::vector<Run> runs;
    for (int32_t c = 1; c <= ConnCount(); ++c) {
        const Conn* conn = ConnRef(c);
        for (int32_t i = 0; conn && i + 1 < conn->head.count; ++i) {
            const Crn &a = conn->crn[i], &b = conn->crn[i + 1];
            if (a.layer == 0) continue;
            int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
            const int64_t g = std::gcd(dx, dy);
            if (g == 0) continue;
            dx /= g;
            dy /= g;
            if (dx < 0 || (dx == 0 && dy < 0)) {
                dx = -dx;
                dy = -dy;
            }
            const int64_t ta = dx * a.x + dy * a.y, tb = dx * b.x + dy * b.y;
            runs.push_back(Run{conn->head.net, a.layer, dx, dy, dx * a.y - dy * a.x,
                               std::min(ta, tb), std::max(ta, tb)});
        }
    }
    std::sort(runs.begin(), runs.end());
    double length = 0;
    for (size_t i = 0; i < runs.size();) {
        const Run& line = runs[i];
        int64_t lo = line.lo, hi = line.hi, sum = 0;
        for (; i < runs.size() && std::tie(runs[i].net, runs[i].layer, runs[i].dx, runs[i].dy,
                                           runs[i].offset) == std::tie(line.net, line.layer, line.dx,
                                                                       line.dy, line.offset);
             ++i) {
            if (runs[i].lo > hi) {
                sum += hi - lo;
                lo = runs[i].lo;
            }
            hi = std::max(hi, runs[i].hi);
        }
        sum += hi - lo;
        length += double(sum) / std::hypot(double(line.dx), double(line.dy));
    }
    return length;
}

// The via points of the design, a point of one net counted once.
int64_t ViaHoles() {
    std::set<std::tuple<int32_t, int32_t, int32_t>> holes;
    for (int32_t c = 1; c <= ConnCount(); ++c) {
        const Conn* conn = ConnRef(c);
        for (int32_t i = 0; conn && i < conn->head.count; ++i)
            if (conn->crn[i].via) {
                // (The corners are packed: their fields are copied, not bound.)
                const int32_t net = conn->head.net, x = conn->crn[i].x, y = conn->crn[i].y;
                holes.insert({net, x, y});
            }
    }
    return int64_t(holes.size());
}

void NoteSweep(RouteJobReport* report) {
    const MzGoal* g = Goal();
    Sweep s;
    SweepGet(&s);
    report->sweeps.push_back(
        RouteSweepLine{DbHdr().sweep, s.name, g ? g->routedCount : 0, g ? g->attemptCount : 0});
    SweepTimes(&report->sweeps.back());
    (void)s;
    report->attempts += g ? g->attemptCount : 0;
    // Each sweep opens the router anew, which starts the wavefront's
    // counter again: take the sweep's count now.
    report->wavefrontSteps += WavePopCount();
    WavePopCountClear();
}

} // namespace

bool RouteJobRun(const RouteJobOptions& options, const std::string& logPath,
                 RouteJobReport* report) {
    const std::streamoff logStart = FileSize(logPath);
    HeadlessSetShellCallsCountOnly(true);
    WavePopCountClear();
    RouteCausesClear();
    IslandsRunClear();
    PathFaultCountClear();
    report->routedAtStart = DesignJoinedCount();
    const auto start = std::chrono::steady_clock::now();
    s_sweepStart = SweepClock::Now();
    SweepRunCommand(options.resume ? kCmdResumeSweepRouter : kCmdStartSweepRouter);
    struct Drive {
        RouteJobReport* report;
        int32_t running; // the sweep the run works on
    } drive{report, DbHdr().sweep};
    HeadlessDriveRun(
        [](int32_t command, void* context) {
            auto* d = static_cast<Drive*>(context);
            if (command != kCmdResumeSweepRouter) return;
            NoteSweep(d->report);
            autoResume();
            d->running = DbHdr().sweep;
        },
        &drive);
    const int32_t running = drive.running;
    const auto stop = std::chrono::steady_clock::now();
    HeadlessSetShellCallsCountOnly(false);
    report->aborted = HeadlessAbortLatched();
    if (report->aborted && running >= 1 && running <= kSweepLast) {
        // The stopped sweep's own line (the stop cleared its counts): what
        // it routed is what the earlier sweeps' lines do not account for.
        int32_t routed = DesignJoinedCount() - report->routedAtStart;
        for (const RouteSweepLine& s : report->sweeps)
            routed -= s.routed;
        report->sweeps.push_back(RouteSweepLine{running, SweepSlot(running)->name, routed, 0});
        SweepTimes(&report->sweeps.back());
    }
    report->seconds = std::chrono::duration<double>(stop - start).count();
    report->wavefrontSteps += WavePopCount();
    report->peakKb = PeakMemoryKb();
    report->backTrackFaults = PathFaultCount();
    report->islandPieces = IslandsRemovedByRun().pieces;
    report->islandVias = IslandsRemovedByRun().vias;
    std::ifstream log(logPath, std::ios::binary);
    if (log) {
        log.seekg(logStart);
        std::string line;
        while (std::getline(log, line)) {
            if (line.empty()) continue;
            report->logLines.push_back(LogText(line));
            if (report->logLines.back().find(" given up: ") != std::string::npos)
                ++report->givenUp;
        }
    }
    return !report->aborted;
}

void RouteJobFigures(RouteJobReport* report) {
    double length = 0;
    report->connections = report->routed = 0;
    report->vias = 0;
    for (int32_t c = 1; c <= ConnCount(); ++c) {
        const Conn* conn = ConnRef(c);
        const int32_t n = conn->head.count;
        for (int32_t i = 0; i < n; ++i) {
            const Crn& k = conn->crn[i];
            if (k.via) ++report->vias;
            if (i + 1 == n || k.layer == 0) continue;
            const Crn& e = conn->crn[i + 1];
            length += std::hypot(double(e.x) - k.x, double(e.y) - k.y);
        }
        if (conn->head.flags & kConnNotSelected) continue;
        ++report->connections;
        if (ConnJoined(conn)) ++report->routed;
    }
    report->length = int64_t(std::llround(length));
    report->lengthMm = length * DbHdr().unitSize * kMmPerInch;
    report->viaHoles = ViaHoles();
    report->copperLengthMm = MergedLength() * DbHdr().unitSize * kMmPerInch;
}

void RouteJobPrint(const RouteJobReport& r) {
    for (const std::string& line : r.logLines)
        std::printf("%s\n", line.c_str());
    for (const RouteSweepLine& s : r.sweeps)
        std::printf("sweep %d %s routed %d attempts %d\n", int(s.number), s.name.c_str(),
                    int(s.routed), int(s.attempts));
    // Each sweep's times, in the order of the lines above.
    for (size_t i = 0; i < r.sweeps.size(); ++i)
        std::printf("sweep time %d %d s %.3f cpu s %.3f\n", int(i + 1), int(r.sweeps[i].number),
                    r.sweeps[i].seconds, r.sweeps[i].cpu);
    const double completion = r.connections ? 100.0 * r.routed / r.connections : 100.0;
    std::printf("route connections %d\n", int(r.connections));
    std::printf("route routed at start %d\n", int(r.routedAtStart));
    std::printf("route routed %d\n", int(r.routed));
    std::printf("route completion %% %.1f\n", completion);
    std::printf("route vias %lld\n", (long long)r.vias);
    std::printf("route length %lld\n", (long long)r.length);
    std::printf("route length mm %.1f\n", r.lengthMm);
    std::printf("route via holes %lld\n", (long long)r.viaHoles);
    std::printf("route copper length mm %.1f\n", r.copperLengthMm);
    std::printf("route islands removed %d vias %d\n", int(r.islandPieces), int(r.islandVias));
    std::printf("route given up %d\n", int(r.givenUp));
    std::printf("route back-track faults %d\n", int(r.backTrackFaults));
    std::printf("route time s %.3f\n", r.seconds);
    std::printf("route peak memory KB %lld\n", (long long)r.peakKb);
    std::printf("route wavefront steps %lld\n", (long long)r.wavefrontSteps);
    std::printf("route attempts %lld\n", (long long)r.attempts);
}
