// The placement strategy record, kept in one block of pool 2.
#include "db/placestrat.h"

#include <cstring>

#include "db/db.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/pool.h"
#include "db/tablemodule.h"

namespace {

enum : ErrCode {
    kErrAlloc = 5224010,
    kErrAbsent = 5224011,
    kErrIterations = 5224044,
    kErrAttempts = 5224046,
    kErrClusters = 5224048,
};

// The block is larger than the record (room kept for the design file's
// image of it).
enum : int32_t { kBlockBytes = 228, kCheckedPasses = 11 };

// Null before PlaceStratInit and after PlaceStratFree; in between it points into pool 2, which
// owns the memory.
PlaceStrategy* g_strategy = nullptr;

PlaceStrategy& Stored() {
    if (!g_strategy) ErrReport(kErrAbsent, 0);
    return *g_strategy;
}

} // namespace

void PlaceStratInit() {
    g_strategy = static_cast<PlaceStrategy*>(PoolNewPtr(kBlockBytes, kPoolDb, kErrAlloc));
    // Clears all 228 bytes, and must come before DbRecInit or it would wipe the defaults.
    std::memset(g_strategy, 0, kBlockBytes);
    DbRecInit(kRecPlaceStrategy, g_strategy, 0);
}

void PlaceStratFree() {
    g_strategy = nullptr;
}

void PlaceStratGet(PlaceStrategy* out) {
    std::memcpy(out, &Stored(), sizeof(PlaceStrategy));
}

ErrCode PlaceStratPutCheck(const PlaceStrategy* record, int32_t* number) {
    // Skips every rule below, so out-of-range values pass, and leaves *number untouched.
    if (DbIsTrusted()) return 0;
    PutRefusal fail(number);
    // Entry 0 is no placement pass and is not checked.
    for (int32_t p = 1; p <= kCheckedPasses; ++p) {
        int16_t iterations = record->iterations[p];
        int16_t attempts = record->attempts[p];
        int16_t clusters = record->clusters[p];
        // The first failure ends the check: iterations of 101 in pass 3 answer kErrIterations with
        // 101, and passes 4 to 11 go unread.
        if (iterations < 0 || iterations > 100) return fail(kErrIterations, iterations);
        if (attempts < 0 || attempts > 100) return fail(kErrAttempts, attempts);
        if (clusters < 0) return fail(kErrClusters, clusters);
    }
    return 0;
}

void PlaceStratPut(const PlaceStrategy* record) {
    // Fetched before the check, so an absent record is reported ahead of any bad value.
    PlaceStrategy& slot = Stored();
    int32_t number = 0;
    if (ErrCode code = PlaceStratPutCheck(record, &number)) ErrReport(code, number);
    // Copies just the record's 148 bytes; the block's other 80 keep what they held.
    std::memcpy(&slot, record, sizeof(PlaceStrategy));
    DbSetModified();
}

void PlaceStratRegister() {
    DbRegisterTable<&PlaceStratGet, &PlaceStratPut>(
        kRecPlaceStrategy, {.init = &PlaceStratInit, .free = &PlaceStratFree});
}
