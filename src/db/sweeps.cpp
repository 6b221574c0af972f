// The sweep table: nine 228-byte records in one block of pool 2, addressed
// through the header's current sweep number.
#include "db/sweeps.h"

#include <cstddef>
#include <cstring>

#include "db/db.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/pool.h"
#include "db/tablemodule.h"

namespace {

enum : ErrCode {
    kErrAlloc = 5222010,
    kErrAbsent = 5222011,
    kErrGetNumber = 5222020,
    kErrPutNumber = 5222021,
    kErrBoxX = 5222030,
    kErrBoxY = 5222031,
    kErrVia = 5222032,
    kErrRetry = 5222033,
    kErrLimit = 5222034,
    kErrDir = 5222035,
    kErrCost = 5222036,
    kErrName = 5222037,
    kErrDirection = 5222038,
    kErrAttempts = 5222039,
    kErrBetween = 5222040,
};

// Sweep directions by their low five bits: 1 up and 2 down walk the y axis,
// 4 left and 8 right the x axis, 16 takes the next window.
enum : uint8_t {
    kDirUp = 1,
    kDirDown = 2,
    kDirLeft = 4,
    kDirRight = 8,
    kDirNext = 16,
    kDirBits = 0x1F,
    kDirAxisY = kDirUp | kDirDown,
    kDirAxisX = kDirLeft | kDirRight,
};
enum : int32_t { kPercentMax = 100, kSweepBoxMaxX = 500, kSweepBoxMaxY = 1000 };

// Exactly one direction: 0, 16 and combinations such as 3 are refused.
bool OneDirection(uint8_t d) {
    return d == kDirUp || d == kDirDown || d == kDirLeft || d == kDirRight;
}

// The first direction byte the router cannot walk: its offset, or 0. A
// secondary direction on the primary's own axis would never end a walk.
int32_t BadDirection(const Sweep& s) {
    // Only the low five bits are judged; higher bits pass unchecked.
    uint8_t p = s.primary & kDirBits, q = s.secondary & kDirBits;
    uint8_t cp = s.curPrimary & kDirBits, cq = s.curSecondary & kDirBits;
    // The offset doubles as the success flag, so none of the four direction fields may sit at
    // offset 0 of Sweep.
    if (!OneDirection(p) && p != kDirNext) return int32_t(offsetof(Sweep, primary));
    // After primary 1 (up) a secondary of 4 or 8 passes and 2 is refused; after primary 16 a
    // single direction or 0 passes.
    bool secondaryOk = p == kDirNext ? (q == 0 || OneDirection(q))
                                     : OneDirection(q) && ((p & kDirAxisY) ? (q & kDirAxisX) != 0
                                                                           : (q & kDirAxisY) != 0);
    if (!secondaryOk) return int32_t(offsetof(Sweep, secondary));
    if (cp != 0 && cp != kDirNext && !OneDirection(cp)) return int32_t(offsetof(Sweep, curPrimary));
    if (cq != 0 && !OneDirection(cq)) return int32_t(offsetof(Sweep, curSecondary));
    return 0;
}

Sweep* g_sweeps = nullptr;

// The caller passes the code for a bad number, so reading and storing report different errors; a
// missing table reports the same code for both.
Sweep& Current(ErrCode code) {
    int32_t n = DbHdr().sweep;
    if (n >= kSweepCount) ErrReport(code, n);
    if (!g_sweeps) ErrReport(kErrAbsent, n);
    return g_sweeps[n];
}

// Clamped to 0..kMaxLayers so that loops over 1..count stay inside the per-layer arrays whatever
// the header holds.
int32_t Layers() {
    int32_t count = DbHdr().layerCount;
    if (count < 0) return 0;
    return count > kMaxLayers ? int32_t(kMaxLayers) : count;
}

} // namespace

void SweepInit() {
    g_sweeps =
        static_cast<Sweep*>(PoolNewPtr(int32_t(sizeof(Sweep)) * kSweepCount, kPoolDb, kErrAlloc));
    for (int32_t i = 0; i < kSweepCount; ++i)
        DbRecInit(kRecSweep, &g_sweeps[i], i);
}

void SweepFree() {
    // From here until the next SweepInit, Current and SweepSlot report kErrAbsent.
    g_sweeps = nullptr;
}

void SweepGet(Sweep* out) {
    std::memcpy(out, &Current(kErrGetNumber), sizeof(Sweep));
    // These corrections touch only the copy. With 4 layers, enable[1..4] are counted and the
    // entries from 5 up are cleared; the stored record changes only if the caller puts the copy
    // back.
    int32_t count = Layers(), used = 0;
    for (int32_t l = 1; l <= count; ++l)
        if (out->enable[l]) ++used;
    for (int32_t l = count + 1; l <= kMaxLayers; ++l)
        out->enable[l] = 0;
    out->layerCount = int16_t(DbHdr().layerCount);
    out->usedLayers = int16_t(used);
}

ErrCode SweepPutCheck(const Sweep* sweep, int32_t* number) {
    PutRefusal fail(number);
    int32_t n = DbHdr().sweep;
    if (n >= kSweepCount) return fail(kErrPutNumber, n);
    // A sweep the router cannot walk is refused even from a file written
    // whole.
    const Sweep& s = *sweep;
    if (s.box[0] < 1 || s.box[0] > kSweepBoxMaxX) return fail(kErrBoxX, s.box[0]);
    if (s.box[1] < 1 || s.box[1] > kSweepBoxMaxY) return fail(kErrBoxY, s.box[1]);
    for (int32_t p = 0; p < 5; ++p) {
        // The box checks report the refused value; from here on the number is the pass, and below
        // it the layer, that holds the bad value.
        if (s.via[p] > kPercentMax) return fail(kErrVia, p);
        if (s.retry[p] > kPercentMax) return fail(kErrRetry, p);
        if (s.limit[p] > kPercentMax) return fail(kErrLimit, p);
        if (s.attempts[p] > kPercentMax) return fail(kErrAttempts, p);
    }
    int32_t count = Layers();
    for (int32_t l = 1; l <= count; ++l) {
        if (s.dir[l] > kPercentMax) return fail(kErrDir, l);
        if (s.cost[l] > kPercentMax) return fail(kErrCost, l);
        if (s.between[l] > kPercentMax) return fail(kErrBetween, l);
    }
    // The reported number is the byte offset of the bad field within Sweep.
    if (int32_t offset = BadDirection(s)) return fail(kErrDirection, offset);
    // Trust waives only the name check; the rules above guard the router and hold for every
    // caller.
    if (DbIsTrusted()) return 0;
    // strnlen stops at the end of the field, so a name without a terminator is not read past it.
    if (strnlen(s.name, sizeof s.name) > 31) return fail(kErrName, 0);
    return 0;
}

bool SweepPut(const Sweep* sweep) {
    // Fetched first, so a missing table or a number above 8 is reported before the record is
    // looked at.
    Sweep& slot = Current(kErrPutNumber);
    int32_t number = 0;
    if (ErrCode code = SweepPutCheck(sweep, &number)) ErrReport(code, number);
    Sweep s;
    std::memcpy(&s, sweep, sizeof s);
    bool max = (s.diagonal & 2) != 0;
    // Mode 2 is stored as 3. The change is made in a local copy, so the caller's record keeps its
    // 2, and the answer in max was taken beforehand.
    if (!DbIsTrusted() && max) s.diagonal = int16_t(s.diagonal | 1);
    std::memcpy(&slot, &s, sizeof s);
    DbSetModified();
    return max;
}

// Edits through this pointer skip SweepPutCheck and DbSetModified, so the caller has to keep the
// rules and mark the design itself. The pointer must not be used after SweepFree.
Sweep* SweepSlot(int32_t n) {
    if (n < 0 || n >= kSweepCount) ErrReport(kErrGetNumber, n);
    if (!g_sweeps) ErrReport(kErrAbsent, n);
    return &g_sweeps[n];
}

void SweepRegister() {
    // The generic access sets the current sweep number around these calls.
    DbRegisterTable<&SweepGet, &SweepPut>(kRecSweep, {.init = &SweepInit, .free = &SweepFree});
}
