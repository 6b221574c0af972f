// The highlight walk per object kind. Components with any of the flag
// bits 0x2101 (0x2105 for a via type) are not drawn; a component whose
// footprint is missing, or a connection whose ends name no component, is
// an internal error.
#include "shell/highlight.h"

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/err.h"
#include "db/pool.h"
#include "db/records.h"
#include "db/symbols.h"
#include "shell/curobject.h"
#include "shell/shellstate.h"

// Turns one object reference into calls on these draw hooks. HighlightObject picks the walk by
// kind: components, via types and nets are broken down into pads, outlines and connections by the
// helpers, while the remaining drawable kinds go straight to their hook. highlightCurrent draws
// the object remembered in g_shell.highlighted plainly before it remembers and highlights the new
// one. highlightForget clears that memory without drawing.
HighlightDrawOps g_highlightDraw;

namespace {

// The via mask adds bit 0x0004: a component with just that bit set is left out of a via type's
// highlight but still drawn for its net, footprint or package.
enum : uint16_t {
    kCompSkip = 0x2101,
    kCompSkipForVia = 0x2105,
};
enum : int32_t {
    kErrCompSymbol = 56071,
    kErrCompSymbolDetail = 580,
    kErrCompPin = 56072,
    kErrCompPinDetail = 606,
    kErrConnEnd = 56069,
    kErrConnEndDetail = 650,
};

int32_t PinCount(int32_t c) {
    const Component* comp = CompRef(c);
    if (comp->symbol < 1 || comp->symbol > SymCount()) ErrReport(kErrCompSymbol, kErrCompSymbolDetail);
    SymbolInfo info;
    SymInfoGet(comp->symbol, &info);
    return info.pinCount;
}

void Pad(int32_t c, int32_t pin, int32_t mode) {
    if (g_highlightDraw.pad) g_highlightDraw.pad(c, pin, mode);
}

// One pin (sub) or all pins and the outline.
void Component1(int32_t c, int32_t sub, int32_t mode) {
    // Counted even for a single pin, because the count checks the footprint and is the upper bound
    // for sub.
    int32_t pins = PinCount(c);
    if (sub > 0) {
        if (sub > pins) ErrReport(kErrCompPin, kErrCompPinDetail);
        Pad(c, sub, mode);
        return;
    }
    for (int32_t p = 1; p <= pins; ++p)
        Pad(c, p, mode);
    if (g_highlightDraw.outline) g_highlightDraw.outline(c, mode);
}

bool Skipped(int32_t c, uint16_t bits) {
    return (CompRef(c)->flags & bits) != 0;
}

void ViaType(int32_t thru, int32_t mode) {
    for (int32_t c = 1; c <= CompCount(); ++c) {
        // Tested before PinCount, so a skipped component with a missing footprint raises no error.
        if (Skipped(c, kCompSkipForVia)) continue;
        const Component* comp = CompRef(c);
        int32_t pins = PinCount(c);
        // The via type is compared pin by pin, so a component may have just some of its pads
        // drawn, and its outline is left alone.
        for (int32_t p = 1; p <= pins; ++p)
            if (SymPinRef(comp->symbol, p)->thru == thru) Pad(c, p, mode);
    }
}

void Net1(int32_t net, int32_t mode) {
    for (int32_t n = 1; n <= ConnCount(); ++n) {
        const ConnHead& h = ConnRef(n)->head;
        if (h.net != net) continue;
        if (g_highlightDraw.conn) g_highlightDraw.conn(n, mode);
        const int32_t ends[2][2] = {{h.fromComp, h.fromPin}, {h.toComp, h.toPin}};
        for (const auto& end : ends) {
            // Checked before Skipped, which reads the component record by this number.
            if (end[0] < 1 || end[0] > CompCount()) ErrReport(kErrConnEnd, kErrConnEndDetail);
            if (!Skipped(end[0], kCompSkip) && end[1] > 0) Pad(end[0], end[1], mode);
        }
    }
}

} // namespace

void HighlightObject(const ObjRef& ref, int32_t mode) {
    int32_t n = ref.number;
    if (n <= 0) return;
    switch (ref.kind) {
    case kInfoThru:
        ViaType(n, mode);
        break;
    case kInfoSymbol:
    case kInfoPackage:
        for (int32_t c = 1; c <= CompCount(); ++c) {
            const Component* comp = CompRef(c);
            int32_t owner = ref.kind == kInfoSymbol ? comp->symbol : comp->package;
            if (owner == n && !Skipped(c, kCompSkip)) Component1(c, ref.sub, mode);
        }
        break;
    case kInfoComp:
        // A number past the last component is ignored here, whereas a connection end out of range
        // is reported.
        if (n <= CompCount() && !Skipped(n, kCompSkip)) Component1(n, ref.sub, mode);
        break;
    case kInfoNet:
        Net1(n, mode);
        break;
    case kInfoObstacle:
        if (g_highlightDraw.obstacle) g_highlightDraw.obstacle(n, mode);
        break;
    case kInfoText:
        if (g_highlightDraw.text) g_highlightDraw.text(n, mode);
        break;
    case kInfoMarker:
        if (g_highlightDraw.marker) g_highlightDraw.marker(n, mode);
        break;
    default:
        break; // layers, connections, notes, attributes, reports
    }
}

void highlightCurrent() {
    AppWindow* w = gCurWin;
    if (!w || w->current.number == 0) return;
    ObjRef previous = g_shell.highlighted;
    // Plain first: where the two objects share pads, the highlight has to be the last drawing.
    if (previous.kind) HighlightObject(previous, kDrawPlain);
    g_shell.highlighted = w->current;
    HighlightObject(w->current, kDrawHighlighted);
}

void highlightForget() {
    const ObjRef& h = g_shell.highlighted;
    if (!h.kind) return;
    void* record = ScratchPush();
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltItemHeader header;
        AltGet(n, &header, record);
        // h refers to g_shell.highlighted itself, so the reset below also empties h; the loop must
        // end there. Leaving by break keeps ScratchPop paired with ScratchPush.
        if (header.type == h.kind && header.index == h.number) {
            g_shell.highlighted = ObjRef{};
            break;
        }
    }
    ScratchPop(record);
}
