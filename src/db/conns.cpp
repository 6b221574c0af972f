// The connection table: blocks of one connection each from pool 2, the low
// and high slot tables, free lists by corner count and the per-net lists;
// the checks and derived values of a stored connection; corner editing and
// the fitting of connections to moved pins.
#include "db/conns.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "db/altjournal.h"
#include "db/attrs.h"
#include "db/comps.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/geom.h"
#include "db/layers.h"
#include "db/limits.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/pool.h"
#include "db/symbols.h"
#include "db/tablemodule.h"
#include "db/thru.h"
#include "toolbox/core/byteorder.h"

namespace {

// The number passed with a code is the value at fault: an index, a net, a count, a layer, a corner
// or a pin, depending on the rule that failed.
enum : ErrCode {
    kErrCornerCount = 5239021,
    kErrSegLayer = 5239023,
    kErrViaType = 5239025,
    kErrFull = 5239030,
    kErrDeleteEmpty = 5239036,
    kErrBlock = 5239040,
    kErrPutNet = 5239051,
    kErrEndComp = 5239057,
    kErrLinkNet = 5239063,
    kErrFirstNet = 5239064,
    kErrUnlinkNet = 5239070,
    kErrUnlinkWalk = 5239072,
    kErrNextIndex = 5239076,
    kErrFindBefore = 5239078,
    kErrInBoxIndex = 5239079,
    kErrDeleteIndex = 5239080,
    kErrGetIndex = 5239082,
    kErrRefIndex = 5239083,
    kErrPutIndex = 5239084,
    kErrStoreIndex = 5239085,
    kErrSameEndIndex = 5239086,
    kErrCopyCount = 5239091,
    kErrNetWidth = 5239095,
    kErrCrnCoord = 5239096, // a corner beyond the coordinate limit
    kErrCrnFlags = 5239097, // a corner flag byte beyond 0..7
    kErrSetFlagsNet = 5239564,
    kErrRebuildNoLists = 5239603,
    kErrInsertAt = 5240020,
    kErrInsertCount = 5240022,
    kErrDeleteAt = 5240025,
    kErrDeleteCount = 5240027,
    kErrTurnZero = 5250110,
    kErrLevNoAttr = 54690,
    kErrLevZero = 54691,
    // Placing an end's pin: the component's symbol, then the pin number.
    kErrPinSymbol = 5226071,
    kErrPinNumber = 5226074,
};

constexpr int32_t kFullNumber = 1041;
// The head is what "L5W8" in ConnSwapLayout describes: 5 * 4 + 8 * 2 = 36 bytes. A change to
// ConnHead or Crn has to be carried into these sizes and into that layout.
constexpr int32_t kHeadBytes = 36;
constexpr int32_t kCrnBytes = 14;
// Each block starts with the link to the next connection of the same net, and the record follows
// it. A connection with 3 corners takes 2 + 36 + 3 * 14 = 80 bytes.
constexpr int32_t kLinkBytes = 2;
// While one of these bits is set, validateEnd leaves the ends where they are and ConnPutCheck
// skips the pin rules for them.
constexpr uint16_t kHdrRebuildAsked = kHdrNetValidate | kHdrConnFit | kHdrNetRebuild;
// Divided by the header's unitSize to get database units, cut to a whole number: a unit size of
// 0.01 gives 2.5, so 2.
constexpr double kViaAllowanceInch = 0.025;

bool g_ready = false;         // the table was set up by ConnTableInit
std::vector<uint8_t*> g_low;  // slots 1..15,999 (slot 0 unused)
std::vector<uint8_t*> g_high; // slots 16,000.. at position n - 16,000
// The highest index the two slot tables have room for. ConnAdd grows them when g_count reaches it.
int32_t g_capacity = 0;
int32_t g_count = 0;
// Blocks given up by ConnStore and ConnDelete, listed under the corner count they were made for. A
// block is reused only for that same count, so its size always fits.
std::vector<uint8_t*> g_free[kConnMaxCorners + 1];
// A head is the first connection of the net, 0 for an empty list. The rest of the list runs
// through the link at the front of each block.
std::vector<int16_t> g_heads; // net list heads, nets 1..g_listNets
int32_t g_listNets = 0;

// Answers a reference so that callers can replace the pointer. It checks no range, so n must
// already be known to lie within the capacity, and the reference dies when ConnAdd resizes a
// table.
uint8_t*& SlotRef(int32_t n) {
    if (n < kConnLowSlots) return g_low[size_t(n)];
    return g_high[size_t(n - kConnLowSlots)];
}
uint8_t* Slot(int32_t n) {
    return SlotRef(n);
}

// Counts the record without its link: 2 corners give 36 + 28 = 64 bytes.
int32_t RecBytes(int32_t corners) {
    return kHeadBytes + kCrnBytes * corners;
}

Conn* RecOf(uint8_t* block) {
    return reinterpret_cast<Conn*>(block + kLinkBytes);
}

// The slot must hold a block, since the link is read from its first two bytes. An answer of 0 ends
// the net's list.
int16_t LinkOf(int32_t c) {
    int16_t v;
    std::memcpy(&v, Slot(c), sizeof v);
    return v;
}
void SetLink(uint8_t* block, int16_t v) {
    std::memcpy(block, &v, sizeof v);
}
void SetLinkOf(int32_t c, int32_t v) {
    SetLink(Slot(c), int16_t(v));
}

// The corner count a block was made for.
int32_t BlockCorners(uint8_t* block) {
    // The stored corner count doubles as the block's size class. Changing it in place would put
    // the block on the wrong free list later, so a new count goes through ConnStore.
    return RecOf(block)->head.count;
}

// The header's count is kept in step with g_count on each change, because ConnTableInit sizes the
// tables from it.
void SetCount(int32_t count) {
    g_count = count;
    DbHdr().connCount = int16_t(count);
}

int32_t Clamp32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

// Callers index the slot tables right after this, so they depend on ErrReport not coming back for
// a bad n.
void CheckIndex(int32_t n, ErrCode code) {
    if (n < 1 || n > g_count) ErrReport(code, n);
}

// Copies a record with at most 1,001 corners (the room of a buffer).
void CopyRecord(Conn* dst, const Conn* src) {
    // Only the number of corners copied is limited. The count in the copied head stays as given,
    // so a bad count is still there for the checks that follow.
    int32_t corners = src->head.count;
    if (corners < 0) corners = 0;
    if (corners > kMaxCorners) corners = kMaxCorners;
    std::memmove(dst, src, size_t(RecBytes(corners)));
}

// The board position of a pin of the component as stored.
void PinPos(int32_t comp, int32_t pin, int32_t* x, int32_t* y) {
    PlacedPin placed;
    SymPinGet(CompRef(comp), pin, &placed);
    *x = placed.x;
    *y = placed.y;
}

// A padstack has a pad on the layer: a shape count and a first shape code.
bool PadOnLayer(int32_t thru, int32_t layer) {
    // Index 0 stands for no padstack and answers false here, as does an index past the table,
    // before ThruPadRef is asked.
    if (thru < 1 || thru > ThruCount()) return false;
    const ThruLayer* block = ThruPadRef(thru, layer);
    return block->shapeCount != 0 && block->shape[0].code != kPadUndef;
}

bool PinPadOnLayer(int32_t comp, int32_t pin, int32_t layer) {
    const Component* c = CompRef(comp);
    // A component without a symbol has no pins, so the padstack lookup is skipped.
    if (c->symbol < 1) return false;
    return PadOnLayer(SymPinThru(c->symbol, pin), layer);
}

// Puts c at the front of the net's list. The slot must already hold a block, because the link is
// stored in it.
void NetConnLink(int32_t c, int32_t net) {
    if (net < 1 || net > g_listNets) {
        // The heads were sized for fewer nets than exist now. Only a net that is really in the net
        // table gets more room; any other is reported.
        int32_t nets = NetCount();
        if (net < 1 || net > nets) ErrReport(kErrLinkNet, net);
        // New heads start at 0, an empty list. The first sizing for 5 nets makes 6 entries, as
        // entry 0 is unused; a later growth to 6 nets makes 16, leaving spare entries.
        g_heads.resize(size_t(g_heads.empty() ? nets + 1 : nets + 10), 0);
        g_listNets = nets;
    }
    // The old head has to go into c's link before c becomes the head, or the rest of the list
    // would be lost.
    SetLinkOf(c, g_heads[size_t(net)]);
    g_heads[size_t(net)] = int16_t(c);
}

// The list is linked one way only, so the predecessor of c is found by walking from the head. In
// the list 7, 5, 2, unlinking 5 makes the link of 7 point to 2.
void NetConnUnlink(int32_t c, int32_t net) {
    if (net < 1 || net > g_listNets) ErrReport(kErrUnlinkNet, net);
    int16_t& head = g_heads[size_t(net)];
    if (head == c) {
        head = LinkOf(c);
    } else {
        int32_t p = head;
        while (p != 0 && LinkOf(p) != c)
            p = LinkOf(p);
        // The walk came to the end without meeting c, so c is not in the list of the net it was
        // said to belong to.
        if (p == 0) ErrReport(kErrUnlinkWalk, c);
        SetLinkOf(p, LinkOf(c));
    }
    SetLinkOf(c, 0);
}

// The turn of a component that the pending edit rotates: the second caller
// word of its journal item flagged 0x20.
int32_t JournalTurn(int32_t comp) {
    // Kept between calls to avoid a large allocation each time. AltGet fills it, but only the item
    // header is used, and the calls share the one buffer.
    static std::vector<uint8_t> image = std::vector<uint8_t>(size_t(kRecordImageMax));
    int32_t items = AltCount();
    for (int32_t i = 1; i <= items; ++i) {
        AltItemHeader h;
        AltGet(i, &h, image.data());
        if (h.type != kRecComponent || h.index != comp || !(h.flags & 0x20)) continue;
        // A turn of 0 is the answer for a component that is not being rotated, so an item flagged
        // as a rotation must not carry it.
        if (h.word2 == 0) ErrReport(kErrTurnZero, comp);
        return h.word2;
    }
    return 0;
}

// Offsets and moved points in 64 bits: the stored point is the moved one
// cut to 32 bits (within the coordinate limit it is exact), never a signed
// overflow.
void MoveCorners(Conn* r, int32_t last, int64_t dx, int64_t dy) {
    // The corner `last` is moved too.
    for (int32_t i = 0; i <= last; ++i) {
        r->crn[i].x = int32_t(int64_t(r->crn[i].x) + dx);
        r->crn[i].y = int32_t(int64_t(r->crn[i].y) + dy);
    }
}

// Fits end 0 of the record to the pin at (px, py).
void FitEnd(Conn* r, int32_t px, int32_t py, int32_t turn, bool routed) {
    Crn* crn = r->crn;
    // The offset from the old end corner to the pin. The same offset later carries a whole run of
    // corners along.
    const int64_t dx = int64_t(px) - crn[0].x, dy = int64_t(py) - crn[0].y;
    // With no routed segment there is no path to preserve: the end corner simply goes to the pin
    // and its segment stays on layer 0.
    if (!routed) {
        crn[0].x = px;
        crn[0].y = py;
        crn[0].layer = 0;
        return;
    }
    if (dx == 0 && dy == 0 && turn == 0) return;
    int32_t count = r->head.count;
    // A locked or latched start corner means that the held corners after it have to move with the
    // pin as one rigid piece.
    bool lockedStart = (crn[0].flags & (kCrnLocked | kCrnLatched)) != 0;
    enum { kOther, kGap, kRunEnd } outcome = kOther;
    int32_t e = 0;
    // Looks for the last corner e that moves with the pin. An unrouted segment before any other
    // stop ends the search, since it can stretch. From a held start, the run goes on to the last
    // held corner; from a free start, a held corner stops the search without a result.
    for (int32_t i = 0; i < count - 1; ++i) {
        if (crn[i].layer == 0) {
            outcome = kGap;
            e = i;
            break;
        }
        bool nextHeld = (crn[i + 1].flags & (kCrnLocked | kCrnLatched)) != 0;
        if (lockedStart) {
            if (nextHeld && i + 1 < count - 1) continue;
            if (!nextHeld) {
                outcome = kRunEnd;
                e = i;
            }
            break;
        }
        if (nextHeld) break;
    }
    // A run of only the start corner needs no inserted corner: unrouting its first segment does
    // the same job.
    if (outcome == kRunEnd && e == 0) outcome = kOther;
    // Nothing can be carried along, so the first segment becomes unrouted and spans from the pin
    // to corner 1, while the rest of the path keeps its place.
    if (outcome == kOther) {
        crn[0].layer = 0;
        crn[0].x = px;
        crn[0].y = py;
        return;
    }
    if (outcome == kRunEnd) {
        // A connection at the insertion limit loses the segment instead.
        if (count < kConnInsertLimit) CrnInsert(r, e, 1);
        // Segment e is now the unrouted joint. With corners 0 to 2 held, e is 2: the inserted
        // corner 3 stays at the old place of corner 2 and starts the old routed segment, while
        // corners 0 to 2 leave with the pin.
        crn[e].layer = 0;
    }
    // The move comes first so that corner 0 lies on the pin, which is then the centre of the turn.
    // With e at 0 there is nothing but the centre itself, so no turn is needed.
    MoveCorners(r, e, dx, dy);
    if (turn != 0 && e > 0) CrnRotate(r, crn[0].x, crn[0].y, turn, e);
}

// Component 0 marks a free end. An index outside the table gives a placeholder, so that damaged
// records can still be printed.
const char* CompLabel(int32_t c) {
    if (c == 0) return "Node";
    if (c < 0 || c > CompCount()) return "???";
    return NameText(CompRef(c)->name);
}

// A coordinate in user units: whole numbers with %ld, others with %5.3f.
void CoordPart(char* out, size_t size, int32_t v, const char* before, const char* after) {
    // A user unit of 0 or less is taken as 1 to keep the division valid. With 1000 units, 3000
    // prints as 3 and 2500 as 2.500.
    int32_t uu = DbHdr().userUnit > 0 ? DbHdr().userUnit : 1;
    if (v % uu == 0)
        std::snprintf(out, size, "%s%ld%s", before, long(v / uu), after);
    else
        std::snprintf(out, size, "%s%5.3f%s", before, double(v) / uu, after);
}

// Text that does not fit is cut off and the line stays terminated, so callers need not add up
// lengths.
void Append(char* line, size_t size, const char* text) {
    size_t used = std::strlen(line);
    if (used + 1 < size) std::snprintf(line + used, size - used, "%s", text);
}

// The component-renumbering part of the connections: ends on a deleted
// component are freed and their nets flagged; other ends follow the map.
void ConnCompRenumber(const int16_t* map, int32_t count) {
    auto local = std::make_unique<Conn>();
    for (int32_t c = 1; c <= g_count; ++c) {
        const Conn* ref = ConnRef(c);
        // An added connection that was never stored has no record to renumber.
        if (!ref) continue;
        CopyRecord(local.get(), ref);
        bool changed = false;
        ConnHead& h = local->head;
        int16_t* comps[2] = {&h.fromComp, &h.toComp};
        int16_t* pins[2] = {&h.fromPin, &h.toPin};
        for (int32_t e = 0; e < 2; ++e) {
            int32_t comp = *comps[e];
            if (comp == 0) continue;
            // The map covers 0..count only; an index outside it is kept as it is.
            int32_t m = (comp >= 1 && comp <= count) ? map[comp] : comp;
            if (m == comp) continue;
            changed = true;
            *comps[e] = int16_t(m);
            // Map value 0 means that the component was deleted. The end becomes a free end and its
            // corner keeps its place, so the pin number has no meaning any more.
            if (m != 0) continue;
            *pins[e] = 0;
            // The flag is tested first, so a net that loses many ends is written only once.
            if (h.net >= 1 && h.net <= NetCount() && !(NetRef(h.net)->flags & kNetLostEnd)) {
                Net net;
                NetGet(h.net, &net);
                net.flags |= kNetLostEnd;
                NetPut(h.net, &net);
            }
            DbHdr().flags |= kHdrNetValidate;
        }
        // ConnStore keeps the link of the block, and no net changes here, so the net lists stay
        // whole without relinking.
        if (changed) ConnStore(c, local.get());
    }
}

} // namespace

// ---- the table ------------------------------------------------------------------

void ConnTableInit() {
    // The header's count serves as the expected size and has to be read before SetCount(0) clears
    // it. The table starts empty, and ConnAdd counts it up again.
    int32_t capacity = DbHdr().connCount;
    if (capacity < 0) capacity = 0;
    if (capacity < kConnLowSlots) {
        // Slot 0 is unused, so 300 connections need 301 pointers.
        g_low.assign(size_t(capacity + 1), nullptr);
        g_high.assign(1, nullptr);
        g_capacity = capacity;
    } else {
        g_low.assign(size_t(kConnLowPointers), nullptr);
        // Counts the slots from 16,000 up to the capacity: 16,500 connections need 16,500 - 15,999
        // = 501 high pointers.
        g_high.assign(size_t(capacity - (kConnLowSlots - 1)), nullptr);
        g_capacity = capacity;
    }
    for (auto& list : g_free)
        list.clear();
    g_heads.clear();
    g_listNets = 0;
    SetCount(0);
    g_ready = true;
}

// Drops the pointers only and frees no block here, as the memory belongs to the pool. The count in
// the header is left alone, unlike in SetCount.
void ConnTableFree() {
    g_low.clear();
    g_low.shrink_to_fit();
    g_high.clear();
    g_high.shrink_to_fit();
    for (auto& list : g_free) {
        list.clear();
        list.shrink_to_fit();
    }
    g_heads.clear();
    g_listNets = 0;
    g_capacity = 0;
    g_count = 0;
    g_ready = false;
}

int32_t ConnCount() {
    return g_count;
}

// Answers the index of a new, empty slot. The connection has no record and is in no net list until
// ConnPut stores it.
int32_t ConnAdd() {
    if (g_count >= g_capacity) {
        int32_t grown = g_capacity + kConnGrow;
        // The limit is tested on the grown capacity, so the table refuses one growth step before
        // the room would reach kConnLimit.
        if (grown >= kConnLimit) ErrReport(kErrFull, kFullNumber);
        // The low table is filled out to its full size before the high one grows. Until then the
        // capacity is one less than its pointer count, because of slot 0; afterwards it is 15,999
        // plus the high pointers.
        if (int32_t(g_low.size()) < kConnLowPointers) {
            int32_t low = grown + 1 < kConnLowPointers ? grown + 1 : int32_t(kConnLowPointers);
            g_low.resize(size_t(low), nullptr);
            if (g_high.empty()) g_high.assign(1, nullptr);
            g_capacity =
                low < kConnLowPointers ? low - 1 : kConnLowSlots - 1 + int32_t(g_high.size());
        } else {
            g_high.resize(g_high.size() + size_t(kConnGrow), nullptr);
            g_capacity = kConnLowSlots - 1 + int32_t(g_high.size());
        }
    }
    int32_t n = g_count + 1;
    SlotRef(n) = nullptr;
    SetCount(n);
    DbSetModified();
    return n;
}

// Copies the head and just the corners in use, and answers the bytes copied. Corners beyond the
// count keep their old content in the destination, and a count that fits no record is reported
// rather than cut.
int32_t ConnCopy(Conn* destination, const Conn* source) {
    int32_t corners = source->head.count;
    if (corners < 0 || corners > kConnMaxCorners) ErrReport(kErrCopyCount, corners);
    int32_t size = RecBytes(corners);
    std::memmove(destination, source, size_t(size));
    return size;
}

// Answers the size of the record, or 0 with the whole buffer zeroed for a slot without a record.
// ConnFitAll uses that 0 to skip such slots.
int32_t ConnGet(int32_t n, Conn* out) {
    CheckIndex(n, kErrGetIndex);
    uint8_t* block = Slot(n);
    if (!block) {
        std::memset(out, 0, sizeof(Conn));
        return 0;
    }
    return ConnCopy(out, RecOf(block));
}

// Points into the stored block and is null for an empty slot. A ConnStore with another corner
// count or a ConnDelete hands the block to a free list, so the pointer must not be held across
// them.
const Conn* ConnRef(int32_t n) {
    CheckIndex(n, kErrRefIndex);
    uint8_t* block = Slot(n);
    return block ? RecOf(block) : nullptr;
}

// Writes the record without checking its rules or touching the net lists; ConnPut does both around
// it. The derived values go into a copy, so the caller's record stays as it was.
void ConnStore(int32_t n, const Conn* record) {
    CheckIndex(n, kErrStoreIndex);
    auto local = std::make_unique<Conn>();
    int32_t size = ConnCopy(local.get(), record);
    int32_t corners = local->head.count;
    uint8_t*& slot = SlotRef(n);
    // A block fits exactly one corner count, so a changed count needs another block while an equal
    // one is overwritten in place.
    if (!slot || BlockCorners(slot) != corners) {
        int16_t link = 0;
        if (slot) {
            // The link belongs to the connection and not to the block. Carrying it over keeps the
            // net list whole when the record changes blocks.
            std::memcpy(&link, slot, sizeof link);
            g_free[size_t(BlockCorners(slot))].push_back(slot);
        }
        uint8_t* block;
        std::vector<uint8_t*>& list = g_free[size_t(corners)];
        if (!list.empty()) {
            block = list.back();
            list.pop_back();
        } else {
            block = static_cast<uint8_t*>(PoolAlloc(kLinkBytes + size, kPoolDb, kErrBlock));
        }
        SetLink(block, link);
        // The count marks the size class of the block, so it is set as soon as the block is taken.
        RecOf(block)->head.count = int16_t(corners);
        slot = block;
    }
    // In trusted mode the box, flags and widths are kept as given; otherwise they are computed
    // anew on each store.
    if (!DbIsTrusted()) {
        ConnBox(local.get());
        ConnDeriveFlags(local.get());
    }
    std::memcpy(RecOf(Slot(n)), local.get(), size_t(size));
    DbSetModified();
}

namespace {

// The pin of a connection end must be placeable: the component's symbol
// exists and has the pin.
// Whether a pin, where its component places it, lies within the coordinate
// limit, so that an end put onto it does too. A pin that does not exist is
// left to the other rules.
bool PinInLimit(int32_t comp, int32_t pin) {
    const Component* c = CompRef(comp);
    if (c->symbol < 1 || c->symbol > SymCount() || pin < 1 || pin > SymPinCount(c->symbol))
        return true;
    int32_t x = 0, y = 0;
    PinPos(comp, pin, &x, &y);
    return InCoordLimit(x) && InCoordLimit(y);
}

ErrCode PinRule(int32_t comp, int32_t pin, int32_t* number) {
    // The symbol is checked before the pin, since SymPinCount may be asked only about a symbol
    // that exists.
    int32_t s = CompRef(comp)->symbol;
    if (s < 1 || s > SymCount()) {
        *number = s;
        return kErrPinSymbol;
    }
    if (pin < 1 || pin > SymPinCount(s)) {
        *number = pin;
        return kErrPinNumber;
    }
    if (!PinInLimit(comp, pin)) {
        *number = pin;
        return kErrCrnCoord;
    }
    return 0;
}

// The rules of a record stored as given: the size fits a block, every
// corner lies within the coordinate limit with a flag byte of 0..7, the
// pins of its ends too, and a segment (or a ratsnest) without a width has
// a net width to take, since the pin fitting of validation stores it again
// with the full rules.
ErrCode TrustedRule(const Conn* record, int32_t* number) {
    const ConnHead& h = record->head;
    auto fail = [number](ErrCode code, int32_t value) {
        *number = value;
        return code;
    };
    const int32_t count = h.count;
    // Tested before the loops below, which read as many corners as the count says.
    if (count < 0 || count > kConnMaxCorners) return fail(kErrCopyCount, count);
    for (int32_t i = 0; i < count; ++i) {
        const Crn& c = record->crn[i];
        if (!InCoordLimit(c.x) || !InCoordLimit(c.y)) return fail(kErrCrnCoord, i);
        if (c.flags > 7) return fail(kErrCrnFlags, c.flags);
    }
    const int32_t comp[2] = {h.fromComp, h.toComp};
    const int32_t pin[2] = {h.fromPin, h.toPin};
    for (int32_t e = 0; e < 2; ++e)
        if (comp[e] >= 1 && comp[e] <= CompCount() && !PinInLimit(comp[e], pin[e]))
            return fail(kErrCrnCoord, pin[e]);
    const Net* net = NetRef(h.net);
    // A net with a width of its own can fill every segment that lacks one, so the width rules
    // below need not be looked at.
    if (net->width != 0) return 0;
    // ConnFillEnds can fall back on the net's narrowest or widest width, so a connection still to
    // be made a ratsnest fails only when all three are 0.
    if (count < 2 && net->minWidth == 0 && net->maxWidth == 0) return fail(kErrNetWidth, h.net);
    for (int32_t i = 0; i < count - 1; ++i)
        if (record->crn[i].width == 0) return fail(kErrNetWidth, h.net);
    return 0;
}

} // namespace

// Goes through the rules of ConnPut in its order but changes nothing, so a caller can refuse a
// record without ending the run. ConnPut calls it first, so a rule added there belongs here as
// well.
ErrCode ConnPutCheck(int32_t n, const Conn* record, int32_t* number) {
    PutRefusal fail(number);
    if (n < 1 || n > g_count) return fail(kErrPutIndex, n);
    const ConnHead& h = record->head;
    if (h.net < 1 || h.net > NetCount()) return fail(kErrPutNet, h.net);
    int32_t count = h.count;
    // Stored as given while trusted: nothing is derived, but the values
    // stay within what validation and the readers rely on.
    if (DbIsTrusted()) return TrustedRule(record, fail.Slot());
    int32_t comps = CompCount();
    if (h.fromComp < 0 || h.fromComp > comps) return fail(kErrEndComp, h.fromComp);
    if (h.toComp < 0 || h.toComp > comps) return fail(kErrEndComp, h.toComp);
    const int32_t comp[2] = {h.fromComp, h.toComp};
    const int32_t pin[2] = {h.fromPin, h.toPin};
    const Net* net = NetRef(h.net);
    if (count < 2) {
        // The same flags keep ConnPut from calling ConnFillEnds, so a short connection is stored
        // as it is and its pins are not looked up.
        if (DbHdr().flags & (kHdrNetValidate | kHdrNetRebuild))
            // Kept as given, with no segment to widen.
            return count < 0 ? fail(kErrCopyCount, count) : 0;
        // Made a ratsnest from pin to pin, its segment as wide as the net.
        for (int32_t e = 0; e < 2; ++e)
            if (comp[e] != 0)
                if (ErrCode code = PinRule(comp[e], pin[e], fail.Slot())) return code;
        // These are the three widths ConnFillEnds tries in turn. With all of them 0 the ratsnest
        // would have no width.
        if (net->width == 0 && net->minWidth == 0 && net->maxWidth == 0)
            return fail(kErrNetWidth, h.net);
        return 0;
    }
    if (count > kConnMaxCorners) return fail(kErrCornerCount, count);
    int32_t layers = LayerCount();
    int32_t vias = DbHdr().viaCount;
    for (int32_t i = 0; i < count; ++i)
        if (!InCoordLimit(record->crn[i].x) || !InCoordLimit(record->crn[i].y))
            return fail(kErrCrnCoord, i);
    // The last corner is left out because layer and width belong to the segment a corner starts,
    // and it starts none. Its via is not looked at either.
    for (int32_t i = 0; i < count - 1; ++i) {
        if (record->crn[i].layer > layers) return fail(kErrSegLayer, record->crn[i].layer);
        if (record->crn[i].via > vias) return fail(kErrViaType, record->crn[i].via);
    }
    // The corners as the store takes them: arcs whose radii differ lose
    // their start corner.
    const Conn* rec = record;
    std::unique_ptr<Conn> local;
    // The arc check can delete corners and so change which widths and which last corner count. It
    // runs on a copy to leave the caller's record alone.
    if (h.flags & kConnArc) {
        local = std::make_unique<Conn>();
        CopyRecord(local.get(), record);
        for (int32_t i = 0; i < count; ++i)
            if (local->crn[i].flags > 7) local->crn[i].flags = 0;
        ConnCheckArcs(local.get());
        rec = local.get();
    }
    // Taken from the checked copy, as the arc check may have shortened the path.
    int32_t last = rec->head.count - 1;
    // The ends put on their pins: both of a new connection, else those that
    // changed.
    if (!(DbHdr().flags & kHdrRebuildAsked)) {
        // A connection without a stored record counts both ends as moved, matching ConnPut, which
        // runs validateEnd on both in that case.
        bool moved[2] = {true, true};
        if (uint8_t* block = Slot(n)) {
            const Conn* old = RecOf(block);
            const ConnHead& o = old->head;
            int32_t oldLast = o.count - 1;
            moved[0] =
                h.fromComp != o.fromComp || h.fromPin != o.fromPin ||
                (o.count > 0 && (rec->crn[0].x != old->crn[0].x || rec->crn[0].y != old->crn[0].y));
            moved[1] = h.toComp != o.toComp || h.toPin != o.toPin ||
                       (oldLast >= 0 && (rec->crn[last].x != old->crn[oldLast].x ||
                                         rec->crn[last].y != old->crn[oldLast].y));
        }
        for (int32_t e = 0; e < 2; ++e)
            if (moved[e] && comp[e] != 0)
                if (ErrCode code = PinRule(comp[e], pin[e], fail.Slot())) return code;
    }
    // A segment without a width takes the net's.
    if (net->width == 0)
        for (int32_t i = 0; i < last; ++i)
            if (rec->crn[i].width == 0) return fail(kErrNetWidth, h.net);
    return 0;
}

// Nothing is changed before the check has passed. After that the record is completed in a copy,
// its ends are put on their pins, and it is stored and linked into its net.
void ConnPut(int32_t n, const Conn* record) {
    int32_t number = 0;
    if (ErrCode code = ConnPutCheck(n, record, &number)) ErrReport(code, number);
    auto local = std::make_unique<Conn>();
    CopyRecord(local.get(), record);
    ConnHead& h = local->head;
    bool trusted = DbIsTrusted();
    if (!trusted) {
        // Two or more corners form a path to be checked; fewer are made into a straight ratsnest
        // between the pins, unless a pending validation or rebuild keeps them as given.
        if (record->head.count >= 2)
            ConnCheckCorners(local.get());
        else if (!(DbHdr().flags & (kHdrNetValidate | kHdrNetRebuild)))
            ConnFillEnds(local.get());
        // Runs after ConnCheckCorners, which clears flag bytes beyond 7, so no arc bit is read
        // from a bad byte. ConnStore computes the box again for any corner dropped here.
        if (h.flags & kConnArc) ConnCheckArcs(local.get());
    }
    if (uint8_t* block = Slot(n)) {
        const Conn* old = RecOf(block);
        if (!trusted) {
            const ConnHead& o = old->head;
            int32_t last = h.count - 1, oldLast = o.count - 1;
            bool fromMoved =
                h.fromComp != o.fromComp || h.fromPin != o.fromPin ||
                (h.count > 0 && o.count > 0 &&
                 (local->crn[0].x != old->crn[0].x || local->crn[0].y != old->crn[0].y));
            bool toMoved = h.toComp != o.toComp || h.toPin != o.toPin ||
                           (last >= 0 && oldLast >= 0 &&
                            (local->crn[last].x != old->crn[oldLast].x ||
                             local->crn[last].y != old->crn[oldLast].y));
            // Only an end that changed is put back on its pin. An end that was already off its pin
            // and was not touched stays there.
            if (fromMoved) validateEnd(local.get(), 0);
            if (toMoved) validateEnd(local.get(), 1);
            // The link sits in the block still in the slot. Relinking before ConnStore works
            // because ConnStore carries the link over when it takes another block.
            if (h.net != o.net) {
                NetConnUnlink(n, o.net);
                NetConnLink(n, h.net);
            }
        }
        ConnStore(n, local.get());
        return;
    }
    if (!trusted) {
        validateEnd(local.get(), 0);
        validateEnd(local.get(), 1);
    }
    ConnStore(n, local.get());
    // A new connection can be linked only after ConnStore, since the block that holds the link
    // does not exist before.
    NetConnLink(n, h.net);
}

// Fills the gap with the last connection, so that indexes stay without holes, and answers the
// index that connection had. Callers holding that index must go on with n.
int32_t ConnDelete(int32_t n) {
    CheckIndex(n, kErrDeleteIndex);
    uint8_t* block = Slot(n);
    if (!block) ErrReport(kErrDeleteEmpty, n);
    int32_t old = g_count;
    // Unlinking needs both the net and the link from the block, so it comes before the block goes
    // to the free list.
    NetConnUnlink(n, RecOf(block)->head.net);
    g_free[size_t(BlockCorners(block))].push_back(block);
    SlotRef(n) = nullptr;
    if (n < old) {
        uint8_t* last = Slot(old);
        if (last) {
            int32_t net = RecOf(last)->head.net;
            // The lists hold indexes, so the moved connection leaves its net under the old index
            // and joins again under n. Its block stays where it is and only the slot pointers
            // change.
            NetConnUnlink(old, net);
            SlotRef(n) = last;
            SlotRef(old) = nullptr;
            NetConnLink(n, net);
        }
    }
    // The map swaps the two indexes and leaves the others alone. Deleting 3 of 10 maps 10 to 3 and
    // 3 to 10, and 10 then lies beyond the new count. Deleting the last one maps each index to
    // itself.
    std::vector<int16_t> map(size_t(old) + 1);
    for (int32_t i = 0; i <= old; ++i)
        map[size_t(i)] = int16_t(i);
    map[size_t(old)] = int16_t(n);
    map[size_t(n)] = int16_t(old);
    DbAttrRenumber(kRecConn, map.data(), old);
    AltRenumber(kRecConn, map.data(), old);
    SlotRef(old) = nullptr;
    SetCount(old - 1);
    DbSetModified();
    return old;
}

void ConnSwapLayout(void* record, int32_t bytes) {
    auto* base = static_cast<uint8_t*>(record);
    SwapByLayout(base, "L5W8");
    // The corner count comes from the size in bytes, so it does not depend on which byte order the
    // head is in: 64 bytes give (64 - 36) / 14 = 2 corners.
    int32_t corners = (bytes - kHeadBytes) / kCrnBytes;
    for (int32_t i = 0; i < corners; ++i)
        SwapByLayout(base + kHeadBytes + kCrnBytes * i, "L2W");
}

// ---- net lists ------------------------------------------------------------------

int32_t NetConnFirst(int32_t net) {
    if (net < 1 || net > NetCount()) ErrReport(kErrFirstNet, net);
    // A net added after the lists were last sized is valid but has no head yet, so its list is
    // empty.
    if (net > g_listNets) return 0;
    return g_heads[size_t(net)];
}

// Continues a walk begun with NetConnFirst; 0 ends it. Unlinking c clears its link, so a walk that
// unlinks must fetch the next index first.
int32_t NetConnNext(int32_t c) {
    CheckIndex(c, kErrNextIndex);
    if (!Slot(c)) return 0;
    return LinkOf(c);
}

void NetConnRebuild() {
    if (!g_ready) ErrReport(kErrRebuildNoLists, g_count);
    // Old heads are thrown away, and every link is written anew below.
    g_heads.assign(size_t(NetCount() + 1), 0);
    g_listNets = NetCount();
    for (int32_t c = 1; c <= g_count; ++c) {
        uint8_t* block = Slot(c);
        if (!block) continue;
        SetLink(block, 0);
        // Each connection goes to the front, so the rebuilt lists run from high to low:
        // connections 2, 5 and 7 of a net give 7, 5, 2.
        NetConnLink(c, RecOf(block)->head.net);
    }
}

// Copies the net's flags from the given record, not from the stored net, straight into the stored
// connections. ConnStore is not involved, so boxes, widths and the not-selected flag stay as they
// are.
void NetConnSetFlags(int32_t net, const Net* record) {
    if (net < 1 || net > NetCount()) ErrReport(kErrSetFlagsNet, net);
    // The two net bits are put into the connection flags unshifted, so kNetNoShove and kNetNoRipup
    // must have the same values as their connection counterparts.
    uint16_t set = uint16_t(record->flags & (kNetNoShove | kNetNoRipup));
    if (record->flags & kNetHighlight) set |= kConnHighlight;
    for (int32_t c = NetConnFirst(net); c != 0; c = NetConnNext(c)) {
        ConnHead& h = RecOf(Slot(c))->head;
        h.flags = uint16_t(
            (h.flags & ~(kConnNoShove | kConnNoRipup | kConnHighlight | kConnNetAttr)) | set);
    }
}

// ---- queries --------------------------------------------------------------------

int32_t ConnSameEnd(int32_t n, const Conn* record) {
    CheckIndex(n, kErrSameEndIndex);
    const Conn* c = ConnRef(n);
    if (!c) return 0;
    const int16_t a[2][2] = {{c->head.fromComp, c->head.fromPin}, {c->head.toComp, c->head.toPin}};
    const int16_t b[2][2] = {{record->head.fromComp, record->head.fromPin},
                             {record->head.toComp, record->head.toPin}};
    // Compares both ends of one with both ends of the other, so the direction of either connection
    // does not matter. Free ends, with component 0, match nothing.
    for (const auto& x : a)
        for (const auto& y : b)
            if (x[0] != 0 && x[0] == y[0] && x[1] == y[1]) return 1;
    return 0;
}

// k itself is not searched. Handing each answer back as k walks all connections of the component
// from high to low, until 0.
int32_t ConnFindCompBefore(int32_t c, int32_t k) {
    if (k < 1 || k > g_count + 1) ErrReport(kErrFindBefore, k);
    for (int32_t i = k - 1; i >= 1; --i) {
        uint8_t* block = Slot(i);
        if (!block) continue;
        const ConnHead& h = RecOf(block)->head;
        if (h.fromComp == c || h.toComp == c) return i;
    }
    return 0;
}

int32_t ConnFindComp(int32_t c) {
    return ConnFindCompBefore(c, g_count + 1);
}

int32_t ConnInBox(int32_t n) {
    CheckIndex(n, kErrInBoxIndex);
    const Conn* c = ConnRef(n);
    if (!c) return 0;
    const DbHeader& hd = DbHdr();
    // Boxes that only touch the edge of the display area still count as meeting it.
    if (c->head.minX > hd.dispMaxX || c->head.maxX < hd.dispMinX || c->head.minY > hd.dispMaxY ||
        c->head.maxY < hd.dispMinY)
        return 0;
    auto image = std::make_unique<Conn>();
    // This is more than a query: a connection that meets the area goes through AltSave, and a
    // non-zero answer from it turns the result into 0.
    if (AltSave(kRecConn, n, image.get())) return 0;
    return 1;
}

void ConnDump(const Conn* record, const char* label, int32_t detail) {
    const ConnHead& h = record->head;
    char line[600];
    // Used on records that may be wrong, so the net and both components are range-checked before
    // their names are looked up.
    const char* netName =
        (h.net >= 1 && h.net <= NetCount()) ? NameText(NetRef(h.net)->name) : "??";
    std::snprintf(line, sizeof line, "%s: Connection from %s.%d to ", label, CompLabel(h.fromComp),
                  int(h.fromPin));
    // The names come from a ring of text buffers; take each in turn.
    Append(line, sizeof line, CompLabel(h.toComp));
    char tail[200];
    std::snprintf(tail, sizeof tail, ".%d net \"", int(h.toPin));
    Append(line, sizeof line, tail);
    Append(line, sizeof line, netName);
    std::snprintf(tail, sizeof tail, "\" (%d)", int(h.net));
    Append(line, sizeof line, tail);
    DebugSink(line);
    if (!detail) return;
    std::snprintf(line, sizeof line, "\tFlags=");
    const struct {
        uint16_t bit;
        const char* word;
    } flagWords[] = {{kConnNotSelected, " Not-Selected"}, {kConnNoShove, " No-Shove"},
                     {kConnNoRipup, " No-Ripup"},         {kConnNetAttr, " NetAttr"},
                     {kConnHighlight, " Highlight"},      {kConnArc, " Arc"},
                     {kConnNoSweep, " No-Sweep"}};
    for (const auto& f : flagWords)
        if (h.flags & f.bit) Append(line, sizeof line, f.word);
    DebugSink(line);
    // Limits the loop to the corners a record has room for, as the count of a bad record may be
    // anything.
    int32_t count = h.count < 0 ? 0 : (h.count > kMaxCorners ? int32_t(kMaxCorners) : h.count);
    for (int32_t i = 0; i < count; ++i) {
        const Crn& c = record->crn[i];
        char part[80];
        std::snprintf(line, sizeof line, "    crn:%d", int(i));
        CoordPart(part, sizeof part, c.x, " [", ",");
        Append(line, sizeof line, part);
        CoordPart(part, sizeof part, c.y, "", "]");
        Append(line, sizeof line, part);
        std::snprintf(part, sizeof part, " V:%d", int(c.via));
        Append(line, sizeof line, part);
        if (i < count - 1) {
            std::snprintf(part, sizeof part, " Lev:%d W:%u", int(c.layer), unsigned(c.width));
            Append(line, sizeof line, part);
            const Crn& d = record->crn[i + 1];
            int64_t dx = int64_t(d.x) - c.x, dy = int64_t(d.y) - c.y;
            // Oblique means neither along an axis nor at 45 degrees: an offset of (300, -300) is
            // not marked, (300, 100) is.
            if (c.layer != 0 && dx != 0 && dy != 0 && dx != dy && dx != -dy)
                Append(line, sizeof line, " Oblique");
        }
        if (c.flags & kCrnLocked) Append(line, sizeof line, " Locked");
        if (c.flags & kCrnLatched) Append(line, sizeof line, " Latched");
        if (c.flags & kCrnArc) Append(line, sizeof line, " Arc");
        if (c.flags > 7) Append(line, sizeof line, " BadFlag");
        DebugSink(line);
    }
}

// Answers 1 when the pin, or anything joined to it by routed segments, has a pad on the layer. The
// walk marks and reverses stored connections in place, so each visit has to be ended by endVisit
// before returning.
int32_t PinReachesLayer(int32_t comp, int32_t pin, int32_t layer) {
    if (comp == 0) return 0;
    if (PinPadOnLayer(comp, pin, layer)) return 1;
    // A walk over the pins met so far, one frame per pin: each frame visits
    // its component's connections from the highest index down. The visit
    // mark keeps a connection from being walked twice on one path.
    struct Frame {
        int32_t comp, pin;
        int32_t next; // the exclusive start of the next search
        int32_t conn; // the connection being visited, 0 none
        bool reversed;
    };
    std::vector<Frame> stack;
    stack.push_back({comp, pin, g_count + 1, 0, false});
    auto endVisit = [](Frame& f) {
        Conn* c = RecOf(Slot(f.conn));
        c->head.flags &= uint16_t(~kConnVisit);
        if (f.reversed) ConnReverse(c);
        f.conn = 0;
        f.reversed = false;
    };
    int32_t answer = 0;
    while (!stack.empty() && !answer) {
        Frame& f = stack.back();
        // Coming back to this frame means that everything beyond its connection has been tried, so
        // the mark and any reversal are undone before the next search.
        if (f.conn != 0) endVisit(f);
        int32_t k = ConnFindCompBefore(f.comp, f.next);
        if (k == 0) {
            stack.pop_back();
            continue;
        }
        f.next = k;
        Conn* c = RecOf(Slot(k));
        bool reversed = false;
        // Turning the connection round makes this pin its start, so the code below has one
        // direction to handle.
        if (c->head.toComp == f.comp && c->head.toPin == f.pin) {
            ConnReverse(c);
            reversed = true;
        }
        // The search goes by component, so connections of its other pins turn up too. These and
        // the ones already on the path are put back as they were and skipped.
        if (c->head.fromComp != f.comp || c->head.fromPin != f.pin ||
            (c->head.flags & kConnVisit)) {
            if (reversed) ConnReverse(c);
            continue;
        }
        c->head.flags |= kConnVisit;
        f.conn = k;
        f.reversed = reversed;
        int32_t count = c->head.count;
        bool gap = false;
        for (int32_t i = 0; i < count; ++i) {
            // A via with a pad on the layer settles the question, but only vias before the first
            // unrouted segment are reached.
            if (c->crn[i].via != 0 && PadOnLayer(c->crn[i].via, layer)) {
                answer = 1;
                break;
            }
            if (i < count - 1 && c->crn[i].layer == 0) {
                gap = true;
                break;
            }
        }
        // The connection remains marked here; the next turn of the loop or the cleanup after it
        // ends the visit.
        if (answer || gap) continue;
        int32_t farComp = c->head.toComp, farPin = c->head.toPin;
        if (farComp == 0) continue; // a free end reaches nothing
        if (PinPadOnLayer(farComp, farPin, layer)) {
            answer = 1;
            continue;
        }
        // Adding a frame may move the stack's memory, so f must not be used after this.
        stack.push_back({farComp, farPin, g_count + 1, 0, false});
    }
    // An answer found deep in the walk leaves visits open in the frames below, and their marks and
    // reversals have to be undone as well.
    for (Frame& f : stack)
        if (f.conn != 0) endVisit(f);
    return answer;
}

// Answers the layer the net requires when both ends reach it, and 0 when the net requires none or
// an end fails.
int32_t ConnNetLevOk(const Conn* record) {
    int32_t net = record->head.net;
    if (!(NetRef(net)->flags & kNetReqLayer)) return 0;
    Attribute a;
    AttrScanStart(kAttrNetLayer, kRecNet, net, 0);
    if (!AttrScanNext(&a)) ErrReport(kErrLevNoAttr, net);
    int32_t layer = a.key2;
    if (layer == 0) ErrReport(kErrLevZero, net);
    if (PinReachesLayer(record->head.fromComp, record->head.fromPin, layer) &&
        PinReachesLayer(record->head.toComp, record->head.toPin, layer))
        return layer;
    return 0;
}

// ---- derived parts of a record ---------------------------------------------------

void ConnBox(Conn* record) {
    ConnHead& h = record->head;
    // The limits start inverted so that the first corner sets all four. A record without corners
    // keeps a minimum above its maximum.
    int64_t minX = INT32_MAX, minY = INT32_MAX, maxX = -INT32_MAX, maxY = -INT32_MAX;
    double unit = DbHdr().unitSize;
    int64_t allow = unit > 0 ? int64_t(kViaAllowanceInch / unit) : 0;
    auto widen = [&](int64_t x, int64_t y) {
        if (x < minX) minX = x;
        if (y < minY) minY = y;
        if (x > maxX) maxX = x;
        if (y > maxY) maxY = y;
    };
    uint16_t widest = 0;
    // All sums are done in 64 bits and cut only at the end, so a corner near the 32-bit range
    // cannot wrap the box round.
    for (int32_t i = 0; i < h.count; ++i) {
        const Crn& c = record->crn[i];
        widen(c.x, c.y);
        if (c.via != 0) {
            widen(int64_t(c.x) - allow, int64_t(c.y) - allow);
            widen(int64_t(c.x) + allow, int64_t(c.y) + allow);
        }
        if (i < h.count - 1 && c.width > widest) widest = c.width;
    }
    // Half the widest segment, as widths are counted in steps of connGrid: a width of 12 on a grid
    // of 100 grows the box by 600 on each side.
    int64_t grow = int64_t(widest) * DbHdr().connGrid / 2;
    h.minX = Clamp32(minX - grow);
    h.minY = Clamp32(minY - grow);
    h.maxX = Clamp32(maxX + grow);
    h.maxY = Clamp32(maxY + grow);
}

void ConnCheckCorners(Conn* record) {
    int32_t count = record->head.count;
    if (count < 2 || count > kConnMaxCorners) ErrReport(kErrCornerCount, count);
    int32_t layers = LayerCount();
    int32_t vias = DbHdr().viaCount;
    for (int32_t i = 0; i < count; ++i) {
        Crn& c = record->crn[i];
        if (i < count - 1) {
            if (c.layer > layers) ErrReport(kErrSegLayer, c.layer);
            if (c.via > vias) ErrReport(kErrViaType, c.via);
        }
        if (c.flags > 7) c.flags = 0;
    }
    ConnBox(record);
    // The design extent only grows here. Corners removed afterwards by ConnCheckArcs do not shrink
    // it again.
    DbExtentAdd(record->head.minX, record->head.minY, record->head.maxX, record->head.maxY);
}

// An arc is three corners in a row: start, centre with the arc flag, and end. Start and end must
// be equally far from the centre.
void ConnCheckArcs(Conn* record) {
    int32_t i = 0;
    while (i + 2 < record->head.count) {
        Crn* c = record->crn;
        if (!(c[i + 1].flags & kCrnArc)) {
            ++i;
            continue;
        }
        double r1 = std::hypot(double(c[i].x) - c[i + 1].x, double(c[i].y) - c[i + 1].y);
        double r2 = std::hypot(double(c[i + 2].x) - c[i + 1].x, double(c[i + 2].y) - c[i + 1].y);
        // Ten units of difference are allowed. Around a centre at (0, 0), a start at (100, 0) and
        // an end at (0, 105) stay an arc; with the end at (0, 115) the start corner goes.
        if (std::fabs(r2 - r1) > 10.0) {
            CrnDelete(record, i, 1);
            // The former centre is now corner i, with no arc around it.
            c[i].flags &= uint8_t(~kCrnArc);
            // The index stays, because the corners have moved up and the triple that now starts at
            // i has not been looked at.
            continue;
        }
        // Holding all three corners makes FitEnd carry them as one run, so a moved pin does not
        // bend the arc.
        for (int32_t j = i; j <= i + 2; ++j)
            c[j].flags |= kCrnLocked | kCrnLatched;
        c[i + 1].via = 0;
        ++i;
    }
}

void ConnDeriveFlags(Conn* record) {
    ConnHead& h = record->head;
    int32_t n = h.net;
    Net net;
    NetGet(n, &net);
    // Flags that follow from the net and the components are cleared and worked out again. Others,
    // such as the arc and no-sweep flags, are kept from the record.
    uint16_t flags = uint16_t(h.flags & ~(kConnNotSelected | kConnNoShove | kConnNoRipup |
                                          kConnNetAttr | kConnHighlight));
    if (net.flags & kNetNoShove) flags |= kConnNoShove;
    if (net.flags & kNetNoRipup) flags |= kConnNoRipup;
    if (net.flags & kNetHighlight) flags |= kConnHighlight;
    bool notSelected = (net.flags & kNetNoRoute) || (flags & kConnNoSweep);
    for (int32_t comp : {int32_t(h.fromComp), int32_t(h.toComp)})
        if (comp != 0 && (CompRef(comp)->flags & kCompNoRoute)) notSelected = true;
    if (notSelected) flags |= kConnNotSelected;
    h.flags = flags;
    bool changed = false;
    for (int32_t i = 0; i < h.count - 1; ++i) {
        Crn& c = record->crn[i];
        if (c.width == 0) {
            if (net.width == 0) ErrReport(kErrNetWidth, n);
            c.width = net.width;
        }
        // The net's width range only widens here: with 8 to 12 recorded, a segment of 6 makes it 6
        // to 12. A minimum of 0 means that none is recorded yet.
        if (c.width < net.minWidth || net.minWidth == 0) {
            net.minWidth = c.width;
            changed = true;
        }
        if (c.width > net.maxWidth) {
            net.maxWidth = c.width;
            changed = true;
        }
    }
    // The net is written back only when its range changed, so most likely-sized segments cost no
    // NetPut.
    if (changed) NetPut(n, &net);
}

void ConnFillEnds(Conn* record) {
    ConnHead& h = record->head;
    // Clears the corners the record did not have. One that was given survives, so a free end keeps
    // its point.
    for (int32_t i = h.count < 0 ? 0 : h.count; i < 2; ++i)
        std::memset(&record->crn[i], 0, sizeof(Crn));
    h.count = 2;
    for (int32_t e = 0; e < 2; ++e) {
        int32_t comp = e ? h.toComp : h.fromComp;
        // A free end has no pin to take a position from.
        if (comp == 0) continue;
        int32_t x, y;
        PinPos(comp, e ? h.toPin : h.fromPin, &x, &y);
        record->crn[e].x = x;
        record->crn[e].y = y;
    }
    for (int32_t i = 0; i < 2; ++i) {
        record->crn[i].layer = 0;
        record->crn[i].via = 0;
    }
    record->crn[1].width = 0;
    const Net* net = NetRef(h.net);
    record->crn[0].width =
        net->width ? net->width : (net->minWidth ? net->minWidth : net->maxWidth);
}

void validateEnd(Conn* record, int32_t end) {
    if (DbHdr().flags & kHdrRebuildAsked) return;
    const ConnHead& h = record->head;
    int32_t comp = end ? h.toComp : h.fromComp;
    int32_t pin = end ? h.toPin : h.fromPin;
    if (comp == 0 || h.count < 1) return;
    // The first corner belongs to the from end and the last corner to the to end, whatever the
    // path does in between.
    Crn& c = record->crn[end ? h.count - 1 : 0];
    int32_t px, py;
    PinPos(comp, pin, &px, &py);
    if (c.x == px && c.y == py) return;
    int32_t uu = DbHdr().userUnit;
    // Off quarter turns, a corner in the same user unit as the pin is close enough. With 100
    // units, 1234 and 1267 both give 12 and pass, while 1199 and 1201 give 11 and 12 and do not.
    if (CompRef(comp)->angle % kAngRight != 0 && uu > 0 && c.x / uu == px / uu &&
        c.y / uu == py / uu)
        return;
    // The dump comes before the correction, so it shows the corner as it was.
    ConnDump(record, "ConnPut/validateEnd", 1);
    c.x = px;
    c.y = py;
}

// ---- corner editing --------------------------------------------------------------

void CrnInsert(Conn* record, int32_t a, int32_t k) {
    int32_t count = record->head.count;
    if (a < 0 || a > count - 1) ErrReport(kErrInsertAt, a);
    // Insertion stops at kConnInsertLimit corners, so FitEnd compares its count with that limit
    // before it inserts.
    if (k < 1 || k > kConnInsertLimit - count) ErrReport(kErrInsertCount, k);
    Crn* c = record->crn;
    // With 4 corners, a = 1 and k = 2, corners 2 and 3 move to 4 and 5, and the gap at 2 and 3 is
    // filled with copies of corner 1.
    std::memmove(&c[a + 1 + k], &c[a + 1], size_t(count - 1 - a) * sizeof(Crn));
    // Cleared before the copies are made, so neither corner a nor its copies are held.
    c[a].flags = 0;
    for (int32_t i = a + 1; i <= a + k; ++i)
        c[i] = c[a];
    record->head.count = int16_t(count + k);
}

void CrnDelete(Conn* record, int32_t a, int32_t n) {
    int32_t count = record->head.count;
    if (a < 0 || a > count - 1) ErrReport(kErrDeleteAt, a);
    if (n < 0 || n > count - a) ErrReport(kErrDeleteCount, n);
    if (n == 0) return;
    Crn* c = record->crn;
    uint16_t narrowest = 0;
    // The segments around the deleted corners join into one that starts at a - 1 and takes the
    // narrowest of their widths. With widths 12 and 8, deleting the corner between them leaves one
    // segment of 8.
    if (a > 0) {
        narrowest = c[a - 1].width;
        for (int32_t i = a; i <= a + n - 1; ++i)
            if (c[i].width < narrowest) narrowest = c[i].width;
    }
    std::memmove(&c[a], &c[a + n], size_t(count - a - n) * sizeof(Crn));
    record->head.count = int16_t(count - n);
    if (a > 0) c[a - 1].width = narrowest;
}

void ConnReverse(Conn* record) {
    ConnHead& h = record->head;
    int32_t count = h.count;
    if (count > 0) {
        // In place: the corners turn round, then every segment's width and
        // layer move back to the corner that now starts it.
        std::reverse(record->crn, record->crn + count);
        for (int32_t i = 0; i + 1 < count; ++i) {
            record->crn[i].width = record->crn[i + 1].width;
            record->crn[i].layer = record->crn[i + 1].layer;
        }
        // The last corner starts no segment. For corners A, B, C with layers 1 and 2, the result
        // is C with 2, B with 1 and A with 0; vias and flags travel with their corners.
        record->crn[count - 1].width = 0;
        record->crn[count - 1].layer = 0;
    }
    std::swap(h.fromComp, h.toComp);
    std::swap(h.fromPin, h.toPin);
}

// Only points and segment layers count; widths, vias and flags may differ. The same path stored in
// the other direction is not the same here.
int32_t ConnSamePath(const Conn* a, const Conn* b) {
    int32_t count = a->head.count;
    if (count != b->head.count) return 0;
    for (int32_t i = 0; i < count; ++i) {
        const Crn& p = a->crn[i];
        const Crn& q = b->crn[i];
        if (p.x != q.x || p.y != q.y) return 0;
        if (i < count - 1 && p.layer != q.layer) return 0;
    }
    return 1;
}

void CrnRotate(Conn* record, int32_t cx, int32_t cy, int32_t angle, int32_t last) {
    int32_t a = AngNormalize(angle);
    if (last > record->head.count - 1) last = record->head.count - 1;
    for (int32_t i = 0; i <= last; ++i) {
        Crn& c = record->crn[i];
        int32_t dx = int32_t(int64_t(c.x) - cx), dy = int32_t(int64_t(c.y) - cy);
        // PtRotateExact takes the offset from the centre and leaves the turned board point in the
        // same two variables, so they are stored without adding the centre again.
        PtRotateExact(cx, cy, a, &dx, &dy);
        c.x = dx;
        c.y = dy;
    }
}

// Moves the path along with its pins, keeping as much routing as it can: the whole path when both
// ends move alike, otherwise each end by itself through FitEnd.
void ConnFitPins(Conn* record) {
    ConnHead& h = record->head;
    int32_t count = h.count;
    if (count < 2) return;
    bool routed = false;
    for (int32_t i = 0; i < count - 1 && !routed; ++i)
        routed = record->crn[i].layer != 0;
    struct End {
        int32_t comp, px, py;
        int64_t dx, dy; // corner to pin, in 64 bits
        int32_t turn;
    } ends[2];
    for (int32_t e = 0; e < 2; ++e) {
        End& end = ends[e];
        end = End{e ? h.toComp : h.fromComp, 0, 0, 0, 0, 0};
        if (end.comp == 0) continue;
        Component comp;
        // The component is read through the journal, whereas validateEnd goes by the stored
        // record.
        AltSave(kRecComponent, end.comp, &comp);
        PlacedPin pin;
        SymPinGet(&comp, e ? h.toPin : h.fromPin, &pin);
        const Crn& c = record->crn[e ? count - 1 : 0];
        end.px = pin.x;
        end.py = pin.y;
        end.dx = int64_t(pin.x) - c.x;
        end.dy = int64_t(pin.y) - c.y;
        if (routed) end.turn = JournalTurn(end.comp);
    }
    if (routed && ends[0].comp != 0 && ends[1].comp != 0) {
        // Both pins moved by the same amount, say (500, 0), so the whole path follows unchanged
        // and no segment becomes unrouted.
        if (ends[0].dx == ends[1].dx && ends[0].dy == ends[1].dy &&
            (ends[0].dx != 0 || ends[0].dy != 0)) {
            MoveCorners(record, count - 1, ends[0].dx, ends[0].dy);
            return;
        }
        // Both components turned alike, so the path turns as a rigid piece about its first pin.
        // The last corner is then set to its own pin outright, so that the end lies exactly on it.
        if (ends[0].turn == ends[1].turn && ends[0].turn != 0) {
            MoveCorners(record, count - 1, ends[0].dx, ends[0].dy);
            CrnRotate(record, record->crn[0].x, record->crn[0].y, ends[0].turn, count - 1);
            record->crn[count - 1].x = ends[1].px;
            record->crn[count - 1].y = ends[1].py;
            return;
        }
    }
    if (ends[0].comp != 0) FitEnd(record, ends[0].px, ends[0].py, ends[0].turn, routed);
    if (ends[1].comp != 0) {
        // FitEnd works on end 0 only, so the record is turned round for the other end and back
        // again. This also holds when the first fit inserted a corner.
        ConnReverse(record);
        FitEnd(record, ends[1].px, ends[1].py, ends[1].turn, routed);
        ConnReverse(record);
    }
}

void ConnFitAll() {
    auto record = std::make_unique<Conn>();
    for (int32_t c = 1; c <= g_count; ++c) {
        // Slots without a record are passed over; the one buffer is filled anew for each
        // connection.
        if (ConnGet(c, record.get()) == 0) continue;
        ConnFitPins(record.get());
        ConnPut(c, record.get());
    }
}

// ---- registration ------------------------------------------------------------------

void ConnRegister() {
    // The wrapper drops the index ConnDelete answers, as the table's delete entry returns nothing.
    void (*del)(int32_t) = [](int32_t n) { ConnDelete(n); };
    DbRegisterTable<&ConnGet, &ConnPut, &ConnRef>(
        kRecConn, {.init = &ConnTableInit, .free = &ConnTableFree, .add = &ConnAdd, .del = del});
    DbRegisterValidateStep(kHdrConnFit, &ConnFitAll);
    // On a component renumbering the ends are mapped by the first hook, and the net lists are
    // rebuilt by the last one.
    CompSetConnRenumberHook(&ConnCompRenumber);
    CompSetConnRebuildHook(&NetConnRebuild);
}

void ConnTestLayout(ConnLayout* out) {
    out->lowPointers = int32_t(g_low.size());
    out->highPointers = int32_t(g_high.size());
    out->capacity = g_capacity;
    int32_t blocks = 0;
    for (const auto& list : g_free)
        blocks += int32_t(list.size());
    out->freeBlocks = blocks;
}

// Asks SlotRef where slot n lies and answers 1 for the high table or 0 for the low one, with the
// position inside it. n must be within the capacity.
int32_t ConnTestSlotPlace(int32_t n, int32_t* position) {
    uint8_t** p = &SlotRef(n);
    if (!g_high.empty() && p >= g_high.data() && p < g_high.data() + g_high.size()) {
        *position = int32_t(p - g_high.data());
        return 1;
    }
    *position = int32_t(p - g_low.data());
    return 0;
}
