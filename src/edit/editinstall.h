// Puts the editing tools into the shell's handler slots and installs the
// host they work through.
#pragma once

class EditHost;

// Installs the host and fills the slots the built tools serve; the others
// stay as they are.
void EditInstall(EditHost* host);
