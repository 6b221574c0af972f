// The store of the alert quiet mode held back: one text, cut at
// kQuietAlertMax characters, always terminated.
#include "db/quietalert.h"

#include <cstdio>

namespace {
char s_text[kQuietAlertMax + 1] = {};
bool s_held = false;
} // namespace

void QuietAlertKeep(const char* text) {
    std::snprintf(s_text, sizeof s_text, "%s", text ? text : "");
    s_held = true;
}

const char* QuietAlertText() {
    return s_text;
}

bool QuietAlertHeld() {
    return s_held;
}

void QuietAlertClear() {
    s_text[0] = 0;
    s_held = false;
}
