// The dialog layer's view of one dialog: its items by number (kind, text,
// value, maximum, enabled, shown, the mixed tag of a scroll bar, the text
// selection and focus) and the entries of its popups and lists. The
// program serves it over a toolbox dialog window; the native tests over a
// fake dialog built from the same templates. The seam that builds and
// runs dialogs, shows the message box and the choosers is DialogUi.
//
// Guarantees (both sides): an item that is missing, or of another kind than
// an operation expects, is left alone and reads as empty (kind kItemNone,
// text "", value 0, entry -1).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "toolbox/core/filespec.h"
#include "toolbox/ui/xdlg.h"

struct AppDialogRecord;

class DlgWindow {
  public:
    virtual ~DlgWindow() = default;
    // The record of the layer that owns this dialog (null once run).
    AppDialogRecord* record = nullptr;

    // The item numbers in item order.
    virtual std::vector<int16_t> Items() = 0;
    virtual DialogItemKind Kind(int16_t item) = 0;
    virtual void SetTitle(const char* title) = 0;
    virtual void SetText(int16_t item, const char* text) = 0;
    virtual std::string Text(int16_t item) = 0;
    virtual void SetValue(int16_t item, int32_t value) = 0;
    virtual int32_t Value(int16_t item) = 0;
    virtual void SetMaximum(int16_t item, int32_t maximum) = 0;
    virtual int32_t Maximum(int16_t item) = 0;
    virtual void SetEnabled(int16_t item, bool enabled) = 0;
    virtual bool Enabled(int16_t item) = 0;
    virtual void SetShown(int16_t item, bool shown) = 0;
    // The four-character tag "TRI " that marks a scroll bar mixed.
    virtual void SetMixedTag(int16_t item, bool on) = 0;
    virtual bool MixedTag(int16_t item) = 0;
    // Selects characters start..end of an edit text (and focuses it).
    virtual void SelectText(int16_t item, int32_t start, int32_t end) = 0;
    virtual void Focus(int16_t item) = 0;
    // Chooses a radio item in its group (the group's other choice goes off).
    virtual void ChooseRadio(int16_t item) = 0;
    // A list's option word; the list-window setting of flag 0x80000.
    virtual void SetListOptions(int16_t item, uint32_t options) = 0;
    virtual void ApplyListSetting(int16_t item, int32_t argument) = 0;

    // Entries of popups and rows of lists, 0-based; -1: none.
    virtual int32_t EntryCount(int16_t item) = 0;
    // Appends (or with sorted, inserts in order ignoring case); the index.
    virtual int32_t InsertEntry(int16_t item, const char* text, bool sorted) = 0;
    virtual std::string EntryText(int16_t item, int32_t index) = 0;
    virtual void SetEntryValue(int16_t item, int32_t index, int32_t value) = 0;
    virtual int32_t EntryValue(int16_t item, int32_t index) = 0;
    virtual void SetEntryFace(int16_t item, int32_t index, int32_t face) = 0;
    virtual int32_t EntryFace(int16_t item, int32_t index) = 0;
    virtual void SelectEntry(int16_t item, int32_t index) = 0;
    virtual int32_t SelectedEntry(int16_t item) = 0;
    // Lists that allow several rows marked.
    virtual bool MultipleSelection(int16_t item) = 0;
    virtual void SetEntryMark(int16_t item, int32_t index, bool on) = 0;
    virtual bool EntryMark(int16_t item, int32_t index) = 0;
};

// What the dialog layer asks of the windows: building and running dialogs
// by template, the message box, the confirmation, the Esc key, the beep,
// the file choosers and the timer around them.
class DialogUi {
  public:
    virtual ~DialogUi() = default;
    // Builds the dialog of the template (not yet run) for the record; null
    // when it cannot be built.
    virtual DlgWindow* Build(int32_t templateNumber, AppDialogRecord* record) = 0;
    // Frees a dialog that was built and never run.
    virtual void Discard(DlgWindow* dialog) = 0;
    // Brings the dialog to the front, takes the highlight off the menu
    // title and runs the modal loop until it is dismissed; the dialog is
    // freed on return.
    virtual void RunModal(DlgWindow* dialog) = 0;
    // The task-modal information box (the application's name, one OK); its
    // answer.
    virtual int32_t InfoBox(const char* text) = 0;
    // Template 1002 with the text in item 3 and the exclamation icon; yesNo
    // relabels items 1 and 2 "Yes" and "No". True when dismissed with item 1.
    virtual bool Confirm(const char* text, bool yesNo) = 0;
    virtual void ProcessPendingEvents() = 0;
    virtual bool InForeground() = 0;
    virtual bool EscapeDown() = 0;
    virtual void Beep() = 0;
    // The one-file open chooser and the save chooser (filter pairs
    // "name\0patterns\0...\0"); true when a file was chosen.
    virtual bool ChooseOpen(const char* prompt, const std::string& filter, FileSpec* spec) = 0;
    virtual bool ChooseSave(const char* prompt, const char* name, const std::string& filter,
                            int32_t* filterIndex, FileSpec* spec) = 0;
    // The timer task (suspended while a chooser is up).
    virtual void TimerSuspend(bool suspend) = 0;
    // The About box (template 1040), run modally.
    virtual void About() = 0;
};

void DialogUiInstall(DialogUi* ui);
DialogUi& DlgUi();
bool DialogUiInstalled();
