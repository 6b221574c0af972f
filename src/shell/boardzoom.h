// The board window's view: ZoomTo on the board pane (the zoom arithmetic
// of the router's viewzoom, then the display's copy of the visible area,
// the scroll bars and the window's repaint or scroll), the view's set-up
// on opening, the Zoom menu and page commands, and the scroll bars.
//
// Guarantees: every step computes in 64-bit arithmetic and clamps to 32
// bits when it stores; without a design no command changes anything.
#pragma once
#include <cstdint>

#include "db/err.h"

enum : ErrCode { kErrZoomCommand = 32585 };

enum : int32_t {
    kCmdZoomOut = 30304,
    kCmdZoomPrevious = 30306,
    kCmdShowBoard = 30308,
    kCmdUpPage = 30310,
    kCmdDownPage = 30312,
    kCmdRightPage = 30314,
    kCmdLeftPage = 30316,
    kCmdPanTool = 30318,
    kCmdBoxTool = 30320,
    kCmdCursorCentre = 30332,
    kCmdRoutingBox = 30353,
    kScrollRange = 100,     // the scroll bars' range 0..100
    kLineStepDivisor = 20,  // a line step: a twentieth of the view
    kPageStepDivisor = 10,  // a page: the visible size less a tenth
    kMsgNoDatabase = 10051, // "No database loaded"
    kBoardSizeRecord = 5000, // the board window's size record, both ways
};

// Scroll actions of the board window's scroll event (the request less 26).
enum : int32_t {
    kScrollPartLineBack = 0,
    kScrollPartLineForward = 1,
    kScrollPartPageBack = 2,
    kScrollPartPageForward = 3,
    kScrollPartThumb = 4,
    kScrollPartThumbDone = 5,
};

// The full zoom on the board pane's content size.
void BoardZoomTo(int32_t cx, int32_t cy, int32_t width, int32_t height);
// Opens the view stored in the header.
void ZoomInit();
// The Zoom menu and page commands; 1 when handled, 0 without a design.
int32_t ZoomCommand(int32_t command);
// The page commands as scroll requests: page back (28) or forward (29),
// across (true) or down (false).
void ScrollBoard(int32_t kind, bool across);
// The scroll bars: a part and the thumb value (0..100).
void ZoomScrollVertical(int32_t part, int32_t value);
void ZoomScrollHorizontal(int32_t part, int32_t value);
// A scroll event of the board window: the bar (0 vertical), its action
// and value.
void BoardScrollEvent(int32_t bar, int32_t action, int32_t value);

// The arithmetic of the steps.
// The bar's value for a centre: centre as a share of the board maximum on
// 0..100; 0 when the maximum is 0 or less.
int32_t ScrollValueOf(int32_t centre, int32_t boardMax);
// A new centre cut to a multiple of the scale within 0 .. board maximum.
int32_t ScrollCentreCut(int64_t centre, int32_t scale, int32_t boardMax);
// The page step of the page commands along an axis.
int32_t ZoomPageStep(bool across);
