// The device-context life cycle and PreparePortDC. The layer holds at most
// one device context, for one state: taking one for another state gives
// back the held one first (a window's context released, a bitmap's memory
// context deleted; a caller's context is kept by its state). A fresh
// context is anisotropic with window extent 100 by 100, baseline text that
// updates the current position, and every item dirty.
#include <windows.h>

#include "toolbox/core/edges.h"
#include "toolbox/core/edges_win32.h"
#include "toolbox/core/regionbands.h"
#include "toolbox/core/regionnative_win32.h"
#include "toolbox/ui/clipboard.h"
#include "toolbox/ui/drawclip.h"
#include "toolbox/ui/drawcounters.h"
#include "toolbox/ui/drawgeometry.h"
#include "toolbox/ui/drawstate.h"
#include "toolbox/ui/fontcache.h"
#include "toolbox/ui/gdicontext.h"
#include "toolbox/ui/dialoglayer.h"
#include "toolbox/ui/control.h"
#include "toolbox/ui/gdiobjects_win32.h"
#include "toolbox/ui/gditext_win32.h"
#include "toolbox/ui/layerstart.h"
#include "toolbox/ui/textrecord.h"
#include "toolbox/ui/portfocus.h"

namespace {
constexpr int kWindowExtent = 100;
// The viewport extent is the scale divided by 100, set against a window extent of 100. A scale of
// 10000 gives 100 over 100, or one to one; 15000 gives 150 over 100, or one and a half times.
constexpr uint32_t kScalePerExtent = 100; // state scale / viewport extent

// The state whose window or bitmap context is held, or null. A state drawing on a caller's context
// is not recorded here.
DrawingState* g_holder = nullptr;
// The bitmap that was in the memory context before the state's own. One variable is enough because
// only one context is held at a time.
HGDIOBJ g_bitmapBefore = nullptr;
HPALETTE g_palette = nullptr;
bool g_globalsMade = false;

void FreshContext(DrawingState* state, HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, kWindowExtent, kWindowExtent, nullptr);
    SetTextAlign(dc, TA_BASELINE | TA_UPDATECP);
    if (g_palette) {
        SelectPalette(dc, g_palette, FALSE);
        RealizePalette(dc);
    }
    state->deviceContext = dc;
    // A new context starts with GDI defaults, so whatever was applied to an earlier one has to be
    // applied again.
    state->dirty |= kStateDirtyFresh | kStateDirtyTextTransform;
    // Zero differs from any real scale, which makes PreparePortDC set the viewport extents on this
    // context.
    state->applied.hScale = state->applied.vScale = 0;
}

HDC TakeDC(DrawingState* state) {
    if (state->deviceContext) return StateDC(state);
    // The previous holder gives up its context before a new one is taken, even when the new target
    // is a caller's context.
    ReleaseStateDC();
    HDC dc = nullptr;
    switch (state->dcKind) {
    case kStateDcWindow: {
        HWND window = static_cast<HWND>(state->target);
        DWORD flags = DCX_CACHE | DCX_CLIPSIBLINGS;
        HRGN clip = nullptr;
        if (state->windowClip && IsWindowVisible(window)) {
            if (HRGN native = RegionToNative(state->windowClip)) {
                // GetDCEx takes ownership of the region passed with DCX_INTERSECTRGN, so it is
                // handed a copy and the native region stays out of the system's hands.
                clip = CreateRectRgn(0, 0, 0, 0);
                CombineRgn(clip, native, nullptr, RGN_COPY);
                POINT corner{0, 0};
                ClientToScreen(window, &corner);
                // The region must be in screen coordinates. Taking off the origin gives client
                // coordinates, and adding the client corner gives the screen: with the corner at
                // 200 and the origin at 30, a region edge at 50 lands at 220.
                OffsetRgn(clip, corner.x - state->origin.h, corner.y - state->origin.v);
                flags |= DCX_INTERSECTRGN;
            }
        }
        dc = GetDCEx(window, clip, flags);
        break;
    }
    case kStateDcCreated:
        dc = static_cast<HDC>(state->target);
        break;
    case kStateDcBitmap:
        dc = CreateCompatibleDC(nullptr);
        if (dc) g_bitmapBefore = SelectObject(dc, static_cast<HBITMAP>(state->target));
        break;
    default:
        break;
    }
    if (!dc) return nullptr;
    // A caller's context is neither held nor counted, so ReleaseStateDC leaves it alone.
    if (state->dcKind != kStateDcCreated) {
        g_holder = state;
        DrawCounters& counters = DrawingCounters();
        ++counters.contextsTaken;
        if (++counters.contextsHeld > counters.mostContextsHeld)
            counters.mostContextsHeld = counters.contextsHeld;
    }
    FreshContext(state, dc);
    return dc;
}

// The halftone palette, on palette displays only.
void MakeSharedPalette() {
    HDC shared = SharedMemoryDC();
    if (shared && (GetDeviceCaps(shared, RASTERCAPS) & RC_PALETTE))
        g_palette = CreateHalftonePalette(shared);
}

void ApplyClip(DrawingState* state, HDC dc) {
    // Selecting a null region removes the clip left by an earlier call, so a missing or wide-open
    // clip draws unrestricted.
    if (!state->clip || IsWideOpenRegion(state->clip)) {
        SelectClipRgn(dc, nullptr);
        return;
    }
    RegionRecord* device = AcquireScratchRegion();
    if (!device) return;
    // Works on a scratch copy, since the steps below change the region and the state's clip must
    // stay in its own coordinates.
    CombineRegions(device, state->clip, state->clip, kRegionCopy);
    if (state->origin.h || state->origin.v) {
        RegionRecord* bounds = AcquireScratchRegion();
        if (bounds) {
            Rect32 r;
            GetStateBounds(state, &r);
            SetRegionToRect(bounds, &r);
            // A window's bounds include the origin, as the clip does, so the two are intersected
            // before the shift.
            CombineRegions(device, device, bounds, kRegionAnd);
            ReleaseScratchRegion(bounds);
        }
        // SelectClipRgn takes device units and ignores the viewport origin, so the origin is
        // subtracted here: with an origin of 40, a clip edge at 50 becomes device 10.
        OffsetRegion(device, -state->origin.h, -state->origin.v);
    }
    SelectClipRgn(dc, RegionToNative(device));
    ReleaseScratchRegion(device);
}
} // namespace

void ReleaseStateDC() {
    DrawingState* state = g_holder;
    if (!state) return;
    g_holder = nullptr;
    HDC dc = StateDC(state);
    if (dc) {
        // The shared palette has to be out of the context before RemakeSharedDC can delete it.
        if (g_palette)
            SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        // The state keeps its pen, brush and font for its next context.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        if (state->dcKind == kStateDcWindow) {
            ReleaseDC(static_cast<HWND>(state->target), dc);
        } else if (state->dcKind == kStateDcBitmap) {
            // The state's bitmap is taken out before the context is deleted, which leaves it free
            // to be selected into another one.
            SelectObject(dc, g_bitmapBefore);
            DeleteDC(dc);
        }
        // Matches the increment in TakeDC, so the count returns to 0 when nothing is held.
        --DrawingCounters().contextsHeld;
    }
    state->deviceContext = nullptr;
}

void* PreparePortDC(DrawingState* state, bool withOriginAndClip, uint32_t mask) {
    HDC dc = TakeDC(state);
    if (!dc) return nullptr;
    DrawingApplied& a = state->applied;
    // The scale is compared with what was last applied instead of relying on its dirty bit. This
    // picks up the temporary scale GdiTextPrimitive puts in the state around a call, and the
    // restored one on the next call.
    if (a.hScale != state->hScale || a.vScale != state->vScale) {
        int h = int(state->hScale / kScalePerExtent), v = int(state->vScale / kScalePerExtent);
        // An extent is kept at 1 or more: a scale of 50 divides to 0 and is raised to 1.
        SetViewportExtEx(dc, h < 1 ? 1 : h, v < 1 ? 1 : v, nullptr);
        a.hScale = state->hScale;
        a.vScale = state->vScale;
        state->dirty &= ~kStateDirtyScale;
    }
    // When origin and clip are not asked for, their dirty bits stay set and the work waits for a
    // call that does ask.
    if (withOriginAndClip && (state->dirty & kStateDirtyOrigin)) {
        NativePoint brushOrigin = BrushOriginFor(state->origin);
        SetBrushOrgEx(dc, brushOrigin.x, brushOrigin.y, nullptr);
        // The negated origin makes the state's origin point land on device 0,0.
        SetViewportOrgEx(dc, -state->origin.h, -state->origin.v, nullptr);
        state->dirty &= ~kStateDirtyOrigin;
    }
    if (withOriginAndClip && (state->dirty & kStateDirtyClip)) {
        ApplyClip(state, dc);
        state->dirty &= ~kStateDirtyClip;
    }
    // Only the font is applied from the mask here. Colours and mode are left to the caller, as
    // GdiTextPrimitive does with EnsureColours and EnsureMode after this returns.
    if (mask & kStateDirtyFont) ApplyStateFont(state);
    return dc;
}

void BindStateTarget(DrawingState* state, int32_t kind, void* target) {
    if (state->deviceContext && state->dcKind != kStateDcCreated) {
        // Must come before the new kind and target are stored, because ReleaseStateDC reads the
        // old ones to decide how to give the context back.
        if (g_holder == state) ReleaseStateDC();
    }
    state->deviceContext = nullptr;
    state->dcKind = kind;
    state->target = target;
    state->dirty |= kStateDirtyFresh;
}

void DisposeStateResources(DrawingState* state) {
    // The context goes first: it may still have the state's pen, brush and font selected, and
    // those should be out of it before they are released.
    if (g_holder == state) ReleaseStateDC();
    ReleaseStateObjects(state);
    // The state holds one use of its font; giving it back lets the cache keep the font waiting for
    // another request.
    if (state->applied.font) ReleaseCachedFont(state->applied.font);
    state->applied.font = nullptr;
    state->deviceContext = nullptr;
}

void GetStateBounds(const DrawingState* state, Rect32* out) {
    *out = Rect32{};
    switch (state->dcKind) {
    case kStateDcWindow: {
        RECT client{};
        // The client area starts at 0, so adding the origin expresses it in the state's
        // coordinates: 300 wide with an origin of 40 runs from 40 to 340.
        GetClientRect(static_cast<HWND>(state->target), &client);
        *out = Rect32{client.top + state->origin.v, client.left + state->origin.h,
                      client.bottom + state->origin.v, client.right + state->origin.h};
        break;
    }
    case kStateDcCreated: {
        HDC dc = static_cast<HDC>(state->target);
        *out = Rect32{0, 0, GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, HORZRES)};
        break;
    }
    case kStateDcBitmap: {
        BITMAP bitmap{};
        // If the bitmap cannot be queried, the result stays the zero rectangle set at the start.
        if (GetObject(static_cast<HBITMAP>(state->target), sizeof bitmap, &bitmap))
            *out = Rect32{0, 0, bitmap.bmHeight, bitmap.bmWidth};
        break;
    }
    default:
        break;
    }
}

void FlushDrawing() {
    // GDI batches drawing calls for each thread; this makes the calling thread's pending ones take
    // effect.
    GdiFlush();
}

// The caller gets the palette that was selected before, to put back when done; null means there is
// no shared palette and nothing was changed.
HPALETTE SelectProgramPalette(HDC dc) {
    if (!g_palette) return nullptr;
    HPALETTE previous = SelectPalette(dc, g_palette, FALSE);
    RealizePalette(dc);
    return previous;
}

namespace {
// A window's state gets the defaults when its window is made (its record
// starts zeroed: no scale yet); the current state stays current.
void LayerBind(DrawingState* state, void* target, int32_t kind) {
    if (state->hScale == 0) {
        DrawingState* current = CurrentDrawing.state;
        // Carried across the defaults so that TakeDC can still clip to it afterwards.
        RegionRecord* windowClip = state->windowClip;
        InitDrawingState(state);
        state->windowClip = windowClip;
        CurrentDrawing.state = current;
    }
    BindStateTarget(state, kind, target);
}
void LayerRelease(DrawingState* state) {
    // A state that is not the holder has no held context to give back, so the call does nothing
    // for it.
    if (g_holder == state) ReleaseStateDC();
}
void LayerDispose(DrawingState* state) {
    DisposeStateResources(state);
}
} // namespace

namespace {
// The sunken edge (an edit field's) on the current port's context, with its
// origin and clip.
void SunkenEdge(const Rect16* rect, int32_t style) {
    DrawingState* state = CurrentState();
    // Mask 0 skips the font, which an edge does not need, while origin and clip are still brought
    // up to date.
    HDC dc = state ? static_cast<HDC>(PreparePortDC(state, true, 0)) : nullptr;
    if (dc) DrawSunkenEdgeOn(dc, rect, style);
}
} // namespace

void InstallDrawingLayer() {
    const EdgeDrawProcs edges{&SunkenEdge, nullptr, nullptr};
    SetEdgeDrawProcs(&edges);
    DrawingLayerProcs procs{};
    procs.bindStateTarget = &LayerBind;
    procs.releaseStateDC = &LayerRelease;
    procs.disposeStateResources = &LayerDispose;
    // InitDrawingGlobals is registered here and itself calls this function, so the installs can
    // run twice; they have to stand repetition.
    procs.initDrawingGlobals = &InitDrawingGlobals;
    SetDrawingLayerProcs(&procs);
    InstallControlCalls();
    InstallPortFocusProcs();
    InstallLayerStartProcs();
    // Dialogs, their items and the list definition come with the layer.
    InstallDialogLayer();
}

void RemakeSharedDC() {
    // Has to run while g_palette is still set, since that is what makes it take the palette out of
    // the held context; only then is the palette deleted.
    ReleaseStateDC();
    if (g_palette) DeleteObject(g_palette);
    g_palette = nullptr;
    // Dropped before MakeSharedPalette, which asks for the shared context again and reads the
    // display's capabilities from it.
    DropSharedMemoryDC();
    MakeSharedPalette();
}

void InitDrawingGlobals() {
    if (g_globalsMade) return;
    // Set before the work starts, so a call arriving during start-up returns at once.
    g_globalsMade = true;
    InstallDrawingLayer();
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExA(&version))
        CurrentDrawing.oldSystem = version.dwPlatformId < VER_PLATFORM_WIN32_NT;
    CurrentDrawing.arrowCursor = LoadCursor(nullptr, IDC_ARROW);
    InitDrawingPatterns();
    MakeSharedPalette();
    InstallGdiTextServices();
    InstallTextRecordProcs();
    FontsInitialise();
    MakeTextScrap();
}
