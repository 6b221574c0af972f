// The rotating backup and the writer of every backup: BackupWrite with no
// target keeps at most three backups beside the design file ("Backup
// A.ZID" the newest, then B, then C); with a target (the router's
// per-sweep backup, the emergency save) it writes that file alone.
//
// Guarantees: a backup changes neither the design's file record, its title
// nor DbModified; it never holds a doubled grid or an enlarged map; the
// automatic-backup count starts over whatever the outcome. The rotation
// reaches the file system through three calls (exists, remove, rename),
// the file layer's by default.
#pragma once
#include <cstdint>

#include "toolbox/core/filespec.h"

enum : int32_t { kBackupSlots = 3 }; // A, B and C

struct BackupFileOps {
    bool (*exists)(const FileSpec* spec) = nullptr;
    int32_t (*remove)(const FileSpec* spec) = nullptr;                     // 0 done
    int32_t (*rename)(const FileSpec* spec, const char* newName) = nullptr; // 0 done
};
// The calls in use; the file layer's when a member is null.
extern BackupFileOps g_backupFileOps;

// The rotating backup's file for the letter index (0 A, 1 B, 2 C) beside
// the design file.
void BackupSlotSpec(const FileSpec* design, int32_t slot, FileSpec* out);
// The writer of every backup; the binary writer's result (false also when
// no design is loaded or there is no file record to put a rotating backup
// beside).
bool ShellBackupWrite(const FileSpec* target);
