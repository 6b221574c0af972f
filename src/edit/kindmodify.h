// The Modify step the Details window's kind handlers share (and the Nets
// menu's net handler): the current object is made the selection, the
// kind's dialog runs over it, and its changes are kept or dropped; the
// records an edit dialog works on and the columns it may change.
//
// Guarantees: a run leaves no journal level open: OK commits every level
// (one Undo puts the records back), Cancel rejects them all; a failed
// selection changes nothing.
#pragma once
#include <cstdint>
#include <vector>

enum : uint64_t {
    kEditColumnsAll = 63, // columns 0..5: a caller without a table edits everything
};

// 1 when the selection was made.
typedef int32_t (*KindSelectProc)();
// The kind's dialog over the selection: 1 on OK.
typedef int32_t (*KindDialogProc)();
// Called between the selection and the dialog (gathers records the dialog
// edits beside the selection).
typedef void (*KindGatherProc)();

struct KindModify {
    KindSelectProc select = nullptr; // null: 30048 to the window
    const char* refusal = nullptr;   // the note when nothing was selected (null: none further)
    KindDialogProc dialog = nullptr;
    KindGatherProc gather = nullptr;
    bool showAgain = true;    // after OK the current object is shown again
    bool refreshAfter = false; // the display is refreshed after the dialog
    bool broadcast = true;    // 30050 at the end
};

// A record the open journal level holds for an edit dialog.
struct JournalRecord {
    int32_t item;     // its position in the journal, 1..count
    int32_t index;    // the record's number
    int32_t selector; // the item's first caller word (a thrucode's layer selector)
    bool created;     // new to the design
};
// The records of a type the journal holds, deleted ones left out, in item
// order.
std::vector<JournalRecord> JournalRecordsOf(int32_t type);

// Runs Modify; always handled (1).
int32_t KindModifyRun(const KindModify& modify);

// The columns selected in the calling table (bit n = column n); all
// columns when the window being served has no table.
uint64_t EditColumns();
// Whether column n is among the columns.
inline bool EditHasColumn(uint64_t columns, int32_t n) {
    return ((columns >> n) & 1) != 0;
}
