// The Statistics table: the routing statistics of the design over the
// enabled objects and over all objects, computed by recalc and kept until
// the next computation (a design change only marks them stale).
//
// Guarantees: an abort during the connection or via walk leaves those
// figures marked not done, so their rows show blank instead of partial
// counts; a zero divisor shows "**", never a division by zero; a via is
// counted once per net and location for up to kStatViaPlaces places.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/db.h"
#include "db/dbheader.h"
#include "db/layers.h"
#include "db/markers.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "db/symbols.h"
#include "db/thru.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/stattable.h"
#include "shell/tablewindow.h"

// Computes the design's statistics into the shared record g_stats and paints them from there, row
// by row. recalc clears the record, fills the simple counts, then runs CountConnections and, if
// that reached its end, CountVias; connDone and viaDone tell PaintStatRow which rows have figures
// to show. StatisticsTable drives both halves: opening the view or asking for a recalculation
// computes at once, while a data change sets the stale flag and the next menu setup acts on it. In
// the pairs, index 0 feeds table column 1 and index 1 feeds column 2.
StatFigures g_stats;

namespace {

enum : int32_t {
    kStatPollEvery = 16,        // the abort key is polled between these
    kPinsPerIc = 15,
    kObsBoardOutlineKind = 4,
    kStatRowBoardArea = 0,
    kStatRowTime = 6,
    kSecondsPerHour = 3600,
    kSecondsPerMinute = 60,
};
constexpr double kCmPerInch = 2.54;

constexpr const char* kStatTitles[] = {"Statistic          ", "Enabled         ", "Total           "};

// Factor from raw database units to the displayed length, with 2.54 applied when the header's
// kHdrMetric flag is set. Lengths take it once and areas twice. With a unitSize of 0.001 and the
// metric flag the factor is 0.00254, so a distance of 10000 units shows as 25.4.
double Unit() {
    const DbHeader& h = DbHdr();
    return (h.flags & kHdrMetric) ? h.unitSize * kCmPerInch : h.unitSize;
}

// Area in raw square units, taken from the bounding box of the first obstacle that matches, so an
// outline that is not a rectangle counts as its enclosing box. Without such an obstacle the
// header's extents serve, and 0 is returned when those are empty or reversed. The sides become
// double before the multiplication because a product such as 50000 * 50000 no longer fits in 32
// bits.
double BoardArea() {
    for (int32_t o = 1; o <= ObsCount(); ++o) {
        static Obstacle obs;
        ObsGet(o, &obs);
        if (obs.head.kind == kObsBoardOutlineKind && obs.head.byte34 == 0)
            return double(obs.head.maxX - obs.head.minX) * double(obs.head.maxY - obs.head.minY);
    }
    const DbHeader& h = DbHdr();
    if (h.extMinX < h.extMaxX && h.extMinY < h.extMaxY)
        return double(h.extMaxX - h.extMinX) * double(h.extMaxY - h.extMinY);
    return 0;
}

// Distance measured along the axes, not the straight line: (0,0) to (300,400) gives 700. The three
// distance figures all use it, so they can be compared with each other.
int32_t Dist(const Crn& a, const Crn& b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}

// One connection's share of the figures.
void CountConn(const Conn& c) {
    bool enabled = !(c.head.flags & 1);
    int32_t corners = c.head.count;
    // The theoretical distance joins the two end corners and ignores those between. A connection
    // with fewer than two corners has no ends to measure and adds nothing.
    if (corners >= 2) {
        double d = Dist(c.crn[0], c.crn[corners - 1]);
        g_stats.theory[1] += d;
        if (enabled) g_stats.theory[0] += d;
    }
    int32_t routedSegs = 0, unroutedSegs = 0;
    bool layerJump = false;
    for (int32_t i = 0; i + 1 < corners; ++i) {
        const Crn& a = c.crn[i];
        double d = Dist(a, c.crn[i + 1]);
        // A segment takes its layer from the corner it starts at, and layer 0 means not routed.
        // The last corner's layer is therefore not looked at here.
        if (a.layer) {
            ++routedSegs;
            g_stats.segments[1] += 1;
            g_stats.routedDist[1] += d;
            if (enabled) {
                g_stats.segments[0] += 1;
                g_stats.routedDist[0] += d;
            }
        } else {
            ++unroutedSegs;
            g_stats.unroutedDist[1] += d;
            if (enabled) g_stats.unroutedDist[0] += d;
        }
        // Starts at the second segment because it needs the one before. Two routed neighbours on
        // different layers with no via at their shared corner are not joined, which keeps the
        // connection out of the routed class even when none of its segments is unrouted.
        if (i > 0) {
            const Crn& prev = c.crn[i - 1];
            if (prev.layer && a.layer && prev.layer != a.layer && !a.via) layerJump = true;
        }
    }
    int32_t kind; // 0 routed, 1 unrouted, 2 partial
    // The order matters: after the complete case, any routed segment makes the connection partial.
    // One with fewer than two corners has no segments at all and is filed as partial too, so
    // unrouted is left for connections whose segments all lie on layer 0.
    if (routedSegs > 0 && unroutedSegs == 0 && !layerJump) kind = 0;
    else if (routedSegs > 0 || corners < 2) kind = 2;
    else kind = 1;
    // ConnNetLevOk can still lift an unrouted or partial connection to routed. This changes the
    // class alone; the segment counts and distances added above stay as they are.
    if (kind != 0 && ConnNetLevOk(&c)) kind = 0;
    // The order of this array must match the numbers of kind: 0 routed, 1 unrouted, 2 partial.
    int32_t* counts[] = {g_stats.routed, g_stats.unrouted, g_stats.partial};
    counts[kind][1] += 1;
    if (enabled) counts[kind][0] += 1;
}

// Returns false when the user aborts. The sums gathered so far then stay in g_stats, and it is the
// unset connDone that keeps the rows depending on it from being painted. The static record is
// overwritten by the next ConnGet, so CountConn must be finished with it by then.
bool CountConnections() {
    static Conn c;
    for (int32_t n = 1; n <= ConnCount(); ++n) {
        if (n % kStatPollEvery != 0 && UserAbort()) return false;
        ConnGet(n, &c);
        CountConn(c);
    }
    return true;
}

bool CountVias() {
    static Conn c;
    // One list of via locations per net, indexed by net number; the extra element makes both 0 and
    // NetCount() valid indexes.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> places(size_t(NetCount() + 1));
    for (int32_t n = 1; n <= ConnCount(); ++n) {
        if (n % kStatPollEvery != 0 && UserAbort()) return false;
        ConnGet(n, &c);
        bool enabled = !(c.head.flags & 1);
        int32_t net = c.head.net;
        // A net number outside the table has no list, so the vias of such a connection are all
        // counted, without a check for repeats.
        auto* seen = net >= 0 && net <= NetCount() ? &places[size_t(net)] : nullptr;
        for (int32_t i = c.head.count - 1; i >= 0; --i) {
            if (!c.crn[i].via) continue;
            int32_t x = c.crn[i].x, y = c.crn[i].y; // the corners are packed
            bool counted = false;
            if (seen) {
                for (auto& p : *seen)
                    if (p.first == x && p.second == y) counted = true;
                // Once a net's list holds kStatViaPlaces locations it stops growing. Places
                // already in it are still recognised, but a later place is counted each time it
                // turns up. The cap also bounds the linear search above.
                if (!counted && int32_t(seen->size()) < kStatViaPlaces) seen->push_back({x, y});
            }
            if (counted) continue;
            g_stats.vias[1] += 1;
            if (enabled) g_stats.vias[0] += 1;
        }
    }
    return true;
}

void DrawNumber(int32_t row, int32_t column, int32_t value) {
    TableDrawText(row, column, kTableModeDraw, kTableAlignCentre, "%d", value);
}

// The zero test must come first because part / whole would otherwise divide by zero. Multiplying
// by 100.0 first makes the whole expression floating point: 3 of 8 gives 37.50%, where integer
// division would give 0.
void DrawPercent(int32_t row, int32_t column, int32_t part, int32_t whole) {
    if (whole == 0) TableDrawText(row, column, kTableModeDraw, kTableAlignCentre, "**");
    else TableDrawText(row, column, kTableModeDraw, kTableAlignCentre, "%6.2f%%", 100.0 * part / whole);
}

void DrawPair(int32_t row, const char* label, const int32_t* values) {
    TableDrawText(row, 0, kTableModeDraw, kTableAlignLeft, "%s", label);
    DrawNumber(row, 1, values[0]);
    DrawNumber(row, 2, values[1]);
}

void DrawDist(int32_t row, const char* label, const double* values) {
    double u = Unit();
    TableDrawText(row, 0, kTableModeDraw, kTableAlignLeft, "%s", label);
    for (int32_t col = 1; col <= 2; ++col)
        TableDrawText(row, col, kTableModeDraw, kTableAlignCentre, "%7.1f", u * values[col - 1]);
}

// Paints the cells of one row from g_stats. A row whose walk did not finish draws nothing, not
// even its label.
void PaintStatRow(int32_t row) {
    const StatFigures& s = g_stats;
    double u = Unit();
    double area = u * u * s.area;
    bool c = s.connDone, v = s.viaDone;
    // The enabled total is the sum of the three classes CountConn filled, while the full total is
    // asked from the database at paint time. Both serve as divisors for the percentage rows.
    int32_t conns[2] = {s.routed[0] + s.unrouted[0] + s.partial[0], ConnCount()};
    const int32_t draw = kTableModeDraw, centre = kTableAlignCentre;
    switch (row) {
    case 0:
        TableDrawText(row, 0, draw, kTableAlignLeft, "Board Area");
        TableDrawText(row, 1, draw, centre, "%7.1f", area);
        TableDrawText(row, 2, draw, centre, "%7.1f", area);
        break;
    case 1:
        TableDrawText(row, 0, draw, kTableAlignLeft, "Equivalent IC's");
        TableDrawText(row, 1, draw, centre, "%7.1f", s.pins[0] / double(kPinsPerIc));
        TableDrawText(row, 2, draw, centre, "%7.1f", s.pins[1] / double(kPinsPerIc));
        break;
    case 2:
        TableDrawText(row, 0, draw, kTableAlignLeft, "%s",
                      (DbHdr().flags & kHdrMetric) ? "Sq. cm. per IC" : "Sq. inches per IC");
        // Tests the pin count, since the IC count is derived from it and would be a zero divisor.
        // An area of 10 with 30 pins is 30 / 15 = 2 ICs, so 5.00 is shown.
        if (s.pins[0]) TableDrawText(row, 1, draw, centre, "%7.2f", area / (s.pins[0] / double(kPinsPerIc)));
        else TableDrawText(row, 1, draw, centre, "**");
        if (s.pins[1]) TableDrawText(row, 2, draw, centre, "%7.2f", area / (s.pins[1] / double(kPinsPerIc)));
        else TableDrawText(row, 2, draw, centre, "      **");
        break;
    case 3: DrawPair(row, "# of pins", s.pins); break;
    case 4: DrawPair(row, "Layers", s.layers); break;
    case 5:
        if (c) DrawPair(row, "Design Rule Errors", s.markers);
        break;
    case kStatRowTime: {
        // Read from the header at each paint, not from g_stats, which is why StatTimeChanged needs
        // no recalc. 3725 seconds shows as 1:02:05. The time belongs to the whole design, so both
        // columns carry the same value.
        long t = DbHdr().timeUsed;
        TableDrawText(row, 0, draw, kTableAlignLeft, "Time Used");
        for (int32_t col = 1; col <= 2; ++col)
            TableDrawText(row, col, draw, centre, "%ld:%02d:%02d", t / kSecondsPerHour,
                          int((t / kSecondsPerMinute) % kSecondsPerMinute), int(t % kSecondsPerMinute));
        break;
    }
    case 8: if (c) DrawPair(row, "Routed", s.routed); break;
    case 10: if (c) DrawPair(row, "Unrouted", s.unrouted); break;
    case 12: if (c) DrawPair(row, "Partials", s.partial); break;
    case 9:
    case 11:
    case 13:
        if (c) {
            const int32_t* part = row == 9 ? s.routed : row == 11 ? s.unrouted : s.partial;
            // The label is passed through "%s" because it starts with a percent sign, which would
            // be taken as a conversion if it were the format itself.
            TableDrawText(row, 0, draw, kTableAlignLeft, "%s",
                          row == 9 ? "% Routed" : row == 11 ? "% Unrouted" : "% Partials");
            DrawPercent(row, 1, part[0], conns[0]);
            DrawPercent(row, 2, part[1], conns[1]);
        }
        break;
    case 15: if (v) DrawPair(row, "Vias", s.vias); break;
    case 16:
        // Testing viaDone is enough although the divisor comes from the connection walk, because
        // recalc sets viaDone only after connDone.
        if (v) {
            TableDrawText(row, 0, draw, kTableAlignLeft, "Vias per Conn");
            for (int32_t col = 1; col <= 2; ++col) {
                // Unrouted connections are left out of the divisor. With 6 vias, 3 routed and 1
                // partial connection the row shows 6 / 4 = 1.50.
                int32_t d = s.partial[col - 1] + s.routed[col - 1];
                if (d) TableDrawText(row, col, draw, centre, "%3.2f", double(s.vias[col - 1]) / d);
                else TableDrawText(row, col, draw, centre, "**");
            }
        }
        break;
    case 17:
        if (c) {
            TableDrawText(row, 0, draw, kTableAlignLeft, "Segments");
            TableDrawText(row, 1, draw, centre, "%ld", long(s.segments[0]));
            TableDrawText(row, 2, draw, centre, "%ld", long(s.segments[1]));
        }
        break;
    case 19: DrawPair(row, "Connections", conns); break;
    case 20: DrawPair(row, "Nets", s.nets); break;
    case 21: DrawPair(row, "Components", s.comps); break;
    case 22: {
        int32_t n[2] = {SymCount(), SymCount()};
        DrawPair(row, "Footprints", n);
        break;
    }
    case 23: {
        int32_t n[2] = {ThruCount(), ThruCount()};
        DrawPair(row, "Thrucodes", n);
        break;
    }
    case 24: {
        int32_t n[2] = {ObsCount(), ObsCount()};
        DrawPair(row, "Obstacles", n);
        break;
    }
    case 26: if (c) DrawDist(row, "Theoretical Dist", s.theory); break;
    case 27: if (c) DrawDist(row, "Routed Dist", s.routedDist); break;
    case 28: if (c) DrawDist(row, "Unrouted Dist", s.unroutedDist); break;
    // Rows 7, 14, 18 and 25 have no case and stay blank, which separates the groups of figures.
    default:
        break;
    }
}

} // namespace

void recalc() {
    ShellHost& host = Host();
    int32_t cursor = SetCursorKind(kCursorBusy);
    // The validated flag must survive the clearing below, or DbValidate would run again at the
    // next recalculation.
    bool validated = g_stats.validated;
    g_stats = StatFigures{};
    g_stats.validated = validated;
    g_stats.area = BoardArea();
    for (int32_t i = 1; i <= CompCount(); ++i) {
        Component c;
        CompGet(i, &c);
        // A component without a symbol has no pins to add but still counts as a component.
        int32_t pins = c.symbol > 0 ? SymPinCount(c.symbol) : 0;
        g_stats.pins[1] += pins;
        g_stats.comps[1] += 1;
        if (!(c.flags & 1)) {
            g_stats.pins[0] += pins;
            g_stats.comps[0] += 1;
        }
    }
    for (int32_t i = 1; i <= NetCount(); ++i) {
        Net n;
        NetGet(i, &n);
        g_stats.nets[1] += 1;
        if (!(n.flags & 1)) g_stats.nets[0] += 1;
    }
    for (int32_t i = 1; i <= LayerCount(); ++i) {
        Layer l;
        LayerGet(i, &l);
        g_stats.layers[1] += 1;
        // For layers a set bit 0 means enabled, the opposite of components, nets, markers and
        // connections, where it means disabled.
        if (l.flags & 1) g_stats.layers[0] += 1;
    }
    for (int32_t i = 1; i <= MarkerCount(); ++i) {
        ErrorMarker m;
        MarkerGet(i, &m);
        g_stats.markers[1] += 1;
        if (!(m.flags & 1)) g_stats.markers[0] += 1;
    }
    // Validation runs at most once while the flag is kept, and not while a journal level is open.
    // If it is skipped for that reason the flag stays false and a later recalc tries again.
    if (!g_stats.validated && AltDepth() == 0) {
        DbValidate();
        g_stats.validated = true;
    }
    if (CountConnections()) {
        g_stats.connDone = true;
        if (CountVias()) g_stats.viaDone = true;
    }
    // Cleared even after an abort, so menu setup does not restart the walk by itself. The blank
    // rows fill again after an explicit recalculation, a data change followed by menu setup, or
    // reopening the view.
    g_stats.stale = false;
    if (TableRec* t = TableCurrent()) host.InvalidateWindow(t->window);
    SetCursorKind(cursor);
}

// Repaints without recomputing, and does so only when the current table is open and is the
// statistics one, so that other tables are left alone.
void StatTimeChanged() {
    const TableRec* t = TableCurrent();
    if (t && t->open && t->appWindow && t->appWindow->kind == kKindStatistics)
        Host().InvalidateWindow(t->window);
}

int32_t StatisticsTable(int32_t command) {
    switch (command) {
    case kCmdViewOpened:
        TableAlloc(kStatRows, 0);
        for (const char* title : kStatTitles) TableAddColumns(title);
        TableLockColumn(1);
        TableLockColumn(2);
        recalc();
        return 1;
    case kCmdMenuSetup:
        if (g_stats.stale) recalc();
        return 1;
    // Only sets the flag, which keeps a run of changes cheap: ten of them lead to one recalc at
    // the next menu setup.
    case kCmdDataChanged:
        g_stats.stale = true;
        return 1;
    case kCmdTableRecalc:
        recalc();
        return 1;
    case kCmdRedraw: {
        TableRec* t = TableCurrent();
        for (int32_t i = t->repaintFirst; i < t->repaintEnd; ++i) {
            // While exporting, the repaint range holds table rows; otherwise it counts from the
            // first row shown. With firstShown 5, index 2 is row 7 on the screen but row 2 in an
            // export.
            int32_t row = t->exporting ? i : t->firstShown + i;
            if (row >= 0 && row < t->rows) PaintStatRow(row);
        }
        return 1;
    }
    case kCmdViewClosing:
        return 1;
    // 0 tells the caller that the command was not handled here; the cases above answer 1.
    default:
        return 0;
    }
}
