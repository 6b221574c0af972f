// The component kind handler of the Details window and the component
// edit dialog ("Add/Edit Component") over the components whose images the
// open journal level holds.
//
// Guarantees: a refusal of the dialog (no footprint in add mode, a bad X,
// Y or rotation, a name another component bears) changes nothing and
// keeps the dialog open; OK commits one journal level, so one Undo puts
// the components and their connections back.
#pragma once
#include <cstdint>

enum : int32_t {
    kFormEditComp = 57402, // the dialog's catalogue key ("Add/Edit Component")
    kCompRoutingDisabled = 0x0001, // component flags: routing disabled
    kCompBottomSide = 0x0200,      // component flags: on the bottom side
    kItemCompAdding = 0x0010,      // journal item flag: a component being added
    kAttrSubComp = 9,              // attribute first-key type: a component
};

// The component handler: menu set-up and Modify; 1 when handled.
int32_t compEditCommand(int32_t command);
// Runs the component edit dialog over the selected components; 1 on OK.
int32_t editCompDialogRun();
