// The process entry of pelvane-test.exe: the program's own entry with the
// script driver around it. The "--script=PATH" word is taken off the
// command line before the toolbox reads it; the other words still become
// open requests. "--fail-pools" makes the start-up find no memory for its
// pools.
#include <windows.h>

#include "edit/editstartup.h"
#include "shell/appmain_win32.h"
#include "shell/frame.h"
#include "tests/shell/driver/driver.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (!DriverTakeScript()) {
        DriverFinish(kDriverExitNoScript);
        return kDriverExitNoScript;
    }
    if (DriverFailPools()) FrameSetPoolInit([] { return int32_t(0); });
    AppSetLoopStartProc(&DriverStart);
    EditStartup();
    return DriverFinish(AppWinMain(instance));
}
