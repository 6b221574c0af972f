// Test support of the frame: a process end that throws, so that a test
// sees the exit code instead of the process ending.
#pragma once
#include <cstdint>

struct ProcessEnded {
    int32_t code;
};

inline void ThrowingEnd(int32_t code) {
    throw ProcessEnded{code};
}
