// The shove of a found path: via clearing, segment clearing, jumper
// clearing, then mapping and the journal put. The connection's object-table
// flags are restored and every scratch record is returned on every path;
// a failed shove keeps the path as it was given as a saved candidate of
// the nearest-approach record unless a rip-fail or hop re-route is running.
#include "router/shove.h"

#include <algorithm>
#include <cmath>

#include "db/altjournal.h"
#include "router/viamap.h"
#include "router/layertab.h"
#include "db/layers.h"
#include "db/geom.h"
#include "db/dbheader.h"
#include "db/conns.h"
#include "db/pool.h"
#include "db/shellsvc.h"
#include "router/connnorm.h"
#include "router/costs.h"
#include "router/gather.h"
#include "router/mzgrid.h"
#include "router/nearest.h"
#include "router/objmap.h"
#include "router/objtable.h"
#include "router/push.h"
#include "router/rulesvc.h"
#include "router/urstate.h"

ShoveState g_shove;

namespace {

enum : int32_t {
    kSpacingKindSeg = 0,  // the spacing block's column of a segment
    kSpacingKindVia = 2,  // ... of a via
    kSpacingClassVia = 2, // the row of a via
};

bool InMap(const Crn& c) {
    const MzBox& e = g_mzGrid.extent;
    return c.x >= e.minX && c.x <= e.maxX && c.y >= e.minY && c.y <= e.maxY;
}

int32_t PadRadius(int32_t viaType, int32_t layer) {
    int32_t ext[4];
    if (!ViaPadShape(viaType, layer, ext)) return -1;
    return std::max(std::max(ext[0], ext[1]), std::max(ext[2], ext[3]));
}

// Whether via corner v of net keeps the layer's via clearances from the
// segments and vias of every other net's connection as the design's
// records hold them. Beyond the maze extent the map holds nothing, so a
// via the shove puts there is measured against the records themselves.
bool ViaClearOnRecords(const Crn& v, int32_t net) {
    const int64_t unit = std::max<int32_t>(DbHdr().connGrid, 1);
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        const int32_t r = PadRadius(v.via, l);
        if (r < 0) continue;
        const int64_t toSeg = LayerSpacing(l, kSpacingKindSeg, nullptr, kSpacingClassVia);
        const int64_t toVia = LayerSpacing(l, kSpacingKindVia, nullptr, kSpacingClassVia);
        for (int32_t n = 1; n <= ConnCount(); ++n) {
            const Conn* c = ConnRef(n);
            if (!c || c->head.net == net) continue;
            for (int32_t i = 0; i < c->head.count; ++i) {
                const Crn& a = c->crn[i];
                if (i + 1 < c->head.count && a.layer == l) {
                    const Crn& b = c->crn[i + 1];
                    const int64_t half = int64_t(a.width) * unit / 2;
                    if (PtSegDist(v.x, v.y, a.x, a.y, b.x, b.y) - half - r < toSeg) return false;
                }
                const int32_t ro = a.via ? PadRadius(a.via, l) : -1;
                if (ro >= 0) {
                    const double d = std::hypot(double(a.x) - v.x, double(a.y) - v.y);
                    if (d - ro - r < double(toVia)) return false;
                }
            }
        }
    }
    return true;
}

} // namespace

// A via that the shove left at a new point outside the maze extent (the
// via clearing and the reduction can move one there) too near other nets'
// copper: no check of the install could see it in the map.
bool ViaMovedOntoOtherCopper(const Conn* before, const Conn* after) {
    for (int32_t i = 0; i < after->head.count; ++i) {
        const Crn& c = after->crn[i];
        if (!c.via || InMap(c)) continue;
        bool had = false;
        for (int32_t j = 0; j < before->head.count && !had; ++j) {
            const Crn& b = before->crn[j];
            had = b.via == c.via && b.x == c.x && b.y == c.y;
        }
        if (!had && !ViaClearOnRecords(c, after->head.net)) return true;
    }
    return false;
}

void ConnTranspose(Conn* record) {
    for (int32_t i = 0; i < record->head.count; ++i) {
        const int32_t x = record->crn[i].x; // corners are packed: no references
        record->crn[i].x = record->crn[i].y;
        record->crn[i].y = x;
    }
}

void ShoveAppendSeg(Conn* out, const Conn* source, int32_t i, bool unrouted) {
    if (out->head.count < 1 || out->head.count >= kConnMaxCorners) return;
    Crn& last = out->crn[out->head.count - 1];
    const Crn& from = source->crn[i];
    last.layer = unrouted ? 0 : from.layer;
    last.width = from.width;
    out->crn[out->head.count++] = source->crn[i + 1];
}

int32_t mzShovePath(Conn* path) {
    MzGoal& goal = *Goal();
    const int32_t entry = goal.objIndex;
    const bool hasEntry = entry >= 1 && entry <= ObjCount();
    if (g_verbose) ConnDump(path, "Shove", 0);
    const uint8_t savedFlags = hasEntry ? ObjEntry(entry)->flags : 0;
    if (hasEntry) ObjEntry(entry)->flags |= kObjFlagPushed;

    auto* working = static_cast<Conn*>(ScratchPush());
    auto* given = static_cast<Conn*>(ScratchPush());
    ConnCopy(working, path);
    ConnCopy(given, path);
    g_shove.shoveFailed = 0;
    g_shove.jumpsAllowed = (MzFlags & kMzNoJump) ? 0 : 1;
    g_shove.word1 = g_shove.word2 = 0;
    bool keepNearest = !goal.ripFail && !goal.hopRouting && !g_shove.viaRipRetry;
    GatherSetShovePaths(given, nullptr);
    const int16_t jumpsBefore = g_pushOptions.jumpsEnabled;
    g_pushOptions.jumpsEnabled = int16_t(g_shove.jumpsAllowed);

    snipPathEnds(working);
    if (g_verbose) DebugPrint("mzShovePath: GridDoubled == %d", ShellGridDoubling() ? 1 : 0);
    g_shove.viaHops = g_shove.viaRipRetry;
    const bool viasCleared = ClearAllVias(working) != 0;
    g_shove.viaHops = 0;
    g_shove.viaFailed = viasCleared ? 0 : 1;
    if (!viasCleared) {
        g_shove.shoveFailed = 1;
        keepNearest = false;
    }
    if (!(g_shove.shoveFailed && goal.forceFast) && !ClearSeg(working)) g_shove.shoveFailed = 1;
    if (g_router.layerFlag8Present && !g_shove.shoveFailed) {
        snipPathEnds(working);
        connReduce(working);
        if (!ClearAllJumpers(working)) g_shove.shoveFailed = 1;
    }
    if (!g_shove.shoveFailed) {
        snipPathEnds(working);
        connReduce(working);
        if (ViaMovedOntoOtherCopper(given, working)) {
            if (g_verbose) DebugPrint("mzShovePath: a via would move beyond the map onto other copper");
            g_shove.shoveFailed = 1;
        }
    }
    if (!g_shove.shoveFailed) {
        if (hasEntry) ConnMap(working, entry, 0, working->head.count - 1, 0);
        AltPut(kRecConn, goal.conn, 0, working);
    } else if (keepNearest) {
        NearestSave(ViaCost(0) + goal.totalCost, given);
    }

    GatherSetShovePaths(nullptr, nullptr);
    g_pushOptions.jumpsEnabled = jumpsBefore;
    if (hasEntry) ObjEntry(entry)->flags = savedFlags;
    ConnCopy(path, working);
    ScratchPop(given);
    ScratchPop(working);
    return g_shove.shoveFailed ? 0 : 1;
}
