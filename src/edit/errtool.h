// The error-marker tool: picks design-rule error markers in a board window
// (nearest to the query point, inside the picked rectangle, or the next
// one in turn), keeps the selection as marker images in an open journal
// level with a selection handler installed as the tool event hook, and
// ends it by abort (every marker as it was) or Delete (journalled, so
// Undo brings the markers back).
//
// Guarantees: a selection never outlives its journal level; abort leaves
// the markers untouched; the highlight is drawn at most once.
#pragma once
#include <cstdint>

enum : int32_t {
    kCmdMarkerModify = 30204,  // "Modify"
    kCmdMarkerNext = 30386,    // "&Next"
    kMarkerLimitDivisor = 25,  // the pick limit: board width / 25
    kAltHighlighted = 0x0004,  // journal item flag: drawn highlighted
    kCursorErrTool = 2,
    kCursorErrSelect = 3,
};

inline constexpr char kTextNoErrorSelected[] = "No Error Selected";
inline constexpr char kTextNoDrcErrors[] = "No DRC Errors Found";
inline constexpr char kTextUseAccelerator[] = "Use accelerator key for auto pickup";
inline constexpr char kTextSelectFromMenu[] = "Select from Menu or use Accelerator";

// The tool's command handler: 1 handled, 0 not.
int32_t errToolCommand(int32_t command);
// The nearest shown, unselected marker within the limit is added to the
// selection; 1 when one was.
int32_t errSelectNearest();
// Every shown marker inside the picked rectangle, edges included; 1 when any.
int32_t errSelectRect();
// The next marker in turn (wrapping to 1), zoomed to; 1 when one.
int32_t errSelectNext();
// The selection handler, installed as the tool event hook.
int32_t errSelectHook(int32_t command);
