// Shared steps of the route loop. Nothing here allocates; the gap is mapped
// back only while the object table knows the connection.
#include "router/loopcommon.h"

#include <cstdio>

#include "db/altjournal.h"
#include "db/dblog.h"
#include "db/runopt.h"
#include "db/shellsvc.h"
#include "router/completion.h"
#include "router/loopstate.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/routeloop.h"
#include "router/urstate.h"

// Needs a current goal. A pass outside 0..4 has no word in the sweep and reads as no flags set.
uint16_t LoopPassFlags() {
    const MzGoal& g = *Goal();
    return g.pass >= 0 && g.pass <= 4 ? CurSweep().passFlags[g.pass] : 0;
}

bool LoopBoardShown() {
    return FrontAppWindow()->boardShown != 0;
}

void LoopSetQuiet(bool on) {
    if (g_runOptions) g_runOptions[kRunOptQuiet] = on ? 1 : 0;
}

// Overwrites the shared ConnPath, so whatever it held is lost. The read comes first because
// drawing and mapping both work from the fresh record.
void LoopRereadGap() {
    MzGoal& g = *Goal();
    Conn* path = g_router.connPath;
    ConnReadJournal(g.conn, path);
    DrawBoardObject(path, 1, g.crn1Index, g.crn2Index, 0);
    const int32_t e = g.objIndex;
    // The range is tested before ObjEntry is called, and the type after it, so an index that no
    // longer names a connection entry maps nothing.
    if (ObjTableValid() && e >= ObjFirstConn() && e <= ObjLastConn() &&
        ObjEntry(e)->type == kObjConn)
        ConnMap(path, e, g.crn1Index, g.crn2Index, 0);
}

// The joined change and the repaint both concern the open level, so they come before AltPop closes
// it.
void LoopCommitShown() {
    if (MzGoal* g = Goal()) g->routedCount = int16_t(g->routedCount + LevelJoinedChange());
    if (LoopBoardShown()) PaintAlt();
    BroadcastCommand(kCmdChanged);
    AltPop(true);
}

bool LoopGivenUp(int32_t conn) {
    for (int32_t i = 0; i < g_loop.givenUpCount; ++i)
        if (g_loop.givenUp[i] == conn) return true;
    return false;
}

// A connection already listed answers true without taking a second slot, even when the list is
// full.
bool LoopGiveUpAdd(int32_t conn) {
    if (LoopGivenUp(conn)) return true;
    if (g_loop.givenUpCount >= kGivenUpMax) return false;
    g_loop.givenUp[g_loop.givenUpCount++] = int16_t(conn);
    return true;
}

// Old entries stay in the array but are not read, as the look-up stops at the count.
void LoopGivenUpClear() {
    g_loop.givenUpCount = 0;
}

// Without a number the detail stays an empty string. The longest line, with 95 characters of error
// text, still fits in the 160 bytes.
void LoopLogGiveUp(int32_t conn, ErrCode code, int32_t number, bool hasNumber) {
    char detail[32] = "", error[96], line[160];
    if (hasNumber) ErrDetailText(number, detail, sizeof detail);
    ErrFormatText(code, detail, error, sizeof error);
    if (conn > 0)
        std::snprintf(line, sizeof line, "Connection %d given up: %s", int(conn), error);
    else
        std::snprintf(line, sizeof line, "Window given up: %s", error);
    LogWrite(line);
}
