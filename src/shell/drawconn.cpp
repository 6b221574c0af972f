// Connections, vias and the path overlay. A connection is drawn run by run:
// consecutive segments on one layer with one width make a polyline of at
// most 60 points, the next polyline starting at the last one's end point;
// an arc (a centre corner flagged kCrnArc) goes through the arc primitive.
// Vias follow the segments. The overlay is one private copy of a path,
// drawn in XOR, so drawing it again removes it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/conns.h"
#include "db/dbheader.h"
#include "db/lang.h"
#include "db/nets.h"
#include "db/shellsvc.h"
#include "db/thru.h"
#include "router/objtable.h"
#include "router/straighten.h"
#include "router/urstate.h"
#include "rules/routecopyshell.h"
#include "shell/boardcanvas.h"
#include "shell/boarddraw.h"
#include "shell/boardmap.h"
#include "shell/shellstate.h"

namespace {

enum : int32_t {
    kDegreesFull = 360,
    kViaRing = 6,        // a via pad drawn as a ring
    kViaRingPenPart = 5, // its pen: a fifth of the pad
};

struct Overlay {
    Conn* copy = nullptr;
    bool shown = false;
};
Overlay s_overlay;

int64_t PenWidth(const Crn& c) {
    int64_t factor = DbHdr().connGrid > 0 ? DbHdr().connGrid : 1;
    return int64_t(c.width) * factor;
}

// Direction of a board offset in canvas degrees, clockwise from 12 o'clock
// with y growing down the screen.
int32_t Degrees(int64_t dx, int64_t dy) {
    double a = std::atan2(double(dx), -double(dy)) * 180.0 / 3.14159265358979323846;
    int32_t d = int32_t(std::lround(a));
    return ((d % kDegreesFull) + kDegreesFull) % kDegreesFull;
}

void DrawArc(const Crn& from, const Crn& centre, const Crn& to) {
    // The centre on the other side of the chord turns the arc round.
    int64_t cross = (int64_t(to.x) - from.x) * (int64_t(centre.y) - from.y) -
                    (int64_t(to.y) - from.y) * (int64_t(centre.x) - from.x);
    BoardArcThrough(from.x, from.y, centre.x, centre.y, to.x, to.y, cross > 0);
}

// The colour table entry of a run; false when the run is not drawn.
bool RunPen(const Conn* conn, const Crn& c, int32_t mode, int32_t table) {
    if (c.layer == 0) {
        if (conn->head.flags & kConnNotSelected) return false;
        const int32_t net = conn->head.net;
        int32_t required = net >= 1 && net <= NetCount() ? ConnNetLevOk(conn) : 0;
        return ModePen(table, required > 0 ? required : 0, mode, -1, 1);
    }
    return ModePen(table, c.layer, mode, -1, PenPixels(PenWidth(c)));
}

void DrawRuns(const Conn* conn, int32_t mode, int32_t first, int32_t last, int32_t table) {
    std::vector<int64_t> xy;
    int32_t i = first;
    while (i < last) {
        const Crn& c = conn->crn[i];
        if (i + 2 <= last && (conn->crn[i + 1].flags & kCrnArc)) {
            if (RunPen(conn, c, mode, table)) DrawArc(c, conn->crn[i + 1], conn->crn[i + 2]);
            i += 2;
            continue;
        }
        // A run: segments with this layer and width, up to the next arc.
        int32_t end = i + 1;
        while (end < last && conn->crn[end].layer == c.layer && conn->crn[end].width == c.width &&
               !(end + 1 <= last && (conn->crn[end + 1].flags & kCrnArc)))
            ++end;
        if (RunPen(conn, c, mode, table)) {
            int32_t start = i;
            while (start < end) {
                int32_t stop = std::min(end, start + kPolylineMaxPoints - 1);
                xy.clear();
                for (int32_t k = start; k <= stop; ++k) {
                    xy.push_back(conn->crn[k].x);
                    xy.push_back(conn->crn[k].y);
                }
                BoardPolyline(xy.data(), stop - start + 1);
                start = stop;
            }
        }
        i = end;
    }
}

void DrawShape(const PadShape& s, int32_t x, int32_t y, int32_t mode) {
    int64_t x1 = int64_t(x) + s.x - s.ext[0], y1 = int64_t(y) + s.y - s.ext[1];
    int64_t x2 = int64_t(x) + s.x + s.ext[2], y2 = int64_t(y) + s.y + s.ext[3];
    switch (s.code) {
    case kPadUndef:
        return;
    case kPadRound:
        BoardOval(x1, y1, x2, y2, kVerbPaint);
        return;
    case kPadSquare:
        BoardRect(x1, y1, x2, y2, kVerbPaint);
        return;
    case kViaRing: {
        int32_t pen = PenPixels((x2 - x1) / kViaRingPenPart);
        if (BoardCanvas* c = Canvas()) c->PenSize(pen, pen);
        BoardOval(x1, y1, x2, y2, kVerbFrame);
        return;
    }
    default:
        (void)mode;
        FatalErrorAlert(kErrBadViaShape, LangString(kMsgBadViaShape));
    }
}

} // namespace

void BoardArcThrough(int64_t fx, int64_t fy, int64_t cx, int64_t cy, int64_t tx, int64_t ty,
                     bool reduce) {
    int64_t dx = fx - cx, dy = fy - cy;
    int64_t r = int64_t(std::llround(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy))));
    int32_t start = Degrees(dx, dy);
    int32_t end = Degrees(tx - cx, ty - cy);
    int32_t sweep = ((end - start) % kDegreesFull + kDegreesFull) % kDegreesFull;
    if (reduce) sweep -= kDegreesFull;
    BoardArc(cx - r, cy - r, cx + r, cy + r, start, sweep, kVerbFrame);
}

void DrawVia(int32_t viaType, int32_t layer, int32_t x, int32_t y, int32_t mode, int32_t table) {
    if (viaType < 1 || viaType > ThruCount() || layer < 0 || layer > kMaxLayers) return;
    if (!PadstackOnLayer(viaType, layer)) return;
    if (!ModePen(table, layer, mode, 0, 1)) return;
    const ThruLayer* block = ThruPadRef(viaType, layer);
    for (int32_t j = 0; j < block->shapeCount && j < kThruShapes; ++j)
        DrawShape(block->shape[j], x, y, mode);
}

void DrawConnection(const Conn* conn, int32_t mode, int32_t first, int32_t last, int32_t highlight) {
    if (!DrawingReady() || !conn) return;
    DisplaySettings* d = Display();
    const int32_t count = conn->head.count;
    if (count < 1) return;
    if (first < 0) first = 0;
    if (last > count - 1 || last < 0) last = count - 1;
    const bool second = highlight || (conn->head.flags & kConnHighlight);
    const int32_t table = second ? kTableConn2 : kTableConn;
    DrawRuns(conn, mode, first, last, table);
    const int32_t active = FrontAppWindowOf()->activeLayer;
    if (active < 0 || active > kMaxLayers || !TableSlot(d, kTableVia, active).on) return;
    for (int32_t i = first; i <= last; ++i) {
        const Crn& c = conn->crn[i];
        if (!c.via) continue;
        int32_t beneath = c.via <= d->viaTypeCount ? d->viaTypes[c.via] : 0;
        if (beneath) DrawVia(c.via, beneath, c.x, c.y, mode, kTableVia);
        DrawVia(c.via, active, c.x, c.y, mode, kTableVia);
    }
}

void BoardDrawPathSegments(const Conn* path, int32_t penMode) {
    if (!DrawingReady() || !path) return;
    const int32_t mode = penMode == kPenToggle ? kDrawOverlay : kDrawNormal;
    DrawRuns(path, mode, 0, path->head.count - 1, kTableConn);
}

void BoardShowTrackPath(int32_t mode, const Conn* path) {
    if (mode == 0 && !s_overlay.shown) return;
    if (!Display() || !Canvas()) return;
    if (s_overlay.shown) {
        DrawConnection(s_overlay.copy, kDrawOverlay, 0, -1, 0);
        if (mode == 3) return;
        s_overlay.shown = false;
    }
    if (mode == 0 || mode == 3 || !DrawingReady() || !path) return;
    if (!s_overlay.copy) s_overlay.copy = static_cast<Conn*>(std::calloc(1, sizeof(Conn)));
    if (!s_overlay.copy) return;
    ConnCopy(s_overlay.copy, path);
    if (mode == 2 && !g_verbose) {
        for (int32_t i = 0; i < s_overlay.copy->head.count; ++i)
            s_overlay.copy->crn[i].width = 0;
        // The centre line the router would install: its pad exits
        // straightened, while the router holds the connection's entry.
        const MzGoal* goal = Goal();
        if (goal && goal->conn > 0 && goal->objIndex > 0 && ObjTableValid())
            straightenExitsAndConn(goal->objIndex, s_overlay.copy);
    }
    DrawConnection(s_overlay.copy, kDrawOverlay, 0, -1, 0);
    s_overlay.shown = true;
}

bool TrackPathShown() {
    return s_overlay.shown;
}

void TrackPathReset() {
    std::free(s_overlay.copy);
    s_overlay = Overlay{};
}
