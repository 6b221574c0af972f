// The report formatters. Lengths are summed as doubles; a length's text
// takes the display's unit factor and decimals, whole numbers rounding
// halves away from zero.
#include "edit/reportformat.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "db/comps.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/hdrunits.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/records.h"
#include "db/symbols.h"
#include "db/value.h"
#include "edit/edithost.h"

namespace {

// Turns database records into the text of the Details reports. The pin and location helpers return
// strings built from one another, while formatRouteCounts measures a connection and can also print
// the result through DetailsLine, which passes each line to the host. Lengths follow the display
// units in g_hdrUnits. The attribute-name lists are the one state kept here: AttrListLoad has to
// fill a list before AttrListName can find a name in it.
enum : ErrCode {
    kErrPinNameComp = 50620,
    kErrAttrListFirst = 33221, // 33221..33223 for lists 0..2
};
enum : int32_t { kUnitKindDatabase = 6 };

std::vector<AttrListItem> s_lists[kAttrLists];

} // namespace

void DetailsLine(const std::string& line) {
    EHost().detailsPrint(line);
}

void DetailsLinef(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it runs on a copy and leaves args fresh for
    // the second pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size_t(n > 0 ? n : 0), '\0');
    // The extra byte is the string's own terminator, where vsnprintf puts its closing zero.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    DetailsLine(text);
}

std::string CoordUser(int32_t value, bool isX) {
    const DbHeader& h = DbHdr();
    // With offsetX 1000, an x of 1500 is formatted as 500.
    const int64_t v = int64_t(value) - (isX ? h.offsetX : h.offsetY);
    return ValueFormat(int32_t(v));
}

std::string formatLocation(const char* label, int32_t x, int32_t y) {
    return std::string(label) + "[" + CoordUser(x, true) + "," + CoordUser(y, false) + "]";
}

std::string LengthText(double length) {
    // In database units the length is printed as it is, without the header's scale and digits.
    const bool database = g_hdrUnits.unitKind == kUnitKindDatabase;
    const double value = length * (database ? 1.0 : g_hdrUnits.scale);
    const int digits = database ? 0 : int(g_hdrUnits.digits);
    char text[64];
    if (digits > 0)
        std::snprintf(text, sizeof text, "%5.*f", digits, value);
    else
        std::snprintf(text, sizeof text, "%ld", long(std::llround(value)));
    return text;
}

std::string SymPinName(int32_t symbol, int32_t pin) {
    // The symbol is checked before SymPinCount is asked about it; a symbol or pin out of range
    // falls back to the pin's number.
    if (symbol >= 1 && symbol <= SymCount() && pin >= 1 && pin <= SymPinCount(symbol))
        return NameText(SymPinRef(symbol, pin)->name);
    return std::to_string(pin);
}

bool ConnEndsAt(const Conn* conn, int32_t comp, int32_t pin) {
    const ConnHead& h = conn->head;
    return (h.fromComp == comp && h.fromPin == pin) || (h.toComp == comp && h.toPin == pin);
}

std::string PinText(int32_t comp, int32_t pin) {
    if (comp < 1 || comp > CompCount()) return "Node";
    const Component* c = CompRef(comp);
    return std::string(NameText(c->name)) + "." + SymPinName(c->symbol, pin);
}

std::string formatPinName(const Conn* conn, int32_t comp) {
    if (comp < 0 || comp > CompCount()) ErrReport(kErrPinNameComp, comp);
    const ConnHead& h = conn->head;
    // The ends are swapped only when the component is at the to end alone. If both ends are on it,
    // or neither is, the stored order stays.
    const bool reversed = comp != 0 && comp == h.toComp && comp != h.fromComp;
    const std::string from = reversed ? PinText(h.toComp, h.toPin) : PinText(h.fromComp, h.fromPin);
    const std::string to = reversed ? PinText(h.fromComp, h.fromPin) : PinText(h.toComp, h.toPin);
    std::string line = from + " to " + to;
    if (comp != 0) {
        // A net number out of range prints as an empty name in the quotes.
        const char* net = h.net >= 1 && h.net <= NetCount() ? NameText(NetRef(h.net)->name) : "";
        line += std::string(" Net \"") + net + "\"";
    }
    return line;
}

void formatRouteCounts(const Conn* conn, double* routedOut, double* unroutedOut, int32_t* viasOut,
                       bool show) {
    const int32_t count = conn->head.count;
    double routed = 0, unrouted = 0;
    int32_t vias = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Crn& a = conn->crn[i];
        if (a.via) ++vias;
        // The last corner can carry a via but starts no segment, so the loop stops after counting
        // its via and before reading past the end.
        if (i + 1 >= count) break;
        const Crn& b = conn->crn[i + 1];
        // Subtracting as doubles avoids integer overflow. A corner's layer belongs to the segment
        // that starts there, and layer 0 means unrouted.
        const double d = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        (a.layer ? routed : unrouted) += d;
    }
    if (show) {
        DetailsLine("  " + LengthText(routed) + " Routed\r  " + LengthText(unrouted) + " Unrouted");
        if (vias > 1) DetailsLinef("  %d Vias", int(vias));
        if (vias == 1) DetailsLinef("  %d Via", int(vias));
        for (int32_t i = 1; i + 1 < count; ++i) {
            const Crn& before = conn->crn[i - 1];
            const Crn& at = conn->crn[i];
            // Segments on layers 1 and 2 that meet at a corner without a via are reported, once
            // per connection. An unrouted segment on either side does not count as a layer change.
            if (before.layer && at.layer && before.layer != at.layer && !at.via) {
                DetailsLine("  Missing via");
                break;
            }
        }
    }
    if (routedOut) *routedOut = routed;
    if (unroutedOut) *unroutedOut = unrouted;
    if (viasOut) *viasOut = vias;
}

int32_t attrListCount(int32_t list) {
    // An unknown list counts as empty, so AttrListName returns "" for it without reaching the
    // error in attrListEntry.
    if (list < 0 || list >= kAttrLists) return 0;
    return int32_t(s_lists[list].size());
}

void attrListEntry(int32_t entry, int32_t list, AttrListItem* out) {
    // A bad list number is reported under the spare list's code, 33221 + 2 = 33223, with the list
    // number as the detail.
    if (list < 0 || list >= kAttrLists) ErrReport(int32_t(kErrAttrListFirst) + int32_t(kAttrListSpare), list);
    if (entry < 0 || entry >= attrListCount(list)) ErrReport(int32_t(kErrAttrListFirst) + list, entry);
    *out = s_lists[list][size_t(entry)];
}

std::string AttrListName(int32_t list, int32_t key) {
    // When ids repeat, the later entry wins: with the key at entries 0 and 2, the name of entry 2
    // is returned.
    for (int32_t e = attrListCount(list) - 1; e >= 0; --e) {
        AttrListItem item;
        attrListEntry(e, list, &item);
        if (item.id == key) return item.name;
    }
    return "";
}

void AttrListLoad(int32_t list, const AttrListItem* items, int32_t count) {
    if (list < 0 || list >= kAttrLists) return;
    // The entries are copied, so the caller keeps its array; a count of 0 empties the list.
    s_lists[list].assign(items, items + count);
}
