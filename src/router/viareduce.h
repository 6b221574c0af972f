// The via-reduction pass's rule for what it installs. The pass re-routes
// complete connections that carry vias, to route them with fewer; a
// re-route that rips a neighbour it cannot route again, installs a partial
// path or ends with more vias would make the board worse, so such a level
// is refused and the connection keeps the route it had. The run's last via
// reduction gives each connection at most kFinalViaAttemptsMax attempts.
#pragma once
#include <cstdint>

enum : int32_t {
    kFinalViaAttemptsMax = 4, // attempts a connection is given in the run's last via reduction
};

// For the open installation level: true outside a VIAREDUCE pass; in one,
// true only when every connection that was complete before the level is
// complete in it (the ripped hops included) and the connections it changes
// carry no more vias than before. The run's last via reduction
// (sweeprun.h) moves routes only: there a level that changes whether any
// connection is complete or joined is refused, one that would complete its
// own connection included.
bool ViaReduceKeeps();
