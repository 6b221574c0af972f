// The Nets table: one row per net with its width and whether the router
// may route it; the selection surface of the Nets menu (commands it does
// not answer go to the Nets menu's handler). Opening it sorts the nets by
// name and selects the nets of the current object.
//
// Guarantees: the selection of the current object replaces the old one and
// is never made while journal levels are open (30216 rejects them first);
// journalling the selected nets with none selected leaves no level open.
#include <cstdio>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "db/layers.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "router/objvalidate.h"
#include "shell/curobject.h"
#include "shell/dispatch.h"
#include "shell/edithandlers.h"
#include "shell/menus.h"
#include "shell/msgline.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/tablewindow.h"
#include "shell/tableviews.h"
#include "shell/views.h"

namespace {

enum : int32_t {
    kNetsColumnsAll = 63,
    kNetsBusyEvery = 200,
    kNetsJournalFlag = 4,
};
// Journal item flags of a changed net that reinstall the view.
constexpr uint16_t kNetsReinstallFlags = kAltCreated | kAltDeleted | 0x10;
enum : uint16_t {
    kNetNotRouted = 0x0001,
    kNetNeedsLayer = 0x1000,
};

constexpr const char* kNetsTitles[] = {"Net|Name                   ", "|Width  ", "Routing |Enabled  "};

uint32_t RoutingLayers() {
    uint32_t mask = 0;
    for (int32_t l = 1; l <= LayerCount() && l <= 32; ++l) {
        Layer layer;
        LayerGet(l, &layer);
        if (!(layer.flags & kLayerNotRouting)) mask |= 1u << (l - 1);
    }
    return mask;
}

void PaintNetRow(int32_t row) {
    Net n;
    NetGet(row + 1, &n);
    const int32_t draw = kTableModeDraw;
    TableDrawText(row, 0, draw, kTableAlignLeft, "%s", NameText(n.name));
    int32_t width = n.width ? n.width : n.minWidth;
    TableDrawText(row, 1, draw, kTableAlignCentre, "%s", CoordText(width * DbHdr().connGrid));
    uint32_t routing = RoutingLayers();
    uint32_t allowed = uint32_t(n.netLevel) & routing;
    bool star = n.flags & kNetNeedsLayer;
    const char* text;
    if ((n.flags & kNetNotRouted) || allowed == 0) text = star ? "No*" : "No ";
    else if (allowed != routing) text = "**";
    else text = star ? "Yes*" : "Yes";
    TableDrawText(row, 2, draw, kTableAlignCentre, "%s", text);
}

// Selects the nets of the current object; false when its kind selects none.
bool SelectCurrentObject() {
    TableRec* t = TableCurrent();
    for (int32_t r = 0; r < t->rows; ++r)
        if (t->selection[r]) TableEditSelectRow(r, false);
    const ObjRef& o = t->appWindow->current;
    auto selectNet = [t](int32_t net) {
        if (net >= 1 && net <= t->rows) TableEditSelectRow(net - 1, true);
    };
    static Conn c;
    switch (o.kind) {
    case kInfoComp:
        for (int32_t i = 1; i <= ConnCount(); ++i) {
            ConnGet(i, &c);
            bool from = c.head.fromComp == o.number && (o.sub <= 0 || c.head.fromPin == o.sub);
            bool to = c.head.toComp == o.number && (o.sub <= 0 || c.head.toPin == o.sub);
            if (from || to) selectNet(c.head.net);
        }
        break;
    case kInfoNet:
        selectNet(o.number);
        break;
    case kInfoConn:
        if (o.number >= 1 && o.number <= ConnCount()) {
            ConnGet(o.number, &c);
            selectNet(c.head.net);
        }
        break;
    default:
        return false;
    }
    t->columnUnion = kNetsColumnsAll;
    TableScrollTo(-1);
    return true;
}

int32_t JournalSelected() {
    TableRec* t = TableCurrent();
    CancelTracking();
    AltPush();
    int32_t saved = 0;
    for (int32_t r = 0; r < t->rows; ++r) {
        if (!t->selection[r]) continue;
        Net n;
        AltSave(kRecNet, r + 1, &n);
        AltPut(kRecNet, r + 1, 0, &n);
        if (++saved % kNetsBusyEvery == 0) BusyFeedback(1);
    }
    if (saved == 0) {
        AltPop(false);
        return 0;
    }
    AltFlagAll(kNetsJournalFlag);
    return 1;
}

// Whether a net the journal changed carries an item flag that asks for the
// view to be installed again.
bool ChangedNetReinstalls() {
    static uint8_t image[kRecordImageMax];
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltItemHeader h;
        AltGet(n, &h, image);
        if (h.type == kRecNet && (h.flags & kNetsReinstallFlags)) return true;
    }
    return false;
}

} // namespace

int32_t NetsTable(int32_t command) {
    TableRec* t = TableCurrent();
    switch (command) {
    case kCmdViewOpened: {
        if (NetCount() >= 2) {
            ObjRef& o = t->appWindow->current;
            int32_t moved = NetSort(o.kind == kInfoNet ? o.number : 0);
            if (o.kind == kInfoNet) o.number = int16_t(moved);
            urObjInvalidate();
        }
        TableAlloc(NetCount(), 0);
        for (const char* title : kNetsTitles) TableAddColumns(title);
        if (AltDepth() == 0) SelectCurrentObject();
        return 1;
    }
    case kCmdHighlight:
        if (t->selectedRows == 0 && AltDepth() == 0) SelectCurrentObject();
        return 1;
    case kCmdTableHotLink:
        while (AltDepth() > 0) AltPop(false);
        SelectCurrentObject();
        return 1;
    case kCmdTableJournal:
        return JournalSelected();
    case kCmdRedraw:
        for (int32_t i = t->repaintFirst; i < t->repaintEnd; ++i) {
            int32_t row = t->exporting ? i : t->firstShown + i;
            if (row >= 0 && row < t->rows) PaintNetRow(row);
        }
        return 1;
    case kCmdFind:
        if (netPatternDialog()) {
            NetsFindSelect();
            Host().InvalidateWindow(t->window);
        }
        return 1;
    case kCmdDataChanged:
        if (AltFindType(kRecNet)) ViewRefresh(ChangedNetReinstalls());
        return 1;
    case kCmdMenuSetup:
        menuAddCommand(kMenuEdit, kCmdTableHotLink);
        return g_editHandlers.NetsDialog ? g_editHandlers.NetsDialog(command) : 1;
    case kCmdTableSelectionChanged: {
        int32_t first = 0, count = 0;
        TableSelection(&first, &count);
        if (count == 0) return 1;
        ObjectInfoPrint(t->window, kInfoNet, first + 1, 0);
        Net n;
        NetGet(first + 1, &n);
        char text[80];
        if (count == 1) std::snprintf(text, sizeof text, "%s", NameText(n.name));
        else std::snprintf(text, sizeof text, "%d nets", count);
        MessageLineNote(text);
        return 1;
    }
    case kCmdViewClosing:
        return 1;
    default:
        return g_editHandlers.NetsDialog ? g_editHandlers.NetsDialog(command) : 0;
    }
}
