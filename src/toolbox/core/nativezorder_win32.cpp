// Z-order walks, activation, parts, sizing, modal marking and update
// regions of the layer's native windows.
#include "toolbox/core/nativezorder_win32.h"

#include "toolbox/core/activation.h"
#include "toolbox/core/loophooks.h"
#include "toolbox/core/osinput_win32.h"
#include "toolbox/core/regionnative_win32.h"
#include "toolbox/core/standardwindow.h"
#include "toolbox/core/windowclass.h"

namespace {
// CombineRegions given one region twice with this mode yields a plain copy, which several
// functions below use to work on a region without changing the caller's.
constexpr int32_t kRegionUnion = 2;
constexpr int32_t kRegionDifference = 3;

// Fails for null, for a record whose drawing state is not bound to a window DC, and for one with
// no window handle. Functions that start with this test can use the handle and the state
// afterwards.
bool IsWindowRecord(const NativeWindowRecord* record) {
    return record && record->state.dcKind == kStateDcWindow && NativeWindowOf(record);
}

// The process id property is compared first, so a foreign window met in a z-order walk gives null
// before its object property is read. Callers treat null as a window to pass over.
NativeWindowRecord* LayerRecord(HWND window) {
    if (GetRecordIdProperty(window) != uintptr_t(GetCurrentProcessId())) return nullptr;
    return GetWindowObjectProperty(window);
}

// GW_CHILD gives the topmost child of the MDI client and GW_HWNDNEXT goes down from there.
// Children without a layer record are skipped.
NativeWindowRecord* FirstMdiChild() {
    if (!MdiClientHandle()) return nullptr;
    for (HWND w = GetWindow(MdiClientHandle(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (NativeWindowRecord* r = LayerRecord(w)) return r;
    return nullptr;
}

// Tests `start` itself, so a caller that wants to continue a walk passes the next sibling. The
// walk stops at the frame, and top-level windows below it are not reached.
NativeWindowRecord* NextPopupFrom(HWND start) {
    for (HWND w = start; w && w != FrameWindowHandle(); w = GetWindow(w, GW_HWNDNEXT))
        if (NativeWindowRecord* r = LayerRecord(w)) return r;
    return nullptr;
}

// Ties the raise and the lower to a scope, so the two stay paired on every early return.
class EraseAllowed {
  public:
    EraseAllowed() { RaiseEraseAllowed(); }
    ~EraseAllowed() { LowerEraseAllowed(); }
};

// GetClientRect puts the left and top at zero, so the region is in client coordinates and takes no
// account of the drawing state's origin.
void ClientRegion(NativeWindowRecord* record, RegionRecord* out) {
    RECT client;
    GetClientRect(NativeWindowOf(record), &client);
    SetRegionToBounds(out, client.left, client.top, client.right, client.bottom);
}

int32_t HookBeginModal(void* window) {
    return BeginNativeModal(static_cast<NativeWindowRecord*>(window));
}
int32_t HookEndModal(void* window) {
    return EndNativeModal(static_cast<NativeWindowRecord*>(window));
}
// The typed local exists because the hook passes a void pointer. It stays null for both kPartNone
// and kPartMenuBar.
int16_t HookFindPart(Point16 where, void** window) {
    NativeWindowRecord* record = nullptr;
    int16_t part = FindWindowPart(where, &record);
    *window = record;
    return part;
}
void* HookFront() {
    return FrontNonFloatingWindow();
}
int32_t OpsType(void* w) {
    return static_cast<NativeWindowRecord*>(w)->nativeType;
}
// Front means the first visible window of the same type. A window of another type above it does
// not count, and a hidden window is not front.
bool OpsIsFront(void* w) {
    auto* r = static_cast<NativeWindowRecord*>(w);
    return FrontNativeWindowOfType(r->nativeType) == r;
}
void OpsActivate(void* w) {
    ActivateNativeWindow(static_cast<NativeWindowRecord*>(w));
}
void OpsDispose(void* w) {
    DisposeNativeWindow(static_cast<NativeWindowRecord*>(w));
}
void OpsBeginUpdate(void* w) {
    BeginNativeUpdate(static_cast<NativeWindowRecord*>(w));
}
void OpsEndUpdate(void* w) {
    EndNativeUpdate(static_cast<NativeWindowRecord*>(w));
}
void OpsDrag(void* w, Point16 where) {
    DragNativeWindow(static_cast<NativeWindowRecord*>(w), where);
}
bool OpsTrack(void* w, int16_t part, Point16 where) {
    return TrackTitleBarButton(static_cast<NativeWindowRecord*>(w), part, where);
}
void OpsGrow(void* w, Point16 where) {
    // Sizes from 0 to 32767 in both directions, in effect no limit. The null below drops the new
    // bounds, since this hook returns nothing.
    Rect16 limits{0, 0, 0x7FFF, 0x7FFF};
    GrowNativeWindow(static_cast<NativeWindowRecord*>(w), where, &limits, nullptr);
}
void OpsZoom(void* w, int16_t part) {
    ZoomNativeWindow(static_cast<NativeWindowRecord*>(w), part);
}
void OpsMinimise(void* w) {
    MinimiseNativeWindow(static_cast<NativeWindowRecord*>(w));
}
} // namespace

NativeWindowRecord* FirstNativeWindow() {
    HWND frame = FrameWindowHandle();
    // GW_HWNDFIRST starts at the top of the frame's own siblings, so popups above the frame come
    // before every MDI child. Without a frame the walk begins with the MDI children.
    NativeWindowRecord* popup = frame ? NextPopupFrom(GetWindow(frame, GW_HWNDFIRST)) : nullptr;
    return popup ? popup : FirstMdiChild();
}

// Carries on the order that FirstNativeWindow starts. With popups P1 and P2 above the frame and
// MDI children M1 and M2 inside it, the walk gives P1, P2, M1, M2 and then null.
NativeWindowRecord* NextNativeWindow(NativeWindowRecord* record) {
    HWND window = NativeWindowOf(record);
    if (!window) return nullptr;
    // An MDI child has only other MDI children as siblings, and these are the last stage of the
    // walk, so running out of them ends it.
    if (IsMdiChildWindow(window)) {
        for (HWND w = GetWindow(window, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
            if (NativeWindowRecord* r = LayerRecord(w)) return r;
        return nullptr;
    }
    NativeWindowRecord* popup = NextPopupFrom(GetWindow(window, GW_HWNDNEXT));
    return popup ? popup : FirstMdiChild();
}

NativeWindowRecord* NextNativeWindowOfType(NativeWindowRecord* record, int32_t type,
                                           bool visibleOnly) {
    // A null record starts at the top. Otherwise the record itself is left out, so passing the
    // last result back in continues the search.
    for (NativeWindowRecord* r = record ? NextNativeWindow(record) : FirstNativeWindow(); r;
         r = NextNativeWindow(r)) {
        if (type != kNativeTypeAny && r->nativeType != type) continue;
        if (visibleOnly && !IsWindowVisible(NativeWindowOf(r))) continue;
        return r;
    }
    return nullptr;
}

NativeWindowRecord* FrontNativeWindowOfType(int32_t type) {
    return NextNativeWindowOfType(nullptr, type, true);
}

// Tool windows are passed over along with floating ones, so neither kind hides the document or
// dialog beneath it from callers.
NativeWindowRecord* FrontNonFloatingWindow() {
    for (NativeWindowRecord* r = FirstNativeWindow(); r; r = NextNativeWindow(r))
        if (r->nativeType != kNativeTypeFloating && r->nativeType != kNativeTypeTool &&
            IsWindowVisible(NativeWindowOf(r)))
            return r;
    return nullptr;
}

bool IsNativeWindowVisible(NativeWindowRecord* record) {
    return IsWindowRecord(record) && (NativeVisibleAttribute(NativeWindowOf(record)) & 1);
}

// Brings the window forward in one of three ways, depending on whether it is an MDI child and
// whether its options forbid activation.
void ActivateNativeWindow(NativeWindowRecord* record) {
    if (!IsWindowRecord(record)) return;
    EraseAllowed erase;
    HWND window = NativeWindowOf(record);
    // MDI children are activated through their client, which also deactivates the previous child.
    // A window that never activates is only raised to the top, and the active window stays as it
    // was.
    if (IsMdiChildWindow(window))
        SendMessageA(MdiClientHandle(), WM_MDIACTIVATE, WPARAM(window), 0);
    else if (!(record->options & kOptionNeverActivates))
        SetActiveWindow(window);
    else
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Shows a hidden window and brings it to the top. One that is already visible keeps its place and
// only loses the deactivation mark.
void SelectNativeWindow(NativeWindowRecord* record) {
    if (!IsWindowRecord(record)) return;
    HWND window = NativeWindowOf(record);
    // Cleared before any exit, so the mark stays set only if the branch for an inactive
    // application sets it again.
    record->stateBits &= ~kNativeHiddenByDeactivation;
    if (IsWindowVisible(window)) return;
    EraseAllowed erase;
    // A floating window is not shown while the application is inactive. The mark records that it
    // was asked for, and the window stays hidden.
    if (record->nativeType == kNativeTypeFloating && !IsApplicationActive()) {
        record->stateBits |= kNativeHiddenByDeactivation;
        return;
    }
    if (IsMdiChildWindow(window)) {
        SendMessageA(MdiClientHandle(), WM_MDIACTIVATE, WPARAM(window), 0);
        ShowWindow(window, SW_SHOW);
        return;
    }
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW;
    // Without this flag SetWindowPos would activate the window as it shows it.
    if (record->options & kOptionNeverActivates) flags |= SWP_NOACTIVATE;
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, flags);
}

void HideNativeWindow(NativeWindowRecord* record) {
    if (!IsWindowRecord(record)) return;
    HWND window = NativeWindowOf(record);
    if (!IsWindowVisible(window)) return;
    EraseAllowed erase;
    // SWP_NOZORDER keeps the window's place among its siblings, so the null insert-after handle is
    // ignored.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    // Runs after the hide, because the search skips invisible windows and so cannot pick the one
    // just hidden.
    if (NativeWindowRecord* front = FrontNonFloatingWindow()) ActivateNativeWindow(front);
}

// The first visible window in z-order among `first` and its next
// siblings whose outer bounds hold the screen point.
HWND VisibleWindowAt(HWND first, POINT screen) {
    for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
        RECT r;
        // PtInRect leaves out the right and bottom edges: bounds from 0 to 100 hold 99 but not
        // 100.
        if (IsWindowVisible(w) && GetWindowRect(w, &r) && PtInRect(&r, screen)) return w;
    }
    return nullptr;
}

// Works from the outside in: the top-level window under the point, then the MDI child if that
// window is the frame, then the window's own hit test. The record is handed out only together with
// a part that belongs to it.
int16_t FindWindowPart(Point16 where, NativeWindowRecord** out) {
    *out = nullptr;
    HWND frame = FrameWindowHandle();
    POINT p{where.h, where.v};
    // Without a frame the point is taken as screen coordinates already.
    if (frame) ClientToScreen(frame, &p);
    HWND top = VisibleWindowAt(GetTopWindow(nullptr), p);
    // A window of another process that covers the point ends the search, even if one of the
    // layer's windows lies beneath it.
    if (!top || GetRecordIdProperty(top) != uintptr_t(GetCurrentProcessId())) return kPartNone;
    HWND layer = top;
    if (top == frame) {
        // The menu bar is part of the frame's non-client area, so it is tested before looking
        // among the MDI children. No record goes with this part.
        if (SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) == HTMENU)
            return kPartMenuBar;
        HWND client = MdiClientHandle();
        layer = client ? VisibleWindowAt(GetWindow(client, GW_CHILD), p) : nullptr;
        if (!layer) return kPartNone;
    }
    // ChildWindowFromPointEx needs client coordinates of the parent, while WM_NCHITTEST further
    // down takes the screen point.
    POINT local = p;
    ScreenToClient(layer, &local);
    HWND hit = ChildWindowFromPointEx(layer, local, CWP_SKIPINVISIBLE);
    NativeWindowRecord* record = GetWindowObjectProperty(layer);
    if (!record) return kPartNone;
    LRESULT code = SendMessageA(layer, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    int16_t part = kPartNone;
    switch (code) {
    case HTCLIENT:
        // The size box is a child window inside the client area, so the hit code alone cannot tell
        // it from content and the child under the point decides.
        part = (record->sizeBox && hit == record->sizeBox) ? kPartGrow : kPartContent;
        break;
    case HTCAPTION:
        part = kPartCaption;
        break;
    case HTMINBUTTON:
        // On an iconic window the minimise button restores it, so it reports the same part as the
        // restore button of a zoomed window.
        part = IsIconic(layer) ? kPartZoomOut : kPartMinimise;
        break;
    case HTMAXBUTTON:
        part = IsZoomed(layer) ? kPartZoomOut : kPartZoomIn;
        break;
    case HTCLOSE:
        part = kPartClose;
        break;
    default:
        // The border and corner codes from HTLEFT to HTBOTTOMRIGHT are consecutive, so one range
        // covers all eight.
        if (code == HTGROWBOX || (code >= HTLEFT && code <= HTBOTTOMRIGHT)) part = kPartGrow;
        break;
    }
    if (part != kPartNone) *out = record;
    return part;
}

// Width and height are those of the content. Zero in either, or an iconic or zoomed window, leaves
// the size alone.
void SizeNativeWindow(NativeWindowRecord* record, int32_t width, int32_t height, bool keepUpdate) {
    if (!IsWindowRecord(record) || width == 0 || height == 0) return;
    HWND window = NativeWindowOf(record);
    if (IsIconic(window) || IsZoomed(window)) return;
    // The order sets what becomes of damage caused by the resize. Here the region is collected
    // beforehand and the window's area validated afterwards. With `keepUpdate` the collection
    // waits until the new size is in place.
    if (!keepUpdate) CollectUpdateRegionOf(window);
    // Widens the content size by the borders and caption. With borders of 8 and a top of 30,
    // content of 200 by 100 becomes -8, -30, 208, 108, an outer size of 216 by 138. FALSE means no
    // menu bar is counted.
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, DWORD(GetWindowLongA(window, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongA(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (keepUpdate)
        CollectUpdateRegionOf(window);
    else
        ValidateOwnArea(window);
}

int32_t GetNativeWindowRegion(NativeWindowRecord* record, int32_t code, RegionRecord* out) {
    if (!out) return kRegionNoMemory;
    HWND window = NativeWindowOf(record);
    switch (code) {
    case kRegionCodeOuter:
    case kRegionCodeContent:
    case kRegionCodeContentAlways: {
        RECT r;
        if (code == kRegionCodeOuter)
            GetWindowRect(window, &r);
        else {
            GetClientRect(window, &r);
            // A RECT is laid out as two POINTs, hence the cast and the count of 2. The null target
            // means the screen, which GetWindowRect uses too, so both cases share the next step.
            MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
        }
        // The result is relative to the MDI client when there is one, otherwise to the frame's
        // client area.
        HWND base = MdiClientHandle() ? MdiClientHandle() : FrameWindowHandle();
        MapWindowPoints(nullptr, base, reinterpret_cast<POINT*>(&r), 2);
        // An iconic window has no visible content, so this code gives an empty region.
        // kRegionCodeContentAlways gives the rectangle regardless.
        if (code == kRegionCodeContent && IsIconic(window))
            SetRegionEmpty(out);
        else
            SetRegionToBounds(out, r.left, r.top, r.right, r.bottom);
        return 0;
    }
    case kRegionCodeUpdate:
        // Hands out a copy in client coordinates, so the record keeps its own region. A null
        // pending region means nothing is pending.
        if (record->pendingUpdate)
            CombineRegions(out, record->pendingUpdate, record->pendingUpdate, kRegionUnion);
        else
            SetRegionEmpty(out);
        return 0;
    default:
        return kRegionCodeUnknown;
    }
}

// Takes a region in the port's coordinates, while the pending region is kept in client
// coordinates.
void AddToPendingUpdate(NativeWindowRecord* record, const RegionRecord* region) {
    if (!IsWindowRecord(record) || !region || IsRegionEmpty(region)) return;
    RegionRecord* added = NewRegion();
    RegionRecord* client = NewRegion();
    if (added && client) {
        CombineRegions(added, region, region, kRegionUnion);
        // Subtracts the origin: with an origin of h 10 and v 20, a rectangle starting at 10, 20
        // moves to 0, 0. The shift is made on the copy, as the caller's region is const.
        OffsetRegion(added, -record->state.origin.h, -record->state.origin.v);
        ClientRegion(record, client);
        CombineRegions(added, added, client, 1);
        if (!IsRegionEmpty(added)) {
            // Created on first need, so a window without damage holds no region.
            if (!record->pendingUpdate) record->pendingUpdate = NewRegion();
            if (record->pendingUpdate)
                CombineRegions(record->pendingUpdate, record->pendingUpdate, added, kRegionUnion);
        }
    }
    // Tested one by one, because one allocation can succeed while the other fails.
    if (added) DisposeRegion(added);
    if (client) DisposeRegion(client);
}

// Converts to client coordinates as AddToPendingUpdate does, but needs no client region, since
// subtracting cannot add area outside the window. The pending region may end up empty without
// becoming null.
void RemoveFromPendingUpdate(NativeWindowRecord* record, const RegionRecord* region) {
    if (!IsWindowRecord(record) || !region || !record->pendingUpdate) return;
    RegionRecord* removed = NewRegion();
    if (!removed) return;
    CombineRegions(removed, region, region, kRegionUnion);
    OffsetRegion(removed, -record->state.origin.h, -record->state.origin.v);
    CombineRegions(record->pendingUpdate, record->pendingUpdate, removed, kRegionDifference);
    DisposeRegion(removed);
}

void InvalidateNativeRect(NativeWindowRecord* record, const Rect32* rect) {
    if (!rect || Rect32IsEmpty(rect)) return;
    RegionRecord* region = NewRegion();
    if (!region) return;
    SetRegionToRect(region, rect);
    // The record is checked inside this call, which also copies the region, so the local one can
    // be disposed right after.
    AddToPendingUpdate(record, region);
    DisposeRegion(region);
}

void BeginNativeUpdate(NativeWindowRecord* record) {
    if (!IsWindowRecord(record)) return;
    // Collected first, so that damage the system holds is part of the region handed over below.
    CollectUpdateRegionOf(NativeWindowOf(record));
    // A second begin without an end between them drops the earlier saved region instead of leaking
    // it.
    if (record->savedUpdate) DisposeRegion(record->savedUpdate);
    // Ownership moves to `savedUpdate`. Damage added while the window redraws then starts a fresh
    // pending region and is kept for the next update.
    record->savedUpdate = record->pendingUpdate;
    record->pendingUpdate = nullptr;
    // Adds the origin back, the reverse of AddToPendingUpdate, so the saved region is in the
    // coordinates the port draws in.
    if (record->savedUpdate)
        OffsetRegion(record->savedUpdate, record->state.origin.h, record->state.origin.v);
}

// Does nothing without a matching begin. Only the saved region goes, and damage that arrived
// during the update stays pending.
void EndNativeUpdate(NativeWindowRecord* record) {
    if (!record || !record->savedUpdate) return;
    DisposeRegion(record->savedUpdate);
    record->savedUpdate = nullptr;
}

int32_t ScrollWindowContent(NativeWindowRecord* record, const Rect32* rect, int32_t dx, int32_t dy,
                            RegionRecord* update) {
    // Emptied before any exit, so a refused or failed scroll leaves no stale area in it.
    if (update) SetRegionEmpty(update);
    if (!IsWindowRecord(record)) return kScrollNotAWindow;
    if ((dx == 0 && dy == 0) || !rect || Rect32IsEmpty(rect)) return 0;
    HWND window = NativeWindowOf(record);
    RECT area{rect->left, rect->top, rect->right, rect->bottom};
    CarryUpdateAlongScroll(window, area, dx, dy);
    // ScrollWindowEx fills in an existing region and does not create one, so an empty one is made
    // first.
    HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
    // The same rectangle serves as scroll area and clip, so pixels outside it stay put. With flags
    // of 0 the system neither invalidates nor erases the uncovered area, and the caller has to
    // deal with it.
    int result = ScrollWindowEx(window, dx, dy, &area, &area, uncovered, nullptr, 0);
    int32_t status = 0;
    // The error is read before DeleteObject, which could change it.
    if (result == ERROR)
        status = int32_t(GetLastError());
    else if (update)
        RegionFromNative(update, uncovered);
    DeleteObject(uncovered);
    return status;
}

namespace {
POINT ScreenPointOf(Point16 where) {
    POINT p{where.h, where.v};
    if (HWND frame = FrameWindowHandle()) ClientToScreen(frame, &p);
    return p;
}

// Guards against a part code that does not fit what is really under the point. Zoom out also
// accepts the minimise button, because FindWindowPart reports that button as zoom out on an iconic
// window.
bool HitMatches(int16_t part, LRESULT hit) {
    switch (part) {
    case kPartClose:
        return hit == HTCLOSE;
    case kPartZoomIn:
    case kPartZoomOut:
        return hit == HTMAXBUTTON || (part == kPartZoomOut && hit == HTMINBUTTON);
    case kPartMinimise:
        return hit == HTMINBUTTON;
    default:
        return false;
    }
}
} // namespace

bool TrackTitleBarButton(NativeWindowRecord* record, int16_t part, Point16 where) {
    if (!IsWindowRecord(record)) return false;
    HWND window = NativeWindowOf(record);
    POINT p = ScreenPointOf(where);
    LPARAM at = MAKELPARAM(p.x, p.y);
    LRESULT hit = SendMessageA(window, WM_NCHITTEST, 0, at);
    if (!HitMatches(part, hit)) return false;
    ActivateNativeWindow(record);
    // Set before DefWindowProcA, which tracks the mouse in its own loop and returns once the
    // button is up. The marker must be read before it is reset, as it carries the chosen part out
    // of that loop.
    SetTitleButtonMarker(kTitleButtonTracking);
    DefWindowProcA(window, WM_NCLBUTTONDOWN, WPARAM(hit), at);
    int32_t chosen = TitleButtonMarker();
    SetTitleButtonMarker(0);
    return chosen == part;
}

void ZoomNativeWindow(NativeWindowRecord* record, int16_t part) {
    if (!IsWindowRecord(record) || !IsMdiChildWindow(NativeWindowOf(record))) return;
    HWND window = NativeWindowOf(record);
    EraseAllowed erase;
    // The MDI client is asked to maximise and restore, since it manages the state of its children.
    // Restoring a window that is neither zoomed nor iconic does nothing.
    if (part == kPartZoomIn)
        SendMessageA(MdiClientHandle(), WM_MDIMAXIMIZE, WPARAM(window), 0);
    else if (part == kPartZoomOut && (IsZoomed(window) || IsIconic(window)))
        SendMessageA(MdiClientHandle(), WM_MDIRESTORE, WPARAM(window), 0);
    else if (part == kPartMinimise)
        ShowWindow(window, SW_MINIMIZE);
}

void MinimiseNativeWindow(NativeWindowRecord* record) {
    if (!IsWindowRecord(record)) return;
    EraseAllowed erase;
    ShowWindow(NativeWindowOf(record), SW_MINIMIZE);
}

void DragNativeWindow(NativeWindowRecord* record, Point16 where) {
    if (!IsWindowRecord(record)) return;
    HWND window = NativeWindowOf(record);
    POINT p = ScreenPointOf(where);
    LPARAM at = MAKELPARAM(p.x, p.y);
    if (SendMessageA(window, WM_NCHITTEST, 0, at) != HTCAPTION) return;
    // Frees the mouse from any window of this thread that has captured it, so the system's move
    // loop can take it.
    ReleaseCapture();
    ActivateNativeWindow(record);
    // Held for the whole move loop below, which returns only when the drag ends, and lowered
    // straight after it.
    bool keep = (record->options & kOptionNeverActivates) != 0;
    if (keep) RaiseKeepFrameActive();
    DefWindowProcA(window, WM_NCLBUTTONDOWN, HTCAPTION, at);
    if (keep) LowerKeepFrameActive();
}

int32_t ScrollRectInPort(NativeWindowRecord* record, const Rect32* rect, int32_t dh, int32_t dv,
                         RegionRecord* update) {
    if (!IsWindowRecord(record)) return kScrollNotAWindow;
    if (!rect || Rect32IsEmpty(rect)) return 0;
    // The uncovered area is needed for the erase below even if the caller does not want it, so a
    // temporary region stands in.
    RegionRecord* uncovered = update ? update : NewRegion();
    if (!uncovered) return kRegionNoMemory;
    Rect32 moved = *rect;
    OffsetRect32(&moved, dh, dv);
    Rect32 kept;
    int32_t status = 0;
    // With a rectangle from 0 to 100, a shift of 100 leaves no overlap and the whole rectangle is
    // uncovered without scrolling. A shift of 30 keeps 30 to 100 and uncovers 0 to 30.
    if (!SectRect32(&moved, rect, &kept))
        SetRegionToRect(uncovered, rect);
    else
        status = ScrollWindowContent(record, rect, dh, dv, uncovered);
    HWND window = NativeWindowOf(record);
    // A failed scroll leaves the region empty, so nothing is painted over.
    if (!IsRegionEmpty(uncovered)) {
        if (HRGN native = RegionToNative(uncovered)) {
            HDC dc = GetDC(window);
            FillRgn(dc, native, GetSysColorBrush(COLOR_WINDOW));
            ReleaseDC(window, dc);
        }
    }
    if (uncovered != update) DisposeRegion(uncovered);
    return status;
}

int32_t ScrollRectAndUpdate(const Rect32* rect, int32_t dh, int32_t dv, uint32_t flags,
                            RegionRecord* update) {
    auto* state = static_cast<DrawingState*>(DrawingLayer().currentPort());
    // This test makes the cast below valid. A port bound to a bitmap is turned away here.
    if (!state || state->dcKind != kStateDcWindow) return kScrollNotAWindow;
    // A window's drawing state opens its native window record.
    auto* record = reinterpret_cast<NativeWindowRecord*>(state);
    // Needed even when `update` is null, because the pending update is fed from it.
    RegionRecord* uncovered = update ? update : NewRegion();
    if (!uncovered) return kRegionNoMemory;
    int32_t status = ScrollRectInPort(record, rect, dh, dv, uncovered);
    if (status == 0 && (flags & kScrollAddToPending)) AddToPendingUpdate(record, uncovered);
    if (uncovered != update) DisposeRegion(uncovered);
    return status;
}

bool GrowNativeWindow(NativeWindowRecord* record, Point16 where, const Rect16* limits,
                      Rect16* newBounds) {
    if (newBounds) *newBounds = Rect16{0, 0, 0, 0};
    if (!IsWindowRecord(record)) return false;
    HWND window = NativeWindowOf(record);
    POINT p = ScreenPointOf(where);
    LPARAM at = MAKELPARAM(p.x, p.y);
    LRESULT hit = SendMessageA(window, WM_NCHITTEST, 0, at);
    bool onSizeBox = false;
    // The size box lies in the client area and so reports HTCLIENT. Its screen bounds are compared
    // with the point to tell it from content.
    if (hit == HTCLIENT && record->sizeBox) {
        RECT box;
        GetWindowRect(record->sizeBox, &box);
        onSizeBox = PtInRect(&box, p) != 0;
    }
    bool border = hit == HTGROWBOX || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT);
    if (!onSizeBox && !border) return false;
    RECT before;
    GetWindowRect(window, &before);
    // The limits are in force only while the sizing loop runs and are withdrawn after it.
    SetSizingWindow(window, limits);
    bool keep = (record->options & kOptionNeverActivates) != 0;
    if (keep) RaiseKeepFrameActive();
    // The size box gets a button press in its own client coordinates, as if clicked directly. A
    // border press goes to the system's default handling with the hit code and the screen point.
    if (onSizeBox) {
        POINT local = p;
        ScreenToClient(record->sizeBox, &local);
        SendMessageA(record->sizeBox, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(local.x, local.y));
    } else {
        DefWindowProcA(window, WM_NCLBUTTONDOWN, WPARAM(hit), at);
    }
    if (keep) LowerKeepFrameActive();
    SetSizingWindow(nullptr, nullptr);
    RECT after;
    GetWindowRect(window, &after);
    // Compares position as well as size. A press released without moving counts as no change, and
    // `newBounds` stays empty.
    if (EqualRect(&before, &after)) return false;
    if (newBounds) {
        RECT client;
        GetClientRect(window, &client);
        MapWindowPoints(window, FrameWindowHandle(), reinterpret_cast<POINT*>(&client), 2);
        NativeRect native{client.left, client.top, client.right, client.bottom};
        RectFromNativeRect(&native, newBounds);
    }
    return true;
}

// Only sets a mark on the record and runs no loop itself. A second begin is refused, so marks do
// not nest.
int32_t BeginNativeModal(NativeWindowRecord* record) {
    if (!IsNativeWindowVisible(record)) return kModalNotVisible;
    if (record->stateBits & kNativeRunsModalLoop) return kModalAlready;
    record->stateBits |= kNativeRunsModalLoop;
    return 0;
}

int32_t EndNativeModal(NativeWindowRecord* record) {
    // Visibility is not asked for here, so a window hidden during its modal loop can still be
    // released.
    if (!record || !(record->stateBits & kNativeRunsModalLoop)) return kModalNotModal;
    record->stateBits &= ~kNativeRunsModalLoop;
    return 0;
}

void InstallNativeZOrderHooks() {
    // Starts from a copy of the current hooks, so entries not assigned below keep their values
    // when the table is set again. The operations table is handled the same way.
    LoopWindowHooks hooks = LoopHooks();
    hooks.beginNativeModal = &HookBeginModal;
    hooks.endNativeModal = &HookEndModal;
    hooks.findWindowPart = &HookFindPart;
    hooks.frontNonFloatingWindow = &HookFront;
    SetLoopWindowHooks(&hooks);
    NativeWindowOps ops = NativeOps();
    ops.nativeType = &OpsType;
    ops.isFrontOfType = &OpsIsFront;
    ops.activate = &OpsActivate;
    ops.dispose = &OpsDispose;
    ops.beginUpdate = &OpsBeginUpdate;
    ops.endUpdate = &OpsEndUpdate;
    ops.minimise = &OpsMinimise;
    ops.drag = &OpsDrag;
    ops.trackTitleButton = &OpsTrack;
    ops.zoom = &OpsZoom;
    ops.grow = &OpsGrow;
    SetNativeWindowOps(&ops);
}
