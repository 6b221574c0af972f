// The Modify step the Details window's kind handlers share (and the Nets
// menu's net handler): the current object is made the selection, the
// kind's dialog runs over it, and its changes are kept or dropped; and
// the columns an edit dialog may change.
//
// Guarantees: a run leaves no journal level open: OK commits every level
// (one Undo puts the records back), Cancel rejects them all; a failed
// selection changes nothing.
#pragma once
#include <cstdint>

enum : uint64_t {
    kEditColumnsAll = 63, // columns 0..5: a caller without a table edits everything
};

// 1 when the selection was made.
typedef int32_t (*KindSelectProc)();
// The kind's dialog over the selection: 1 on OK.
typedef int32_t (*KindDialogProc)();

struct KindModify {
    KindSelectProc select = nullptr; // null: 30048 to the window
    const char* refusal = nullptr;   // the note when nothing was selected (null: none further)
    KindDialogProc dialog = nullptr;
    bool showAgain = true;    // after OK the current object is shown again
    bool refreshAfter = false; // the display is refreshed after the dialog
    bool broadcast = true;    // 30050 at the end
};

// Runs Modify; always handled (1).
int32_t KindModifyRun(const KindModify& modify);

// The columns selected in the calling table (bit n = column n); all
// columns when the window being served has no table.
uint64_t EditColumns();
// Whether column n is among the columns.
inline bool EditHasColumn(uint64_t columns, int32_t n) {
    return ((columns >> n) & 1) != 0;
}
