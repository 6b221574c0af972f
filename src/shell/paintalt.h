// Repainting by journal level: the objects the open AltJournal level
// changed are erased where the database has them and drawn as the journal
// has them, so an edit shows without a repaint of the window.
// Guarantees: each changed object is erased once and drawn once; a record
// created in the level is not erased, one deleted in it not drawn.
#pragma once
#include <cstdint>

#include "db/err.h"

enum : ErrCode {
    kErrPaintAltType = 33373,
    kErrPaintAltLastType = 33376,
    kErrExpectPaintAlt = 33380,
    kErrExpectPaintAltLast = 33384,
};

enum : uint16_t { kAltNotDrawn = 0x200 }; // an item the placement tool does not draw

void BoardPaintAlt();
void PaintOriginal();
void PaintAltLast();
void DrawAlt(int32_t mode);
// Objects the last PaintAlt erased and drew.
int32_t PaintAltErased();
int32_t PaintAltDrawn();
