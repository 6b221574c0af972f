// The start of the shell's dialog tests under Wine, once per process: the
// window, drawing, control, text and dialog layers over a shown frame, the
// catalogue and the run options.
#pragma once
#include <windows.h>

#include "db/lang.h"
#include "db/runopt.h"
#include "toolbox/core/eventloop.h"
#include "toolbox/core/native_fixture_win32.h"
#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/windowobject_win32.h"
#include "toolbox/ui/control.h"
#include "toolbox/ui/dialoglayer.h"
#include "toolbox/ui/gdicontext.h"
#include "toolbox/ui/gditext_win32.h"
#include "toolbox/ui/textrecord.h"

inline bool StartWineLayers() {
    static bool started = false;
    if (started) return true;
    SetMainFrameParameters(nullptr, 0, 20, 20, 900, 700, true);
    if (!PrepareNativeWindowTest()) return false;
    InstallEventLoopHandlers();
    InstallWindowObjectLayer();
    InitDrawingGlobals();
    InstallControlCalls();
    InstallGdiTextServices();
    InstallTextRecordProcs();
    InstallDialogLayer();
    ShowWindow(FrameWindowHandle(), SW_SHOW);
    LangInit();
    ParseInit();
    started = true;
    return true;
}
