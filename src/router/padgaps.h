// Narrow pad gaps marked in the maze before a search (padgaps.cpp).
#pragma once
#include <cstdint>

// Marks, on every routable maze layer, the cells between two pads of nets
// other than net (0: every pad) that a track of halfWidth with its pad
// clearance cannot pass, with the temporary mark.
void MarkNarrowPadGaps(int32_t net, int32_t halfWidth);

// The same marks for one connection's search alone: each cell marked is
// kept, and LiftConnPadGaps gives the cells that still hold the mark back
// their former code, so that the connections routed after it find the gaps
// their own copper passes open. With halos, also the cells round every pad
// of another net and along the board's outline that the track's centre
// cannot take: nearer to the copper or the outline than the half width and
// the clearance, less a quarter grid that the half-grid rows and columns
// cannot resolve (the maze marks a pad by its copper alone and the outline
// by a thin line its cells straddle).
void MarkConnPadGaps(int32_t net, int32_t halfWidth, bool halos = false);
// MarkConnPadGaps for a connection of net whose track (goalWidth, in
// connection-grid units) is wider than the design's narrowest net, for
// which the grid and the pad marks are set; nothing for any other. The
// connection's own searches take the halos; a hop's re-route, which goes
// back near where it lay, keeps to the narrow gaps.
void MarkWideConnPadGaps(int32_t net, int32_t goalWidth, bool halos = false);
void LiftConnPadGaps();
// Lifts the connection's marks for the re-route of another connection
// (true when there were marks), and marks them again after it; a re-route
// marks (and lifts) its own connection's between the two.
bool SetAsideConnPadGaps();
void RestoreConnPadGaps();
// The maze was built anew: the kept cells are no longer the marks'.
void ForgetConnPadGaps();
