// The Strategy menu's preference dialogs on the dialog layer: "Units..."
// ("Display Units"), "Grids..." ("System Grids") and "Auto Backups..."
// ("Backup Settings"), and the item-name pattern dialog ("Find and Select
// Item"). Their handlers fill the items from the design header, read them
// back on OK through the checks of prefs.h and keep the dialog open with
// the alert and the focus on the faulty item.
//
// Guarantees: a text left as the dialog showed it keeps its value (a grid
// or a precision shown rounded in the display unit is not read back
// rounded); nothing is stored until every item is valid; Cancel stores
// nothing.
#pragma once
#include <cstdint>

#include "shell/dlglayer.h"

enum : int32_t {
    kDlgDisplayUnits = 57905,
    kDlgSystemGrids = 50305,
    kDlgBackupSettings = 50307,
    kDlgFindAndSelect = 50362,
    kItemUnitPopup = 57919,
    kItemAllowOffGrid = 50340,
    kItemAllViaTypes = 50310,
    kItemBackupEachSweep = 50337,
    kItemPattern = 50301,
};

// The Strategy menu's three commands (30508, 30506, 30510).
void PreferenceDialog(int32_t command);
// Each returns 1 when the dialog closed with an accepted OK.
int32_t unitsDialog();
int32_t gridsDialog();
int32_t autoBackupDialog();
// The pattern dialog: 1 when OK gave a non-empty pattern, kept for the
// next use and for netNameMatch; the pending window events run after it.
int32_t netPatternDialog();

int32_t unitsProc(DlgWindow* dialog, int32_t code, int32_t key);
int32_t gridsProc(DlgWindow* dialog, int32_t code, int32_t key);
int32_t autoBackupProc(DlgWindow* dialog, int32_t code, int32_t key);
int32_t netPatternProc(DlgWindow* dialog, int32_t code, int32_t key);
