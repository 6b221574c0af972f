// Re-routing a ripped hop: the gap that replaced the hop's segment is
// joined to a neighbouring gap when it has one, else routed again by a
// small wavefront search of its own with a few tries, each try in a
// journal level of its own. A re-route never installs a partial path (the
// nearest fallback of the connection in hand does not reach it): a try
// whose clearing fails is a failed try; under a nearest install a hop
// that finds no re-route stays ripped for a later pass. A failed try that
// repeats the one before it over an unchanged maze ends the tries. A
// re-route whose failure would end the installation, and which begins as a
// failed one of the connection in hand's attempts began (the same hop and
// gap, ripped by the same path, over the same maze, via map and copper,
// with the same options and shove state), would run the same tries to the
// same end: it fails at once, leaving the places where their clearings
// failed noted (failplace.h) and the shove's state as they left them, and
// the steps of those tries count toward the run's shares as if they had
// run (wave.h), so that what the run routes does not depend on it. The
// goal record of the installation is saved whole before and brought back
// after, whatever happens.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/pool.h"
#include "db/shellsvc.h"
#include "router/completion.h"
#include "router/failplace.h"
#include "router/hoprip.h"
#include "router/installpath.h"
#include "router/loopstate.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/passflags.h"
#include "router/path.h"
#include "router/prep.h"
#include "router/ripretry.h"
#include "router/seed.h"
#include "router/shove.h"
#include "router/urstate.h"
#include "router/viamap.h"
#include "router/wave.h"
#include "router/wholeround.h"

namespace {

enum : int32_t {
    kViaCostFull = 100,    // a pass VIA of 100 allows no vias on a re-route
    kRetryViasLimit = 50,  // ... nor a RETRY above this
    kFailedStartsKept = 4, // failed re-routes whose starts are kept
};

// The maze's cells and via-block bytes as a failed try left them: the next
// failed try tells from it whether the maze came back to the same state. A
// plain copy and compare run at memory speed, several times faster than
// hashing the same bytes would.
std::vector<uint8_t> s_mazeCopy;

// Calls f(bytes, count) on each maze row and via-block row in turn.
template <class F> void EachMazeRow(F f) {
    if (!g_maze.rows || !g_maze.layers) return;
    const size_t rowBytes = size_t(g_maze.layers) * size_t(g_mzGrid.w);
    for (int32_t y = 0; y < g_mzGrid.r && y < g_maze.rowCount; ++y)
        if (g_maze.rows[y]) f(g_maze.rows[y], rowBytes);
    const size_t viaBytes = size_t(g_maze.layers) * size_t(g_mzGrid.nx + 1);
    for (int32_t j = 0; g_maze.via && j <= g_mzGrid.ny && j < g_maze.viaRowCount; ++j)
        if (g_maze.via[j]) f(g_maze.via[j], viaBytes);
}

void MazeCopyTake() {
    s_mazeCopy.clear();
    EachMazeRow([](const uint8_t* bytes, size_t count) {
        s_mazeCopy.insert(s_mazeCopy.end(), bytes, bytes + count);
    });
}

// True when the maze holds what it held when the copy was taken.
bool MazeCopySame() {
    size_t at = 0;
    bool same = true;
    EachMazeRow([&](const uint8_t* bytes, size_t count) {
        if (!same) return;
        same = at + count <= s_mazeCopy.size() &&
               std::memcmp(s_mazeCopy.data() + at, bytes, count) == 0;
        at += count;
    });
    return same && at == s_mazeCopy.size();
}

// How a re-route began: the hop's connection (database index) with its
// prepared corners and gap, the connection in hand with the path that
// ripped the hop, the tries it was given, the option bits, the shove's
// state, the maze and via map its first try searched and the copper of
// every connection; for a failed one the wavefront steps its tries took
// and what else of theirs outlasts the re-route.
struct RerouteStart {
    int32_t conn = 0, owner = 0, first = 0, last = 0, tries = 0;
    uint16_t flags = 0, flags2 = 0;
    int16_t force = 0;
    // The shove's state words: as the re-route found them, and for a failed
    // one as its tries left them (the clearing after the re-routes reads
    // them).
    int32_t shove[4] = {}, shoveAfter[4] = {};
    std::vector<Crn> hop, path;
    std::vector<uint8_t> maze, copper;
    int64_t steps = 0;
    std::vector<FailPlace> places; // the places its tries noted (failplace.h)
};
RerouteStart s_start;                           // the re-route in hand
RerouteStart s_failedStarts[kFailedStartsKept]; // the last failed ones
int32_t s_failedNext = 0;                       // the slot the next failed one takes

void ShoveWords(int32_t out[4]) {
    out[0] = g_shove.shoveFailed;
    out[1] = g_shove.word1;
    out[2] = g_shove.word2;
    out[3] = g_shove.viaFailed;
}

void CornersTake(std::vector<Crn>* out, const Conn* c) {
    out->assign(c->crn, c->crn + std::max<int32_t>(c->head.count, 0));
}

bool SameCorners(const std::vector<Crn>& a, const std::vector<Crn>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Crn& p, const Crn& q) {
        return p.x == q.x && p.y == q.y && p.width == q.width && p.layer == q.layer &&
               p.flags == q.flags && p.via == q.via;
    });
}

bool SameStart(const RerouteStart& a, const RerouteStart& b) {
    return a.conn == b.conn && a.owner == b.owner && a.first == b.first && a.last == b.last &&
           a.tries == b.tries && a.flags == b.flags && a.flags2 == b.flags2 && a.force == b.force &&
           std::equal(a.shove, a.shove + 4, b.shove) && SameCorners(a.hop, b.hop) &&
           SameCorners(a.path, b.path) && a.maze == b.maze && a.copper == b.copper;
}

// Notes how the re-route in hand begins (the hop prepared in `hop`, its
// maze ready for the first try); the failed re-route that began the same
// way, or null.
const RerouteStart* NoteStart(int32_t connIndex, int32_t owner, const Conn* hop, int32_t tries) {
    const MzGoal& g = *Goal();
    RerouteStart& s = s_start;
    s.conn = connIndex;
    s.owner = owner;
    s.first = g.crn1Index;
    s.last = g.crn2Index;
    s.tries = tries;
    s.flags = MzFlags;
    s.flags2 = MzFlags2;
    s.force = g_forceInstall;
    ShoveWords(s.shove);
    CornersTake(&s.hop, hop);
    CornersTake(&s.path, g_router.connPath);
    s.maze.clear();
    EachMazeRow([&s](const uint8_t* bytes, size_t count) {
        s.maze.insert(s.maze.end(), bytes, bytes + count);
    });
    // The via map's marks (the temporary ones of failed clearings among
    // them) steer the tries' vias as the maze steers their tracks.
    const ViaMapView v = ViaMapViewOf();
    const size_t viaBytes = size_t(v.types) * size_t(v.rowBytes);
    for (int32_t r = 0; r < v.rowCount; ++r)
        if (v.rows[r]) s.maze.insert(s.maze.end(), v.rows[r], v.rows[r] + viaBytes);
    // The copper of every connection as the open levels hold it: the maze
    // shows it on the grid, the tries' clearing works on it as it lies.
    s.copper.clear();
    for (int32_t c = 1; c <= ConnCount(); ++c) {
        const auto* bytes = static_cast<const uint8_t*>(AltRef(kRecConn, c));
        const auto* head = reinterpret_cast<const ConnHead*>(bytes);
        const size_t n = sizeof(ConnHead) + sizeof(Crn) * size_t(std::max<int16_t>(head->count, 0));
        s.copper.insert(s.copper.end(), bytes, bytes + n);
    }
    for (const RerouteStart& f : s_failedStarts)
        if (f.conn != 0 && SameStart(f, s)) return &f;
    return nullptr;
}

// The re-route in hand failed after `steps` wavefront steps, its tries
// noting the places from `placesBefore` on: its start is kept in place of
// the oldest one kept, unless the places noted reached their limit (a
// repeat would then note places this one could not).
void KeepFailedStart(int64_t steps, int32_t placesBefore) {
    const int32_t placesAfter = FailPlaceCount();
    if (placesAfter >= kFailPlacesMax) return;
    s_start.steps = steps;
    ShoveWords(s_start.shoveAfter);
    s_start.places.clear();
    for (int32_t i = placesBefore; i < placesAfter; ++i)
        s_start.places.push_back(FailPlaceAt(i));
    std::swap(s_failedStarts[s_failedNext], s_start);
    s_failedNext = (s_failedNext + 1) % kFailedStartsKept;
}

bool InWindow(const Crn& c) {
    const MzBox& w = g_mzGrid.window;
    return c.x >= w.minX && c.x <= w.maxX && c.y >= w.minY && c.y <= w.maxY;
}

// Joins gap g of the record with the next or the previous gap; 1 joined
// (the record put into the level), with the joined gap's index in *merged.
bool JoinGap(Conn* rec, int32_t g, int32_t connIndex, int32_t* merged) {
    const int32_t count = rec->head.count;
    if (g + 2 < count) {
        const Crn& n = rec->crn[g + 1];
        if (n.layer == 0 && n.via == 0 && InWindow(n)) {
            if (g_verbose) DebugPrint("hopAttempt: joining with next segment");
            CrnDelete(rec, g + 1, 1);
            AltPut(kRecConn, connIndex, 0, rec);
            *merged = g;
            return true;
        }
    }
    if (g >= 1) {
        const Crn& p = rec->crn[g - 1];
        if (p.layer == 0 && p.via == 0 && InWindow(rec->crn[g])) {
            if (g_verbose) DebugPrint("hopAttempt: joining with previous segment");
            CrnDelete(rec, g, 1);
            AltPut(kRecConn, connIndex, 0, rec);
            *merged = g - 1;
            return true;
        }
    }
    return false;
}

// One try: seed, expand, find, fit and shove in a level of its own. 1
// success, 0 a failed try (the next may run), -1 the tries end.
int32_t OneTry(Conn* path) {
    MzGoal& g = *Goal();
    WaveReset();
    if (!SeedExits()) {
        if (g_verbose) DebugPrint("HopAttempt: Unable to seed");
        return -1;
    }
    if (WaveRunPass(kHopBudget) != 1 || !g.meetDir[0] || !g.meetDir[1]) {
        if (g_verbose) DebugPrint("HopAttempt: No more paths");
        return -1;
    }
    if (PathFind(path) != 1) {
        if (g_verbose) DebugPrint("HopAttempt: No path found");
        return -1;
    }
    if (MzFlags & kMzShowHop) ShowTrackPath(1, path);
    AltPush();
    if (PathFitEnds(path) && mzShovePath(path)) {
        if (g_verbose) DebugPrint("HopAttempt: Success!");
        AltPop(true);
        return 1;
    }
    MapAltRestore();
    AltPop(false);
    if (g_verbose) DebugPrint("HopAttempt: Unable to clear hop path");
    if (MzFlags & kMzShowHop) WarnPrint("HopAttempt: failed to clear");
    MazeReset(0, 0);
    return 0;
}

// The re-route of gap gi of the hop's connection (entry, database index).
int32_t Reroute(int32_t entry, int32_t connIndex, int32_t gi) {
    MzGoal& g = *Goal();
    const MzGoal saved = g;
    g.objIndex = int16_t(entry);
    g.conn = int16_t(connIndex);
    g.crn1Index = int16_t(gi);
    g.crn2Index = int16_t(gi + 1);
    g.partialMode = 0;
    g.hopRouting = 1;
    g.ripFail = 0;
    g.useNearest = 0; // the hop's connection is re-routed whole or not at all
    const int32_t pass = std::clamp<int32_t>(g.pass, 0, kPassLast);
    g.viasAllowed =
        CurSweep().via[pass] < kViaCostFull && CurSweep().retry[pass] <= kRetryViasLimit ? 1 : 0;
    MazeReset(0, 1);
    auto* work = static_cast<Conn*>(ScratchPush());
    int32_t ok = 0;
    if (!PrepConn(work)) {
        // Traced in verbose mode; fatal only where failed expectations are
        // (the debug flag), so a traced run routes as an ordinary one does.
        if (g_verbose) {
            DebugPrint("hopPrep: connection %d could not be prepared", int(connIndex));
            if (g_debug) ErrReport(kErrHopPrep, connIndex);
        }
    } else {
        // The preparation took the gap's range off the object map, vias
        // standing inside it too (a via left between two gaps by an earlier
        // rip): a re-route that installs nothing maps that range again, or
        // the checks of the installation would not see copper that stays.
        auto* prepared = static_cast<Conn*>(ScratchPush());
        ConnCopy(prepared, work);
        const int32_t first = g.crn1Index, lastCrn = g.crn2Index;
        // A failed try that found the previous try's path and left the maze
        // as it found it leaves every later try to repeat it: the tries end.
        // The maze is copied after a failed try only where the copy is read:
        // by that test, when the try found the previous try's path, or by
        // the next try's. (A failed try has found a path of two corners or
        // more, so the first try repeats no path.)
        auto* last = static_cast<Conn*>(ScratchPush());
        last->head.count = 0;
        int32_t tries = std::max(g.iterateLimit / kHopTriesDivisor, int32_t(kHopTriesMin));
        const int64_t startSteps = WaveStepsTotal();
        const int32_t startPlaces = FailPlaceCount();
        // Only a failure that ends the installation is passed over: under a
        // nearest or forced install the installation goes on past it.
        const bool ends = !saved.useNearest && !(MzFlags & kMzForceRipFail);
        const RerouteStart* repeat = NoteStart(connIndex, saved.conn, work, tries);
        if (repeat && ends) {
            if (g_verbose) DebugPrint("HopAttempt: re-route repeats a failed one");
            WaveStepsCredit(repeat->steps);
            for (const FailPlace& p : repeat->places)
                FailPlaceNote(p.x1, p.y1, p.x2, p.y2, p.layer);
            g_shove.shoveFailed = repeat->shoveAfter[0];
            g_shove.word1 = repeat->shoveAfter[1];
            g_shove.word2 = repeat->shoveAfter[2];
            g_shove.viaFailed = repeat->shoveAfter[3];
            tries = 0;
        }
        while (--tries > 0) {
            const int32_t r = OneTry(work);
            if (r != 0) {
                ok = r > 0;
                break;
            }
            const bool samePath = last->head.count > 0 && ConnSamePath(work, last);
            if (!samePath && tries == 1) break; // no try follows
            if (samePath && MazeCopySame()) {
                if (g_verbose) DebugPrint("HopAttempt: try repeats the previous one");
                break;
            }
            MazeCopyTake();
            ConnCopy(last, work);
        }
        ScratchPop(last);
        if (!ok && ends) KeepFailedStart(WaveStepsTotal() - startSteps, startPlaces);
        if (!ok) ConnMap(prepared, entry, first, lastCrn, 0);
        ScratchPop(prepared);
        if (!ok) {
            if (g_verbose) DebugPrint("hopAttempt: giving up");
            if (MzFlags & kMzForceRipFail) ok = 1;
            // Installing the nearest path of the connection in hand: the hop
            // stays as its rip left it, on the hop list, for a later pass
            // to route (no copper of a failed clearing is kept).
            if (!ok && saved.useNearest) {
                if (g_verbose) DebugPrint("hopAttempt: left ripped for a later pass");
                ++g_loop.hopsLeftRipped;
                ok = 1;
            }
        }
    }
    ScratchPop(work);
    g = saved;
    return ok;
}

// Whether the connection is complete in the database (before the open
// levels).
bool CompleteBefore(int32_t connIndex) {
    auto* rec = static_cast<Conn*>(ScratchPush());
    ConnGet(connIndex, rec);
    const bool complete = ConnComplete(rec);
    ScratchPop(rec);
    return complete;
}

} // namespace

void HopFailuresForget() {
    for (RerouteStart& f : s_failedStarts)
        f = RerouteStart{};
    s_failedNext = 0;
}

int32_t hopPrep(int32_t h) {
    if (!g_windowLoaded) ErrReport(kErrHopNotLoaded, h);
    if (!g_router.ripUpAllowed) ErrReport(kErrHopNoRipup, h);
    const MzGoal& g = *Goal();
    const int32_t entry = g.hopObj[h];
    const int32_t connIndex = ObjEntry(entry)->index;
    auto* rec = static_cast<Conn*>(ScratchPush());
    ConnReadJournal(connIndex, rec);
    const int32_t gi = hopGapIndex(rec, h);
    if (g_verbose) {
        DebugPrint("hopPrep: Preparing to re-route object %d, crn %d", int(entry),
                   int(g.hopCrn[h]));
        ConnDump(rec, "hopPrep", 0);
    }
    int32_t result = 1;
    int32_t merged = -1;
    if (gi >= 0 && !JoinGap(rec, gi, connIndex, &merged)) {
        result = Reroute(entry, connIndex, gi);
    } else if (merged >= 0 && WholeRoundClosing() && CompleteBefore(connIndex) &&
               !RipRetryCanWait(connIndex)) {
        // In the closing sweep, whose balance check keeps every complete
        // connection: both gaps were made by this installation (the
        // connection was complete before it) and the connection has no
        // re-try of the pass left to close them, so the joined gap is routed
        // again when it can be; when it cannot, it stays as joined, as an
        // older gap would.
        Reroute(entry, connIndex, merged);
    }
    ScratchPop(rec);
    return result;
}
