// pelvane-routegen [--rows | --fine | --bus] COMPONENTS SEED OUTPUT_BASE
//
// Writes a generated board for the routing job and its benchmark:
// COMPONENTS parts in rows on a spacious pitch, nets of two or three pins
// between neighbours, two layers, the default routing strategies and a
// keep-in outline. By default every third part is a DIP of 8 through-hole
// pins and the others two-pin SMD parts with pads on the top layer only,
// with nets to the neighbours right and below (at most 2,000 parts). With
// --rows, rows of DIPs alternate with rows of SMD parts and nets also go
// to the two diagonal neighbours below, about twice the connections per
// part (at most 4,000 parts, the database's limit). The seed orders the
// pins each part gives to its nets. With --fine, one fine-pitch part
// (COMPONENTS - 1 pins of 0.24 mm at 0.5 mm pitch in two rows) placed half
// a grid off the routing grid, each pin wired to a two-pin part of its own
// (at most 121 parts; the seed picks the offset in x, y or both). With
// --bus, a four-layer board of COMPONENTS headers (an even number, at most
// 12) paired into buses of 20 to 40 pins wired pin for pin between a top
// and a bottom row of headers; the seed picks the pin counts and which
// buses cross (routegenbus.h).
// OUTPUT_BASE.ASC is the board.
// Exit codes: 0 done, 1 the board could not be written or read back, 2
// bad arguments.
#include <cstring>

#include "routegen.h"
#include "routegenbus.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--rows") == 0)
        return GenToolMain(argc - 1, argv + 1, "pelvane-routegen --rows", routegen::kMinComps,
                           routegen::kMaxRowsComps, RouteGenRowsWrite);
    if (argc > 1 && std::strcmp(argv[1], "--fine") == 0)
        return GenToolMain(argc - 1, argv + 1, "pelvane-routegen --fine", routegen::kMinFineComps,
                           routegen::kMaxFineComps, RouteGenFineWrite);
    if (argc > 1 && std::strcmp(argv[1], "--bus") == 0)
        return GenToolMain(argc - 1, argv + 1, "pelvane-routegen --bus", routegen::kMinBusHeaders,
                           routegen::kMaxBusHeaders, RouteGenBusWrite);
    return GenToolMain(argc, argv, "pelvane-routegen", routegen::kMinComps, routegen::kMaxComps,
                       RouteGenWrite);
}
