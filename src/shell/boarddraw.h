// The board display's drawing routines, one per kind of board object:
// connections with their vias, pads, components, obstacles, texts, error
// markers, the XOR overlay of the path being edited, the router's map
// marks and the Place view's flight lines. Each converts board units with
// the display's mapping, takes its colour from the display's tables for
// the object's layer and draws on the installed canvas.
//
// Modes: 0 XOR in the contrast colour, 1 draw, 2 erase (background), 3 and
// 4 XOR overlay, 5 highlight (the second connection table's colour).
// Guarantees: nothing is drawn while the tables are not ready, and an
// object whose table entry is off is passed over.
#pragma once
#include <cstdint>

#include "db/comps.h"
#include "db/err.h"
#include "db/records.h"
#include "shell/displaysettings.h"

enum : ErrCode {
    kErrBadViaShape = 31403,
    kErrTextMode = 32046,
    kErrPadShape = 33632,
    kErrPadMode = 33650,
    kErrObstacleKind = 32071,
    kErrObstacleMode = 32037,
    kErrPinPadComp = 33671,
    kErrPinPadPin = 33674,
    kErrRatRunStart = 35121,
    kErrRatRunLink = 35122,
    kPoolOwnerRatLines = 35101,
};

enum : int32_t {
    kDrawXor = 0,
    kDrawNormal = 1,
    kDrawErase = 2,
    kDrawOverlay = 3,
    kDrawOverlay2 = 4,
    kDrawHighlight = 5,
    kPolylineMaxPoints = 60,
    kMsgBadViaShape = 32593,
    kCompUnplaced = 0x0004,
    kCompPlaceHidden = 0x0008, // left out of the Place view
    kObsMaxKind = 20,
    kMarkerMinPixels = 6, // an error marker's ring is never smaller on the screen
};

// The colour of an object's table entry in a mode; false when the entry
// is off (then nothing is drawn). Sets the pen of the mode.
bool ModePen(int32_t table, int32_t layer, int32_t mode, int32_t patternKind, int32_t penSize);
// True while the routines draw (a display with its tables and a canvas).
bool DrawingReady();

// An arc from a point around a centre to another point; reduce: the arc
// angle less 360 degrees.
void BoardArcThrough(int64_t fx, int64_t fy, int64_t cx, int64_t cy, int64_t tx, int64_t ty,
                     bool reduce);
// Connections: corners first..last and their vias, in a mode.
void DrawConnection(const Conn* conn, int32_t mode, int32_t first, int32_t last, int32_t highlight);
// The pad of a via type on a layer at a point.
void DrawVia(int32_t viaType, int32_t layer, int32_t x, int32_t y, int32_t mode, int32_t table);
// The shapes of a placed pad on a layer in the via table's colour.
void DrawPlacedPad(const PlacedPad& pad, int32_t layer, int32_t mode);
// A component from its record (the table's or a journal image): the pads
// beneath the active layer's (pass 1), the active layer's pads with the
// outline obstacles and texts (pass 2), or both (0).
enum : int32_t { kComponentAllPasses = 0, kComponentBeneathPass = 1, kComponentActivePass = 2 };
void DrawComponentRecord(int32_t c, const Component& comp, int32_t mode, int32_t pass);
void DrawComponent(int32_t c, int32_t mode);
void DrawPinPad(int32_t c, int32_t pin, int32_t mode);
void DrawObstacle(const Obstacle* obs, int32_t mode);
void DrawBoardText(const BoardText* text, int32_t mode);
void DrawMarker(const ErrorMarker* marker, int32_t mode);
// The marker's radius in board units: a tenth of a user unit, at least
// kMarkerMinPixels at the view's scale.
int32_t MarkerRadius();

// The overlay of the path being edited.
void BoardShowTrackPath(int32_t mode, const Conn* path);
bool TrackPathShown();
void TrackPathReset();
// A path's runs and arcs in XOR (kPenToggle), or drawn (any other mode).
void BoardDrawPathSegments(const Conn* path, int32_t penMode);
// A one-pixel mark of the router's map in a palette colour.
void BoardPaintMapCell(int32_t x, int32_t y, int32_t code);

// Flight lines of the Place view.
struct RatLine {
    int32_t x1, y1, x2, y2;
    uint16_t flags; // 0x20: the second connection table's colour
};
void DrawRatLines(const RatLine* lines, int32_t count, int32_t mode);
void RatLinesFree();
// The bucket of a fixed coordinate in the run table (0..996).
int32_t RatBucket(int32_t coordinate);
