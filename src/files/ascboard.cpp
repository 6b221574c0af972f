// The board sections of the ASCII database, read side: *COMP, *NET with its
// connections, *SEG with its loose pins and copper, *OBS, *NOTE and *TEXT.
//
// Every value that a table would refuse with an internal error is checked
// here first and logged as a parse error, so that a damaged file costs an
// element and never the run.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "db/chains.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "db/geom.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "db/symbols.h"
#include "db/texts.h"
#include "files/ascint.h"
#include "files/ascshell.h"

namespace {

// An angle is held in sixtieths of the ROT= number, so 360 * 60 = 21600 bounds it and still fits
// 16 bits. The width limit is the largest value that the 16-bit widths of nets and corners can
// hold.
enum : int32_t {
    kAnglesMax = 21600,
    kWidthMax = 65535,
    kSegNetMax = 10000, // nets the node lists take
    kPinNumberMax = 32766,
    kErrNetWidthZero = 5239095, // a corner of width 0 on a net of width 0
};

// Dereferences the current context, so the readers below need one to be set before they are
// called.
AscContext& Ctx() {
    return *g_asc;
}

// The kind is tested along with the text, so that a quoted "." or "?" in the file is not taken for
// punctuation.
bool IsPunct(const char* text) {
    return Ctx().kind == kAscPunct && std::strcmp(Ctx().token, text) == 0;
}

// Takes 64 bits so that a number is judged before it is narrowed to a 32-bit coordinate.
bool InCoord(const char* what, int64_t v) {
    return AscInRange(what, v, -kCoordLimit, kCoordLimit);
}

// A number after a keyword word; false (the token's "Syntax Error" logged)
// when none follows.
bool Number(int32_t* out) {
    // On failure the caller's variable keeps its old value.
    if (!AscGetToken(kAscNumber)) return false;
    *out = Ctx().number;
    return true;
}

// "ROT=" d, optionally "[" m "]"; the token after it is current. False when
// the shape is broken or the angle is out of range.
bool ReadAngle(int16_t* out) {
    int32_t unused = 0;
    if (!Number(&unused)) return false;
    const int64_t d = AscNumber64();
    int64_t m = 0;
    // A missing bracket is no error, so whatever follows is accepted here and left current. The
    // caller must therefore not read another token after the angle.
    AscGetToken(kAscAny);
    if (AscTokenIs("[")) {
        if (!Number(&unused)) return false;
        m = AscNumber64();
        if (!AscGetToken(kAscPunct) || !IsPunct("]")) return false;
        AscGetToken(kAscAny);
    }
    // "ROT= 90 [ 30 ]" gives 60 * 90 + 30 = 5430. The sum is made in 64 bits so that the range
    // test sees it before it is narrowed to 16.
    int64_t angle = 60 * d + m;
    if (!AscInRange("ROT=", angle, -kAnglesMax, kAnglesMax)) return false;
    *out = int16_t(angle);
    return true;
}

// Gives the board position of a pin as the component now stands. Component and pin must be valid:
// ReadPin tests both before it or the connection reader comes here.
void PinPoint(int32_t comp, int32_t pin, int32_t* x, int32_t* y) {
    PlacedPin placed;
    SymPinGet(CompRef(comp), pin, &placed);
    *x = placed.x;
    *y = placed.y;
}

// The pin after "component ." : a number or a name among the symbol's pins,
// placed within the coordinate limit (a connection ends on it). The current
// token is the one after the "."; it is consumed.
bool ReadPin(int32_t comp, int32_t* pin) {
    AscGetToken(kAscAny);
    const Component* c = CompRef(comp);
    // The symbol number is checked first because the pin count and the pin records below are
    // looked up through it.
    if (!AscInRange("Symbol", c->symbol, 1, SymCount())) return false;
    int32_t pins = SymPinCount(c->symbol);
    int32_t p = 0;
    if (Ctx().kind == kAscNumber) {
        p = Ctx().number;
    } else if (Ctx().kind == kAscString || Ctx().kind == kAscWord) {
        // A linear search over the pin names, with pins counted from 1. With no match p ends one
        // past the last, so on a 14-pin symbol an unknown name becomes 15, fails the range test
        // below and is reported with that number.
        p = 1;
        while (p <= pins && std::strcmp(NameText(SymPinRef(c->symbol, p)->name), Ctx().token) != 0)
            ++p;
    } else {
        AscError("%s", AscMsg(kAscMsgSyntax));
        return false;
    }
    if (p < 1 || p > pins) {
        AscError(AscMsg(kAscMsgPinMissing), int(p));
        return false;
    }
    int32_t x = 0, y = 0;
    PinPoint(comp, p, &x, &y);
    if (!InCoord("[x, y]", x) || !InCoord("[x, y]", y)) return false;
    *pin = p;
    return true;
}

// ---- *NET and *SEG heads ------------------------------------------------------

struct NetHead {
    char name[kNameMaxChars + 1] = {};
    int32_t width = 0;
    // These tell an attribute that was absent from one given as 0, so that StoreNetHead can leave
    // the stored value of a known net alone.
    bool hasMin = false, hasMax = false, hasLevel = false, hasWeight = false;
    // The level 0xFFFF stands for a head without "NETLEV:"; a *NET head stores it as it is.
    int32_t minWidth = 0, maxWidth = 0, level = 0xFFFF, weight = 0;
    uint16_t flags = 0;
};

// One attribute of a net as a pair of words: the first sets the bit, the second clears it.
struct FlagWord {
    const char* set;
    const char* clear;
    uint16_t bit;
};
const FlagWord kNetFlagWords[] = {
    {"NOROUTE", "ROUTE", kNetNoRoute}, {"NOSHOVE", "SHOVE", kNetNoShove},
    {"NORIPUP", "RIPUP", kNetNoRipup}, {"NOSHARE", "SHARE", kNetNoShare},
    {"NORECON", "RECON", kNetNoRecon},
};

// Reads "name" W: w and the attributes; the first other token stays
// current. The *SEG head reads its attribute words with every kind
// accepted until a clearing word was met.
bool ReadNetHead(NetHead& h, bool seg) {
    AscContext& c = Ctx();
    if (!AscGetToken(kAscString)) return false;
    std::snprintf(h.name, sizeof h.name, "%.100s", c.token);
    AscGetToken(kAscWord);
    if (!AscTokenIs("W:")) {
        AscError("%s", AscMsg(kAscMsgWMissing));
        return false;
    }
    if (!Number(&h.width)) return false;
    // A negative width has a message of its own, so it is caught before the general range test.
    if (h.width < 0) {
        AscError(AscMsg(kAscMsgWidthNegative), int(h.width));
        return false;
    }
    if (!AscInRange("W:", h.width, 0, kWidthMax)) return false;
    int32_t mask = seg ? kAscAny : kAscName;
    for (;;) {
        AscGetToken(mask);
        if (c.kind != kAscWord) break;
        if (AscTokenIs("MIN:")) {
            if (!Number(&h.minWidth)) return false;
            if (h.minWidth < 0) {
                AscError(AscMsg(kAscMsgMinNegative), int(h.minWidth));
                return false;
            }
            if (!AscInRange("MIN:", h.minWidth, 0, kWidthMax)) return false;
            h.hasMin = true;
        } else if (AscTokenIs("ZID:")) {
            if (!Number(&h.maxWidth)) return false;
            if (h.maxWidth < 0) {
                AscError(AscMsg(kAscMsgZidNegative), int(h.maxWidth));
                return false;
            }
            if (!AscInRange("ZID:", h.maxWidth, 0, kWidthMax)) return false;
            h.hasMax = true;
        } else if (AscTokenIs("NETLEV:")) {
            if (!Number(&h.level)) return false;
            h.hasLevel = true;
        } else if (AscTokenIs("WT:")) {
            if (!Number(&h.weight)) return false;
            // Only the low byte is kept: 300 becomes 44.
            h.weight &= 0xFF;
            h.hasWeight = true;
        } else {
            bool known = false;
            // The words act in file order, so the last of a pair wins: NOROUTE followed by ROUTE
            // leaves the bit clear.
            for (const FlagWord& f : kNetFlagWords) {
                if (AscTokenIs(f.set)) {
                    h.flags = uint16_t(h.flags | f.bit);
                    known = true;
                } else if (AscTokenIs(f.clear)) {
                    h.flags = uint16_t(h.flags & ~f.bit);
                    known = true;
                    mask = kAscWord;
                }
            }
            // A word that is no attribute ends the head. It may be a component name, an item word
            // such as "L:" or the next section's keyword, and the caller tests it without reading
            // again.
            if (!known) break;
        }
    }
    return true;
}

// Finds or adds the net of a head and stores it; 0 when it could not be.
int32_t StoreNetHead(const NetHead& h, bool seg) {
    // The name is interned first, so a name that cannot be stored ends the element before the net
    // table is touched.
    NameId name = 0;
    if (!AscIntern(h.name, &name)) return 0;
    int32_t n = NetFind(h.name);
    // The limit also holds for a net already in the table, since its number goes to the node
    // lists.
    if (seg && n > kSegNetMax) {
        AscTableFull("*SEG");
        return 0;
    }
    Net rec;
    if (n) {
        NetGet(n, &rec);
        if (seg) {
            // A *SEG head replaces the low five flag bits and changes the level only when one was
            // given. A *NET head adds its flags to the stored ones and overwrites the level, with
            // 0xFFFF when none was given. Stored flags 0x23 and read flags 0x04 give 0x24 from
            // *SEG and 0x27 from *NET.
            rec.flags = uint16_t((rec.flags & ~0x1F) | h.flags);
            if (h.hasLevel) rec.netLevel = h.level;
        } else {
            rec.flags = uint16_t(rec.flags | h.flags);
            rec.netLevel = h.level;
        }
    } else {
        if (NetCount() >= (seg ? kSegNetMax : int32_t(kNetMax))) {
            AscTableFull(seg ? "*SEG" : "*NET");
            return 0;
        }
        // The count was tested before this slot is taken. Reading the new record back keeps what
        // it holds in the fields that the head does not set.
        n = NetAdd();
        NetGet(n, &rec);
        rec.name = name;
        rec.flags = h.flags;
        rec.netLevel = h.level;
    }
    // The width is mandatory in a head and so replaces the stored one; the optional values are
    // written only when they were given.
    rec.width = uint16_t(h.width);
    if (h.hasMin) rec.minWidth = uint16_t(h.minWidth);
    if (h.hasMax) rec.maxWidth = uint16_t(h.maxWidth);
    if (h.hasWeight) rec.weight = uint8_t(h.weight);
    NetPut(n, &rec);
    DbHeader hdr;
    DbGetHeader(&hdr);
    return n;
}

// ---- *NET connections ---------------------------------------------------------

enum EndKind { kEndPin, kEndQuery, kEndFree };

// One end: "?", "NODE" (a free end when no "." follows) or component "."
// pin. The token after the end is current. False after the message.
bool ReadEnd(bool first, EndKind* kind, int32_t* comp, int32_t* pin) {
    AscContext& c = Ctx();
    if (IsPunct("?")) {
        *kind = kEndQuery;
        AscGetToken(kAscName);
        return true;
    }
    // A component name is a word, or a string where the name is not one.
    const bool quoted = c.kind == kAscString;
    // A bare word starting with * is a section keyword, which means the end is missing; a quoted
    // name may start with one.
    if ((c.kind != kAscWord && !quoted) || (!quoted && c.token[0] == '*')) {
        AscError("%s", AscMsg(first ? kAscMsgSourceMissing : kAscMsgTargetMissing));
        return false;
    }
    // The next token replaces the context's text, so the name is copied before looking for the
    // ".".
    char name[kNameMaxChars + 1];
    std::snprintf(name, sizeof name, "%.100s", c.token);
    AscGetToken(kAscAny);
    if (!IsPunct(".")) {
        // Only the bare word is a free end: a quoted "NODE", or NODE followed by ".", is looked up
        // as a component.
        if (!quoted && std::strcmp(name, "NODE") == 0) {
            *kind = kEndFree;
            *comp = *pin = 0;
            return true;
        }
        // The end has failed already; the lookup decides whether the message tells of an unknown
        // component or of a missing pin.
        int32_t found = CompFind(name);
        if (!found) {
            AscError(AscMsg(kAscMsgNoComponent), name);
            return false;
        }
        AscError("%s", AscMsg(first ? kAscMsgSourcePin : kAscMsgTargetPin));
        return false;
    }
    int32_t found = CompFind(name);
    if (!found) {
        AscError(AscMsg(kAscMsgNoComponent), name);
        return false;
    }
    if (!ReadPin(found, pin)) return false;
    *kind = kEndPin;
    *comp = found;
    AscGetToken(kAscName);
    return true;
}

// The pad at a point on a layer (0: any); false after the message.
bool PadAt(int32_t x, int32_t y, int32_t layer, int32_t* comp, int32_t* pin) {
    int32_t position = 0, p = 0;
    if (!CompPinAt(x, y, layer, &position, &p)) {
        AscError(AscMsg(kAscMsgNoPad), long(x), long(y));
        return false;
    }
    *comp = position;
    *pin = p;
    return true;
}

// One record shared by the connection and segment readers and kept between calls, so corners of
// earlier elements remain in it. Its users clear the head and each corner they start, and must not
// expect data here to outlive a call of the other reader.
Conn* ConnScratch() {
    static std::unique_ptr<Conn> scratch(new Conn());
    return scratch.get();
}

} // namespace

// Expects the "[" to be current and leaves the "]" current, so the caller has to read on. The
// outputs are written only after both values have passed the limit.
int32_t AscReadPoint(int32_t* x, int32_t* y) {
    if (!AscTokenIs("[")) {
        AscError("%s", AscMsg(kAscMsgSyntax));
        return 0;
    }
    if (!AscGetToken(kAscNumber)) return 0;
    int64_t px = AscNumber64();
    if (!AscGetToken(kAscPunct) || !IsPunct(",")) return 0;
    if (!AscGetToken(kAscNumber)) return 0;
    int64_t py = AscNumber64();
    if (!AscGetToken(kAscPunct) || !IsPunct("]")) return 0;
    if (!InCoord("[x, y]", px) || !InCoord("[x, y]", py)) return 0;
    *x = int32_t(px);
    *y = int32_t(py);
    return 1;
}

// Reads an end, a run of corners with attributes, and a second end. A layer or width applies to
// the corner before it and carries over to later ones. From a pin with width 10, "L: 1 [ 100 , 0 ]
// L: 2" and a pin elsewhere give three corners, each 10 wide: the first on layer 1, the one at
// 100,0 on layer 2 and the last on layer 2. The token after the connection stays current.
int32_t AscReadNetConn(int32_t net, int32_t width) {
    Conn& rec = *ConnScratch();
    std::memset(&rec.head, 0, sizeof rec.head);
    int32_t count = 0, curWidth = width, curLayer = 0;
    int32_t layers = DbHdr().layerCount, vias = DbHdr().viaCount;
    EndKind firstKind;
    int32_t fromComp = 0, fromPin = 0;
    if (!ReadEnd(true, &firstKind, &fromComp, &fromPin)) return 0;
    // A pin supplies the first corner from its own place. The other kinds leave the list empty: a
    // "?" is resolved below from the first point, and a free end has 0 for component and pin.
    if (firstKind == kEndPin) {
        Crn& k = rec.crn[0];
        std::memset(&k, 0, sizeof k);
        PinPoint(fromComp, fromPin, &k.x, &k.y);
        k.width = uint16_t(curWidth);
        count = 1;
    }
    for (;;) {
        // Null until there is a corner, and taken anew each time round because the step before may
        // have added one.
        Crn* cur = count ? &rec.crn[count - 1] : nullptr;
        int32_t v = 0;
        if (AscTokenIs("L:")) {
            if (!Number(&v)) return 0;
            if (v < 0 || v > layers) {
                AscError(AscMsg(kAscMsgLayerRange), int(v));
                return 0;
            }
            curLayer = v;
            if (cur) cur->layer = uint8_t(v);
        } else if (AscTokenIs("W:")) {
            if (!Number(&v) || !AscInRange("W:", v, 0, kWidthMax)) return 0;
            curWidth = v;
            if (cur) cur->width = uint16_t(v);
        } else if (AscTokenIs("V:")) {
            if (!Number(&v) || !AscInRange("V:", v, 0, vias)) return 0;
            // Unlike layer and width, a via belongs to this corner alone and is not carried over
            // to the next.
            if (cur) cur->via = uint8_t(v);
        } else if (AscTokenIs("[")) {
            int32_t x = 0, y = 0;
            if (!AscReadPoint(&x, &y)) return 0;
            // A point equal to the current corner is merged with it, so a file that repeats the
            // pin's position gets no segment of length zero. Attributes that follow still go to
            // that corner.
            if (!cur || cur->x != x || cur->y != y) {
                if (count >= kConnMaxCorners) {
                    AscError("%s", AscMsg(kAscMsgTooManyCorners));
                    return 0;
                }
                Crn& k = rec.crn[count++];
                std::memset(&k, 0, sizeof k);
                k.x = x;
                k.y = y;
                k.width = uint16_t(curWidth);
                k.layer = uint8_t(curLayer);
            }
        } else if (AscTokenIs("LOCKED")) {
            if (cur) cur->flags |= kCrnLocked;
        } else if (AscTokenIs("LATCHED")) {
            if (cur) cur->flags |= kCrnLatched;
        } else {
            // The first token that is neither attribute nor point stays current as the start of
            // the second end.
            break;
        }
        AscGetToken(kAscName);
    }
    // The pad can be looked up only now, when the first point and its layer are known.
    if (firstKind == kEndQuery) {
        if (count == 0) {
            AscError("%s", AscMsg(kAscMsgTwoCorners));
            return 0;
        }
        if (!PadAt(rec.crn[0].x, rec.crn[0].y, rec.crn[0].layer, &fromComp, &fromPin)) return 0;
    }
    EndKind lastKind;
    int32_t toComp = 0, toPin = 0;
    if (!ReadEnd(false, &lastKind, &toComp, &toPin)) return 0;
    if (lastKind == kEndQuery) {
        if (count == 0) {
            AscError("%s", AscMsg(kAscMsgTwoCorners));
            return 0;
        }
        const Crn& last = rec.crn[count - 1];
        if (!PadAt(last.x, last.y, last.layer, &toComp, &toPin)) return 0;
    } else if (lastKind == kEndPin) {
        int32_t x = 0, y = 0;
        PinPoint(toComp, toPin, &x, &y);
        // A last point already on the pin is not doubled. With just one corner the pin is added
        // all the same, so two pins at one spot still give the two corners that a connection
        // needs.
        bool same = count > 1 && rec.crn[count - 1].x == x && rec.crn[count - 1].y == y;
        if (!same) {
            if (count >= kConnMaxCorners) {
                AscError("%s", AscMsg(kAscMsgTooManyCorners));
                return 0;
            }
            Crn& k = rec.crn[count++];
            std::memset(&k, 0, sizeof k);
            k.x = x;
            k.y = y;
            k.width = uint16_t(curWidth);
            k.layer = uint8_t(curLayer);
        }
    }
    // The same words may follow the second end, LOCKED before LATCHED, and then mark the last
    // corner. The second letter tells the two apart.
    for (const char* word : {"LOCKED", "LATCHED"}) {
        if (!AscTokenIs(word)) continue;
        if (count) rec.crn[count - 1].flags |= word[1] == 'O' ? kCrnLocked : kCrnLatched;
        AscGetToken(kAscName);
    }
    if (count < 2) {
        AscError("%s", AscMsg(kAscMsgTwoCorners));
        return 0;
    }
    // A corner holds the width of the segment that starts at it. The last corner starts none, so
    // its width is not tested.
    if (NetRef(net)->width == 0)
        for (int32_t i = 0; i < count - 1; ++i)
            if (rec.crn[i].width == 0) {
                AscRejected("*NET", kErrNetWidthZero);
                return 0;
            }
    // The table grows by 500 slots while that stays below its limit.
    ConnLayout layout;
    ConnTestLayout(&layout);
    if (ConnCount() >= layout.capacity && layout.capacity + kConnGrow >= kConnLimit) {
        AscTableFull("*NET");
        return 0;
    }
    rec.head.fromComp = int16_t(fromComp);
    rec.head.fromPin = int16_t(fromPin);
    rec.head.toComp = int16_t(toComp);
    rec.head.toPin = int16_t(toPin);
    rec.head.net = int16_t(net);
    rec.head.count = int16_t(count);
    // The slot is taken after the last test, so a refused connection leaves nothing to undo.
    int32_t n = ConnAdd();
    ConnPut(n, &rec);
    return 1;
}

// Each connection starts again from the head's width and from layer 0. When one fails, the net and
// the connections stored before it stay in the design.
int32_t AscReadNet() {
    NetHead h;
    if (!ReadNetHead(h, false)) return 0;
    int32_t n = StoreNetHead(h, false);
    if (!n) return 0;
    while (!AscAtKeyword())
        if (!AscReadNetConn(n, h.width)) return 0;
    return 1;
}

// ---- *SEG -----------------------------------------------------------------------

namespace {

// The width in force for the *SEG in hand: set from the head, changed by "W:" and kept from item
// to item, so that after "L: 1 W: 12" a following "L: 2" without a width is 12 wide too.
int32_t g_segWidth = 0;

// The loose pins handed to the node lists by the read in hand: the rebuild
// places them by their components, which must still have those pins.
struct SegPins {
    // The context that the list belongs to, compared by address and not dereferenced. A list left
    // by another read counts as empty in Uses and is dropped by Add.
    const AscContext* read = nullptr;
    std::vector<std::pair<int16_t, int16_t>> pins;
    void Add(int32_t comp, int32_t pin) {
        if (read != g_asc) {
            read = g_asc;
            pins.clear();
        }
        pins.emplace_back(int16_t(comp), int16_t(pin));
    }
    bool Uses(int32_t comp) const {
        if (read != g_asc) return false;
        for (const auto& p : pins)
            if (p.first == comp) return true;
        return false;
    }
} g_segPins;

} // namespace

// Reads one item whose keyword is current: "P:" a loose pin, "V:" a via at one point, "L:" a run
// of corners on one layer. Each form fills the shared record and hands it to the node lists. The
// token after the item stays current, ready for the next call.
int32_t AscReadSegItem(int32_t net) {
    AscContext& c = Ctx();
    Conn& rec = *ConnScratch();
    std::memset(&rec.head, 0, sizeof rec.head);
    rec.head.net = int16_t(net);
    if (AscTokenIs("P:")) {
        AscGetToken(kAscAny);
        if ((c.kind != kAscWord && c.kind != kAscString) || AscAtKeyword()) {
            AscError("%s", AscMsg(kAscMsgPinMissingSeg));
            return 0;
        }
        char name[kNameMaxChars + 1];
        std::snprintf(name, sizeof name, "%.100s", c.token);
        int32_t comp = CompFind(name);
        if (!comp) {
            AscError(AscMsg(kAscMsgNoComponent), name);
            return 0;
        }
        AscGetToken(kAscAny);
        if (!IsPunct(".")) {
            AscError("%s", AscMsg(kAscMsgSourcePin));
            return 0;
        }
        int32_t pin = 0;
        if (!ReadPin(comp, &pin)) return 0;
        rec.head.fromComp = int16_t(comp);
        rec.head.fromPin = int16_t(pin);
        // The corner may still hold an earlier element, so it is cleared; the count stays 0
        // because the item gives no point.
        std::memset(&rec.crn[0], 0, sizeof rec.crn[0]);
        // Remembered so that a later *COMP cannot take the pin away or move it out of range, and
        // so that AscRebuild can test it once more.
        g_segPins.Add(comp, pin);
        NetNodeListBuild(&rec);
        AscGetToken(kAscAny);
        return 1;
    }
    bool via = AscTokenIs("V:");
    if (!via && !AscTokenIs("L:")) {
        AscError("%s", AscMsg(kAscMsgSyntax));
        return 0;
    }
    int32_t v = 0, layer = 0, type = 0;
    if (!Number(&v)) return 0;
    if (via) {
        if (!AscInRange("V:", v, 0, DbHdr().viaCount)) return 0;
        type = v;
    } else {
        if (v < 0 || v > DbHdr().layerCount) {
            AscError(AscMsg(kAscMsgLayerRange), int(v));
            return 0;
        }
        layer = v;
    }
    AscGetToken(kAscAny);
    // A width is accepted after a layer only. After a via the word is no "[", so the item fails
    // for want of a point.
    if (!via && AscTokenIs("W:")) {
        if (!Number(&v) || !AscInRange("W:", v, 0, kWidthMax)) return 0;
        g_segWidth = v;
        AscGetToken(kAscAny);
    }
    int32_t count = 0;
    while (AscTokenIs("[")) {
        int32_t x = 0, y = 0;
        if (!AscReadPoint(&x, &y)) return 0;
        if (count >= kConnMaxCorners) {
            AscError("%s", AscMsg(kAscMsgTooManyCorners));
            return 0;
        }
        if (via && count >= 1) {
            AscError("%s", AscMsg(kAscMsgViaOneCoord));
            return 0;
        }
        Crn& k = rec.crn[count++];
        std::memset(&k, 0, sizeof k);
        k.x = x;
        k.y = y;
        k.width = uint16_t(g_segWidth);
        k.layer = uint8_t(layer);
        AscGetToken(kAscAny);
        // At most one of the two words is taken for a point.
        if (AscTokenIs("LOCKED") || AscTokenIs("LATCHED")) {
            k.flags = AscTokenIs("LOCKED") ? kCrnLocked : kCrnLatched;
            AscGetToken(kAscAny);
        }
    }
    if (count == 0) {
        AscError("%s", AscMsg(kAscMsgOneCoord));
        return 0;
    }
    // Set after the loop, because starting the corner cleared its via.
    if (via) rec.crn[0].via = uint8_t(type);
    // A via or a single point draws no segment and may therefore have width 0. The net number is
    // tested before its record is looked up.
    if (!via && count > 1 && g_segWidth == 0 && net > 0 && NetRef(net)->width == 0) {
        AscRejected("*SEG", kErrNetWidthZero);
        return 0;
    }
    rec.head.count = int16_t(count);
    NetNodeListBuild(&rec);
    return 1;
}

// Reads the head and then items up to the next keyword. A failed item ends the section, while the
// items before it stay in the node lists.
int32_t AscReadSeg() {
    NetHead h;
    if (!ReadNetHead(h, true)) return 0;
    int32_t n = StoreNetHead(h, true);
    if (!n) return 0;
    // The node lists are rebuilt into connections once the file is read,
    // whether or not a later item fails.
    Ctx().segmentsRead = 1;
    g_segWidth = h.width;
    while (!AscAtKeyword())
        if (!AscReadSegItem(n)) return 0;
    return 1;
}

// The list is matched to a read by the context's address alone, so it is emptied here in case a
// new context lies where a former one was.
void AscBoardStart() {
    g_segPins = SegPins();
    g_segPins.read = g_asc;
}

// ---- *COMP ------------------------------------------------------------------------

int32_t AscReadComp() {
    AscContext& c = Ctx();
    AscGetToken(kAscAny);
    if ((c.kind != kAscWord && c.kind != kAscString) || AscAtKeyword()) {
        AscError("%s", AscMsg(kAscMsgCompName));
        return 0;
    }
    char name[kNameMaxChars + 1];
    std::snprintf(name, sizeof name, "%.100s", c.token);
    NameId id = 0;
    if (!AscIntern(name, &id)) return 0;
    // These record what the element gave: a known component keeps its place and symbol when they
    // are left out. Angle and flags have no such mark, so they start from 0 and replace the stored
    // ones.
    bool hasPos = false, hasSym = false;
    int32_t x = 0, y = 0, sym = 0;
    int16_t angle = 0;
    uint16_t flags = 0;
    AscGetToken(kAscAny);
    while (!AscAtKeyword()) {
        if (AscTokenIs("[")) {
            if (!AscReadPoint(&x, &y)) return 0;
            hasPos = true;
        } else if (AscTokenIs("ROT=")) {
            if (!ReadAngle(&angle)) return 0;
            // ReadAngle has already read the token after the angle; reading another at the end of
            // the loop would lose it.
            continue;
        } else if (AscTokenIs("SYMBOL=")) {
            AscGetToken(kAscAny);
            if (c.kind == kAscNumber) {
                int32_t s = c.number;
                // A number is the symbol's number in the file and goes through the map to its
                // place in the table: with symMap[3] = 7, "SYMBOL= 3" gives 7. The bounds are
                // tested first because s indexes the map.
                if (s < 0 || s > c.symbolCount || c.symMap[s] == 0) {
                    AscError(AscMsg(kAscMsgSymbolCode), int(s));
                    return 0;
                }
                sym = c.symMap[s];
            } else if (c.kind == kAscString) {
                sym = SymFind(c.token);
                if (!sym) {
                    AscError(AscMsg(kAscMsgUndefinedSymbol), c.token);
                    return 0;
                }
            } else {
                AscError("%s", AscMsg(kAscMsgBadSymbolRef));
                return 0;
            }
            hasSym = true;
        } else if (AscTokenIs("NOROUTE")) {
            flags |= kCompNoRoute;
        } else if (AscTokenIs("ROUTE")) {
            flags = uint16_t(flags & ~kCompNoRoute);
        } else if (AscTokenIs("KEY")) {
            flags |= kCompKey;
        } else {
            // An unknown token is logged and passed over; reading goes on and the component can
            // still be stored.
            AscError("%s", AscMsg(kAscMsgSyntax));
        }
        AscGetToken(kAscAny);
    }
    // A new component is appended only once its element was read whole.
    int32_t n = CompFind(name);
    Component rec;
    if (n) {
        CompGet(n, &rec);
    } else {
        if (CompCount() >= kCompMax) {
            AscTableFull("*COMP");
            return 0;
        }
        // The defaults go into a local record while no slot is taken, so the tests that follow can
        // refuse the element without undoing anything.
        DbRecInit(kRecComponent, &rec, CompCount() + 1);
    }
    // A component whose pins are in use keeps at least as many pins.
    if (n && hasSym && sym != rec.symbol && rec.symbol >= 1 &&
        SymPinCount(sym) < SymPinCount(rec.symbol) && (ConnFindComp(n) || g_segPins.Uses(n))) {
        // The message carries the first pin that would be lost: going from 14 pins to 8 reports
        // pin 9.
        AscError(AscMsg(kAscMsgPinMissing), int(SymPinCount(sym) + 1));
        return 0;
    }
    rec.name = id;
    rec.angle = angle;
    rec.flags = flags;
    if (hasPos) rec.x = x, rec.y = y;
    if (hasSym) rec.symbol = int16_t(sym);
    // Connections and loose pins end on the pins of a component in use: its
    // new place keeps them within the coordinate limit.
    if (n && rec.symbol >= 1 && (ConnFindComp(n) || g_segPins.Uses(n)))
        for (int32_t p = 1; p <= SymPinCount(rec.symbol); ++p) {
            // The pin is placed from the new record, so place, angle and symbol are judged as they
            // would become, before the stored component changes.
            PlacedPin placed;
            SymPinGet(&rec, p, &placed);
            if (!InCoord("[x, y]", placed.x) || !InCoord("[x, y]", placed.y)) return 0;
        }
    bool added = false;
    if (!n) {
        n = CompAdd();
        added = true;
        Component fresh;
        CompGet(n, &fresh);
        // The local record was not made from the new slot, so it takes over that slot's record id
        // before it is written back.
        rec.recordId = fresh.recordId;
    }
    // A refused new component is removed again; a known one has not been changed at this point and
    // stays as it was.
    if (ErrCode code = CompPutCheck(n, &rec)) {
        AscRejected("*COMP", code);
        if (added) CompDelete(n);
        return 0;
    }
    CompPut(n, &rec);
    return 1;
}

// ---- *OBS -------------------------------------------------------------------------

namespace {

// The kind a word of a kind table names (count when none), and back.
int32_t KindOfWord(const char* const* words, int32_t count, const char* word) {
    // A word outside the table gives the count itself, so an unknown obstacle word is read as 20,
    // which WordOfKind turns into "OTHER".
    for (int32_t k = 0; k < count; ++k)
        if (std::strcmp(word, words[k]) == 0) return k;
    return count;
}

const char* WordOfKind(const char* const* words, int32_t count, int32_t kind) {
    return kind >= 0 && kind < count ? words[kind] : "OTHER";
}

} // namespace

namespace {

// The position in the table is the kind number, KEEPOUT being 1, so reordering the words would
// change what a stored kind means.
const char* const kObsKindWords[20] = {"OUTLINE", "KEEPOUT",  "AVOID",   "NOVIA",   "KEEPIN",
                                       "TEXT",    "NULL",     "CDETAIL", "CKEEPIN", "CKEEPOUT",
                                       "CINNER",  "COUTER",   "MATRIX",  "GKEEPIN", "GKEEPOUT",
                                       "HKEEPIN", "HKEEPOUT", "CVOID",   "CPOUR",   "SHAVABLE"};

// The owner after "SYM=": minus a component, 0 the board, or a symbol by
// its number in the file, which goes through the symbol map like the
// footprint of a component; a symbol the file did not define (or that was
// refused) is out of range.
bool ReadOwner(int16_t* owner) {
    int32_t v = 0;
    // Minus 3 means component 3. The lower bound is the present component count, so a component
    // has to be read before an element can name it as owner.
    if (!Number(&v) || !AscInRange("SYM=", v, -CompCount(), INT16_MAX)) return false;
    if (v <= 0) {
        *owner = int16_t(v);
        return true;
    }
    const AscContext& c = Ctx();
    const int32_t s = v <= c.symbolCount ? c.symMap[v] : 0;
    // For an undefined symbol s is 0 and the range becomes 1 to 0, which is empty, so the refusal
    // takes the same path as other range errors.
    if (!AscInRange("SYM=", v, 1, s ? INT16_MAX : 0)) return false;
    *owner = int16_t(s);
    return true;
}

// Kept and reused from one obstacle to the next, so points of an earlier one remain beyond the
// current count.
Obstacle* ObsScratch() {
    static std::unique_ptr<Obstacle> scratch(new Obstacle());
    return scratch.get();
}

} // namespace

int32_t AscObsKind(const char* word) {
    return KindOfWord(kObsKindWords, 20, word);
}

const char* AscObsKindWord(int32_t kind) {
    return WordOfKind(kObsKindWords, 20, kind);
}

// Gathers the whole obstacle in the shared record and stores it at the end. "ARC:" and "CRNW:" go
// to the point read last and the other attributes to the head. Unlike in *COMP, an unknown token
// is passed over without a message.
int32_t AscReadObs() {
    AscContext& c = Ctx();
    AscGetToken(kAscAny);
    if ((c.kind != kAscWord && c.kind != kAscString) || AscAtKeyword()) {
        AscError("%s", AscMsg(kAscMsgObsType));
        return 0;
    }
    Obstacle& rec = *ObsScratch();
    std::memset(&rec.head, 0, sizeof rec.head);
    ObsHead& h = rec.head;
    h.kind = uint8_t(AscObsKind(c.token));
    // One field holds four cases: kObsNoNet, 0 for ANYNET, a net number as it is, or a pin number
    // negated, so "PINNUMBER: 5" is stored as -5. The last of these words in the element wins.
    h.net = kObsNoNet;
    int32_t count = 0, v = 0;
    AscGetToken(kAscAny);
    while (!AscAtKeyword()) {
        if (AscTokenIs("[")) {
            int32_t x = 0, y = 0;
            if (!AscReadPoint(&x, &y)) return 0;
            if (count >= kObsMaxPoints) {
                AscError("%s", AscMsg(kAscMsgTooManyCorners));
                return 0;
            }
            ObsPoint& p = rec.pt[count++];
            std::memset(&p, 0, sizeof p);
            p.x = x;
            p.y = y;
        } else if (AscTokenIs("ARC:")) {
            AscGetToken(kAscWord);
            // A word other than CW or CCW leaves both the point and the head unchanged.
            uint16_t arc = AscTokenIs("CW") ? kObsPtArcCw : AscTokenIs("CCW") ? kObsPtArcCcw : 0;
            if (arc) {
                if (count) rec.pt[count - 1].flags = arc;
                h.flags = kObsHasArcs;
            }
        } else if (AscTokenIs("CRNW:")) {
            if (!Number(&v) || !AscInRange("CRNW:", v, 0, INT16_MAX)) return 0;
            if (count) rec.pt[count - 1].width = int16_t(v);
        } else if (AscTokenIs("L:")) {
            if (!Number(&v) || !AscInRange("L:", v, 0, DbHdr().layerCount)) return 0;
            h.layer = uint8_t(v);
        } else if (AscTokenIs("W:")) {
            if (!Number(&v) || !AscInRange("W:", v, 0, kCoordLimit)) return 0;
            h.width = v;
        } else if (AscTokenIs("SYM=")) {
            if (!ReadOwner(&h.owner)) return 0;
        } else if (AscTokenIs("NONET")) {
            h.net = kObsNoNet;
        } else if (AscTokenIs("NETNUMBER:")) {
            // The number is tested against the nets present so far, so the nets have to be read
            // before an obstacle refers to them.
            if (!Number(&v) || !AscInRange("NETNUMBER:", v, 1, NetCount())) return 0;
            h.net = int16_t(v);
        } else if (AscTokenIs("PINNUMBER:")) {
            if (!Number(&v) || !AscInRange("PINNUMBER:", v, 1, kPinNumberMax)) return 0;
            h.net = int16_t(-v);
        } else if (AscTokenIs("ANYNET")) {
            h.net = 0;
        }
        AscGetToken(kAscAny);
    }
    if (count < 2) {
        AscError("%s", AscMsg(kAscMsgObsCorners));
        return 0;
    }
    h.count = int16_t(count);
    if (ObsCount() >= kObsMax) {
        AscTableFull("*OBS");
        return 0;
    }
    // The put check takes the obstacle's number, so a slot is appended first and deleted again
    // when the check refuses.
    int32_t o = ObsAppend();
    ObsHead defaults;
    {
        auto fresh = std::make_unique<Obstacle>();
        DbRecInit(kRecObstacle, fresh.get(), o);
        defaults = fresh->head;
    }
    // The head was cleared at the start, so name and record id are taken from a freshly
    // initialised record; otherwise the put would write zeros there.
    h.name = defaults.name;
    h.recordId = defaults.recordId;
    if (ErrCode code = ObsPutCheck(o, &rec)) {
        AscRejected("*OBS", code);
        ObsDelete(o);
        return 0;
    }
    ObsPut(o, &rec);
    return 1;
}

// ---- *NOTE and *TEXT ----------------------------------------------------------------

int32_t AscReadNote() {
    if (!AscGetToken(kAscString)) return 0;
    char text[kTextChars];
    // Copied out before the next token takes the place of this one.
    std::snprintf(text, sizeof text, "%.100s", Ctx().token);
    AscGetToken(kAscAny);
    if (!NoteAdd(text)) {
        AscTableFull("*NOTE");
        return 0;
    }
    return 1;
}

namespace {

// As with the obstacle words, the position is the kind number: STATIC is 0, and a word not listed
// is read as 7.
const char* const kTextKindWords[7] = {"STATIC",  "CNAME",   "SNAME",  "PNAME",
                                       "PINNAME", "CDETAIL", "SDETAIL"};

} // namespace

int32_t AscTextKind(const char* word) {
    return KindOfWord(kTextKindWords, 7, word);
}

const char* AscTextKindWord(int32_t kind) {
    return WordOfKind(kTextKindWords, 7, kind);
}

int32_t AscReadText() {
    AscContext& c = Ctx();
    AscGetToken(kAscAny);
    if ((c.kind != kAscWord && c.kind != kAscString) || AscAtKeyword()) {
        AscError("%s", AscMsg(kAscMsgTextString));
        return 0;
    }
    BoardText rec;
    std::memset(&rec, 0, sizeof rec);
    std::snprintf(rec.text, sizeof rec.text, "%.100s", c.token);
    AscGetToken(kAscAny);
    if ((c.kind != kAscWord && c.kind != kAscString) || AscAtKeyword()) {
        AscError("%s", AscMsg(kAscMsgTextType));
        return 0;
    }
    rec.kind = uint8_t(AscTextKind(c.token));
    // These three values stand when the element gives no "W:", "H:" or "RATIO:".
    rec.width = 600;
    rec.height = 4500;
    rec.ratio = 100;
    int32_t v = 0;
    // The ratio is judged after the whole element was read, when the current line may be further
    // on, so the line of "RATIO:" is kept for the message.
    int32_t ratioLine = 0;
    AscGetToken(kAscAny);
    while (!AscAtKeyword()) {
        if (AscTokenIs("[")) {
            if (!AscReadPoint(&rec.x, &rec.y)) return 0;
        } else if (AscTokenIs("L:")) {
            if (!Number(&v) || !AscInRange("L:", v, 0, DbHdr().layerCount)) return 0;
            rec.layer = uint8_t(v);
        } else if (AscTokenIs("SYM=")) {
            if (!ReadOwner(&rec.owner)) return 0;
        } else if (AscTokenIs("ROT=")) {
            if (!ReadAngle(&rec.angle)) return 0;
            // As in *COMP, the token after the angle is already current.
            continue;
        } else if (AscTokenIs("W:")) {
            if (!Number(&v) || !AscInRange("W:", v, 0, kCoordLimit)) return 0;
            rec.width = v;
        } else if (AscTokenIs("H:")) {
            if (!Number(&v) || !AscInRange("H:", v, 0, kCoordLimit)) return 0;
            rec.height = v;
        } else if (AscTokenIs("RATIO:")) {
            // Within the field here; within the ratio's range by the put
            // check below, whose refusal is reported at this line.
            if (!Number(&v) || !AscInRange("RATIO:", v, INT16_MIN, INT16_MAX)) return 0;
            rec.ratio = int16_t(v);
            ratioLine = AscLineNumber();
        } else if (AscTokenIs("M:")) {
            if (!Number(&v)) return 0;
            // The lowest bit alone decides: 1 and 3 set the mirror flag, 0 and 2 clear it.
            rec.flags = (v & 1) ? kTextFlagMirrored : 0;
        } else if (AscTokenIs("R:")) {
            if (!Number(&v) || !AscInRange("R:", v, 0, kCoordLimit)) return 0;
            rec.r = v;
        }
        AscGetToken(kAscAny);
    }
    if (TextCount() >= kTextMax) {
        AscTableFull("*TEXT");
        return 0;
    }
    // The slot is added before the check, which takes its number, and the cleared record takes
    // over the slot's name and record id.
    int32_t t = TextAdd();
    BoardText defaults;
    TextGet(t, &defaults);
    rec.name = defaults.name;
    rec.recordId = defaults.recordId;
    rec.value50 = 0;
    int32_t number = 0;
    // The check hands back a value in number, which the message about the ratio shows. A refused
    // text gives up its slot.
    if (ErrCode code = TextPutCheck(t, &rec, &number)) {
        if (code == kErrTextPutRatio)
            AscOutOfRangeAt(ratioLine, "RATIO:", number);
        else
            AscRejected("*TEXT", code);
        TextDelete(t);
        return 0;
    }
    TextPut(t, &rec);
    return 1;
}

// ---- the rebuild after a read with segments ------------------------------------------

void AscRebuild() {
    DbHeader h;
    DbGetHeader(&h);
    // The reader gathers no loose outline segments; both obstacle steps
    // run on empty lists.
    ObsLooseList none = {nullptr, 0};
    ObsFromNodesEnd(&none);
    // Every loose pin must still be there; otherwise the segments are
    // dropped.
    if (g_segPins.read == g_asc && g_asc)
        for (const auto& p : g_segPins.pins) {
            // The component number is compared with the count before the lookup, and the symbol is
            // tested before its pins are counted.
            const Component* c = p.first <= CompCount() ? CompRef(p.first) : nullptr;
            if (!c || c->symbol < 1 || p.second > SymPinCount(c->symbol)) {
                AscError(AscMsg(kAscMsgPinMissing), int(p.second));
                // One missing pin discards the node lists as a whole, not just its own entry, so
                // the search stops here.
                NetNodeListFree();
                break;
            }
        }
    // The pins have served their purpose once tested; emptying the list keeps them out of a later
    // read.
    g_segPins = SegPins();
    AscOrderNets();
    ObsFromNodes(&none);
}
