// ObjectInfoPrint: the reference is clamped (a number past the table is
// its last record, a sub-number past the record's range its top), then
// set in the Details window and the current view, and 30056 goes to every
// window.
#include "shell/curobject.h"

#include <algorithm>

#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/layers.h"
#include "db/markers.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "db/packages.h"
#include "db/plotrep.h"
#include "db/records.h"
#include "db/symbols.h"
#include "db/texts.h"
#include "db/thru.h"
#include "shell/details.h"
#include "shell/postcmd.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"

namespace {

// Turns a picked object's kind, number and sub-number into a reference inside the design's tables,
// then publishes it. ObjRefClamp gets the table's size from TableCount, and the sub-number's limit
// and the record's value from RangeAndValue. ObjectInfoPrint changes a view or sends a command
// only after the clamp has succeeded.
enum : int32_t { kErrObjectKind = 31873 };

int32_t TableCount(int32_t kind) {
    const DbHeader& h = DbHdr();
    switch (kind) {
    case kInfoLayer: return h.layerCount;
    case kInfoThru: return ThruCount();
    case kInfoSymbol: return SymCount();
    case kInfoPackage: return PkgCount();
    case kInfoComp: return CompCount();
    case kInfoNet: return NetCount();
    case kInfoConn: return ConnCount();
    case kInfoObstacle: return ObsCount();
    case kInfoText: return TextCount();
    case kInfoReport: return ReportCount();
    case kInfoMarker: return MarkerCount();
    default: ErrReport(kErrObjectKind, kind);
    }
}

// The top of the sub-number range and the record's value.
void RangeAndValue(int32_t kind, int32_t n, int32_t* top, int32_t* value) {
    *top = 0;
    *value = 0;
    switch (kind) {
    case kInfoLayer:
        *value = LayerRef(n)->recordId;
        break;
    case kInfoThru:
        *top = DbHdr().layerCount;
        *value = ThruRef(n)->recordId;
        break;
    case kInfoSymbol: {
        SymbolInfo info;
        SymInfoGet(n, &info);
        *top = info.pinCount;
        *value = info.recordId;
        break;
    }
    case kInfoPackage: {
        PackageInfo info;
        PkgInfoGet(n, &info);
        *value = info.recordId;
        break;
    }
    case kInfoComp: {
        const Component* c = CompRef(n);
        // The symbol number is checked before the lookup; a component without a valid symbol keeps
        // top 0, so its sub-number becomes 0.
        if (c->symbol > 0 && c->symbol <= SymCount()) {
            SymbolInfo info;
            SymInfoGet(c->symbol, &info);
            *top = info.pinCount;
        }
        *value = c->recordId;
        break;
    }
    case kInfoNet:
        *value = NetRef(n)->recordId;
        break;
    case kInfoConn:
        *top = std::max(0, ConnRef(n)->head.count - 1);
        // Sub-numbers count from 0 here: a count of 4 allows 0 to 3, and an empty connection gives
        // 0 instead of -1.
        break;
    case kInfoObstacle:
        *value = ObsRef(n)->head.recordId;
        break;
    case kInfoText:
        *value = TextRef(n)->recordId;
        break;
    // Reports and markers end here with top and value both 0.
    default:
        break;
    }
}

} // namespace

// On false, out is left unwritten, so the caller must test the answer before using it.
bool ObjRefClamp(int32_t kind, int32_t number, int32_t sub, ObjRef* out) {
    if (kind == 0 || number == 0) return false;
    if (kind < kInfoKindFirst || kind > kInfoKindLast || (kind > kInfoText && kind < kInfoReport))
        ErrReport(kErrObjectKind, kind);
    // Zero was refused above, so this only lifts negative numbers: -3 becomes 1. With 120 records,
    // 500 later becomes 120.
    number = std::max(1, number);
    sub = std::max(0, sub);
    int32_t count = TableCount(kind);
    // This must come before RangeAndValue, which reads the record: an empty table would turn the
    // number into 0.
    if (count <= 0) return false;
    number = std::min(number, count);
    int32_t top = 0, value = 0;
    RangeAndValue(kind, number, &top, &value);
    out->kind = uint8_t(kind);
    out->number = int16_t(number);
    out->sub = int16_t(std::min(sub, top));
    out->value = value;
    return true;
}

int32_t ObjectInfoPrint(int32_t, int32_t kind, int32_t number, int32_t sub) {
    ObjRef ref{};
    if (!ObjRefClamp(kind, number, sub, &ref)) return 0;
    if (AppWindow* details = DetailsAppWindow()) {
        // The old kind is read before it is overwritten, because the menus are rebuilt only when
        // the kind changes.
        int32_t previous = details->current.kind;
        details->current = ref;
        DetailsCommand(DetailsWindowId(), kCmdRedraw);
        if (DetailsWindowInFront() && previous != ref.kind) {
            Host().MenusInvalidate();
            Host().MenusRebuild();
        }
    }
    if (gCurWin) gCurWin->current = ref;
    // The broadcast comes last, so that handlers find the new reference already in both views.
    ShellBroadcastCommand(kCmdHighlight);
    return 1;
}
