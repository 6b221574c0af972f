// Whether the hand-routing tools work with the router's map (see mapinuse.h).
#include "edit/mapinuse.h"

#include "router/maze.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"

bool MapInUse() {
    const AppWindow* w = FrontAppWindowOf();
    return w != nullptr && w->kind == kKindRoute && MazeActive();
}
