// Win32 side of the event loop: the cursor and keyboard state, the message
// pump with its accelerator translation, and the wait that sleeps in
// WaitMessage under one one-shot thread timer.
#include <windows.h>

#include <cstdlib>

#include "toolbox/core/accelerators.h"
#include "toolbox/core/osinput.h"
#include "toolbox/core/osinput_win32.h"
#include "toolbox/core/oseventqueue.h"

namespace {
HACCEL g_accelTable = nullptr;
// Taken from the Control key at each key down the pump passes on and cleared at each such key up.
// Character messages leave it alone, so they are redirected by the state of the key message before
// them.
bool g_controlDown = false;

constexpr char kWindowProperty[] = "TBWINDOW";
constexpr char kControlProperty[] = "TBWCNTRL";
constexpr SHORT kKeyDownBit = SHORT(0x8000);
constexpr BYTE kKeyStateDown = 0x80;

bool (*g_collectUpdate)(HWND) = nullptr;

// Does nothing unless a rebuild is due. The old table is destroyed first, so with no entries, or
// when memory runs out, g_accelTable stays null and AcceleratorTranslate skips the lookup.
void RebuildAccelerators() {
    if (!TakeAcceleratorRebuild()) return;
    if (g_accelTable) DestroyAcceleratorTable(g_accelTable);
    g_accelTable = nullptr;
    int32_t count = 0;
    const AcceleratorEntry* entries = AcceleratorEntries(&count);
    if (count <= 0) return;
    auto* table = static_cast<ACCEL*>(std::calloc(size_t(count), sizeof(ACCEL)));
    if (!table) return;
    for (int32_t i = 0; i < count; ++i) {
        table[i].fVirt = BYTE(entries[i].flags);
        table[i].key = entries[i].key;
        table[i].cmd = entries[i].command;
    }
    g_accelTable = CreateAcceleratorTableA(table, count);
    // The system builds its own table from the array, so the array can go at once.
    std::free(table);
}

// TranslateMessage with a held Control released for keys other than
// Control and the letters, so Control with digits and punctuation still
// gives characters.
void TranslateWithoutControl(const MSG* msg) {
    WPARAM key = msg->wParam;
    // Virtual key codes of letters equal their capital ASCII codes, so this test holds whatever
    // the state of Shift.
    bool letter = key >= 'A' && key <= 'Z';
    if (msg->message != WM_KEYDOWN || key == VK_CONTROL || letter ||
        !(GetKeyState(VK_CONTROL) & kKeyDownBit)) {
        TranslateMessage(msg);
        return;
    }
    BYTE state[256];
    if (!GetKeyboardState(state)) {
        TranslateMessage(msg);
        return;
    }
    BYTE saved = state[VK_CONTROL], savedLeft = state[VK_LCONTROL], savedRight = state[VK_RCONTROL];
    // TranslateMessage picks the character from the thread's keyboard state, so the general, left
    // and right Control entries are all cleared for that one call. They are put back afterwards,
    // or later GetKeyState calls would miss the held Control.
    state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_RCONTROL] = 0;
    SetKeyboardState(state);
    TranslateMessage(msg);
    state[VK_CONTROL] = saved;
    state[VK_LCONTROL] = savedLeft;
    state[VK_RCONTROL] = savedRight;
    SetKeyboardState(state);
}
} // namespace

void ValidateOwnArea(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

void SetCollectUpdateRegionHook(bool (*hook)(HWND)) {
    g_collectUpdate = hook;
}

// The order matters: MDI system keys get the message first, then the accelerator table, and only a
// message neither consumed is translated. A consumed key therefore yields no character message.
bool AcceleratorTranslate(MSG* msg) {
    RebuildAccelerators();
    HWND client = static_cast<HWND>(OsMdiClientWindow());
    if (client && TranslateMDISysAccel(client, msg)) return true;
    HWND frame = static_cast<HWND>(OsFrameWindow());
    if (g_accelTable && frame && TranslateAcceleratorA(frame, g_accelTable, msg)) return true;
    TranslateWithoutControl(msg);
    return false;
}

void PlatformMouseScreen(Point32* out) {
    POINT p{0, 0};
    // If the call fails, the point stays at 0, 0. Point32 takes v before h, hence y before x
    // below.
    GetCursorPos(&p);
    *out = Point32{p.y, p.x};
}

void PlatformMouseClient(Point32* out) {
    POINT p{0, 0};
    GetCursorPos(&p);
    // Until a frame window is set, the point stays in screen coordinates.
    if (HWND frame = static_cast<HWND>(OsFrameWindow())) ScreenToClient(frame, &p);
    *out = Point32{p.y, p.x};
}

uint16_t PlatformKeyModifiers() {
    uint16_t bits = 0;
    if (GetKeyState(VK_SHIFT) & kKeyDownBit) bits |= kModShift;
    // Caps Lock counts by its toggle bit, the low one, not by whether the key is held.
    if (GetKeyState(VK_CAPITAL) & 1) bits |= kModCapsLock;
    if (GetKeyState(VK_CONTROL) & kKeyDownBit) bits |= kModControl;
    if (GetKeyState(VK_MENU) & kKeyDownBit) bits |= kModAlt;
    return bits;
}

bool PlatformButtonDown(int32_t button) {
    int vk = VK_MBUTTON;
    // GetAsyncKeyState reports physical buttons, so with swapped buttons the primary one, 0, is
    // read from VK_RBUTTON. Numbers other than 0 and 1 read the middle button.
    bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    if (button == 0)
        vk = swapped ? VK_RBUTTON : VK_LBUTTON;
    else if (button == 1)
        vk = swapped ? VK_LBUTTON : VK_RBUTTON;
    return (GetAsyncKeyState(vk) & kKeyDownBit) != 0;
}

namespace {
HWND (*g_controlKeyOwner)(void* control, bool controlDown) = nullptr;

bool IsKeyOrCharMessage(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSCHAR:
    case WM_SYSDEADCHAR:
        return true;
    default:
        return false;
    }
}

// A key message for a control's child window goes to the control's owner
// window when the control layer says so (Control held, or a control that
// does not take keys itself).
void RedirectControlKey(MSG* msg) {
    if (!g_controlKeyOwner || !msg->hwnd || !IsKeyOrCharMessage(msg->message)) return;
    void* control = GetPropA(msg->hwnd, kControlProperty);
    if (!control) return;
    // Only the target window changes; key and parameters stay as they were. A null answer leaves
    // the message with the control's child window.
    if (HWND owner = g_controlKeyOwner(control, g_controlDown)) msg->hwnd = owner;
}
} // namespace

void SetControlKeyOwnerProc(HWND (*procedure)(void* control, bool controlDown)) {
    g_controlKeyOwner = procedure;
}

// Takes messages until the queue is empty or one paint of a layer window has been dispatched.
// Other messages go through accelerators, the Control flag and redirection before dispatch.
void PlatformMessagePump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Only windows carrying the layer's property take this path; a paint for any other window
        // is dispatched like an ordinary message.
        if (msg.message == WM_PAINT && msg.hwnd && GetPropA(msg.hwnd, kWindowProperty)) {
            OsPaintDispatchEnter();
            DispatchMessageA(&msg);
            OsPaintDispatchLeave();
            // Windows keeps producing WM_PAINT while an update region remains, so the window is
            // validated unless the hook answers that it keeps the region.
            if (!g_collectUpdate || !g_collectUpdate(msg.hwnd)) ValidateOwnArea(msg.hwnd);
            return;
        }
        if (msg.message == WM_QUIT) {
            // The quit message has no window to go to, so it is only noted, and the loop goes on
            // with what is left.
            OsNoteQuitSeen();
            continue;
        }
        if (AcceleratorTranslate(&msg)) continue;
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Set before RedirectControlKey, which hands the flag to the control layer for this
            // same message.
            g_controlDown = (GetKeyState(VK_CONTROL) & kKeyDownBit) != 0;
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            g_controlDown = false;
            break;
        default:
            break;
        }
        RedirectControlKey(&msg);
        DispatchMessageA(&msg);
    }
}

bool PlatformMessageQueued() {
    // The high word tells which kinds of message are in the queue now; the low word would tell
    // only those added since the last check.
    return HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0;
}

bool PlatformButtonMessageQueued() {
    return HIWORD(GetQueueStatus(QS_MOUSEBUTTON)) != 0;
}

void PlatformWaitMessage(uint32_t ms) {
    UINT_PTR timer = 0;
    // A timer without a window posts WM_TIMER to this thread's queue, which ends WaitMessage. It
    // would repeat, so it is killed after the wait, whatever ended it.
    if (ms != kOsWaitNoLimit) timer = SetTimer(nullptr, 0, ms, nullptr);
    WaitMessage();
    if (timer) KillTimer(nullptr, timer);
}

int16_t PlatformKeyScan(uint8_t character) {
    return VkKeyScanA(char(character));
}

void PlatformCaptureMouse(void* window) {
    if (window) SetCapture(static_cast<HWND>(window));
}

void PlatformReleaseMouse() {
    ReleaseCapture();
}

void PlatformExitProcess(int32_t code) {
    ExitProcess(UINT(code));
}

bool OsControlKeyDown() {
    return g_controlDown;
}
