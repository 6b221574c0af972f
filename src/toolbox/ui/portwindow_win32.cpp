// Window ports on their native windows. A window port's local point is its
// client point plus its drawing state's origin; the frame's coordinates are
// the MDI client's (or the frame's client area without one).
#include "toolbox/ui/portwindow.h"

#include <windows.h>

#include "toolbox/core/icon_win32.h"
#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/region.h"
#include "toolbox/core/regionbands.h"
#include "toolbox/core/regionnative_win32.h"
#include "toolbox/core/windowlist.h"
#include "toolbox/core/windowobject.h"
#include "toolbox/ui/backstack.h"
#include "toolbox/ui/drawclip.h"
#include "toolbox/ui/drawprocs.h"
#include "toolbox/ui/drawstate.h"
#include "toolbox/ui/gdicontext.h"
#include "toolbox/ui/portfocus.h"
#include "toolbox/ui/portscale.h"
#include "toolbox/ui/portstack.h"

namespace {

// Moves points between window ports and the screen, scrolls part of a port, and draws icons
// straight into a port's device context. PortWindow supplies the native window and origin that
// mapping and scrolling depend on, and refuses ports without a native window. Scrolling makes the
// port current and settles its focus before reading that origin, then works in client coordinates
// and puts the earlier port back.
HWND FrameClient() {
    return MdiClientHandle() ? MdiClientHandle() : FrameWindowHandle();
}

// The window port's native window and origin; false for offscreen and
// print ports. Null stands for the frame.
bool PortWindow(WindowObject* port, HWND* window, Point32* origin) {
    *origin = Point32{0, 0};
    if (!port) {
        *window = FrameClient();
        // Fails when neither an MDI client nor a frame window exists.
        return *window != nullptr;
    }
    if (port->type != kWindowTypeNative) return false;
    const auto* state = static_cast<const DrawingState*>(GraphicsPortOf(port));
    if (!state || state->dcKind != kStateDcWindow || !state->target) return false;
    *window = static_cast<HWND>(state->target);
    *origin = state->origin;
    return true;
}

// Goes from local to client, across windows, and back to local. With origins 100 and 20 and the
// source client area 50 pixels further right, h 130 becomes 30, then 80, then 100.
bool MapPoints(HWND from, Point32 fromOrigin, HWND to, Point32 toOrigin, Point32* points,
               int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        POINT p{points[i].h - fromOrigin.h, points[i].v - fromOrigin.v};
        MapWindowPoints(from, to, &p, 1);
        // Point32 takes v first, while POINT takes x first.
        points[i] = Point32{p.y + toOrigin.v, p.x + toOrigin.h};
    }
    return true;
}

} // namespace

bool PortPointsToPort(WindowObject* from, WindowObject* to, Point32* points, int32_t count) {
    HWND a, b;
    Point32 originA, originB;
    // Both ports are resolved before a point is changed, so a refusal cannot leave some of them
    // converted.
    if (!PortWindow(from, &a, &originA) || !PortWindow(to, &b, &originB)) return false;
    return MapPoints(a, originA, b, originB, points, count);
}

bool PortPointsToScreen(WindowObject* port, Point32* points, int32_t count) {
    HWND window;
    Point32 origin;
    if (!PortWindow(port, &window, &origin)) return false;
    return MapPoints(window, origin, HWND_DESKTOP, Point32{0, 0}, points, count);
}

void ScrollPortRect(WindowObject* port, const Rect16* rect, int32_t dh, int32_t dv,
                    RegionRecord* uncovered, bool update) {
    // Comes before the early return, so the caller gets an empty region even when nothing is
    // scrolled.
    if (uncovered) SetRegionEmpty(uncovered);
    if (!port || !rect || RectIsEmpty(rect)) return;
    // The focus and background colour are saved while the earlier port is still current; the end
    // of the function undoes these steps.
    SavePortState();
    PushBackgroundColour();
    WindowObject* previous = SetCurrentPort(port);
    // Settling may change the state's origin and clip, both of which are used below.
    SettleDeferredFocus();
    DrawingState* state = CurrentState();
    HWND window = nullptr;
    Point32 origin;
    if (PortWindow(port, &window, &origin)) {
        Rect32 area{rect->top, rect->left, rect->bottom, rect->right};
        Point32 offset{dv, dh};
        PortScale scale;
        if (CurrentPortScale(&scale)) {
            ScaleRectToDevice(&scale, &area);
            // The distance is scaled like a point: dh 8 at 0.5 moves 4 device pixels.
            ScalePointToDevice(&scale, &offset, 1);
        }
        // Cut to the port: its bounds and its clip, in local coordinates.
        RegionRecord* cut = AcquireScratchRegion();
        RegionRecord* gone = AcquireScratchRegion();
        if (cut && gone) {
            SetRegionToRect(cut, &area);
            // gone serves here as a temporary holder of the visible region.
            GetStateVisibleRegion(state, gone);
            CombineRegions(cut, cut, gone, kRegionAnd);
            if (state->clip) CombineRegions(cut, cut, state->clip, kRegionAnd);
            // ScrollWindowEx takes a rectangle, so only the bounding box of the cut area is used.
            Rect32 b = cut->bounds;
            // Subtracting the origin turns local into client coordinates: left 120 with origin 100
            // gives 20.
            RECT moved{b.left - origin.h, b.top - origin.v, b.right - origin.h,
                       b.bottom - origin.v};
            ReleaseStateDC();
            // ScrollWindowEx fills an existing region, so an empty one is made first; it stays
            // empty when nothing is left to move.
            HRGN native = CreateRectRgn(0, 0, 0, 0);
            if (moved.right > moved.left && moved.bottom > moved.top) {
                CarryUpdateAlongScroll(window, moved, offset.h, offset.v);
                // The same rectangle is both source and clip, so bits pushed past its edge are not
                // painted outside it. Without update the uncovered area is still reported in
                // native but not invalidated.
                ScrollWindowEx(window, offset.h, offset.v, &moved, &moved, native, nullptr,
                               update ? SW_INVALIDATE : 0);
            }
            // The native region is in client coordinates, so the origin is added back for the
            // caller.
            if (uncovered && RegionFromNative(uncovered, native))
                OffsetRegion(uncovered, origin.h, origin.v);
            DeleteObject(native);
        }
        ReleaseScratchRegion(cut);
        ReleaseScratchRegion(gone);
    }
    // The port goes back first, so the colour is popped under the same port it was pushed under.
    SetCurrentPort(previous);
    PopBackgroundColour();
    RestorePortState();
}

void DrawIconInPortRect(int16_t iconId, const Rect16* rect) {
    if (!rect || RectIsEmpty(rect)) return;
    // The icon is drawn through the device context and not through the primitive table, so a
    // pending focus has to be settled by hand. Otherwise the surface's clip and origin would not
    // be in force.
    if (CurrentState()->procTable == &DeferredFocusPrimitives()) SettleDeferredFocus();
    // Reads the current state again, after any settling, and draws nothing if no device context is
    // given.
    HDC dc = static_cast<HDC>(PreparePortDC(CurrentState(), true, 0));
    if (dc) DrawIconInRectOf(dc, rect, false, kIconNormal, iconId);
}
