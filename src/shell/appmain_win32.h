// The program's frame on the toolbox: the Windows entry, the main routine
// that registers the shell's callbacks and request handlers, the start-up
// proper and the hand-over to the event loop.
#pragma once
#include <cstdint>

#include "toolbox/core/applicationstart.h"

int32_t AppWinMain(void* instance);
int32_t AppRun();
int32_t AppInit();
// A procedure AppRun calls once, just before the event loop starts (null:
// none). The program sets none; the test build starts its driver there.
void AppSetLoopStartProc(void (*procedure)());
