// PaintAlt and its family. The database's version of a record is read
// from its table (DbGetRecord), the journal's image from the item; a
// component image equal in place, angle, symbol and side to the one drawn
// just before it is not drawn again.
#include "shell/paintalt.h"

#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "shell/boarddraw.h"
#include "shell/boardpaint.h"
#include "shell/shellstate.h"

namespace {

// Repaints the records changed at the journal's top level: BoardPaintAlt erases their database
// versions and then has DrawAlt draw the journal's images. PaintOriginal draws the database
// versions instead, and PaintAltLast erases just the one behind the newest item. Each walks the
// items from 1 to AltCount and goes through DrawImage, which picks the drawing routine by record
// type. The old places can be erased only while the table still holds the old records, so painting
// must precede their replacement there.
constexpr uint16_t kAltSkipped = uint16_t(kAltDeleted) | uint16_t(kAltNotDrawn);
int32_t s_erased = 0, s_drawn = 0;

bool ConnsHidden() {
    return FrontAppWindowOf()->flags & kWindowHideConns;
}

// Types the erasing functions pass over silently. A type neither here nor in Drawable is reported
// as an error by them, so a new record type belongs in one of the two lists.
bool Skipped(int32_t type) {
    return type == kRecLayer || type == kRecThruCode || type == kRecSymbol || type == kRecNet ||
           type == kRecAttribute;
}

// Must list the same types as the cases of DrawImage, which ignores the rest.
bool Drawable(int32_t type) {
    return type == kRecComponent || type == kRecConn || type == kRecObstacle ||
           type == kRecBoardText || type == kRecErrorMarker;
}

// The image must hold a record of the given type, as the casts are unchecked. The index matters
// for components only.
void DrawImage(int32_t type, int32_t index, const void* image, int32_t mode) {
    switch (type) {
    case kRecComponent:
        DrawComponentRecord(index, *static_cast<const Component*>(image), mode, kComponentAllPasses);
        break;
    case kRecConn:
        if (!ConnsHidden()) DrawConnection(static_cast<const Conn*>(image), mode, 0, -1, 0);
        break;
    case kRecObstacle:
        DrawObstacle(static_cast<const Obstacle*>(image), mode);
        break;
    case kRecBoardText:
        DrawBoardText(static_cast<const BoardText*>(image), mode);
        break;
    case kRecErrorMarker:
        DrawMarker(static_cast<const ErrorMarker*>(image), mode);
        break;
    default:
        break;
    }
}

// The table's version of the record, when it has one.
bool DatabaseVersion(int32_t type, int32_t index, void* out) {
    DbModuleOps ops = DbModuleGet(type);
    // On false the buffer is left as it was and may still hold the previous item's record, so
    // callers must test the result before drawing.
    if (!ops.get || index < 1) return false;
    DbGetRecord(type, index, out);
    return true;
}

void EnsureLevel(ErrCode code) {
    if (AltDepth() < 1) ExpectAlt(code, 1);
}

// Of the flags only the side counts; components differing in other fields are still taken as
// equal.
bool SameComponentPlace(const Component& a, const Component& b) {
    return a.x == b.x && a.y == b.y && a.angle == b.angle && a.symbol == b.symbol &&
           (a.flags & kCompOtherSide) == (b.flags & kCompOtherSide);
}

} // namespace

void BoardPaintAlt() {
    EnsureLevel(kErrExpectPaintAlt);
    const int32_t level = AltDepth();
    // An item's type is known only after AltGet has filled the buffer, so both have room for the
    // largest image.
    std::vector<uint8_t> image(kRecordImageMax), older(kRecordImageMax);
    s_erased = 0;
    int32_t n = 0;
    // This first pass only counts the level's items for the verbose message.
    for (int32_t i = 1, count = AltCount(); i <= count; ++i) {
        AltItemHeader h;
        AltGet(i, &h, image.data());
        if (h.level == level) ++n;
    }
    if (g_verbose) DebugPrint("PaintAlt: Painting %d objects", int(n));
    for (int32_t i = 1, count = AltCount(); i <= count; ++i) {
        AltItemHeader h;
        AltGet(i, &h, image.data());
        if (h.level != level || Skipped(h.type)) continue;
        if (!Drawable(h.type)) ErrReport(kErrPaintAltType, h.type);
        if (h.type == kRecConn && ConnsHidden()) continue;
        // A created record has no earlier version to erase. A deleted one is erased here and then
        // left out by DrawAlt, so it vanishes from the board.
        if (!(h.flags & kAltCreated) && DatabaseVersion(h.type, h.index, older.data())) {
            DrawImage(h.type, h.index, older.data(), kDrawErase);
            ++s_erased;
        }
    }
    // Drawing waits until every erase is done; otherwise erasing one item's old place could wipe a
    // neighbour's new image.
    DrawAlt(kDrawNormal);
}

void DrawAlt(int32_t mode) {
    const int32_t level = AltDepth();
    std::vector<uint8_t> image(kRecordImageMax);
    Component last{};
    bool haveLast = false;
    int32_t n = 0;
    s_drawn = 0;
    for (int32_t i = 1, count = AltCount(); i <= count; ++i) {
        AltItemHeader h;
        AltGet(i, &h, image.data());
        if (h.level == level && !(h.flags & kAltSkipped)) ++n;
    }
    if (g_verbose) DebugPrint("DrawAlt: Drawing %d objects (mode=%d)", int(n), int(mode));
    for (int32_t i = 1, count = AltCount(); i <= count; ++i) {
        AltItemHeader h;
        AltGet(i, &h, image.data());
        if (h.level != level || (h.flags & kAltSkipped) || !Drawable(h.type))
            continue;
        if (h.type == kRecComponent) {
            const Component& comp = *reinterpret_cast<const Component*>(image.data());
            // Compares with the last component drawn, even if other types came between. Places P,
            // P, Q, P draw the first, third and fourth: only successive repeats are dropped.
            if (haveLast && SameComponentPlace(comp, last)) continue;
            last = comp;
            haveLast = true;
        }
        DrawImage(h.type, h.index, image.data(), mode);
        ++s_drawn;
    }
}

// Deleted items are included, since their database version is part of the original picture;
// created ones have none. The two counters stay untouched.
void PaintOriginal() {
    const int32_t level = AltDepth();
    std::vector<uint8_t> image(kRecordImageMax), older(kRecordImageMax);
    int32_t n = 0;
    for (int32_t i = 1, count = AltCount(); i <= count; ++i) {
        AltItemHeader h;
        AltGet(i, &h, image.data());
        if (h.level == level && !(h.flags & kAltCreated)) ++n;
    }
    if (g_verbose) DebugPrint("PaintOriginal: Painting %d objects", int(n));
    for (int32_t i = 1, count = AltCount(); i <= count; ++i) {
        AltItemHeader h;
        AltGet(i, &h, image.data());
        if (h.level != level || (h.flags & kAltCreated) || !Drawable(h.type)) continue;
        if (DatabaseVersion(h.type, h.index, older.data()))
            DrawImage(h.type, h.index, older.data(), kDrawNormal);
    }
}

// Takes the newest item whatever its level and draws no new image; s_erased doesn't count this
// erase.
void PaintAltLast() {
    EnsureLevel(kErrExpectPaintAltLast);
    const int32_t count = AltCount();
    if (count < 1) return;
    std::vector<uint8_t> image(kRecordImageMax), older(kRecordImageMax);
    AltItemHeader h;
    AltGet(count, &h, image.data());
    if (Skipped(h.type)) return;
    if (!Drawable(h.type)) ErrReport(kErrPaintAltLastType, h.type);
    if (!(h.flags & kAltCreated) && DatabaseVersion(h.type, h.index, older.data()))
        DrawImage(h.type, h.index, older.data(), kDrawErase);
}

// Belongs to the last BoardPaintAlt, which alone resets and raises it.
int32_t PaintAltErased() {
    return s_erased;
}
// Counts the images the last DrawAlt handed to DrawImage, including a DrawAlt run by
// BoardPaintAlt; dropped component repeats are not in it.
int32_t PaintAltDrawn() {
    return s_drawn;
}
