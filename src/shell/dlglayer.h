// The dialog layer application code talks to the user through: one current
// dialog record opened by dialog key, the Dlg* operations that set and read
// its items by control key, the standard modal run with one handler per
// dialog, and the event filter every table dialog runs with.
//
// Guarantees: at most one record is current, from DlgOpen until DlgRunModal
// (or the next DlgOpen) frees it; DlgRunModal detaches it before the first
// handler call, so a handler may open and run a further dialog; while a
// handler runs, operations without a dialog act on the dialog it serves
// (or on a dialog it opened since). Unknown control keys change nothing:
// setters answer 0, readers their empty values (empty text, 0, 2 or
// kDlgNoValue). Rows whose item number is below 1 are treated alike.
#pragma once
#include <cstdint>

#include "db/shellwords.h"
#include "shell/dlgwindow.h"

// The value "no value: keep the current settings".
constexpr int32_t kDlgNoValue = -32011;

// Handler codes (kDlgCode*, db/shellwords.h): OK pressed (nonzero
// accepts), Cancel pressed (result ignored), a push-button row hit (with
// its key), initialise the items.
// key is the hit row's control key for kDlgCodeButton, else 0.
typedef int32_t (*DlgHandlerProc)(DlgWindow* dialog, int32_t code, int32_t key);

// Button styles (kDlgStyle*, db/shellwords.h) and their flags.
enum : uint32_t {
    kDlgStyleMask = 0xF,
    kDlgFlagDisable = 0x20000000,
    kDlgFlagListOptions = 4,
    kDlgFlagListSetting = 0x80000,
};
// DlgSetStaticText's kind that leaves the item alone.
constexpr int32_t kDlgStaticIgnored = 512;
// The list option word flag kDlgFlagListOptions gives.
constexpr uint32_t kDlgListOptionWord = 8;

enum : int32_t {
    kDlgMixedItems = 128,     // items the mixed-radio bit set covers
    kDlgTitleChars = 100,     // a title keeps at most this many characters
    kDlgTitleRoom = 512,
    kDlgTextChars = 255,      // item texts are read at most this long
    kDlgLineStep = 1,         // a scroll-bar arrow
    kDlgPageStep = 10,        // a scroll-bar page
    kDlgDfmRulesTemplate = 1018,
    kDlgDfmToggleItem = 3,    // "Any-Angle optimization"
    kDlgDfmFirstRuled = 4,    // the items it rules
    kDlgDfmLastRuled = 8,
    kDlgEntryFaceItalic = 2,  // face bit of the "current settings" entry
    kErrDlgNoRecord = 31347,  // DlgSetUserValue without a dialog
    kErrDlgNoRecordSite = 1139,
};
// The four-character tag of a mixed scroll bar.
constexpr char kDlgMixedTag[] = "TRI ";
// The entry text of kDlgNoValue.
constexpr char kDlgCurrentSettings[] = "current settings";

struct AppDialogRecord {
    DlgWindow* window;
    DlgHandlerProc handler;
    uint8_t mixedRadios[kDlgMixedItems / 8]; // radio items put into the mixed state
    int32_t userValue;
    int16_t templateNumber;
    uint8_t accepted;
    char title[kDlgTitleRoom];
    int16_t focusItem; // the item a handler gave the focus (0: none yet)
};

// ---- the record and the run ----
int32_t DlgOpen(DlgHandlerProc handler, int32_t dialogKey, const char* title);
int32_t DlgRunModal();
// The current record (opened, not yet run), null when none.
AppDialogRecord* DlgCurrentRecord();
int32_t DlgGetUserValue(DlgWindow* dialog);
void DlgSetUserValue(int32_t value);
// Frees a record opened and never run (tests and shut-down).
void DlgReset();
// The dialog an operation acts on: the one given, else the current
// record's, else the one a running handler serves; null when none.
DlgWindow* DlgTarget(DlgWindow* given);

// ---- setters: the current dialog (or the one a handler serves) ----
int32_t DlgSetButton(uint32_t style, int32_t key, int32_t spare, int32_t value, int32_t state);
int32_t DlgItemSetEnabled(int32_t spare, int32_t key, int32_t enabled);
int32_t DlgSetItemFlags(uint32_t flags, int32_t key, int32_t enabled);
int32_t DlgSetText(int32_t key, int32_t spare, const char* text);
int32_t DlgSetStaticText(int32_t kind, int32_t key, const char* text, int32_t spare,
                         int32_t enabled);
int32_t DlgSetItem(uint32_t flags, int32_t key, const char* text, int32_t number, int32_t mode);
int32_t DlgSetLabeledText(uint32_t flags, int32_t key, const char* label, const char* text,
                          int32_t mode);
int32_t DlgSetScrollValue(int32_t spare, int32_t key, int32_t value, int32_t maximum,
                          int32_t mode);
int32_t DlgGroupBreak(int32_t group);
void DlgItemHook(int32_t value, int32_t key, int32_t spare, int32_t flag);
void DlgMarkItem(int32_t built);

// ---- readers and entries: the dialog given, or the current one when null ----
int32_t DlgGetItemValue(DlgWindow* dialog, int32_t key);
int32_t DlgGetRangedNumber(DlgWindow* dialog, int32_t key, int32_t* out, int32_t minimum,
                           int32_t maximum);
// The texts: out has room for size bytes (at most size - 1 characters).
int32_t DlgGetItemText(DlgWindow* dialog, int32_t key, char* out, int32_t size);
int32_t DlgGetUpperText(DlgWindow* dialog, int32_t key, char* out, int32_t size);
int32_t DlgGetListText(DlgWindow* dialog, int32_t key, char* out, int32_t size);
int32_t DlgSetTextOrSelect(DlgWindow* dialog, int32_t key, const char* text);
int32_t DlgAddPopupEntry(DlgWindow* dialog, int32_t key, const char* text, int32_t messageId,
                         int32_t selected);
int32_t DlgSelectEntry(DlgWindow* dialog, int32_t key, int32_t n);
int32_t DlgIsEntrySelected(DlgWindow* dialog, int32_t key, int32_t n);
int32_t DlgGetListIndex(DlgWindow* dialog, int32_t key);
int32_t DlgGetPopupValue(DlgWindow* dialog, int32_t key);
int32_t DlgGetListSelText(DlgWindow* dialog, int32_t key, char* out, int32_t size);
int32_t DlgFocusItem(DlgWindow* dialog, int32_t key);

// The About box (template 1040).
void AboutDialog();
// The printer set-up of the File menu and of the print-scale dialog: no
// effect in this system.
void PrinterSetup();

// ---- the event filter (dlgfilter.cpp) ----
// An item hit in a table dialog (part: the scroll bar's hit part); true
// when consumed, false to let the toolbox's default handling have it.
bool DlgFilterItemHit(DlgWindow* dialog, int16_t item, int32_t part);
