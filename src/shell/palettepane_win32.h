// The tool palette's pane on the board window in the program: template
// 2000's items (toggle buttons) in a pane window along the top-left corner
// of the board's content, their tooltips as help tags of the pane, the
// pressed tool as the button's value. Item hits and the pane's going reach
// the palette's procedure through the view it was built for.
#pragma once
#include <cstdint>

class ToolPaletteView;

// Builds the pane on the board window with the template's items; the item
// count, 0 when the pane or its items cannot be made (nothing is left).
int32_t PalettePaneBuild(int32_t boardWindow, int32_t templateNumber, ToolPaletteView* view);
void PalettePanePress(int16_t item, bool pressed);
void PalettePaneHide(int16_t item);
void PalettePaneTip(int16_t item, const char* text);
// The pane window's id (0: none).
int32_t PalettePaneWindow();
