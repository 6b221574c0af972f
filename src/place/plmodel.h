// The placement model: one node per component in placement units, the
// cluster regions, the per-net tables, the placement area and the area
// obstacles, on which every automatic placement pass works. It is built
// from the database by PlModelOpen, written back through the journal by
// PlWriteBack and dropped by PlModelFree.
//
// Coordinates, boxes, the area and region centres are kept as 32-bit
// values (a board far from the origin does not wrap), areas and score
// terms as 64-bit values.
#pragma once
#include <cstdint>
#include <vector>

#include "db/err.h"
#include "db/records.h"
#include "place/plarea.h"
#include "place/plbuckets.h"

// Location codes of the model's errors and its pool.
enum : int32_t {
    kErrPlModelPool = 3609010,    // owner of the model's pool
    kErrPlLayerClasses = 3609210, // more than 31 layer classes
    kErrPlNetCompIndex = 3609240, // a connection end beyond the component count
    kErrPlNetIndex = 3609140,     // a net beyond the net count
    kErrPlRegionRange = 3609657,  // a region number outside 0..32
    kErrPlGridX = 3609710,        // placement grid x below 1 after defaulting
    kErrPlGridY = 3609720,        // placement grid y below 1 after defaulting
    kErrPlCompCount = 3609470,    // more components than the model takes
};

enum : int32_t {
    kPlMaxComps = 4000,         // components the model takes
    kPlMaxRegions = 32,         // cluster regions 1..32 (entry 0 stays empty)
    kPlRegionSlots = 33,        // regions 0..32
    kPlMaxLayerClasses = 31,    // layer classes 1..31
    kPlMaxPinPoints = 50,       // a net with more pin points is measured by its half perimeter
    kPlCoordLimit = 32767,      // the placement unit doubles while the area reaches this
    kPlWidenPercent = 3,        // box widening per side, percent of width or height
    kPlWidenPercentSmd = 6,     // ... for single-layer or shape-8 footprints
    kPlWeightDivisor = 10,      // net weight = WT / 10
    kPlRegionNone = -1,         // region of a node that never moves
    kPlScoreDivisorFactor = 10, // score divisor = 10 x units per user unit
    kPlScoreDivisorLarge = 600, // ... when that unit reaches kPlCoordLimit
    kPlHaloPins = 8,            // a part's halo grows by half a routing grid per this many pins
    kPlHaloMaxSteps = 4,        // ... up to this many half grids
};

// Component flag bits as placement reads them.
enum : uint16_t {
    kPlCompNoMove = 0x0001,
    kPlCompChosen = 0x0002,
    kPlCompUnplaced = 0x0004,
    kPlCompClusterMember = 0x0008,
    kPlCompLocked = 0x0010,
    kPlCompFixed = 0x0020,
    kPlCompLeftOut = 0x0040,
    kPlCompClass1024 = 0x0400,
    kPlCompClass2048 = 0x0800,
};

// Class words.
enum : int16_t {
    kPlClassLarge = 1024,
    kPlClassSmall = 2048,
};

// Net style and flag bits placement reads.
enum : uint8_t { kPlNetStyleExcluded = 0x01 };
enum : uint16_t { kPlNetNoRoute = 0x0001 };

// Run option bit: the wire term measures every net as half a perimeter.
enum : int32_t { kPlOptHalfPerimeter = 4 };

struct PlBox {
    int32_t x1, y1, x2, y2;
};

// A pin point of a component in its net's table.
struct PlPinRef {
    int16_t net;
    int32_t index;
};

// A piece of a node's copper extent, relative to its reference point.
struct PlPadRect {
    int32_t x1, y1, x2, y2;
    uint8_t sides;
};

// A node's box is its copper extent (pads and owned keep-outs grown by
// half the pad spacing) joined with its widened Place outline; a component
// with neither keeps its widened component box. A component without a
// Place outline collides by its pieces (every pad and owned keep-out, on
// its sides), so parts may stand between the pads of a large one; one with
// an outline, or without pads, by its box.
struct PlaceNode {
    int32_t regionLink; // next node of the same region (0 = end)
    int32_t chainLink;  // next node that moves with this one
    int32_t x, y;       // reference point
    int32_t x1, y1, x2, y2;
    int16_t comp;
    int16_t region; // -1 never moves, 0 no cluster, 1..32 cluster
    int16_t group;
    uint16_t flags;
    int16_t layerClass;
    uint8_t sides; // sides of the board its copper is on (kPlSideTop, kPlSideBottom)
    // How far beyond its pieces the node asks room for the tracks that
    // leave its pins (placement units; 0 for a part placed by its box).
    int32_t halo;
    int16_t classWord;
    int32_t symbol;
    int16_t fpWord;
    int64_t area;
    std::vector<int16_t> nets;
    std::vector<PlPadRect> pieces; // empty: the box on the node's sides
    std::vector<PlPinRef> pinRefs; // its points in the net tables
};

struct PlaceRegion {
    int32_t members; // first member node (0 = none)
    double area;
    int32_t cx, cy;
    int32_t half;
};

struct PlPinPoint {
    int32_t x, y;
    int16_t comp, pin;
};

struct PlNetTable {
    std::vector<uint8_t> comps; // one bit per component
    uint64_t regions;           // bits 0..32
    int32_t weight;
    bool hasPoints;
    std::vector<PlPinPoint> points;
    int64_t lengthLast, lengthPrev; // the wire measure's cache and its undo
    // A large net's box of points, kept while valid: a moved point that
    // lay on it makes it invalid, one moved out of it grows it.
    bool boxValid;
    int32_t bx1, by1, bx2, by2;
};


struct PlAreaObstacle {
    PlBox box;
    int32_t obstacle;
    int32_t layer;
    int32_t kind;
};

struct PlaceModel {
    bool open;
    bool classified;
    bool symbolsClassified;
    int32_t pool;
    int32_t placeUnit;
    PlBox area;
    int32_t compCount;
    int32_t netCount;
    const uint8_t* mask;  // copy of the selection mask (in the pool), or null
    int32_t xStep, yStep; // placement grid in placement units
    int32_t scoreDivisor;
    int32_t runOptions;
    // How far a pad piece reaches beyond the pad's spacing (half the
    // routing grid), placement units rounded down.
    int32_t pieceInset;
    std::vector<PlaceNode> nodes; // 0..compCount
    PlaceRegion regions[kPlRegionSlots];
    std::vector<PlNetTable> nets; // 0..netCount
    std::vector<PlAreaObstacle> obstacles;
    std::vector<int16_t> compList;
    std::vector<int16_t> layerList; // layer classes: list of layers in first-use order
    PlAreaRaster raster;            // the outline's shape over the area
    PlBuckets buckets;              // nodes by position (large models)
    // Members of every group >= 1 (index: group), built on demand.
    std::vector<std::vector<int16_t>> groupMembers;
    bool groupsBuilt;
};

extern PlaceModel g_placeModel;

// Builds the model (freeing an earlier one); mask: per-component bytes
// 1..N (non-zero = selected) or null. Answers 1, or 0 for a design
// without components (the caller ends its operation).
int32_t PlModelOpen(const uint8_t* mask);
void PlModelFree();
void PlRegionsBuild();
// The obstacle whose shape is the placement area: the last board Comp
// keepin, else the last Board outline, else 0.
int32_t PlAreaObs();
// Builds the group member lists from the nodes' groups (again after the
// classification gave new ones).
void PlGroupsBuild();
void PlNetPinPoints();
// Writes every movable, selected node back into its component (mode 1
// also clears the cluster master word).
void PlWriteBack(int32_t mode);
// Moves a component record's position and box by (dx, dy).
void PlCompShift(Component* r, int32_t dx, int32_t dy);

// Component c as the current edit sees it, read-only.
const Component* PlCompRef(int32_t c);
// A component's reference point in database units: pin 1 placed on it,
// or its box centre when the footprint has no pins.
void PlCompRefPoint(const Component& comp, int64_t* x, int64_t* y);

// The layer class of a component (0 on several layers, -1 no pad, else
// 1..31 from the model's first-use list).
int32_t PlCompLayerClass(int32_t comp);
// The layer of the component's pads: 0 when a pin has pads on two or more
// layers, -1 when no pin has a pad, else the layer of the last pin with a
// pad.
int32_t PlCompPadLayer(int32_t comp);
// 1 when the component's footprint has shape kind 4 (0 for component 0).
int32_t PlCompIsSmallRow(int32_t comp);
// 1 when the component carries the class-2048 flag.
int32_t PlCompIsSmallClass(int32_t comp);
// Whether the node may be moved by a pass (in the component list).
bool PlNodeSelected(int32_t comp);

// Bit sets over byte arrays.
void PlBitClear(uint8_t* bits, int32_t n);
void PlBitSet(uint8_t* bits, int32_t n);
bool PlBitTest(const uint8_t* bits, int32_t n);
