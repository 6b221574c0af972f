// The long runs' progress and end summaries (see the header). The DFM
// sweep's changes are counted as the connections whose corners differ
// from a fingerprint taken when the run started; the DRC sweep's markers
// as the marker count at its end.
#include "shell/runprogress.h"

#include <cstdio>
#include <vector>

#include "db/conns.h"
#include "db/dblog.h"
#include "db/markers.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "router/completion.h"
#include "router/urstate.h"
#include "router/sweeprun.h"
#include "rules/checksweep.h"
#include "shell/automenu.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"
#include "shell/statusline.h"

namespace {

constexpr int32_t kSummaryRoom = 160;
constexpr uint64_t kFingerprintSeed = 1469598103934665603ULL; // FNV-1a
constexpr uint64_t kFingerprintPrime = 1099511628211ULL;

struct RunState {
    RunKind kind = kRunNone;
    bool working = false;     // its task was seen installed
    uint32_t idleSince = 0;   // when it was first seen without a task (0: working)
    uint32_t drawnAt = 0;     // the progress part's last draw
    std::vector<uint64_t> prints; // the DFM run's connection fingerprints
    std::string summary;
    bool summaryShown = false; // the status line has drawn it
};
RunState s_run;

uint64_t Mix(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * kFingerprintPrime;
    return h;
}

uint64_t Fingerprint(int32_t conn) {
    const Conn* c = ConnRef(conn);
    if (!c) return 0;
    uint64_t h = Mix(kFingerprintSeed, &c->head.count, sizeof c->head.count);
    for (int32_t i = 0; i < c->head.count && i < kMaxCorners; ++i) {
        const Crn& k = c->crn[i];
        h = Mix(h, &k.x, sizeof k.x);
        h = Mix(h, &k.y, sizeof k.y);
        h = Mix(h, &k.width, sizeof k.width);
        h = Mix(h, &k.layer, sizeof k.layer);
        h = Mix(h, &k.via, sizeof k.via);
    }
    return h;
}

std::vector<uint64_t> Fingerprints() {
    std::vector<uint64_t> prints;
    const int32_t count = ConnCount();
    prints.reserve(size_t(count > 0 ? count : 0));
    for (int32_t n = 1; n <= count; ++n)
        prints.push_back(Fingerprint(n));
    return prints;
}

std::string RouterSummary() {
    int32_t counted = 0, routed = 0;
    for (int32_t c = 1; c <= ConnCount(); ++c) {
        const Conn* record = ConnRef(c);
        if (!record || (record->head.flags & kConnNotSelected)) continue;
        ++counted;
        if (ConnJoined(record)) ++routed;
    }
    char text[kSummaryRoom];
    std::snprintf(text, sizeof text, "Sweep router: %d of %d connections routed (%d%%).",
                  int(routed), int(counted), counted ? int(int64_t(routed) * 100 / counted) : 0);
    return text;
}

std::string DfmSummary() {
    const std::vector<uint64_t> now = Fingerprints();
    int32_t changed = 0;
    for (size_t i = 0; i < now.size(); ++i)
        if (i >= s_run.prints.size() || now[i] != s_run.prints[i]) ++changed;
    char text[kSummaryRoom];
    std::snprintf(text, sizeof text, "DFM sweep done: %d connection%s changed.", int(changed),
                  changed == 1 ? "" : "s");
    return text;
}

std::string DrcSummary() {
    const int32_t markers = MarkerCount();
    char text[kSummaryRoom];
    std::snprintf(text, sizeof text, "DRC sweep done: %d marker%s found.", int(markers),
                  markers == 1 ? "" : "s");
    return text;
}

// Draws the summary on the status line; a view without one (a table in
// the board window) leaves it to a later call.
void ShowSummary() {
    StatusLineDraw(kStatusPartProgress);
    s_run.summaryShown =
        StatusLastText(kStatusPartProgress).find(s_run.summary) != std::string::npos;
}

bool Working() {
    return g_shell.idleTask != nullptr;
}

void End() {
    switch (s_run.kind) {
    case kRunRouter: s_run.summary = RouterSummary(); break;
    case kRunDfm: s_run.summary = DfmSummary(); break;
    case kRunDrc: s_run.summary = DrcSummary(); break;
    default: return;
    }
    s_run.kind = kRunNone;
    s_run.working = false;
    s_run.idleSince = 0;
    s_run.prints.clear();
    LogWrite(s_run.summary.c_str());
    ShowSummary();
}

} // namespace

void RunProgressStart(int32_t command) {
    RunKind kind = kRunNone;
    if (command == kCmdStartSweepRouter || command == kCmdResumeSweepRouter) kind = kRunRouter;
    if (command == kCmdAutoDfmSweep) kind = kRunDfm;
    if (command == kCmdAutoDrcSweep) kind = kRunDrc;
    // The resume a sweep's end posts goes on with the run in hand.
    if (command == kCmdResumeSweepRouter && s_run.kind == kRunRouter && s_run.working) {
        s_run.idleSince = 0;
        return;
    }
    if (kind == kRunNone) return;
    s_run.kind = kind;
    s_run.idleSince = 0;
    s_run.working = false;
    s_run.prints.clear();
    // The last run's summary stays until this one ends with its own: a
    // command that puts up no task (a cancelled dialog, a resume with
    // nothing left) must not blank what the status line said.
    if (kind == kRunDfm) s_run.prints = Fingerprints();
}

void RunProgressIdle() {
    if (s_run.kind == kRunNone) {
        if (!s_run.summary.empty() && !s_run.summaryShown && !Working()) ShowSummary();
        return;
    }
    const uint32_t now = Host().Ticks();
    if (Working()) {
        s_run.working = true;
        s_run.idleSince = 0;
        if (now - s_run.drawnAt >= uint32_t(kProgressTicks)) {
            s_run.drawnAt = now;
            StatusLineDraw(kStatusPartProgress);
        }
        return;
    }
    // The resume a sweep's end posted is still to come: the run goes on,
    // however long the queue takes to bring it.
    if (s_run.kind == kRunRouter && g_router.sweepPosted) {
        s_run.idleSince = 0;
        return;
    }
    // Between two sweeps, and before a dialog's run installs its task, the
    // run is briefly without one: it ends only after kRunEndGraceTicks
    // (a dialog that is up holds the clock).
    if (s_run.idleSince == 0 || Host().FrontIsModalDialog()) {
        s_run.idleSince = now | 1;
        return;
    }
    if (now - s_run.idleSince < uint32_t(kRunEndGraceTicks)) return;
    if (s_run.working) {
        End();
        return;
    }
    // The command put up no task (a dialog cancelled, nothing to do).
    s_run.kind = kRunNone;
    s_run.idleSince = 0;
}

bool RunProgressRunning() {
    return s_run.kind != kRunNone;
}

std::string RunProgressCheckText() {
    if (!Working() || (s_run.kind != kRunDfm && s_run.kind != kRunDrc)) return "";
    char text[kSummaryRoom];
    const char* name = CurSweep().name[0] ? CurSweep().name : "";
    std::snprintf(text, sizeof text, "%s sweep: Sweep \"%s\" (%d Windows Checked) (%d Markers)",
                  s_run.kind == kRunDfm ? "DFM" : "DRC", name, int(g_checkSweep.windows),
                  int(MarkerCount()));
    return text;
}

std::string RunProgressSummary() {
    return s_run.summary;
}

void StatusLineSay(const std::string& text) {
    s_run.summary = text;
    ShowSummary();
}

void RunProgressReset() {
    s_run = RunState{};
}
