// Test support: the log that the recording procedures of a test append one
// line a call to (each fixture clears it in its set-up).
#pragma once
#include <string>
#include <vector>

inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
