// The shared Modify step of the kind handlers and the edit dialogs'
// column set.
#include "edit/kindmodify.h"

#include "db/altjournal.h"
#include "db/records.h"
#include "edit/edithost.h"
#include "edit/objquery.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/tableengine.h"

namespace {

// Runs a kind's dialog as one transaction: selection fills the journal, the optional gather adds
// to it, the dialog edits it, and the outcome decides how the open levels are popped. The two
// helpers serve the dialogs during that run, listing the journal's records and the columns open to
// editing.
inline constexpr char kTextModifyPrompt[] = "Select OK to Modify or Cancel to abort";
inline constexpr char kTextModified[] = "Modifications completed";
inline constexpr char kTextNoModifications[] = "No modifications";

} // namespace

int32_t KindModifyRun(const KindModify& modify) {
    EditHost& host = EHost();
    const int32_t selected =
        modify.select ? modify.select() : host.sendWindowCommand(kCmdSelectCurrent);
    // A failed selection still counts as handled, but skips the dialog and the broadcast.
    if (!selected) {
        if (modify.refusal) host.note(modify.refusal);
        return 1;
    }
    // Gathering comes after the selection, whose journal records it may read, and before the
    // dialog.
    if (modify.gather) modify.gather();
    host.prompt(kTextModifyPrompt);
    const bool ok = modify.dialog && modify.dialog() != 0;
    // The loops pop until depth 0, so a level the dialog left open ends the same way as the
    // selection's.
    if (ok) {
        host.result(kTextModified);
        while (AltDepth() > 0) AltPop(true);
        host.declare(kCmdUndo, true);
        if (modify.showAgain) {
            const ObjRef cur = FrontAppWindowOf()->current;
            host.objectInfo(cur.kind, cur.number, cur.sub, 1);
        }
    } else {
        host.result(kTextNoModifications);
        while (AltDepth() > 0) AltPop(false);
    }
    // The display follows what the tables now hold.
    if (modify.refreshAfter) host.viewRefresh(true);
    if (modify.broadcast) host.broadcast(kCmdDataChanged);
    return 1;
}

std::vector<JournalRecord> JournalRecordsOf(int32_t type) {
    std::vector<JournalRecord> out;
    // One buffer of the largest record size serves every item; only the headers are used.
    std::vector<uint8_t> image(kRecordImageMax);
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltItemHeader h{};
        AltGet(n, &h, image.data());
        if (h.type != type || (h.flags & kAltDeleted)) continue;
        out.push_back({n, h.index, h.word1, (h.flags & kAltCreated) != 0});
    }
    return out;
}

uint64_t EditColumns() {
    const TableRec* t = TableCurrent();
    // The current table counts only if it belongs to the window being served; another window's
    // columns must not limit this edit.
    if (t && gCurWin && t->appWindow == gCurWin) return t->columnUnion;
    return kEditColumnsAll;
}
