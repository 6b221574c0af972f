// The whole-board drivers: one walk over the object table in DrcMode 0,
// each entry handed to the checks of its type. Every connection's current
// error names the connection first. Nothing runs without loaded objects.
#include "db/obstacles.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "rules/drcboard.h"
#include "rules/drcconn.h"
#include "rules/drcerror.h"
#include "rules/ruleadapt.h"

namespace {

// What a driver does with each entry type (null: nothing).
struct DriverSteps {
    void (*pad)(const MapObj& o, const Component* comp);
    void (*conn)(int32_t entry, const MapObj& o, const Conn* conn);
    void (*obstacle)(int32_t entry, const MapObj& o);
};

void StartConn(const MapObj& o) {
    // Clearing the whole record first keeps details of the previous connection's error out of this
    // one.
    DrcCurrentError = DrcError{};
    DrcCurrentError.object = o.index;
    DrcCurrentError.objectType = kErrObjConn;
}

// Edges and texts are passed over; a type outside the known ones is reported under the calling
// driver's own code.
void Run(const DriverSteps& steps, ErrCode badType) {
    if (!ObjTableValid()) return;
    DrcModeScope mode(kDrcRecord);
    // One buffer serves connections and components alike, so a record handed to a step lasts only
    // until the next entry is read.
    ScratchRecord<Conn> rec;
    for (int32_t k = 1; k <= ObjCount(); ++k) {
        const MapObj o = *ObjEntry(k);
        switch (o.type) {
        case kObjPad:
            // Tested before the read, so a driver without this step does not load records for
            // nothing.
            if (!steps.pad) break;
            CompReadJournal(o.index, reinterpret_cast<Component*>(rec.get()));
            steps.pad(o, reinterpret_cast<const Component*>(rec.get()));
            break;
        case kObjConn:
            if (!steps.conn) break;
            ConnReadJournal(o.index, rec.get());
            StartConn(o);
            steps.conn(k, o, rec.get());
            break;
        case kObjObstacle:
            if (steps.obstacle) steps.obstacle(k, o);
            break;
        case kObjEdge:
        case kObjText:
            break;
        default:
            ErrReport(badType, o.type);
        }
    }
}

void NetRules(int32_t, const MapObj& o, const Conn* c) {
    DrcNetLayerVia(o.index, c);
    checkNetRules(o.index, c);
}

} // namespace

void DrcAllRules() {
    // The count starts afresh here and in DrcAllViaGrid; the other drivers leave it as they find
    // it.
    DrcErrorCount = 0;
    DrcObsRunCache cache;
    // With DrcWholeRun set, DrcCheckConnRules skips neighbour connections of lower index, so a
    // pair is not measured twice.
    DrcWholeRunScope whole;
    DriverSteps s{};
    s.pad = [](const MapObj& o, const Component* comp) {
        DrcCheckPadVia(o.index, o.link, o.net > 0 ? o.net : 0, comp);
    };
    s.conn = [](int32_t k, const MapObj& o, const Conn* c) {
        // An empty connection has no corner range, as its last index would be -1, yet its net
        // rules are still checked.
        if (c->head.count > 0) DrcCheckConn(k, c, 0, c->head.count - 1);
        NetRules(k, o, c);
    };
    s.obstacle = [](int32_t k, const MapObj& o) {
        ScratchRecord<Obstacle> ob;
        ObsPlaceOnComp(o.index, o.link, ob.get());
        DrcObsCheck(k, o.net, o.link, ob.get());
    };
    Run(s, kErrDrcAllType);
}

void DrcAllConnPads() {
    DriverSteps s{};
    s.conn = [](int32_t, const MapObj& o, const Conn* c) {
        if (c->head.count > 0) DrcConnEnds(o.index, c, 0, c->head.count - 1, kDrcEndExitTest);
    };
    Run(s, kErrDrcRunType);
}

void DrcAllPads() {
    DriverSteps s{};
    // The pad's own net: the vias of its net are the pad's own copper.
    s.pad = [](const MapObj& o, const Component* comp) {
        // A net of zero or below is handed on as 0, meaning no net.
        DrcCheckPadVia(o.index, o.link, o.net > 0 ? o.net : 0, comp);
    };
    Run(s, kErrDrcRunType);
}

void DrcAllNetRules() {
    DriverSteps s{};
    s.conn = &NetRules;
    Run(s, kErrDrcRunType);
}

void DrcAllViaGrid() {
    DrcErrorCount = 0;
    DriverSteps s{};
    s.conn = [](int32_t, const MapObj& o, const Conn* c) { DrcViaOnGrid(o.index, c); };
    Run(s, kErrDrcRunType);
}

void DrcAllSpaceCheck() {
    const int32_t saved = CheckOptions;
    // The options are replaced, not added to, so other check options are off during this run and
    // come back afterwards.
    CheckOptions = kCheckSameNetViasOnly;
    DrcAllRules();
    CheckOptions = saved;
}
