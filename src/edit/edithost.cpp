// The installed editing host: one for the life of the process (a test may
// replace it).
#include "edit/edithost.h"

#include "db/err.h"

namespace {

EditHost* s_host = nullptr;

enum : ErrCode { kErrNoEditHost = 56001 };

} // namespace

void EditHostInstall(EditHost* host) {
    s_host = host;
}

EditHost& EHost() {
    if (!s_host) ErrReport(kErrNoEditHost, 0);
    return *s_host;
}

bool EditHostInstalled() {
    return s_host != nullptr;
}
