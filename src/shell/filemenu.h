// The File menu: opening designs through the chooser, saving them in
// either format, loading and saving strategies, the rotating backup, and
// the save question asked before a changed design is replaced or left.
//
// The choosers and the question itself are dialogs; they are reached
// through FileMenuSeams, which the dialog layer fills. Without a seam
// filled, the host's placeholder answers (0: the chooser was cancelled,
// the question was cancelled), so nothing is ever lost for want of a
// dialog.
#pragma once
#include <cstdint>

#include "toolbox/core/filespec.h"

enum : int32_t {
    kChooseDesign = 0,   // design and ASCII database files
    kChooseStrategy = 1, // strategy files
};
// The buttons of the save question.
enum : int32_t {
    kPromptSave = 1,
    kPromptCancel = 2,
    kPromptDiscard = 3,
};

struct FileMenuSeams {
    // The open-file chooser: 1 with a usable file in out, 0 cancelled.
    int32_t (*chooseOpen)(const char* prompt, int32_t kind, FileSpec* out) = nullptr;
    // The save-file chooser: 1 with the file (its type "MXDF", "TEXT" or
    // "MXSF") in out, 0 cancelled.
    int32_t (*chooseSave)(int32_t kind, FileSpec* out) = nullptr;
    // The save question with its text; the button pressed.
    int32_t (*savePrompt)(const char* text) = nullptr;
};
extern FileMenuSeams g_fileMenuSeams;

// The File menu's commands (Open, Open without optimize, Save, Save As,
// Backup, Load Strategy, Save Strategy).
void FileMenuCommand(int32_t command);
int32_t FileChooseOpenStep(const char* prompt, int32_t kind, FileSpec* out);
int32_t FileLoadStrategy();
int32_t FileSaveStrategy();
int32_t DesignSave();
int32_t DesignSaveAs();
int32_t DesignSaveBinary(const FileSpec* file);
// The ASCII twin of DesignSaveBinary.
int32_t DesignSaveAscii(const FileSpec* file);

// true to go on, false when the user cancelled.
bool SaveChangesCheck();
// The question's text for the design's name: `Save changes to "NAME"
// before quitting?` (closing when not quitting).
void SaveChangesPromptText(const char* name, bool quitting, char* out, int32_t size);
// The question: kPromptSave, kPromptCancel or kPromptDiscard.
int32_t SaveChangesPrompt(const char* name);
// Whether the toolbox is quitting: its own quit, or the Exit command.
bool SaveQuitting();
// Exit is under way (FrameCommand sets it around its save question).
void SaveSetExiting(bool exiting);

// The file time of the last successful save (0: none since start-up).
uint64_t LastSaveTime();
// Test-only: the seams and the remembered time back to the start state.
void FileMenuReset();
