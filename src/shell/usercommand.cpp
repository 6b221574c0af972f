// Quiet mode lifted around the user's own commands.
#include "shell/usercommand.h"

#include "db/runopt.h"
#include "db/shellsvc.h"
#include "shell/shellstate.h"

UserCommandScope::UserCommandScope() : wasQuiet_(RunOptionsQuiet()) {
    if (wasQuiet_) g_runOptions[kRunOptQuiet] = 0;
}

UserCommandScope::~UserCommandScope() {
    if (wasQuiet_ && g_runOptions && (g_shell.idleTask || ToolEventHook))
        g_runOptions[kRunOptQuiet] = 1;
}
