// The two fixed tables of the dialog layer: dialog keys to "XDLG" template
// numbers, and control keys to item numbers, item kinds and option words.
// Application code names a dialog and its items only by these catalogue
// keys. Both tables end with a key-0 row; lookup is a linear scan, the first
// equal key wins.
#pragma once
#include <cstdint>

struct DialogRow {
    int32_t key;
    int16_t templateNumber;
};

struct ControlRow {
    int32_t key;
    int16_t item;
    uint8_t kind;    // the template item kind (xdlg.h)
    uint32_t option; // bit 0: entries are kept sorted
};

constexpr uint32_t kControlSorted = 1;
// The standard buttons: items 1, 2 and the help button of every template;
// button operations on them succeed without doing anything.
constexpr int32_t kKeyOkButton = 31340;
constexpr int32_t kKeyCancelButton = 31342;
constexpr int32_t kKeyHelpButton = 31344;

extern const DialogRow DialogTable[];
extern const ControlRow ControlTable[];

// The template of a dialog key, 0 when the key is not in the table.
int16_t DlgFindTemplate(int32_t key);
// The row of a control key (an all-zero row when missing) and whether it
// was found.
ControlRow DlgFindItem(int32_t key, bool* found);
