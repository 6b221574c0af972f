// The Design view's window handler and its opening with the router.
#pragma once
#include <cstdint>

int32_t artCommand(int32_t command);
// Opens the router for the Design view (no tool); 1, or 0 when the router
// can't be opened.
int32_t artAlloc(int32_t rebuild);

// The Design view's repaint after an undo: by the strongest of the journal
// items' asks.
enum ArtRepaint : int32_t {
    kArtRepaintNone = 0,
    kArtRepaintEdited = 1, // PaintAlt
    kArtRepaintFull = 2,   // ViewRefresh with reinstall
};
ArtRepaint ArtRepaintOfItem(int32_t type, uint16_t itemFlags);
void artAfterUndo();
