// The program's side of the dialog layer (DialogUi over the toolbox's
// dialogs, message box and choosers).
#pragma once

#include "shell/dlgwindow.h"
#include "toolbox/core/windowobject.h"

void ToolboxDialogUiInstall();
// The toolbox window of a layer dialog (null for null).
WindowObject* DlgWindowObject(DlgWindow* dialog);
