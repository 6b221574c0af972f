// Find tries, in order: "component.pin" (the component by name or by its
// upper-case name, the pin by name from the last pin down), an x,y pair
// from the origin, a component name (its first pin), a wild-card match
// over the components. A text with a comma is never taken for
// "component.pin", so that decimals in a coordinate pair are read as such.
#include "shell/findlayer.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/comps.h"
#include "db/dbheader.h"
#include "db/lang.h"
#include "db/layers.h"
#include "db/names.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "db/strutil.h"
#include "db/symbols.h"
#include "db/value.h"
#include "shell/curobject.h"
#include "shell/msgline.h"
#include "shell/postcmd.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"

namespace {

enum : int32_t {
    kMsgNoComponent = 31956,
    kMsgNoPin = 31957,
    kMsgNoMatch = 31958,
    kMsgSpecifyLayer = 31963,
    kMsgLayerRange = 31964,
};

// Returns the component's number, or 0 when neither spelling is known. The text as typed is tried
// first, so a name stored in mixed case is still found before its upper-case twin.
int32_t CompByName(const char* name) {
    int32_t c = CompFind(name);
    if (c > 0) return c;
    char upper[kFindTextMax + 1];
    std::snprintf(upper, sizeof upper, "%s", name);
    // The cast matters: toupper on a negative char is undefined, and accented letters may be
    // negative.
    for (char* p = upper; *p; ++p)
        *p = char(std::toupper(static_cast<unsigned char>(*p)));
    c = CompFind(upper);
    return c > 0 ? c : 0;
}

// A symbol number outside 1 to SymCount counts as no pins, so the pin loop in FindTarget does not
// run and CompPoint falls back to the component's own position.
int32_t PinCountOf(int32_t c) {
    const Component* comp = CompRef(c);
    if (comp->symbol < 1 || comp->symbol > SymCount()) return 0;
    SymbolInfo info;
    SymInfoGet(comp->symbol, &info);
    return info.pinCount;
}

void PinPoint(int32_t c, int32_t p, FindResult* r) {
    PlacedPin pin;
    CompPinXY(c, p, &pin);
    r->x = pin.x;
    r->y = pin.y;
}

// The first pin's position, or the component's without pins.
void CompPoint(int32_t c, FindResult* r) {
    if (PinCountOf(c) > 0) {
        PinPoint(c, 1, r);
    } else {
        r->x = CompRef(c)->x;
        r->y = CompRef(c)->y;
    }
}

} // namespace

FindResult FindTarget(const char* text, const FindOrigin& origin) {
    FindResult r{};
    char comp[kFindTextMax + 1] = "", pin[kFindTextMax + 1] = "";
    // "U1.7" splits into "U1" and "7"; "U1." fills only one field and goes on to the searches
    // below. The widths of 24 must stay equal to kFindTextMax, as the buffers hold that many
    // characters plus the terminator. Once the text splits, the answer is final: a missing
    // component or pin returns its alert without trying the later searches.
    if (!std::strchr(text, ',') && std::sscanf(text, "%24[^.].%24s", comp, pin) == 2) {
        int32_t c = CompByName(comp);
        if (!c) {
            r.message = kMsgNoComponent;
            return r;
        }
        // Counting down makes the highest-numbered pin win when names repeat. The pin name must
        // match in case, unlike the component's.
        for (int32_t p = PinCountOf(c); p >= 1; --p) {
            if (std::strcmp(NameText(SymPinRef(CompRef(c)->symbol, p)->name), pin) == 0) {
                PinPoint(c, p, &r);
                return r;
            }
        }
        r.message = kMsgNoPin;
        return r;
    }
    // INT_MAX marks a coordinate that was not read; both must change for the text to count as a
    // pair. A parsed 1200, 4300 with the origin at 1000, 2000 gives the target 2200, 6300.
    int32_t x = INT_MAX, y = INT_MAX;
    ValueParsePair(text, &x, &y);
    if (x != INT_MAX && y != INT_MAX) {
        r.x = origin.x + x;
        r.y = origin.y + y;
        return r;
    }
    if (int32_t c = CompByName(text)) {
        CompPoint(c, &r);
        return r;
    }
    // The lowest-numbered match wins; further matches are not reported.
    for (int32_t c = 1; c <= CompCount(); ++c) {
        if (StrMatchWild(NameText(CompRef(c)->name), text)) {
            CompPoint(c, &r);
            r.wildCard = true;
            return r;
        }
    }
    r.message = kMsgNoMatch;
    return r;
}

FindOrigin FindOriginOf() {
    const DbHeader& h = DbHdr();
    AppWindow* w = gCurWin;
    // The range check keeps an outdated object number from reaching CompRef.
    if (w && w->kind == kKindLibrary && w->current.kind == kInfoComp && w->current.number > 0 &&
        w->current.number <= CompCount()) {
        const Component* c = CompRef(w->current.number);
        return {c->x, c->y};
    }
    return {h.originX, h.originY};
}

void FindShowTarget(int32_t x, int32_t y) {
    const DbHeader& h = DbHdr();
    // The differences are signed, so a point outside the box gives a negative one and counts as
    // near. A box less than 60,000 units wide or high makes every target near.
    bool near = x - h.dispMinX < kFindNearEdge || h.dispMaxX - x < kFindNearEdge ||
                y - h.dispMinY < kFindNearEdge || h.dispMaxY - y < kFindNearEdge;
    if (near) ZoomTo(x, y, h.width, h.height);
    Host().Placeholder("ShowTargetPoint", 0);
}

bool FindApply(const char* text) {
    FindResult r = FindTarget(text, FindOriginOf());
    if (r.message) {
        ShellAlertId(r.message);
        return false;
    }
    if (r.wildCard) ShellAlertId(kMsgWildCard);
    FindShowTarget(r.x, r.y);
    return true;
}

// Writes *layer only on success. A null text is treated as empty, and trailing spaces are dropped
// before comparing.
int32_t DrawLayerParse(const char* text, int32_t* layer) {
    char t[kLayerTextMax + 1];
    std::snprintf(t, sizeof t, "%s", text ? text : "");
    for (size_t n = std::strlen(t); n > 0 && t[n - 1] == ' ';)
        t[--n] = 0;
    if (!t[0]) return kMsgSpecifyLayer;
    int32_t count = DbHdr().layerCount;
    // Names are tried before numbers: if layer 5 is named "2", the text "2" gives 5.
    for (int32_t l = 1; l <= count; ++l) {
        const Layer* rec = LayerRef(l);
        const NameId names[3] = {rec->name, rec->shortName, rec->className};
        for (NameId id : names) {
            if (id && std::strcmp(NameText(id), t) == 0) {
                *layer = l;
                return 0;
            }
        }
    }
    char* end = nullptr;
    long n = std::strtol(t, &end, 10);
    // Any character left after the digits, as in "3x", refuses the text as naming no layer.
    if (end == t || *end) return kMsgSpecifyLayer;
    // Zero is accepted although the layers count from 1. With four layers, 4 passes and 5 is
    // refused; a number too large for long is clamped by strtol and refused here too.
    if (n < 0 || n > count) return kMsgLayerRange;
    *layer = int32_t(n);
    return 0;
}

bool DrawLayerApply(const char* text) {
    int32_t layer = 0;
    if (int32_t message = DrawLayerParse(text, &layer)) {
        ShellAlertId(message);
        return false;
    }
    ShellPostAppCommand(kCmdConnDisplay + layer);
    return true;
}
