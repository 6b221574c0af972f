// The rotating backup: the first free letter of A, B and C is found (all
// three taken: C is removed), the older backups move up one letter, and
// the design is written as A. The writer runs between checkEnvironment
// and envRestore.
#include "shell/backups.h"

#include <cstdio>

#include "db/dbheader.h"
#include "db/shellsvc.h"
#include "files/binload.h"
#include "shell/frametimer.h"
#include "shell/shellstate.h"
#include "shell/tempstates.h"

BackupFileOps g_backupFileOps;

namespace {

const char kBackupNameFormat[] = "Backup %c.ZID";
const char kBackupType[] = ".ZID";

bool Exists(const FileSpec* spec) {
    return g_backupFileOps.exists ? g_backupFileOps.exists(spec) : FileSpecExists(spec, nullptr);
}
int32_t Remove(const FileSpec* spec) {
    return g_backupFileOps.remove ? g_backupFileOps.remove(spec) : DeleteFileSpec(spec);
}
int32_t Rename(const FileSpec* spec, const char* newName) {
    return g_backupFileOps.rename ? g_backupFileOps.rename(spec, newName)
                                  : MoveFileSpec(spec, newName);
}

// Makes room for the A backup; false when an older one cannot be moved
// (the newest backups are then kept rather than overwritten).
bool Rotate(const FileSpec* design) {
    FileSpec slots[kBackupSlots];
    for (int32_t n = 0; n < kBackupSlots; ++n)
        BackupSlotSpec(design, n, &slots[n]);
    int32_t free = -1;
    for (int32_t n = 0; n < kBackupSlots && free < 0; ++n) {
        BusyFeedback(0);
        if (!Exists(&slots[n])) free = n;
    }
    if (free < 0) {
        BusyFeedback(0);
        free = kBackupSlots - 1;
        if (Remove(&slots[free]) != 0) return false;
    }
    for (int32_t n = free; n >= 1; --n) {
        BusyFeedback(0);
        if (Rename(&slots[n - 1], slots[n].name) != 0) return false;
    }
    return true;
}

} // namespace

void BackupSlotSpec(const FileSpec* design, int32_t slot, FileSpec* out) {
    *out = *design;
    std::snprintf(out->name, sizeof out->name, kBackupNameFormat, char('A' + slot));
    std::snprintf(out->type, sizeof out->type, "%s", kBackupType);
}

bool ShellBackupWrite(const FileSpec* target) {
    bool written = false;
    if (DbIsValid()) {
        FileSpec file{};
        bool ready = true;
        if (target) {
            file = *target;
        } else if (g_shell.hasDesignFile && !FileSpecIsEmpty(&g_shell.designFile)) {
            ready = Rotate(&g_shell.designFile);
            BackupSlotSpec(&g_shell.designFile, 0, &file);
        } else {
            ready = false;
        }
        if (ready) {
            int16_t modified = DbHdr().modified;
            checkEnvironment();
            written = BinSave(&file, true);
            envRestore();
            DbHdr().modified = modified;
        }
    }
    FrameTimerBackupReset();
    return written;
}
