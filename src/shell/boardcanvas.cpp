// The installed board canvas and the size of its drawing surface (1,000 x
// 1,000 pixels until the window or the port sets it).
#include "shell/boardcanvas.h"

namespace {
enum : int32_t { kDefaultContentPixels = 1000 };
BoardCanvas* s_canvas = nullptr;
int32_t s_width = kDefaultContentPixels, s_height = kDefaultContentPixels;
} // namespace

void BoardCanvasInstall(BoardCanvas* canvas) {
    s_canvas = canvas;
}
BoardCanvas* Canvas() {
    return s_canvas;
}
void BoardContentSet(int32_t width, int32_t height) {
    s_width = width > 0 ? width : 1;
    s_height = height > 0 ? height : 1;
}
int32_t BoardContentWidth() {
    return s_width;
}
int32_t BoardContentHeight() {
    return s_height;
}
