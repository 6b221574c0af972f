// The test build's stand-in for the Design view's command handler, put in
// only while the program has none of its own (the slot is empty when the
// loop starts): it writes "design N" to the transcript for every command,
// so that a script can see which commands the board window's events sent
// to the view, and accepts the view's own rows (open, close, cancel, the
// run notices), so that the board window keeps its Design view; any other
// command it leaves unhandled, as the view's tool dispatch does, so that
// it goes on to the frame. Once the program fills the slot itself, the
// stand-in stays out.
#include "shell/edithandlers.h"
#include "tests/shell/driver/driver.h"

namespace {

// The rows the Design view answers itself.
constexpr int32_t kViewRows[] = {30032, 30034, 30026, 30061, 30174};

int32_t DesignStandIn(int32_t command) {
    DriverLog("design %d", int(command));
    for (int32_t row : kViewRows)
        if (row == command) return 1;
    return 0;
}

} // namespace

void DriverDesignStandIn() {
    if (g_editHandlers.artCommand) return;
    g_editHandlers.artCommand = &DesignStandIn;
    DriverLog("design stand-in installed");
}
