// Test support of the table windows: the cells TableExportRows hands out,
// kept by row and column.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>

inline std::map<std::pair<int32_t, int32_t>, std::string> g_cells;

inline void Collect(int32_t row, int32_t column, const char* text) {
    g_cells[{row, column}] = text;
}
