// The preference dialogs' handlers. Each keeps the texts it showed, so that
// OK reads back only what the user changed: an unchanged text counts as
// empty, which every check takes as "keep the header's value". Grids are
// applied after the dialog has closed (the view may be reinstalled); units
// and backups are stored by their OK.
#include "shell/prefdialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "db/dbheader.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "shell/msgline.h"
#include "shell/prefs.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"

namespace {

enum : int32_t {
    kFieldRoom = kDlgTextChars + 1, // an item's text as the layer reads it
    kAlertRoom = 256,
};

// The texts a dialog showed, by the item they went to.
struct Shown {
    char precision[kFieldRoom];
    char route[kFieldRoom], via[kFieldRoom];
    char dot[kFieldRoom], place[kFieldRoom], detail[kFieldRoom];
};
Shown s_shown;
GridValues s_gridsNow;  // the values the grid dialog started from
GridValues s_gridsNew;  // the values its accepted OK checked

void Show(int32_t key, const char* text, char* kept) {
    std::snprintf(kept, kFieldRoom, "%s", text);
    DlgSetText(key, 0, text);
}

// The item's text, or "" when it still reads as shown.
const char* Changed(DlgWindow* dialog, int32_t key, const char* shown, char* out) {
    DlgGetItemText(dialog, key, out, kFieldRoom);
    if (std::strcmp(out, shown) == 0) out[0] = 0;
    return out;
}

bool Checked(DlgWindow* dialog, int32_t key) {
    return DlgGetItemValue(dialog, key) == 1;
}

void Refuse(DlgWindow* dialog, int32_t message, int32_t key) {
    ShellAlertId(message);
    DlgFocusItem(dialog, key);
}

} // namespace

int32_t unitsProc(DlgWindow* dialog, int32_t code, int32_t) {
    DbHeader h;
    DbGetHeader(&h);
    if (code == kDlgCodeInit) {
        for (const UnitEntry& e : kUnitPopup)
            DlgAddPopupEntry(nullptr, kItemUnitPopup, e.label, e.kind, e.kind == h.unitKind);
        char text[kFieldRoom];
        PrecisionText(h, text, sizeof text);
        Show(kItemPrecision, text, s_shown.precision);
        return 1;
    }
    if (code != kDlgCodeOk) return 1;
    char precision[kFieldRoom];
    Changed(dialog, kItemPrecision, s_shown.precision, precision);
    int32_t kind = DlgGetPopupValue(dialog, kItemUnitPopup);
    if (kind == kDlgNoValue) kind = h.unitKind;
    if (int32_t message = UnitsApply(precision, kind)) {
        Refuse(dialog, message, kItemPrecision);
        return 0;
    }
    return 1;
}

int32_t gridsProc(DlgWindow* dialog, int32_t code, int32_t) {
    if (code == kDlgCodeInit) {
        s_gridsNow = GridsFromHeader(DbHdr());
        const GridValues& v = s_gridsNow;
        char pair[kFieldRoom];
        Show(kItemRouteGrid, GridValueText(v.route), s_shown.route);
        Show(kItemViaGrid, GridValueText(v.via), s_shown.via);
        DlgSetButton(kDlgStyleCheckBox, kItemAllowOffGrid, 0, v.allowOffGrid, 1);
        DlgSetButton(kDlgStyleCheckBox, kItemAllViaTypes, 0, v.allViaTypes, 1);
        GridPairText(v.dotX, v.dotY, pair, sizeof pair);
        Show(kItemDotGrid, pair, s_shown.dot);
        GridPairText(v.placeX, v.placeY, pair, sizeof pair);
        Show(kItemPlaceGrid, pair, s_shown.place);
        GridPairText(v.detailX, v.detailY, pair, sizeof pair);
        Show(kItemDetailGrid, pair, s_shown.detail);
        if (int32_t item = GridsInitialFocus(gCurWin ? gCurWin->toolState : 0))
            DlgFocusItem(nullptr, item);
        return 1;
    }
    if (code != kDlgCodeOk) return 1;
    char route[kFieldRoom], via[kFieldRoom], dot[kFieldRoom], place[kFieldRoom],
        detail[kFieldRoom];
    // The rotation steps have no items of their own: they keep their values
    // (a negative snap read from a file as 0, so that OK can succeed).
    GridForm form{Changed(dialog, kItemRouteGrid, s_shown.route, route),
                  Changed(dialog, kItemViaGrid, s_shown.via, via),
                  Checked(dialog, kItemAllowOffGrid),
                  Checked(dialog, kItemAllViaTypes),
                  Changed(dialog, kItemDotGrid, s_shown.dot, dot),
                  Changed(dialog, kItemPlaceGrid, s_shown.place, place),
                  Changed(dialog, kItemDetailGrid, s_shown.detail, detail),
                  s_gridsNow.increment,
                  std::max(s_gridsNow.snap, 0)};
    FormCheck check = GridsCheck(form, s_gridsNow, &s_gridsNew);
    if (check.message) {
        Refuse(dialog, check.message, check.item);
        return 0;
    }
    return 1;
}

int32_t autoBackupProc(DlgWindow* dialog, int32_t code, int32_t) {
    if (code == kDlgCodeInit) {
        const DbHeader& h = DbHdr();
        DlgSetItem(0, kItemBackupMinutes, "", h.backupMinutes, 1);
        DlgSetButton(kDlgStyleCheckBox, kItemBackupEachSweep, 0, h.backupEachSweep, 1);
        return 1;
    }
    if (code != kDlgCodeOk) return 1;
    int32_t minutes = kDlgNoValue;
    // Out of range: the layer's range alert, the field selected.
    if (!DlgGetRangedNumber(dialog, kItemBackupMinutes, &minutes, 0, kBackupMinutesMax)) return 0;
    char text[kFieldRoom] = "";
    if (minutes != kDlgNoValue) std::snprintf(text, sizeof text, "%d", int(minutes));
    char alert[kAlertRoom];
    if (!BackupsApply(text, Checked(dialog, kItemBackupEachSweep), alert, sizeof alert)) {
        ShellAlert(alert);
        DlgFocusItem(dialog, kItemBackupMinutes);
        return 0;
    }
    return 1;
}

int32_t netPatternProc(DlgWindow* dialog, int32_t code, int32_t) {
    if (code == kDlgCodeInit) {
        DlgSetText(kItemPattern, 0, NetPattern());
        return 1;
    }
    if (code != kDlgCodeOk) return 1;
    char pattern[kPatternMax + 1];
    DlgGetItemText(dialog, kItemPattern, pattern, sizeof pattern);
    if (!pattern[0]) {
        DlgFocusItem(dialog, kItemPattern);
        return 0;
    }
    NetPatternSet(pattern);
    return 1;
}

int32_t unitsDialog() {
    if (!DlgOpen(&unitsProc, kDlgDisplayUnits, nullptr)) return 0;
    return DlgRunModal();
}

int32_t gridsDialog() {
    GridsDialogPrepare();
    int32_t accepted = DlgOpen(&gridsProc, kDlgSystemGrids, nullptr) ? DlgRunModal() : 0;
    if (accepted) GridsApply(s_gridsNew);
    GridsDialogFinish();
    return accepted;
}

int32_t autoBackupDialog() {
    if (!DlgOpen(&autoBackupProc, kDlgBackupSettings, nullptr)) return 0;
    return DlgRunModal();
}

int32_t netPatternDialog() {
    if (!DlgOpen(&netPatternProc, kDlgFindAndSelect, nullptr)) return 0;
    int32_t accepted = DlgRunModal();
    DlgUi().ProcessPendingEvents();
    return accepted;
}

void PreferenceDialog(int32_t command) {
    switch (command) {
    case kCmdUnitsDialog:
        unitsDialog();
        break;
    case kCmdGridDialog:
        gridsDialog();
        break;
    case kCmdBackupDialog:
        autoBackupDialog();
        break;
    default:
        break;
    }
}
