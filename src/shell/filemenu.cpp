// The File menu's sequencing: every load and save runs between
// checkEnvironment and envRestore (a load that brings a new design drops
// what was pending instead), the writer is chosen by the file type ("TEXT"
// the ASCII database, anything else the binary design file), and every
// failure is said to the user. A successful save, in either format, marks
// the design unchanged, remembers the time and takes the file as the
// design's file record and title, and says so on the status line.
#include "shell/filemenu.h"

#include <cstdio>
#include <cstring>

#include "db/chains.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/lang.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "files/asc.h"
#include "files/binload.h"
#include "shell/backups.h"
#include "shell/fileopen.h"
#include "shell/msgline.h"
#include "shell/postcmd.h"
#include "shell/runprogress.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/tempstates.h"
#include "shell/views.h"
#include "toolbox/core/clock.h"
#include "toolbox/core/shellcommands.h"

FileMenuSeams g_fileMenuSeams;

namespace {

enum : int32_t {
    kMsgNoDatabase = 31933,       // "No database to save"
    kMsgUnableToSave = 31944,     // "Unable to save file"
    kMsgUnableToLoadStrat = 31947, // "Unable to load strategy"
    kMsgNoStrategy = 31959,       // "No strategy to save"
    kMsgUnableToSaveStrat = 31961, // "Unable to save strategy"
    kMsgSaveChanges = 31934,      // "Save changes to "%s" before %s?"
    kMsgQuitting = 31935,
    kMsgClosing = 31936,
    kMsgOpenDesign = 31937,       // "Open Design File"
    kMsgOpenStrategy = 31938,     // "Open Strategy File"
    kCmdAboutToSave = 30040,
    kPromptTextMax = LANG_TEXT_MAX * 2 + kFileSpecNameSize,
};
const char kTextType[] = "TEXT";

uint64_t s_lastSave = 0;
bool s_exiting = false;

bool IsText(const FileSpec* file) {
    return std::strcmp(file->type, kTextType) == 0;
}

void TakeFile(const FileSpec* file) {
    FileSpec in = *file; // the caller's record may be the design's own
    g_shell.designFile = in;
    g_shell.hasDesignFile = true;
    if (g_shell.boardWindow) Host().SetTitle(g_shell.boardWindow, in.name);
}

// After a successful write: unchanged, the time noted, the header stored.
void Saved(const FileSpec* file) {
    TakeFile(file);
    DbHeader h;
    DbGetHeader(&h);
    h.modified = 0;
    DbPutHeader(&h);
    s_lastSave = ClockSystemFileTime();
}

int32_t SaveByType(const FileSpec* file) {
    return IsText(file) ? DesignSaveAscii(file) : DesignSaveBinary(file);
}

// Open and Load Strategy: the question first; a new design drops the
// pending states, anything else redoes them.
void LoadCommand(int32_t command) {
    checkEnvironment();
    if (!SaveChangesCheck()) {
        envRestore();
        return;
    }
    int32_t chosen;
    if (command == kCmdLoadStrategy) {
        chosen = FileLoadStrategy();
    } else {
        bool keepAll = command == kCmdOpenNoOptimize;
        if (keepAll) ChainSetKeepAll(true);
        chosen = FileCommand(nullptr);
        if (keepAll) ChainSetKeepAll(false);
    }
    if (chosen)
        envDropPending();
    else
        envRestore();
}

} // namespace

int32_t FileChooseOpenStep(const char* prompt, int32_t kind, FileSpec* out) {
    *out = FileSpec{};
    if (g_fileMenuSeams.chooseOpen) return g_fileMenuSeams.chooseOpen(prompt, kind, out) ? 1 : 0;
    return Host().Placeholder("FileChooseOpen", kind) ? 1 : 0;
}

namespace {
int32_t ChooseSave(int32_t kind, FileSpec* out) {
    *out = FileSpec{};
    if (g_fileMenuSeams.chooseSave) return g_fileMenuSeams.chooseSave(kind, out) ? 1 : 0;
    return Host().Placeholder("FileChooseSave", kind) ? 1 : 0;
}
} // namespace

void FileMenuCommand(int32_t command) {
    switch (command) {
    case kCmdOpen:
    case kCmdOpenNoOptimize:
    case kCmdLoadStrategy:
        LoadCommand(command);
        break;
    case kCmdSave:
        DesignSave();
        break;
    case kCmdSaveAs:
        DesignSaveAs();
        break;
    case kCmdBackup:
        ShellBackupWrite(nullptr);
        break;
    case kCmdSaveStrategy:
        checkEnvironment();
        FileSaveStrategy();
        envRestore();
        break;
    default:
        break;
    }
}

int32_t FileLoadStrategy() {
    ShellBroadcastCommand(kCmdLetGo);
    FileSpec file;
    if (!FileChooseOpenStep(LangString(kMsgOpenStrategy), kChooseStrategy, &file)) return 1;
    DebugPrint("FileCommand: loading strat %s", file.name);
    ViewRefresh(true);
    if (BinLoadFile(&file, false) != 1) ShellAlertId(kMsgUnableToLoadStrat);
    return 1;
}

int32_t FileSaveStrategy() {
    if (!DbIsValid()) {
        ShellAlertId(kMsgNoStrategy);
        return 0;
    }
    FileSpec file;
    if (!ChooseSave(kChooseStrategy, &file)) return 0;
    if (!BinSave(&file, false)) {
        ShellAlertId(kMsgUnableToSaveStrat);
        return 0;
    }
    return 1;
}

int32_t DesignSave() {
    if (!DbIsValid()) return 0;
    // A design with no file of its own is saved under a name the user gives.
    if (!g_shell.hasDesignFile || FileSpecIsEmpty(&g_shell.designFile)) return DesignSaveAs();
    checkEnvironment();
    FileSpec file = g_shell.designFile;
    int32_t saved = SaveByType(&file);
    envRestore();
    return saved;
}

int32_t DesignSaveAs() {
    checkEnvironment();
    FileSpec file;
    int32_t saved = 0;
    if (ChooseSave(kChooseDesign, &file)) saved = SaveByType(&file);
    envRestore();
    return saved;
}

namespace {
// The writer of the format, then the marks of a saved design.
int32_t SaveWith(const FileSpec* file, bool ascii) {
    if (!DbIsValid()) {
        ShellAlertId(kMsgNoDatabase);
        return 0;
    }
    ShellBroadcastCommand(kCmdAboutToSave);
    // The writers stop at the abort key: an Esc pressed before the save
    // (ending a tool, a paint) must not make the save fail.
    UserAbortReset();
    FileSpec out = *file;
    bool written = ascii ? AscWriteDatabase(&out) == 1 : BinSave(&out, true);
    if (!written) {
        ShellAlertId(kMsgUnableToSave);
        return 0;
    }
    Saved(&out);
    StatusLineSay(std::string("Saved \"") + out.name + "\".");
    return 1;
}
} // namespace

int32_t DesignSaveBinary(const FileSpec* file) {
    return SaveWith(file, false);
}

int32_t DesignSaveAscii(const FileSpec* file) {
    return SaveWith(file, true);
}

bool SaveQuitting() {
    return s_exiting || QuitInProgress();
}

void SaveSetExiting(bool exiting) {
    s_exiting = exiting;
}

void SaveChangesPromptText(const char* name, bool quitting, char* out, int32_t size) {
    char format[LANG_TEXT_MAX + 1], when[LANG_TEXT_MAX + 1];
    std::snprintf(format, sizeof format, "%s", LangString(kMsgSaveChanges));
    std::snprintf(when, sizeof when, "%s", LangString(quitting ? kMsgQuitting : kMsgClosing));
    std::snprintf(out, size_t(size), format, name, when);
}

int32_t SaveChangesPrompt(const char* name) {
    char text[kPromptTextMax];
    SaveChangesPromptText(name, SaveQuitting(), text, sizeof text);
    int32_t button = g_fileMenuSeams.savePrompt ? g_fileMenuSeams.savePrompt(text)
                                                : Host().Placeholder("SaveChangesPrompt", 0);
    // Anything but Save or Discard keeps the design and the program as they are.
    return button == kPromptSave || button == kPromptDiscard ? button : kPromptCancel;
}

bool SaveChangesCheck() {
    DbHeader h;
    DbGetHeader(&h);
    if (h.valid != 1 || !h.modified) return true;
    h.flags |= kHdrComponentsChanged;
    DbPutHeader(&h);
    // The design is named as its window is: by its file, and by the
    // header's design name while it has none.
    char name[kFileSpecNameSize];
    if (g_shell.hasDesignFile && g_shell.designFile.name[0])
        std::snprintf(name, sizeof name, "%s", g_shell.designFile.name);
    else
        std::snprintf(name, sizeof name, "%.*s", int(sizeof h.name), h.name);
    switch (SaveChangesPrompt(name)) {
    case kPromptDiscard:
        return true;
    case kPromptSave:
        return DesignSave() != 0;
    default:
        return false;
    }
}

uint64_t LastSaveTime() {
    return s_lastSave;
}

void FileMenuReset() {
    g_fileMenuSeams = FileMenuSeams{};
    g_backupFileOps = BackupFileOps{};
    s_lastSave = 0;
    s_exiting = false;
    TempStatesReset();
}
