// Path lengths, the follow-up of a move on the net's other connections,
// the join to the nearest connection and the ring test over the journal.
#include "edit/pathcheck.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/geom.h"
#include "db/pool.h"
#include "router/connnorm.h"
#include "router/urstate.h"
#include "router/viamap.h"

namespace {

std::unique_ptr<Conn> NewConn() {
    return std::unique_ptr<Conn>(new Conn{});
}

bool SamePos(const Crn& a, const Crn& b) {
    return a.x == b.x && a.y == b.y;
}

// The layer of a corner belongs to the segment that leaves it, so a match covers the place and the
// copper going on from it. Width and via are ignored.
bool SamePosLayer(const Crn& a, const Crn& b) {
    return SamePos(a, b) && a.layer == b.layer;
}

// The journal item's image as a connection.
bool ItemConn(int32_t n, AltItemHeader* h, Conn* out) {
    // The image is fetched before its type is known, so after a false result the contents of out
    // must not be used as a connection. Callers skip the item and reuse the buffer.
    AltGet(n, h, out);
    return h->type == kRecConn;
}

// Describes a replacement: from start on, stored corners give way to moved corners. With stored
// path A B C D and moved path A B X Y D, all on one layer, the run is start 2, stored 1, moved 2.
struct Run {
    int32_t start;   // first differing corner
    int32_t stored;  // corners of the run in the stored path
    int32_t moved;   // corners of the run in the moved path
};

// The changed run between the stored path and the moved one (both starting
// at the same corner); false when they are the same path.
bool ChangedRun(const Conn* stored, const Conn* moved, Run* run) {
    const int32_t ns = stored->head.count, nm = moved->head.count;
    const int32_t shorter = ns < nm ? ns : nm;
    int32_t s = 0;
    while (s < shorter && SamePosLayer(stored->crn[s], moved->crn[s])) ++s;
    // Paths that differ only in width or vias end here too, as the corner comparison does not look
    // at those.
    if (s == shorter && ns == nm) return false;
    // The common tail is counted only as far as the common head leaves corners in the shorter
    // path, so the two never overlap. For A B C against A B B C the head takes 2 and the tail 1,
    // which leaves stored 0 and moved 1, a pure insertion.
    int32_t k = 0;
    while (s + k < shorter && SamePosLayer(stored->crn[ns - 1 - k], moved->crn[nm - 1 - k])) ++k;
    run->start = s;
    run->stored = ns - s - k;
    run->moved = nm - s - k;
    if (nm - ns != run->moved - run->stored) ErrReport(kErrPathCounts, nm - ns);
    return true;
}

// Where the other connection (starting at the same pin as stored) shares
// the stored path's copper through the run: the index in it of the
// stored path's corner just before the run (-1 when the run starts at
// corner 0); -2 when it does not share the run.
int32_t SharedRun(const Conn* other, const Conn* stored, const Run& run) {
    const int32_t no = other->head.count, ns = stored->head.count;
    int32_t q0 = -1;
    if (run.start > 0) {
        const Crn& before = stored->crn[run.start - 1];
        // A separate value is needed for "not found", because -1 already stands for a run that
        // starts at corner 0.
        q0 = -2;
        for (int32_t q = 0; q < no; ++q)
            if (SamePosLayer(other->crn[q], before)) {
                q0 = q;
                break;
            }
        if (q0 == -2) return -2;
    } else if (!SamePos(other->crn[0], stored->crn[0])) {
        return -2;
    }
    // The corner just after the run is compared as well, when there is one, so the other
    // connection must also rejoin the stored path there. With start 2, stored 1 and 4 corners,
    // corners 2 and 3 are checked.
    const int32_t lastStored = run.start + run.stored < ns ? run.start + run.stored : ns - 1;
    for (int32_t t = run.start; t <= lastStored; ++t) {
        // Both paths are walked in step: an extra corner in the other connection breaks the match
        // even if the copper lies in the same place.
        const int32_t q = q0 + 1 + (t - run.start);
        if (q >= no || !SamePos(other->crn[q], stored->crn[t])) return -2;
        if (t > 0 && q > 0) {
            // The layers compared are those of the segments arriving at the two corners. They must
            // be equal and not 0, since an unrouted segment is no shared copper.
            const uint8_t la = other->crn[q - 1].layer, lb = stored->crn[t - 1].layer;
            if (la != lb || la == 0) return -2;
        }
    }
    return q0;
}

// The other connection with the run of the stored path replaced by the
// moved path's corners; false when the corner limit would be passed.
bool Splice(Conn* copy, int32_t q0, const Conn* moved, const Run& run) {
    const int32_t n = copy->head.count;
    // Both limits are tested before anything is written, so a refused copy is unchanged.
    const int32_t diff = run.moved - run.stored;
    if (n + diff > kConnInsertLimit || n + diff < 2) return false;
    // With q0 1, one stored corner, two moved ones and 4 corners in the copy, from is 3 and diff
    // is 1: corner 3 shifts to 4, the count becomes 5 and the moved corners fill 2 and 3.
    const int32_t from = q0 + 1 + run.stored; // first corner kept after the run
    if (from > n) ErrReport(kErrPathShift, from);
    if (diff != 0)
        std::memmove(&copy->crn[from + diff], &copy->crn[from], sizeof(Crn) * size_t(n - from));
    copy->head.count = int16_t(n + diff);
    for (int32_t i = 0; i < run.moved; ++i) {
        const int32_t q = q0 + 1 + i;
        if (q >= copy->head.count) ErrReport(kErrPathShift, q);
        copy->crn[q] = moved->crn[run.start + i];
    }
    return true;
}

// The direction of a connection carries no meaning here, so A to B equals B to A.
bool SameEnds(const ConnHead& a, const ConnHead& b) {
    return (a.fromComp == b.fromComp && a.fromPin == b.fromPin && a.toComp == b.toComp &&
            a.toPin == b.toPin) ||
           (a.fromComp == b.toComp && a.fromPin == b.toPin && a.toComp == b.fromComp &&
            a.toPin == b.fromPin);
}

bool StartsAt(const ConnHead& h, int32_t comp, int32_t pin) {
    return h.fromComp == comp && h.fromPin == pin;
}
bool EndsAt(const ConnHead& h, int32_t comp, int32_t pin) {
    return h.toComp == comp && h.toPin == pin;
}

// The ring test, leaving out the journal item of connection skip (0 none).
int32_t RingCheckSkip(int32_t compA, int32_t pinA, int32_t compB, int32_t pinB, int32_t skip);

} // namespace

// Adds up the routed segments only; a segment whose first corner has layer 0 counts nothing. The
// sum is kept in 64 bits and capped at INT32_MAX, and a path with fewer than two corners gives 0.
int32_t pathLength(const Conn* path) {
    int64_t sum = 0;
    for (int32_t k = 0; k + 1 < path->head.count; ++k)
        if (path->crn[k].layer != 0)
            sum += PtDist(path->crn[k].x, path->crn[k].y, path->crn[k + 1].x, path->crn[k + 1].y);
    return sum > INT32_MAX ? INT32_MAX : int32_t(sum);
}

// Compares the length change of one connection with the change expected from the move. The journal
// item serves only to find the connection's index; the old length comes from ConnGet. Returns 1
// within kFinalCheckSlack, otherwise dumps both paths and returns 0, on which pathCheck leaves the
// item alone.
int32_t finalCheck(int32_t item, const Conn* newPath, int32_t expected) {
    AltItemHeader h{};
    auto image = NewConn();
    AltGet(item, &h, image.get());
    auto stored = NewConn();
    ConnGet(h.index, stored.get());
    const int64_t change = int64_t(pathLength(newPath)) - pathLength(stored.get());
    if (std::llabs(change - expected) <= kFinalCheckSlack) return 1;
    ConnDump(stored.get(), "finalCheck: oldPath", 0);
    ConnDump(newPath, "finalCheck: newPath", 0);
    return 0;
}

void pathTrimEnds(Conn* path) {
    const int32_t n = path->head.count;
    if (n < 1) return;
    path->crn[0].via = 0;
    // With fewer than three corners, removing one would leave no segment.
    if (n < 3) return;
    const Crn& a = path->crn[n - 2];
    const Crn& b = path->crn[n - 1];
    if (SamePos(a, b) && a.width == b.width && a.layer == b.layer) CrnDelete(path, n - 2, 1);
}

// Carries the move of the goal's connection over to journal connections of the same net that share
// the changed copper at either pin. Each is worked on as a copy, and the journal is written only
// after sharing, corner limit and length have all passed. Without a goal connection it does
// nothing.
void pathCheck(const Conn* movedIn) {
    MzGoal* goal = Goal();
    if (!goal || !goal->conn) return;
    auto stored = NewConn(), moved = NewConn();
    ConnGet(goal->conn, stored.get());
    ConnCopy(moved.get(), movedIn);
    // Every sharer has the same run replaced by the same corners, so this one difference serves as
    // the expected change for all of them.
    const int32_t expected = pathLength(moved.get()) - pathLength(stored.get());
    // ChangedRun counts from a common first corner, so the stored path is turned when it runs the
    // other way. If the starts still differ after that, the mismatch is reported.
    if (!SamePos(stored->crn[0], moved->crn[0])) {
        ConnReverse(stored.get());
        if (stored->crn[0].x != moved->crn[0].x) ErrReport(kErrPathStartX, stored->crn[0].x);
        if (stored->crn[0].y != moved->crn[0].y) ErrReport(kErrPathStartY, stored->crn[0].y);
    }
    Run run{};
    if (!ChangedRun(stored.get(), moved.get(), &run)) return; // nothing moved
    // The same pair turned round, for connections that start at the to pin.
    auto storedRev = NewConn(), movedRev = NewConn();
    ConnCopy(storedRev.get(), stored.get());
    ConnCopy(movedRev.get(), moved.get());
    ConnReverse(storedRev.get());
    ConnReverse(movedRev.get());
    Run runRev{};
    const bool revOk = ChangedRun(storedRev.get(), movedRev.get(), &runRev);

    const ConnHead& mh = moved->head;
    auto other = NewConn(), copy = NewConn();
    for (int32_t n = AltCount(); n >= 1; --n) {
        AltItemHeader h{};
        if (!ItemConn(n, &h, other.get())) continue;
        if (h.index == goal->conn || other->head.net != mh.net) continue;
        ConnCopy(copy.get(), other.get());
        const ConnHead& oh = copy->head;
        const Conn* s = nullptr;
        const Conn* m = nullptr;
        const Run* r = nullptr;
        bool reversed = false;
        // The from pin is tried first, so a connection that touches both pins is handled from that
        // side. The copy must start at the shared pin for SharedRun, hence the turn when it only
        // ends there.
        if (StartsAt(oh, mh.fromComp, mh.fromPin) || EndsAt(oh, mh.fromComp, mh.fromPin)) {
            reversed = !StartsAt(oh, mh.fromComp, mh.fromPin);
            s = stored.get(), m = moved.get(), r = &run;
        } else if (revOk &&
                   (StartsAt(oh, mh.toComp, mh.toPin) || EndsAt(oh, mh.toComp, mh.toPin))) {
            reversed = !StartsAt(oh, mh.toComp, mh.toPin);
            s = storedRev.get(), m = movedRev.get(), r = &runRev;
        } else {
            continue;
        }
        if (mh.fromComp == 0 && s == stored.get()) continue; // a free node joins nothing
        if (reversed) ConnReverse(copy.get());
        const int32_t q0 = SharedRun(copy.get(), s, *r);
        if (q0 == -2) continue;
        if (!Splice(copy.get(), q0, m, *r)) continue;
        // Turned back before it is stored, so the item keeps its own direction. Reducing and
        // trimming come before finalCheck so that the length is measured on the path that will be
        // written.
        if (reversed) ConnReverse(copy.get());
        connReduce(copy.get());
        pathTrimEnds(copy.get());
        if (!finalCheck(n, copy.get(), expected)) continue;
        AltItemPut(&h, copy.get());
    }
}

// Gives the distance, as the sum of the x and y differences, to the nearer end, and turns conn so
// that this end becomes corner 0. From (0,0) with ends (30,40) and (10,5) it compares 70 with 15,
// reverses and returns 15. INT32_MAX is kept for a connection with a free end, so real distances
// stop one below it.
int32_t trackDistance(Conn* conn, int32_t x, int32_t y) {
    const ConnHead& h = conn->head;
    if (h.fromComp == 0 || h.toComp == 0) return INT32_MAX;
    const Crn& a = conn->crn[0];
    const Crn& b = conn->crn[h.count - 1];
    const int64_t da = std::llabs(int64_t(a.x) - x) + std::llabs(int64_t(a.y) - y);
    const int64_t db = std::llabs(int64_t(b.x) - x) + std::llabs(int64_t(b.y) - y);
    if (db < da) {
        ConnReverse(conn);
        return db > INT32_MAX - 1 ? INT32_MAX - 1 : int32_t(db);
    }
    return da > INT32_MAX - 1 ? INT32_MAX - 1 : int32_t(da);
}

// Cuts the path at the goal's second corner and puts its end on the from pin of nearest, which
// trackDistance must already have turned so that the near pin comes first.
void trackJoin(Conn* path, const Conn* nearest) {
    MzGoal* goal = Goal();
    int32_t cut = goal ? goal->crn2Index : path->head.count - 1;
    if (cut < 1) cut = 1;
    // The upper bound is applied last: a path with a single corner is first raised to 1 and then
    // brought back to 0, inside the array.
    if (cut > path->head.count - 1) cut = path->head.count - 1;
    path->head.count = int16_t(cut + 1);
    Crn& end = path->crn[cut];
    const Crn& pinCorner = nearest->crn[0];
    end.x = pinCorner.x;
    end.y = pinCorner.y;
    end.layer = 0;
    end.via = 0;
    end.flags = 0;
    path->head.toComp = nearest->head.fromComp;
    path->head.toPin = nearest->head.fromPin;
}

int32_t trackJoinNearest(Conn* path) {
    MzGoal* goal = Goal();
    const int32_t n = path->head.count;
    int32_t open = goal ? goal->crn1Index : 0;
    // Moves on to the corner where the first unrouted segment begins, or to the last corner if all
    // the rest is routed. This is the open point that the distances below are measured from.
    if (open < 0) open = 0;
    while (open < n - 1 && path->crn[open].layer != 0) ++open;
    if (open > n - 1) open = n - 1;
    const int32_t ox = path->crn[open].x, oy = path->crn[open].y;
    const int32_t inHand = goal ? goal->conn : 0;

    auto image = NewConn(), best = NewConn();
    int32_t bestDist = INT32_MAX;
    for (int32_t k = AltCount(); k >= 1; --k) {
        AltItemHeader h{};
        if (!ItemConn(k, &h, image.get())) continue;
        if (h.flags & kAltDeleted) continue;
        if (h.index == inHand || image->head.net != path->head.net) continue;
        // A connection between the same two pins as the path would offer nothing new to join.
        if (SameEnds(image->head, path->head)) continue;
        const int32_t d = trackDistance(image.get(), ox, oy);
        // The strict comparison keeps the first one found on a tie, which is the one with the
        // higher journal number.
        if (d < bestDist) {
            bestDist = d;
            ConnCopy(best.get(), image.get());
        }
    }
    // No candidate with both ends on pins was found; the path has not been touched yet.
    if (bestDist == INT32_MAX) return 0;

    auto join = NewConn();
    ConnCopy(join.get(), path);
    trackJoin(join.get(), best.get());
    const int32_t pinComp = best->head.fromComp, pinPin = best->head.fromPin;
    const int32_t last = join->head.count - 1;
    int32_t bestGap = PtDist(join->crn[last].x, join->crn[last].y, ox, oy);

    // The variants: the end moved along the copper of each journal
    // connection that starts at the joined pin, newest first.
    auto variant = NewConn(), along = NewConn();
    for (int32_t k = AltCount(); k >= 1; --k) {
        AltItemHeader h{};
        if (!ItemConn(k, &h, along.get())) continue;
        if (h.flags & kAltDeleted) continue;
        if (h.index == inHand || along->head.net != path->head.net) continue;
        if (EndsAt(along->head, pinComp, pinPin) && !StartsAt(along->head, pinComp, pinPin))
            ConnReverse(along.get());
        if (!StartsAt(along->head, pinComp, pinPin)) continue;
        // Starts from the best join so far, so an end already moved by an earlier connection is
        // the position to beat.
        ConnCopy(variant.get(), join.get());
        Crn& end = variant->crn[last];
        int32_t gap = PtDist(end.x, end.y, ox, oy);
        // Follows routed copper only and stops at the first corner that is no nearer. With an end
        // at distance 100 and corners at 80, 60, 75 and 20, the end stays at 60.
        for (int32_t j = 1; j < along->head.count && along->crn[j - 1].layer != 0; ++j) {
            const int32_t d = PtDist(along->crn[j].x, along->crn[j].y, ox, oy);
            if (d >= gap) break;
            end.x = along->crn[j].x;
            end.y = along->crn[j].y;
            gap = d;
        }
        if (gap >= bestGap) continue;
        // An end off the line of the last segment leaves it unrouted; on
        // it, the vias at the join are assigned again.
        if (last >= 1) {
            Crn& prev = variant->crn[last - 1];
            const Crn& pinCorner = best->crn[0];
            // The cross product is 0 when the previous corner, the pin and the new end lie on one
            // line. From (0,0) to a pin at (10,0), an end at (6,0) gives 0, while (6,2) gives 20
            // and the segment becomes unrouted. The products are formed in 64 bits because
            // coordinate differences multiply.
            const int64_t cross = (int64_t(pinCorner.x) - prev.x) * (int64_t(end.y) - prev.y) -
                                  (int64_t(pinCorner.y) - prev.y) * (int64_t(end.x) - prev.x);
            if (cross != 0 || prev.layer == 0)
                prev.layer = 0;
            else if (!ConnAssignVias(variant.get(), last - 1, last))
                prev.layer = 0;
        }
        AltPush();
        AltPut(kRecConn, inHand, 0, variant.get());
        const int32_t ring = RingCheckSkip(path->head.fromComp, path->head.fromPin, pinComp,
                                           pinPin, inHand);
        // The trial level is closed before the result is looked at, so both outcomes leave the
        // journal at the depth it had.
        AltPop(false);
        if (ring) continue;
        ConnCopy(join.get(), variant.get());
        bestGap = gap;
    }
    ConnCopy(path, join.get());
    return 1;
}

int32_t ringCheck(int32_t compA, int32_t pinA, int32_t compB, int32_t pinB) {
    return RingCheckSkip(compA, pinA, compB, pinB, 0);
}

namespace {

// Pins with the same group number are linked to each other through the connections read so far.
struct PinEntry {
    int16_t comp, pin;
    int32_t group; // 1.., 0 free
};

// Groups the pins tied together by the journal's connections and returns 1 as soon as both given
// pins are in one group. Connections A-B and C-D make groups 1 and 2; B-C then merges them, so
// asking for A and D gives 1. A journal level must be open.
int32_t RingCheckSkip(int32_t compA, int32_t pinA, int32_t compB, int32_t pinB, int32_t skip) {
    if (AltDepth() < 1) ErrReport(kErrRingNoLevel, 0);
    const int32_t items = AltCount();
    const int32_t pool = PoolOpen(kErrRingPool);
    // A connection adds at most two pins and opens at most one group, so this bounds both arrays.
    // Group numbers start at 1, which is why sizes has one entry more.
    const int32_t cap = 2 * (items > 0 ? items : 1);
    auto* pins = static_cast<PinEntry*>(PoolNewPtr(int32_t(sizeof(PinEntry)) * cap, pool,
                                                   kErrRingPool));
    auto* sizes = static_cast<int32_t*>(PoolNewPtr(int32_t(sizeof(int32_t)) * (cap + 1), pool,
                                                   kErrRingPool));
    int32_t used = 0, groups = 0, nextGroup = 0, result = 0;
    auto find = [&](int32_t comp, int32_t pin) {
        for (int32_t i = 0; i < used; ++i)
            if (pins[i].comp == comp && pins[i].pin == pin) return i;
        return -1;
    };
    auto image = NewConn();
    for (int32_t n = 1; n <= items && !result; ++n) {
        AltItemHeader h{};
        if (!ItemConn(n, &h, image.get())) continue;
        if (h.flags & kAltDeleted) continue;
        if (skip && h.index == skip) continue;
        const ConnHead& c = image->head;
        const int32_t a = find(c.fromComp, c.fromPin), b = find(c.toComp, c.toPin);
        if (a >= 0 && b >= 0) {
            // Both pins are known: if their groups differ, every pin of the second takes the
            // number of the first, and the size moves with them. If they are equal, the connection
            // changes nothing.
            const int32_t ga = pins[a].group, gb = pins[b].group;
            if (ga != gb) {
                if (groups - 1 < 1) ErrReport(kErrRingMerge, groups);
                for (int32_t i = 0; i < used; ++i)
                    if (pins[i].group == gb) pins[i].group = ga;
                sizes[ga] += sizes[gb];
                sizes[gb] = 0;
                --groups;
            }
        } else if (a >= 0 || b >= 0) {
            const int32_t g = pins[a >= 0 ? a : b].group;
            if (sizes[g] < 1) ErrReport(kErrRingEmptyGroup, g);
            pins[used++] = a >= 0 ? PinEntry{c.toComp, c.toPin, g} : PinEntry{c.fromComp, c.fromPin, g};
            ++sizes[g];
        } else {
            if (nextGroup + 1 > items) ErrReport(kErrRingGroups, nextGroup + 1);
            const int32_t g = ++nextGroup;
            pins[used++] = PinEntry{c.fromComp, c.fromPin, g};
            pins[used++] = PinEntry{c.toComp, c.toPin, g};
            sizes[g] = 2;
            ++groups;
        }
        // The pins are narrowed to 16 bits to match the stored entries. They are looked up again
        // after each connection, because an index is found only once its pin has appeared.
        const int32_t ia = find(int16_t(compA), int16_t(pinA));
        const int32_t ib = find(int16_t(compB), int16_t(pinB));
        if (ia >= 0 && ib >= 0 && pins[ia].group == pins[ib].group) result = 1;
    }
    // The loop ends through result rather than a return, so the pool holding both arrays is closed
    // on either outcome.
    PoolClose(pool);
    return result;
}

} // namespace
