// The router's debug trace lines, collected for the tests that check them:
// clear g_lines, then DebugSetTraceReceiver(&Collect).
#pragma once
#include <string>
#include <vector>

inline std::vector<std::string> g_lines;
inline void Collect(const char* text) {
    g_lines.emplace_back(text);
}
