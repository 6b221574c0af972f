// The board text table with its owner lists.
#include "db/tablemodule.h"
#include "db/texts.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/font.h"
#include "db/geom.h"
#include "db/lang.h"
#include "db/layers.h"
#include "db/names.h"
#include "db/packages.h"
#include "db/pool.h"
#include "db/symbols.h"

namespace {

// Stores texts in numbered slots and threads the texts of each owner on a linked list, with the
// list heads in one array for the board and symbols and another for components. Adding appends an
// empty slot; a put then checks the record, completes its defaults, box and name, and links it
// under its owner. Deleting fills the gap with the last text, so numbers are not stable and
// attributes and journal items are renumbered. Other functions resolve the string a text shows,
// turn and move texts, and copy a symbol's texts to a component through the journal.
enum : int32_t {
    kMsgCompPlaceholder = 551,      // "&Comp"
    kMsgFootprintPlaceholder = 552, // "&FP"
    kMsgPackagePlaceholder = 553,   // "&Pack"
    kMsgNoPackage = 554,            // "No Package"
    kHeadsGrowBy = 10,
    kKindMsgFirst = 21671,
};

// A slot: the record (a block from pool 2) and the link to the next text of
// the same owner (0 at the end of the list, -1 while not linked). The slot
// array itself lives outside the pools: with 8-byte pointers 8,000 slots
// pass a pool piece.
struct Slot {
    // Null from the add until the first put; such a slot is in no owner's list.
    BoardText* rec;
    int16_t link;
};

std::vector<Slot> g_slot(1, Slot{nullptr, -1}); // slot 0 unused
int32_t g_count = 0;
bool g_ready = false;
std::vector<int16_t> g_symHead;  // per symbol; 0 the board
std::vector<int16_t> g_compHead; // per component

// The header's count is kept in step with the table, so a change of the count while the table is
// live goes through here.
void SetCount(int32_t count) {
    g_count = count;
    DbHdr().textCount = int16_t(count);
}

// Owner 4 uses the symbol heads at 4, owner -4 the component heads at 4, and owner 0 is the board.
// The reference is good only until the same array grows again.
int16_t& Head(int32_t owner) {
    std::vector<int16_t>& heads = owner >= 0 ? g_symHead : g_compHead;
    const size_t at = size_t(owner >= 0 ? owner : -owner);
    // Grows to the next multiple of ten above the index: index 23 gives 30 entries. New heads are
    // 0, an empty list.
    if (at >= heads.size()) heads.resize((at / kHeadsGrowBy + 1) * kHeadsGrowBy, 0);
    return heads[at];
}

// The list is chosen by the owner in the stored record, so the record must be in its slot before
// this call.
void Link(int32_t t) {
    int16_t& head = Head(g_slot[size_t(t)].rec->owner);
    g_slot[size_t(t)].link = head;
    head = int16_t(t);
}

// Walks with a pointer to the link being followed, so removing the head and removing a later text
// are the same assignment. The stored record must still carry the owner it was linked under, or
// the wrong list is searched.
void Unlink(int32_t t) {
    int16_t* at = &Head(g_slot[size_t(t)].rec->owner);
    for (int32_t steps = 0; *at != 0; ++steps) {
        // Bounds the walk, so a list that loops back on itself ends in an error instead of running
        // forever.
        if (steps > kTextMax) ErrReport(kErrTextLinkWalk, t);
        if (*at == t) {
            *at = g_slot[size_t(t)].link;
            g_slot[size_t(t)].link = -1;
            return;
        }
        at = &g_slot[size_t(*at)].link;
    }
    ErrReport(kErrTextLinkMissing, t);
}

// Another text than t named id.
bool NameTaken(NameId id, int32_t t) {
    // Text t is skipped so that storing it again under its own name is no clash, and empty slots
    // have no name to compare.
    for (int32_t i = 1; i <= g_count; ++i)
        if (i != t && g_slot[size_t(i)].rec && g_slot[size_t(i)].rec->name == id) return true;
    return false;
}

void Message(int32_t number, char* out) {
    LangGetString(number, kTextChars - 1, out);
}

void CopyText(char* out, const char* text) {
    std::strncpy(out, text, kTextChars - 1);
    // strncpy writes no zero when the source fills the whole length, so the end is set here.
    out[kTextChars - 1] = 0;
}

// A component's stored package-name id is shown only when it names an
// entry of the name table: a file may carry any value there.
bool PackageNameIdUsable(const Component* comp) {
    return comp->value52 != 0 && NameIdValid(NameId(comp->value52));
}

const Component* OwnerComp(int32_t owner) {
    // Null covers the board, symbols and a component number past the table, so callers need no
    // range check of their own.
    if (owner >= 0 || -owner > CompCount()) return nullptr;
    return CompRef(-owner);
}

void SymbolName(int32_t s, char* out) {
    SymbolInfo info;
    SymInfoGet(s, &info);
    NameToText(info.name, kTextChars - 1, out);
}

// The component's package name; false when it has no package.
bool PackageName(const Component* comp, char* out) {
    // On false, out is left untouched; callers rely on this to keep or choose another string.
    if (comp->package < 1 || comp->package > PkgCount()) return false;
    PackageInfo info;
    PkgInfoGet(comp->package, &info);
    NameToText(info.name, kTextChars - 1, out);
    return true;
}

void Turn(int32_t angle, int32_t* x, int32_t* y) {
    PtRotateExact(0, 0, angle, x, y);
}

// The owners through the map, keeping the sign; texts of a deleted owner
// go.
void RenumberOwners(bool components, const int16_t* map, int32_t count) {
    // The trusted flag makes TextPut store the record without recomputing its box or name, since
    // only the owner changes.
    DbTrustedScope trusted;
    // Runs downward because TextDelete moves the last text into the gap: that text has already
    // been visited, so it is neither missed nor renumbered twice.
    for (int32_t t = g_count; t >= 1; --t) {
        const BoardText* rec = g_slot[size_t(t)].rec;
        if (!rec) continue;
        const int32_t owner = rec->owner;
        // Board texts, with owner 0, are passed over in both modes.
        if (components ? owner >= 0 : owner <= 0) continue;
        const int32_t o = owner < 0 ? -owner : owner;
        if (o > count) continue;
        const int32_t to = map[o];
        if (to == 0) {
            TextDelete(t);
        } else if (to != o) {
            // Works on a copy because TextPut finds the old list through the owner still in the
            // stored record.
            BoardText copy = *rec;
            copy.owner = int16_t(owner < 0 ? -to : to);
            TextPut(t, &copy);
        }
    }
}

} // namespace

void TextInit() {
    const DbHeader& h = DbHdr();
    g_slot.assign(1, Slot{nullptr, -1});
    // The header's count is used as a size hint here, before SetCount(0) overwrites it.
    g_slot.reserve(size_t(h.textCount > 0 ? h.textCount : 0) + 1);
    g_symHead.assign(size_t(h.symbolCount > 0 ? h.symbolCount : 0) + 1, 0);
    g_compHead.assign(size_t(h.compCount > 0 ? h.compCount : 0) + 1, 0);
    g_ready = true;
    SetCount(0);
}

// Sets the count directly instead of through SetCount, so the header's text count is left as it
// was.
void TextReset() {
    g_slot.assign(1, Slot{nullptr, -1});
    g_slot.shrink_to_fit();
    g_symHead.clear();
    g_compHead.clear();
    g_count = 0;
    g_ready = false;
}

int32_t TextCount() {
    return g_count;
}

int32_t TextSlots() {
    return int32_t(g_slot.capacity()) - 1;
}

int32_t TextAdd() {
    if (g_count >= kTextMax) ErrOutOfMemory(kErrTextFull);
    // Room grows in steps of 200 plus the unused slot 0: with 200 texts and no space left, the new
    // capacity is 401.
    if (g_slot.size() == g_slot.capacity())
        g_slot.reserve((g_slot.size() - 1) / kTextGrowBy * kTextGrowBy + kTextGrowBy + 1);
    g_slot.push_back(Slot{nullptr, -1});
    SetCount(g_count + 1);
    DbSetModified();
    return g_count;
}

void TextDelete(int32_t t) {
    if (t < 1 || t > g_count) ErrReport(kErrTextDelete, t);
    const int32_t last = g_count;
    // A slot that was never filled has neither a block nor a place in a list.
    if (g_slot[size_t(t)].rec) {
        Unlink(t);
        PoolFreePtr(g_slot[size_t(t)].rec);
        g_slot[size_t(t)].rec = nullptr;
    }
    if (t != last) {
        // Lists hold slot numbers, so the last text leaves its list under the old number and joins
        // again under the new one. This also puts it at the head of its owner's list.
        const bool linked = g_slot[size_t(last)].rec != nullptr;
        if (linked) Unlink(last);
        g_slot[size_t(t)].rec = g_slot[size_t(last)].rec;
        g_slot[size_t(last)].rec = nullptr;
        if (linked) Link(t);
    }
    g_slot.pop_back();
    // Whatever still refers to the moved text (attributes, journal items)
    // follows it: t and the old last exchange their numbers.
    std::vector<int16_t> map(size_t(last) + 1);
    for (int32_t i = 0; i <= last; ++i)
        map[size_t(i)] = int16_t(i);
    // Deleting 2 of 5 gives the map 0 1 5 3 4 2. When t is the last text the map stays the
    // identity.
    map[size_t(t)] = int16_t(last);
    map[size_t(last)] = int16_t(t);
    DbAttrRenumber(kRecBoardText, map.data(), last);
    AltRenumber(kRecBoardText, map.data(), last);
    SetCount(last - 1);
    DbSetModified();
}

const BoardText* TextRef(int32_t t) {
    if (t < 1 || t > g_count) ErrReport(kErrTextGet, t);
    return g_slot[size_t(t)].rec;
}

void TextGet(int32_t t, BoardText* out) {
    if (t < 1 || t > g_count) ErrReport(kErrTextGet, t);
    const BoardText* rec = g_slot[size_t(t)].rec;
    if (!rec) {
        DbRecInit(kRecBoardText, out, t);
        return;
    }
    *out = *rec;
    // Only the copy handed out is changed. Where no name can be found, for example a footprint
    // name on a component without a valid symbol, the stored string stays in place.
    switch (out->kind) {
    case kTextCompName:
        Message(kMsgCompPlaceholder, out->text);
        break;
    case kTextFootprintName:
        if (out->owner > 0 && out->owner <= SymCount()) {
            SymbolName(out->owner, out->text);
        } else if (const Component* comp = OwnerComp(out->owner)) {
            if (comp->symbol >= 1 && comp->symbol <= SymCount())
                SymbolName(comp->symbol, out->text);
        } else if (out->owner == 0) {
            Message(kMsgFootprintPlaceholder, out->text);
        }
        break;
    case kTextPackageName:
        if (const Component* comp = OwnerComp(out->owner)) {
            // The component's package comes first, then its stored name id; when neither serves,
            // the stored string remains.
            if (!PackageName(comp, out->text) && PackageNameIdUsable(comp))
                NameToText(NameId(comp->value52), kTextChars - 1, out->text);
        } else {
            Message(kMsgPackagePlaceholder, out->text);
        }
        break;
    default:
        break;
    }
}

ErrCode TextPutCheck(int32_t t, const BoardText* record, int32_t* number) {
    PutRefusal fail(number);
    // The index is checked before the trusted shortcut because it addresses the slot array in
    // either case.
    if (t < 1 || t > g_count) return fail(kErrTextPutIndex, t);
    if (DbIsTrusted()) return 0;
    // The default height is applied to a local copy, so the caller's record is unchanged and the
    // later rules see the value that would be stored.
    BoardText rec = *record;
    if (rec.height < 1) rec.height = 1000 * DbHdr().userUnit;
    if (rec.kind > kTextMaxKind) return fail(kErrTextPutKind, rec.kind);
    if (rec.width < 0) return fail(kErrTextPutWidth, rec.width);
    if (rec.height < 0) return fail(kErrTextPutHeight, rec.height);
    if (rec.r < 0) return fail(kErrTextPutR, rec.r);
    if (rec.layer > LayerCount()) return fail(kErrTextPutLayer, rec.layer);
    if (rec.ratio < kTextRatioMin || rec.ratio > kTextRatioMax)
        return fail(kErrTextPutRatio, rec.ratio);
    if (rec.value50 < 0 || rec.value50 > kAngFullTurn)
        return fail(kErrTextPutGlyphAngle, rec.value50);
    return 0;
}

void TextPut(int32_t t, const BoardText* record) {
    int32_t number = 0;
    if (ErrCode code = TextPutCheck(t, record, &number)) ErrReport(code, number);
    BoardText rec = *record;
    // Terminates the string even for a trusted store, which skips the corrections below.
    rec.text[kTextChars - 1] = 0;
    if (!DbIsTrusted()) {
        if (rec.height < 1) rec.height = 1000 * DbHdr().userUnit;
        if (rec.text[0] == 0) CopyText(rec.text, "Empty string");
        // Must come before the naming below, which may build the name from this id.
        if (rec.recordId == 0) rec.recordId = DbNextRecordId();
        // A whole turn stays as it is; any other angle comes into 0..21,599.
        if (rec.angle != kAngFullTurn) rec.angle = int16_t(AngNormalize(rec.angle));
        // Starts with an inverted box, so that a refresh that finds no strokes can be recognised
        // afterwards.
        rec.minX = rec.minY = INT32_MAX;
        rec.maxX = rec.maxY = INT32_MIN;
        TextBoxRefresh(&rec);
        // A text whose strokes give no box (no font, or no drawable
        // character) takes the point box at its position.
        if (rec.minX > rec.maxX || rec.minY > rec.maxY) {
            rec.minX = rec.maxX = rec.x;
            rec.minY = rec.maxY = rec.y;
        }
        // This id asks for a generated name: record id 57 gives the text "57".
        if (rec.name == NameId(0xFFFFFFFF)) {
            char text[32];
            std::snprintf(text, sizeof text, "%ld", long(rec.recordId));
            rec.name = NameIntern(text);
        } else if (NameTaken(rec.name, t)) {
            // On a clash the search starts from the number name of 2 * t and steps with NameNext
            // until the name is either unknown to the name table or used by no other text.
            char text[kTextChars];
            NameToText(DbNumberName(2 * t), kTextChars - 1, text);
            for (NameId id = NameLookup(text); id != 0 && NameTaken(id, t); id = NameLookup(text))
                NameNext(text, kNameMaxChars);
            rec.name = NameIntern(text);
        }
    }
    // A text without strokes keeps its inverted box, which never widens it.
    if (rec.owner == 0 && !(rec.flags & kTextFlagNoExtent))
        DbExtentAdd(rec.minX, rec.minY, rec.maxX, rec.maxY);

    Slot& slot = g_slot[size_t(t)];
    if (slot.rec) {
        // Has to happen before the record is overwritten, because the list is found through the
        // old owner.
        Unlink(t);
    } else {
        slot.rec = static_cast<BoardText*>(PoolNewPtr(sizeof(BoardText), kPoolDb, kErrTextBlock));
        if (!slot.rec) ErrOutOfMemory(kErrTextBlock);
    }
    *slot.rec = rec;
    // Linking again puts the text at the head of the list even if its owner is unchanged, so a
    // caller walking a list should fetch the next text before storing the current one.
    Link(t);
    DbSetModified();
}

int32_t TextFind(const char* text) {
    if (!g_ready) ErrReport(kErrTextFindTable, 0);
    // A string missing from the name table cannot name a text, so the scan is skipped. Otherwise
    // the lowest matching number wins.
    const NameId id = NameLookup(text);
    if (id == 0) return 0;
    for (int32_t t = 1; t <= g_count; ++t)
        if (g_slot[size_t(t)].rec && g_slot[size_t(t)].rec->name == id) return t;
    return 0;
}

int32_t TextBoardFirst() {
    return g_symHead.empty() ? 0 : g_symHead[0];
}

int32_t SymTextFirst(int32_t s) {
    if (s < 0 || s > SymCount()) ErrReport(kErrTextSymFirst, s);
    // The heads grow only when a text is linked, so a symbol past the end of the array simply has
    // no texts. Symbol 0 gives the board's list.
    return size_t(s) < g_symHead.size() ? g_symHead[size_t(s)] : 0;
}

int32_t CompTextFirst(int32_t c) {
    if (c < 1 || c > CompCount()) ErrReport(kErrTextCompFirst, c);
    return size_t(c) < g_compHead.size() ? g_compHead[size_t(c)] : 0;
}

int32_t TextNext(int32_t t) {
    if (t < 1 || t > g_count) ErrReport(kErrTextNext, t);
    const int16_t next = g_slot[size_t(t)].link;
    // An unlinked slot holds -1, which is reported as the end of the list too.
    return next > 0 ? next : 0;
}

// A static text that is exactly "&N", "&F" or "&P" is also replaced by a name; a longer string
// containing one of them is copied as it is. The name cases read comp, so it must not be null for
// them.
void TextString(const BoardText* text, const Component* comp, char* out) {
    const bool compName = text->kind == kTextCompName ||
                          (text->kind == kTextStatic && std::strcmp(text->text, "&N") == 0);
    const bool footprint = text->kind == kTextFootprintName ||
                           (text->kind == kTextStatic && std::strcmp(text->text, "&F") == 0);
    const bool packageP = text->kind == kTextStatic && std::strcmp(text->text, "&P") == 0;
    if (compName) {
        NameToText(comp->name, kTextChars - 1, out);
    } else if (footprint) {
        // Leaves an empty string when the component has no valid symbol.
        out[0] = 0;
        if (comp->symbol >= 1 && comp->symbol <= SymCount()) SymbolName(comp->symbol, out);
    } else if (text->kind == kTextPackageName) {
        if (!PackageName(comp, out)) {
            if (PackageNameIdUsable(comp))
                NameToText(NameId(comp->value52), kTextChars - 1, out);
            else
                Message(kMsgNoPackage, out);
        }
    } else if (packageP) {
        // Unlike the package name kind, "&P" does not try the component's stored name id before
        // falling back to the message.
        if (!PackageName(comp, out)) Message(kMsgNoPackage, out);
    } else {
        CopyText(out, text->text);
    }
}

void TextPlace(BoardText* text, int32_t dx, int32_t dy, int32_t angle) {
    int32_t x = text->x, y = text->y;
    Turn(angle, &x, &y);
    text->x = x + dx;
    text->y = y + dy;
    // Summed in 32 bits, since two angles near a full turn exceed an int16_t. 16,000 + 8,000 gives
    // 24,000 and is stored as 2,400, while a sum of exactly one full turn is kept.
    int32_t a = text->angle + angle;
    if (a > kAngFullTurn) a -= kAngFullTurn;
    text->angle = int16_t(a);
    // The inverted box of a text without strokes stays as it is.
    if (text->minX > text->maxX || text->minY > text->maxY) return;
    // Turning can exchange the corners that hold the extremes, so all four are turned and the box
    // is rebuilt around them. A 10 by 4 box becomes 4 by 10 after a quarter turn.
    if (angle != 0) {
        const int32_t cx[4] = {text->minX, text->maxX, text->maxX, text->minX};
        const int32_t cy[4] = {text->minY, text->minY, text->maxY, text->maxY};
        int32_t x1 = INT32_MAX, y1 = INT32_MAX, x2 = INT32_MIN, y2 = INT32_MIN;
        for (int k = 0; k < 4; ++k) {
            int32_t px = cx[k], py = cy[k];
            Turn(angle, &px, &py);
            if (px < x1) x1 = px;
            if (py < y1) y1 = py;
            if (px > x2) x2 = px;
            if (py > y2) y2 = py;
        }
        text->minX = x1, text->minY = y1, text->maxX = x2, text->maxY = y2;
    }
    // The shift follows the turn, in the same order as for the position above.
    text->minX += dx, text->maxX += dx;
    text->minY += dy, text->maxY += dy;
}

void TextPlaceOnComp(int32_t t, int32_t c, BoardText* out) {
    AltSave(kRecBoardText, t, out);
    // A board text is already in board coordinates, so it goes only with c 0; a text with another
    // owner needs a component to place it.
    if (c == 0) {
        if (out->owner != 0) ErrReport(kErrTextPlaceNoComp, t);
        return;
    }
    if (out->owner == 0) ErrReport(kErrTextPlaceBoard, t);
    Component comp;
    AltSave(kRecComponent, c, &comp);
    TextPlace(out, comp.x, comp.y, comp.angle);
}

int32_t TextKindMsgId(int32_t kind) {
    if (kind >= 0 && kind <= kTextFootprintDetail) return kKindMsgFirst + kind;
    ExpectFail(kErrTextLinkWalk);
    return 0;
}

void TextCompRenumber(const int16_t* map, int32_t count) {
    RenumberOwners(true, map, count);
}

void TextSymRenumber(const int16_t* map, int32_t count) {
    RenumberOwners(false, map, count);
}

void CompTextsFromSym(int32_t c) {
    Component comp;
    AltSave(kRecComponent, c, &comp);
    AltPush();
    const int32_t base = g_count;
    int32_t k = 0;
    if (comp.symbol >= 1 && comp.symbol <= SymCount()) {
        // The walk is undisturbed by the copies, which wait in the journal until the level is
        // committed.
        for (int32_t t = SymTextFirst(comp.symbol); t != 0; t = TextNext(t)) {
            // Takes the stored record and not TextGet's result, so the copy keeps its own string
            // instead of a name filled in for display.
            BoardText text = *g_slot[size_t(t)].rec;
            if (text.kind == kTextFootprintDetail) continue;
            text.owner = int16_t(-c);
            ++k;
            const int32_t id = AltPut(kRecBoardText, AltCount() + base + k, 0, &text);
            // The item is read back and stored again with the created flag, because the copy is a
            // new text and not a change to an existing one.
            AltItemHeader header;
            BoardText image;
            AltGet(id, &header, &image);
            header.flags |= kAltCreated;
            AltItemPut(&header, &image);
        }
    }
    AltPop(true);
}

void TextRegister() {
    // TextRef is not passed on, so the module's in-place read entry stays empty and generic reads
    // go through TextGet.
    DbRegisterTable<&TextGet, &TextPut>(
        kRecBoardText,
        {.init = &TextInit, .free = &TextReset, .add = &TextAdd, .del = &TextDelete});
}
