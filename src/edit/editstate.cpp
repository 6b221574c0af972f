// The editing tools' shared state.
#include "edit/editstate.h"

EditState g_edit;

void EditStateReset() {
    g_edit = EditState{};
}
