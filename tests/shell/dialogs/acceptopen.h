// Test support of the board window's panes: a Route view handler that
// accepts the view's opening and nothing else.
#pragma once
#include <cstdint>

#include "shell/shellids.h"

inline int32_t AcceptOpen(int32_t command) {
    return command == kCmdViewOpened ? 1 : 0;
}
