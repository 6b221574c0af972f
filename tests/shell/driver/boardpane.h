// The driver's view of the board window and its pane, shared by the
// commands that send input to it: the window's object and native handle,
// a database point as a pane pixel through the view's mapping
// (h = (x - origin x) / scale), and the key that makes a key code.
#pragma once
#include <windows.h>

#include <cstdint>

#include "tests/shell/driver/driver.h"
#include "toolbox/core/rect.h"
#include "toolbox/core/windowobject.h"

// The board window's object; null without one.
WindowObject* BoardWindowObject();
// Its native window; null when it has none.
HWND BoardHwnd(WindowObject* w);
// The board window with a design in it, or a failed line (null).
WindowObject* BoardOrFail(const DriverLine& line);
// The pane pixel of a database point; false (line failed) outside the pane.
bool PanePixel(const DriverLine& line, int32_t x, int32_t y, Point32* out);
// The virtual key and character byte that make the key code of a key
// event (27 escape, 32 space, 301 up ...); false when no key does.
bool KeyOfCode(int32_t code, uint8_t* virtualKey, uint8_t* character);
