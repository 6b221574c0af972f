// The Error Markers window on the toolbox: a document window over a list
// view with one two-line row per marker.
#pragma once
#include <cstdint>

// Installs the window's operations (ErrorMarkersOpen opens it).
void ErrorMarkersWindowInstall();
// The open window's id, 0 when closed.
int32_t ErrorMarkersWindowId();
