// Driver commands of the table windows: "dump table FILE" writes the cells
// of every row of the table in front (tab-separated, one row a line) and
// "dump markers FILE" the two lines of every Error Markers row.
#include <cstdio>
#include <map>
#include <string>

#include "db/markers.h"
#include "shell/markerlines.h"
#include "shell/tablewindow.h"
#include "tests/shell/driver/driver.h"

namespace {

// Cells by row, then column. It lives outside the functions because the export callback has no
// context argument; DumpTable clears it before each export so that an earlier table's cells don't
// leak in.
std::map<int32_t, std::map<int32_t, std::string>> g_rows;

void Collect(int32_t row, int32_t column, const char* text) {
    g_rows[row][column] = text;
}

// Text mode turns each '\n' into CR LF on Windows. An existing file is overwritten.
bool Write(const DriverLine& line, const std::string& name, const std::string& text) {
    std::string path = DriverPath(name);
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
        DriverFail(line, "cannot write %s", path.c_str());
        return false;
    }
    std::fputs(text.c_str(), out);
    std::fclose(out);
    return true;
}

DriverStatus DumpTable(const DriverLine& line, DriverCall&) {
    if (line.words.size() != 3) {
        DriverFail(line, "expected: dump table FILE");
        return kDriverFailed;
    }
    TableRec* t = TableCurrent();
    if (!t || !t->open) {
        DriverFail(line, "no table is open");
        return kDriverFailed;
    }
    g_rows.clear();
    TableExportRows(&Collect);
    std::string text;
    // The table's own counts set the bounds, so a row without collected cells still gets its line.
    for (int32_t r = 0; r < t->rows; ++r) {
        for (int32_t c = 0; c < t->columnCount; ++c) {
            if (c) text += '\t';
            // A cell never collected is created empty here, which keeps the columns aligned: three
            // columns with only the middle one "B" give "\tB\t".
            text += g_rows[r][c];
        }
        text += '\n';
    }
    return Write(line, line.words[2], text) ? kDriverDone : kDriverFailed;
}

DriverStatus DumpMarkers(const DriverLine& line, DriverCall&) {
    if (line.words.size() != 3) {
        DriverFail(line, "expected: dump markers FILE");
        return kDriverFailed;
    }
    std::string text;
    // Markers are numbered from 1; with none, the file is written empty.
    for (int32_t n = 1; n <= MarkerCount(); ++n) {
        ErrorMarker m;
        MarkerGet(n, &m);
        char first[kMarkerLineMax], second[kMarkerLineMax];
        ErrorMarkerLine(m, first, sizeof first);
        objListText(m, second, sizeof second);
        text += std::string(first) + "\n" + second + "\n";
    }
    return Write(line, line.words[2], text) ? kDriverDone : kDriverFailed;
}

// The name takes two words, so FILE is words[2] in both handlers.
const DriverCommandRegistration kDumpTable("dump table", &DumpTable);
const DriverCommandRegistration kDumpMarkers("dump markers", &DumpMarkers);

} // namespace
