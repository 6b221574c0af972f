// The object information. The map is gathered on the board window's
// active layer within half the routing grid of the point; a connection's
// lines describe the corner nearest the last mouse-down point.
#include "edit/objinfo.h"

#include <string>

#include "db/attrs.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/geom.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/packages.h"
#include "db/records.h"
#include "db/symbols.h"
#include "db/thru.h"
#include "db/value.h"
#include "edit/detailsreports.h"
#include "edit/edithost.h"
#include "edit/reportformat.h"
#include "edit/urtool.h"
#include "router/gather.h"
#include "router/mzgrid.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "shell/shellstate.h"
#include "shell/views.h"

namespace {

enum : ErrCode { kErrInfoType = 56483 };
enum : int32_t {
    kGatherInfo = 3, // the probe kind of the query: the largest clearance of each class
    kAttrRenameKind = 3,
    kShapeKindCustom = 2, // pad shape counts from this are custom pads
};

// Net flags of the connection lines.
enum : uint16_t {
    kNetOff = 0x01,
    kNetNoCopperShare = 0x08,
    kNetNoDynamic = 0x10,
    kNetReconnect = 0x20,
};

const char* const kPadShapes[] = {", Undefined", ", Round", ", Square", ", Oblong",
                                  ", Rectangle", ", Oval",  ", Thermal", ", Annular"};
// The number of names in kPadShapes, which padInfo checks a shape code against before using it as
// an index. A code of 8 or more therefore prints as Undefined instead of reading past the table,
// and the two must grow together.
enum : int32_t { kPadShapesNamed = 8 };

// The reconnect rules, by bit, in the order they are tried.
struct Rule {
    uint8_t bit;
    const char* name;
};
constexpr Rule kRules[] = {{0x01, "None"},           {0x02, "Vertical"},
                           {0x04, "Horizontal"},     {0x08, "Min Orthogonal"},
                           {0x10, "Std Orthogonal"}, {0x20, "Max Orthogonal"},
                           {0x40, "High Speed"}};

AppWindow* Board() {
    AppWindow* w = BoardWindowAppWindow();
    return w ? w : FrontAppWindowOf();
}

std::string Name(NameId id) {
    return NameText(id);
}

} // namespace

// Turns each gathered reference into one block of lines through objInfoOne. The checks on the box,
// the object table and the map come first because the references are looked up in that table; when
// one fails, the query returns without writing a line.
void urObjInfo(int32_t x, int32_t y) {
    const MzBox& e = g_mzGrid.extent;
    if (x < e.minX || x > e.maxX || y < e.minY || y > e.maxY || !UrBoxSet()) return;
    if (!ObjTableValid() || !MapReady() || MapLayerCount() < 1) return;
    int32_t layer = Board()->activeLayer;
    // An active layer the map does not have falls back to layer 1: on a map of two layers, both 0
    // and 5 query layer 1.
    if (layer < 1 || layer > MapLayerCount()) layer = 1;
    ObjList list;
    GatherBox(x, y, x, y, kGatherInfo, layer, g_mzGrid.g / 2, &list);
    for (int32_t i = 0; i < list.count; ++i) {
        objInfoOne(list.entry[i]);
        DetailsLine("");
    }
}

// The sign of the reference decides its meaning: 0 is no object, a negative value is a net number
// negated (-12 is net 12), and a positive one is resolved through the object table. A net number
// above NetCount() still gets its line, with an empty name, because NetRef is not called for it.
void objInfoOne(int32_t reference) {
    if (reference == 0) return;
    if (reference < 0) {
        const int32_t net = -reference;
        const char* name = net <= NetCount() ? NameText(NetRef(net)->name) : "";
        DetailsLinef("Net:\"%s\" (#%d)", name, int(net));
        return;
    }
    MapObj o;
    ObjGet(reference, &o);
    switch (o.type) {
    case kObjPad: padInfo(o.index, o.link); break;
    case kObjConn: connInfo(o.index); break;
    case kObjObstacle: ObstacleReport(o.index); break;
    case kObjEdge: DetailsLine("Overloaded map"); break;
    default: ErrReport(kErrInfoType, o.type);
    }
}

void padInfo(int32_t comp, int32_t pin) {
    const Component* c = CompRef(comp);
    PlacedPin placed;
    CompPinXY(comp, pin, &placed);
    DetailsLine(Name(c->name) + "." + SymPinName(c->symbol, pin));
    // Undefined stands until the pad gives a better answer. The thrucode and the layer are both
    // range-checked first because they index the padstack, and Custom is decided by the shape
    // count before the first shape's code is looked at.
    std::string shape = kPadShapes[0];
    int32_t layer = Board()->activeLayer;
    if (placed.thru >= 1 && placed.thru <= ThruCount() && layer >= 0 && layer <= DbHdr().layerCount) {
        const ThruLayer& pad = ThruRef(placed.thru)->layer[layer];
        if (pad.shapeCount >= kShapeKindCustom)
            shape = ", Custom";
        else if (PadstackOnLayer(placed.thru, layer) && pad.shape[0].code < kPadShapesNamed)
            shape = kPadShapes[pad.shape[0].code];
    }
    SymbolInfo info{};
    if (c->symbol >= 1 && c->symbol <= SymCount()) SymInfoGet(c->symbol, &info);
    const std::string thru =
        placed.thru >= 1 && placed.thru <= ThruCount() ? Name(ThruRef(placed.thru)->name) : "";
    DetailsLine("  Symbol: " + Name(info.name) + "\r  ThruCode: " + thru + shape);
    if (c->package >= 1 && c->package <= PkgCount()) {
        PackageInfo pkg;
        PkgInfoGet(c->package, &pkg);
        PackagePin pp;
        PkgPinGet(c->package, pin, &pp);
        DetailsLine("  Package: " + Name(pkg.name));
        DetailsLine("  Gate: " + Name(pp.name) + "." + Name(pp.name2));
        DetailsLinef("  Swap Group: %d %d", int(pp.byte10), int(pp.value));
    }
    Attribute a;
    // Both kinds of rename come from this one scan. An attribute with key2 0 holds the component's
    // former name as a name id, while one whose key2 is this pin holds a plain number, printed
    // after the component's present name.
    AttrScanStart(kAttrRenameKind, kRecComponent, comp, 0);
    while (AttrScanNext(&a)) {
        if (a.key2 == 0) DetailsLine("  Comp was: " + Name(NameId(a.value1)));
        if (a.key2 == pin) DetailsLinef("  Pin was %s.%d", Name(c->name).c_str(), int(a.value1));
    }
    DetailsLine(formatLocation("  Location: ", placed.x, placed.y));
    int32_t net = 0;
    // A pad has no net of its own here, so the connections of the component are walked until one
    // that ends at this pin gives a net number other than 0. A pin without such a connection
    // reports none.
    for (int32_t k = ConnFindComp(comp); k && !net; k = ConnFindCompBefore(comp, k)) {
        const Conn* r = ConnRef(k);
        if (!r) continue;
        if (ConnEndsAt(r, comp, pin)) net = r->head.net;
    }
    if (net >= 1 && net <= NetCount())
        DetailsLine("  Net: \"" + Name(NetRef(net)->name) + "\"");
    else
        DetailsLine("  Net: none");
}

void connInfo(int32_t number) {
    const Conn* c = ConnRef(number);
    if (!c || c->head.count < 1) return;
    const ConnHead& h = c->head;
    const Net* net = h.net >= 1 && h.net <= NetCount() ? NetRef(h.net) : nullptr;
    DetailsLine(formatPinName(c, 0));
    DetailsLine("  Net: \"" + (net ? Name(net->name) : std::string()) + "\"");
    int32_t mx = 0, my = 0;
    EHost().mouseDownPoint(&mx, &my);
    int32_t nearest = 0, best = INT32_MAX;
    for (int32_t i = 0; i < h.count; ++i) {
        // The strict comparison keeps the lower-numbered corner when two are equally near, and
        // starting from INT32_MAX lets the first corner win over nothing.
        const int32_t d = PtDist(mx, my, c->crn[i].x, c->crn[i].y);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    const Crn& k = c->crn[nearest];
    // A corner's width applies to the segment that leaves it, so the last corner borrows the width
    // of the one before: with 4 corners and corner 3 nearest, corner 2 is read. A lone corner
    // reads itself. The stored value counts connection grids, so 5 on a grid of 100 gives 500.
    const int32_t widthCorner = nearest == h.count - 1 && nearest > 0 ? nearest - 1 : nearest;
    const int32_t width = int32_t(c->crn[widthCorner].width) * DbHdr().connGrid;
    DetailsLinef("  Width: %s", ValueFormat(width));
    std::string at = "  Corner at ";
    // A via number above ThruCount() is printed as the bare number, since there is no record to
    // take a name from.
    if (k.via) {
        const std::string via =
            k.via <= ThruCount() ? Name(ThruRef(k.via)->name) : std::to_string(int(k.via));
        at = "  " + via + " at ";
    }
    DetailsLine(formatLocation(at.c_str(), k.x, k.y));
    formatRouteCounts(c, nullptr, nullptr, nullptr, true);
    if (k.flags & kCrnLocked) DetailsLine("  Corner LOCKED");
    if ((k.flags & kCrnLatched) && g_verbose) DetailsLine("  Corner LATCHED");
    const uint16_t nf = net ? net->flags : 0;
    // A disabled net hides the component message, so at most one of these two reasons is shown.
    if (nf & kNetOff)
        DetailsLine("  Net not enabled");
    else if (h.flags & kConnNotSelected)
        DetailsLine("  Component(s) not enabled");
    if (h.flags & kConnNoRipup) DetailsLine("  No rip-up");
    if (h.flags & kConnNoShove) DetailsLine("  No shove");
    if (nf & kNetNoCopperShare) DetailsLine("  No copper sharing");
    if (nf & kNetNoDynamic) DetailsLine("  No dynamic reconnect");
    if (nf & kNetReconnect) DetailsLine("  Reconnect needed");
    std::string rule = "  Reconn rule: ";
    const uint8_t style = net ? net->netType : 0;
    // Only the lowest set bit is named: a style of 0x06 prints Vertical, not Horizontal. With no
    // net or no known bit, the label is written with nothing after it.
    for (const Rule& r : kRules)
        if (style & r.bit) {
            rule += r.name;
            break;
        }
    DetailsLine(rule);
}
