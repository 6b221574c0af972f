// The Details window's operations over the toolbox's document window and
// text log view.
#pragma once

// Fills g_detailsOps with the toolbox's window, text view and stream.
void DetailsWindowsInstall();
