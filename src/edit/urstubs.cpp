// The steps of the routing-window tools that are not built yet: each
// beeps and answers 0, so a command that reaches one ends with nothing
// changed.
#include "edit/edithost.h"
#include "edit/urtool.h"

namespace {

int32_t NotYet() {
    EHost().beep();
    return 0;
}

} // namespace

int32_t ManualInit() { return NotYet(); }
