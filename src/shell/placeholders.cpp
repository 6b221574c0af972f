// The placeholders of steps other parts of the shell build (see the
// header); each reports itself to the host with its argument.
#include "shell/placeholders.h"

#include "db/dbheader.h"
#include "db/records.h"
#include "shell/frametimer.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"

void PickedRectToggle() {
    Host().Placeholder("PickedRectToggle", 0);
}
