// The Find dialog of the Details window ("Find and Select Item"): one text
// item in which the user names an object. This file keeps the dialog's
// own small form record and its OK step; the form is run by whatever
// runner is installed (the edit forms' runner in the program, a scripted
// one in the tests), so the record can be carried over onto the shared
// form model without touching the OK step.
//
// Guarantees: an empty or unresolved text keeps the dialog open with an
// alert; only a found object closes it.
#pragma once
#include <cstdint>
#include <string>

enum : int32_t {
    kFindItemKey = 50301,  // the text item's catalogue key ("Item name: ")
    kFindItemWidth = 32,   // characters shown
    kFindItemMax = 100,    // characters read
};

inline constexpr char kFindDialogTitle[] = "Find and Select Item";
inline constexpr char kTextNoObjectName[] = "No object name entered";
inline constexpr char kTextUnableToInterpret[] = "Unable to interprete request.";

// The dialog's form: its title, the one text item and what the user typed.
struct FindForm {
    const char* title = kFindDialogTitle;
    int32_t itemKey = kFindItemKey;
    int32_t width = kFindItemWidth;
    int32_t maxChars = kFindItemMax;
    std::string text; // empty at the start
};

// The OK step: 1 closes the dialog (the object was found and shown), 0
// keeps it open.
int32_t findDialogOk(FindForm* form);

// Runs the form modally, calling onOk on each OK until it answers 1; the
// runner's answer: 1 closed by OK, 0 cancelled.
typedef int32_t (*FindFormRunner)(FindForm* form, int32_t (*onOk)(FindForm* form));
void FindFormRunnerInstall(FindFormRunner runner);

// The Find dialog; 1 when an object was found, 0 when cancelled (or when
// no runner is installed).
int32_t findDialog();
