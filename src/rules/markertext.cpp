// The markers as text (see markertext.h). Objects are named as the design
// names them: a component pin "COMP.PIN", a connection by its two ends
// "FROM-TO" (a free end "node") after the piece the check measured ("track
// of", "via of"), an obstacle by its name or "obstacle N", the board outline
// as such. A pin's net is the net of the connections that end on it. A
// record a marker names that no longer exists is named by its number.
#include "rules/markertext.h"

#include <cstdio>

#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/dblog.h"
#include "db/layers.h"
#include "db/lang.h"
#include "db/markers.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "db/symbols.h"
#include "rules/drcerror.h"

namespace {

enum : int32_t {
    kNumberText = 48,
};
constexpr double kMmPerInch = 25.4;

double Mm(int64_t units) {
    // The factor 25.4 makes unitSize a length in inches, so with a unitSize of 0.001, 100 units
    // print as 2.54 mm. The count turns into a double before the first multiplication, so the
    // product can't overflow an integer.
    return double(units) * DbHdr().unitSize * kMmPerInch;
}

std::string Number(const char* format, double v) {
    char text[kNumberText];
    // A result longer than 47 characters is cut to fit, as snprintf keeps the last byte for the
    // terminator.
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// A component marker holds the record id, which need not equal the table index that CompRef takes,
// so the table is searched. Indexes start at 1, which leaves 0 free to mean not found.
int32_t CompOfRecordId(int32_t id) {
    for (int32_t c = 1; c <= CompCount(); ++c)
        if (CompRef(c)->recordId == id) return c;
    return 0;
}

std::string PinName(int32_t comp, int32_t pin) {
    // Component 0, or any index outside the table, stands for a free end.
    if (comp < 1 || comp > CompCount()) return "node";
    const Component* c = CompRef(comp);
    // A pin below 1, or one the symbol lacks, drops the ".PIN" part and leaves the component name
    // alone.
    const SymbolPin* p = pin >= 1 ? SymPinRef(c->symbol, pin) : nullptr;
    std::string name = NameText(c->name);
    if (p) name += std::string(".") + NameText(p->name);
    return name;
}

std::string NetName(int32_t net) {
    const Net* n = net >= 1 && net <= NetCount() ? NetRef(net) : nullptr;
    return n ? std::string(" net \"") + NameText(n->name) + "\"" : std::string();
}

// Scans the connections in table order and takes the net of the first one with either end on the
// pin. A pin that no connection ends on gives 0, which NetName turns into an empty string.
int32_t PinNet(int32_t comp, int32_t pin) {
    for (int32_t k = 1; k <= ConnCount(); ++k) {
        const Conn* c = ConnRef(k);
        if (!c) continue;
        if ((c->head.fromComp == comp && c->head.fromPin == pin) ||
            (c->head.toComp == comp && c->head.toPin == pin))
            return c->head.net;
    }
    return 0;
}

const char* PieceWord(uint8_t piece) {
    switch (piece) {
    case kPieceTrack:
        return "track of ";
    case kPieceVia:
        return "via of ";
    default:
        return "";
    }
}

// The object with its net.
std::string ObjectName(int32_t kind, int32_t id, int32_t sub, uint8_t piece) {
    switch (kind) {
    case kRecComponent: {
        const int32_t comp = CompOfRecordId(id);
        if (!comp) return "component " + std::to_string(id);
        // A sub of 0 names the component as a whole, so no net is looked up for it.
        return PinName(comp, sub) + NetName(sub >= 1 ? PinNet(comp, sub) : 0);
    }
    case kRecConn: {
        const Conn* c = id >= 1 && id <= ConnCount() ? ConnRef(id) : nullptr;
        if (!c) return "connection " + std::to_string(id);
        return PieceWord(piece) + PinName(c->head.fromComp, c->head.fromPin) + "-" +
               PinName(c->head.toComp, c->head.toPin) + NetName(c->head.net);
    }
    case kRecObstacle: {
        const Obstacle* o = id >= 1 && id <= ObsCount() ? ObsRef(id) : nullptr;
        if (!o) return "obstacle " + std::to_string(id);
        if (o->head.kind == kObsBoardOutline) return "board outline";
        const std::string name = NameText(o->head.name);
        return name.empty() ? "obstacle " + std::to_string(id) : "obstacle \"" + name + "\"";
    }
    default:
        // An empty name tells MarkerText to leave this object out of the line.
        return std::string();
    }
}

std::string LayerText(int32_t layer) {
    if (layer == 0) return "all layers";
    const Layer* l = LayerRef(layer);
    const char* name = l ? NameText(l->name) : "";
    return *name ? std::string("layer \"") + name + "\"" : "layer " + std::to_string(layer);
}

} // namespace

std::string MarkerText(const ErrorMarker& m) {
    // Guards the type lookups: a type outside 1 .. kMarkerNamedMax prints as empty quotes and gets
    // no distances.
    const bool named = m.type >= 1 && m.type <= kMarkerNamedMax;
    std::string text = std::string("\"") + (named ? LangString(ErrTypeMsgId(m.type)) : "") + "\"";
    text += " at (" + Number("%.3f", Mm(m.x)) + ", " + Number("%.3f", Mm(m.y)) + ") mm on " +
            LayerText(m.layer);
    const std::string first = ObjectName(m.kind1, m.id1, m.sub1, m.bytes25[kMarkerPieceByte]);
    const std::string second = ObjectName(m.kind2, m.id2, m.sub2, m.bytes25[kMarkerOtherPieceByte]);
    if (!first.empty()) text += ": " + first;
    // The second object takes over the colon when the first has no name, so the line never holds "
    // and " without something before it.
    if (!second.empty()) text += (first.empty() ? ": " : " and ") + second;
    // value[0] is the distance found and value[1] the one required, both in board units; other
    // marker types print neither.
    if (named && ErrTypeIsClearance(m.type))
        text += " found " + Number("%.3f", Mm(m.value[0])) + " mm required " +
                Number("%.3f", Mm(m.value[1])) + " mm";
    if (m.flags & kMarkerSameNetRule) text += " (same net, by the rule)";
    return text;
}

void MarkerLogList() {
    // Holds each marker's prefix and, after the loop, the closing count.
    char head[kNumberText];
    for (int32_t n = 1; n <= MarkerCount(); ++n) {
        ErrorMarker m;
        MarkerGet(n, &m);
        std::snprintf(head, sizeof head, "Marker %d: ", int(n));
        LogAppend(head, MarkerText(m).c_str());
    }
    std::snprintf(head, sizeof head, "%d markers", int(MarkerCount()));
    LogWrite(head);
}
