// The process-wide preparation of the shell's Wine tests: the native window
// layer, the event loop's handlers, the application handler of posted
// commands, the catalogue and the shown frame, made once for every test file
// of the executable (a second application handler would run every posted
// command twice).
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include "db/lang.h"
#include "shell/toolboxevents_win32.h"
#include "toolbox/core/eventloop.h"
#include "toolbox/core/native_fixture_win32.h"
#include "toolbox/core/windowobject_win32.h"

inline bool PrepareWineShell() {
    static int prepared = -1;
    if (prepared >= 0) return prepared == 1;
    prepared = 0;
    if (!PrepareNativeWindowTest()) return false;
    InstallEventLoopHandlers();
    InstallWindowObjectLayer();
    if (EventReceiverPushHandler(ApplicationEventReceiver(), &FrameAppEvent, 0, nullptr, nullptr,
                                 nullptr) != kEventResultOk)
        return false;
    LangInit();
    // The frame is shown, as the program's is, so its windows count as
    // shown.
    ShowWindow(FrameWindowHandle(), SW_SHOW);
    prepared = 1;
    return true;
}
