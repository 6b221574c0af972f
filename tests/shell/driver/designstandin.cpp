// The test build's stand-in for the Design view's command handler, put in
// only while the program has none of its own (the slot is empty when the
// loop starts): it accepts every command and writes "design N" to the
// transcript, so that the board window keeps its Design view and a script
// can see which commands the board window's events sent to the view. Once
// the program fills the slot itself, the stand-in stays out.
#include "shell/edithandlers.h"
#include "tests/shell/driver/driver.h"

namespace {

int32_t DesignStandIn(int32_t command) {
    DriverLog("design %d", int(command));
    return 1;
}

} // namespace

void DriverDesignStandIn() {
    if (g_editHandlers.artCommand) return;
    g_editHandlers.artCommand = &DesignStandIn;
    DriverLog("design stand-in installed");
}
