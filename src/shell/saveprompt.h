// The File menu's dialogs put in place: the two choosers and the save
// question (template 1042, "Unsaved Document") answer the File menu's
// seams, and the question's keys S, C and D press its buttons.
//
// Guarantees: the question answers only kPromptSave, kPromptCancel or
// kPromptDiscard; anything else the dialog ends with counts as Cancel.
#pragma once
#include <cstdint>

// The question's template and its text item.
enum : int32_t {
    kSavePromptTemplate = 1042,
    kSavePromptTextItem = 4,
};

// The button a typed character presses (S or s Save, C or c Cancel, D or
// d Discard); 0 for any other character.
int32_t SavePromptKeyItem(uint16_t character);
// Runs the question with the text; the button pressed.
int32_t SavePromptRun(const char* text);
// Fills the File menu's seams with the choosers and the question.
void FileMenuDialogsInstall();
