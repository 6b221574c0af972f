// The area unroute, the track delete with its stretch and the tack.
#include "edit/areaunroute.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "db/altjournal.h"
#include "db/attrs.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "edit/editids.h"
#include "edit/edithost.h"
#include "edit/urtool.h"
#include "router/connnorm.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/urstate.h"
#include "rules/routecopy.h"
#include "shell/shellstate.h"

namespace {

enum : int32_t { kColorKindLayer = 1 };

struct Area {
    int32_t minX, minY, maxX, maxY;
};

Area Normalised(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return Area{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Points on the edge count as inside. UnrutConn relies on this to find the corners that CutAtEdge
// puts exactly on the edge.
bool Inside(const Crn& c, const Area& a) {
    return c.x >= a.minX && c.x <= a.maxX && c.y >= a.minY && c.y <= a.maxY;
}

// While this holds, connections are addressed through their object table entries as well as their
// numbers, and edits must be carried over to the map.
bool MapOpen() {
    return g_windowLoaded && ObjTableValid();
}

bool RouterWindowed() {
    return g_windowLoaded && UrBoxSet();
}

Area RouterWindow() {
    const MzBox& w = g_mzGrid.window;
    return Area{w.minX, w.minY, w.maxX, w.maxY};
}

// Where the segment from p (inside) to q (outside) leaves the area, for
// horizontal, vertical and 45-degree segments; false for another
// direction.
bool Exit(const Crn& p, const Crn& q, const Area& a, int32_t* x, int32_t* y) {
    // The differences are taken in 64 bits, since two 32-bit coordinates can lie further apart
    // than 32 bits can hold.
    const int64_t dx = int64_t(q.x) - p.x, dy = int64_t(q.y) - p.y;
    if (dx != 0 && dy != 0 && std::llabs(dx) != std::llabs(dy)) return false;
    const int32_t sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    int64_t t = INT64_MAX;
    // t is the number of unit steps to the nearest edge ahead. From (10,10) toward (30,30) with
    // maxX 20 and maxY 25, the steps are 10 and 15, so the exit is (20,20). A zero-length segment
    // sets no limit and is refused below.
    if (sx > 0) t = std::min<int64_t>(t, int64_t(a.maxX) - p.x);
    if (sx < 0) t = std::min<int64_t>(t, int64_t(p.x) - a.minX);
    if (sy > 0) t = std::min<int64_t>(t, int64_t(a.maxY) - p.y);
    if (sy < 0) t = std::min<int64_t>(t, int64_t(p.y) - a.minY);
    if (t == INT64_MAX) return false;
    *x = int32_t(p.x + sx * t);
    *y = int32_t(p.y + sy * t);
    return true;
}

// The crossing of any straight segment from p (inside) to q (outside)
// with the area's edge, by halving on the segment.
void ExitAny(const Crn& p, const Crn& q, const Area& a, int32_t* x, int32_t* y) {
    if (Exit(p, q, a, x, y)) return;
    double lo = 0, hi = 1;
    // lo is the last fraction found inside and hi the last found outside. The result is computed
    // from lo with the same rounding as the test, so the point lies in the area; if no step
    // succeeds, it is p itself.
    for (int32_t k = 0; k < 64; ++k) {
        const double mid = (lo + hi) / 2;
        Crn m = p;
        m.x = int32_t(p.x + (double(q.x) - p.x) * mid);
        m.y = int32_t(p.y + (double(q.y) - p.y) * mid);
        (Inside(m, a) ? lo : hi) = mid;
    }
    *x = int32_t(p.x + (double(q.x) - p.x) * lo);
    *y = int32_t(p.y + (double(q.y) - p.y) * lo);
}

// Inserts a corner at (x, y) after corner i (a copy of corner i, no via,
// no flags); false at the corner limit.
bool InsertAt(Conn* c, int32_t i, int32_t x, int32_t y) {
    // Checked before CrnInsert, so a refused insert leaves the connection as it was.
    if (c->head.count + 1 > kConnInsertLimit) return false;
    CrnInsert(c, i, 1);
    Crn& n = c->crn[i + 1];
    n.x = x;
    n.y = y;
    n.via = 0;
    n.flags = 0;
    return true;
}

// The piece of a horizontal, vertical or 45-degree segment inside the
// area, as steps t0..t1 along it (0 at p, len at q); false when it misses
// the area or runs in another direction.
bool ClipSteps(const Crn& p, const Crn& q, const Area& a, int64_t* t0, int64_t* t1, int32_t* sx,
               int32_t* sy) {
    const int64_t dx = int64_t(q.x) - p.x, dy = int64_t(q.y) - p.y;
    if (dx != 0 && dy != 0 && std::llabs(dx) != std::llabs(dy)) return false;
    *sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    *sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    // Each axis narrows the range lo..hi. From (0,5) to (100,5) with an area of x 20..60 and y
    // 0..10, the x axis gives 20..60 and the y axis leaves it alone. An axis without movement sets
    // hi to -1 when its coordinate lies outside, which makes the range empty.
    int64_t lo = 0, hi = std::max(std::llabs(dx), std::llabs(dy));
    auto axis = [&](int32_t s, int32_t v, int32_t mn, int32_t mx) {
        if (s == 0) {
            if (v < mn || v > mx) hi = -1;
        } else if (s > 0) {
            lo = std::max<int64_t>(lo, int64_t(mn) - v);
            hi = std::min<int64_t>(hi, int64_t(mx) - v);
        } else {
            lo = std::max<int64_t>(lo, int64_t(v) - mx);
            hi = std::min<int64_t>(hi, int64_t(v) - mn);
        }
    };
    axis(*sx, p.x, a.minX, a.maxX);
    axis(*sy, p.y, a.minY, a.maxY);
    if (lo > hi) return false;
    *t0 = lo;
    *t1 = hi;
    return true;
}

// The new corners that cut segment i where it crosses the area's edge (0,
// 1 or 2), with their points in order along the segment.
int32_t EdgeCuts(const Conn* c, int32_t i, const Area& a, int32_t xs[2], int32_t ys[2]) {
    if (!SegUsable(c, i)) return 0;
    const Crn &p = c->crn[i], &q = c->crn[i + 1];
    int64_t t0 = 0, t1 = 0;
    int32_t sx = 0, sy = 0;
    // Equal steps mean the segment touches the area at a single point, so there is nothing to cut.
    if (!ClipSteps(p, q, a, &t0, &t1, &sx, &sy) || t0 == t1) return 0;
    const int64_t len = std::max(std::llabs(int64_t(q.x) - p.x), std::llabs(int64_t(q.y) - p.y));
    int32_t n = 0;
    // A step of 0 or len falls on a corner that already exists, so no second corner is put there.
    for (int64_t t : {t0, t1})
        if (t > 0 && t < len) {
            xs[n] = int32_t(p.x + sx * t);
            ys[n] = int32_t(p.y + sy * t);
            ++n;
        }
    return n;
}

// Cuts the editable segments where they cross the area's edge; the
// corners added, or -1 when the limit would be passed.
int32_t CutAtEdge(Conn* c, const Area& a) {
    int32_t cuts = 0;
    int32_t xs[2], ys[2];
    // The cuts are counted before any is made, so passing the limit returns -1 with the connection
    // untouched. It also means the InsertAt calls below have room, so their results need no check.
    for (int32_t i = 0; i + 1 < c->head.count; ++i) cuts += EdgeCuts(c, i, a, xs, ys);
    if (c->head.count + cuts > kConnInsertLimit) return -1;
    int32_t added = 0;
    for (int32_t i = 0; i + 1 < c->head.count; ++i) {
        const int32_t n = EdgeCuts(c, i, a, xs, ys);
        for (int32_t k = 0; k < n; ++k) InsertAt(c, i + k, xs[k], ys[k]);
        added += n;
        // A segment 3 with two cuts becomes segments 3, 4 and 5; i moves to 5 and the loop goes on
        // with 6, the old segment 4.
        i += n; // the pieces of the cut segment are done
    }
    return added;
}

// Reduces the connection to its two end corners joined by one gap; layer 0 marks a segment as not
// routed.
void Unroute(Conn* c) {
    const Crn last = c->crn[c->head.count - 1];
    c->crn[1] = last;
    c->head.count = 2;
    for (int32_t k = 0; k < 2; ++k) {
        c->crn[k].layer = 0;
        c->crn[k].via = 0;
        c->crn[k].flags = 0;
    }
}

// Segment i runs as a gap to the corner now after corners i + 1 .. j - 1
// are deleted.
void GapBetween(Conn* c, int32_t i, int32_t j) {
    // After the delete, the old corner j stands at i + 1. Its layer is kept because it belongs to
    // the segment that follows the gap; the vias at both ends go, as the gap has no track to join
    // there.
    if (j - i - 1 > 0) CrnDelete(c, i + 1, j - i - 1);
    c->crn[i].layer = 0;
    c->crn[i].via = 0;
    c->crn[i + 1].via = 0;
}

// Both flags must be set; a connection with just one of them can still be edited.
bool Untouchable(const Conn* c) {
    return (c->head.flags & kConnNotSelected) && (c->head.flags & kConnNoShove);
}

void ClearPick() {
    MzGoal* goal = Goal();
    goal->conn = 0;
    goal->objIndex = 0;
}

// The map follows the journal, the changed set is repainted, Undo is
// enabled and every open level is committed.
void CommitEdit() {
    // The map update and the repaint come while the journal levels are still open; the loop that
    // closes them must stay last.
    EditHost& host = EHost();
    if (MapOpen()) {
        MapAltOriginals(1);
        MapAltChanges(0);
    }
    host.paintAlt();
    host.declare(kCmdUndo, true);
    while (AltDepth() > 0) AltPop(true);
}

void RequirePick() {
    MzGoal* goal = Goal();
    if (!goal || !goal->conn) ErrReport(kErrDeleteNoPick, 0);
    // The map entry is demanded only while the map is open, because without it edits are journaled
    // with a key of 0.
    if (MapOpen() && !goal->objIndex) ErrReport(kErrDeleteNoMapObj, goal->conn);
}

// ---- the tack's interaction ----
struct TackState {
    // The connection as loaded by urTack. It stays unchanged through the interaction, so it can be
    // redrawn on cancel or failure and serves as the source for the final edit.
    Conn original;
    // Corner indices into original that bound the stretch being replaced, with first < last.
    int32_t conn = 0, first = 0, last = 0;
    int16_t objIndex = 0;
};
// Holds the state between urTack, which sets it up and returns, and the later TackHook calls that
// finish or cancel the tack.
std::unique_ptr<TackState> s_tack;

void TackCommit() {
    TackState& t = *s_tack;
    Conn* path = g_router.connPath;
    // The tack is applied to a copy, so a refusal leaves the original intact for the redraw, which
    // is needed because urTack erased the stretch from the screen.
    auto c = std::unique_ptr<Conn>(new Conn{});
    ConnCopy(c.get(), &t.original);
    if (!TackApply(c.get(), t.first, t.last, path->crn[1].x, path->crn[1].y)) {
        EHost().beep();
        EHost().drawConn(&t.original, 0, t.original.head.count - 1, kDrawNormal);
        return;
    }
    // The journal level is opened only after TackApply has succeeded, so a refused tack leaves
    // nothing to roll back.
    AltPush();
    AltPut(kRecConn, t.conn, uint16_t(t.objIndex), c.get());
    CommitEdit();
}

// Answers 1 for the commands it handles and 0 for the rest. Corner 1 of the shared path is the
// point that follows the pointer, and TackCommit reads the final position from there.
int32_t TackHook(int32_t command) {
    EditHost& host = EHost();
    Conn* path = g_router.connPath;
    switch (command) {
    case kCmdTrack: {
        AppWindow* w = FrontAppWindowOf();
        // The path is taken off the screen at its old position before corner 1 moves; changing the
        // corner first would lose the position to erase.
        host.showTrackPath(0, path);
        path->crn[1].x = w->queryX;
        path->crn[1].y = w->queryY;
        host.showTrackPath(1, path);
        return 1;
    }
    case kCmdButtonDown:
    case kCmdClick:
        host.showTrackPath(0, path);
        host.setHook(nullptr);
        if (s_tack) TackCommit();
        ClearPick();
        return 1;
    case kCmdLetGo:
        host.setHook(nullptr);
        host.showTrackPath(0, path);
        // Cancelling journals nothing; drawing the original again is enough to restore the screen.
        if (s_tack) host.drawConn(&s_tack->original, 0, s_tack->original.head.count - 1, kDrawNormal);
        ClearPick();
        return 1;
    case kCmdFinish:
        host.showTrackPath(0, path);
        return 1;
    default:
        return 0;
    }
}

} // namespace

// Looks through the color table for a layer entry that names this layer or all layers. Layer 0, a
// gap, is refused at once, so callers that accept gaps must test for them separately.
bool LayerEditable(int32_t layer) {
    if (layer <= 0) return false;
    for (int32_t n = 1; n <= ColorCount(); ++n) {
        ColorEntry e{};
        ColorGet(n, &e);
        if (e.kind == kColorKindLayer && (e.layer == layer || e.layer == kColorAllLayers))
            return true;
    }
    return false;
}

// A segment takes its layer and lock from the corner it starts at, so i must not be the last
// corner.
bool SegUsable(const Conn* c, int32_t i) {
    const Crn& s = c->crn[i];
    return s.layer != 0 && !(s.flags & kCrnLocked) && LayerEditable(s.layer);
}

// Answers 1 when c was changed and should be stored. On 0, c may still hold extra corners from the
// cutting, so the caller must discard it. What is removed depends on how many cuts were made and
// on which ends lie inside the area.
int32_t UnrutConn(Conn* c, int32_t command, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (Untouchable(c)) return 0;
    Area area = Normalised(x1, y1, x2, y2);
    if (!pickConnInRectangle(c, area.minX, area.minY, area.maxX, area.maxY)) return 0;
    const int32_t before = c->head.count;
    int32_t added = 0;
    if (command == kCmdDeleteEntire) {
        // Deleting entire connections is all or nothing: one routed segment that is locked or on a
        // layer that is not editable refuses the connection. The picked rectangle then serves only
        // as the selection, and the router window takes its place as the area.
        for (int32_t i = 0; i + 1 < c->head.count; ++i)
            if (c->crn[i].layer != 0 && !SegUsable(c, i)) return 0;
        area = RouterWindow();
        auto copy = std::unique_ptr<Conn>(new Conn{});
        ConnCopy(copy.get(), c);
        // The split is done on a copy, so a result over the corner limit can be dropped without
        // touching c.
        ConnSplitAtWindow(copy.get(), 0);
        if (copy->head.count > kConnInsertLimit) return 0;
        ConnCopy(c, copy.get());
        added = c->head.count - before;
    } else {
        added = CutAtEdge(c, area);
        if (added < 0) return 0;
    }
    const int32_t n = c->head.count;
    const bool firstIn = Inside(c->crn[0], area), lastIn = Inside(c->crn[n - 1], area);
    bool changed = false;
    // With no corner added, the connection is unrouted as a whole or left alone. A locked corner
    // between the ends, an existing gap or a layer that is not editable is enough to leave it.
    if (added == 0) {
        bool whole = true;
        for (int32_t k = 1; k + 1 < n; ++k)
            if (c->crn[k].flags & kCrnLocked) whole = false;
        for (int32_t i = 0; i + 1 < n; ++i)
            if (c->crn[i].layer == 0 || !LayerEditable(c->crn[i].layer)) whole = false;
        if (whole) {
            Unroute(c);
            changed = true;
        }
    } else if (added == 1 || firstIn != lastIn) {
        if (!firstIn) {
            for (int32_t i = 0; i + 1 < n; ++i)
                if (SegUsable(c, i) && Inside(c->crn[i], area)) {
                    // With the first end outside, the gap runs from the first usable inside corner
                    // to the last corner. If that is corner 2 of 0..4, corner 3 is deleted and
                    // corner 2 leads straight to the old corner 4.
                    GapBetween(c, i, n - 1);
                    changed = true;
                    break;
                }
        } else {
            // The mirror case: searching from the end finds the last inside corner, so the track
            // beyond it is kept and everything before it becomes one gap.
            for (int32_t j = n - 2; j >= 1; --j)
                if (SegUsable(c, j) && Inside(c->crn[j], area)) {
                    GapBetween(c, 0, j);
                    changed = true;
                    break;
                }
        }
    } else if (!firstIn) {
        // Both ends lie outside. One gap joins the first and last usable inside corners, so a
        // stretch between them that leaves the area and returns goes too.
        int32_t i = -1, j = -1;
        for (int32_t k = 0; k + 1 < n; ++k)
            if (SegUsable(c, k) && Inside(c->crn[k], area)) {
                if (i < 0) i = k;
                j = k;
            }
        if (i >= 0 && j > i) {
            GapBetween(c, i, j);
            changed = true;
        }
    } else {
        // Both ends lie inside although the track crosses the edge, so the part outside is removed
        // as well.
        Unroute(c);
        changed = true;
    }
    if (!changed) return 0;
    connReduce(c);
    return 1;
}

int32_t UnrutArea(int32_t command) {
    EditHost& host = EHost();
    AppWindow* w = FrontAppWindowOf();
    // One journal level collects the changes to all connections, and its count afterwards tells
    // whether anything was changed.
    AltPush();
    auto c = std::unique_ptr<Conn>(new Conn{});
    auto visit = [&](int32_t index, int32_t key) {
        if (!ConnGet(index, c.get())) return;
        if (UnrutConn(c.get(), command, w->pickX1, w->pickY1, w->pickX2, w->pickY2))
            AltPut(kRecConn, index, uint16_t(key), c.get());
    };
    if (MapOpen()) {
        // The entry number e doubles as the journal key. A first index below 1 ends the loop at
        // once.
        for (int32_t e = ObjFirstConn(); e >= 1 && e <= ObjLastConn(); ++e) {
            MapObj o{};
            ObjGet(e, &o);
            if (o.type == kObjConn) visit(o.index, e);
        }
    } else {
        for (int32_t n = 1; n <= ConnCount(); ++n) visit(n, 0);
    }
    if (AltCount() == 0) {
        host.beep();
        AltPop(false);
        return 0;
    }
    CommitEdit();
    return 1;
}

// Widens the stretch over neighbouring gaps, or with entire over routed segments too, up to the
// connection's ends or the router window. Inserting corners shifts indices, so callers must use
// the updated first and last.
void ExtendStretch(Conn* c, int32_t* first, int32_t* last, bool entire) {
    const bool windowed = RouterWindowed();
    const Area win = RouterWindow();
    // Backwards from the first picked corner.
    while (*first > 0) {
        const int32_t a = *first - 1;
        // Without entire, only gaps get past this test, so the cut at the window edge below
        // happens only for entire.
        if (!entire && c->crn[a].layer != 0) break;
        if (windowed && !Inside(c->crn[a], win)) {
            if (c->crn[a].layer != 0 && Inside(c->crn[*first], win)) {
                int32_t x = 0, y = 0;
                ExitAny(c->crn[*first], c->crn[a], win, &x, &y);
                // The corner goes in between a and *first. With first 3 and last 5 it takes index
                // 3, the old corner 3 moves to 4 and last becomes 6. A corner already on the edge
                // is not doubled.
                if ((x != c->crn[*first].x || y != c->crn[*first].y) && InsertAt(c, a, x, y)) {
                    ++*last; // the new corner stands at *first; the stretch ends there
                }
            }
            break;
        }
        *first = a;
    }
    // Forwards from the second picked corner.
    while (*last < c->head.count - 1) {
        const int32_t b = *last;
        if (!entire && c->crn[b].layer != 0) break;
        if (windowed && !Inside(c->crn[b + 1], win)) {
            if (c->crn[b].layer != 0 && Inside(c->crn[b], win)) {
                int32_t x = 0, y = 0;
                ExitAny(c->crn[b], c->crn[b + 1], win, &x, &y);
                if ((x != c->crn[b].x || y != c->crn[b].y) && InsertAt(c, b, x, y)) *last = b + 1;
            }
            break;
        }
        *last = b + 1;
    }
}

// Works in the router's shared path buffer and opens the journal only after the last refusal, so a
// result of 0 stores nothing.
int32_t urTrackDelete() {
    RequirePick();
    MzGoal* goal = Goal();
    Conn* path = g_router.connPath;
    if (!ConnGet(goal->conn, path)) return 0;
    if (Untouchable(path)) return 0;
    const bool entire = goal->deleteEntire != 0;
    int32_t first = goal->crn1Index, last = goal->crn2Index;
    if (first < 0 || last >= path->head.count || first >= last) return 0;
    ExtendStretch(path, &first, &last, entire);
    // Going from the back keeps the lower indices valid while corners are deleted. A corner that
    // must stay is skipped, or refuses the whole delete when entire is set.
    for (int32_t k = last - 1; k > first; --k) {
        const Crn& c = path->crn[k];
        const bool removable =
            !(c.flags & kCrnLocked) && (c.layer == 0 || LayerEditable(c.layer));
        if (!removable) {
            if (entire) return 0;
            continue;
        }
        CrnDelete(path, k, 1);
        --last;
    }
    // The loop above stops short of corner first, so its lock has to be checked here.
    if (entire && (path->crn[first].flags & kCrnLocked) && path->crn[first].layer != 0) return 0;
    path->crn[first].layer = 0;
    path->crn[first].via = 0;
    path->crn[first + 1].via = 0;
    connReduce(path);
    AltPush();
    AltPut(kRecConn, goal->conn, uint16_t(goal->objIndex), path);
    CommitEdit();
    ClearPick();
    return 1;
}

// Replaces the stretch with two gaps that meet at (x, y). With first 2 and last 5, corners 3 and 4
// go, the new point becomes corner 3 and the old corner 5 becomes 4.
int32_t TackApply(Conn* c, int32_t first, int32_t last, int32_t x, int32_t y) {
    const int32_t between = last - first - 1;
    if (first < 0 || last >= c->head.count || last <= first) return 0;
    // Tests the final corner count before anything is deleted, so a result of 0 leaves c
    // unchanged.
    if (c->head.count - between + 1 > kConnInsertLimit) return 0;
    if (between > 0) CrnDelete(c, first + 1, between);
    c->crn[first].via = 0;
    // At this point first + 1 is the old last corner. Its via must be cleared before the insert
    // moves it on to first + 2.
    c->crn[first + 1].via = 0;
    if (!InsertAt(c, first, x, y)) return 0;
    c->crn[first].layer = 0;
    c->crn[first + 1].layer = 0;
    return 1;
}

// Starts the tack and returns while it is still running; a result of 1 means TackHook is
// installed, not that anything was stored.
int32_t urTack() {
    RequirePick();
    EditHost& host = EHost();
    MzGoal* goal = Goal();
    AppWindow* w = FrontAppWindowOf();
    w->gridStepX = DbHdr().routeGrid;
    w->gridStepY = DbHdr().routeGrid;
    s_tack.reset(new TackState{});
    TackState& t = *s_tack;
    if (!ConnGet(goal->conn, &t.original)) return 0;
    t.conn = goal->conn;
    t.first = goal->crn1Index;
    t.last = goal->crn2Index;
    t.objIndex = goal->objIndex;
    if (t.first < 0 || t.last >= t.original.head.count || t.last <= t.first) return 0;
    host.drawConn(&t.original, t.first, t.last, kDrawErase);
    Conn* path = g_router.connPath;
    path->head = t.original.head;
    path->head.count = 3;
    path->crn[0] = t.original.crn[t.first];
    // The movable corner starts on top of the first one, so the path shows as a straight line
    // until the pointer moves.
    path->crn[1] = t.original.crn[t.first];
    path->crn[2] = t.original.crn[t.last];
    for (int32_t k = 0; k < 3; ++k) {
        // Only the displayed copy is turned into gaps here; the original keeps its layers and vias
        // for a redraw.
        path->crn[k].layer = 0;
        path->crn[k].via = 0;
    }
    host.showTrackPath(1, path);
    host.setHook(&TackHook);
    return 1;
}
