// The alert that quiet mode held back: while the quiet byte of RunOptions
// is set, AlertMessage skips its alert and keeps the text here instead, so
// that a run which never started can still tell the user why. Only the
// latest text is kept; taking it empties the store.
#pragma once

enum : int { kQuietAlertMax = 255 }; // the longest text kept (longer ones are cut)

// Keeps the text of an alert that quiet mode skipped.
void QuietAlertKeep(const char* text);
// The kept text ("" when none), and whether one is kept.
const char* QuietAlertText();
bool QuietAlertHeld();
// Forgets the kept text.
void QuietAlertClear();
