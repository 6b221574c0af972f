// Alternate footprints of components: the "Footprint Selection" dialog
// over the selected components (the component images the open journal
// level holds) and the assignment of an alternate footprint, which keeps
// the component's former footprints among its alternates.
//
// Alternates are attributes of kind 1 with a component as first key
// (first-key type 9) and a signed slot as second key: slot +k holds
// alternate k for the top side, slot -k its twin for the bottom side; the
// value names the footprint.
//
// Guarantees: only a footprint that qualifies for every selected
// component is offered; every change goes through one journal level that
// OK commits, so one Undo restores components and alternates.
#pragma once
#include <cstdint>

#include "db/err.h"
#include "db/records.h"

enum : int32_t {
    kFormFootprintSelect = 64480, // the dialog's catalogue key ("Footprint Selection")
    kAttrAltFootprint = 1,        // attribute kind of an alternate footprint
};

enum : ErrCode {
    kErrAltNoSlot = 64492, // the component's alternates do not name the footprint
};

inline constexpr char kCompSymTitle[] = "Footprint Selection";
inline constexpr char kCompSymGroup[] = "Select New Footprint";

// The dialog; 1 when a footprint was assigned (OK), 0 otherwise.
int32_t UcCompSymSelect();
// Gives component comp (its image in record) the footprint newSym, one
// of its alternates, through the open journal level.
void assignAltSym(int32_t comp, Component* record, int32_t newSym);
