// pelvane-run [--place] [--seed N] [--place-attempts N] [--place-cooling P]
//             [--route [--resume]] [--abort-after N] [--verbose]
//             [--view WIDTHxHEIGHT] INPUT OUTPUT_BASE
//
// Loads a design (a binary design file, or else an ASCII board database),
// recomputes its extent and validates it, then writes it back as
// OUTPUT_BASE.ZID (binary) and OUTPUT_BASE.ASC (ASCII). Prints the size of
// every table, the reader's warning count and the two written paths.
// With --place the placement job runs after validation and prints its
// score totals, moves and overlaps after the table lines, then "place pad
// overlaps B A" (pairs of pads of different parts overlapping), "place
// outside B A" (parts with a pad off the outline or on a keep-out), "place
// wire mm B A" (the nets' spanning trees) before and after, "place lowest
// L final F" (the run's totals), "place passes P undone V U raised R" and
// "place time s T". With --route the
// sweep router runs on the design ("Start Sweep Router", or "Resume Sweep
// Router" with --resume); the design's file is OUTPUT_BASE.ZID, so the
// sweep backups land beside it. After the table lines come the lines the
// run wrote to the activity log (the statistics of every sweep), one line
// per sweep and the figures "route connections", "route routed at start",
// "route routed", "route completion %" (routed meaning complete: every
// segment routed, the ends on their pins; the sweeps' routed counts and
// the routed at start add up to the routed figure), "route vias", "route length" (database units), "route
// length mm" (the vias and length record by record), "route via holes" (a
// via point of a net once), "route copper length mm" (each net's copper
// once, track laid twice counted once), "route islands removed N vias V"
// (what the run's end took out: track pieces and vias that touched no pin
// or copper of their net), "route given up" (the log's lines of
// connections or windows given up on an internal error), "route
// back-track faults" (attempts lost to a back-track the maze led nowhere),
// "route time s", "route peak memory KB", "route
// wavefront steps" and "route attempts".
// Exit codes: 0 done, 1 the input could not be loaded, 2 bad arguments,
// 3 an output could not be written, 4 a run was aborted (placement writes
// the design as loaded, routing as far as it got), 5 a DFM or check run
// could not start (its alert text on stderr; the outputs are written). The
// activity log goes to the output folder as OUTPUT_BASE.Log, one log per
// output, so that runs side by side in one folder keep their lines apart.
// An error that must
// end the program (running out of memory, an internal error outside the
// route loop's recovery) exits 3 after the emergency save: "Backup_Err.ZID"
// beside OUTPUT_BASE, holding every committed edit; stderr names the file
// ("Emergency backup written to PATH").
// With --dfm the DFM clean-up sweeps the board after routing, with --check
// the full-board rule check runs last; after every other line come
// "dfm windows W skipped S", and "check windows W skipped S", "check
// markers N", one "check type T C "TEXT"" per marker type present (W
// windows checked, S passed over, N markers in the table when the check
// ends, C of them of type T, TEXT the type's name) and one "check marker K
// LINE" per marker (LINE: its type's name, place in mm, layer, the two
// objects by name with their nets, found and required distances in mm).
// The check is the program's "Run DRC Sweep..." with its options dialog
// confirmed as it first opens (the whole-board rules and the five boxes'
// checks: via locations, dispersion, pad exits, net rules), so that the
// program and the driver give the same markers on the same design; its
// markers are written into OUTPUT_BASE.ZID.
// With --view the view arithmetic works on a content of WIDTH x HEIGHT
// pixels (1,000 x 1,000 without it) and, after loading, the design's view
// is zoomed to once, as the board window does when it opens the design,
// so that the runs start from the zoom history the program has; without
// --view the zoom history starts with the runs.
// With --verbose the runs write their traces (the verbose flag's lines), one
// to a line, to stderr, and after the routing run every connection left
// incomplete ("incomplete conn N FROM TO corners C gaps G cause CAUSE",
// CAUSE naming why the router left it: what its last attempt met, or that
// none reached it); with --check too, every marker after the check.
// With --causes (routing only) the incomplete lines alone go to stdout,
// after every other line, without the traces (which would slow the run).
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "db/attrs.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dblog.h"
#include "db/db.h"
#include "db/dbextent.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/font.h"
#include "db/lang.h"
#include "db/markers.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "db/packages.h"
#include "db/plotrep.h"
#include "db/runopt.h"
#include "db/symbols.h"
#include "db/texts.h"
#include "db/thru.h"
#include "files/asc.h"
#include "files/binload.h"
#include "headless/ascio.h"
#include "headless/headless.h"
#include "filespec.h"
#include "headless/rundrive.h"
#include "router/completion.h"
#include "router/routecause.h"
#include "router/routeloop.h"
#include "router/sweeprun.h"
#include "rules/autocheck.h"
#include "rules/checksweep.h"
#include "rules/markertext.h"
#include "rules/ruleadapt.h"
#include "place/plbatch.h"
#include "routejob.h"
#include "router/viewzoom.h"
#include "rules/rulesinstall.h"

namespace {

namespace fs = std::filesystem;

// The emergency save of a run that must end: the design as the last
// committed edit left it, and where it went.
void EmergencySave() {
    HeadlessEmergencyBackup();
    if (const FileSpec* f = HeadlessEmergencyBackupFile())
        std::fprintf(stderr, "Emergency backup written to %s\n",
                     (fs::path(f->folder) / f->name).string().c_str());
    else
        std::fprintf(stderr, "No emergency backup written\n");
}

int Usage() {
    std::fprintf(stderr, "usage: pelvane-run [--place] [--seed N] [--place-attempts N] "
                         "[--place-cooling P] [--route [--resume]] [--dfm] [--check] "
                         "[--abort-after N] [--verbose] [--causes] [--view WIDTHxHEIGHT] "
                         "INPUT OUTPUT_BASE\n");
    return 2;
}

// ---- the placement job's options ---------------------------------------------

constexpr int kExitAborted = 4;
constexpr int kExitRunNotStarted = 5;

// The windows of one check sweep.
struct CheckRunReport {
    int32_t windows = 0;
    int32_t skipped = 0;
};

struct RunArgs {
    const char* input = nullptr;
    const char* base = nullptr;
    bool place = false;
    PlBatchOptions placeOptions;
    bool route = false;
    RouteJobOptions routeOptions;
    int32_t abortAfter = -1;
    bool dfm = false;
    bool check = false;
    bool verbose = false;
    bool causes = false; // --causes: the incomplete connections with their causes
    int32_t viewWidth = 0; // --view: the content size in pixels (0 without)
    int32_t viewHeight = 0;
};

void TraceToStderr(const char* text) {
    std::fprintf(stderr, "%s\n", text);
}

// "COMP.PIN" of a connection's end ("node" for a free node).
std::string EndName(int32_t comp, int32_t pin) {
    if (comp < 1 || comp > CompCount()) return "node";
    const Component* c = CompRef(comp);
    const SymbolPin* p = SymPinRef(c->symbol, pin);
    return std::string(NameText(c->name)) + "." + (p ? NameText(p->name) : "?");
}

// Why the router left a connection incomplete: the cause noted last, a
// connection noted routed having been undone since.
const char* IncompleteCause(int32_t conn) {
    const RouteCause c = RouteCauseOf(conn);
    return c == RouteCause::kRouted ? "undone-after-routing" : RouteCauseName(c);
}

// The verbose trace's last lines: every connection left incomplete, with
// its ends, its routed and unrouted segments and its cause.
void TraceIncomplete(FILE* out) {
    for (int32_t n = 1; n <= ConnCount(); ++n) {
        const Conn* c = ConnRef(n);
        if (!c || ConnJoined(c)) continue;
        int32_t gaps = 0;
        for (int32_t i = 0; i + 1 < c->head.count; ++i)
            gaps += c->crn[i].layer == 0;
        std::fprintf(out, "incomplete conn %d %s %s corners %d gaps %d cause %s\n", int(n),
                     EndName(c->head.fromComp, c->head.fromPin).c_str(),
                     EndName(c->head.toComp, c->head.toPin).c_str(), int(c->head.count), int(gaps),
                     IncompleteCause(n));
    }
}

// A check run (30244 the DFM run, else the rule check) from a new sweep
// run: false when it could not start (its alert text on stderr). The rule
// check is the program's DRC sweep with the options its dialog first shows
// (the stand-in dialog answers confirmed, keeping the option word).
bool CheckRun(int32_t command, CheckRunReport* report) {
    const size_t alerts = HeadlessMessages(kHeadlessAlert).size();
    autoBoard();
    if (command == kCmdDfmRun) {
        autoCheckDFM(command);
    } else {
        CheckOptions = kCheckOptionsDefault;
        autoCheck(0, 0);
    }
    if (!HeadlessIdleTask() && HeadlessAbortLatched()) {
        // Escape during the start: let go as the board window would.
        if (DbHdr().sweep != 0) checkChoice(kCmdLetGo);
        return true;
    }
    if (!HeadlessIdleTask()) {
        const auto& said = HeadlessMessages(kHeadlessAlert);
        std::fprintf(stderr, "%s\n",
                     said.size() > alerts ? said.back().c_str() : "Unable to start the run");
        return false;
    }
    HeadlessSetShellCallsCountOnly(true);
    HeadlessDriveRun(nullptr, nullptr);
    HeadlessSetShellCallsCountOnly(false);
    report->windows = g_checkSweep.windows;
    report->skipped = g_checkSweep.skipped;
    return true;
}

// The verbose trace's list of the markers after a check.
void TraceMarkers() {
    for (int32_t n = 1; n <= MarkerCount(); ++n) {
        ErrorMarker m;
        MarkerGet(n, &m);
        std::fprintf(stderr, "marker %d type %d at [%d,%d] L%d objects %d:%d.%d %d:%d.%d\n", int(n),
                     int(m.type), int(m.x), int(m.y), int(m.layer), int(m.kind1), int(m.id1),
                     int(m.sub1), int(m.kind2), int(m.id2), int(m.sub2));
    }
}

void PrintCheckLines(const CheckRunReport& r) {
    std::printf("check windows %d skipped %d\n", int(r.windows), int(r.skipped));
    std::printf("check markers %d\n", int(MarkerCount()));
    int32_t counts[kMarkerTypeMax + 1] = {};
    for (int32_t n = 1; n <= MarkerCount(); ++n) {
        ErrorMarker m;
        MarkerGet(n, &m);
        if (m.type >= 1 && m.type <= kMarkerTypeMax) ++counts[m.type];
    }
    for (int32_t t = 1; t <= kMarkerTypeMax; ++t) {
        if (!counts[t]) continue;
        const char* text = t <= kMarkerNamedMax ? LangString(ErrTypeMsgId(t)) : "";
        std::printf("check type %d %d \"%s\"\n", int(t), int(counts[t]), text);
    }
    for (int32_t n = 1; n <= MarkerCount(); ++n) {
        ErrorMarker m;
        MarkerGet(n, &m);
        std::printf("check marker %d %s\n", int(n), MarkerText(m).c_str());
    }
}

bool ParseNumber(const char* text, long long lo, long long hi, long long* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (*end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

constexpr long long kViewPixelsMax = 100000; // the largest content side --view takes

// "WIDTHxHEIGHT", both whole numbers from 1 to kViewPixelsMax.
bool ParseView(const char* text, RunArgs* a) {
    if (!text) return false;
    const std::string t = text;
    const size_t x = t.find('x');
    if (x == std::string::npos) return false;
    long long w = 0, h = 0;
    if (!ParseNumber(t.substr(0, x).c_str(), 1, kViewPixelsMax, &w) ||
        !ParseNumber(t.substr(x + 1).c_str(), 1, kViewPixelsMax, &h))
        return false;
    a->viewWidth = int32_t(w);
    a->viewHeight = int32_t(h);
    return true;
}

// False on an unknown option, a missing or bad value, or not exactly two
// names.
bool ParseArgs(int argc, char** argv, RunArgs* a) {
    int names = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long long v = 0;
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--place") {
            a->place = true;
        } else if (arg == "--route") {
            a->route = true;
        } else if (arg == "--dfm") {
            a->dfm = true;
        } else if (arg == "--check") {
            a->check = true;
        } else if (arg == "--verbose") {
            a->verbose = true;
        } else if (arg == "--causes") {
            a->causes = true;
        } else if (arg == "--resume") {
            a->routeOptions.resume = true;
        } else if (arg == "--seed" && ParseNumber(value, 0, 0xFFFFFFFFLL, &v)) {
            a->placeOptions.seed = uint32_t(v);
            ++i;
        } else if (arg == "--place-attempts" && ParseNumber(value, INT32_MIN, INT32_MAX, &v)) {
            a->placeOptions.attempts = int32_t(v);
            ++i;
        } else if (arg == "--place-cooling" && ParseNumber(value, INT32_MIN, INT32_MAX, &v)) {
            a->placeOptions.cooling = int32_t(v);
            ++i;
        } else if (arg == "--view" && ParseView(value, a)) {
            ++i;
        } else if (arg == "--abort-after" && ParseNumber(value, 0, INT32_MAX, &v)) {
            a->abortAfter = int32_t(v);
            ++i;
        } else if (arg.rfind("--", 0) == 0 || arg.empty()) {
            return false;
        } else {
            (names == 0 ? a->input : a->base) = argv[i];
            if (++names > 2) return false;
        }
    }
    // --resume belongs to the routing job.
    return names == 2 && (a->route || (!a->routeOptions.resume && !a->causes));
}

} // namespace

int main(int argc, char** argv) {
    RunArgs args;
    if (!ParseArgs(argc, argv, &args)) return Usage();
    std::error_code ec;
    fs::path input = fs::absolute(args.input, ec);
    if (ec || !fs::is_regular_file(input, ec)) {
        std::fprintf(stderr, "Unable to load file\n");
        return 1;
    }
    fs::path base = fs::absolute(args.base, ec);
    if (ec || base.filename().empty()) return Usage();
    // A folder that cannot be made shows as a failed write below.
    fs::create_directories(base.parent_path(), ec);
    HeadlessSetApplicationFolder(base.parent_path().string().c_str());
    const std::string logName = base.filename().string() + ".Log";
    LogSetFileName(logName.c_str());
    HeadlessSetEmergencySave(&EmergencySave);

    DbRegisterBuiltins();
    LangInit();
    if (!g_runOptions) RunOptionsAlloc();
    FontLoad();
    RulesInstall();

    FileSpec in = SpecOf(input);
    bool strategy = false;
    int32_t warnings = 0;
    int32_t loaded = 0;
    DbFree();
    if (BinCheckType(&in, &strategy)) {
        loaded = strategy ? 0 : BinLoadFile(&in, true);
    } else {
        loaded = AscReadDatabase(&in, &warnings);
    }
    if (!loaded) {
        std::fprintf(stderr, "Unable to load file\n");
        return 1;
    }
    DbExtent();
    DbValidate();
    if (args.viewWidth > 0) {
        HeadlessSetContentSize(args.viewWidth, args.viewHeight);
        ViewZoomPreviousClear();
        const DbHeader& h = DbHdr();
        ZoomTo(h.centreX, h.centreY, h.width, h.height);
    }
    fs::path zid = base;
    zid += ".ZID";
    fs::path asc = base;
    asc += ".ASC";
    FileSpec zidSpec = SpecOf(zid), ascSpec = SpecOf(asc);
    // A routing run's design is its output: the sweep backups and the
    // emergency backup go beside it.
    HeadlessSetDesignFile(args.route || args.dfm || args.check ? &zidSpec : &in);

    // ---- the runs: placement -------------------------------------------------
    if (args.verbose) {
        DebugSetFlags(1, 0);
        DebugSetTraceReceiver(&TraceToStderr);
    }
    if (args.abortAfter >= 0) HeadlessAbortAfter(args.abortAfter);
    bool aborted = false;
    PlBatchReport placeReport{};
    if (args.place) aborted = !PlBatchPlace(args.placeOptions, &placeReport);
    RouteJobReport routeReport;
    if (args.route && !aborted) {
        fs::path log = base.parent_path() / logName;
        aborted = !RouteJobRun(args.routeOptions, log.string(), &routeReport);
        RouteJobFigures(&routeReport);
        if (args.verbose) TraceIncomplete(stderr);
    }
    bool notStarted = false;
    CheckRunReport dfmReport, checkReport;
    if (args.dfm && !aborted) {
        notStarted = !CheckRun(kCmdDfmRun, &dfmReport);
        aborted = HeadlessAbortLatched();
    }
    if (args.check && !aborted && !notStarted) {
        notStarted = !CheckRun(kCmdCheckRun, &checkReport);
        aborted = HeadlessAbortLatched();
    }
    // The writers poll the abort key too: the outputs are always written.
    HeadlessAbortAfter(-1);

    if (!BinSave(&zidSpec, true)) {
        std::fprintf(stderr, "Unable to write %s\n", zid.string().c_str());
        return 3;
    }
    if (!AscWriteDatabase(&ascSpec)) {
        std::fprintf(stderr, "Unable to write %s\n", asc.string().c_str());
        return 3;
    }

    std::printf("layers %d\n", int(DbHdr().layerCount));
    std::printf("thru codes %d\n", int(ThruCount()));
    std::printf("symbols %d\n", int(SymCount()));
    std::printf("packages %d\n", int(PkgCount()));
    std::printf("components %d\n", int(CompCount()));
    std::printf("nets %d\n", int(NetCount()));
    std::printf("connections %d\n", int(ConnCount()));
    std::printf("obstacles %d\n", int(ObsCount()));
    std::printf("texts %d\n", int(TextCount()));
    std::printf("notes %d\n", int(NoteCount()));
    std::printf("colours %d\n", int(ColorCount()));
    std::printf("plot reports %d\n", int(ReportCount()));
    std::printf("markers %d\n", int(MarkerCount()));
    std::printf("warnings %d\n", int(warnings));
    std::printf("%s\n%s\n", zid.string().c_str(), asc.string().c_str());
    if (args.place) {
        const PlBatchScore &b = placeReport.before, &a = placeReport.after;
        std::printf("place score before %lld %lld %lld %lld\n", (long long)b.W, (long long)b.X,
                    (long long)b.Y, (long long)b.T);
        std::printf("place score after %lld %lld %lld %lld\n", (long long)a.W, (long long)a.X,
                    (long long)a.Y, (long long)a.T);
        std::printf("place moved %d\n", int(placeReport.moved));
        std::printf("place overlaps %d\n", int(placeReport.overlaps));
        const PlFigures &fb = placeReport.figuresBefore, &fa = placeReport.figuresAfter;
        std::printf("place pad overlaps %d %d\n", int(fb.padOverlaps), int(fa.padOverlaps));
        std::printf("place outside %d %d\n", int(fb.outside), int(fa.outside));
        std::printf("place wire mm %.1f %.1f\n", fb.wireMm, fa.wireMm);
        std::printf("place lowest %lld final %lld\n", (long long)placeReport.lowest,
                    (long long)placeReport.final);
        std::printf("place passes %d undone %d %d raised %lld\n", int(placeReport.passes),
                    int(placeReport.visitsUndone), int(placeReport.passesUndone),
                    (long long)placeReport.passesRaised);
        std::printf("place time s %.3f\n", placeReport.seconds);
    }
    if (args.route) RouteJobPrint(routeReport);
    if (args.dfm)
        std::printf("dfm windows %d skipped %d\n", int(dfmReport.windows), int(dfmReport.skipped));
    if (args.check) PrintCheckLines(checkReport);
    if (args.check && args.verbose) TraceMarkers();
    if (args.route && args.causes) TraceIncomplete(stdout);
    if (aborted) return kExitAborted;
    return notStarted ? kExitRunNotStarted : 0;
}
