// The Find dialog of the Details window ("Find and Select Item"): one text
// item in which the user names an object. This file builds the dialog as
// an edit form and keeps its OK step; the host runs the form.
//
// Guarantees: an empty or unresolved text keeps the dialog open with an
// alert; only a found object closes it.
#pragma once
#include <cstdint>

#include "edit/forms.h"

enum : int32_t {
    kFormFind = 50362,     // the dialog's catalogue key ("Find and Select Item")
    kFindItemKey = 50301,  // the text item's catalogue key ("Item name: ")
    kFindItemMax = 100,    // characters read
};

inline constexpr char kFindDialogTitle[] = "Find and Select Item";
inline constexpr char kFindItemLabel[] = "Item name: ";
inline constexpr char kTextNoObjectName[] = "No object name entered";
inline constexpr char kTextUnableToInterpret[] = "Unable to interprete request.";

// The OK step: kFormAccepted closes the dialog (the object was found and
// shown); a refusal with its alert text keeps it open.
int32_t findDialogOk(EditForm* form);

// The Find dialog; 1 when an object was found, 0 when cancelled.
int32_t findDialog();
