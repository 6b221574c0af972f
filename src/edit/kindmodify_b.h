// The Modify of the Details window's kind handlers for components,
// obstacles and texts: the current object is made the selection (30048),
// the kind's dialog runs over it, and the selection level is committed
// (OK) or rejected (Cancel); open tables hear 30050 afterwards.
//
// Guarantees: a refused selection changes nothing and runs no dialog; a
// cancelled dialog leaves the design as it was; no journal level stays
// open after the flow.
#pragma once
#include <cstdint>

enum : int32_t {
    kDetailsColumnsAll = 63, // a dialog run from the Details window: every column selected
};

inline constexpr char kTextModifyPrompt[] = "Select OK to Modify or Cancel to abort";
inline constexpr char kTextModified[] = "Modifications completed";
inline constexpr char kTextNoModifications[] = "No modifications";

// The kind's dialog over the selection; 1 on OK.
typedef int32_t (*KindDialogProcB)();
// Called between the selection and the dialog (may be null).
typedef void (*KindGatherProcB)();

// Runs the Modify flow; refusal is the note shown when 30048 selects
// nothing (null: the selection's own note stands). Always 1 (handled).
int32_t KindModifyRunB(KindDialogProcB dialog, const char* refusal,
                       KindGatherProcB gather = nullptr);
