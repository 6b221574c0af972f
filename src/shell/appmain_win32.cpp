// The program's start and hand-over to the loop. AppMain registers the
// command hook, the menu-enable callback and the five request handlers,
// allocates the run options and stamps the reference time; AppRun starts
// the application (maximised frame, catalogue and pools, stroke font, rule
// checker, the Design view and an empty database), pushes the application
// event handler, installs the 3,333 ms frame timer and runs the loop;
// the orderly shut-down follows it. A start that cannot complete answers 2
// and runs no loop. Every road that closes the frame asks File > Exit's
// save question first; only Save or Don't save ends the program.
#include "shell/appmain_win32.h"
#include "shell/placehostshell.h"

#include <windows.h>

#include "db/db.h"
#include "db/err.h"
#include "db/font.h"
#include "db/runopt.h"
#include "rules/rulesinstall.h"
#include "shell/details_win32.h"
#include "shell/saveprompt.h"
#include "shell/boardpanes_win32.h"
#include "shell/dlgwin_win32.h"
#include "shell/fileopen.h"
#include "shell/frame.h"
#include "shell/frametimer.h"
#include "shell/menuenable.h"
#include "shell/menus.h"
#include "shell/msgline.h"
#include "shell/postcmd.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/toolboxevents_win32.h"
#include "shell/tablewindow_win32.h"
#include "shell/toolboxhost_win32.h"
#include "shell/views.h"
#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/shellcommands.h"
#include "toolbox/core/shellrequests.h"
#include "toolbox/core/shellstart.h"
#include "toolbox/core/startuprequest.h"
#include "toolbox/core/timertask.h"
#include "toolbox/ui/gdicontext.h"

namespace {

const char kAppName[] = "Pelvane";
const char kMutexName[] = "Pelvane MUTEX";
enum : int32_t {
    kMenuBar = 1,
    kFrameIcon = 1, // the program's icon family
    kTimerDefer = 1,
};

ViewTimer* s_frameTimer = nullptr;
void (*s_loopStart)() = nullptr;

void FrameTimerProc(ViewTimer*, void*) {
    FrameTimer(kFrameTimerCall);
}

void DropDocument(const FileSpec* spec, WindowObject*, int16_t, int16_t) {
    DropDocumentEvent(spec);
}

// The frame's close box, Alt+F4, the system menu's Close and the session's
// end take File > Exit's road: the command is posted, so the save question
// runs from the loop as it does for the menu item, and Cancel there keeps
// the program. The frame itself never agrees to close on its own (0).
int32_t FrameCloseRequest() {
    ShellPostFrameCommand(kCmdExit);
    return 0;
}

} // namespace

int32_t AppWinMain(void* instance) {
    // The frame takes the program's icon; one instance runs at a time.
    return ApplicationStart(instance, kAppName, kFrameIcon, kMutexName);
}

void AppSetLoopStartProc(void (*procedure)()) {
    s_loopStart = procedure;
}

int32_t AppMain() {
    InstallDrawingLayer();
    InitApplicationShell(kAppName, kMenuBar);
    SetFrameCloseHook(&FrameCloseRequest);
    ToolboxShellHostInstall();
    DetailsWindowsInstall();
    ToolboxDialogUiInstall();
    FileMenuDialogsInstall();
    BoardPanesInstall();
    TableWindowsInstall();
    SetCommandHook(&FrameCommandCallback);
    SetMenuEnableCallback(nullptr, &FrameMenuEnable);
    InstallCoreEventHandlers(&OpenApplicationEvent, &OpenDocumentEvent, &PrintDocumentsEvent,
                             &QuitEvent, &DropDocument);
    ParseInit();
    TimeStampReset();
    int32_t result = AppRun();
    ParseClose();
    return result;
}

int32_t AppRun() {
    if (AppInit() != 1) return kExitStartFailed;
    EventTypeSpec kinds[] = {{FourCC("mous"), 1}, {kPostedEventClass, kPostedEventKindAppC}};
    EventReceiverPushHandler(ApplicationEventReceiver(), &FrameAppEvent, 2, kinds, nullptr,
                             nullptr);
    if (ViewTimerInstall(kFrameTimerMs, kTimerDefer, &FrameTimerProc, nullptr, &s_frameTimer) ==
        0) {
        ToolboxFrameTimerSet(s_frameTimer);
        FrameTimerSetInstalled(true);
    }
    if (s_loopStart) s_loopStart();
    RunApplication();
    FrameShutDown();
    return kExitNormal;
}

int32_t AppInit() {
    ShowWindow(FrameWindowHandle(), SW_SHOWMAXIMIZED);
    if (!MessagesInit(&EmergencyShutdown)) return 0;
    FrameSetStarted(true);
    DebugSetFlags(0, 0);
    DbRegisterBuiltins();
    FontLoad();
    RulesInstall();
    PlaceHostShellInstall();
    ViewInstall(kKindDesign);
    ViewRefresh(true);
    DbFree();
    menuInvalidate();
    menuRebuild();
    CursorKindSet(kCursorNormal);
    return 1;
}
