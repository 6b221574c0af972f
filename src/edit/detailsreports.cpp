// The reports. Each kind's report is one function; attribute lines come
// from the attribute scan keyed by the object (newest first), named
// attributes through the attribute-name lists. Connections report through
// the object information of the routing window.
#include "edit/detailsreports.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "db/attrs.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/lang.h"
#include "db/layers.h"
#include "db/markers.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "db/packages.h"
#include "db/plotrep.h"
#include "db/pool.h"
#include "db/records.h"
#include "db/symbols.h"
#include "db/texts.h"
#include "db/thru.h"
#include "db/value.h"
#include "edit/edithost.h"
#include "edit/objinfo.h"
#include "edit/objquery.h"
#include "edit/reportformat.h"
#include "edit/rotationtext.h"
#include "shell/shellstate.h"

namespace {

// PackageReport and FootprintReport raise none of these: they take a number already checked by
// UiQueryUpdate. kErrObjectNumber serves both that check and an obstacle number without a record.
enum : ErrCode {
    kErrLayerNumber = 50690,
    kErrLayerRename = 50694,
    kErrLayerAttr = 50695,
    kErrThruLayer = 50934,
    kErrNetConn = 50937,
    kErrReportKind = 50995,
    kErrCompNumber = 50996,
    kErrObjectNumber = 50997,
};

// Attribute kinds (the attribute's type) the reports show.
enum : int32_t {
    kAttrJumper = 2,
    kAttrRename = 3,
    kAttrViaRestrict = 7,
    kAttrPlaneLayer = 12,
    kAttrSpacing = 16,
    kAttrWidth = 18,
    kAttrNamed = 19,
    kAttrAlternateFootprint = 1,
};

// Layer flag bits of the layer kind.
enum : uint16_t {
    // The mask kLayerNotRouting comes to 0x26 and leaves out the jumper bit, so NetReport still
    // lists a jumper layer on which the net is disabled.
    kLayerPlane = 0x02,
    kLayerDocumentation = 0x04,
    kLayerJumperKind = 0x08,
    kLayerSpareEtch = 0x20,
    kLayerNotRouting = kLayerPlane | kLayerDocumentation | kLayerSpareEtch,
};

// Net flags and reconnect styles of the net report.
enum : uint16_t {
    // The reconnect styles are not among these bits: NetReport reads them from the separate
    // netType word by bit position.
    kNetDisabled = 0x01,
    kNetNoShoveFlag = 0x02,
    kNetNoRetry = 0x04,
    kNetNoShareFlag = 0x08,
    kNetNoDynamicRecon = 0x10,
    kNetReconNeeded = 0x20,
    kNetHighlighted = 0x200,
};

// Component flags of the component report.
enum : uint16_t {
    kCompNotPlaced = 0x04,
    kCompLocked = 0x10,
    kCompFixed = 0x20,
    kCompKeyFlag = 0x80,
    kCompBottom = 0x200,
};

// The package summary word: its rule bits.
enum : uint16_t {
    kPkgHighSpeed = 0x01,
    kPkgInternalSwap = 0x02,
};

// Package pin types (the pin's code byte).
enum : uint8_t {
    // PinReport tests these bits in this order and stops at the first hit, so a code of 0x03 is
    // shown as Source.
    kPinSource = 0x01,
    kPinLoad = 0x02,
    kPinTerminator = 0x04,
};

// The footprint's insertion offset in its summary's values.
enum : int32_t { kSymInsertX = 0, kSymInsertY = 1 };

// The plot report's head fields the report shows.
enum : int32_t { kReportShiftX = 1, kReportShiftY = 2 };

enum : int32_t {
    // A longer string is left out altogether rather than cut: 79 characters are shown, 80 are not.
    kTextStringMax = 80, // a text's string is shown below this length
    kPinNetsMax = 3,     // nets kept per pin in the component report
    kMarkerObjects = 2,
};

// Indexed by the pad's shape code. The leading space belongs to the text: the layer lines of
// ThruReport use it as a separator, and PadReport drops the first character and cuts at the next
// space, so a new entry needs the leading space and must be one word.
const char* const kThruShapes[] = {" Undefined", " Round", " Square", " Oblong",
                                   " Rectangle", " Oval",  " Thermal"};
// Must equal the number of entries in kThruShapes. Codes from here up read " Custom"; a larger
// value without a new entry would index past the end of the table.
enum : int32_t { kThruShapesNamed = 7 };

// The format must hold exactly one %s, since one argument is passed. A result too long for the
// buffer is cut by snprintf, not written past the end.
std::string Quoted(const char* format, const std::string& name) {
    char text[32 + kNameMaxChars * 2];
    std::snprintf(text, sizeof text, format, name.c_str());
    return text;
}

// Returns a std::string so that callers can join names with + and keep them beyond the statement.
std::string Name(NameId id) {
    return NameText(id);
}

// Layer 0 is accepted and has a name of its own. A number outside the range is shown as digits
// instead of being looked up: with 4 layers, 6 gives "6".
std::string LayerName(int32_t layer) {
    if (layer < 0 || layer > DbHdr().layerCount) return std::to_string(layer);
    return Name(LayerRef(layer)->name);
}

// Net numbers count from 1. Anything else gives an empty name, so a report line shows empty quotes
// instead of reading a record that does not exist.
std::string NetName(int32_t net) {
    return net >= 1 && net <= NetCount() ? Name(NetRef(net)->name) : "";
}

std::string CompName(int32_t comp) {
    return comp >= 1 && comp <= CompCount() ? Name(CompRef(comp)->name) : "";
}

// The range test has to precede SymInfoGet. Callers pass fields such as a component's otherSymbol,
// where a number outside the range means no footprint.
std::string SymName(int32_t symbol) {
    if (symbol < 1 || symbol > SymCount()) return "";
    SymbolInfo info;
    SymInfoGet(symbol, &info);
    return Name(info.name);
}

std::string PkgName(int32_t package) {
    if (package < 1 || package > PkgCount()) return "";
    PackageInfo info;
    PkgInfoGet(package, &info);
    return Name(info.name);
}

std::string ThruName(int32_t thru) {
    return thru >= 1 && thru <= ThruCount() ? Name(ThruRef(thru)->name) : "";
}

// Gives an empty string when the number has no record, so callers that must tell the difference
// test ObsRef themselves.
std::string ObsLine(int32_t obstacle) {
    const Obstacle* o = ObsRef(obstacle);
    if (!o) return "";
    return std::string(LangString(ObsKindMsgId(o->head.kind))) + " Obstacle \"" +
           Name(o->head.name) + "\"";
}

void Title(const std::string& line) {
    DetailsLine(line);
}

void Empty() {
    DetailsLine("");
}

// The rename attributes (type 3) of an object.
template <typename Line>
void Renames(int32_t recType, int32_t number, Line line) {
    // The callback receives whatever the scan yields, with no filter on the second key. A caller
    // whose parts can be renamed too must test key2 itself, as FootprintReport does.
    Attribute a;
    AttrScanStart(kAttrRename, recType, number, 0);
    while (AttrScanNext(&a)) line(a);
}

// The pad's shape text of the thrucode report and its size.
std::string ThruShapeText(const ThruLayer& pad) {
    // Builds the text in two steps, shape word and then size. With codes as in the table, a pad
    // without shapes gives " Undefined" and no size, and a pad of two or more shapes gives "
    // Custom" with the size of its first shape.
    std::string text;
    const PadShape& s = pad.shape[0];
    if (pad.shapeCount >= 2 || s.code >= kThruShapesNamed)
        text = " Custom";
    else
        text = kThruShapes[pad.shapeCount ? s.code : 0];
    if (pad.shapeCount && s.code) {
        // The extents are measured from the shape's origin to opposite sides, so the sums give the
        // full size. Extents 10, 5, 10, 5 give w = 20 and h = 10, shown as "20 x 10" before unit
        // formatting; when both are equal one figure is enough.
        const int32_t w = s.ext[0] + s.ext[2], h = s.ext[1] + s.ext[3];
        text += std::string(" ") + ValueFormat(w);
        if (w != h) text += std::string(" x ") + ValueFormat(h);
    }
    return text;
}

// Relies on ThruReport having checked the layer and UiQueryUpdate the thrucode number, because
// both index the record directly here. The measures below are those of the first shape, even for a
// pad built from several.
void PadReport(int32_t thru, int32_t layer) {
    const ThruLayer& pad = ThruRef(thru)->layer[layer];
    const PadShape& s = pad.shape[0];
    Title(Quoted("Thrucode: \"%s\"", ThruName(thru)));
    DetailsLine(Quoted("Layer: \"%s\"", LayerName(layer)));
    std::string shape = ThruShapeText(pad);
    // Keeps the shape word and drops the size. " Round 20" has its second space at 6, so five
    // characters from position 1 give "Round"; " Undefined" has no second space and is kept to its
    // end.
    shape = shape.substr(1, shape.find(' ', 1) == std::string::npos ? std::string::npos
                                                                    : shape.find(' ', 1) - 1);
    DetailsLine("Shape: " + shape);
    DetailsLinef("Width: %s", ValueFormat(s.ext[0] + s.ext[2]));
    DetailsLinef("Height: %s", ValueFormat(s.ext[1] + s.ext[3]));
    // The offset is the middle of the extents plus the shape's own position. With ext[0] = 10,
    // ext[2] = 30 and x = 5 it is (30 - 10) / 2 + 5 = 15; equal extents leave just x.
    DetailsLinef("X-offset: %s", ValueFormat((s.ext[2] - s.ext[0]) / 2 + s.x));
    DetailsLinef("Y-offset: %s", ValueFormat((s.ext[3] - s.ext[1]) / 2 + s.y));
    DetailsLinef("Rotation: %s", formatRotation(pad.rotation).c_str());
}

// The layers of a symbol pin's padstack that carry a pad.
std::vector<int32_t> PadLayers(int32_t thru) {
    std::vector<int32_t> layers;
    // A pin may carry a thrucode number that does not exist. The empty list makes PadLayerLine
    // print its "none" text for it.
    if (thru < 1 || thru > ThruCount()) return layers;
    for (int32_t l = 1; l <= DbHdr().layerCount; ++l)
        if (PadstackOnLayer(thru, l)) layers.push_back(l);
    return layers;
}

// Has three outcomes: no pad layer prints the caller's text, one layer prints the surface mount
// line, and two or more print nothing, as for an ordinary through pin.
void PadLayerLine(int32_t thru, const char* none) {
    const std::vector<int32_t> layers = PadLayers(thru);
    if (layers.empty()) DetailsLine(none);
    if (layers.size() == 1) DetailsLine(Quoted("Surface mount, layer \"%s\"", LayerName(layers[0])));
}

// A line for each component whose field is the value, or the none line.
void CompUsers(int16_t Component::*field, int32_t value, const char* format, const char* none) {
    // The member pointer lets the footprint and the package reports share one walk over the
    // components; it fits int16_t fields only.
    bool any = false;
    for (int32_t c = 1; c <= CompCount(); ++c)
        if (CompRef(c)->*field == value) {
            DetailsLine(Quoted(format, CompName(c)));
            any = true;
        }
    if (!any) DetailsLine(none);
}

// Compares the component's present footprint. A component that has this one merely as its
// otherSymbol is not listed.
void FootprintUsers(int32_t symbol) {
    DetailsLine("Footprint used by Components:");
    CompUsers(&Component::symbol, symbol, "  \"%s\"", "  none");
}

// The obstacles of the footprint; pin 0: all, else those of the pin.
void FootprintObstacles(int32_t symbol, int32_t pin) {
    for (int32_t o = SymObsFirst(symbol); o; o = ObsNext(o)) {
        const Obstacle* r = ObsRef(o);
        // The walk ends at the first obstacle of another owner, so it relies on the footprint's
        // obstacles standing together in the chain. The walks over a component's obstacles skip
        // foreign ones instead of stopping.
        if (!r || r->head.owner != symbol) break;
        // An obstacle tied to a footprint pin holds the negated pin number in its net field: -3
        // stands for pin 3.
        if (pin == 0 || r->head.net == -pin) DetailsLine(ObsLine(o));
    }
}

std::string NodeText(int32_t comp, int32_t pin) {
    return PinText(comp, pin);
}

} // namespace

void LayerReport(int32_t n) {
    const int32_t count = DbHdr().layerCount;
    // This check must come before LayerRef, which takes n as it is. Layer 0 passes and gets just
    // its title, because the details below are for layers from 1 up.
    if (n < 0 || n > count) ErrReport(kErrLayerNumber, n);
    const Layer* layer = LayerRef(n);
    Title(Quoted("Layer Name: \"%s\"", Name(layer->name)));
    if (n == 0) return;
    DetailsLine("Layer Nickname: " + Name(layer->shortName));
    const uint16_t f = layer->flags;
    // The first matching bit decides, so the order matters: flags 0x06 read "Plane", not
    // "Documentation". A layer with none of the four bits is plain etch.
    const char* kind = f & kLayerPlane           ? "Plane"
                       : f & kLayerDocumentation ? "Documentation"
                       : f & kLayerJumperKind    ? "Jumper"
                       : f & kLayerSpareEtch     ? "Spare Etch"
                                                 : "Etch";
    DetailsLinef("Layer Kind: %s", kind);
    // The field is a layer number. 0, or a number beyond the layer count, counts as having no
    // mirror layer.
    if (layer->mirror >= 1 && layer->mirror <= count)
        DetailsLine(Quoted("Mirror Layer: \"%s\"", LayerName(layer->mirror)));
    else
        DetailsLine("No mirror layer");
    Attribute a;
    // Kind 0 leaves the kind open, so the loop sorts the attributes itself.
    AttrScanStart(0, kRecLayer, n, 0);
    while (AttrScanNext(&a)) {
        if (a.kind == kAttrJumper) {
            // The value is a name or a plain number depending on the kind. The temporary
            // std::string lives until the end of the full statement, so its c_str() stays valid
            // during the call.
            DetailsLinef("Jumper %d is %s", int(a.key2),
                         AttrHoldsName(a.kind) ? NameText(a.value1) : std::to_string(a.value1).c_str());
        } else if (a.kind == kAttrRename) {
            if (a.key1 != n) ErrReport(kErrLayerRename, a.key1);
            DetailsLine("Was Layer: " + Name(NameId(a.value1)));
        } else if (g_debug) {
            // An attribute of another kind on a layer is passed over silently unless debugging is
            // on.
            ErrReport(kErrLayerAttr, a.kind);
        }
    }
    Empty();
    const int32_t vias = DbHdr().viaCount;
    for (int32_t t = 1; t <= ThruCount(); ++t) {
        if (!PadstackOnLayer(t, n)) continue;
        // Vias take the first thrucode numbers. With viaCount 3, thrucode 3 is listed as a via and
        // thrucode 4 as a pad thrucode.
        DetailsLine(Quoted(t <= vias ? "     Used by Via: \"%s\"" : "Used by Thrucode: \"%s\"",
                           ThruName(t)));
    }
}

void ThruReport(int32_t thru, int32_t layer) {
    const int32_t layers = DbHdr().layerCount;
    // sub from the query arrives here as the layer. 0 asks for the whole padstack, a number from 1
    // up for the pad on that layer.
    if (layer < 0 || layer > layers) ErrReport(kErrThruLayer, layer);
    if (layer > 0) {
        PadReport(thru, layer);
        return;
    }
    const ThruCode* t = ThruRef(thru);
    const std::string name = Name(t->name);
    Title(Quoted("Thrucode \"%s\"", name));
    for (int32_t l = 1; l <= layers; ++l)
        DetailsLine("\"" + name + "." + LayerName(l) + "\" " + ThruShapeText(t->layer[l]));
    Empty();
    // A thrucode past the vias is used by footprint pins, so the footprints are searched; a via is
    // instead asked for the nets restricted to it.
    if (thru > DbHdr().viaCount) {
        bool used = false;
        for (int32_t s = 1; s <= SymCount(); ++s)
            for (int32_t p = SymPinCount(s); p >= 1; --p)
                if (SymPinRef(s, p)->thru == thru) {
                    DetailsLine(Quoted("Used by footprint \"%s\"", SymName(s)));
                    used = true;
                }
        if (!used) DetailsLine("Thrucode is not used");
    } else {
        bool restricted = false;
        Attribute a;
        // The restriction is stored with the net as first key and the via as second. Passing 0 for
        // the net leaves it open, and the net found is read back from key1.
        AttrScanStart(kAttrViaRestrict, kRecNet, 0, thru);
        while (AttrScanNext(&a)) {
            DetailsLine(Quoted("Restricted by Net \"%s\"", NetName(a.key1)));
            restricted = true;
        }
        if (!restricted) DetailsLine("Via not net restricted");
    }
    Renames(kRecThruCode, thru, [](const Attribute& a) {
        DetailsLine("Was thrucode " + Name(NameId(a.value1)));
    });
}

void PackageReport(int32_t package) {
    PackageInfo info;
    PkgInfoGet(package, &info);
    Title(Quoted("Package \"%s\"", Name(info.name)));
    if (info.pinCount == 1)
        DetailsLine("1 pin in package");
    else
        DetailsLinef("%d pins in package", int(info.pinCount));
    // Gates are counted by distinct name, as pins of one gate share it. Pins named A, A, B and one
    // without a name make 2 gates.
    std::set<NameId> gates;
    for (int32_t p = 1; p <= info.pinCount; ++p) {
        PackagePin pin;
        PkgPinGet(package, p, &pin);
        if (pin.name) gates.insert(pin.name);
    }
    if (gates.size() == 1)
        DetailsLine("1 gate in package");
    else
        DetailsLinef("%d gates in package", int(gates.size()));
    if (info.word & kPkgHighSpeed) DetailsLine("High speed rules");
    if (info.word & kPkgInternalSwap) DetailsLine("Internal gate swap only");
    Empty();
    CompUsers(&Component::package, package, "Used by component \"%s\"", "Package is not used");
    Empty();
    Renames(kRecPackage, package, [](const Attribute& a) {
        DetailsLine("Was package " + Name(NameId(a.value1)));
    });
}

void FootprintReport(int32_t symbol, int32_t pad) {
    SymbolInfo info;
    SymInfoGet(symbol, &info);
    const std::string name = Name(info.name);
    // A pad number switches to the report of that one pad, which returns before the footprint
    // report starts. 0 gives the whole footprint.
    if (pad > 0) {
        const SymbolPin* pin = SymPinRef(symbol, pad);
        Title("Footprint: " + name);
        DetailsLine("Pad: " + SymPinName(symbol, pad));
        DetailsLine(formatLocation("Pad Location: ", pin->x, pin->y));
        DetailsLine(Quoted("Thrucode: \"%s\"", ThruName(pin->thru)));
        PadLayerLine(pin->thru, "Pad is undefined");
        Empty();
        FootprintUsers(symbol);
        Empty();
        FootprintObstacles(symbol, pad);
        Empty();
        Attribute a;
        AttrScanStart(kAttrRename, kRecSymbol, symbol, pad);
        // A pad's rename has the pad as second key and its old number, not a name, in value1,
        // which is why it is printed as digits.
        while (AttrScanNext(&a))
            if (a.key2 == pad)
                DetailsLinef("Pad %s was %s", SymPinName(symbol, pad).c_str(),
                             std::to_string(a.value1).c_str());
        return;
    }
    Title(Quoted("Footprint \"%s\"", name));
    if (info.pinCount == 1)
        DetailsLine("1 pad in footprint");
    else
        DetailsLinef("%d pads in footprint", int(info.pinCount));
    // Through pads print nothing here, so the lines that appear point to surface mount pads and to
    // pins without a pad.
    for (int32_t p = 1; p <= info.pinCount; ++p) PadLayerLine(SymPinRef(symbol, p)->thru, "No pads defined");
    DetailsLinef("Insertion origin [%s,%s]", ValueFormat(info.value[kSymInsertX]),
                 ValueFormat(info.value[kSymInsertY]));
    Empty();
    FootprintUsers(symbol);
    Empty();
    FootprintObstacles(symbol, 0);
    // Second key 0 marks a rename of the footprint itself. Pad renames share the kind and the
    // first key, but their value1 is a number and must not be looked up as a name.
    Renames(kRecSymbol, symbol, [](const Attribute& a) {
        if (a.key2 == 0) DetailsLine("Was footprint " + Name(NameId(a.value1)));
    });
}

void NetReport(int32_t net) {
    const Net* n = NetRef(net);
    Title(Quoted("Net \"%s\"", Name(n->name)));
    const uint16_t f = n->flags;
    if (f & kNetDisabled) DetailsLine("Net disabled");
    if (f & kNetNoRetry) DetailsLine("No retry");
    if (f & kNetNoShoveFlag) DetailsLine("No shove");
    if (f & kNetNoShareFlag) DetailsLine("No copper sharing");
    // The two dynamic reconnect states are shown in verbose mode only.
    if (g_verbose && (f & kNetNoDynamicRecon)) DetailsLine("No dynamic reconnect");
    if (g_verbose && (f & kNetReconNeeded)) DetailsLine("Reconnect needed");
    static const char* const kStyles[] = {"No reconnect",          "Vertical reconnect",
                                          "Horizontal reconnect",  "Min Orthogonal reconnect",
                                          "Standard reconnect",    "Max Orthogonal reconnect",
                                          "High speed reconnect"};
    // Bit b of netType selects entry b, and several may be set: 0x12 prints the vertical and the
    // standard line. The bound must match the length of kStyles.
    for (int32_t b = 0; b < 7; ++b)
        if (n->netType & (1 << b)) DetailsLine(kStyles[b]);
    if (f & kNetHighlighted) DetailsLine("Net Highlighted");
    for (int32_t l = 1; l <= DbHdr().layerCount; ++l) {
        // Plane, documentation and spare etch layers are skipped because a net barred from them
        // says nothing about its routing.
        if (NetAllowsLayer(n, l) || (LayerRef(l)->flags & kLayerNotRouting)) continue;
        DetailsLine(Quoted("Disabled on layer \"%s\"", LayerName(l)));
    }
    Attribute a;
    AttrScanStart(0, kRecNet, net, 0);
    // For via, plane, width and spacing attributes the second key is the thrucode or layer
    // concerned; for a named attribute it is the index into the list of net attribute names.
    while (AttrScanNext(&a)) {
        switch (a.kind) {
        case kAttrRename: DetailsLine("Was net " + Name(NameId(a.value1))); break;
        case kAttrViaRestrict: DetailsLine(Quoted("Restricted to Via \"%s\"", ThruName(a.key2))); break;
        case kAttrPlaneLayer: DetailsLine(Quoted("Plane is layer \"%s\"", LayerName(a.key2))); break;
        case kAttrWidth:
            DetailsLinef("Assigned width for layer %s is %s", LayerName(a.key2).c_str(),
                         ValueFormat(a.value1));
            break;
        case kAttrSpacing:
            DetailsLinef("Assigned spacing for layer %s is %s", LayerName(a.key2).c_str(),
                         ValueFormat(a.value1));
            break;
        case kAttrNamed:
            DetailsLinef("Attr: %s = %s", AttrListName(kAttrListNets, a.key2).c_str(),
                         NameText(NameId(a.value1)));
            break;
        default: break;
        }
    }
    Empty();
    double routed = 0, unrouted = 0;
    int32_t vias = 0, conns = 0;
    // The first walk adds up lengths and vias, and the second, further down, gathers the pins.
    // Both follow the net's own chain, so a connection bearing another net means the chain is
    // damaged and is reported.
    for (int32_t c = NetConnFirst(net); c; c = NetConnNext(c)) {
        const Conn* r = ConnRef(c);
        if (!r) continue;
        if (r->head.net != net) ErrReport(kErrNetConn, c);
        double a1 = 0, a2 = 0;
        int32_t v = 0;
        formatRouteCounts(r, &a1, &a2, &v, false);
        routed += a1;
        unrouted += a2;
        vias += v;
        ++conns;
    }
    if (conns == 0) {
        DetailsLine("Net is not used");
    } else {
        DetailsLine(LengthText(routed) + " total routed length");
        DetailsLine(LengthText(unrouted) + " total unrouted length");
        if (vias == 1) DetailsLine("1 via"); else DetailsLinef("%d vias", int(vias));
        if (conns == 1) DetailsLine("1 connection"); else DetailsLinef("%d connections", int(conns));
        // The nodes: every distinct end of the net's connections.
        std::vector<std::pair<int32_t, int32_t>> nodes;
        int32_t pins = 0;
        // Connections that meet at a pin name it more than once, so pins are merged. Ends with
        // component 0 are not at a pin: they are kept separately in the list but not counted. A.1
        // to B.2 and B.2 to a free end give "2 pins" and three lines.
        auto add = [&](int32_t comp, int32_t pin) {
            for (const auto& e : nodes)
                if (comp != 0 && e.first == comp && e.second == pin) return;
            nodes.emplace_back(comp, pin);
            if (comp != 0) ++pins;
        };
        for (int32_t c = NetConnFirst(net); c; c = NetConnNext(c))
            if (const Conn* r = ConnRef(c)) {
                add(r->head.fromComp, r->head.fromPin);
                add(r->head.toComp, r->head.toPin);
            }
        DetailsLinef("%d pins", int(pins));
        DetailsLine("Pin list:");
        for (const auto& e : nodes) DetailsLine(NodeText(e.first, e.second));
    }
    Empty();
    // Obstacles are not chained by net, so the whole table is searched. Those tied to a pin hold a
    // negative number in this field and cannot match.
    for (int32_t o = 1; o <= ObsCount(); ++o) {
        const Obstacle* r = ObsRef(o);
        if (r && r->head.net == net) DetailsLine(ObsLine(o));
    }
}

void ObstacleReport(int32_t obstacle) {
    const Obstacle* o = ObsRef(obstacle);
    // The record is read right after this check, so the check must stay in front.
    if (!o) ErrReport(kErrObjectNumber, obstacle);
    const ObsHead& h = o->head;
    Title(ObsLine(obstacle));
    if (h.layer)
        DetailsLine(Quoted("Layer \"%s\"", LayerName(h.layer)));
    else
        DetailsLine("All layers");
    DetailsLinef("Width %s", ValueFormat(h.width));
    // The sign of owner tells its kind: -7 is component 7, 7 is footprint 7 and 0 is the board.
    if (h.owner < 0)
        DetailsLine(Quoted("Attached to Component \"%s\"", CompName(-h.owner)));
    else if (h.owner > 0)
        DetailsLine(Quoted("Attached to footprint \"%s\"", SymName(h.owner)));
    else
        DetailsLine("Attached to Board");
    // A negative value is a pin of the owner rather than a net, so it gets no net line.
    if (h.net > 0) DetailsLine(Quoted("Net \"%s\"", NetName(h.net)));
    Empty();
    for (int32_t i = 0; i < h.count; ++i) {
        char label[32];
        // Corners are numbered from 0, the same index that a marker's sub uses.
        std::snprintf(label, sizeof label, "crn %d: ", int(i));
        DetailsLine(formatLocation(label, o->pt[i].x, o->pt[i].y));
    }
}

void TextReport(int32_t text) {
    BoardText t;
    TextGet(text, &t);
    Title(Quoted("Text \"%s\"", Name(t.name)));
    DetailsLine(LangString(TextKindMsgId(t.kind)));
    const std::string s = t.text;
    if (s.size() < size_t(kTextStringMax)) DetailsLine(Quoted("String \"%s\"", s));
    if (t.layer)
        DetailsLine(Quoted("Layer \"%s\"", LayerName(t.layer)));
    else
        DetailsLine("All layers");
    // Same sign rule as for obstacles: positive is a footprint, negative a component, 0 the board.
    if (t.owner > 0)
        DetailsLine(Quoted("Attached to footprint \"%s\"", SymName(t.owner)));
    else if (t.owner < 0)
        DetailsLine(Quoted("Attached to Component \"%s\"", CompName(-t.owner)));
    else
        DetailsLine("Attached to Board");
}

void PlotReportReport(int32_t report) {
    PlotReport r;
    ReportGet(report, &r);
    Title(Name(r.name));
    DetailsLinef("Scale: %d:%d", int(r.word12), int(r.word14));
    // Centring is stored as both shifts being 0. If just one of them is 0, both are printed as a
    // real shift.
    if (r.value16[kReportShiftX] == 0 && r.value16[kReportShiftY] == 0)
        DetailsLine("Shift: Centered on page");
    else
        DetailsLinef("Shift: %s %s", CoordUser(r.value16[kReportShiftX], true).c_str(),
                     CoordUser(r.value16[kReportShiftY], false).c_str());
    DetailsLinef("Rotation: %d", int(r.word28[0]));
}

namespace {

// Markers refer to a component by its recordId, not by its position in the table, so the table is
// searched. 0 means that no component has this id.
int32_t CompByRecordId(int32_t id) {
    for (int32_t c = 1; c <= CompCount(); ++c)
        if (CompRef(c)->recordId == id) return c;
    return 0;
}

// What sub means depends on the kind: for a connection or an obstacle a corner index from 0, for a
// component a pin number from 1. A sub out of range drops the detail and still names the object.
void MarkerObject(int32_t kind, int32_t id, int32_t sub) {
    switch (kind) {
    case kRecConn: {
        // A marker may name an object that is gone, so both the range and the record are tested
        // before use.
        const Conn* c = id >= 1 && id <= ConnCount() ? ConnRef(id) : nullptr;
        if (!c) {
            DetailsLine("   Undefined conn");
            return;
        }
        DetailsLine(formatPinName(c, 0));
        if (sub >= 0 && sub < c->head.count)
            DetailsLine(formatLocation("   Closest corner ", c->crn[sub].x, c->crn[sub].y));
        return;
    }
    case kRecObstacle: {
        const Obstacle* o = id >= 1 && id <= ObsCount() ? ObsRef(id) : nullptr;
        if (!o) {
            DetailsLine("   Undefined obs");
            return;
        }
        DetailsLine("   Obstacle " + Name(o->head.name));
        if (sub >= 0 && sub < o->head.count)
            DetailsLine(formatLocation("   Closest corner ", o->pt[sub].x, o->pt[sub].y));
        return;
    }
    case kRecComponent: {
        const int32_t comp = CompByRecordId(id);
        // Leaves the switch for the "Undefined" line at the end, which kinds without a case reach
        // as well.
        if (!comp) break;
        const int32_t symbol = CompRef(comp)->symbol;
        if (sub >= 1 && symbol >= 1 && symbol <= SymCount() && sub <= SymPinCount(symbol))
            DetailsLine("   \"" + CompName(comp) + "\".\"" + SymPinName(symbol, sub) + "\"");
        else
            DetailsLine("   \"" + CompName(comp) + "\"");
        return;
    }
    default:
        break;
    }
    DetailsLine("   Undefined");
}

} // namespace

void MarkerReportLines(int32_t marker) {
    ErrorMarker m;
    MarkerGet(marker, &m);
    // Message id 0 means the error type has no text; the title line is then left empty.
    const int32_t id = ErrTypeMsgId(m.type);
    Title(id ? LangString(id) : "");
    DetailsLine(formatLocation("Location ", m.x, m.y));
    if (m.layer) DetailsLine(Quoted("Layer \"%s\"", LayerName(m.layer)));
    // The distance is shown for clearance errors when it falls short of the spacing: 6 against 8
    // prints, 8 against 8 does not.
    if (ErrTypeIsClearance(m.type) && m.value[0] < m.value[1]) {
        // Copied into a string before the second ValueFormat call, so the first figure cannot be
        // affected by it.
        const std::string found = ValueFormat(m.value[0]);
        DetailsLinef("Actual distance: %s, spacing: %s", found.c_str(), ValueFormat(m.value[1]));
    }
    const int32_t kinds[kMarkerObjects] = {m.kind1, m.kind2};
    const int32_t ids[kMarkerObjects] = {m.id1, m.id2};
    const int32_t subs[kMarkerObjects] = {m.sub1, m.sub2};
    // Both objects are printed even when the marker names one; a kind without a case in
    // MarkerObject then reads "Undefined".
    for (int32_t i = 0; i < kMarkerObjects; ++i) {
        Empty();
        DetailsLinef("Object #%d:", int(i + 1));
        MarkerObject(kinds[i], ids[i], subs[i]);
    }
}

void CompReport(int32_t comp) {
    if (comp < 1 || comp > CompCount()) ErrReport(kErrCompNumber, comp);
    const Component* c = CompRef(comp);
    Title(Quoted("Component: \"%s\"", Name(c->name)));
    DetailsLine(formatLocation("Location: ", c->x, c->y));
    // Zeroed first so that a component without a valid footprint has insertion offset 0, and its
    // insert location equals its location.
    SymbolInfo info{};
    if (c->symbol >= 1 && c->symbol <= SymCount()) SymInfoGet(c->symbol, &info);
    DetailsLine(formatLocation("Insert Location: ", c->x + info.value[kSymInsertX],
                               c->y + info.value[kSymInsertY]));
    if (c->package >= 1 && c->package <= PkgCount())
        DetailsLine(Quoted("Package \"%s\"", PkgName(c->package)));
    else
        DetailsLine("No package defined");
    DetailsLine(Quoted("Footprint: \"%s\"", SymName(c->symbol)));
    const bool other = c->otherSymbol >= 1 && c->otherSymbol <= SymCount();
    // otherSymbol is the footprint for the opposite side, so on the bottom it is the unmirrored
    // one and on the top the mirrored one.
    if (c->flags & kCompBottom)
        DetailsLine(other ? Quoted("Unmirrored Footprint: \"%s\"", SymName(c->otherSymbol))
                          : std::string("No Unmirrored Footprint"));
    else
        DetailsLine(other ? Quoted("Mirrored Footprint: \"%s\"", SymName(c->otherSymbol))
                          : std::string("No Mirrored Footprint"));
    if (c->angle != 0) DetailsLine("Rotation: " + formatRotation(c->angle));
    if (c->compRef >= 1 && c->compRef <= CompCount())
        DetailsLine(Quoted("Cluster: \"%s\"", CompName(c->compRef)));
    if (c->word40 != 0) DetailsLinef("Group: %d", int(c->word40));
    if (c->flags & kCompNotPlaced) DetailsLine("Not placed");
    if (c->flags & kCompFixed) DetailsLine("Fixed");
    if (c->flags & kCompLocked) DetailsLine("Locked");
    if (c->flags & kCompKeyFlag) DetailsLine("Key component");
    Attribute a;
    AttrScanStart(0, kRecComponent, comp, 0);
    while (AttrScanNext(&a)) {
        if (a.kind == kAttrAlternateFootprint) {
            // The second key is the signed slot: +2 is alternate 2 for the top side, -2 its twin
            // for the bottom.
            DetailsLine(Quoted(a.key2 >= 0 ? "Alternate Footprint: \"%s\"" : "Mirrored Alternate: \"%s\"",
                               Name(NameId(a.value1))));
        } else if (a.kind == kAttrRename) {
            // Second key 0 is a rename of the component, with a name in value1. Otherwise the key
            // is a pin and value1 its old number.
            if (a.key2 == 0)
                DetailsLine("Was Component: " + Name(NameId(a.value1)));
            else
                DetailsLinef("Pad %s.%s was %s.%s", Name(c->name).c_str(),
                             SymPinName(c->symbol, a.key2).c_str(), Name(c->name).c_str(),
                             std::to_string(a.value1).c_str());
        } else if (a.kind == kAttrNamed) {
            DetailsLinef("Attr: %s = %s", AttrListName(kAttrListComponents, a.key2).c_str(),
                         NameText(NameId(a.value1)));
        }
    }
    // The nets at each pin.
    const int32_t pins = c->symbol >= 1 && c->symbol <= SymCount() ? SymPinCount(c->symbol) : 0;
    for (int32_t p = 1; p <= pins; ++p) {
        std::vector<int32_t> nets;
        bool more = false;
        // The component's connections are walked again for each pin, and those that do not end at
        // pin p are passed over.
        for (int32_t k = ConnFindComp(comp); k; k = ConnFindCompBefore(comp, k)) {
            const Conn* r = ConnRef(k);
            if (!r) continue;
            if (!ConnEndsAt(r, comp, p)) continue;
            bool known = false;
            for (int32_t n : nets) known = known || n == r->head.net;
            if (known) continue;
            // This comes after the test for a known net, so repeats do not count. Nets 5, 5, 8, 9,
            // 12 list 5, 8 and 9, and 12 merely sets the "more than 3" note.
            if (int32_t(nets.size()) >= kPinNetsMax) {
                more = true;
                continue;
            }
            nets.push_back(r->head.net);
        }
        std::string line = "\"" + PinText(comp, p) + "\"";
        for (int32_t n : nets) line += " Net \"" + NetName(n) + "\"";
        if (nets.empty()) line += " No net";
        if (more) line += " connects to more than " + std::to_string(kPinNetsMax) + " nets!";
        DetailsLine(line);
    }
    Empty();
    Empty();
    for (int32_t o = CompObsFirst(comp); o; o = ObsNext(o)) {
        const Obstacle* r = ObsRef(o);
        // Component obstacles carry the negated component number as owner; others met on the chain
        // are skipped.
        if (r && r->head.owner == -comp) DetailsLine(ObsLine(o));
    }
    Empty();
}

void PinReport(int32_t comp, int32_t pin) {
    if (comp < 1 || comp > CompCount()) ErrReport(kErrCompNumber, comp);
    const Component* c = CompRef(comp);
    PlacedPin placed;
    // The location and thrucode come from the placed pin, not from the footprint's pin record,
    // whose coordinates are the footprint's own.
    CompPinXY(comp, pin, &placed);
    const std::string pinName = SymPinName(c->symbol, pin);
    Title("Component " + Name(c->name) + "." + pinName);
    DetailsLine(Quoted("Component \"%s\"", Name(c->name)));
    DetailsLinef("Pad location [%s,%s]", CoordUser(placed.x, true).c_str(),
                 CoordUser(placed.y, false).c_str());
    DetailsLine(Quoted("Thrucode \"%s\"", ThruName(placed.thru)));
    DetailsLine("Footprint \"" + SymName(c->symbol) + "." + pinName + "\"");
    if (c->package >= 1 && c->package <= PkgCount()) {
        PackagePin pp;
        // The footprint's pin number is used unchanged as the package's pin number, so the two are
        // taken to be numbered alike.
        PkgPinGet(c->package, pin, &pp);
        DetailsLinef("Gate %s, group %d", NameText(pp.name), int(pp.byte10));
        DetailsLinef("Pin %s, group %d", NameText(pp.name2), int(pp.value));
        if (pp.code & kPinSource)
            DetailsLine("Pin type: Source");
        else if (pp.code & kPinLoad)
            DetailsLine("Pin type: Load");
        else if (pp.code & kPinTerminator)
            DetailsLine("Pin type: Terminator");
    }
    Empty();
    for (int32_t o = CompObsFirst(comp); o; o = ObsNext(o)) {
        const Obstacle* r = ObsRef(o);
        // Both tests are needed: the owner selects this component, and the negated pin number in
        // net selects this pin.
        if (r && r->head.owner == -comp && r->head.net == -pin) DetailsLine(ObsLine(o));
    }
    Attribute a;
    AttrScanStart(kAttrRename, kRecComponent, comp, pin);
    while (AttrScanNext(&a))
        if (a.key2 == pin)
            DetailsLinef("Was pin %s.%s", Name(c->name).c_str(), std::to_string(a.value1).c_str());
    for (int32_t k = ConnFindComp(comp); k; k = ConnFindCompBefore(comp, k)) {
        const Conn* r = ConnRef(k);
        if (!r) continue;
        if (!ConnEndsAt(r, comp, pin)) continue;
        Empty();
        DetailsLine(formatPinName(r, comp));
        // No totals are wanted here, hence the null pointers; NetReport makes the opposite call,
        // with pointers and false.
        formatRouteCounts(r, nullptr, nullptr, nullptr, true);
    }
}

void UiQueryUpdate() {
    // The reference is copied, so the kind and number checked below are the same ones that are
    // reported, even if the window's current object changes meanwhile.
    const ObjRef cur = FrontAppWindowOf()->current;
    EditHost& host = EHost();
    host.detailsShow();
    // With no object chosen there is nothing to report, but the window is still shown and redrawn.
    if (cur.kind == kQueryNone) {
        host.detailsRedraw();
        return;
    }
    // The kinds from layer to text are tested as one range, so a new kind placed between them
    // passes here and needs its own case below.
    const bool known = (cur.kind >= kQueryLayer && cur.kind <= kQueryText) ||
                       cur.kind == kQueryReport || cur.kind == kQueryMarker;
    if (!known) ErrReport(kErrReportKind, cur.kind);
    // Must follow the kind check, as QueryKindCount is asked for this kind's count. Numbers start
    // at 1, so layer 0 cannot be reached from here.
    if (cur.number < 1 || cur.number > QueryKindCount(cur.kind))
        ErrReport(kErrObjectNumber, cur.number);
    switch (cur.kind) {
    case kQueryLayer: LayerReport(cur.number); break;
    case kQueryThru: ThruReport(cur.number, cur.sub); break;
    case kQueryFootprint: FootprintReport(cur.number, cur.sub); break;
    case kQueryPackage: PackageReport(cur.number); break;
    case kQueryComp:
        // sub is the pin number within the component, and 0 means the component as a whole.
        if (cur.sub == 0)
            CompReport(cur.number);
        else
            PinReport(cur.number, cur.sub);
        break;
    case kQueryNet: NetReport(cur.number); break;
    case kQueryConn: connInfo(cur.number); break;
    case kQueryObstacle: ObstacleReport(cur.number); break;
    case kQueryText: TextReport(cur.number); break;
    case kQueryReport: PlotReportReport(cur.number); break;
    case kQueryMarker: MarkerReportLines(cur.number); break;
    default: ErrReport(kErrReportKind, cur.kind);
    }
    // The reports just add lines; the redraw comes once, after the last of them.
    host.detailsRedraw();
}
