// The via map (ViaMap): for every via type one byte per grid point of the
// routing window telling whether a via of that type may stand there. Maze
// cell (x, y) belongs to grid point (x >> 1, y >> 1). Rows are blocks of
// (via types) x (nx + 1) bytes from the router's first zone; the row table
// lives outside the pools. Also the one number the router takes for a via
// pad's size.
#pragma once
#include <cstdint>

#include "db/err.h"
#include "db/records.h"
#include "db/symbols.h"

// Bits of a via-map byte.
enum : uint8_t {
    kViaBlocked = 0x80, // a via of this type may not stand here
    kViaOnPad = 0x20,   // on a pad, an obstacle fill or a corridor between pads
    kViaTemp = 0x40,    // temporary mark of the via and jumper clearing
    // With 0x80: within a via's reach of the board outline. Nothing moves
    // the outline, so the wave and the via seeds keep off these points
    // (a via near a pad is still laid: its clearing may move it clear).
    kViaEdgeReach = 0x10,
    // With 0x80: within a via's reach of a pad that stands in a row of its
    // component's pads too tight for a track between two of them, where
    // the clearing seldom moves a via clear. A connection of the fine
    // round's takes keeps its vias off these points until one of its
    // installations has failed.
    kViaTightReach = 0x08,
    kViaFillBits = kViaBlocked | kViaOnPad,
};

enum : int32_t {
    kViaRowLimit = 65408,        // a row block stays below this (one pool piece)
    kArrayPitchPads = 3,         // a pad array's pitch is at most this many pad sizes
    kArrayPitchMinPercent = 125, // and at least this share of a pad's size
};

// Allocates the map for the current window; 1, or 0 when a row block would
// not fit one pool piece or memory runs out.
int32_t ViaInit();
// Forgets the map (its memory goes with the first zone).
void ViaForget();
// The via-type count the map was built for (0 while absent).
int32_t ViaMapTypes();
void ViaMapClear();
// The byte of via type t (1..N) at maze cell (x, y); 0 off the map.
int32_t ViaMapGet(int32_t x, int32_t y, int32_t t);
// The map's rows as a loop that reads many bytes holds them: At answers
// what ViaMapGet does for a type the map has (valid while the map is
// neither built again nor forgotten).
struct ViaMapView {
    uint8_t* const* rows = nullptr;
    int32_t rowCount = 0, rowBytes = 0, types = 0;
    int32_t w = 0, r = 0; // the maze's extent the map covers

    int32_t At(int32_t x, int32_t y, int32_t t) const {
        const uint8_t* p = Point(x, y);
        return p ? p[(t - 1) * rowBytes] : 0;
    }
    // The point's byte of type 1 (type t's is (t - 1) x rowBytes on), or
    // null where the map has no byte for the point (At answers 0 there).
    const uint8_t* Point(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x > w || y > r) return nullptr;
        if ((y >> 1) >= rowCount || (x >> 1) >= rowBytes) return nullptr;
        return rows[y >> 1] + (x >> 1);
    }
};
ViaMapView ViaMapViewOf();
// ORs the bits into the grid points of the rectangle, kept 2 cells inside.
void ViaMapMarkRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t t, int32_t bits);
// Clears the temporary bit everywhere.
void ViaReset();
// True when a temporary mark was made since the last clearing.
bool ViaTempAny();
// Lifts the temporary marks for the connection in hand: they are kept aside
// until ViaTempRestore puts them back beside the marks made meanwhile.
void ViaTempLift();
void ViaTempRestore();
// Marks every pad entry of the object table for every via type (ViaMapPad);
// 1, or 0 when the user aborted (polled every 32 entries).
int32_t ViaMapBlockAreas();
// Marks the via map of type t around the pin of pad entry `entry`: the pad
// itself (0xA0), the reach of a via's pad plus the via-to-pad clearance
// (0x80), and the corridor to a pad in the same column or row (0xA0, with
// the maze's via-block bit 0x20, resp. 0x10).
void ViaMapPad(int32_t entry, int32_t t);

// A via pad's size on a layer as one number: the first extent for ROUND,
// SQUARE, THERMAL and ANNULAR, the largest extent for other shapes, 0
// without a pad.
int32_t ViaPadSize(int32_t viaType, int32_t layer);
// The same size from a pad code and extents as ViaPadShape gives them.
int32_t ViaPadSizeOf(int32_t code, const int32_t ext[4]);
// The pad code of via type t's first pad on the layer (0 none) and its four
// extents.
int32_t ViaPadShape(int32_t viaType, int32_t layer, int32_t ext[4]);
// Via type t's first pad on the layer as stored, null where ViaPadShape
// gives code 0: the rule checks read its code, extents and offset in place.
const PadShape* ViaPadFirst(int32_t viaType, int32_t layer);

// True when the pin's pad on the layer stands inside an array of like
// pads of its component: on each side of it in its row (within the pad's
// half height) and in its column (within its half width), the nearest pin
// of the component has the same padstack and is at most kArrayPitchPads
// pad sizes away, at least kArrayPitchMinPercent of the pad's size (pads
// that touch, the pieces of a split exposed pad, are no array).
bool PadInArray(int32_t comp, int32_t pin, int32_t layer);

// True when corner i's via stands off the maze's cells right beside a pin
// end of the connection (a via that leaves a pad walled in on its layer):
// the via map's byte of the grid point it falls in does not describe such
// a via, which is judged by its copper alone.
bool ViaJudgedByCopper(const Conn* c, int32_t i);

// True when every pad that comes within a via's reach at (x, y) (its pad
// and the via-to-pad clearance, as the via map measures it) is a pin at an
// end of connection c: the via map's keep-off there stands only for the
// pads the connection's own via leads to or from.
bool ViaReachEndsOnly(int32_t x, int32_t y, int32_t t, const Conn* c);
// ViaReachEndsOnly that also passes the pads of the connection's net that
// stand in no row of their component's pins (a lone pad, a passive's pad,
// an exposed centre pad): a via of the net may well stand beside them,
// while a via beside a pin row takes the way out of the row's other pins.
// With `joined`, only such pads whose connections are all complete (pads
// that need no way out any more).
bool ViaReachNetOnly(int32_t x, int32_t y, int32_t t, const Conn* c, bool joined);
// A pin's pad on a layer: its centre, its half extents across (a) and up
// (b), its padstack and its component's symbol.
struct PadExtent {
    int32_t x, y, a, b, thru, symbol;
};
// Fills e for pin (comp, pin) on the layer; false where the pin has no pad
// there or its component no valid symbol.
bool PinPadExtent(int32_t comp, int32_t pin, int32_t layer, PadExtent* e);
// Calls near(dx, dy, thru) for every other pin of the pad's component: the
// offset of its centre from the pad's, and its padstack.
template <class Near> void OtherPinsOf(int32_t comp, int32_t pin, const PadExtent& e, Near&& near) {
    for (int32_t p = SymPinCount(e.symbol); p >= 1; --p) {
        if (p == pin) continue;
        PlacedPin q;
        CompPinXY(comp, p, &q);
        near(int64_t(q.x) - e.x, int64_t(q.y) - e.y, q.thru);
    }
}
// True when the connection of object entry `entry` has a via of type t at
// (x, y) in its stored copper: the via was laid by an earlier step or run.
bool ViaLaid(int32_t entry, int32_t x, int32_t y, int32_t t);
// True when a via of type t of connection c (object entry `entry`) may
// stand at (x, y) although the via map keeps vias off there, the keep-off
// standing only for the connection's own end pads (ViaReachEndsOnly). Such
// a via whose copper clears every other object is legal copper: once laid
// it is allowed in every sweep and run, so that no check of finished
// routing refuses what the router left. The keep-off is a routing
// preference, and the router places a new via there only in the run's last
// windowed sweep (windowrevisit.h): a gap still open then has no later
// windowed sweep, and a via that escapes a fine-pitch pad often finds no
// site beyond the keep-off of the pad it escapes. The keep-off there may
// also stand for other pads of the net (ViaReachNetOnly): for the via
// clearing's walk (`clearing`) and a laid via, pads in no pin row; for the
// search's own via sites, only such pads that need no way out any more.
// On a grid finer than the track pitch (GridFineness) a via not yet laid
// comes near its own ends' pads alone.
bool ViaEndsReachAllowed(int32_t entry, int32_t x, int32_t y, int32_t t, const Conn* c,
                         bool clearing = false);

// Gives every layer change of corners first..last a via; 1 when every
// change has one, 0 when a pair has none or an end's pin misses its layer.
int32_t ConnAssignVias(Conn* record, int32_t first, int32_t last);
