// One-step edits of the connection in hand: a via at the nearest layer
// change ("Insert &Via|V"), a test point at the picked corner ("Add Test
// Point|P"), the choice among the vias that fit and pass the rules
// ("Change &Via", the form "Via Selection"), and the width of a segment,
// the connection or the net ("Change &Width|W", the form "Track Width"),
// with the tracking tools' goal-width form.
//
// Guarantees: each edit is one journal level, committed only when the
// current tool's commit test passes (and rejected otherwise), so a refused
// edit leaves the design as it was; a width outside 0..32,767 width units
// is refused in the form.
#pragma once
#include <cstdint>

#include "db/err.h"

inline constexpr char kTextNoTestPoint[] = "No test point for this layer.";
inline constexpr char kTextCannotConvertWidth[] = "Cannot convert width";
inline constexpr char kTextWidthErrors[] = "Width change will create errors. Is this Ok?";
inline constexpr char kLabelNewWidth[] = "New Width:";
inline constexpr char kLabelSegment[] = "Segment";
inline constexpr char kLabelConnection[] = "Connection";
inline constexpr char kLabelNet[] = "Net";
inline constexpr char kLabelSelectVia[] = "Select Via Type";
inline constexpr char kTitleTrackWidth[] = "Track Width";
inline constexpr char kTitleViaSelection[] = "Via Selection";

enum : int32_t {
    kFormTrackWidth = 56315,   // "Track Width"
    kFormViaSelection = 56355, // "Via Selection"
    kItemNewWidth = 56320,
    kItemSelectVia = 56358,
    kWidthMax = 32767,         // the largest width in width units
    kViaCornerRefused = -1,    // viaCorner: refused, the command dealt with
    kScopeGroup = 1,           // the radio group of the width's scope
};

enum : ErrCode {
    kErrViaNoName = 56317,      // a chosen entry names no via type
    kErrAddViaNoConn = 56350,
    kErrTestPointNoConn = 56351,
    kErrViaSelectNoConn = 56371,
    kErrWidthNoConn = 56379,
};

// The corner of the connection in hand (ConnPath) for a via: the nearest
// one where the layer changes; kViaCornerRefused after a beep (the
// connection in hand is dropped when no corner fits).
int32_t viaCorner();
// 1 when dealt with (done or refused with a beep), 0 when no via of the
// current type can go there.
int32_t UrAddVia();
int32_t AddTestPoint();
int32_t UrViaSelect();
// The goal-width form of the tracking tools; 1 on OK.
int32_t trackWidthDialog();
int32_t urChangeWidth();
