// The placement host's dialog operations (see the header): each is the
// dialog layer's operation of that kind on the current dialog.
#include "shell/placehostdlg.h"

#include "shell/dlglayer.h"

namespace {
// Passes the placement tool's dialog calls to the dialog layer, filling in the arguments the tool
// does not give. The layer calls this handler with the dialog, a code and a third value; only the
// code goes on to PlaceDialogCall, whose answer is returned.
int32_t Handler(DlgWindow*, int32_t code, int32_t) {
    return PlaceDialogCall(code);
}
} // namespace

// Only whether there is a handler is passed on; the tool's own handler stays with PlaceDialogCall.
// Without one the layer gets null.
void PlaceDialogOpen(bool withHandler, int32_t key, const char* title) {
    DlgOpen(withHandler ? &Handler : nullptr, key, title);
}
int32_t PlaceDialogRun() {
    return DlgRunModal();
}
void PlaceDialogSetButton(int32_t style, int32_t id, int32_t columns, int32_t value,
                          int32_t state) {
    DlgSetButton(uint32_t(style), id, columns, value, state);
}
void PlaceDialogSetText(int32_t id, int32_t arg, const char* text) {
    DlgSetText(id, arg, text);
}
void PlaceDialogSetStaticText(int32_t kind, int32_t id, const char* text, int32_t arg,
                              int32_t enabled) {
    DlgSetStaticText(kind, id, text, arg, enabled);
}
void PlaceDialogSetItem(int32_t id, const char* text, int32_t width) {
    DlgSetItem(0, id, text, width, 0);
}
// The null dialog stands for the current one, here and in the calls below.
int32_t PlaceDialogItemValue(int32_t id) {
    return DlgGetItemValue(nullptr, id);
}
void PlaceDialogItemText(int32_t id, char* out, int32_t max) {
    DlgGetItemText(nullptr, id, out, max);
}
int32_t PlaceDialogRangedNumber(int32_t id, int32_t* out, int32_t min, int32_t max) {
    return DlgGetRangedNumber(nullptr, id, out, min, max);
}
void PlaceDialogFocus(int32_t id) {
    DlgFocusItem(nullptr, id);
}
