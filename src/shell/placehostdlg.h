// The placement host's road into the dialog layer, kept apart from the
// tool's own names: the dialog layer's operations on the current dialog
// under the tool's argument order. The handler of an opened dialog is
// answered by PlaceDialogCall (the host's call into the tool's handler).
#pragma once
#include <cstdint>

// The host's call of the tool's handler of the open dialog with the code.
int32_t PlaceDialogCall(int32_t code);

void PlaceDialogOpen(bool withHandler, int32_t key, const char* title);
int32_t PlaceDialogRun();
void PlaceDialogSetButton(int32_t style, int32_t id, int32_t columns, int32_t value,
                          int32_t state);
void PlaceDialogSetText(int32_t id, int32_t arg, const char* text);
void PlaceDialogSetStaticText(int32_t kind, int32_t id, const char* text, int32_t arg,
                              int32_t enabled);
void PlaceDialogSetItem(int32_t id, const char* text, int32_t width);
int32_t PlaceDialogItemValue(int32_t id);
void PlaceDialogItemText(int32_t id, char* out, int32_t max);
int32_t PlaceDialogRangedNumber(int32_t id, int32_t* out, int32_t min, int32_t max);
void PlaceDialogFocus(int32_t id);
