// The net table in pages of 2,336 records from pool 2, the required-layer
// check of a net's pins, and the note list.
#include "db/nets.h"
#include "db/obstacles.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "db/altjournal.h"
#include "db/attrs.h"
#include "db/chains.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/markers.h"
#include "db/names.h"
#include "db/pool.h"
#include "db/symbols.h"
#include "db/tablemodule.h"

namespace {

// Net records sit in pool pages and are numbered from 1 without gaps, so a deletion or a sort
// moves records and must then carry a map of old to new numbers through connections, obstacles,
// attributes and journal. Storing goes through NetPut, which recomputes the flags that depend on
// net type and attributes before the record reaches its slot. The validation passes run every net
// through that same path and then hand it to the chain ordering. Notes are a separate linked list
// that only grows at its tail, read through a remembered position. Both counts are mirrored in the
// database header.
enum : ErrCode {
    kErrPage = 5233023,
    kErrTooMany = 5233025,
    kErrDeleteIndex = 5233030,
    kErrDeleteOtherNet = 5233036,
    kErrGetIndex = 5233040,
    kErrPutIndex = 5233050,
    kErrLevIndex = 5238140,
    kErrLevNoAttr = 5238113,
    kErrLevZero = 5238116,
    kErrLevListFull = 5238142,
    kErrNoteLong = 5246010,
    kErrNoteBlock = 5246020,
    kErrNoteIndex = 5246040,
    kErrNoteBroken = 5246073,
};

// 8,001 pins; NetLevCheck reports an error rather than list one more.
constexpr int32_t kPinListMax = 64008 / 8; // pins the check's list holds

// Pages are allocated when first needed and kept when nets are deleted. Slot 0 of page 0 belongs
// to no net, because numbering starts at 1.
Net* g_page[kNetPages] = {};
int32_t g_count = 0;

// Does no range check, so callers check n first. Net 2,335 is the last slot of page 0 and net
// 2,336 the first of page 1.
Net* Slot(int32_t n) {
    return &g_page[n / kNetPageSize][n % kNetPageSize];
}

// Keeps the header's count equal to g_count; a change of the number of nets goes through here,
// except in NetReset, which leaves the header alone.
void SetCount(int32_t count) {
    g_count = count;
    DbHdr().netCount = int16_t(count);
}

// True when an attribute of the kind is keyed by net n (any second key).
bool NetHasAttr(int32_t kind, int32_t n) {
    Attribute a;
    AttrScanStart(kind, kRecNet, n, 0);
    return AttrScanNext(&a);
}

// Renumbers the net of every connection through the map and stores the
// changed ones.
void ConnNetsRenumber(const int16_t* map, int32_t count) {
    // ConnRef gives a read-only record, so the change is made in a scratch copy and stored from
    // there. The scratch buffer must be popped again on the way out.
    Conn* local = static_cast<Conn*>(ScratchPush());
    for (int32_t c = 1; c <= ConnCount(); ++c) {
        const Conn* ref = ConnRef(c);
        if (!ref) continue;
        int32_t net = ref->head.net;
        // Connections of no net (0) and numbers outside the map stay as they are, and an unchanged
        // number saves the store.
        if (net < 1 || net > count || map[net] == net) continue;
        ConnCopy(local, ref);
        local->head.net = map[net];
        ConnStore(c, local);
    }
    ScratchPop(local);
}

// ---- notes ------------------------------------------------------------------

struct NoteBlock {
    NoteBlock* next;
    // Declared with one character, but NoteAdd allocates the block long enough for the whole text.
    char text[1]; // the text and its zero
};

NoteBlock* g_noteHead = nullptr;
NoteBlock* g_noteTail = nullptr;
int32_t g_noteCount = 0;
// The note read last and its number, so that reading notes in order takes one step each instead of
// a walk from the head. Appending leaves it valid, since blocks never move.
NoteBlock* g_cursor = nullptr;
int32_t g_cursorIndex = 0;
int32_t g_noteSteps = 0;

} // namespace

void NetInit() {
    for (Net*& page : g_page)
        page = nullptr;
    SetCount(0);
}

void NetReset() {
    for (Net*& page : g_page)
        page = nullptr;
    g_count = 0;
    // The node lists are indexed by net number, so they go together with the table.
    NetNodeListFree();
}

int32_t NetCount() {
    return g_count;
}

int32_t NetAdd() {
    // The count is a signed 16-bit number: one more net would wrap it.
    if (g_count >= kNetMax) ErrOutOfMemory(kErrTooMany);
    int32_t n = g_count + 1;
    Net*& page = g_page[n / kNetPageSize];
    // The page may exist already, either from an earlier net on it or because nets were deleted
    // since; it is then used again.
    if (!page)
        page = static_cast<Net*>(PoolAlloc(int32_t(sizeof(Net)) * kNetPageSize, kPoolDb, kErrPage));
    DbRecInit(kRecNet, Slot(n), n);
    SetCount(n);
    DbSetModified();
    return n;
}

void NetGet(int32_t n, Net* out) {
    if (n < 1 || n > g_count) ErrReport(kErrGetIndex, n);
    std::memcpy(out, Slot(n), sizeof(Net));
}

const Net* NetRef(int32_t n) {
    if (n < 1 || n > g_count) ErrReport(kErrGetIndex, n);
    return Slot(n);
}

ErrCode NetPutCheck(int32_t n, const Net*, int32_t* number) {
    PutRefusal fail(number);
    return n < 1 || n > g_count ? fail(kErrPutIndex, n) : 0;
}

void NetPut(int32_t n, const Net* record) {
    int32_t number = 0;
    if (ErrCode code = NetPutCheck(n, record, &number)) ErrReport(code, number);
    // Works on a copy, so the caller's record keeps its flags and record id even when the stored
    // ones differ.
    Net net;
    std::memcpy(&net, record, sizeof net);
    if (DbIsTrusted()) {
        std::memcpy(Slot(n), &net, sizeof net);
        DbSetModified();
        return;
    }
    if (net.recordId == 0) net.recordId = DbNextRecordId();
    // The three derived bits are never taken from the caller: they are cleared here and set again
    // only where the type or an attribute calls for them. Given 0x0011 with net type 0 and no such
    // attributes, 0x0001 is stored, and the difference passes the flags on to the connections.
    uint16_t flags = uint16_t(net.flags & ~(kNetNoRecon | kNetAttr7 | kNetReqLayer));
    if (net.netType == 1 || net.netType == 64) flags |= kNetNoRecon;
    if (NetHasAttr(kAttrNetKind7, n)) flags |= kNetAttr7;
    if (NetHasAttr(kAttrNetLayer, n)) flags |= kNetReqLayer;
    bool differ = flags != net.flags;
    net.flags = flags;
    if (differ) NetConnSetFlags(n, &net);
    std::memcpy(Slot(n), &net, sizeof net);
    DbSetModified();
}

int32_t NetFind(const char* text) {
    NameId id = NameLookup(text);
    // The lookup stores nothing. It gives 0 for an empty text and for a long text no record can be
    // using, so the scan is skipped and an unnamed net is never found.
    if (id == 0) return 0;
    for (int32_t n = 1; n <= g_count; ++n)
        if (Slot(n)->name == id) return n;
    return 0;
}

void NetDelete(int32_t n) {
    if (n < 1 || n > g_count) ErrReport(kErrDeleteIndex, n);
    // Asks for the first connection again after each deletion instead of stepping on from one that
    // is gone.
    for (int32_t c = NetConnFirst(n); c != 0; c = NetConnFirst(n)) {
        if (ConnRef(c) && ConnRef(c)->head.net != n) ErrReport(kErrDeleteOtherNet, c);
        ConnDelete(c);
    }
    int32_t old = g_count;
    // Going upward, each record is copied down before its own slot is overwritten.
    for (int32_t i = n; i < old; ++i)
        std::memcpy(Slot(i), Slot(i + 1), sizeof(Net));
    // Old number to new. Deleting net 2 of 5 gives 1, 3, 4, 5 the new numbers 1, 2, 3, 4, while
    // the entry of net 2 itself is switched between 5 and 0 according to who reads the map next.
    std::vector<int16_t> map(size_t(old) + 1);
    for (int32_t i = 0; i <= old; ++i)
        map[size_t(i)] = int16_t(i < n ? i : i - 1);
    map[size_t(n)] = int16_t(old);
    // The connections of later nets move down with them; the net records
    // are already in place.
    ConnNetsRenumber(map.data(), old);
    // Attributes of the deleted net lose their values; in the journal it
    // moves one past the new last net, where an undo finds it again.
    map[size_t(n)] = 0;
    ObsNetRenumber(map.data(), old); // its obstacles belong to no net now
    DbAttrRenumber(kRecNet, map.data(), old);
    map[size_t(n)] = int16_t(old);
    AltRenumber(kRecNet, map.data(), old);
    std::memset(Slot(old), 0, sizeof(Net));
    SetCount(old - 1);
    DbSetModified();
    // Comes last, when connections and count both hold the new numbering.
    NetConnRebuild();
}

int32_t NetSort(int32_t n) {
    int32_t count = g_count;
    std::vector<int16_t> map = DbSortIndex(
        count, [](int32_t row) { return NameText(Slot(row)->name); },
        [](int32_t a, int32_t b) {
            Net t;
            std::memcpy(&t, Slot(a), sizeof t);
            std::memcpy(Slot(a), Slot(b), sizeof t);
            std::memcpy(Slot(b), &t, sizeof t);
        });
    // An empty map means the order did not change, so no reference needs to follow.
    if (map.empty()) return n;
    ConnNetsRenumber(map.data(), count);
    ObsNetRenumber(map.data(), count);
    NetConnRebuild();
    DbSetModified();
    DbAttrRenumber(kRecNet, map.data(), count);
    AltRenumber(kRecNet, map.data(), count);
    PoolReset(kPoolRenumber);
    return (n >= 1 && n <= count) ? map[size_t(n)] : n;
}

void NetValidate() {
    for (int32_t n = g_count; n >= 1; --n) {
        Net net;
        NetGet(n, &net);
        net.flags &= uint16_t(~kNetLostEnd);
        // The put also derives the attribute and type flags afresh, so validation brings them up
        // to date.
        NetPut(n, &net);
        ChainOrderNetChecked(n);
    }
}

// True for a net whose connections are never rebuilt from its copper.
static bool NetKeepsConns(int32_t n) {
    const Net* net = Slot(n);
    return (net->flags & kNetNoRoute) || (net->netType & 0x01);
}

void NetRebuildAll() {
    // Nets that are not rebuilt keep their connections as they are.
    for (int32_t c = 1; c <= ConnCount(); ++c) {
        const Conn* conn = ConnRef(c);
        if (conn && !NetKeepsConns(conn->head.net)) NetNodeListBuild(conn);
    }
    for (int32_t c = ConnCount(); c >= 1; --c) {
        const Conn* conn = ConnRef(c);
        if (conn && !NetKeepsConns(conn->head.net)) ConnDelete(c);
    }
    // List 0 holds the copper of no net. It is handled before the nets are ordered, so that copper
    // assigned to a net is there when its turn comes.
    if (NetNodeListsExist()) ChainOrderNet(0);
    for (int32_t n = g_count; n >= 1; --n) {
        Net net;
        // Read only now, because building the node lists may have stored new minimum and maximum
        // widths in the record.
        NetGet(n, &net);
        net.flags &= uint16_t(~kNetLostEnd);
        NetPut(n, &net);
        if (!NetKeepsConns(n)) ChainOrderNet(n);
    }
}

bool NetReqLayerFits(int32_t n) {
    // A number out of range or a net without the flag has nothing to check and counts as fitting.
    if (n < 1 || n > g_count || !(Slot(n)->flags & kNetReqLayer)) return true;
    Attribute a;
    AttrScanStart(kAttrNetLayer, kRecNet, n, 0);
    return AttrScanNext(&a) && a.key2 != 0;
}

int32_t NetLevCheck(int32_t n) {
    if (n < 1 || n > g_count) ErrReport(kErrLevIndex, n);
    if (!(Slot(n)->flags & kNetReqLayer)) return 1;
    Attribute a;
    AttrScanStart(kAttrNetLayer, kRecNet, n, 0);
    if (!AttrScanNext(&a)) ErrReport(kErrLevNoAttr, n);
    int32_t layer = a.key2;
    if (layer == 0) ErrReport(kErrLevZero, n);
    struct PinEntry {
        int16_t comp, pin;
        bool reaches;
    };
    // Each pin is listed once however many connections meet there, so a pin that misses the layer
    // gets one marker, not one per connection.
    std::vector<PinEntry> pins;
    for (int32_t c = NetConnFirst(n); c != 0; c = NetConnNext(c)) {
        const Conn* conn = ConnRef(c);
        if (!conn) continue;
        const int16_t ends[2][2] = {{conn->head.fromComp, conn->head.fromPin},
                                    {conn->head.toComp, conn->head.toPin}};
        for (const auto& end : ends) {
            // Component 0 means this end is not on a pin.
            if (end[0] == 0) continue;
            bool seen = false;
            for (const PinEntry& p : pins)
                seen = seen || (p.comp == end[0] && p.pin == end[1]);
            if (seen) continue;
            if (int32_t(pins.size()) >= kPinListMax) ErrReport(kErrLevListFull, n);
            pins.push_back({end[0], end[1], PinReachesLayer(end[0], end[1], layer) != 0});
        }
    }
    int32_t answer = 1;
    for (const PinEntry& p : pins) {
        if (p.reaches) continue;
        answer = 0;
        PlacedPin placed;
        CompPinXY(p.comp, p.pin, &placed);
        ErrorMarker m{};
        m.x = placed.x;
        m.y = placed.y;
        m.id1 = CompRef(p.comp)->recordId;
        m.kind1 = kRecComponent;
        m.sub1 = p.pin;
        m.type = kMarkerBadSmdToPlane;
        int32_t k = MarkerAdd();
        // When no marker could be added, the answer is still 0; only the marker is missing.
        if (k != 0) MarkerPut(k, &m);
    }
    return answer;
}

// ---- notes ------------------------------------------------------------------

void NoteInit() {
    g_noteHead = g_noteTail = nullptr;
    g_noteCount = 0;
    g_cursor = nullptr;
    g_cursorIndex = 0;
    DbHdr().noteCount = 0;
}

void NoteReset() {
    g_noteHead = g_noteTail = nullptr;
    g_noteCount = 0;
    g_cursor = nullptr;
    g_cursorIndex = 0;
}

int32_t NoteCount() {
    return g_noteCount;
}

int32_t NoteAdd(const char* text) {
    // The length is checked before the count, so an overlong text is an error even when the list
    // is full.
    size_t length = std::strlen(text);
    if (length > size_t(kTextChars - 1)) ErrReport(kErrNoteLong, int32_t(length));
    if (g_noteCount >= kNoteMax) return 0;
    // Pool pieces are 4-byte aligned; the link needs 8.
    auto* raw = static_cast<uint8_t*>(
        PoolAlloc(int32_t(offsetof(NoteBlock, text) + length + 1 + 4), kPoolDb, kErrNoteBlock));
    // Rounding up moves a 4-byte aligned address by 0 or 4 bytes, which the 4 extra bytes
    // requested above cover.
    auto* block =
        reinterpret_cast<NoteBlock*>((reinterpret_cast<uintptr_t>(raw) + 7) & ~uintptr_t(7));
    block->next = nullptr;
    std::memcpy(block->text, text, length + 1);
    if (g_noteTail)
        g_noteTail->next = block;
    else
        g_noteHead = block;
    g_noteTail = block;
    ++g_noteCount;
    DbHdr().noteCount = int16_t(g_noteCount);
    DbSetModified();
    return g_noteCount;
}

void NoteGet(int32_t n, char* buffer) {
    if (n < 1 || n > g_noteCount) ErrReport(kErrNoteIndex, n);
    // The list links forward only, so an earlier note means starting at the head again. After note
    // 3, note 5 takes two steps; note 2 then restarts and takes one.
    if (!g_cursor || n < g_cursorIndex) {
        g_cursor = g_noteHead;
        g_cursorIndex = 1;
        if (!g_cursor) ErrReport(kErrNoteBroken, n);
    }
    while (g_cursorIndex < n) {
        g_cursor = g_cursor->next;
        ++g_noteSteps;
        if (!g_cursor) {
            // The cursor is null here; the index is cleared with it so that the next read starts
            // from the head.
            g_cursorIndex = 0;
            ErrReport(kErrNoteBroken, n);
        }
        ++g_cursorIndex;
    }
    std::memcpy(buffer, g_cursor->text, std::strlen(g_cursor->text) + 1);
}

int32_t NoteTestSteps() {
    return g_noteSteps;
}

void NetRegister() {
    DbRegisterTable<&NetGet, &NetPut, &NetRef>(
        kRecNet, {.init = &NetInit, .free = &NetReset, .add = &NetAdd, .del = &NetDelete});
    DbRegisterModule(kRecNote, {.init = &NoteInit, .free = &NoteReset});
    DbRegisterValidateStep(kHdrNetValidate, &NetValidate);
    DbRegisterValidateStep(kHdrNetRebuild, &NetRebuildAll);
}

int32_t NetAllowsLayer(const Net* net, int32_t layer) {
    if (layer < 1 || layer > kMaxLayers) return 0;
    // Layer 1 is the lowest bit: a level of 5 allows layers 1 and 3 but not 2. The range check
    // above also keeps the shift within the 32 bits.
    return (uint32_t(net->netLevel) >> (layer - 1)) & 1u;
}
