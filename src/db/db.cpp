// The database as a whole: module registry, start and end, validation, the
// generic record access by type, default records and sizes, renumbering of
// references and the index sort.
#include "db/db.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "db/altjournal.h"
#include "db/err.h"
#include "db/names.h"
#include "db/pool.h"
#include "db/strutil.h"
#include "db/value.h"

namespace {

// Each generic record call below has two codes: a "Type" code when its own type list rejects the
// type, and a "Missing" code when the type is listed but no handler is registered for it.
enum : ErrCode {
    kErrInitValid = 21250,
    kErrValidateInvalid = 21251,
    kErrStepBit = 21252,
    kErrRegisterType = 21253,
    kErrRecSizeType = 21272,
    kErrThruLayers = 21273,
    kErrRecInitType = 21274,
    kErrNewType = 21280,
    kErrDeleteType = 21281,
    kErrGetType = 21282,
    kErrPutType = 21283,
    kErrNewMissing = 21284,
    kErrDeleteMissing = 21285,
    kErrGetMissing = 21286,
    kErrPutMissing = 21287,
    kErrRenumberLayers = 21290,
    kErrRenumberType = 21291,
    kErrLcm = 21295,
};

// Type numbers index the registry directly, so usable types are 1..23. Slot 0 exists but
// registration rejects it, and a new type number of 24 or more needs this raised first.
constexpr int32_t kTypeSlots = 24;

// Handlers start out null and stay so until a module registers, hence the null tests before the
// calls.
DbModuleOps g_modules[kTypeSlots];
bool g_builtinsDone = false;
// While this is set, record puts may relax their checks, as ConnPut does. DbValidate clears it
// before each step that a header flag asks for.
bool g_trusted = false;

// The rebuild steps of DbValidate in the order they run; bit 0 is the range
// check at the end.
struct ValidateStep {
    // The header flag that requests the step; 0 marks the entry that runs on every validation
    // without a request.
    uint16_t bit;
    // Null until a module registers its step. A null step is skipped before its flag is looked at,
    // so the request stays pending in the header.
    void (*step)();
};
// The order carries meaning: a step can request only later entries within the same pass. The
// connection fit relies on this, since it raises kHdrNetValidate, which stands two entries further
// down.
ValidateStep g_steps[] = {
    {kHdrOutlines, nullptr},
    {kHdrNameTexts, nullptr},
    {kHdrConnFit, nullptr},
    {kHdrNetRebuild, nullptr},
    {kHdrNetValidate, nullptr},
    {kHdrLayerValidate, nullptr},
    {0, nullptr},
};

// Module order of DbInit: names, attributes, sweeps, placement strategy,
// notes, layers, thru codes, packages, symbols, components, nets,
// connections, obstacles, texts, colours, plot reports, Table23, markers.
const int32_t kInitOrder[] = {4, 16, 2, 3, 14, 5, 6, 8, 7, 9, 10, 11, 12, 13, 15, 17, 23, 18};
// Module order of DbFree; the attributes, whose buckets live in pool 2, go
// last.
const int32_t kFreeOrder[] = {4, 14, 5, 6, 8, 7, 9, 10, 11, 12, 13, 15, 17, 23, 18, 2, 3, 16};

// The flag is set before the call because the registration functions come back through here. A
// module registered from inside DbRegisterBuiltins then finds the flag set instead of starting the
// built-ins again.
void EnsureBuiltins() {
    if (!g_builtinsDone) {
        g_builtinsDone = true;
        DbRegisterBuiltins();
    }
}

bool InList(int32_t type, std::initializer_list<int32_t> list) {
    for (int32_t t : list)
        if (t == type) return true;
    return false;
}

// Types 4 and 14 have a turn in the init and free orders but are not reachable through generic get
// and put.
bool GetPutType(int32_t type) {
    return InList(type, {2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 23});
}
// The get and put list without 2, 3 and 16: records of those types can be read and stored here but
// not deleted.
bool DeleteType(int32_t type) {
    return InList(type, {5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 18, 23});
}
// The delete list without 8, so a record of type 8 can be deleted through the generic calls but
// not appended.
bool NewType(int32_t type) {
    return InList(type, {5, 6, 7, 9, 10, 11, 12, 13, 15, 17, 18, 23});
}

// The size follows the layer count in the header at the moment of the call. A thru code buffer
// sized before the layer count changed no longer matches afterwards.
int32_t ThruSize() {
    int32_t layers = DbHdr().layerCount;
    if (layers < 0 || layers > kMaxLayers) ErrReport(kErrThruLayers, layers);
    return ThruRecSizeFor(layers);
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// A reference 1..count goes through the map; any other value stays.
int32_t Mapped(int32_t r, const int16_t* map, int32_t count) {
    // The map needs count + 1 entries, and map[0] is not read. With count 3 and the map {0, 2, 3,
    // 1}, reference 1 becomes 2, while 0, -1 and 4 come back unchanged.
    return (r >= 1 && r <= count) ? map[r] : r;
}

// Expects a record already zeroed by DbRecInit and sets only what differs from zero.
void DefaultSweep(Sweep& s, int32_t row) {
    std::strcpy(s.name, "Default");
    s.diagonal = 3;
    const uint16_t pass[5] = {0x1012, 0x0012, 0x0012, 0x0012, 0};
    const uint8_t via[5] = {50, 20, 50, 80, 100};
    const uint8_t retry[5] = {50, 80, 80, 80, 100};
    const uint8_t limit[5] = {50, 100, 100, 100, 100};
    const uint8_t attempts[5] = {50, 100, 100, 100, 50};
    for (int i = 0; i < 5; ++i) {
        s.passFlags[i] = pass[i];
        s.via[i] = via[i];
        s.retry[i] = retry[i];
        s.limit[i] = limit[i];
        s.attempts[i] = attempts[i];
    }
    s.layerCount = 2;
    s.usedLayers = 2;
    const uint8_t dirHigh[14] = {75, 25, 80, 20, 85, 15, 90, 10, 75, 25, 75, 25, 75, 25};
    // Per-layer entries are indexed by layer number, so entry 0 keeps its zero. Layers 1..8 are
    // enabled although the default layer count is 2.
    for (int l = 1; l <= kMaxLayers; ++l) {
        s.enable[l] = l <= 8 ? 1 : 0;
        // Up to layer 16 the value alternates, 51 on odd and 49 on even layers; above that it
        // comes from the table, layer 17 taking entry 0. The table's 14 entries reach layer 30, so
        // a larger kMaxLayers needs a longer table.
        s.dir[l] = l <= 16 ? (l % 2 ? 51 : 49) : dirHigh[l - 17];
        s.cost[l] = 50;
        s.between[l] = l <= 16 ? 0 : 50;
    }
    s.box[0] = 210;
    s.box[1] = 180;
    s.box[2] = 60;
    s.box[3] = 50;
    s.boxPercent[0] = 28;
    s.boxPercent[1] = 28;
    s.backColor = 0xFFFFFF;
    s.edgeColor = 0x808080;
    s.primary = 8;
    s.secondary = 2;
    s.compOutlineColor = 0x05FF00FF;
    s.compNameColor = 0x0BFFFFFF;
    s.value224 = 0x0BFFFFFF;
    std::snprintf(s.name, sizeof s.name, "Sweep %d", int(row));
}

} // namespace

// ---- registry ---------------------------------------------------------------

void DbRegisterModule(int32_t type, const DbModuleOps& ops) {
    // The built-ins go in first, so a registration made from outside replaces a built-in one
    // rather than being overwritten by it later. The whole handler set is replaced: to change one
    // handler, fetch the set with DbModuleGet, alter it and register it again.
    EnsureBuiltins();
    if (type < 1 || type >= kTypeSlots) ErrReport(kErrRegisterType, int32_t(type));
    g_modules[type] = ops;
}

// Answers a copy, so changing it has no effect until it is registered. A type out of range gives
// an empty set, not an error.
DbModuleOps DbModuleGet(int32_t type) {
    EnsureBuiltins();
    if (type < 1 || type >= kTypeSlots) return DbModuleOps{};
    return g_modules[type];
}

// Null means either a type out of range or a module without direct record access, so callers need
// another way to read the record.
DbRecordRef DbModuleRef(int32_t type) {
    EnsureBuiltins();
    if (type < 1 || type >= kTypeSlots) return nullptr;
    return g_modules[type].ref;
}

// Only bits already in the step table are accepted, including 0 for the final range check. A
// second registration for a bit replaces the first.
void DbRegisterValidateStep(uint16_t bit, void (*step)()) {
    EnsureBuiltins();
    for (ValidateStep& s : g_steps) {
        if (s.bit == bit) {
            s.step = step;
            return;
        }
    }
    ErrReport(kErrStepBit, int32_t(bit));
}

// Null stands both for an unknown bit and for a step not yet registered. A module can use the
// answer to call the earlier step from its own replacement.
void (*DbValidateStepGet(uint16_t bit))() {
    EnsureBuiltins();
    for (const ValidateStep& s : g_steps)
        if (s.bit == bit) return s.step;
    return nullptr;
}

// ---- start, end, validation -----------------------------------------------

void DbInit() {
    EnsureBuiltins();
    // A design that is already valid must go through DbFree first; initialising over it would set
    // the module tables up a second time.
    if (DbHdr().valid == 1) ErrFatal(kErrInitValid);
    for (int32_t type : kInitOrder)
        if (g_modules[type].init) g_modules[type].init();
    // Set only after the init handlers have run, so a design never counts as valid while half set
    // up. Clearing the modified mark last also drops any change the handlers themselves recorded.
    DbHdr().valid = 1;
    DbHdr().modified = 0;
}

void DbFree() {
    EnsureBuiltins();
    // Cleared before the first table goes, so code that tests the flag during the teardown sees no
    // valid design.
    DbHdr().valid = 0;
    for (int32_t type : kFreeOrder)
        if (g_modules[type].free) g_modules[type].free();
    // The pool is emptied only after the modules' free handlers, which may still need to reach
    // blocks in it.
    PoolReset(kPoolDb);
    // The journal's images belong to the design just freed: an undo after a
    // new design or a load must not bring them back.
    AltForget();
}

// Answers 0 when the steps ran. Inside an open journal level it answers the depth and does
// nothing, leaving the request flags set for a later call.
int32_t DbValidate() {
    EnsureBuiltins();
    int32_t depth = AltDepth();
    if (depth > 0) return depth;
    if (DbHdr().valid != 1) ErrFatal(kErrValidateInvalid);
    for (const ValidateStep& s : g_steps) {
        if (!s.step) continue;
        if (s.bit == 0) {
            s.step(); // the range check clears the trusted flag itself
            continue;
        }
        // The flags are read afresh for each entry, which is how a request raised by an earlier
        // step is seen in the same pass.
        if (!(DbHdr().flags & s.bit)) continue;
        // Puts made by the step must go through the full checks. The former setting is not
        // restored afterwards.
        DbSetTrusted(false);
        s.step();
        // Cleared after the step, so a request the step raises for itself is dropped, while one
        // for another step survives. With only kHdrConnFit set, the fit runs, its bit goes,
        // kHdrNetValidate comes on, and the loop then reaches that entry.
        DbHdr().flags &= uint16_t(~s.bit);
        if (s.bit == kHdrConnFit)
            DbHdr().flags |= kHdrNetValidate; // fitted connections need their chains
    }
    return 0;
}

// ---- generic record access --------------------------------------------------

int32_t DbNewRecord(int32_t type) {
    EnsureBuiltins();
    if (!NewType(type)) ErrReport(kErrNewType, type);
    if (!g_modules[type].add) ErrReport(kErrNewMissing, type);
    return g_modules[type].add();
}

// Tries to put the record back at its old index. An insert answer of 0, or a module without
// insert, falls back to appending, so the caller must use the returned index and not assume the
// one it asked for.
int32_t DbRestoreRecord(int32_t type, int32_t index) {
    EnsureBuiltins();
    if (NewType(type) && g_modules[type].insert)
        if (int32_t at = g_modules[type].insert(index)) return at;
    return DbNewRecord(type);
}

// Other records can change number here: deleting a connection moves the last one into the freed
// slot. A loop that deletes several records should run from the highest index down.
void DbDeleteRecord(int32_t type, int32_t index) {
    EnsureBuiltins();
    if (!DeleteType(type)) ErrReport(kErrDeleteType, type);
    if (!g_modules[type].del) ErrReport(kErrDeleteMissing, type);
    g_modules[type].del(index);
}

void DbGetRecord(int32_t type, int32_t index, void* out) {
    EnsureBuiltins();
    if (!GetPutType(type)) ErrReport(kErrGetType, type);
    if (!g_modules[type].get) ErrReport(kErrGetMissing, type);
    if (type == kRecSweep) {
        // Sweeps are addressed through the current-sweep number.
        uint8_t saved = DbHdr().sweep;
        // The current sweep is switched only for the length of the call. The number is held in 8
        // bits, so an index above 255 would be cut.
        DbHdr().sweep = uint8_t(index);
        g_modules[type].get(index, out);
        DbHdr().sweep = saved;
        return;
    }
    g_modules[type].get(index, out);
}

void DbPutRecord(int32_t type, int32_t index, const void* record) {
    EnsureBuiltins();
    if (!GetPutType(type)) ErrReport(kErrPutType, type);
    if (!g_modules[type].put) ErrReport(kErrPutMissing, type);
    if (type == kRecSweep) {
        uint8_t saved = DbHdr().sweep;
        // Same switch as for reading. Without the restore below, storing sweep 3 while sweep 1 is
        // current would leave 3 selected.
        DbHdr().sweep = uint8_t(index);
        g_modules[type].put(index, record);
        DbHdr().sweep = saved;
        return;
    }
    g_modules[type].put(index, record);
}

// ---- default records and sizes ----------------------------------------------

NameId DbNumberName(int32_t v) {
    return NameOfNumber(v);
}

// Works in two passes over the type: the first finds how many bytes to clear, the second fills in
// what is not zero. The buffer must hold the full structure even for types stored at variable
// length.
void DbRecInit(int32_t type, void* record, int32_t row) {
    int32_t size = 0;
    switch (type) {
    case kRecHeader:
        DbHeaderTemplate(static_cast<DbHeader*>(record));
        return;
    case kRecSweep:
        size = sizeof(Sweep);
        break;
    case kRecPlaceStrategy:
        size = sizeof(PlaceStrategy);
        break;
    case kRecLayer:
        size = sizeof(Layer);
        break;
    case kRecThruCode:
        size = ThruSize();
        break;
    case kRecSymbol:
        size = sizeof(Symbol);
        break;
    case kRecPackage:
        size = sizeof(Package);
        break;
    case kRecComponent:
        size = sizeof(Component);
        break;
    case kRecNet:
        size = sizeof(Net);
        break;
    case kRecConn:
        size = sizeof(Conn);
        break;
    case kRecObstacle:
        size = sizeof(Obstacle);
        break;
    case kRecBoardText:
        size = sizeof(BoardText);
        break;
    case kRecNote:
        size = sizeof(Note);
        break;
    case kRecColorEntry:
        size = sizeof(ColorEntry);
        break;
    case kRecAttribute:
        size = sizeof(Attribute);
        break;
    case kRecPlotReport:
        size = sizeof(PlotReport);
        break;
    case kRecErrorMarker:
        size = sizeof(ErrorMarker);
        break;
    case kRecTable23:
        size = sizeof(Table23);
        break;
    default:
        ErrReport(kErrRecInitType, type);
    }
    // For connections, colour entries, attributes, error markers and Table23 the cleared record is
    // already the default. A new connection thus has 0 corners, for which DbRecSize answers 36
    // bytes.
    std::memset(record, 0, size_t(size));
    NameId name = NameOfNumber(row);
    switch (type) {
    case kRecSweep:
        DefaultSweep(*static_cast<Sweep*>(record), row);
        break;
    case kRecPlaceStrategy: {
        auto& p = *static_cast<PlaceStrategy*>(record);
        for (auto& a : p.actions)
            a = 0x04;
        p.word138 = 256;
        break;
    }
    case kRecLayer: {
        auto& l = *static_cast<Layer*>(record);
        l.name = l.shortName = l.className = name;
        for (auto& s : l.spacing)
            s = 600;
        break;
    }
    case kRecThruCode:
        static_cast<ThruCode*>(record)->name = name;
        break;
    case kRecSymbol: {
        auto& s = *static_cast<Symbol*>(record);
        s.info.name = name;
        // Entries up to kMaxPins are named although the pin count is still 0, so raising the count
        // later finds its pins already numbered.
        for (int32_t p = 1; p <= kMaxPins; ++p)
            s.pin[p].name = NameOfNumber(p);
        break;
    }
    case kRecPackage: {
        auto& k = *static_cast<Package*>(record);
        k.info.name = name;
        for (int32_t p = 1; p <= kMaxPins; ++p)
            k.pin[p].name = k.pin[p].name2 = NameOfNumber(p);
        break;
    }
    case kRecComponent:
        static_cast<Component*>(record)->name = name;
        break;
    case kRecNet: {
        auto& n = *static_cast<Net*>(record);
        n.name = name;
        n.netLevel = 0xFFFF;
        n.weight = 50;
        n.netType = 16;
        // All three start equal, so the default width lies within its own limits.
        n.minWidth = n.width = n.maxWidth = 10;
        break;
    }
    case kRecObstacle: {
        auto& o = *static_cast<Obstacle*>(record);
        o.head.name = name;
        o.head.net = kObsNoNet;
        break;
    }
    case kRecBoardText: {
        auto& t = *static_cast<BoardText*>(record);
        t.name = name;
        t.width = 600;
        t.height = 4500;
        t.ratio = 100;
        break;
    }
    case kRecNote:
        std::snprintf(static_cast<Note*>(record)->text, kTextChars, "Note %d", int(row));
        break;
    case kRecPlotReport:
        static_cast<PlotReport*>(record)->name = name;
        break;
    default:
        break;
    }
}

// The record is read only for symbols, packages, connections, obstacles and notes, whose size
// depends on their contents. Their counts are used as they stand, so the head must be filled in
// before the call.
int32_t DbRecSize(int32_t type, const void* record) {
    switch (type) {
    case kRecHeader:
        return sizeof(DbHeader);
    case kRecSweep:
        return sizeof(Sweep);
    case kRecPlaceStrategy:
        return sizeof(PlaceStrategy);
    case kRecLayer:
        return sizeof(Layer);
    case kRecThruCode:
        return ThruSize();
    case kRecSymbol:
        return 48 + 16 * static_cast<const SymbolInfo*>(record)->pinCount;
    case kRecPackage:
        return 32 + 16 * static_cast<const PackageInfo*>(record)->pinCount;
    case kRecComponent:
        return sizeof(Component);
    case kRecNet:
        return sizeof(Net);
    case kRecConn:
        // Only the corners in use count: a connection of 2 corners takes 36 + 28 = 64 bytes.
        return 36 + 14 * static_cast<const ConnHead*>(record)->count;
    case kRecObstacle:
        return 48 + 12 * static_cast<const ObsHead*>(record)->count;
    case kRecBoardText:
        return sizeof(BoardText);
    case kRecNote:
        // The scan stops at kTextChars - 1, so the size never exceeds kTextChars even for an
        // unterminated text. An empty note still takes 1 byte for its terminator.
        return int32_t(strnlen(static_cast<const char*>(record), kTextChars - 1)) + 1;
    case kRecColorEntry:
        return sizeof(ColorEntry);
    case kRecAttribute:
        return sizeof(Attribute);
    case kRecPlotReport:
        return sizeof(PlotReport);
    case kRecErrorMarker:
        return sizeof(ErrorMarker);
    case kRecTable23:
        return sizeof(Table23);
    default:
        ErrReport(kErrRecSizeType, type);
    }
    return 0;
}

// ---- renumbering -------------------------------------------------------------

void DbRenumberRefs(int32_t renType, const int16_t* map, int32_t count, int32_t recType,
                    void* record) {
    // Edits one record in place: renType is the type whose indices changed, recType the type of
    // the record holding references to it. A pair with no such reference leaves the record alone.
    auto m = [&](int32_t r) { return int16_t(Mapped(r, map, count)); };
    switch (recType) {
    case kRecSweep:
    case kRecPlaceStrategy:
    case kRecPackage:
    case kRecPlotReport:
    case kRecTable23:
        return;
    case kRecLayer:
        if (renType == kRecLayer) {
            auto& l = *static_cast<Layer*>(record);
            l.mirror = uint8_t(m(l.mirror));
        }
        return;
    case kRecThruCode:
    case kRecNet:
        // A layer renumbering is reported as an error for these two types; any other renumbering
        // leaves them unchanged.
        if (renType == kRecLayer) ErrReport(kErrRenumberLayers, recType);
        return;
    case kRecSymbol:
        if (renType == kRecThruCode) {
            auto& s = *static_cast<Symbol*>(record);
            // The clamp keeps a bad pin count from running the loop past the pin array.
            int32_t pins = Clamp(s.info.pinCount, 0, kMaxPins);
            for (int32_t p = 1; p <= pins; ++p)
                s.pin[p].thru = m(s.pin[p].thru);
        }
        return;
    case kRecComponent: {
        auto& c = *static_cast<Component*>(record);
        if (renType == kRecSymbol) {
            c.symbol = m(c.symbol);
            c.otherSymbol = m(c.otherSymbol);
        } else if (renType == kRecPackage) {
            c.package = m(c.package);
        } else if (renType == kRecComponent) {
            c.compRef = m(c.compRef);
        }
        return;
    }
    case kRecConn: {
        auto& c = *static_cast<Conn*>(record);
        int32_t corners = Clamp(c.head.count, 0, kMaxCorners);
        if (renType == kRecLayer) {
            // Unrouted gaps stay unrouted, because layer 0 lies outside the mapped range.
            for (int32_t i = 0; i < corners; ++i)
                c.crn[i].layer = uint8_t(m(c.crn[i].layer));
        } else if (renType == kRecThruCode) {
            // Via types are stored in 8 bits, so the new numbers in the map must fit them.
            for (int32_t i = 0; i < corners; ++i)
                c.crn[i].via = uint8_t(m(c.crn[i].via));
        } else if (renType == kRecComponent) {
            c.head.fromComp = m(c.head.fromComp);
            c.head.toComp = m(c.head.toComp);
        } else if (renType == kRecNet) {
            c.head.net = m(c.head.net);
        }
        return;
    }
    case kRecObstacle: {
        // The owner's sign tells its kind: positive is a symbol, negative a component. The sign is
        // tested so that a symbol map cannot touch a component's obstacle, and is taken off for
        // the lookup and put back: with map[5] = 2, owner -5 becomes -2.
        auto& o = static_cast<Obstacle*>(record)->head;
        if (renType == kRecLayer)
            o.layer = uint8_t(m(o.layer));
        else if (renType == kRecSymbol && o.owner > 0)
            o.owner = m(o.owner);
        else if (renType == kRecComponent && o.owner < 0)
            o.owner = int16_t(-m(-o.owner));
        else if (renType == kRecNet && o.net > 0)
            o.net = m(o.net);
        return;
    }
    case kRecBoardText: {
        // Owners follow the same sign rule as obstacles.
        auto& t = *static_cast<BoardText*>(record);
        if (renType == kRecLayer)
            t.layer = uint8_t(m(t.layer));
        else if (renType == kRecSymbol && t.owner > 0)
            t.owner = m(t.owner);
        else if (renType == kRecComponent && t.owner < 0)
            t.owner = int16_t(-m(-t.owner));
        return;
    }
    case kRecColorEntry:
        if (renType == kRecLayer) {
            auto& e = *static_cast<ColorEntry*>(record);
            e.layer = uint8_t(m(e.layer));
        }
        return;
    case kRecAttribute: {
        auto& a = *static_cast<Attribute*>(record);
        // Each key carries its own type, so both are tested separately; when both refer to the
        // renumbered type, both are mapped.
        if (a.key1Type == renType) a.key1 = m(a.key1);
        if (a.key2Type == renType) a.key2 = m(a.key2);
        return;
    }
    case kRecErrorMarker:
        if (renType == kRecLayer) {
            auto& e = *static_cast<ErrorMarker*>(record);
            e.layer = uint8_t(m(e.layer));
        }
        return;
    default:
        ErrReport(kErrRenumberType, recType);
    }
}

void DbAttrRenumber(int32_t type, const int16_t* map, int32_t count) {
    EnsureBuiltins();
    // The attribute module applies the map to its own records. Without such a handler the call
    // does nothing.
    if (g_modules[kRecAttribute].renumber) g_modules[kRecAttribute].renumber(type, map, count);
}

// ---- index sort --------------------------------------------------------------

std::vector<int16_t> DbSortIndex(int32_t count, const std::function<const char*(int32_t row)>& key,
                                 const std::function<void(int32_t a, int32_t b)>& swap) {
    // Sorts rows 1..count in place through the callbacks and answers map[old] = new, the form
    // DbRenumberRefs takes. An empty answer means no row moved and no references need changing.
    // Equal keys may trade places: two rows with the same name are swapped once and give {0, 2,
    // 1}.
    if (count < 2) return {};
    // at[p] = the old number of the row now at position p.
    std::vector<int32_t> at(size_t(count) + 1);
    for (int32_t i = 0; i <= count; ++i)
        at[size_t(i)] = i;
    struct Range {
        int32_t lo, hi;
    };
    // Pending ranges are kept here instead of in recursive calls, so a badly balanced split of a
    // large table cannot exhaust the call stack.
    std::vector<Range> stack;
    stack.push_back({1, count});
    char pivot[kTextChars];
    while (!stack.empty()) {
        Range r = stack.back();
        stack.pop_back();
        if (r.lo >= r.hi) continue;
        const char* p = key((r.lo + r.hi) / 2);
        // The pivot is copied because the swaps below may move the row that its text belongs to. A
        // null key sorts as an empty text.
        std::snprintf(pivot, sizeof pivot, "%s", p ? p : "");
        int32_t i = r.lo, j = r.hi;
        while (i <= j) {
            // Neither scan tests the end of the range. They stop because the pivot is itself a key
            // of the range, so keys must fit the pivot buffer whole.
            while (StrCompare(key(i), pivot) < 0)
                ++i;
            while (StrCompare(key(j), pivot) > 0)
                --j;
            if (i <= j) {
                if (i != j) {
                    swap(i, j);
                    // Must mirror each swap of the rows, or the final map would send references to
                    // the wrong row.
                    std::swap(at[size_t(i)], at[size_t(j)]);
                }
                // Both sides step on even when i equals j or the keys equal the pivot; otherwise
                // the loop would not end.
                ++i;
                --j;
            }
        }
        stack.push_back({r.lo, j});
        stack.push_back({i, r.hi});
    }
    bool changed = false;
    for (int32_t p = 1; p <= count && !changed; ++p)
        changed = at[size_t(p)] != p;
    if (!changed) return {};
    // The map of a full table (32,767 rows) is larger than a pool piece: it
    // lives outside the pools.
    std::vector<int16_t> map(size_t(count) + 1, 0);
    // Turns "old number at a position" into "new position of an old number". Rows C, A, B end with
    // at = {0, 2, 3, 1} and give the map {0, 3, 1, 2}: old row 1 is now row 3. Positions are
    // stored in 16 bits, which limits count to 32,767.
    for (int32_t p = 1; p <= count; ++p)
        map[size_t(at[size_t(p)])] = int16_t(p);
    return map;
}

// ---- helpers -----------------------------------------------------------------

const char* CoordText(int32_t value) {
    return ValueFormat(value);
}

namespace {

// a / gcd(a, b) for positive a and b.
int32_t LcmFactor(int32_t a, int32_t b) {
    // Euclid's algorithm leaves the greatest common divisor in x. For 12 and 18 it ends at 6, so
    // the answer is 2.
    int32_t x = a, y = b;
    while (y != 0) {
        int32_t t = x % y;
        x = y;
        y = t;
    }
    return a / x;
}

} // namespace

// Tests by division so that the product itself is never formed when it would overflow. The
// comparison is strict, so a multiple of exactly INT32_MAX is refused too. Values of 0 or less
// pass, since LcmChecked answers 0 for them without multiplying.
bool LcmFits(int32_t a, int32_t b) {
    if (a <= 0 || b <= 0) return true;
    return b < INT32_MAX / LcmFactor(a, b);
}

int32_t LcmChecked(int32_t a, int32_t b) {
    if (a <= 0 || b <= 0) return 0;
    if (!LcmFits(a, b)) ErrReport(kErrLcm, int32_t(b));
    // Dividing before multiplying keeps the intermediate value no larger than the result: 12 and
    // 18 give 2 * 18 = 36.
    return LcmFactor(a, b) * b;
}

bool DbIsTrusted() {
    return g_trusted;
}

// Answers the former setting so that a caller can switch the flag for a while and then put it back
// as it was.
bool DbSetTrusted(bool on) {
    bool previous = g_trusted;
    g_trusted = on;
    return previous;
}
