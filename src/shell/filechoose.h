// The File menu's two choosers: opening a design or a strategy file and
// saving one, with their filters, the folder remembered for each kind, the
// timer kept off while a chooser is up, and the check of the chosen file's
// type; and StripExtension, which cuts a file name's extension.
//
// Guarantees: a chosen file of the wrong kind is refused with a message
// shown also in quiet mode and answers 0; the design and strategy folders
// are remembered apart for the life of the process.
#pragma once
#include <cstdint>
#include <string>

#include "toolbox/core/filespec.h"

enum : int32_t {
    kChooseDesign = 0, // any other kind: strategy
    kChooseStrategy = 1,
};

// The filter of the open chooser for the kind ("label|patterns|" pairs).
std::string FileChooseOpenFilter(int32_t kind);
// The save chooser's filter for the kind.
std::string FileChooseSaveFilter(int32_t kind);

// What the open chooser makes of a chosen file: kept (0, the type set to
// "TEXT" for a text database), or refused with the message.
const char* FileChooseRefusal(int32_t kind, bool binary, bool strategy);

int32_t FileChooseOpen(const char* prompt, int32_t kind, FileSpec* spec);
int32_t FileChooseSave(int32_t kind, FileSpec* spec);

// Cuts the name at its last point, looking back no further than the last
// "/" or "\"; a point in the first character is not looked at.
void StripExtension(char* name);

// Forgets the remembered folders (tests).
void FileChooseReset();
