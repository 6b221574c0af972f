// The File menu's seams answered by the dialog layer's choosers and the
// save question.
#include "shell/saveprompt.h"

#include "shell/dlglayer.h"
#include "shell/filechoose.h"
#include "shell/filemenu.h"

int32_t SavePromptKeyItem(uint16_t character) {
    switch (character) {
    case 'S':
    case 's':
        return kPromptSave;
    case 'C':
    case 'c':
        return kPromptCancel;
    case 'D':
    case 'd':
        return kPromptDiscard;
    default:
        return 0;
    }
}

int32_t SavePromptRun(const char* text) {
    // The dialog's answer is narrowed here, so a caller can switch on three values. An item of 0,
    // for example, comes back as kPromptCancel.
    int32_t item = DlgUi().SavePrompt(text);
    return item == kPromptSave || item == kPromptDiscard ? item : kPromptCancel;
}

// Only stores function pointers in g_fileMenuSeams; no dialog opens until the File menu calls one.
void FileMenuDialogsInstall() {
    g_fileMenuSeams.chooseOpen = &FileChooseOpen;
    g_fileMenuSeams.chooseSave = &FileChooseSave;
    g_fileMenuSeams.savePrompt = &SavePromptRun;
}
