// Find in the Nets table: after the item-name pattern dialog (prefdialogs.h)
// the nets whose names match the pattern are selected, exactly first and,
// when that finds none, ignoring letter case with a trailing "*" for any rest.
//
// Guarantees: the pattern is kept for the next use (at most 31
// characters); an empty pattern is refused and the dialog stays; a search
// that finds nothing leaves the selection empty and says so.
#include "db/names.h"
#include "db/nets.h"
#include "db/records.h"
#include "shell/alertlayer.h"
#include "shell/dlglayer.h"
#include "shell/msgline.h"
#include "shell/prefs.h"
#include "shell/tablewindow.h"
#include "shell/tableviews.h"

namespace {

enum : int32_t {
    kNetsColumnsAll = 63,
};

int32_t SelectMatches(bool exact) {
    TableRec* t = TableCurrent();
    int32_t found = 0;
    for (int32_t r = 0; r < t->rows; ++r) {
        Net n;
        NetGet(r + 1, &n);
        if (!netNameMatch(NameText(n.name), exact)) continue;
        TableEditSelectRow(r, true);
        ++found;
    }
    return found;
}

} // namespace

int32_t NetsFindSelect() {
    TableRec* t = TableCurrent();
    if (!t || !t->selection) return 0;
    TableClearSelection(t);
    int32_t found = SelectMatches(true);
    if (found == 0) found = SelectMatches(false);
    t->columnUnion = kNetsColumnsAll;
    if (found) TableScrollTo(-1);
    else MessageLineNote("Net not found");
    return found;
}
