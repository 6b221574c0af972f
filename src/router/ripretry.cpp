// The queue of ripped connections waiting for a re-try in the pass, how
// often each connection was queued in it (one byte per connection index),
// and the pass in which each connection last had an installation refused on
// balance.
#include "router/ripretry.h"

#include <cstring>

#include "db/conns.h"
#include "router/completion.h"
#include "router/loopstate.h"

namespace {

constexpr int32_t kConnSlots = 32768;
uint8_t s_queued[kConnSlots]; // times queued in the current pass
int32_t s_pass = 0;            // passes begun (RipRetryClear)
int32_t s_lossRefused[kConnSlots]; // the pass of the refusal, 0 none

bool Waits(int32_t conn) {
    for (int32_t i = 0; i < g_loop.ripRetryCount; ++i)
        if (g_loop.ripRetry[i] == conn) return true;
    return false;
}

// Whether conn has a re-try of the pass left and the queue has room.
bool HasRoom(int32_t conn) {
    return s_queued[conn] < kRipRetriesPerPass && g_loop.ripRetryCount < kRipRetryQueueMax;
}

} // namespace

void RipRetryClear() {
    ++s_pass;
    g_loop.ripRetryCount = 0;
    std::memset(s_queued, 0, sizeof s_queued);
}

void RipRetryNote(int32_t conn) {
    if (conn < 1 || conn >= kConnSlots || Waits(conn) || !HasRoom(conn)) return;
    ++s_queued[conn];
    g_loop.ripRetry[g_loop.ripRetryCount++] = int16_t(conn);
}

bool RipRetryCanWait(int32_t conn) {
    if (conn < 1 || conn >= kConnSlots) return false;
    return Waits(conn) || HasRoom(conn);
}

int32_t RipRetryTake() {
    while (g_loop.ripRetryCount > 0) {
        const int32_t conn = g_loop.ripRetry[0];
        --g_loop.ripRetryCount;
        std::memmove(g_loop.ripRetry, g_loop.ripRetry + 1,
                     sizeof g_loop.ripRetry[0] * size_t(g_loop.ripRetryCount));
        const Conn* rec = conn <= ConnCount() ? ConnRef(conn) : nullptr;
        if (!rec || (rec->head.flags & kConnNotSelected) || !rec->head.fromComp ||
            !rec->head.toComp || !ConnHasGap(rec))
            continue;
        return conn;
    }
    return 0;
}

int32_t RipRetryWaiting() {
    return g_loop.ripRetryCount;
}

void RipRetryLossRefused(int32_t conn) {
    if (conn >= 1 && conn < kConnSlots && !s_lossRefused[conn]) s_lossRefused[conn] = s_pass;
}

bool RipRetryLossAllowed(int32_t conn) {
    return conn >= 1 && conn < kConnSlots && s_lossRefused[conn] && s_lossRefused[conn] != s_pass;
}

void RipRetryForgetRefusals() {
    std::memset(s_lossRefused, 0, sizeof s_lossRefused);
}
