// The Error Markers window's row texts, "De&lete" and menu state (see the
// header). Objects that no longer exist are named "Undefined ..." rather
// than read out of range.
#include "shell/markerlines.h"

#include <cstdio>
#include <cstring>

#include "db/comps.h"
#include "db/conns.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "db/lang.h"
#include "db/markers.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "db/symbols.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"

namespace {

// kObjectTextMax bounds the text of one connection end. Two full ends of 139 characters with the
// words between them take 288, which leaves 11 for the net name in a 300-byte line; snprintf cuts
// the rest. The kMenu values are menu titles, which ErrorMarkersMenuEnable keeps enabled even with
// no design loaded.
enum : int32_t {
    kObjectTextMax = 140,
    kMenuFile = 200, kMenuEdit = 300, kMenuView = 400, kMenuStrategy = 500,
    kMenu800 = 800, kMenu900 = 900, kMenu1100 = 1100,
    kLayerCommandBase = 30640, // layer L is command 30640 + L
};

// "COMP.PIN" in quotation marks, or "Node" when the end has no component.
void EndText(int32_t comp, int32_t pin, char* out, int32_t size) {
    if (comp < 1 || comp > CompCount()) {
        std::snprintf(out, size_t(size), "\"Node\"");
        return;
    }
    Component c;
    CompGet(comp, &c);
    // Stays empty when the footprint lacks the pin, so component U1 then reads "U1." with the dot
    // kept.
    const char* pinName = "";
    if (c.symbol > 0 && pin >= 1 && pin <= SymPinCount(c.symbol)) {
        SymbolPin p;
        SymPinGet(c.symbol, pin, &p);
        pinName = NameText(p.name);
    }
    std::snprintf(out, size_t(size), "\"%s.%s\"", NameText(c.name), pinName);
}

// The meaning of number depends on the kind: connections and obstacles are given by their index
// from 1, components by their record id. pin matters for components alone.
void ObjectText(uint8_t kind, int32_t number, int32_t pin, char* out, int32_t size) {
    switch (kind) {
    case kMarkerObjConn:
    case kMarkerObjConn2: {
        if (number < 1 || number > ConnCount()) {
            std::snprintf(out, size_t(size), "Undefined conn");
            return;
        }
        // Being static, the buffer is shared by successive calls; the text is written to out
        // before returning, so the next call may overwrite it.
        static Conn c; // 14 KB: kept off the stack
        ConnGet(number, &c);
        char from[kObjectTextMax], to[kObjectTextMax];
        EndText(c.head.fromComp, c.head.fromPin, from, sizeof from);
        EndText(c.head.toComp, c.head.toPin, to, sizeof to);
        // A connection whose net number is out of range still gets its line, with an empty net
        // name.
        const char* net = "";
        if (c.head.net >= 1 && c.head.net <= NetCount()) {
            Net n;
            NetGet(c.head.net, &n);
            net = NameText(n.name);
        }
        std::snprintf(out, size_t(size), "%s to %s Net \"%s\"", from, to, net);
        return;
    }
    case kMarkerObjObs:
    case kMarkerObjObs2: {
        if (number < 1 || number > ObsCount()) {
            std::snprintf(out, size_t(size), "Undefined obs");
            return;
        }
        static Obstacle o;
        ObsGet(number, &o);
        std::snprintf(out, size_t(size), "Obstacle %s", NameText(o.head.name));
        return;
    }
    case kMarkerObjComp:
        for (int32_t i = 1; i <= CompCount(); ++i) {
            Component c;
            CompGet(i, &c);
            // The id is no index, so the components are searched in turn until one carries it; if
            // none does, the loop runs out into "Undefined comp".
            if (c.recordId != number) continue;
            if (c.symbol > 0 && pin >= 1 && pin <= SymPinCount(c.symbol)) {
                SymbolPin p;
                SymPinGet(c.symbol, pin, &p);
                std::snprintf(out, size_t(size), "\"%s.%s\"", NameText(c.name), NameText(p.name));
            } else {
                // Without a valid pin the name stands alone, with no dot, unlike a connection end.
                std::snprintf(out, size_t(size), "\"%s\"", NameText(c.name));
            }
            return;
        }
        std::snprintf(out, size_t(size), "Undefined comp");
        return;
    default:
        std::snprintf(out, size_t(size), "Undefined");
        return;
    }
}

} // namespace

void ErrorMarkerLine(const ErrorMarker& m, char* out, int32_t size) {
    int32_t id = ErrTypeMsgId(m.type);
    // A type without a message leaves the name empty, and the line then starts at " at [".
    const char* name = id ? LangString(id) : "";
    char x[64], y[64];
    // Places are shown relative to the design's origin: x 1500 with originX 1000 is formatted as
    // 500. Each text is copied out before CoordText is called again, so the line doesn't depend on
    // how long its result lasts.
    std::snprintf(x, sizeof x, "%s", CoordText(m.x - DbHdr().originX));
    std::snprintf(y, sizeof y, "%s", CoordText(m.y - DbHdr().originY));
    if (m.layer == 0) std::snprintf(out, size_t(size), "%s at [%s,%s] on All Layers", name, x, y);
    else std::snprintf(out, size_t(size), "%s at [%s,%s] on Layer %d", name, x, y, m.layer);
}

// Each object gets a full line's buffer, but the joined text is cut at size, so a long first
// object can crowd out the second.
void objListText(const ErrorMarker& m, char* out, int32_t size) {
    char first[kMarkerLineMax], second[kMarkerLineMax];
    ObjectText(m.kind1, m.id1, m.sub1, first, sizeof first);
    ObjectText(m.kind2, m.id2, m.sub2, second, sizeof second);
    std::snprintf(out, size_t(size), "%s; %s", first, second);
}

int32_t ErrorMarkersDeleteAll() {
    // Declining also returns 1: the command counts as handled, with the markers untouched.
    if (!Host().Confirm(LangString(kMsgClearAllMarkers))) return 1;
    // The count is read once; going down from it keeps n a valid number as the list shrinks. Three
    // markers are deleted as 3, 2, 1.
    for (int32_t n = MarkerCount(); n >= 1; --n) MarkerDelete(n);
    if (g_shell.boardWindow) Host().InvalidateWindow(g_shell.boardWindow);
    return 1;
}

int32_t ErrorMarkersMenuEnable(int32_t command, int32_t activeLayer, bool* checked) {
    *checked = false;
    bool loaded = DbIsValid();
    switch (command) {
    case kMenuFile: case kMenuEdit: case kMenuView: case kMenuStrategy:
    case kMenu800: case kMenu900: case kMenu1100: case kCmdCloseWindow:
        return 1;
    case kCmdMarkersDelete:
        // Depends on the markers alone, not on loaded.
        return MarkerCount() > 0;
    case kCmdZoomIn: case kCmdZoomIn + 2: case kCmdErase: case kCmdRedraw:
    case kCmdGridDialog: case kCmdUnitsDialog: case kCmdBackupDialog:
    case kKindStatistics: case kKindDesign: case kKindNets: case kKindLayerCosts:
    case kKindSpacing: case kKindSweep: case kKindPass:
        return loaded;
    // The window's own entry, ticked whenever a design is loaded.
    case kKindErrorMarkers:
        *checked = loaded;
        return loaded;
    default:
        break;
    }
    // Command 30643 gives layer 3. In a design of four layers 30645 gives 5, falls outside the
    // range and is disabled like other unknown commands.
    int32_t layer = command - kLayerCommandBase;
    if (layer >= 1 && layer <= DbHdr().layerCount) {
        *checked = loaded && layer == activeLayer;
        return loaded;
    }
    return 0;
}
