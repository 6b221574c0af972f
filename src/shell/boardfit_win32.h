// The board window fills the frame's client area: at its creation and
// whenever the client area changes size (the frame resized, maximised or
// restored), its outer rectangle becomes the client area's, so both scroll
// bars, both status lines and the tool palette stay inside the frame.
#pragma once
#include <cstdint>

// Fits the board window (the window given, else the shell's) now: nothing
// without one, or while it is minimised or maximised inside the frame; the
// first call also starts watching the client area's size.
void BoardWindowFit(int32_t window = 0);
