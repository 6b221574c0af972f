// The board view's wheel and scrolling keys (see the header).
#include "shell/boardwheel.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "db/db.h"
#include "db/dbheader.h"
#include "router/viewzoom.h"
#include "shell/boardzoom.h"
#include "shell/shellhost.h"
#include "shell/shellstate.h"

namespace {

int32_t Clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Zooms by kWheelZoomFactor per notch about the pane pixel (v, h): the
// database point under it stays under it.
void ZoomAbout(int32_t notches, int32_t v, int32_t h) {
    const DbHeader& hdr = DbHdr();
    const ViewMapping& m = ViewZoomLast();
    const int64_t scale = m.scale > 0 ? m.scale : 1;
    const int64_t px = int64_t(h) * scale + m.originX, py = int64_t(v) * scale + m.originY;
    int64_t cx = hdr.centreX, cy = hdr.centreY, w = hdr.width, ht = hdr.height;
    const int64_t boardW = int64_t(hdr.extMaxX) - hdr.extMinX;
    const int64_t boardH = int64_t(hdr.extMaxY) - hdr.extMinY;
    for (int32_t i = 0; i < std::abs(notches); ++i) {
        if (notches > 0) {
            if (w / kWheelZoomFactor < 1 || ht / kWheelZoomFactor < 1) break;
            w /= kWheelZoomFactor, ht /= kWheelZoomFactor;
            cx = px + (cx - px) / kWheelZoomFactor, cy = py + (cy - py) / kWheelZoomFactor;
        } else {
            // Zoom Out's own limit: no further than four boards.
            if (boardW * 4 < w * kWheelZoomFactor || boardH * 4 < ht * kWheelZoomFactor) break;
            w *= kWheelZoomFactor, ht *= kWheelZoomFactor;
            cx = px + (cx - px) * kWheelZoomFactor, cy = py + (cy - py) * kWheelZoomFactor;
        }
    }
    if (w == hdr.width && ht == hdr.height) return;
    BoardZoomTo(Clamp32(std::max<int64_t>(cx, 0)), Clamp32(std::max<int64_t>(cy, 0)), Clamp32(w),
                Clamp32(ht));
}

} // namespace

// After a step of the wheel or the keys the pixels a scroll moves are not
// left to stand for the view.
void RepaintBoard() {
    if (ShellHostInstalled() && g_shell.boardWindow) Host().InvalidateWindow(g_shell.boardWindow);
}

void BoardWheel(int32_t delta, bool across, bool zoom, int32_t v, int32_t h) {
    if (!DbIsValid() || delta == 0) return;
    // A part of a notch (a fine wheel) still counts as one.
    int32_t notches = delta / kWheelNotch;
    if (notches == 0) notches = delta > 0 ? 1 : -1;
    if (zoom) {
        ZoomAbout(notches, v, h);
        return;
    }
    const int32_t part = notches > 0 ? kScrollPartLineBack : kScrollPartLineForward;
    const int32_t lines = std::abs(notches) * kWheelLinesPerNotch;
    for (int32_t i = 0; i < lines; ++i)
        BoardScrollEvent(across ? 1 : 0, part, 0);
    RepaintBoard();
}

bool BoardScrollKey(int32_t code) {
    int32_t bar = 0, part = 0;
    switch (code) {
    case kKeyCodeUp: bar = 0, part = kScrollPartLineBack; break;
    case kKeyCodeDown: bar = 0, part = kScrollPartLineForward; break;
    case kKeyCodeLeft: bar = 1, part = kScrollPartLineBack; break;
    case kKeyCodeRight: bar = 1, part = kScrollPartLineForward; break;
    case kKeyCodePageUp: bar = 0, part = kScrollPartPageBack; break;
    case kKeyCodePageDown: bar = 0, part = kScrollPartPageForward; break;
    default: return false;
    }
    if (DbIsValid()) {
        BoardScrollEvent(bar, part, 0);
        RepaintBoard();
    }
    return true;
}
