// The program's start-up of the editing tools: their Win32 host and the
// shell's slots they fill.
#pragma once

void EditStartup();
