// The manual route tool's edit commands while it tracks: the layer of the
// next segment (with the via-grid question), the take-back of the last run
// ("Delete") and the join of the open end to the nearest connection of the
// net ("&Mincon|M") with its ring question.
//
// Guarantees: a refused layer command changes nothing but the beep; a
// take-back that finds no run to take changes nothing; every change goes
// through the open journal level, so the caller's commit or reject decides.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/nets.h"
#include "edit/editids.h"
#include "edit/edithost.h"
#include "edit/editstate.h"
#include "edit/manualtool.h"
#include "edit/netsmenu.h"
#include "edit/pathcheck.h"
#include "edit/urtool.h"
#include "router/connnorm.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/urstate.h"
#include "shell/shellstate.h"
#include "shell/viewswitch.h"

namespace {

std::unique_ptr<Conn> NewConn() {
    return std::unique_ptr<Conn>(new Conn{});
}

bool OffViaGrid(const Crn& c, int32_t grid) {
    return c.x % grid != 0 || c.y % grid != 0;
}

bool IsPin(int32_t comp, int32_t pin) {
    return comp != 0 || pin != 0;
}

bool TouchesPin(const ConnHead& h, int32_t comp, int32_t pin) {
    return (h.fromComp == comp && h.fromPin == pin) || (h.toComp == comp && h.toPin == pin);
}

bool JoinsTwoPins(const ConnHead& h) {
    return IsPin(h.fromComp, h.fromPin) && IsPin(h.toComp, h.toPin) &&
           !(h.fromComp == h.toComp && h.fromPin == h.toPin);
}

// A journal connection of the net other than the one in hand that starts or
// ends at the pin and joins two different pins.
bool PinStillJoined(int32_t net, int32_t inHand, int32_t comp, int32_t pin) {
    std::vector<uint8_t> image(kRecordImageMax);
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltItemHeader h{};
        AltGet(n, &h, image.data());
        if (h.type != kRecConn || (h.flags & kAltDeleted) || h.index == inHand) continue;
        const auto* c = reinterpret_cast<const Conn*>(image.data());
        ConnHead head{};
        std::memcpy(&head, c, sizeof head);
        if (head.net != net) continue;
        if (TouchesPin(head, comp, pin) && JoinsTwoPins(head)) return true;
    }
    return false;
}

} // namespace

void manualLayer(int32_t n) {
    EditHost& host = EHost();
    MzGoal* goal = Goal();
    const int32_t net = [&] {
        auto c = NewConn();
        return goal->conn && ConnGet(goal->conn, c.get()) ? int32_t(c->head.net) : 0;
    }();
    const bool swept = n >= 1 && n < kLayerSlots && n <= DbHdr().layerCount && CurSweep().enable[n];
    const bool netAllows = net < 1 || net > NetCount() || NetAllowsLayer(NetRef(net), n);
    if (!swept || !netAllows) {
        host.beep();
        return;
    }
    setActiveLayer(n);
    const int32_t viaGrid = DbHdr().fourthGrid;
    if (viaGrid > 0 && goal->conn && goal->crn1Index > 0) {
        auto c = NewConn();
        AltSave(kRecConn, goal->conn, c.get());
        const int32_t k = goal->crn1Index;
        if (k < c->head.count && !c->crn[k].via && OffViaGrid(c->crn[k], viaGrid)) {
            if (!host.confirm(kTextViaOffGrid)) return;
            DbHeader h{};
            DbGetHeader(&h);
            h.fourthGrid = 0;
            DbPutHeader(&h);
            DbGetHeader(&g_router.header);
        }
    }
    g_edit.pendingLayer = int16_t(n);
    if (!manualStep(kManualTracking)) {
        host.beep();
        g_edit.pendingLayer = kLayerAuto;
    }
}

int32_t manualBackUp() {
    MzGoal* goal = Goal();
    auto c = NewConn();
    AltSave(kRecConn, goal->conn, c.get());
    const int32_t c1 = goal->crn1Index, c2 = goal->crn2Index;
    const int32_t n = c->head.count;
    if (c1 >= c2) ErrReport(kErrBackUpOrder, c1);
    if (c2 > n - 1) ErrReport(kErrBackUpRange, c2);
    if (c1 <= 0 || n <= 2) return 0;
    // The run's end: the first unrouted segment from crn1Index on, never
    // the last corner (that is the end pin's).
    int32_t j = -1;
    for (int32_t i = c1; i <= n - 2 && j < 0; ++i)
        if (c->crn[i].layer == 0) j = i;
    if (j < 0) return 0;
    const int32_t removed = j - c1 + 1;
    int32_t from = c1 - (removed - 1);
    if (from < 0) from = 0;
    const int32_t width = c->crn[from].width;
    CrnDelete(c.get(), c1, removed);
    c->crn[c1 - 1].layer = 0;
    goal->goalWidth = int16_t(width);
    AltPut(kRecConn, goal->conn, UrInHandKey(), c.get());
    return 1;
}

int32_t manualMincon() {
    EditHost& host = EHost();
    MzGoal* goal = Goal();
    if (AltDepth() != 1) ErrReport(kErrMinconLevel, AltDepth());
    auto path = NewConn(), other = NewConn();
    AltSave(kRecConn, goal->conn, path.get());
    const int32_t net = path->head.net;
    for (int32_t n = NetConnFirst(net); n; n = NetConnNext(n)) {
        if (n == goal->conn) continue;
        AltSave(kRecConn, n, other.get());
        AltPut(kRecConn, n, uint16_t(g_windowLoaded ? ObjFindConn(n) : 0), other.get());
    }
    const int32_t endComp = path->head.toComp, endPin = path->head.toPin;
    if (!trackJoinNearest(path.get())) return 0;
    connReduce(path.get());
    AltPut(kRecConn, goal->conn, UrInHandKey(), path.get());

    bool ask = false;
    if (IsPin(endComp, endPin) && !TouchesPin(path->head, endComp, endPin)) {
        const ConnHead& h = path->head;
        if (!PinStillJoined(net, goal->conn, endComp, endPin)) {
            netAttachPin(endComp, endPin, net);
            ask = true;
        } else if (!ringCheck(h.fromComp, h.fromPin, h.toComp, h.toPin)) {
            const Crn from = path->crn[0], to = path->crn[h.count - 1];
            AddNewConn(net, h.fromComp, h.fromPin, from, h.toComp, h.toPin, to, kAltCreated);
            ask = true;
        }
    }
    if (!ask) return 1;
    if (!host.confirm(kTextRingConnection)) return 0;
    if (FrontAppWindowOf()->kind == kKindRoute) {
        goal->conn = 0;
        goal->objIndex = 0;
    }
    return 1;
}
