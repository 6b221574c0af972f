// Native window creation, properties and window procedures. Every window
// procedure catches at its boundary: no exception leaves it, the message
// gets its default answer instead.
#include "toolbox/core/nativewindow_win32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolbox/core/activation.h"
#include "toolbox/core/droppedfiles.h"
#include "toolbox/core/eventconvert.h"
#include "toolbox/core/inputmessage.h"
#include "toolbox/core/keycommand.h"
#include "toolbox/core/loophooks.h"
#include "toolbox/core/nativemessage_win32.h"
#include "toolbox/core/oseventqueue.h"
#include "toolbox/core/portwindow_win32.h"
#include "toolbox/core/osinput.h"
#include "toolbox/core/osinput_win32.h"
#include "toolbox/core/regionbands.h"
#include "toolbox/core/regionnative_win32.h"
#include "toolbox/core/nativezorder_win32.h"
#include "toolbox/core/startuprequest.h"
#include "toolbox/core/windowclass.h"

// Creates the frame, its MDI client and the layer's windows, and turns their messages into queued
// input, window events and menu calls. A window's record travels in the creation parameter,
// becomes a window property on WM_CREATE and is looked up there for later messages until
// WM_DESTROY removes it. System update regions are joined to the record's pending region, which
// the event loop finds through the installed hooks. SetMainFrameParameters must run before
// CreateMainFrame, and the frame must exist before an MDI child can be created. The state is
// process-wide, without locks, and belongs to the thread that owns the windows.
static_assert(sizeof(NativeRect) == sizeof(RECT) && sizeof(NativePoint) == sizeof(POINT),
              "the layer's native forms match the system's");

namespace {
struct FrameParameters {
    char title[kFrameTitleLimit + 1];
    int32_t iconId;
    int32_t left, top, width, height;
    bool show;
};

// These defaults let the system place and size the frame when SetMainFrameParameters was not
// called. The empty title and icon 0 make CreateMainFrame take the default title and the program's
// named icon.
FrameParameters g_frameParams{"",   0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              false};
HWND g_frame = nullptr;
HWND g_mdiClient = nullptr;
// The system's own MDI client procedure, saved when MdiClientProc replaces it. Messages not
// answered here must be passed on to it, or the client stops managing its children.
WNDPROC g_mdiClientProc = nullptr;
// Options and icon for the next window only: CreateNativeWindow takes both and resets them to 0 as
// its first step, so a failed creation uses them up as well.
uint32_t g_nextOptions = 0;
int32_t g_nextIcon = 0;
// Nesting counters: each Raise call needs its matching Lower call. Background erasing is refused
// while this one is 0, its starting value, whereas the two below change the frame's behaviour only
// while they are above 0.
int32_t g_eraseAllowed = 0;
int32_t g_frameClickSuppression = 0;
int32_t g_keepFrameActive = 0;
// Shared with the title-button tracking code. While it equals kTitleButtonTracking, the next
// WM_SYSCOMMAND of a layer window is not carried out; the part it stands for is stored here
// instead.
int32_t g_titleMarker = 0;
HWND g_sizingWindow = nullptr;
// Not a real rectangle: left and top hold the smallest content width and height, right and bottom
// the largest.
Rect16 g_sizingLimits{0, 0, 0, 0};
AcceleratorCommandProc g_acceleratorProc = nullptr;
MenuMessageProc g_menuProc = nullptr;
InstanceMessageProc g_instanceProc = nullptr;
UINT g_instanceMessage = 0;

constexpr size_t kPropPrefixLength = 3; // "TBW"
constexpr WORD kInstanceMarker = 0xC0DE;
constexpr WORD kAcceleratorSource = 1;
constexpr UINT kRepaintCoveredMessage = WM_APP + 0x31; // what a closed dialog covered
bool (*g_repaintCoveredAllowed)() = nullptr;
constexpr int32_t kIconSystemFirst = 0x7F00;
constexpr char kMdiClientClass[] = "mdiclient";
constexpr char kSizeBoxClass[] = "Scrollbar";
constexpr char kFrameIconName[] = "AppIcon";

LRESULT CALLBACK FrameWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiClientProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiChildWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK PopupWindowProc(HWND, UINT, WPARAM, LPARAM);
void RepaintCoveredWindows();

HINSTANCE Instance() {
    return GetModuleHandleA(nullptr);
}

void MarkProcess(HWND window) {
    SetPropA(window, kPropProcessId, reinterpret_cast<HANDLE>(uintptr_t(GetCurrentProcessId())));
}

// The two special ids are tested first. Of the others, ids below 0x7F00 are loaded from the
// program's own resources, and ids from 0x7F00 up are the system's predefined icons, which need a
// null instance.
HICON IconOf(int32_t iconId) {
    if (iconId == kIconNone) return nullptr;
    if (iconId == kIconApplication) return LoadIconA(nullptr, IDI_APPLICATION);
    if (iconId < kIconSystemFirst) return LoadIconA(Instance(), MAKEINTRESOURCEA(iconId));
    return LoadIconA(nullptr, MAKEINTRESOURCEA(iconId));
}

// Both ranges run from the left button's press to the middle button's double click. Mouse moves
// lie just below each range and the wheel message just above the first, so neither counts as a
// button.
bool IsButtonMessage(UINT message) {
    return (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) ||
           (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK);
}

// The range ends at WM_DEADCHAR, so the WM_SYS key messages produced with Alt are not taken and
// reach the default procedure, which needs them for the menu keys.
bool IsKeyMessage(UINT message) {
    return message >= WM_KEYDOWN && message <= WM_DEADCHAR;
}

void PostWheel(WPARAM wParam) {
    // The wheel distance is signed: a high word of 0xFF88 becomes -120 and is posted as
    // 0xFFFFFF88. The step through uint32_t keeps the value to 32 bits on 64-bit systems too.
    PostOsEvent(kOsWhatWheel, uintptr_t(uint32_t(int32_t(int16_t(HIWORD(wParam))))));
}

bool InputMessage(HWND window, UINT message, WPARAM wParam) {
    if (IsButtonMessage(message)) {
        // The press keeps the point it was made at: the pointer read now can
        // still be an older report of the display server (a click right
        // after a move would land where the pointer was before).
        const DWORD made = GetMessagePos();
        // The casts keep the sign, since screens left of or above the primary one have negative
        // coordinates: 0xFFF6 must give -10, not 65526. The point is then converted to the frame's
        // client coordinates, whichever window got the message; without a frame it stays in screen
        // coordinates.
        POINT p{int16_t(LOWORD(made)), int16_t(HIWORD(made))};
        if (HWND frame = static_cast<HWND>(OsFrameWindow())) ScreenToClient(frame, &p);
        const Point32 where{p.y, p.x};
        MouseButtonMessage(window, message, &where);
        return true;
    }
    if (IsKeyMessage(message)) {
        KeyMessageToOsEvent(window, message, uint32_t(wParam));
        return true;
    }
    if (message == WM_MOUSEWHEEL) {
        PostWheel(wParam);
        return true;
    }
    return false;
}

bool FileExists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Shell drag-and-drop calls, looked up at run time so the core needs no
// shell import.
typedef UINT(WINAPI* DragQueryFileProc)(HDROP, UINT, LPSTR, UINT);
typedef void(WINAPI* DragFinishProc)(HDROP);

void ApplicationDrop(HDROP drop) {
    HandleDroppedFiles(nullptr, drop);
}

BOOL CALLBACK RemoveLayerProp(HWND window, LPSTR name, HANDLE, ULONG_PTR) {
    // A property set through an atom has no name string, only a small integer in the pointer's
    // place, so comparing it as text would read an invalid address.
    if (IS_INTRESOURCE(name)) return TRUE;
    if (std::strncmp(name, kPropProcessId, kPropPrefixLength) == 0) RemovePropA(window, name);
    return TRUE;
}

// Three components of -1 mean that no colour was set, as CreateNativeWindow leaves them. A colour
// with one or two components of -1 still counts as the window's own.
bool HasEraseColour(const NativeWindowRecord* record) {
    return !(record->eraseColour[0] == -1 && record->eraseColour[1] == -1 &&
             record->eraseColour[2] == -1);
}

void FillErase(HWND window, HDC dc, const NativeWindowRecord* record) {
    RECT client;
    GetClientRect(window, &client);
    bool own = record && HasEraseColour(record);
    HBRUSH brush;
    if (own)
        brush = CreateSolidBrush(RGB(uint16_t(record->eraseColour[0]) >> 8,
                                     uint16_t(record->eraseColour[1]) >> 8,
                                     uint16_t(record->eraseColour[2]) >> 8));
    else
        brush = GetSysColorBrush(COLOR_WINDOW);
    FillRect(dc, &client, brush);
    // Only the brush created above is deleted; the system colour brush belongs to the system.
    if (own) DeleteObject(brush);
}

void SendUpdateEvent(NativeWindowRecord* record) {
    EventObject event = nullptr;
    if (EventObjectNew(kEventClassWindow, kWindowUpdateKind, &event) != kEventResultOk) return;
    // The event names the window by its record, as every window event does.
    void* window = record;
    EventParamSet(event, kEventParamDirectObject, kReceiverWindow, sizeof(window), &window);
    SendEventToReceiver(event, ApplicationEventReceiver());
    EventObjectRelease(event);
}

// The system update region joins the record's pending region; the window
// is then valid. False when the window is not one of the layer's.
bool CollectUpdateRegionLocal(HWND window) {
    NativeWindowRecord* record = GetWindowObjectProperty(window);
    if (!record) return false;
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    // The result is a region kind: error and empty are the two lowest values, so only a region
    // with some area passes this test.
    if (GetUpdateRgn(window, update, FALSE) > NULLREGION) {
        RegionRecord* added = NewRegion();
        if (added && RegionFromNative(added, update)) {
            if (!record->pendingUpdate) record->pendingUpdate = NewRegion();
            if (record->pendingUpdate)
                CombineRegions(record->pendingUpdate, record->pendingUpdate, added, 2);
        }
        if (added) DisposeRegion(added);
    }
    DeleteObject(update);
    ValidateOwnArea(window);
    return true;
}

// The part a title-bar button's system command stands for (0: none).
int32_t TitlePartOfCommand(HWND window, WPARAM command) {
    LONG style = GetWindowLongA(window, GWL_STYLE);
    // The system uses the low four bits of a command internally, so they are masked off before
    // comparing: 0xF012 is treated as 0xF010. The minimise, maximise and restore commands give a
    // part only when the window has the matching style.
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        return kPartClose;
    case SC_MINIMIZE:
        return (style & WS_MINIMIZEBOX) ? kPartMinimise : 0;
    case SC_MAXIMIZE:
        return (style & WS_MAXIMIZEBOX) ? kPartZoomIn : 0;
    case SC_RESTORE:
        return (style & WS_THICKFRAME) ? kPartZoomOut : 0;
    default:
        return 0;
    }
}

// Tells whether a command asks for something the window has no box for, as can happen from the
// keyboard or the system menu. Restore is refused only when both boxes are missing, since either
// one can lead to a state that needs restoring.
bool LacksBoxFor(HWND window, WPARAM command) {
    LONG style = GetWindowLongA(window, GWL_STYLE);
    switch (command & 0xFFF0) {
    case SC_MINIMIZE:
        return !(style & WS_MINIMIZEBOX);
    case SC_MAXIMIZE:
        return !(style & WS_MAXIMIZEBOX);
    case SC_RESTORE:
        return !(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    default:
        return false;
    }
}

void MoveSizeBox(NativeWindowRecord* record) {
    if (!record->sizeBox) return;
    HWND window = NativeWindowOf(record);
    RECT client;
    GetClientRect(window, &client);
    int side = GetSystemMetrics(SM_CXVSCROLL);
    // With a client area of 800 by 600 and a side of 17, the box goes to 783, 583, or to 766, 566
    // when the window is zoomed.
    int inset = IsZoomed(window) ? 2 * side : side;
    MoveWindow(record->sizeBox, client.right - inset, client.bottom - inset, side, side, TRUE);
}

LRESULT Default(bool mdi, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return mdi ? DefMDIChildProcA(window, message, wParam, lParam)
               : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT LayerWindowBody(bool mdi, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_CREATE has stored the property and again after WM_DESTROY, and messages arrive
    // in both periods. Every case therefore has to work without a record.
    NativeWindowRecord* record = GetWindowObjectProperty(window);
    switch (message) {
    case WM_CREATE: {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        void* param = create->lpCreateParams;
        // For an MDI child the creation parameter is the system's MDI creation record, and the
        // layer's record is one step further, in its lParam. A popup gets the layer's record
        // directly.
        if (mdi && param)
            param = reinterpret_cast<void*>(reinterpret_cast<MDICREATESTRUCTA*>(param)->lParam);
        MarkProcess(window);
        if (param) {
            record = static_cast<NativeWindowRecord*>(param);
            // Later steps reach the window from the record and the record from the window, so both
            // links are made here, before the window gets further messages.
            DrawingLayer().bindStateTarget(&record->state, window, kStateDcWindow);
            SetPropA(window, kPropWindow, record);
        }
        return Default(mdi, window, message, wParam, lParam);
    }
    case WM_DESTROY:
        RemoveLayerProperties(window);
        return Default(mdi, window, message, wParam, lParam);
    case WM_ACTIVATE:
        // A floating window passes activation on to the frame, so that clicking a palette does not
        // leave the frame inactive.
        if (record && record->nativeType == kNativeTypeFloating && LOWORD(wParam) != WA_INACTIVE &&
            g_frame)
            SetActiveWindow(g_frame);
        return Default(mdi, window, message, wParam, lParam);
    case WM_PAINT:
        if (!record) {
            ValidateOwnArea(window);
        } else if (!InPaintDispatch()) {
            CollectUpdateRegionLocal(window);
            SendUpdateEvent(record);
        }
        // In the loop's pump the system's update stays for the pump, which
        // joins it to the pending update once the dispatch returns
        // (validating it here would lose what a closed window uncovered).
        return 0;
    case WM_ERASEBKGND:
        // Answering 0 leaves the background untouched. Filling happens only between
        // RaiseEraseAllowed and LowerEraseAllowed.
        if (g_eraseAllowed <= 0) return 0;
        FillErase(window, reinterpret_cast<HDC>(wParam), record);
        return 1;
    case WM_MOUSEACTIVATE:
        if (!mdi && record && (record->options & kOptionNeverActivates)) return MA_NOACTIVATE;
        return Default(mdi, window, message, wParam, lParam);
    case WM_NCACTIVATE:
        // Floating windows are always drawn with an active title, whatever the system reports, and
        // do not queue an activation change.
        if (record && record->nativeType == kNativeTypeFloating)
            return Default(mdi, window, message, TRUE, lParam);
        // The wait delivers the change as an activate event.
        if (record && !(record->options & kOptionNeverActivates))
            SetWindowActivationPending(record, wParam != 0);
        return Default(mdi, window, message, wParam, lParam);
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        RestoreControlFocus(window, record, pos);
        // A size change first releases the cached device context, then moves the size box and only
        // then calls resizeProc, so the procedure finds the size box in its new place. The default
        // procedure runs last, and it sends WM_SIZE and WM_MOVE from this message.
        if (record && !(pos->flags & SWP_NOSIZE)) {
            DrawingLayer().releaseStateDC(&record->state);
            MoveSizeBox(record);
            if (record->resizeProc) record->resizeProc(record);
        }
        PaintPendingUpdate(window, record, pos);
        return Default(mdi, window, message, wParam, lParam);
    }
    case WM_SETCURSOR:
        if (SetArrowOverBackWindow(window, record, lParam)) return TRUE;
        return Default(mdi, window, message, wParam, lParam);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: {
        LRESULT answer = Default(mdi, window, message, wParam, lParam);
        if (!record) return answer;
        return ControlColourAnswer(record, reinterpret_cast<HDC>(wParam));
    }
    case WM_GETMINMAXINFO:
        if (window == g_sizingWindow) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            // Adjusting an empty rectangle yields just the frame's thickness. If it becomes -8,
            // -31, 8, 8, the extra is 16 by 39, and a smallest content width of 100 gives a
            // smallest window width of 116.
            RECT insets{0, 0, 0, 0};
            AdjustWindowRectEx(&insets, DWORD(GetWindowLongA(window, GWL_STYLE)), FALSE,
                               DWORD(GetWindowLongA(window, GWL_EXSTYLE)));
            LONG dw = insets.right - insets.left, dh = insets.bottom - insets.top;
            info->ptMinTrackSize = POINT{g_sizingLimits.left + dw, g_sizingLimits.top + dh};
            info->ptMaxTrackSize = POINT{g_sizingLimits.right + dw, g_sizingLimits.bottom + dh};
            return 0;
        }
        return Default(mdi, window, message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        // Only the system menu icon keeps its default handling. Other title-bar and border presses
        // go to the input queue and end here, because the default procedure would start the
        // system's own move, size or button loop.
        if (wParam == HTSYSMENU) return Default(mdi, window, message, wParam, lParam);
        InputMessage(window, message, wParam);
        return 0;
    case WM_SYSCOMMAND:
        // Tested before everything else, so that a button being tracked does not also close,
        // minimise or zoom the window. The marker becomes 0 when the command stands for no part.
        if (g_titleMarker == kTitleButtonTracking) {
            g_titleMarker = TitlePartOfCommand(window, wParam);
            return 0;
        }
        // A sysCommandProc that answers true has dealt with the command. Without such a procedure,
        // close is dropped, because the default handling would send WM_CLOSE and destroy the
        // window while its record is still in use.
        if (record && record->sysCommandProc) {
            if (record->sysCommandProc(record, wParam)) return 0;
        } else if ((wParam & 0xFFF0) == SC_CLOSE) {
            return 0;
        }
        if (LacksBoxFor(window, wParam)) return 0;
        return Default(mdi, window, message, wParam, lParam);
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
        MenuMessage(window, message, wParam, lParam);
        return 0;
    case WM_DROPFILES:
        // A dropProc receives the raw drop handle and must finish it itself, since
        // HandleDroppedFiles, which calls DragFinish, does not run in that case.
        if (record && record->dropProc)
            record->dropProc(record, reinterpret_cast<HDROP>(wParam));
        else
            HandleDroppedFiles(record, reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL: {
        intptr_t result = 0;
        // A non-zero lParam means that a control sent the message; menu commands and the window's
        // own scroll bars send 0 and go to the default procedure.
        if (lParam && DrawingLayer().controlNotify(window, message, wParam, lParam, &result))
            return result;
        return Default(mdi, window, message, wParam, lParam);
    }
    default:
        if (InputMessage(window, message, wParam)) return 0;
        return Default(mdi, window, message, wParam, lParam);
    }
}

LRESULT GuardedLayerWindow(bool mdi, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result;
    try {
        result = LayerWindowBody(mdi, window, message, wParam, lParam);
    } catch (...) {
        result = Default(mdi, window, message, wParam, lParam);
    }
    // The record is looked up again instead of kept from the body, because the message may have
    // destroyed the window and freed its record. WM_DESTROY removes the property, so the lookup
    // then finds nothing to release.
    if (NativeWindowRecord* record = GetWindowObjectProperty(window))
        DrawingLayer().releaseStateDC(&record->state);
    return result;
}

LRESULT CALLBACK MdiChildWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return GuardedLayerWindow(true, window, message, wParam, lParam);
}

LRESULT CALLBACK PopupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return GuardedLayerWindow(false, window, message, wParam, lParam);
}

BOOL CALLBACK ShowFloating(HWND window, LPARAM show) {
    NativeWindowRecord* record = GetWindowObjectProperty(window);
    if (!record || record->nativeType != kNativeTypeFloating) return TRUE;
    // The state bit marks the windows hidden here, so that on return only those are shown again
    // and a palette the program had hidden stays hidden. They are shown without activation, which
    // leaves the active window as it is.
    if (!show && IsWindowVisible(window)) {
        record->stateBits |= kNativeHiddenByDeactivation;
        ShowWindow(window, SW_HIDE);
    } else if (show && (record->stateBits & kNativeHiddenByDeactivation)) {
        record->stateBits &= ~kNativeHiddenByDeactivation;
        ShowWindow(window, SW_SHOWNOACTIVATE);
    }
    return TRUE;
}

LRESULT FrameDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefFrameProcA(window, g_mdiClient, message, wParam, lParam);
}

// The frame sends these ids to the default frame procedure before the menu procedure can see them,
// so a program menu command must not use one of them.
bool IsSystemCommandId(WORD id) {
    switch (id) {
    case 0xF020:
    case 0xF040:
    case 0xF050:
    case 0xF060:
    case 0xF120:
    case 0xF130:
    case 0xF140:
        return true;
    default:
        return false;
    }
}

LRESULT FrameBody(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A registered message gets its number at run time, so it cannot be a case label. Number 0
    // means none is set; without that test, WM_NULL would match.
    if (g_instanceMessage && message == g_instanceMessage) {
        if (HIWORD(wParam) == kInstanceMarker && g_instanceProc)
            g_instanceProc(ATOM(lParam), uint32_t(LOWORD(wParam)));
        return 0;
    }
    switch (message) {
    case WM_CREATE:
        MarkProcess(window);
        return 0;
    case WM_DESTROY:
        // Both handles are cleared together, so later calls see that there is no frame and
        // CreateMainFrame could build a new one. PostQuitMessage then ends the message loop.
        g_frame = nullptr;
        g_mdiClient = nullptr;
        SetOsFrameWindows(nullptr, nullptr);
        PostQuitMessage(0);
        return 0;
    case WM_CLOSE:
        // Returning without the default procedure keeps the frame open: WM_CLOSE by itself does
        // not destroy it here, and the close hook decides what happens.
        CallFrameCloseHook();
        return 0;
    case WM_QUERYENDSESSION:
        // The hook's answer goes back to the system, where 0 refuses the end of the session.
        return CallFrameCloseHook();
    case WM_ENABLE:
        // A modal dialog, message box or chooser ended: what it covered is
        // repainted whole by the loop (the system's update of the moment
        // may come while the dialog's drawing state is still current).
        if (wParam) PostMessageA(window, kRepaintCoveredMessage, 0, 0);
        return FrameDefault(window, message, wParam, lParam);
    case kRepaintCoveredMessage:
        // Posted: the work that asked the dialog finishes before the
        // windows repaint, unless the application's work is still under
        // way (a tool's edit, which repaints what it changes itself).
        if (!g_repaintCoveredAllowed || g_repaintCoveredAllowed()) RepaintCoveredWindows();
        return 0;
    case WM_ACTIVATEAPP:
        SetApplicationActive(wParam != 0);
        EnumThreadWindows(GetCurrentThreadId(), &ShowFloating, LPARAM(wParam != 0));
        return FrameDefault(window, message, wParam, lParam);
    case WM_DISPLAYCHANGE:
        if (g_mdiClient) PostMessageA(g_mdiClient, message, wParam, lParam);
        return FrameDefault(window, message, wParam, lParam);
    case WM_NCPAINT:
        PaintMenuBarEdge(window, g_mdiClient);
        return FrameDefault(window, message, wParam, lParam);
    case WM_NCACTIVATE:
        // TRUE without the default procedure lets the deactivation go ahead but skips redrawing
        // the title, so the frame keeps looking active.
        if (!wParam && g_keepFrameActive > 0) return TRUE;
        return FrameDefault(window, message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (g_frameClickSuppression > 0) return 0;
        return FrameDefault(window, message, wParam, lParam);
    case WM_NCLBUTTONUP:
        if (g_frameClickSuppression > 0) return 0;
        MouseButtonMessage(window, message);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU || (wParam & 0xFFF0) == 0x6000) {
            // The menu procedure is asked first, and the default runs only on kMenuNotHandled;
            // otherwise the system would open its own menu loop after the menu had been handled.
            if (MenuMessage(window, message, wParam, lParam) != kMenuNotHandled) return 0;
        }
        return FrameDefault(window, message, wParam, lParam);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_MENUCHAR:
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
    case WM_MENUCOMMAND: {
        // A menu that closes leaves what it covered to the loop's repaint.
        if (message == WM_EXITMENULOOP) RepaintCoveredWindows();
        LRESULT answer = MenuMessage(window, message, wParam, lParam);
        if (answer != kMenuNotHandled) return answer;
        return FrameDefault(window, message, wParam, lParam);
    }
    case WM_COMMAND:
        // With lParam 0 the command comes from an accelerator or a menu. The order matters:
        // accelerators are recognised by the high word, then the system ids are set aside, and
        // what remains is offered to the menu procedure.
        if (lParam == 0) {
            WORD id = LOWORD(wParam);
            if (HIWORD(wParam) == kAcceleratorSource) {
                // An installed procedure replaces the key command handling altogether; the two do
                // not both run.
                if (g_acceleratorProc)
                    g_acceleratorProc(id);
                else
                    KeyCommandAccelerator(id);
                return 0;
            }
            if (IsSystemCommandId(id)) return FrameDefault(window, message, wParam, lParam);
            if (MenuMessage(window, message, wParam, lParam) != kMenuNotHandled) return 0;
        }
        return FrameDefault(window, message, wParam, lParam);
    default:
        if (InputMessage(window, message, wParam)) return 0;
        return FrameDefault(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK FrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return FrameBody(window, message, wParam, lParam);
    } catch (...) {
        return FrameDefault(window, message, wParam, lParam);
    }
}

LRESULT MdiClientBody(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PARENTNOTIFY && LOWORD(wParam) == WM_LBUTTONDOWN) {
        // A press on a layer window is the layer's to handle, not the MDI
        // client's (which would activate the child itself).
        POINT at{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
        HWND child = ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE);
        if (child && child != window && GetWindowObjectProperty(child)) return 0;
    }
    if ((message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) || IsKeyMessage(message) ||
        message == WM_MOUSEWHEEL) {
        InputMessage(window, message, wParam);
        return 0;
    }
    if (message == WM_DROPFILES) {
        ApplicationDrop(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    return CallWindowProcA(g_mdiClientProc, window, message, wParam, lParam);
}

LRESULT CALLBACK MdiClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return MdiClientBody(window, message, wParam, lParam);
    } catch (...) {
        return CallWindowProcA(g_mdiClientProc, window, message, wParam, lParam);
    }
}

bool RegisterLayerClass(const WindowClassSpec& spec, int32_t iconId) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof(existing);
    // A class registered earlier is used as it stands, so the icon and style given with a name
    // count only the first time that name is registered.
    if (GetClassInfoExA(Instance(), spec.name, &existing)) return true;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = spec.classStyle;
    wc.lpfnWndProc =
        spec.procedure == WindowProcKind::MdiChild ? &MdiChildWindowProc : &PopupWindowProc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorA(nullptr, IDC_CROSS);
    wc.hIcon = IconOf(iconId);
    wc.lpszClassName = spec.name;
    return RegisterClassExA(&wc) != 0;
}

// Deletes system menu items whose box is missing, last first, and a
// separator left at the end.
void TrimSystemMenu(HWND window, uint32_t style) {
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu) return;
    bool sizing = style & kStyleSizingFrame, minBox = style & kStyleMinimiseBox,
         maxBox = style & kStyleMaximiseBox;
    // Going backwards keeps the positions still to be visited valid after a deletion. In a menu of
    // Restore, Move, Size, Minimise, Maximise, separator and Close, a window without boxes or
    // sizing frame loses positions 4, 3, 2 and 0. Close remains last, so the separator stays.
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        UINT id = GetMenuItemID(menu, i);
        bool remove = (id == SC_SIZE && !sizing) || (id == SC_MINIMIZE && !minBox) ||
                      (id == SC_MAXIMIZE && !maxBox) || (id == SC_RESTORE && !minBox && !maxBox);
        if (remove) DeleteMenu(menu, UINT(i), MF_BYPOSITION);
    }
    int last = GetMenuItemCount(menu) - 1;
    if (last >= 0 && (GetMenuState(menu, UINT(last), MF_BYPOSITION) & MF_SEPARATOR))
        DeleteMenu(menu, UINT(last), MF_BYPOSITION);
}

void MakeSizeBox(NativeWindowRecord* record) {
    HWND window = NativeWindowOf(record);
    RECT client;
    GetClientRect(window, &client);
    int side = GetSystemMetrics(SM_CXVSCROLL);
    // Placed as in MoveSizeBox for a window that is not zoomed. It is a child of the window, so
    // the system destroys it along with its parent.
    record->sizeBox = CreateWindowExA(
        0, kSizeBoxClass, "", kSizeBoxStyle, client.right - side, client.bottom - side, side, side,
        window, reinterpret_cast<HMENU>(intptr_t(kSizeBoxId)), Instance(), nullptr);
}

// Releases what the record owns, but the memory itself only when CreateNativeWindow allocated it.
// A record supplied by the caller survives, which is why its region pointers are set to null.
void FreeRecord(NativeWindowRecord* record) {
    DrawingLayer().disposeStateResources(&record->state);
    if (record->pendingUpdate) DisposeRegion(record->pendingUpdate);
    if (record->savedUpdate) DisposeRegion(record->savedUpdate);
    record->pendingUpdate = record->savedUpdate = nullptr;
    EventReceiverClearHandlers(&record->eventTarget);
    if (record->allocatedHere) std::free(record);
}
} // namespace

bool CollectUpdateRegionOf(HWND window) {
    return CollectUpdateRegionLocal(window);
}

void CarryUpdateAlongScroll(HWND window, const RECT& area, int dx, int dy) {
    // The system's update first joins the pending one, so that the system
    // has nothing of its own to move (and one rule moves both).
    if (!CollectUpdateRegionLocal(window)) return;
    NativeWindowRecord* record = GetWindowObjectProperty(window);
    if (!record->pendingUpdate || IsRegionEmpty(record->pendingUpdate)) return;
    const Rect32 box{area.top, area.left, area.bottom, area.right};
    RegionRecord* moved = NewRegion();
    RegionRecord* inside = NewRegion();
    if (moved && inside) {
        // What waited to be painted inside the area moves with the bits;
        // where it was stays pending too (a larger repaint costs nothing
        // against a stale picture).
        SetRegionToRect(inside, &box);
        // With an area from 0 to 100, a pending strip from 10 to 20 and dy -15, the strip moves to
        // -5 to 5 and is cut to 0 to 5. The pending region then holds both 0 to 5 and 10 to 20.
        CombineRegions(moved, record->pendingUpdate, inside, kRegionAnd);
        OffsetRegion(moved, dx, dy);
        CombineRegions(moved, moved, inside, kRegionAnd);
        CombineRegions(record->pendingUpdate, record->pendingUpdate, moved, kRegionOr);
    }
    if (moved) DisposeRegion(moved);
    if (inside) DisposeRegion(inside);
}

HWND NativeWindowOf(const NativeWindowRecord* record) {
    return record ? static_cast<HWND>(record->state.target) : nullptr;
}

void SetMainFrameParameters(const char* title, int32_t iconId, int32_t left, int32_t top,
                            int32_t width, int32_t height, bool show) {
    // The title is copied and cut to kFrameTitleLimit characters, so the caller's string need not
    // outlive the call. CreateMainFrame reads these values once, and changing them afterwards does
    // not affect an existing frame.
    std::snprintf(g_frameParams.title, sizeof(g_frameParams.title), "%s", title ? title : "");
    g_frameParams.iconId = iconId;
    g_frameParams.left = left;
    g_frameParams.top = top;
    g_frameParams.width = width;
    g_frameParams.height = height;
    g_frameParams.show = show;
}

bool CreateMainFrame() {
    if (g_frame) return true;
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof(existing);
    if (!GetClassInfoExA(Instance(), kFrameClassName, &existing)) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &FrameWindowProc;
        wc.hInstance = Instance();
        wc.hIcon = g_frameParams.iconId ? IconOf(g_frameParams.iconId)
                                        : LoadIconA(Instance(), kFrameIconName);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        // The system expects a colour index plus 1 here, so that index 0 can be told apart from
        // having no brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = kFrameClassName;
        if (!RegisterClassExA(&wc)) return false;
    }
    const char* title = g_frameParams.title[0] ? g_frameParams.title : kDefaultFrameTitle;
    HWND frame = CreateWindowExA(0, kFrameClassName, title,
                                 WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                 g_frameParams.left, g_frameParams.top, g_frameParams.width,
                                 g_frameParams.height, nullptr, nullptr, Instance(), nullptr);
    if (!frame) return false;
    CLIENTCREATESTRUCT ccs{};
    ccs.idFirstChild = kMdiFirstChildId;
    RECT client;
    GetClientRect(frame, &client);
    HWND mdi = CreateWindowExA(0, kMdiClientClass, nullptr, kMdiClientStyle, 0, 0, client.right,
                               client.bottom, frame, nullptr, Instance(), &ccs);
    if (!mdi) {
        // The frame's WM_DESTROY posts a quit message, so this failure also ends a message loop
        // that runs afterwards.
        DestroyWindow(frame);
        return false;
    }
    g_frame = frame;
    g_mdiClient = mdi;
    MarkProcess(mdi);
    // The returned address is the only link to the system's MDI client procedure, so it has to be
    // kept before the client receives messages through the new one.
    g_mdiClientProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(mdi, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MdiClientProc)));
    SetOsFrameWindows(frame, mdi);
    InstallNativeWindowHooks();
    if (g_frameParams.show) {
        ShowWindow(frame, SW_SHOWDEFAULT);
        // Handles the messages already queued by showing the frame, before the caller goes on.
        MessagePump();
    }
    return true;
}

HWND FrameWindowHandle() {
    return g_frame;
}
HWND MdiClientHandle() {
    return g_mdiClient;
}

// Takes the topmost visible top-level window marked with this process's id, so a dialog opened
// from another dialog is owned by that one and not by the frame. The frame is the fallback when no
// marked window is visible.
HWND DialogOwnerWindow() {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w) && GetRecordIdProperty(w) == uintptr_t(GetCurrentProcessId()))
            return w;
    return g_frame;
}

NativeWindowRecord* GetWindowObjectProperty(HWND window) {
    return window ? static_cast<NativeWindowRecord*>(GetPropA(window, kPropWindow)) : nullptr;
}

uintptr_t GetRecordIdProperty(HWND window) {
    return window ? uintptr_t(GetPropA(window, kPropProcessId)) : 0;
}

bool IsMdiChildWindow(HWND window) {
    return window && g_mdiClient && GetParent(window) == g_mdiClient;
}

// Counts nested disabling in a window property; passing false disables and true enables. Two
// disables take the count from 0 to 2 and disable the window once, and the first enable only
// lowers it to 1. The second enables the window and removes the property. Enabling at 0 does
// nothing, and the answer tells whether the count was 0 before the call.
bool SetWindowDisabled(HWND window, bool enable) {
    uintptr_t count = uintptr_t(GetPropA(window, kPropDisabled));
    bool wasZero = count == 0;
    if (enable) {
        if (count == 0) return wasZero;
        if (count == 1) EnableWindow(window, TRUE);
        --count;
    } else {
        if (count == 0) EnableWindow(window, FALSE);
        ++count;
    }
    if (count)
        SetPropA(window, kPropDisabled, reinterpret_cast<HANDLE>(count));
    else
        RemovePropA(window, kPropDisabled);
    return wasZero;
}

void SetNextWindowOptions(uint32_t options) {
    g_nextOptions = options;
}
void SetNextWindowIcon(int32_t iconId) {
    g_nextIcon = iconId;
}

NativeWindowRecord* CreateNativeWindow(NativeWindowRecord* existing, const Rect16* content,
                                       const char* title, bool show, int32_t definitionCode,
                                       HWND behind, bool closeBox, void* windowObject) {
    uint32_t nextOptions = g_nextOptions;
    int32_t iconId = g_nextIcon;
    g_nextOptions = 0;
    g_nextIcon = 0;
    WindowClassSpec spec;
    // The first lookup is needed to learn whether the kind is an MDI child, because that decides
    // the icon: popups have none and MDI children default to the application icon. The lookup is
    // then repeated with the final icon to fill in the class specification.
    if (!WindowClassForKind(definitionCode, iconId ? iconId : kIconApplication, closeBox, &spec))
        return nullptr;
    if (spec.mdiChild && !g_mdiClient) return nullptr;
    if (!spec.mdiChild)
        iconId = kIconNone;
    else if (!iconId)
        iconId = kIconApplication;
    WindowClassForKind(definitionCode, iconId, closeBox, &spec);
    NativeWindowRecord* record = existing;
    if (!record) {
        record = static_cast<NativeWindowRecord*>(std::calloc(1, sizeof(NativeWindowRecord)));
        if (!record) return nullptr;
        record->allocatedHere = true;
    }
    record->windowObject = windowObject;
    record->eventTarget = EventReceiver{kReceiverWindow, record, nullptr, 0};
    // Marks the erase colour as not set; zeros would mean black.
    record->eraseColour[0] = record->eraseColour[1] = record->eraseColour[2] = -1;
    uint32_t style = spec.style;
    if (nextOptions & kNextNoMaximiseBox) style &= ~kStyleMaximiseBox;
    if (nextOptions & kNextNoMinimiseBox) style &= ~kStyleMinimiseBox;
    // With no icon, close box, minimise box or maximise box, nothing on the title bar needs the
    // system menu, so its style goes as well.
    if (iconId == kIconNone && !closeBox && !(style & (kStyleMinimiseBox | kStyleMaximiseBox)))
        style &= ~kStyleSystemMenu;
    if (!RegisterLayerClass(spec, iconId)) {
        FreeRecord(record);
        return nullptr;
    }
    RECT rect{content->left, content->top, content->right, content->bottom};
    // Callers give the content area, while CreateWindowExA wants the outer rectangle including
    // title and borders.
    AdjustWindowRectEx(&rect, style, FALSE, spec.exStyle);
    // MDI children are created hidden; the system hands the creation
    // parameter on to them as the MDI creation record's lParam.
    uint32_t createStyle = spec.mdiChild ? style & ~uint32_t(WS_VISIBLE) : style;
    HWND window = CreateWindowExA(
        spec.exStyle, spec.name, "", createStyle, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, spec.mdiChild ? g_mdiClient : g_frame, nullptr, Instance(), record);
    if (!window) {
        FreeRecord(record);
        return nullptr;
    }
    if (!behind)
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    else
        SetWindowPos(window, behind, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    uint32_t boxes = kStyleSizingFrame | kStyleMinimiseBox | kStyleMaximiseBox;
    // The menu is trimmed only when at least one of the three styles is missing, since a window
    // with the full set needs every item.
    if ((style & kStyleSystemMenu) && (style & boxes) != boxes) TrimSystemMenu(window, style);
    if (style & kStyleSizingFrame) MakeSizeBox(record);
    SetNativeWindowTitle(record, title);
    if (show) {
        ShowWindow(window, SW_SHOW);
        // The MDI client keeps track of its active child, so a child must be activated through it;
        // a popup is activated directly.
        if (spec.mdiChild)
            SendMessageA(g_mdiClient, WM_MDIACTIVATE, WPARAM(window), 0);
        else
            SetActiveWindow(window);
    }
    // The creator holds the first reference. A single DisposeNativeWindow call destroys the window
    // unless RetainNativeWindow was called in between.
    record->referenceCount = 1;
    return record;
}

int32_t CreateNativeWindowOfType(int32_t nativeType, uint32_t options, const Rect16* content,
                                 NativeWindowRecord** out) {
    *out = nullptr;
    uint32_t masked = NativeOptionsOfType(nativeType, options);
    int32_t code = DefinitionCodeOfType(nativeType, masked);
    // Code 0 is valid for type 0 only; for other types it means that no definition fits the
    // requested type and options.
    if (code == 0 && nativeType != 0) return kEventBadArgument;
    NativeWindowRecord* record = CreateNativeWindow(nullptr, content, "", false, code, nullptr,
                                                    (masked & kOptionCloseBox) != 0, nullptr);
    if (!record) return kEventNoMemory;
    // The type and options are stored after creation, so messages sent while the window was being
    // created saw a record without them. That is why a floating window is sent WM_NCACTIVATE
    // below: only now is it recognised and drawn active.
    record->nativeType = nativeType;
    record->options = masked;
    if (nativeType == kNativeTypeFloating)
        SendMessageA(NativeWindowOf(record), WM_NCACTIVATE, TRUE, 0);
    *out = record;
    return 0;
}

void RetainNativeWindow(NativeWindowRecord* record) {
    if (record) ++record->referenceCount;
}

// Gives up one reference, and only the last one destroys the window: with a count of 2, the first
// call lowers it to 1 and returns. The record is freed at the very end, because hiding and
// destroying the window still send it messages that use the record.
void DisposeNativeWindow(NativeWindowRecord* record) {
    if (!record) return;
    if (record->referenceCount > 1) {
        --record->referenceCount;
        return;
    }
    HWND window = NativeWindowOf(record);
    // The drawing layer forgets the record's state as its current port.
    if (DrawingLayer().currentPort() == &record->state) DrawingLayer().setCurrentPort(nullptr);
    // Controls are disposed while their parent window still exists, since destroying it takes the
    // native child windows along.
    DrawingLayer().disposeControls(record);
    if (window) {
        ShowWindow(window, SW_HIDE);
        if (IsMdiChildWindow(window))
            SendMessageA(g_mdiClient, WM_MDIDESTROY, WPARAM(window), 0);
        else
            DestroyWindow(window);
    }
    // Hiding and destroying deactivate the window: no pending activation
    // may outlive the record.
    ForgetPendingActivation(record);
    FreeRecord(record);
}

void SetNativeWindowTitle(NativeWindowRecord* record, const char* title) {
    char copy[kWindowTitleLimit + 1];
    // Longer titles are cut to kWindowTitleLimit characters, and a null title becomes an empty
    // one.
    std::snprintf(copy, sizeof(copy), "%s", title ? title : "");
    SetWindowTextA(NativeWindowOf(record), copy);
}

int32_t SetNativeEraseColour(NativeWindowRecord* record, int16_t red, int16_t green, int16_t blue) {
    record->eraseColour[0] = red;
    record->eraseColour[1] = green;
    record->eraseColour[2] = blue;
    return 0;
}

uint32_t NativeVisibleAttribute(HWND window) {
    // Reads the window's own style bit, so a window counts as visible even while its parent is
    // hidden; IsWindowVisible would answer differently.
    return (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) ? 0x10000001u : 0u;
}

void InitNativeUiState(HWND window) {
    SendMessageA(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS), 0);
}

void RemoveLayerProperties(HWND window) {
    EnumPropsExA(window, &RemoveLayerProp, 0);
}

void HandleDroppedFiles(NativeWindowRecord* record, HDROP drop) {
    HMODULE shell = LoadLibraryA("shell32.dll");
    auto query = shell ? reinterpret_cast<DragQueryFileProc>(
                             reinterpret_cast<void*>(GetProcAddress(shell, "DragQueryFileA")))
                       : nullptr;
    auto finish = shell ? reinterpret_cast<DragFinishProc>(
                              reinterpret_cast<void*>(GetProcAddress(shell, "DragFinish")))
                        : nullptr;
    // The index 0xFFFFFFFF asks for the number of files instead of a name. If the shell call could
    // not be found, the count stays 0 and nothing is queued.
    UINT count = query ? query(drop, 0xFFFFFFFF, nullptr, 0) : 0;
    typedef char NameBuffer[MAX_PATH + 1];
    auto* names =
        count ? static_cast<NameBuffer*>(std::calloc(count, sizeof(NameBuffer))) : nullptr;
    auto* pointers = count ? static_cast<const char**>(std::calloc(count, sizeof(char*))) : nullptr;
    if (names && pointers) {
        for (UINT i = 0; i < count; ++i) {
            query(drop, i, names[i], sizeof(NameBuffer));
            pointers[i] = names[i];
        }
        // The names and the pointer list are freed right after this call, so they are valid only
        // while it runs.
        QueueDroppedFileRequests(record, pointers, int32_t(count), &FileExists);
    }
    std::free(names);
    std::free(pointers);
    // Runs even when nothing was queued, because it releases the memory the system allocated for
    // the drop.
    if (finish) finish(drop);
    if (shell) FreeLibrary(shell);
}

// A null window ends the special size limits, and null limits leave the earlier ones in place.
void SetSizingWindow(HWND window, const Rect16* limits) {
    g_sizingWindow = window;
    if (limits) g_sizingLimits = *limits;
}

void SetTitleButtonMarker(int32_t marker) {
    g_titleMarker = marker;
}
int32_t TitleButtonMarker() {
    return g_titleMarker;
}

void RaiseEraseAllowed() {
    ++g_eraseAllowed;
}
void LowerEraseAllowed() {
    --g_eraseAllowed;
}
void RaiseFrameClickSuppression() {
    ++g_frameClickSuppression;
}
void LowerFrameClickSuppression() {
    --g_frameClickSuppression;
}
void RaiseKeepFrameActive() {
    ++g_keepFrameActive;
}
void LowerKeepFrameActive() {
    --g_keepFrameActive;
}

AcceleratorCommandProc SetAcceleratorCommandProc(AcceleratorCommandProc procedure) {
    AcceleratorCommandProc previous = g_acceleratorProc;
    g_acceleratorProc = procedure;
    return previous;
}

void SetMenuMessageProc(MenuMessageProc procedure) {
    g_menuProc = procedure;
}

// Without an installed procedure the answer is kMenuNotHandled, so the frame's messages fall
// through to the default procedure.
LRESULT MenuMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return g_menuProc ? g_menuProc(window, message, wParam, lParam) : kMenuNotHandled;
}

void SetInstanceMessageProc(UINT registeredMessage, InstanceMessageProc procedure) {
    g_instanceMessage = registeredMessage;
    g_instanceProc = procedure;
}

namespace {
// Layer windows in z-order: popups of this thread first, then MDI children.
template <typename Visit> NativeWindowRecord* WalkLayerWindows(Visit visit) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        // The desktop's top-level windows include those of other threads and programs, whose
        // records must not be used here.
        if (GetWindowThreadProcessId(w, nullptr) != GetCurrentThreadId()) continue;
        NativeWindowRecord* record = GetWindowObjectProperty(w);
        if (record && visit(record)) return record;
    }
    if (g_mdiClient) {
        // MDI children are not top-level windows, so the loop above does not meet them and they
        // need their own pass.
        for (HWND w = GetWindow(g_mdiClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            NativeWindowRecord* record = GetWindowObjectProperty(w);
            if (record && visit(record)) return record;
        }
    }
    return nullptr;
}

// The walk stops at the first match, so windows are offered for updating from front to back,
// popups before document windows.
void* HookNeedingUpdate() {
    return WalkLayerWindows(
        [](NativeWindowRecord* r) { return r->pendingUpdate && !IsRegionEmpty(r->pendingUpdate); });
}

} // namespace

void SetRepaintCoveredFilter(bool (*allowed)()) {
    g_repaintCoveredAllowed = allowed;
}

namespace {

void RepaintCoveredWindows() {
    // The document windows only: a dialog still closing keeps its own
    // updates.
    WalkLayerWindows([](NativeWindowRecord* r) {
        HWND w = NativeWindowOf(r);
        if (!w || !g_mdiClient || GetParent(w) != g_mdiClient) return false;
        // Covers the whole 16-bit coordinate range, so the window is invalidated in full whatever
        // its size or origin.
        const Rect32 all{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX};
        InvalidateNativeRect(r, &all);
        // Answering false keeps the walk going, so that every document window is reached and not
        // just the first.
        return false;
    });
}

void HookDiscardUpdate(void* window) {
    auto* record = static_cast<NativeWindowRecord*>(window);
    if (record->pendingUpdate) SetRegionEmpty(record->pendingUpdate);
}

EventReceiver* HookReceiver(void* window) {
    auto* record = static_cast<NativeWindowRecord*>(window);
    // Without the option there is no receiver, so the loop gets null although each record contains
    // an event target.
    return (record->options & kOptionEventTarget) ? &record->eventTarget : nullptr;
}

void HookRetain(void* window) {
    RetainNativeWindow(static_cast<NativeWindowRecord*>(window));
}
void HookDispose(void* window) {
    DisposeNativeWindow(static_cast<NativeWindowRecord*>(window));
}

} // namespace

// Only compares addresses and does not read through the candidate, so a pointer to a record
// already freed can be passed. A hidden window still counts, as long as it belongs to this thread
// or is an MDI child.
bool IsLayerWindowRecord(const void* candidate) {
    return candidate && WalkLayerWindows([candidate](NativeWindowRecord* r) {
               return static_cast<const void*>(r) == candidate;
           });
}

void InstallNativeWindowHooks() {
    // Starts from the table in force and replaces five entries, so hooks installed by others stay
    // in place.
    LoopWindowHooks hooks = LoopHooks();
    hooks.firstWindowNeedingUpdate = &HookNeedingUpdate;
    hooks.discardUpdate = &HookDiscardUpdate;
    hooks.windowReceiver = &HookReceiver;
    hooks.retainWindow = &HookRetain;
    hooks.disposeWindow = &HookDispose;
    SetLoopWindowHooks(&hooks);
    SetCollectUpdateRegionHook(&CollectUpdateRegionLocal);
    InstallNativeZOrderHooks();
    InstallPortWindowHooks();
}
