// The via-reduction pass's rule for what it installs: no complete
// connection left with a gap, no via added.
#include "router/viareduce.h"

#include <algorithm>

#include "router/completion.h"
#include "router/passflags.h"
#include "router/sweeprun.h"
#include "router/urstate.h"

namespace {

struct LevelTally {
    bool final = false; // the run's last via reduction
    bool gapLeft = false;
    int32_t viasBefore = 0, viasAfter = 0;
};

} // namespace

bool ViaReduceKeeps() {
    const uint16_t flags = CurSweep().passFlags[std::clamp<int32_t>(Goal()->pass, 0, kPassLast)];
    if (!(flags & kPassViaReduce)) return true;
    LevelTally tally;
    tally.final = FinalViaSweep();
    LevelConnChanges(
        [](const LevelConnChange& c, void* context) {
            auto& t = *static_cast<LevelTally*>(context);
            if (c.completeBefore && !c.completeAfter) t.gapLeft = true;
            if (t.final && (c.joinedBefore != c.joinedAfter || c.completeBefore != c.completeAfter))
                t.gapLeft = true;
            t.viasBefore += c.viasBefore;
            t.viasAfter += c.viasAfter;
            return !t.gapLeft;
        },
        &tally);
    if (tally.gapLeft) return false;
    return tally.viasAfter <= tally.viasBefore;
}
