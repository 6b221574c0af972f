// Steps of the dispatch whose work belongs to other parts of the shell (the
// display, the menus and status line, the File menu, the view switching,
// the preference dialogs, the tables and the Details window). Each is one
// function here; until its part is built it reports itself to the host
// with its argument and answers what the host answers.
#pragma once
#include <cstdint>

struct AppView;
struct CanvasRect;

// Display, zoom and scrolling (the board display's steps; the zoom and
// display commands are in boardzoom.h and boardpaint.h).
void RoutingBoxStep(int32_t on);
// The board window's update: the area (null: the whole content).
void PaintWindowArea(const CanvasRect* area);
void TrackPathRedraw(int32_t mode);
void PaintJournalLevels();
// Menus, the status line and the palette.
void initMenu();
void StatusLineParts(int32_t parts);
int32_t ToolPaletteSelect(int32_t tool, int32_t flags);
void AboutBox();
// Views, grids, highlighting, the undo of the other windows.
void PlaceViewResetDrawState();
void PickedRectToggle();
