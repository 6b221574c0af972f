// The program's bodies of the board-window services the check sweeps and
// the route copy call (rules/checkshell.h, rules/routecopyshell.h): the
// front view's fields come from the view being served, the drawing from
// the board display, the options dialogs from the editing tools' slots.
#include <windows.h>

#include "rules/checkshell.h"
#include "rules/ruleadapt.h"
#include "rules/routecopyshell.h"
#include "shell/boarddraw.h"
#include "shell/edithandlers.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"

namespace {
enum : int32_t { kTestPtDialogOptions = 17 };
}

void UBeep() {
    if (ShellHostInstalled()) Host().Beep();
}
void InvalidateFrontWindow() {
    if (ShellHostInstalled() && g_shell.boardWindow) Host().InvalidateWindow(g_shell.boardWindow);
}
void NotImplemented() {
    OutputDebugStringA("Not implemented\n");
}
void NotImplemented2() {
    OutputDebugStringA("Not implemented\n");
}
void NotImplemented3() {
    OutputDebugStringA("Not implemented\n");
}
int32_t NotImplemented4() {
    OutputDebugStringA("Not implemented\n");
    return 1;
}
// The two options dialogs run from the editing tools' slots; a slot not
// filled yet answers as a confirmed dialog would.
bool DrcSweepOptionsDialog() {
    if (!g_editHandlers.drcSweepDialog) return true;
    return EditDialog(g_editHandlers.drcSweepDialog) != 0;
}
bool TestPtOptionsDialog() {
    if (!g_editHandlers.testPointDialog) {
        CheckOptions = kTestPtDialogOptions;
        return true;
    }
    return EditDialog(g_editHandlers.testPointDialog) != 0;
}
void PaintMapCell(int32_t x, int32_t y, int32_t code) {
    BoardPaintMapCell(x, y, code);
}
int32_t FrontActiveLayer() {
    int32_t layer = FrontAppWindowOf()->activeLayer;
    return layer > 0 ? layer : 1; // a view without an active layer works on layer 1
}

PickRect FrontPickedRect() {
    const AppWindow* w = FrontAppWindowOf();
    return PickRect{w->pickX1, w->pickY1, w->pickX2, w->pickY2};
}
void FrontQueryPoint(int32_t* x, int32_t* y) {
    const AppWindow* w = FrontAppWindowOf();
    *x = w->queryX;
    *y = w->queryY;
}
void DrawPathSegments(const Conn* path, int32_t penMode) {
    BoardDrawPathSegments(path, penMode);
}
