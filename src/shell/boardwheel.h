// The board view's wheel and scrolling keys. A turn of the wheel and the
// arrow and page keys take the scroll bars' road (BoardScrollEvent), so
// the view, the bars and the repaint change together; Ctrl with the wheel
// zooms about the pointer.
//
// Guarantees: without a design nothing changes; one notch is
// kWheelLinesPerNotch line steps of the scroll bar; a zoom keeps the
// database point under the pointer where it was (to a pixel); keys that
// are not scrolling keys are left to the caller (false).
#pragma once
// The scrolling keys' codes are the toolbox's (dialogkeys.h); the wheel
// event's Shift and Control bits are its modifier bits (oseventqueue.h).
#include "toolbox/core/oseventqueue.h"
#include "toolbox/ui/dialogkeys.h"
#include <cstdint>

enum : int32_t {
    kWheelNotch = 120,        // the system's wheel delta of one notch
    kWheelLinesPerNotch = 3,  // scroll-bar line steps per notch
    kWheelZoomFactor = 2,     // the view's size divides by this per notch in
};

// A wheel turn of delta (positive: away from the user, kWheelNotch a
// notch) over the board pane's pixel (v, h); across: sideways (Shift);
// zoom: about the pixel (Ctrl).
void BoardWheel(int32_t delta, bool across, bool zoom, int32_t v, int32_t h);

// The whole board pane painted again from the design at the loop's next
// turn (nothing without a board window).
void RepaintBoard();
// The key code of a key event: true when it scrolled the view.
bool BoardScrollKey(int32_t code);
