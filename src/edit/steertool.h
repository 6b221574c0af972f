// The steering tools of the Route view ("&Auto Path", "Auto &Via Path",
// "Latc&hed Path"): the router's wavefront grows from both ends of the
// picked gap in an idle task while the pointer shows the path from an end
// to the cell under it; a layer command drags the path through a via onto
// another layer at the drag point; a click installs the shown path with
// rip-up and re-route and goes on with the next gap near the pointer.
// SteerInit (declared with the other tool entries in urtool.h) starts it.
//
// Guarantees: steering holds no journal level of its own (every install
// is the router's own committed level), so after steerEnd the journal
// depth is what it was; the Latched marks stored on the copper before the
// gap are cleared again by steerEnd; the idle task goes before the hook;
// a pointer over a cell the wave has not reached changes nothing.
#pragma once
#include <cstdint>

#include "db/err.h"

enum : int32_t {
    kSteerIdleBudget = 100,          // wave steps of one idle call
    kSteerMoveBudget = 2,            // wave steps of one pointer move while the idle task runs
    kSteerOverlay = 2,               // the overlay mode of the shown path
    kSteerCmdAlternateLevel = 30250, // "Alternate &Level"
    kSteerCmdLayerBase = 30640,      // 30640 + n: layer n
};

// MzFlags bits the steering reads.
enum : uint16_t {
    kSteerSlowMotion = 0x0002, // the idle task does not grow the wave
    kSteerFailFirst = 0x4000,
};

enum : ErrCode {
    kErrSteerDragLayer = 53654, // DragThru with a layer outside 0..layer count
    kErrSteerNoObj = 53691,     // SteerInit without the map-object index
    kErrSteerConn = 53692,      // SteerInit with a connection index out of range
};

inline constexpr char kSteerNoLayer[] = "No layer was specified";
inline constexpr char kSteerLayerNotEnabled[] = "Layer is not enabled for routing";
inline constexpr char kSteerNotRoutingLayer[] = "Layer is not a routing layer";
inline constexpr char kSteerNetNotOnLayer[] = "Net not enabled on that layer";
inline constexpr char kSteerUnableToSeed[] = "Unable to seed end-points";

int32_t steerTrack(int32_t command);
void steerIdle();
// Grows the wave by at most budget steps; the wave run's answer (1 when
// it finished, by meeting or by exhaustion).
int32_t steerWaveStep(int32_t budget);
// Seeds both ends of the gap afresh; 1 on success.
int32_t steerSeed();
void steerPoint();
// 1 when the cell of maze point (x, y) on the layer is reached and the
// path through it is in ConnPath.
int32_t steerCell(int32_t layer, int32_t x, int32_t y);
void DragThru(int32_t layer);
void steerEnd(int32_t clear);

// The pure rules the steering is built on.
// Whether a maze cell's low six bits count as reached by a wavefront
// (codes 1..25 and 32..63; a blocked cell is never reached).
bool SteerCellReached(int32_t code);
// The meeting directions for a reached cell: (code, 0) on the side marked
// 0x20, (32, code) on the other.
void SteerMeetDirs(int32_t code, uint8_t dirs[2]);
// The layer of the cheapest path among cost[1..count] (a negative cost:
// not reached); ties keep the lower layer; 0 when none is reached.
int32_t SteerCheapestLayer(const int32_t* cost, int32_t count);
// The note DragThru gives for a layer the drag may not go to, or null.
const char* SteerLayerRefusal(int32_t layer);
