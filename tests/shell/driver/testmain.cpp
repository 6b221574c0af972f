// The process entry of pelvane-test.exe: the program's own entry with the
// script driver around it. The "--script=PATH" word is taken off the
// command line before the toolbox reads it; the other words still become
// open requests.
#include <windows.h>

#include "shell/appmain_win32.h"
#include "tests/shell/driver/driver.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (!DriverTakeScript()) {
        DriverFinish(kDriverExitNoScript);
        return kDriverExitNoScript;
    }
    AppSetLoopStartProc(&DriverStart);
    return DriverFinish(AppWinMain(instance));
}
