// The open and save choosers of the File menu over DialogUi. A design
// chooser starts in the open design's folder; without a design file, in
// the folder last used for its kind.
#include "shell/filechoose.h"

#include <cstdio>
#include <cstring>

#include "files/binload.h"
#include "shell/dlgwindow.h"
#include "shell/shellstate.h"
#include "toolbox/ui/filefilter.h"

namespace {

const char kTypeText[] = "TEXT";
const char kRefuseStrategyInvalid[] =
    "The selected strategy file is not valid for this version of Pelvane.";
const char kRefuseStrategyFile[] =
    "The selected file is a strategy file and cannot be opened using this command.";
const char kRefuseDesignFile[] =
    "The selected file is a design file and cannot be opened using this command.";
// These follow the order of the design entries in FileChooseSaveFilter, counted from 1.
enum : int32_t { kSaveFirstType = 1, kSaveSecondType = 2 };

// The folders last used by each kind of chooser.
FileSpec s_folders[2];

// Every kind other than kChooseDesign shares the second slot.
FileSpec& FolderOf(int32_t kind) {
    return s_folders[kind == kChooseDesign ? 0 : 1];
}

void Remember(int32_t kind, const FileSpec& spec) {
    std::snprintf(FolderOf(kind).folder, sizeof FolderOf(kind).folder, "%s", spec.folder);
}

// Where a chooser of the kind starts: a design chooser in the open
// design's folder, else the folder last used for the kind.
FileSpec StartFolder(int32_t kind) {
    // A copy, so putting the design's folder in it leaves the remembered folder alone.
    FileSpec start = FolderOf(kind);
    if (kind == kChooseDesign && g_shell.hasDesignFile && g_shell.designFile.folder[0])
        std::snprintf(start.folder, sizeof start.folder, "%s", g_shell.designFile.folder);
    return start;
}

void SetType(FileSpec* spec, const char* type) {
    std::snprintf(spec->type, sizeof spec->type, "%s", type);
}

} // namespace

std::string FileChooseOpenFilter(int32_t kind) {
    std::string filter;
    if (kind == kChooseDesign) {
        // The title names the three formats the patterns open.
        BuildFileFilter(filter, "`All Board Files (*.tbs, *.asc, *.zid)", "*.TBS;*.ASC;*.ZID",
                        false);
        BuildFileFilter(filter, "`ASCII Database Files (*.asc, *.tbs)", "*.ASC;*.TBS", true);
        BuildFileFilter(filter, "Pelvane Design Files", "ZID", true);
    } else {
        BuildFileFilter(filter, "Strategy Files", "SF", false);
    }
    BuildFileFilter(filter, "All Files", "*", true);
    return filter;
}

std::string FileChooseSaveFilter(int32_t kind) {
    std::string filter;
    if (kind == kChooseDesign) {
        BuildFileFilter(filter, "Design File", "ZID", false);
        BuildFileFilter(filter, "ASCII Database", "ASC", true);
    } else {
        BuildFileFilter(filter, "Strategy File", "SF", false);
    }
    return filter;
}

const char* FileChooseRefusal(int32_t kind, bool binary, bool strategy) {
    // For a design only a binary strategy file is refused; a file that is not binary passes and is
    // later typed as text.
    if (kind == kChooseDesign) return binary && strategy ? kRefuseStrategyFile : nullptr;
    // A strategy must be binary, so the strategy flag counts only after this test.
    if (!binary) return kRefuseStrategyInvalid;
    return strategy ? nullptr : kRefuseDesignFile;
}

int32_t FileChooseOpen(const char* prompt, int32_t kind, FileSpec* spec) {
    FileSpec chosen = StartFolder(kind);
    // The timer is resumed straight after the chooser, before the answer is looked at, so a cancel
    // resumes it too.
    DlgUi().TimerSuspend(true);
    bool ok = DlgUi().ChooseOpen(prompt, FileChooseOpenFilter(kind), &chosen);
    DlgUi().TimerSuspend(false);
    // The folder is kept even after a cancel or a refusal. Since the chooser started from
    // StartFolder, the open design's folder can become the remembered one this way.
    Remember(kind, chosen);
    if (!ok) return 0;
    bool strategy = false;
    bool binary = BinCheckType(&chosen, &strategy);
    if (const char* refusal = FileChooseRefusal(kind, binary, strategy)) {
        DlgUi().InfoBox(refusal);
        return 0;
    }
    // FileMenu's save compares the type with "TEXT" to pick the ASCII writer, so a text database
    // must carry it. The caller's spec is written only after this point; a cancel or refusal
    // leaves it as it was.
    if (!binary) SetType(&chosen, kTypeText);
    *spec = chosen;
    DlgUi().ProcessPendingEvents();
    return 1;
}

int32_t FileChooseSave(int32_t kind, FileSpec* spec) {
    FileSpec chosen = StartFolder(kind);
    char name[kFileSpecNameSize] = {};
    const FileSpec* design = g_shell.hasDesignFile ? &g_shell.designFile : nullptr;
    if (design) {
        // The proposed name is the open design's without its extension, for a strategy as well:
        // "board.zid" proposes "board".
        std::snprintf(name, sizeof name, "%s", design->name);
        StripExtension(name);
    }
    int32_t index = kSaveFirstType;
    // A design whose type is "TEXT" starts on the ASCII entry, so saving it again keeps its format
    // unless the user picks the other.
    if (kind == kChooseDesign && design && std::strncmp(design->type, kTypeText, 4) == 0)
        index = kSaveSecondType;
    const char* title = kind == kChooseDesign ? "Save Design" : "Save Strategy";
    DlgUi().TimerSuspend(true);
    bool ok = DlgUi().ChooseSave(title, name, FileChooseSaveFilter(kind), &index, &chosen);
    DlgUi().TimerSuspend(false);
    Remember(kind, chosen);
    if (!ok) return 0;
    // The type comes from the filter entry the chooser leaves in index, not from the extension
    // typed; any index but 2 gives the binary design type.
    if (kind != kChooseDesign)
        SetType(&chosen, BIN_TYPE_STRATEGY);
    else
        SetType(&chosen, index == kSaveSecondType ? kTypeText : BIN_TYPE_DESIGN);
    std::snprintf(chosen.creator, sizeof chosen.creator, "%s", BIN_CREATOR);
    *spec = chosen;
    return 1;
}

void StripExtension(char* name) {
    if (!name || !*name) return;
    size_t length = std::strlen(name);
    // The search runs from the end and stops before index 0, so "board.v2.asc" becomes "board.v2"
    // and ".zid" stays whole. Meeting a separator first ends it: "a.b/c" is unchanged. The empty
    // name was turned away above, as length - 1 would wrap around.
    for (size_t k = length - 1; k > 0; --k) {
        if (name[k] == '/' || name[k] == '\\') return;
        if (name[k] == '.') {
            name[k] = '\0';
            return;
        }
    }
}

void FileChooseReset() {
    s_folders[0] = FileSpec{};
    s_folders[1] = FileSpec{};
}
