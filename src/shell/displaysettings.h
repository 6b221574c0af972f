// The board view's display record: the colours of every object class per
// layer, the fixed colours, the layer visibility and the via-type table,
// filled from the design's ColorEntry records; the eight-colour palette;
// and the pen set-up every board drawing routine goes through.
//
// The per-layer tables live in a memory pool of their own (owner 35002)
// from the first DisplayPrepare until DisplayColorsClose; the record
// itself belongs to the board view (g_shell.display). There is one colour
// pool: a record that allocates takes it over, and another record's tables
// then count as not allocated (it allocates again before it draws). Guarantees: a
// ColorEntry never writes outside the tables (a layer that is neither 255
// nor a layer of the design is ignored with a warning in the log), and the
// visibility flags survive a refill.
#pragma once
#include <cstdint>

#include "db/err.h"
#include "db/records.h"

enum : ErrCode {
    kPoolOwnerColours = 35002,
    kErrColourPool = 35017,
    kErrColourKind = 31633,
    kErrColourObstacleKind = 31685,
    kErrColourTextKind = 31684,
};

enum : int32_t {
    kObstacleKinds = 21,     // obstacle kinds 0..20
    kObstacleKindAll = 20,   // ColorEntry sub-kind 20: every obstacle table
    kObstacleKindNull = 6,   // never drawn; its table is reset after a fill
    kObstacleKindText = 5,   // set with every text table
    kTextTables = 8,         // text kinds 0..6 and the all-texts table 7
    kTextKindAll = 7,
    kTextKindPinName = 4,
    kColourLayerAll = 255,   // a ColorEntry for every layer
    kColourKindMax = 11,
    kPaletteSize = 8,
};

// The per-layer tables, in order.
enum : int32_t {
    kTableConn = 0,
    kTableConn2 = 1, // flag 0x20 connections and highlighting
    kTableVia = 2,   // vias and pads
    kTableViaPad = 3,
    kTableMarker = 4,
    kTableObstacle = 5,                       // + obstacle kind
    kTableText = kTableObstacle + kObstacleKinds, // + text kind
    kColourTables = kTableText + kTextTables,
};

// ColorEntry kinds.
enum : int32_t {
    kColourBackground = 0,
    kColourLayer = 1,
    kColourVia = 2,
    kColourViaPad = 3,
    kColourConn = 4,
    kColourObstacle = 5,
    kColourText = 6,
    kColourConn2 = 7,
    kColourRoutingBox = 8,
    kColourMarker = 9,
    kColourFourth = 10,
    kColourGrid = 11,
};

// Colour words of the drawing layer.
enum : uint32_t {
    kColourBlack = 0x7000000,
    kColourBlue = 0x30000ff,
    kColourRed = 0x1ff0000,
    kColourGreen = 0x200ff00,
    kColourYellow = 0x6ffff00,
    kColourCyan = 0x400ffff,
    kColourMagenta = 0x5ff00ff,
    kColourWhite = 0xbffffff,
    kColourGrey = 0x9808080,
};

struct ColourSlot {
    uint8_t on;
    uint32_t word;
};

struct ColourTables {
    ColourSlot slot[kColourTables][kLayerSlots];
};

struct DisplaySettings {
    int16_t installed;   // the view is installed
    int16_t pointerMode; // 1 at creation
    int32_t window;      // the board window's id
    int16_t tablesReady; // 0 while the tables are rebuilt: nothing is drawn
    int16_t pinNames;    // a ColorEntry coloured pin names
    uint8_t visible[kLayerSlots];
    int32_t visLeft, visRight, visTop, visBottom; // the visible area
    ColourSlot background, contrast, routingBox, fourth, grid;
    ColourTables* tables;  // from the colour pool
    uint8_t* viaTypes;     // 1..viaTypeCount: the layer of the pad beneath (0 none)
    uint32_t poolGeneration; // the colour pool's generation the tables belong to
    int16_t viaTypeCount;  // the count the tables were sized for
    int16_t tablesFilled;  // 0: refill before the next paint
    int16_t listStale;     // the router map could not be rebuilt after a paint
};

// The board view's record (null: nothing is drawn).
DisplaySettings* Display();

// A per-layer table entry.
inline ColourSlot& TableSlot(DisplaySettings* d, int32_t table, int32_t layer) {
    return d->tables->slot[table][layer];
}

uint32_t PaletteColour(int32_t index);

// (Re)allocates the tables in a fresh pool, every layer visible, unfilled.
void allocColorAssignmentTables(DisplaySettings* d);
// Allocates the tables and resets the pen.
void DisplayColorsInit(DisplaySettings* d);
// Fills the tables from the ColorEntry records.
void DisplayColorsFill(DisplaySettings* d);
// Before every paint: re-allocates when the via-type count changed, refills
// when unfilled, recomputes the via-type table.
void DisplayPrepare(DisplaySettings* d);
// Closes the colour pool when the record's tables are in it.
void DisplayColorsClose(DisplaySettings* d);
// True while the record's tables are allocated in the open colour pool.
bool TablesLive(const DisplaySettings* d);
// The two table setters: one layer (or 255, every layer) of a table, on
// only where the layer is visible; a fixed colour.
void ColorTableSet(DisplaySettings* d, int32_t table, int32_t layer, uint32_t word);
void ColorTableEnable(ColourSlot* slot, uint32_t word);
// The via-type table from the padstacks and the via-pad layers.
void ViaTypeTableCompute(DisplaySettings* d, int32_t activeLayer);

// The pen of every drawing routine: colour, a square pen (0 taken as 1),
// mode 3 or 4 the raw xor, 0 xor, else copy; pattern kind above 0 grey,
// 0 solid, negative kept.
void SetDrawPen(int32_t patternKind, int32_t penSize, uint32_t word, int32_t mode);
void SetDrawPenEx(int32_t patternKind, int32_t penWidth, int32_t penHeight, uint32_t word,
                  int32_t mode);

// The via-type table's slots: one per padstack (at least the via count).
int32_t ViaTypeSlots();
