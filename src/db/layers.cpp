// The layer table: 31 fixed slots, all present from DbInit on.
#include "db/layers.h"

#include <cstring>

#include "db/db.h"
#include "db/err.h"
#include "db/names.h"
#include "db/tablemodule.h"
#include "db/thru.h"

namespace {

enum : ErrCode {
    kErrLayerCount = 21312,
    kErrGetIndex = 21340,
    kErrPutIndex = 21342,
    kErrShortName = 21391,
};

// Indexed by layer number. Slot 0 takes part in get and put, but the searches and counts below
// start at 1.
Layer g_layers[kLayerSlots];

struct LayerDefault {
    const char* name;
    const char* shortName;
    const char* className;
    // Number of the opposite layer, 0 for none; in the defaults the pairs point at each other, as
    // TOP (1) and BOTTOM (2) do.
    uint8_t mirror;
};

// The position in this table is the layer number, so inserting a row would shift the later layers
// and break the mirror numbers.
const LayerDefault kDefaults[] = {
    {"CONN", "0", "0", 0},           {"TOP", "TOP", "TOP", 2},
    {"BOTTOM", "BOT", "BOT", 1},     {"GND", "GND", "PLANE", 0},
    {"POWER", "PWR", "PLANE", 0},    {"INNER1", "IN1", "INNER", 0},
    {"INNER2", "IN2", "INNER", 0},   {"INNER3", "IN3", "INNER", 0},
    {"INNER4", "IN4", "INNER", 0},   {"INNER5", "IN5", "INNER", 0},
    {"INNER6", "IN6", "INNER", 0},   {"INNER7", "IN7", "INNER", 0},
    {"INNER8", "IN8", "INNER", 0},   {"INNER9", "IN9", "INNER", 0},
    {"INNER10", "IN10", "INNER", 0}, {"INNER11", "IN11", "INNER", 0},
    {"INNER12", "IN12", "INNER", 0}, {"SMTOP", "SMT", "SMTOP", 18},
    {"SMBOT", "SMB", "SMBOT", 17},   {"SPTOP", "SPT", "SPTOP", 20},
    {"SPBOT", "SPB", "SPBOT", 19},   {"SSTOP", "SST", "SSTOP", 22},
    {"SSBOT", "SSB", "SSBOT", 21},   {"ASYTOP", "AST", "ASYTOP", 24},
    {"ASYBOT", "ASB", "ASYBOT", 23}, {"DRLDWG", "DRD", "DRLDWG", 0},
    {"DRILL", "DRL", "DRILL", 0},
};
// Slots 27 to 30 have no row here and keep what DbRecInit gives them.
constexpr int32_t kNamedSlots = int32_t(sizeof kDefaults / sizeof kDefaults[0]);
static_assert(kNamedSlots == 27);

// The first layer among 1..count
// whose field (by member pointer) names the text.
int32_t FindBy(NameId Layer::*field, NameId id) {
    // An id of 0 stands for no name and must not match a slot whose field is 0.
    if (id == 0) return 0;
    int32_t count = LayerCount();
    for (int32_t n = 1; n <= count && n < kLayerSlots; ++n)
        if (g_layers[n].*field == id) return n;
    return 0;
}

} // namespace

// Needs the header's layer count to be set already, but fills all the slots whatever that count
// is.
void LayerInit() {
    int32_t count = DbHdr().layerCount;
    if (count < 1 || count > kMaxLayers) ErrReport(kErrLayerCount, count);
    for (int32_t n = 0; n < kLayerSlots; ++n) {
        Layer& l = g_layers[n];
        DbRecInit(kRecLayer, &l, n);
        if (n < kNamedSlots) {
            const LayerDefault& d = kDefaults[n];
            // Short names are limited to four characters, which "IN10" just reaches.
            if (std::strlen(d.shortName) > 4) ExpectFail(kErrShortName);
            l.name = NameIntern(d.name);
            l.shortName = NameIntern(d.shortName);
            l.className = NameIntern(d.className);
            l.mirror = d.mirror;
        }
    }
}

// The table is a static array, so there is nothing to release.
void LayerFree() {}

int32_t LayerAdd() {
    // A reference, so the increment below changes the header itself.
    int16_t& count = DbHdr().layerCount;
    if (count >= kMaxLayers) return 0;
    ++count;
    // Runs after the increment: with 4 layers, the pads of layer 5 are cleared and 5 is returned.
    // The layer's own record is left as its slot holds it.
    ThruClearLayer(count);
    DbSetModified();
    return count;
}

void LayerGet(int32_t n, Layer* out) {
    if (n < 0 || n >= kLayerSlots) ErrReport(kErrGetIndex, n);
    std::memcpy(out, &g_layers[n], sizeof(Layer));
}

// Only the index is checked; the record's contents are not looked at.
ErrCode LayerPutCheck(int32_t n, const Layer*, int32_t* number) {
    PutRefusal fail(number);
    return n < 0 || n >= kLayerSlots ? fail(kErrPutIndex, n) : 0;
}

void LayerPut(int32_t n, const Layer* record) {
    int32_t number = 0;
    if (ErrCode code = LayerPutCheck(n, record, &number)) ErrReport(code, number);
    // The caller's record is const, so a new record id goes into this copy; the caller must read
    // the layer again to see it.
    Layer l;
    std::memcpy(&l, record, sizeof l);
    if (l.recordId == 0 && !DbIsTrusted()) l.recordId = DbNextRecordId();
    // Compares with the stored flags, so it must come before the copy into the table. The header
    // flag is only ever set here, not taken back when a layer loses its jumper bit.
    if ((l.flags & kLayerJumper) && !(g_layers[n].flags & kLayerJumper))
        DbHdr().flags |= kHdrJumperLayer;
    std::memcpy(&g_layers[n], &l, sizeof l);
    DbSetModified();
}

// Points into the table itself, so a later LayerPut to the same slot shows through the pointer.
const Layer* LayerRef(int32_t n) {
    if (n < 0 || n >= kLayerSlots) ErrReport(kErrGetIndex, n);
    return &g_layers[n];
}

// All full names are tried before any short name: a full name on layer 5 wins over an equal short
// name on layer 2.
int32_t LayerFind(const char* text) {
    NameId id = NameLookup(text);
    int32_t n = FindBy(&Layer::name, id);
    return n ? n : FindBy(&Layer::shortName, id);
}

int32_t LayerFindName2(const char* text) {
    return FindBy(&Layer::shortName, NameLookup(text));
}

// Layers may share a class name, and the lowest number wins: with the default names "PLANE" gives
// 3, not 4.
int32_t LayerFindName3(const char* text) {
    return FindBy(&Layer::className, NameLookup(text));
}

int32_t LayerCountEnabled() {
    int32_t count = LayerCount(), enabled = 0;
    // The second bound keeps the loop inside the table should the header's count be too large.
    for (int32_t n = 1; n <= count && n < kLayerSlots; ++n)
        if (g_layers[n].flags & kLayerEnabled) ++enabled;
    return enabled;
}

int32_t LayerCount() {
    return DbHdr().layerCount;
}

void LayerValidate() {}

// Removing a layer goes through LayerDelete, since the higher layers and the records naming them
// must move down with it.
void LayerRegister() {
    DbRegisterTable<&LayerGet, &LayerPut, &LayerRef>(
        kRecLayer, {.init = &LayerInit, .free = &LayerFree, .add = &LayerAdd});
    DbRegisterValidateStep(kHdrLayerValidate, &LayerValidate);
}
