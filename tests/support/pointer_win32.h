// Real pointer input for the Wine cases. A button event sent without a
// point lands wherever the display server last reported the pointer, and
// under a virtual X display a report that arrives late can undo a bare
// SetCursorPos. Events that carry their absolute screen point keep the
// system's cursor, the server's pointer and the click in one place.
#pragma once
#include <windows.h>

#include <cstdint>

// One pointer event at the screen point with the button flags given.
inline INPUT AbsolutePointer(POINT screen, DWORD flags) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = LONG((int64_t(screen.x) * 65535 + (w - 1) / 2) / (w > 1 ? w - 1 : 1));
    in.mi.dy = LONG((int64_t(screen.y) * 65535 + (h - 1) / 2) / (h > 1 ? h - 1 : 1));
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return in;
}

// Moves the pointer to the screen point and waits (at most 3 s) until the
// cursor reads back there.
inline void PointerMoveTo(POINT screen) {
    INPUT move = AbsolutePointer(screen, 0);
    SendInput(1, &move, sizeof(move));
    for (int waited = 0; waited < 3000; waited += 10) {
        POINT at{};
        GetCursorPos(&at);
        if (at.x >= screen.x - 1 && at.x <= screen.x + 1 && at.y >= screen.y - 1 &&
            at.y <= screen.y + 1)
            return;
        Sleep(10);
    }
}

// Presses and releases the button given by its down and up flags at the
// screen point, `times` times.
inline void PointerClickAt(POINT screen, DWORD down = MOUSEEVENTF_LEFTDOWN,
                           DWORD up = MOUSEEVENTF_LEFTUP, int times = 1) {
    PointerMoveTo(screen);
    for (int i = 0; i < times; ++i) {
        INPUT in[2] = {AbsolutePointer(screen, down), AbsolutePointer(screen, up)};
        SendInput(2, in, sizeof(INPUT));
    }
}
