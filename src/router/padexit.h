// The router's direction vocabulary and the exits of pads: whether a
// connection end reaches a layer, the direction bit of a vector, the
// directions a pad may be left in (by its shape, its in-line neighbours and
// the objects of other nets nearby), and the clean-up steps run on a routed
// connection: the adjustment of an end's exit from its pad and the pull-back
// of a via whose segment costs less than the via.
#pragma once
#include <cstdint>

#include "db/err.h"
#include "db/records.h"

// Direction bits.
enum : int32_t {
    kDirN = 1,
    kDirNE = 2,
    kDirE = 4,
    kDirSE = 8,
    kDirS = 16,
    kDirSW = 32,
    kDirW = 64,
    kDirNW = 128,
    kDirsAny = 255,
    kDirsNone = 0,
    kDirsNS = 17,
    kDirsEW = 68,
    kDirsOrtho = 85,
    kDirsNESW = 34,
    kDirsSENW = 136,
};

enum : int32_t {
    kExitProbeUserUnits = 150, // reach of the exit probes and of the turn's look-ahead
};

enum : ErrCode {
    kErrPinOnLayerComp = 2187010,
    kErrPinOnLayerLayer = 2187014,
    kErrExitAdjustCorners = 2187081,
    kErrExitAdjustPoint = 2187082,
    kErrPullBackVia = 2187091,
    kErrExitCandidates = 2187104,
    kErrNeighbourDiagonal = 2187667,
};

// 1 when the connection end (component 0: a free node) reaches the layer.
int32_t PinOnLayer(int32_t comp, int32_t pin, int32_t layer);
int32_t DirBit(int32_t dx, int32_t dy);
// The allowed exit mask of the pin's pad on the layer; *out set when it
// came from an oblong pad of a component with more than 7 pins.
int32_t PadExitDirs(int32_t comp, int32_t pin, int32_t layer, int32_t* out);
// The same for the pin's pad on the layer as CompPinPadGet placed it (comp
// not 0, layer not 0).
struct PlacedPad;
struct SymbolPin;
int32_t PlacedPadExitDirs(int32_t comp, const SymbolPin& placed, const PlacedPad& pad,
                          int32_t layer, int32_t* out);
int32_t PadNeighbourDirs(int32_t comp, int32_t pin);
int32_t ExitBlockerDirs(int32_t x, int32_t y, int32_t layer, int32_t net);
int32_t ExitTurnDir(const Conn* record, int32_t allowed, int32_t blocked);

// The bounding box of a placed pad's shapes (at least one shape).
struct PlacedPad;
void PlacedPadBox(const PlacedPad& pad, int32_t* minX, int32_t* minY, int32_t* maxX, int32_t* maxY);
// The bounding box of a placed pad's defined shapes; false (and an empty
// box) when it has none.
bool PlacedPadDefinedBox(const PlacedPad& pad, int32_t* minX, int32_t* minY, int32_t* maxX,
                         int32_t* maxY);

// The largest width (left + right) and height (bottom + top) over the
// unturned shapes of a pad's layer block.
void PadBlockSize(const ThruLayer& block, int32_t* width, int32_t* height);

int32_t adjustExits(int32_t entry, Conn* record);
int32_t findExitPoint(int32_t entry, const Conn* record, int32_t* x, int32_t* y);
int32_t attemptAdjustExit(int32_t entry, Conn* record, int32_t x, int32_t y);
int32_t ViaPullBack(int32_t entry, int32_t flag, Conn* record);

// The pad-exit rule of one end (the first, or the last with `to`), which
// the rule check and the router's mend share (exitmend.cpp): true when the
// end leaves its pad badly, its next corner on the pad's copper (unless
// that corner is the other end of a one-segment connection, at a pin whose
// pad lies there: the copper never leaves the pads) or its segment in a
// direction the pad does not
// allow. Ends of free nodes, unrouted ends, and ends whose corner and
// neighbour both lie outside the maze extent pass.
bool PadExitEndBad(const Conn* record, bool to);
// Gives each end that leaves its pad badly a lead out of the pad along an
// allowed direction, where the rule checker accepts one; 1 when changed.
int32_t MendPadExits(int32_t entry, Conn* record);
// MendPadExits over the connections of the open journal level, each mended
// one put back into the level and the object map.
void MendAltPadExits();
