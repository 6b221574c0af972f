// The Error Markers window's steps that need no window of their own:
// opening (only with markers, through the window operations the program
// installs), its commands and the zoom of the board window to a chosen
// row's marker.
#pragma once
#include <cstdint>

// The program's Error Markers window (natively none): opens it, or brings
// the open one to the front; 1 when it is shown.
struct ErrorMarkersWindowOps {
    int32_t (*open)() = nullptr;
};
void ErrorMarkersSetWindowOps(const ErrorMarkersWindowOps* ops); // null: none

// "Error &Markers": nothing without a marker.
int32_t ErrorMarkersOpen();
// The window's commands: 1 when consumed. The views bring the board
// window to the front and are left to the frame (0).
int32_t ErrorMarkersCommand(int32_t command);
// The chosen row (0 the first marker): the board window zooms to the
// marker at the design's view size; false without a board window or such a
// row.
bool ErrorMarkersZoomToRow(int32_t row);
// The marker chosen in the window (its number, 0: none), which the board
// paint draws in the highlight colour; a change repaints the board window.
int32_t ErrorMarkerChosen();
void ErrorMarkerChoose(int32_t number);
