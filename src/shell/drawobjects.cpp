// Pads, components, obstacles, texts, error markers and the router's map
// marks. Each routine picks its table entry for the object's layer (off:
// nothing is drawn), sets the pen of the mode and draws in board units
// through the clipped canvas calls of boardmap.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/dbheader.h"
#include "db/font.h"
#include "db/geom.h"
#include "db/obstacles.h"
#include "db/pool.h"
#include "db/symbols.h"
#include "db/texts.h"
#include "db/thru.h"
#include "shell/boardcanvas.h"
#include "shell/boarddraw.h"
#include "shell/boardmap.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"

// A placed pin's pad shapes on a layer, from the component record.
void DrawPinShapes(const Component& comp, const PlacedPin& pin, int32_t layer, int32_t mode);

namespace {

// The part values are divisors: a pad 1200 units across gets a thermal pen of 300 and a ring pen
// of 200 board units.
enum : int32_t {
    kThermalPenPart = 4, // a thermal's pen: a quarter of the pad's width
    kRingPenPart = 6,    // a ring's pen: a sixth of the pad's size
    kMarkerRadiusTenths = 10,
    kCopperPlain1 = 1, // copper sub-types drawn solid
    kCopperPlain2 = 2,
    kTextKindDetail = 6,
    // Ends the x list and the y list of a matrix obstacle, so a real grid coordinate must not have
    // this value.
    kMatrixEnd = INT32_MAX,
};

// Start angles of the four arcs. With a sweep of 70 they cover 10 to 80, 100 to 170, 190 to 260
// and 280 to 350, which leaves gaps of 20 degrees centred on 0, 90, 180 and 270.
const int32_t kThermalArcs[4] = {10, 100, 190, 280};
constexpr int32_t kThermalSweep = 70;

bool ValidMode(int32_t mode) {
    return mode == kDrawXor || mode == kDrawNormal || mode == kDrawErase || mode == kDrawHighlight;
}

int32_t ViewKind() {
    // Read from the front window at each call, so what the drawing routines skip depends on which
    // window is in front at that moment.
    return FrontAppWindowOf()->kind;
}

// A turned box's corners about its centre.
void TurnedCorners(const PlacedShape& s, int32_t angle, int64_t* xy) {
    // The corners go round the box in order, so the polygon does not cross itself. The caller's
    // array needs room for eight values.
    const int32_t px[4] = {s.minX, s.maxX, s.maxX, s.minX};
    const int32_t py[4] = {s.minY, s.minY, s.maxY, s.maxY};
    for (int i = 0; i < 4; ++i) {
        int32_t dx = px[i] - s.cx, dy = py[i] - s.cy;
        // An offset from the centre goes in and the turned point comes out in board coordinates,
        // in the same two variables.
        PtRotateExact(s.cx, s.cy, angle, &dx, &dy);
        xy[2 * i] = dx;
        xy[2 * i + 1] = dy;
    }
}

void Oblong(const PlacedShape& s, int32_t angle) {
    // Widened before subtracting, since the difference of two 32-bit coordinates may not fit in 32
    // bits.
    int64_t w = int64_t(s.maxX) - s.minX, h = int64_t(s.maxY) - s.minY;
    if (!angle) {
        if (BoardCanvas* c = Canvas()) {
            (void)c;
            int64_t d = std::min(w, h);
            // The round ends: a rectangle between two circles of the shorter side.
            if (w >= h) {
                // A box of 100 by 40 gives d = 40: the rectangle runs from 20 to 80 and the
                // circles from 0 to 40 and from 60 to 100.
                BoardRect(s.minX + d / 2, s.minY, s.maxX - d / 2, s.maxY, kVerbPaint);
                BoardOval(s.minX, s.minY, s.minX + d, s.maxY, kVerbPaint);
                BoardOval(s.maxX - d, s.minY, s.maxX, s.maxY, kVerbPaint);
            } else {
                BoardRect(s.minX, s.minY + d / 2, s.maxX, s.maxY - d / 2, kVerbPaint);
                BoardOval(s.minX, s.minY, s.maxX, s.minY + d, kVerbPaint);
                BoardOval(s.minX, s.maxY - d, s.maxX, s.maxY, kVerbPaint);
            }
        }
        return;
    }
    // Turned: the body as a polygon and a circle at each end.
    int64_t d = std::min(w, h);
    // The copy keeps the pad's centre, so the shortened body still turns about the centre of the
    // whole pad.
    PlacedShape body = s;
    int32_t ex = 0, ey = 0;
    if (w >= h) {
        body.minX = int32_t(s.minX + d / 2);
        body.maxX = int32_t(s.maxX - d / 2);
        // The distance from the pad's centre to the centre of an end circle: for 100 by 40 it is
        // 50 - 20 = 30, where the shortened body ends.
        ex = int32_t(w / 2 - d / 2);
    } else {
        body.minY = int32_t(s.minY + d / 2);
        body.maxY = int32_t(s.maxY - d / 2);
        ey = int32_t(h / 2 - d / 2);
    }
    int64_t xy[8];
    TurnedCorners(body, angle, xy);
    BoardPolygon(xy, 4, kVerbPaint);
    // One of ex and ey is 0, so the two signs give the two ends of the longer axis.
    for (int sign = -1; sign <= 1; sign += 2) {
        int32_t dx = sign * ex, dy = sign * ey;
        PtRotateExact(s.cx, s.cy, angle, &dx, &dy);
        // A circle looks the same at every angle, so just its centre has to be turned.
        BoardOval(dx - d / 2, dy - d / 2, dx + d / 2, dy + d / 2, kVerbPaint);
    }
}

// Expects the colour and mode to be set already. Thermal and annular shapes set a pen size and
// leave it so, which the filled shapes do not depend on.
void PadShapeDraw(const PlacedShape& s, int32_t angle) {
    switch (s.code) {
    case kPadUndef:
        return;
    case kPadRound:
        BoardOval(s.minX, s.minY, s.maxX, s.maxY, kVerbPaint);
        return;
    case kPadSquare:
    case kPadRect:
        if (angle) {
            int64_t xy[8];
            TurnedCorners(s, angle, xy);
            BoardPolygon(xy, 4, kVerbPaint);
        } else {
            BoardRect(s.minX, s.minY, s.maxX, s.maxY, kVerbPaint);
        }
        return;
    case kPadOblong:
        Oblong(s, angle);
        return;
    case kPadOval:
        // An oval call takes an upright box, so a turned oval is drawn as an oblong with round
        // ends, a little fuller than the true ellipse.
        if (angle)
            Oblong(s, angle);
        else
            BoardOval(s.minX, s.minY, s.maxX, s.maxY, kVerbPaint);
        return;
    case kPadThermal: {
        int32_t pen = PenPixels((int64_t(s.maxX) - s.minX) / kThermalPenPart);
        if (BoardCanvas* c = Canvas()) c->PenSize(pen, pen);
        for (int32_t a : kThermalArcs)
            BoardArc(s.minX, s.minY, s.maxX, s.maxY, a, kThermalSweep, kVerbFrame);
        return;
    }
    case kPadAnnular: {
        int64_t size = std::min(int64_t(s.maxX) - s.minX, int64_t(s.maxY) - s.minY);
        int64_t penBoard = size / kRingPenPart;
        int32_t pen = PenPixels(penBoard);
        if (BoardCanvas* c = Canvas()) c->PenSize(pen, pen);
        // Half the pen comes off each side: a pad of 600 gives a pen of 100 and a box drawn in by
        // 50.
        int64_t inset = penBoard / 2;
        BoardOval(s.minX + inset, s.minY + inset, s.maxX - inset, s.maxY - inset, kVerbFrame);
        return;
    }
    default:
        ErrReport(kErrPadShape, s.code);
    }
}

// Replaces what the vector held. Coordinates alternate x and y, so n points give 2n values.
void PolyPoints(const Obstacle* obs, std::vector<int64_t>* xy) {
    xy->clear();
    for (int32_t i = 0; i < obs->head.count; ++i) {
        xy->push_back(obs->pt[i].x);
        xy->push_back(obs->pt[i].y);
    }
}

void MatrixGrid(const Obstacle* obs) {
    // x values up to the end marker, then y values.
    std::vector<int32_t> xs, ys;
    // Both lists share the point array but end separately, so their lengths may differ, and the
    // point count bounds them if a marker is absent. With x values 0, 100, 200 and y values 0, 50
    // the grid has three upright and two level lines.
    int32_t i = 0;
    for (; i < obs->head.count && obs->pt[i].x != kMatrixEnd; ++i)
        xs.push_back(obs->pt[i].x);
    for (int32_t k = 0; k < obs->head.count && obs->pt[k].y != kMatrixEnd; ++k)
        ys.push_back(obs->pt[k].y);
    // The extremes are dereferenced next, which an empty list would not allow.
    if (xs.empty() || ys.empty()) return;
    // The values need not be sorted: each line spans the full extent of the other axis, found
    // here.
    auto [x0, x1] = std::minmax_element(xs.begin(), xs.end());
    auto [y0, y1] = std::minmax_element(ys.begin(), ys.end());
    for (int32_t x : xs)
        BoardLine(x, *y0, x, *y1);
    for (int32_t y : ys)
        BoardLine(*x0, y, *x1, y);
}

// Draws with the pen that DrawObstacle has set. The order of the tests counts: a circle is
// recognised before its points could be taken for a path.
void ObstacleShape(const Obstacle* obs, int32_t mode) {
    const ObsHead& h = obs->head;
    if (h.count < 1) return;
    if (h.flags & kObsCircle) {
        // The first point is the centre and the second lies on the rim. A level pair gives the
        // radius exactly in integers; a single point gives 0.
        int64_t r = obs->head.count > 1 ? std::llabs(int64_t(obs->pt[1].x) - obs->pt[0].x) : 0;
        if (h.count > 1 && obs->pt[1].y != obs->pt[0].y) {
            double dx = double(obs->pt[1].x) - obs->pt[0].x, dy = double(obs->pt[1].y) - obs->pt[0].y;
            // For an offset of 30 and 40 this gives 50.
            r = int64_t(std::llround(std::sqrt(dx * dx + dy * dy)));
        }
        BoardOval(obs->pt[0].x - r, obs->pt[0].y - r, obs->pt[0].x + r, obs->pt[0].y + r, kVerbFrame);
        return;
    }
    if (h.kind == kObsMatrix && h.count > 1) {
        MatrixGrid(obs);
        return;
    }
    std::vector<int64_t> xy;
    if (h.flags & kObsHasArcs) {
        int32_t i = 1;
        while (i < h.count) {
            const ObsPoint& p = obs->pt[i];
            // A flagged point is an arc's centre, standing between its start and its end. A
            // flagged last point has no end after it and is drawn to as a plain line instead.
            if ((p.flags & kObsPtArc) && i + 1 < h.count) {
                const ObsPoint& from = obs->pt[i - 1];
                const ObsPoint& to = obs->pt[i + 1];
                BoardArcThrough(from.x, from.y, p.x, p.y, to.x, to.y,
                                (p.flags & kObsPtArcCcw) != 0);
                // Steps over the centre and the end point, so that the next piece starts where the
                // arc ended: from i = 1 it goes to 3, whose previous point is 2.
                i += 2;
                continue;
            }
            BoardLine(obs->pt[i - 1].x, obs->pt[i - 1].y, p.x, p.y);
            ++i;
        }
        return;
    }
    PolyPoints(obs, &xy);
    const bool copper = h.kind == kObsCopper || h.kind == kObsShavable || h.kind == kObsCopperPour ||
                        h.kind == kObsCopperVoid;
    // Closed copper is filled in these three modes; in XOR it shows its outline alone.
    if (copper && ObsIsClosed(obs) && (mode == kDrawNormal || mode == kDrawErase ||
                                        mode == kDrawHighlight))
        BoardPolygon(xy.data(), h.count, kVerbPaint);
    // Drawn after a fill as well, which gives the edge the width of the pen.
    BoardPolyline(xy.data(), h.count);
}

} // namespace

void DrawPinShapes(const Component& comp, const PlacedPin& pin, int32_t layer, int32_t mode) {
    ThruLayer block;
    ThruPadGet(pin.thru, layer, &block);
    PlacedPad pad{};
    pad.flags = block.flags;
    // Held to the number of shapes a block has room for, whatever count is stored.
    pad.count = uint8_t(std::min<int32_t>(block.shapeCount, kThruShapes));
    // The padstack's own rotation is added to the component's, and the sum is brought back into
    // the normal range.
    int32_t a = AngNormalize(int32_t(block.rotation) + comp.angle);
    for (int32_t j = 0; j < pad.count; ++j) {
        bool turned;
        PadShapePlace(pin.x, pin.y, &block.shape[j], a, &pad.shape[j], &turned);
        // One angle serves the whole pad. If no shape reports a turn it stays 0, and the shapes
        // are drawn upright from their placed boxes.
        if (turned) pad.angle = int16_t(a);
    }
    DrawPlacedPad(pad, layer, mode);
}

// The gate for drawing: routines that have passed it, directly or through ModePen, use the canvas
// without testing it again. The flag in d is read once TablesLive has accepted d.
bool DrawingReady() {
    DisplaySettings* d = Display();
    return TablesLive(d) && d->tablesReady && Canvas();
}

// True means that the pen is set and the caller may draw; false means that it must draw nothing.
// Layer 0 is a valid entry.
bool ModePen(int32_t table, int32_t layer, int32_t mode, int32_t patternKind, int32_t penSize) {
    DisplaySettings* d = Display();
    if (!DrawingReady() || layer < 0 || layer > kMaxLayers) return false;
    const ColourSlot& slot = TableSlot(d, table, layer);
    // Tested before the mode is looked at, so an entry that is switched off is not erased or
    // highlighted either.
    if (!slot.on) return false;
    uint32_t word = slot.word;
    if (mode == kDrawErase) word = d->background.word;
    // Takes the colour of the second connection table for the same layer, whether or not that
    // entry is switched on.
    if (mode == kDrawHighlight) word = TableSlot(d, kTableConn2, layer).word;
    if (mode == kDrawXor) word = d->contrast.word;
    SetDrawPen(patternKind, penSize, word, mode);
    return true;
}

void DrawPlacedPad(const PlacedPad& pad, int32_t layer, int32_t mode) {
    if (!ValidMode(mode)) ErrReport(kErrPadMode, mode);
    // Component pads use the via table as well, so switching a layer off there hides both.
    if (!ModePen(kTableVia, layer, mode, 0, 1)) return;
    for (int32_t j = 0; j < pad.count; ++j) {
        if (pad.shape[j].code > kPadAnnular) ErrReport(kErrPadShape, pad.shape[j].code);
        PadShapeDraw(pad.shape[j], pad.angle);
    }
}

// The record is passed apart from the number: comp gives the position, angle and symbol, while c
// finds the component's obstacle and text lists. A caller can thus draw a component at a place
// other than its stored one.
void DrawComponentRecord(int32_t c, const Component& comp, int32_t mode, int32_t pass) {
    if (!DrawingReady() || (comp.flags & kCompUnplaced) || comp.symbol < 1) return;
    if (ViewKind() == kKindPlace && (comp.flags & kCompPlaceHidden)) return;
    DisplaySettings* d = Display();
    const int32_t active = FrontAppWindowOf()->activeLayer;
    const int32_t pins = SymPinCount(comp.symbol);
    for (int32_t p = 1; p <= pins; ++p) {
        PlacedPin pin;
        SymPinGet(&comp, p, &pin);
        // The layer to show under the active one for this padstack, 0 for none. The number is
        // checked against the table before it is used as an index.
        int32_t beneath = pin.thru >= 1 && pin.thru <= d->viaTypeCount ? d->viaTypes[pin.thru] : 0;
        // Within one call the lower pad goes down before the active one, pin by pin. Separate
        // passes let a caller draw all the lower pads first.
        if (pass != kComponentActivePass && beneath) DrawPinShapes(comp, pin, beneath, mode);
        if (pass != kComponentBeneathPass && active >= 0 && active <= kMaxLayers)
            DrawPinShapes(comp, pin, active, mode);
    }
    // Obstacles and texts belong to the other passes. Drawn in both, they would come out twice,
    // and in XOR the second drawing would remove the first.
    if (pass == kComponentBeneathPass) return;
    Obstacle* obs = static_cast<Obstacle*>(ScratchPush());
    for (int32_t o = CompObsFirst(c); o; o = ObsNext(o)) {
        AltSave(kRecObstacle, o, obs);
        // Moves the working copy in place, so the record has to be loaded afresh for each
        // obstacle.
        ObsPlace(obs, comp.x, comp.y, comp.angle);
        DrawObstacle(obs, mode);
    }
    // Given back before the texts, as DrawBoardText pushes a scratch block of its own.
    ScratchPop(obs);
    // The component's own texts; of its symbol's, the footprint details
    // (never copied to a component), or all of them for a component
    // without copies.
    BoardText text;
    const bool own = CompTextFirst(c) != 0;
    auto draw = [&](int32_t t) {
        AltSave(kRecBoardText, t, &text);
        TextPlace(&text, comp.x, comp.y, comp.angle);
        // In a library window the text is left as stored.
        if (ViewKind() != kKindLibrary) TextString(&text, &comp, text.text);
        DrawBoardText(&text, mode);
    };
    for (int32_t t = CompTextFirst(c); t; t = TextNext(t))
        draw(t);
    // A detail text let through here is still dropped by DrawBoardText unless the front window is
    // a library window.
    for (int32_t t = SymTextFirst(comp.symbol); t; t = TextNext(t))
        if (!own || TextRef(t)->kind == kTextKindDetail) draw(t);
}

void DrawComponent(int32_t c, int32_t mode) {
    // A number out of range is passed over quietly here, whereas DrawPinPad reports it.
    if (!DrawingReady() || c < 1 || c > CompCount()) return;
    DrawComponentRecord(c, *CompRef(c), mode, kComponentAllPasses);
}

void DrawPinPad(int32_t c, int32_t pin, int32_t mode) {
    if (c < 1 || c > CompCount()) ErrReport(kErrPinPadComp, c);
    const Component* comp = CompRef(c);
    if (pin < 1 || pin > SymPinCount(comp->symbol)) ErrReport(kErrPinPadPin, pin);
    // Asked after the number checks, so a wrong number is reported even when there is nothing to
    // draw on.
    if (!DrawingReady()) return;
    const int32_t active = FrontAppWindowOf()->activeLayer;
    PlacedPin placed;
    PlacedPad pad;
    CompPinPadGet(c, pin, active, &placed, &pad);
    DrawPlacedPad(pad, active, mode);
}

void DrawObstacle(const Obstacle* obs, int32_t mode) {
    const ObsHead& h = obs->head;
    if (h.kind > kObsMaxKind) ErrReport(kErrObstacleKind, h.kind);
    if (!ValidMode(mode)) ErrReport(kErrObstacleMode, mode);
    if (!DrawingReady() || h.kind == kObsNull) return;
    int32_t kind = h.kind;
    // A pour of two points takes the colour entry of an outline. The record keeps its kind, so
    // ObstacleShape still sees a pour.
    if (kind == kObsCopperPour && h.count == 2) kind = kObsOutline;
    const bool grey = (h.kind == kObsCopper || h.kind == kObsShavable) &&
                      h.byte34 != kCopperPlain1 && h.byte34 != kCopperPlain2;
    // The obstacle tables follow each other in the order of the kind values, so the two sets of
    // numbers must be kept in step.
    if (!ModePen(kTableObstacle + kind, h.layer, mode, grey ? 1 : 0, PenPixels(h.width))) return;
    ObstacleShape(obs, mode);
    if (grey) Canvas()->Pattern(1);
}

void DrawBoardText(const BoardText* text, int32_t mode) {
    if (!ValidMode(mode)) ErrReport(kErrTextMode, mode);
    if (!DrawingReady() || !FontIsLoaded()) return;
    // Footprint details are shown in library windows alone.
    if (text->kind == kTextKindDetail && ViewKind() != kKindLibrary) return;
    // Kinds beyond the text tables share the kTextKindAll entry.
    int32_t table = kTableText + (text->kind < kTextTables ? text->kind : int32_t(kTextKindAll));
    if (!ModePen(table, text->layer, mode, -1, PenPixels(text->width))) return;
    StrokeList* list = static_cast<StrokeList*>(ScratchPush());
    // The strokes are made from a copy, so the caller's text stays as it was.
    BoardText copy = *text;
    TextStrokes(&copy, list);
    for (int32_t i = 0; i < list->count; ++i) {
        const Stroke& s = list->stroke[i];
        BoardLine(s.x1, s.y1, s.x2, s.y2);
    }
    // A return added between the push and this line would have to give the block back too.
    ScratchPop(list);
}

int32_t MarkerRadius() {
    // A tenth of a user unit is far below a pixel at every useful zoom: the
    // ring keeps kMarkerMinPixels on the screen so that a person sees it.
    const int64_t scale = std::max<int64_t>(1, BoardMapping().scale);
    // The larger radius wins: with a user unit of 10000 the first value is 1000, used until the
    // minimum in pixels comes to more board units. The cap of INT32_MAX / 4 keeps the result
    // within 32 bits.
    return int32_t(std::max<int64_t>(DbHdr().userUnit / kMarkerRadiusTenths,
                                     std::min<int64_t>(kMarkerMinPixels * scale, INT32_MAX / 4)));
}

void DrawMarker(const ErrorMarker* m, int32_t mode) {
    if (!DrawingReady()) return;
    if (!ModePen(kTableMarker, m->layer, mode, 0, 1)) return;
    int64_t r = MarkerRadius();
    BoardOval(m->x - r, m->y - r, m->x + r, m->y + r, kVerbFrame);
    BoardCanvas* c = Canvas();
    // Board units per pixel, so the two extra rings lie one pixel outside and one pixel inside the
    // coloured one.
    int64_t s = BoardMapping().scale;
    // Modes other than erase draw the black rings normally, XOR included.
    SetDrawPen(0, 1, kColourBlack, mode == kDrawErase ? kDrawErase : kDrawNormal);
    // Has to follow SetDrawPen, which was given black; erasing needs the background colour in its
    // place.
    if (mode == kDrawErase) c->Colour(Display()->background.word);
    BoardOval(m->x - r - s, m->y - r - s, m->x + r + s, m->y + r + s, kVerbFrame);
    BoardOval(m->x - r + s, m->y - r + s, m->x + r - s, m->y + r - s, kVerbFrame);
}

void BoardPaintMapCell(int32_t x, int32_t y, int32_t code) {
    BoardCanvas* c = Canvas();
    // This routine asks for a canvas but not for the colour tables, since its colour comes from
    // the palette. Far points are dropped before they are mapped.
    if (!c || PointFar(x, y)) return;
    SetDrawPen(0, 1, PaletteColour(code), kDrawNormal);
    CanvasPoint p = MapPoint(x, y);
    // One pixel for each cell, whatever the scale.
    c->Pixel(p.h, p.v);
}
