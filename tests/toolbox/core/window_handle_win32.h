// Test support for window objects over native windows under Wine: the
// native window under a window object.
#pragma once
#include <windows.h>

#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/windowobject.h"

inline HWND HandleOf(WindowObject* window) {
    auto* port = static_cast<PortRecord*>(window->port);
    return NativeWindowOf(static_cast<NativeWindowRecord*>(port->nativeWindow));
}
