// The obstacle table and the shape helpers of obstacle records.
#include "db/obstacles.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/geom.h"
#include "db/layers.h"
#include "db/names.h"
#include "db/pool.h"
#include "db/symbols.h"
#include "db/tablemodule.h"

namespace {

// A missing or negative unit in the header counts as 1, so the arc tolerance, the radius limit and
// the minimum width built from it stay above zero.
int32_t UserUnit() {
    const int32_t u = DbHdr().userUnit;
    return u > 0 ? u : 1;
}

// Box edges are summed in 64 bits and narrowed here, so an edge past the coordinate range stops at
// the end of the range: 2147483000 + 1000 becomes 2147483647 instead of wrapping to a negative
// number.
int32_t Clamp32(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

bool SamePoint(const ObsPoint& a, const ObsPoint& b) {
    return a.x == b.x && a.y == b.y;
}

// The first point i below count - 2 whose successor is an arc centre, -1
// when none.
int32_t FirstArc(const Obstacle* r) {
    // The bound keeps i + 2 inside the record, so a found arc has a start, a centre and an end. An
    // arc flag on the first or last point is not looked at.
    for (int32_t i = 0; i < r->head.count - 2; ++i)
        if (r->pt[i + 1].flags & kObsPtArc) return i;
    return -1;
}

// A record without points leaves the box inverted (minimum INT32_MAX, maximum INT32_MIN), so
// callers test the count first.
void PointBounds(const Obstacle* r, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
    *x1 = *y1 = INT32_MAX;
    *x2 = *y2 = INT32_MIN;
    for (int32_t i = 0; i < r->head.count; ++i) {
        const ObsPoint& p = r->pt[i];
        if (p.x < *x1) *x1 = p.x;
        if (p.y < *y1) *y1 = p.y;
        if (p.x > *x2) *x2 = p.x;
        if (p.y > *y2) *y2 = p.y;
    }
}

} // namespace

// ---- shape helpers -------------------------------------------------------------

bool ObsIsClosed(const Obstacle* record) {
    switch (record->head.kind) {
    case kObsCopper:
    case kObsNoVia:
    case kObsBoardOutline:
    case kObsRouteKeepout:
    case kObsCompKeepin:
    case kObsCompKeepout:
    case kObsPlaceOutline:
    case kObsInsertionOutline:
        return true;
    default:
        break;
    }
    // This is a test on numeric order: a kind inserted between these two enum values becomes
    // closed as well.
    if (record->head.kind >= kObsGroupKeepin && record->head.kind <= kObsShavable) return true;
    const int32_t n = record->head.count;
    return n >= 3 && SamePoint(record->pt[n - 1], record->pt[0]);
}

namespace {

// Turns the arcs of work into segments in place; answers the arc-points
// code with the count it needed when that passes the points of a record.
ErrCode ArcsToSegsIn(Obstacle* work, int32_t* number) {
    void* segs = ScratchPush();
    const int32_t tolerance = ObsArcTolerance();
    // The search starts over after each arc because the points behind it have moved. It ends
    // because each round removes one centre and the points put in carry no arc flag.
    for (int32_t i = FirstArc(work); i >= 0; i = FirstArc(work)) {
        const ObsPoint& s = work->pt[i];
        const ObsPoint& c = work->pt[i + 1];
        const ObsPoint& e = work->pt[i + 2];
        const ArcSpec arc{s.x, s.y, c.x, c.y, e.x, e.y, int32_t(c.flags & kObsPtArc)};
        ArcToSegs(tolerance, &arc, segs);
        // The arc's inner points take the centre's place.
        const int32_t inner = SegListCount(segs) - 2 > 0 ? SegListCount(segs) - 2 : 0;
        const int32_t count = work->head.count;
        // The centre goes and the inner points come. With 5 points and an arc that yields a list
        // of 6, inner is 4 and total is 5 - 1 + 4 = 8.
        const int32_t total = count - 1 + inner;
        // Stopping one below kObsMaxPoints leaves room for one more point, such as a closing
        // point. On this return work may already have earlier arcs converted, so it is no longer
        // the shape that was passed in.
        if (total > kObsMaxPoints - 1) {
            ScratchPop(segs);
            *number = total;
            return kErrObsArcPoints;
        }
        const int16_t cornerWidth = s.width;
        // Moves the arc's end and all that follows; the ranges may overlap. With count 5, i = 1
        // and inner 4, points 3 and 4 go to 6 and 7, which frees 2 to 5 for the inner points. With
        // inner 0 the tail closes over the centre.
        std::memmove(&work->pt[i + 1 + inner], &work->pt[i + 2],
                     size_t(kObsPointBytes * (count - i - 2)));
        for (int32_t k = 0; k < inner; ++k) {
            ObsPoint& p = work->pt[i + 1 + k];
            // Entry 0 of the list is the arc's start, which the record already holds, hence k + 1.
            SegListPoint(segs, k + 1, &p.x, &p.y);
            p.flags = 0;
            p.width = cornerWidth;
        }
        work->head.count = int16_t(total);
    }
    // A converted circle is a plain polygon. If the circle flag stayed, ObsBox would take point 1
    // for the centre.
    work->head.flags &= uint16_t(~(kObsHasArcs | kObsCircle));
    ScratchPop(segs);
    return 0;
}

} // namespace

int32_t ObsArcTolerance() {
    return 2 * UserUnit();
}

// Converts in a scratch copy and writes the result back over record, which must have room for the
// grown number of points and not just for those it came with. A stored block, cut exactly to its
// count, is not large enough.
void ObsArcsToSegs(Obstacle* record) {
    Obstacle* work = static_cast<Obstacle*>(ScratchPush());
    int32_t n = record->head.count;
    if (n < 0) n = 0;
    if (n > kMaxPoints) n = kMaxPoints;
    std::memcpy(work, record, size_t(kObsHeadBytes + kObsPointBytes * n));
    int32_t number = 0;
    if (ErrCode code = ArcsToSegsIn(work, &number)) ErrReport(code, number);
    std::memcpy(record, work, size_t(kObsHeadBytes + kObsPointBytes * work->head.count));
    ScratchPop(work);
}

// Takes the box from the circle's radius, from a segmented copy or straight from the points, and
// then widens it by half the line width. It relies on the circle and arc flags being current.
void ObsBox(Obstacle* record) {
    ObsHead& h = record->head;
    if (h.count < 1) {
        h.minX = h.minY = h.maxX = h.maxY = 0;
        return;
    }
    if ((h.flags & kObsCircle) && h.count >= 2) {
        // Point 0 lies on the rim and point 1 is the centre, so their distance is the radius.
        const ObsPoint& c = record->pt[1];
        const int32_t r = PtDist(record->pt[0].x, record->pt[0].y, c.x, c.y);
        h.minX = Clamp32(int64_t(c.x) - r), h.minY = Clamp32(int64_t(c.y) - r);
        h.maxX = Clamp32(int64_t(c.x) + r), h.maxY = Clamp32(int64_t(c.y) + r);
    } else if (h.flags & kObsHasArcs) {
        // An arc can reach beyond its stored points, and its centre need not lie on the outline,
        // so the points alone would give a wrong box. The copy lets the record keep its arcs.
        Obstacle* copy = static_cast<Obstacle*>(ScratchPush());
        std::memcpy(copy, record, sizeof(ObsHead) + size_t(kObsPointBytes) * size_t(h.count));
        ObsArcsToSegs(copy);
        PointBounds(copy, &h.minX, &h.minY, &h.maxX, &h.maxY);
        ScratchPop(copy);
    } else {
        PointBounds(record, &h.minX, &h.minY, &h.maxX, &h.maxY);
    }
    // The division drops the odd unit: with width 5, a span of 100 to 200 becomes 98 to 202.
    const int32_t half = h.width / 2;
    h.minX = Clamp32(int64_t(h.minX) - half), h.minY = Clamp32(int64_t(h.minY) - half);
    h.maxX = Clamp32(int64_t(h.maxX) + half), h.maxY = Clamp32(int64_t(h.maxY) + half);
}

// The ids skip 21552: kind 16 gives 21551 and kind 17 gives 21553. A kind outside 0 to 19 gets
// 21556.
int32_t ObsKindMsgId(int32_t kind) {
    if (kind >= 0 && kind <= 16) return 21535 + kind;
    if (kind >= 17 && kind <= 19) return 21536 + kind;
    return 21556;
}

// ---- the table -------------------------------------------------------------------

namespace {

enum : int32_t {
    kHeadsGrowBy = 10,
    kSecondBase = kObsFirstArray + 1, // obstacle 8,000 is the second array's first
    // One more than the obstacles it holds, because slot 0 is kept empty so that a number is its
    // own index.
    kFirstCapacity = kObsFirstArray + 1,
    kSecondCapacity = kObsMax - kObsFirstArray,
};

// A slot: the record (a block of exactly 48 + 12 x points bytes from pool 2)
// and the link to the next obstacle of the same owner (0 at the end, -1
// while not linked). The slot arrays live outside the pools: with 8-byte
// pointers 8,000 slots pass a pool piece.
struct Slot {
    Obstacle* rec;
    int16_t link;
};

std::vector<Slot> g_first;  // slots 0..7,999 (slot 0 unused)
std::vector<Slot> g_second; // obstacles 8,000..16,000
// Numbers 1 to g_count are in use without gaps; ObsDelete keeps it so by moving the last obstacle
// into the hole. A number may still have no record between ObsAppend and the first ObsPut.
int32_t g_count = 0;
bool g_ready = false;
std::vector<int16_t> g_symHead;  // per symbol; 0 the board
std::vector<int16_t> g_compHead; // per component

// Makes no range check, so o must have been tested before. The reference lasts only until the slot
// array is reallocated or the slot removed.
Slot& At(int32_t o) {
    return o < kSecondBase ? g_first[size_t(o)] : g_second[size_t(o - kSecondBase)];
}

void SetCount(int32_t count) {
    g_count = count;
    DbHdr().obsCount = int16_t(count);
}

// Grows an array by 100 slots at a time up to its capacity.
void Grow(std::vector<Slot>& slots, size_t need, size_t cap) {
    if (need <= slots.capacity()) return;
    // Rounds up to whole steps: with steps of 100, a need of 101 gives 200. The cap trims the last
    // step.
    size_t room = (need + kObsGrowBy - 1) / kObsGrowBy * kObsGrowBy;
    slots.reserve(std::min(room, cap));
}

// The sign of the owner picks the list: 0 is the board, s above 0 is symbol s, and -c is component
// c. The array grows when an owner lies past its end (owner 12 makes 20 entries), so the reference
// holds only until the next call that grows it.
int16_t& Head(int32_t owner) {
    std::vector<int16_t>& heads = owner >= 0 ? g_symHead : g_compHead;
    const size_t at = size_t(owner >= 0 ? owner : -owner);
    if (at >= heads.size()) heads.resize((at / kHeadsGrowBy + 1) * kHeadsGrowBy, 0);
    return heads[at];
}

// Puts o at the front of its owner's list, so lists run from the latest linked to the earliest.
// The record must be in place, as it names the owner.
void Link(int32_t o) {
    int16_t& head = Head(At(o).rec->head.owner);
    At(o).link = head;
    head = int16_t(o);
}

// Walks with a pointer to the link that names the current obstacle, so the head needs no special
// case. For 7, 5, 2 and o = 5 it stops at the link of slot 7 and writes 2 there. The record must
// still hold the owner it was linked under.
void Unlink(int32_t o) {
    int16_t* at = &Head(At(o).rec->head.owner);
    for (int32_t steps = 0; *at != 0; ++steps) {
        // More steps than there can be obstacles means the links run in a circle.
        if (steps > kObsMax) ErrReport(kErrObsLinkWalk, o);
        if (*at == o) {
            *at = At(o).link;
            At(o).link = -1;
            return;
        }
        at = &At(*at).link;
    }
    ErrReport(kErrObsLinkMissing, o);
}

int32_t RecBytes(int32_t count) {
    return kObsHeadBytes + kObsPointBytes * count;
}

// Another obstacle than o named id.
bool NameTaken(NameId id, int32_t o) {
    for (int32_t i = 1; i <= g_count; ++i)
        if (i != o && At(i).rec && At(i).rec->head.name == id) return true;
    return false;
}

// Sorts the first values of one coordinate ascending, up to the first
// INT_MAX.
void SortMatrix(Obstacle* r, bool xs) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < r->head.count; ++i) {
        const int32_t value = xs ? r->pt[i].x : r->pt[i].y;
        if (value == INT32_MAX) break;
        v.push_back(value);
    }
    std::sort(v.begin(), v.end());
    for (size_t i = 0; i < v.size(); ++i)
        (xs ? r->pt[i].x : r->pt[i].y) = v[i];
}

bool IsCircleShape(const Obstacle* r) {
    return r->head.count == 3 && SamePoint(r->pt[2], r->pt[0]) && (r->pt[1].flags & kObsPtArc);
}

// The circle rules: a circle flag asks for three points, the last on the
// first and the middle an arc centre off it; a shape of that form without
// the flag gets it.
ErrCode CircleRule(Obstacle* r, int32_t* number) {
    ObsHead& h = r->head;
    if (h.flags & kObsCircle) {
        auto fail = [number](ErrCode code, int32_t value) {
            *number = value;
            return code;
        };
        // The count comes first because the next tests read points 1 and 2. The four codes follow
        // one another, so the code tells which condition failed.
        if (h.count != 3) return fail(kErrObsCircleFlag, h.count);
        if (!SamePoint(r->pt[2], r->pt[0])) return fail(kErrObsCircleFlag + 1, 2);
        if (!(r->pt[1].flags & kObsPtArc)) return fail(kErrObsCircleFlag + 2, r->pt[1].flags);
        if (SamePoint(r->pt[1], r->pt[0])) return fail(kErrObsCircleFlag + 3, 0);
    } else if (IsCircleShape(r)) {
        h.flags |= kObsCircle;
    }
    return 0;
}

// The arc rule (the two radii of an arc differ by less than three user
// units); sets the has-arcs flag of a shape that is no circle.
ErrCode ArcRule(Obstacle* r, int32_t* number) {
    ObsHead& h = r->head;
    // The flag is worked out afresh on each call, so one left from an earlier shape does not
    // survive.
    h.flags &= uint16_t(~kObsHasArcs);
    // This needs CircleRule to have run before, since that may have just set the circle flag.
    if (h.flags & kObsCircle) return 0;
    const int32_t limit = 3 * UserUnit();
    bool arcs = false;
    for (int32_t i = 0; i < h.count - 2; ++i) {
        const ObsPoint& c = r->pt[i + 1];
        if (!(c.flags & kObsPtArc)) continue;
        const ObsPoint& e = r->pt[i + 2 < h.count ? i + 2 : 0];
        const int32_t d1 = PtDist(c.x, c.y, r->pt[i].x, r->pt[i].y);
        const int32_t d2 = PtDist(c.x, c.y, e.x, e.y);
        // With a user unit of 10 the limit is 30: radii of 1000 and 1029 pass, 1000 and 1030 do
        // not. The number reported is the index of the centre.
        if ((d1 > d2 ? d1 - d2 : d2 - d1) >= limit) {
            *number = i + 1;
            return kErrObsArcRadii;
        }
        arcs = true;
    }
    if (arcs) h.flags |= kObsHasArcs;
    return 0;
}

void CircleCheck(Obstacle* r) {
    int32_t number = 0;
    if (ErrCode code = CircleRule(r, &number)) ErrReport(code, number);
}

void ArcCheck(Obstacle* r) {
    int32_t number = 0;
    if (ErrCode code = ArcRule(r, &number)) ErrReport(code, number);
}

// The points as the store takes them: a matrix's values sorted, a closed
// shape given its closing point. A full obstacle stays as it is: readers
// close closed shapes themselves.
void ShapePrepare(Obstacle* r) {
    ObsHead& h = r->head;
    if (h.kind == kObsMatrix) {
        // The two calls sort x and y independently, so the two values of one entry need not have
        // belonged together before.
        SortMatrix(r, true);
        SortMatrix(r, false);
    } else if (ObsIsClosed(r) && h.count >= 3 && !SamePoint(r->pt[h.count - 1], r->pt[0]) &&
               h.count < kObsMaxPoints) {
        // This must come before the circle and arc rules. When the last point is an arc centre,
        // the closing point is the end of that arc; without it the arc search would stop short of
        // the centre.
        r->pt[h.count] = r->pt[0];
        ++h.count;
    }
}

void Name(Obstacle* r, int32_t o) {
    ObsHead& h = r->head;
    // This value asks for a name made from the record id, so ObsPut has to assign the id first.
    if (h.name == NameId(0xFFFFFFFF)) {
        char text[32];
        std::snprintf(text, sizeof text, "%ld", long(h.recordId));
        h.name = NameIntern(text);
    } else if (NameTaken(h.name, o)) {
        char text[kTextChars];
        NameToText(DbNumberName(2 * o), kTextChars - 1, text);
        // Steps the text on until the name is unknown or no other obstacle has it; a name known to
        // the name table but held by no other obstacle is accepted.
        for (NameId id = NameLookup(text); id != 0 && NameTaken(id, o); id = NameLookup(text))
            NameNext(text, kNameMaxChars);
        h.name = NameIntern(text);
    }
}

// The owners through the map, keeping the sign; obstacles of a deleted
// owner go.
void RenumberOwners(bool components, const int16_t* map, int32_t count) {
    DbTrustedScope trusted;
    Obstacle* copy = static_cast<Obstacle*>(ScratchPush());
    // Runs downwards because ObsDelete moves the last obstacle into the freed number. Going down,
    // that one has already been handled; going up, it would be passed over.
    for (int32_t o = g_count; o >= 1; --o) {
        const Obstacle* rec = At(o).rec;
        if (!rec) continue;
        const int32_t owner = rec->head.owner;
        // Each call touches one sign of owner only; board obstacles, with owner 0, are skipped in
        // both.
        if (components ? owner >= 0 : owner <= 0) continue;
        const int32_t from = owner < 0 ? -owner : owner;
        if (from > count) continue;
        const int32_t to = map[from];
        if (to == 0) {
            ObsDelete(o);
        } else if (to != from) {
            // The new owner goes into a copy, as ObsPut unlinks by the owner in the stored record.
            // Changed in place, the obstacle would be sought in the wrong list.
            std::memcpy(copy, rec, size_t(RecBytes(rec->head.count)));
            copy->head.owner = int16_t(owner < 0 ? -to : to);
            ObsPut(o, copy);
        }
    }
    ScratchPop(copy);
}

} // namespace

void ObsInit() {
    const DbHeader& h = DbHdr();
    g_first.clear();
    g_second.clear();
    g_first.shrink_to_fit();
    g_second.shrink_to_fit();
    // Read before SetCount(0) below overwrites it; the old count serves only to reserve room.
    const int32_t want = h.obsCount > 0 ? h.obsCount : 0;
    Grow(g_first, size_t(std::min<int32_t>(want, kObsFirstArray) + 1), kFirstCapacity);
    g_first.push_back(Slot{nullptr, -1});
    g_symHead.assign(size_t(h.symbolCount > 0 ? h.symbolCount : 0) + 1, 0);
    g_compHead.assign(size_t(h.compCount > 0 ? h.compCount : 0) + 1, 0);
    g_ready = true;
    SetCount(0);
}

void ObsReset() {
    g_first.clear();
    g_second.clear();
    g_first.shrink_to_fit();
    g_second.shrink_to_fit();
    g_symHead.clear();
    g_compHead.clear();
    // Set directly and not through SetCount, so the count in the header stays for a later ObsInit
    // to size the array by.
    g_count = 0;
    g_ready = false;
}

int32_t ObsCount() {
    return g_count;
}

int32_t ObsFirstArraySlots() {
    return int32_t(g_first.capacity());
}

int32_t ObsSecondArraySlots() {
    return int32_t(g_second.capacity());
}

// The new number has neither record nor list until ObsPut fills it. Until then ObsRef gives null,
// ObsGet a zeroed head, and ObsNext reports an error.
int32_t ObsAppend() {
    if (!g_ready) ObsInit();
    const int32_t o = g_count + 1;
    if (o > kObsMax) ErrOutOfMemory(kErrObsFull);
    if (o < kSecondBase) {
        Grow(g_first, size_t(o) + 1, kFirstCapacity);
        g_first.push_back(Slot{nullptr, -1});
    } else {
        Grow(g_second, size_t(o - kSecondBase) + 1, kSecondCapacity);
        g_second.push_back(Slot{nullptr, -1});
    }
    SetCount(o);
    DbSetModified();
    return o;
}

void ObsDelete(int32_t o) {
    if (o < 1 || o > g_count) ErrReport(kErrObsDelete, o);
    const int32_t last = g_count;
    if (At(o).rec) {
        // Unlinking comes before freeing, because it reads the owner from the record.
        Unlink(o);
        PoolFreePtr(At(o).rec);
        At(o).rec = nullptr;
    }
    if (o != last) {
        const bool linked = At(last).rec != nullptr;
        // Lists hold numbers, so the last obstacle leaves its list under the old number and enters
        // it again as o. That puts it at the front, and the order of the list can change.
        if (linked) Unlink(last);
        At(o).rec = At(last).rec;
        At(last).rec = nullptr;
        if (linked) Link(o);
    }
    if (last < kSecondBase)
        g_first.pop_back();
    else
        g_second.pop_back();
    // The attributes and the journal follow: o and the old last exchange
    // their numbers.
    int16_t* map = static_cast<int16_t*>(
        PoolAlloc(int32_t(sizeof(int16_t)) * (last + 1), kPoolRenumber, kErrObsRenumberMap));
    for (int32_t i = 0; i <= last; ++i)
        map[i] = int16_t(i);
    // With last = 5 and o = 2 the map reads 0, 1, 5, 3, 4, 2. When o is the last one it changes
    // nothing.
    map[o] = int16_t(last);
    map[last] = int16_t(o);
    DbAttrRenumber(kRecObstacle, map, last);
    AltRenumber(kRecObstacle, map, last);
    PoolReset(kPoolRenumber);
    SetCount(last - 1);
    DbSetModified();
}

// The pointer is null for a number not yet put, and it goes stale once the obstacle is deleted or
// put with another number of points.
const Obstacle* ObsRef(int32_t o) {
    if (o < 1 || o > g_count) ErrReport(kErrObsGet, o);
    return At(o).rec;
}

void ObsGet(int32_t o, Obstacle* out) {
    if (o < 1 || o > g_count) ErrReport(kErrObsGet, o);
    const Obstacle* rec = At(o).rec;
    if (!rec) {
        // Only the head is cleared; its count of 0 says that the points hold nothing.
        std::memset(out, 0, sizeof(ObsHead));
        return;
    }
    std::memcpy(out, rec, size_t(RecBytes(rec->head.count)));
}

ErrCode ObsPutCheck(int32_t o, const Obstacle* record, int32_t* number) {
    PutRefusal fail(number);
    const ObsHead& in = record->head;
    if (o < 1 || o > g_count) return fail(kErrObsPutIndex, o);
    if (in.count < 1 || in.count > kObsMaxPoints) return fail(kErrObsPutCount, in.count);
    if (in.layer > LayerCount()) return fail(kErrObsPutLayer, in.layer);
    if (in.width < 0) return fail(kErrObsPutWidth, in.width);
    if (in.net >= 1 && in.net > DbHdr().netCount) return fail(kErrObsPutNet, in.net);
    if (in.layer == 0 && in.net == 0) return fail(kErrObsPutAnyNetConn, 0);
    // In this mode only the head's ranges above are checked; the shape is taken as it comes.
    if (DbIsTrusted()) return 0;
    // The shape rules, on the points as the store would take them.
    Obstacle* r = static_cast<Obstacle*>(ScratchPush());
    // The rules set flags and may add a point, so they run on a copy and the caller's record stays
    // unchanged.
    std::memcpy(r, record, size_t(RecBytes(in.count)));
    ShapePrepare(r);
    ErrCode code = CircleRule(r, fail.Slot());
    if (!code) code = ArcRule(r, fail.Slot());
    // Converted only to learn whether the segments would fit; the result is dropped and the arcs
    // are stored as arcs.
    if (!code && (r->head.flags & kObsHasArcs)) code = ArcsToSegsIn(r, fail.Slot());
    ScratchPop(r);
    return code;
}

void ObsPut(int32_t o, const Obstacle* record) {
    const ObsHead& in = record->head;
    int32_t number = 0;
    if (ErrCode code = ObsPutCheck(o, record, &number)) ErrReport(code, number);

    Obstacle* r = static_cast<Obstacle*>(ScratchPush());
    std::memcpy(r, record, size_t(RecBytes(in.count)));
    ObsHead& h = r->head;
    if (!DbIsTrusted()) {
        if (h.recordId == 0) h.recordId = DbNextRecordId();
        // The order matters: the closing point feeds the rules, the rules set the flags, and
        // ObsBox uses both the flags and the raised width.
        ShapePrepare(r);
        if (h.kind == kObsCopper && h.byte34 == 0) h.byte34 = 4;
        if (h.width < UserUnit()) h.width = UserUnit();
        CircleCheck(r);
        ArcCheck(r);
        Name(r, o);
        ObsBox(r);
    }
    if (h.owner == 0 && !(h.flags & kObsNoExtent)) DbExtentAdd(h.minX, h.minY, h.maxX, h.maxY);

    Slot& slot = At(o);
    const int32_t bytes = RecBytes(h.count);
    if (slot.rec) {
        // Done while the old record is still there, since the new one may name another owner.
        Unlink(o);
        // Blocks are cut exactly to their points, so the old one can be reused only for the same
        // count.
        if (slot.rec->head.count != h.count) {
            PoolFreePtr(slot.rec);
            slot.rec = static_cast<Obstacle*>(PoolNewPtr(bytes, kPoolDb, kErrObsBlockKeep));
            if (!slot.rec) ErrOutOfMemory(kErrObsBlockKeep);
        }
    } else {
        slot.rec = static_cast<Obstacle*>(PoolNewPtr(bytes, kPoolDb, kErrObsBlockNew));
        if (!slot.rec) ErrOutOfMemory(kErrObsBlockNew);
    }
    std::memcpy(slot.rec, r, size_t(bytes));
    ScratchPop(r);
    // Linking reads the owner just copied in and puts o at the front, even when nothing changed. A
    // loop over a list must therefore fetch ObsNext before it puts the current obstacle.
    Link(o);
    DbSetModified();
}

int32_t ObsFind(const char* text) {
    if (!g_ready) ErrReport(kErrObsFindTable, 0);
    if (g_count >= kSecondBase && g_second.empty()) ErrReport(kErrObsFindSlots, g_count);
    const NameId id = NameLookup(text);
    if (id == 0) return 0;
    for (int32_t o = 1; o <= g_count; ++o)
        if (At(o).rec && At(o).rec->head.name == id) return o;
    return 0;
}

int32_t SymObsFirst(int32_t s) {
    if (s < 0 || s > SymCount()) ErrReport(kErrObsSymFirst, s);
    // The array grows only when an obstacle is linked, so a symbol past its end has none.
    return size_t(s) < g_symHead.size() ? g_symHead[size_t(s)] : 0;
}

int32_t ObsBoardFirst() {
    return g_symHead.empty() ? 0 : g_symHead[0];
}

// Together with ObsNext this walks a component's own obstacles and then those of its symbol. If
// component 4 has 9 and 6 and its symbol has 3, the walk gives 9, 6, 3; without its own it starts
// at 3.
int32_t CompObsFirst(int32_t c) {
    if (c < 1 || c > CompCount()) ErrReport(kErrObsCompFirst, c);
    if (size_t(c) < g_compHead.size() && g_compHead[size_t(c)] != 0) return g_compHead[size_t(c)];
    const int32_t s = CompRef(c)->symbol;
    return s >= 1 && size_t(s) < g_symHead.size() ? g_symHead[size_t(s)] : 0;
}

int32_t ObsNext(int32_t o) {
    if (o < 1 || o > g_count || !At(o).rec) ErrReport(kErrObsNext, o);
    const int16_t next = At(o).link;
    if (next > 0) return next;
    // A component's own list goes on with its symbol's.
    const int32_t owner = At(o).rec->head.owner;
    if (owner < 0 && -owner <= CompCount()) {
        const int32_t s = CompRef(-owner)->symbol;
        if (s >= 1 && size_t(s) < g_symHead.size()) return g_symHead[size_t(s)];
    }
    return 0;
}

void ObsPlace(Obstacle* record, int32_t dx, int32_t dy, int32_t angle) {
    ObsHead& h = record->head;
    // Arc centres are points like the others, so arcs and circles turn along with the outline.
    for (int32_t i = 0; i < h.count; ++i)
        PtRotateExact(dx, dy, angle, &record->pt[i].x, &record->pt[i].y);
    if (h.flags & (kObsHasArcs | kObsCircle))
        ObsBox(record);
    else if (h.count > 0)
        PointBounds(record, &h.minX, &h.minY, &h.maxX, &h.maxY);
}

void ObsPlaceOnComp(int32_t o, int32_t c, Obstacle* out) {
    AltSave(kRecObstacle, o, out);
    const int32_t owner = out->head.owner;
    if (c == 0) {
        if (owner != 0) ErrReport(kErrObsPlaceNoComp, o);
        return;
    }
    Component comp;
    AltSave(kRecComponent, c, &comp);
    // The obstacle must belong to this component (-c) or to a symbol, and the next line asks that
    // it be the component's own symbol. Board obstacles are accepted only with c = 0 and stay
    // where they are.
    if (owner != -c && owner <= 0) ErrReport(kErrObsPlaceOwner, owner);
    if (owner > 0 && comp.symbol != owner) ErrReport(kErrObsPlaceSymbol, owner);
    ObsPlace(out, comp.x, comp.y, comp.angle);
}

void ObsCopy(Obstacle* destination, const Obstacle* source) {
    const int32_t n = source->head.count;
    if (n < 0 || n > kObsMaxPoints) ErrReport(kErrObsCopyCount, n);
    // Copies the head and the points in use only; the rest of destination keeps its old content.
    // The two may overlap.
    std::memmove(destination, source, size_t(RecBytes(n)));
}

void ObsCompRenumber(const int16_t* map, int32_t count) {
    RenumberOwners(true, map, count);
}

void ObsSymRenumber(const int16_t* map, int32_t count) {
    RenumberOwners(false, map, count);
}

void ObsNetRenumber(const int16_t* map, int32_t count) {
    for (int32_t o = 1; o <= g_count; ++o) {
        Obstacle* rec = At(o).rec;
        if (!rec || rec->head.net < 1 || rec->head.net > count) continue;
        const int16_t to = map[rec->head.net];
        // Changed in place, as the net affects neither the owner's list nor the size of the block.
        // A net mapped to 0 is gone, and its obstacles stay without a net.
        rec->head.net = to == 0 ? int16_t(kObsNoNet) : to;
    }
    DbSetModified();
}

// ---- joining loose segments --------------------------------------------------------

namespace {

bool EndsMeet(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t wa, int32_t wb) {
    if (ax == bx && ay == by) return true;
    // Ends meet when their distance is at most half the sum of the widths; doubling avoids the
    // rounding. With widths 10 and 15, a distance of 12 meets (24 <= 25) and 13 does not (26).
    return 2 * int64_t(PtDist(ax, ay, bx, by)) <= int64_t(wa) + wb;
}

void JoinSegments(ObsLooseList* list, bool endList) {
    if (!list || (list->count > 0 && !list->seg)) ErrReport(kErrObsNodesMissing, endList ? 2 : 1);
    const int32_t n = list->count;
    // Widths in the first kind of list are multiplied by the user unit; those in the end list are
    // taken as they are.
    const int32_t unit = endList ? 1 : UserUnit();
    std::vector<bool> used(size_t(n > 0 ? n : 0), false);
    Obstacle* r = static_cast<Obstacle*>(ScratchPush());
    for (int32_t first = 0; first < n; ++first) {
        if (used[size_t(first)]) continue;
        used[size_t(first)] = true;
        const ObsLooseSeg& s0 = list->seg[first];
        // The chain as a deque of points with the widths of its end
        // segments.
        std::vector<ObsPoint> pts = {ObsPoint{s0.x1, s0.y1, 0, 0}, ObsPoint{s0.x2, s0.y2, 0, 0}};
        int32_t headWidth = s0.width * unit, tailWidth = headWidth;
        // After each joined segment the scan starts again from the first, because the new end may
        // meet one passed over before. A chain that reaches the point limit stops, and the
        // segments left start chains of their own.
        for (bool grown = true; grown && int32_t(pts.size()) < kObsMaxPoints;) {
            grown = false;
            for (int32_t j = 0; j < n && !grown; ++j) {
                if (used[size_t(j)]) continue;
                const ObsLooseSeg& s = list->seg[j];
                if (s.layer != s0.layer || (endList && s.kind != s0.kind)) continue;
                const int32_t w = s.width * unit;
                const ObsPoint& tail = pts.back();
                const ObsPoint& head = pts.front();
                // The end that meets is dropped and the far end added, so the joint keeps the
                // chain's point. For a chain from (0,0) to (10,0) and a segment from (20,0) to
                // (10,0), the second test matches and (20,0) is added.
                if (EndsMeet(tail.x, tail.y, s.x1, s.y1, tailWidth, w)) {
                    pts.push_back(ObsPoint{s.x2, s.y2, 0, 0});
                    tailWidth = w;
                } else if (EndsMeet(tail.x, tail.y, s.x2, s.y2, tailWidth, w)) {
                    pts.push_back(ObsPoint{s.x1, s.y1, 0, 0});
                    tailWidth = w;
                } else if (EndsMeet(head.x, head.y, s.x2, s.y2, headWidth, w)) {
                    pts.insert(pts.begin(), ObsPoint{s.x1, s.y1, 0, 0});
                    headWidth = w;
                } else if (EndsMeet(head.x, head.y, s.x1, s.y1, headWidth, w)) {
                    pts.insert(pts.begin(), ObsPoint{s.x2, s.y2, 0, 0});
                    headWidth = w;
                } else {
                    continue;
                }
                used[size_t(j)] = true;
                grown = true;
            }
        }
        // The number must exist before the put, which refuses one beyond the count.
        const int32_t o = ObsAppend();
        DbRecInit(kRecObstacle, r, o);
        ObsHead& h = r->head;
        h.count = int16_t(pts.size());
        std::memcpy(r->pt, pts.data(), sizeof(ObsPoint) * pts.size());
        // The whole chain gets the width of its first segment, whatever the widths of those joined
        // to it.
        h.width = s0.width * unit;
        h.layer = s0.layer;
        h.owner = 0;
        if (endList) {
            h.kind = s0.kind;
            h.net = kObsNoNet;
        } else {
            h.kind = kObsOutline;
            h.net = 0;
            h.flags = kObsBySystem;
        }
        ObsPut(o, r);
    }
    ScratchPop(r);
}

} // namespace

void ObsFromNodes(ObsLooseList* list) {
    JoinSegments(list, false);
}

void ObsFromNodesEnd(ObsLooseList* list) {
    JoinSegments(list, true);
}

void ObsRegister() {
    DbRegisterTable<&ObsGet, &ObsPut>(
        kRecObstacle, {.init = &ObsInit, .free = &ObsReset, .add = &ObsAppend, .del = &ObsDelete});
}
