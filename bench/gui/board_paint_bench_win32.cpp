// Paints a seeded board through the shell's own paint code into a 1,600 x
// 1,200 offscreen port: 5,000 routed connections of several corners on two
// layers with vias, and 2,000 components with pads, outlines and names,
// made in the database's own tables. Cases: the full repaint that builds
// the display list at the whole-board view, the fast repaint from the
// list, a scroll by a tenth of the view (the strip painted), and a full
// repaint zoomed in 4x. Prints one CSV line per case: the median
// milliseconds, the primitives drawn and the display list's entries.
// --tiny paints a small board once (CTest's run: no time check).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/attrs.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/db.h"
#include "db/dbextent.h"
#include "db/dbheader.h"
#include "db/font.h"
#include "db/lang.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "db/symbols.h"
#include "db/texts.h"
#include "db/thru.h"
#include "router/objtable.h"
#include "router/viewzoom.h"
#include "shell/boardoffscreen_win32.h"
#include "shell/boardpaint.h"
#include "shell/boardzoom.h"
#include "shell/shellstate.h"
#include "toolbox/core/memblock.h"
#include "toolbox/ui/gdicontext.h"

namespace {

// Fills the database with a repeatable random board and times the shell's window painting on it.
// MakeBoard writes padstacks, symbol, nets, components and connections in that order, because
// later records refer to the numbers of earlier ones. main then sets the current window and
// display settings that the painting code works from, opens the offscreen board and hands pairs of
// callbacks to RunCase, the first untimed and the second timed. The cases share one board, one
// view and one display list, so their order matters.
constexpr int32_t kWidth = 1600, kHeight = 1200;
constexpr int32_t kFullComponents = 2000, kFullConnections = 5000, kRepaints = 5;
constexpr int32_t kTinyComponents = 20, kTinyConnections = 50;
constexpr int32_t kNets = 200, kPins = 8, kPitch = 6000, kPinPitch = 600;
constexpr int32_t kBoardSide = 2400000; // board units (40 inches at 60,000 a inch)

uint32_t g_seed = 12345;
// Returns 0 to below - 1; below must be positive. The low eight bits are dropped because they
// repeat with short periods in a generator of this kind. With the fixed seed the board is the same
// on each run, but one more or one fewer call changes everything made after it.
int32_t Next(int32_t below) {
    g_seed = g_seed * 1103515245u + 12345u;
    return int32_t((g_seed >> 8) % uint32_t(below));
}

// Gives layers 1 and 2 of an existing padstack the same single shape, reaching half to all four
// sides, so 240 makes a pad 480 across. The rest of the record is written back as it was read.
void PadLayers(int32_t thru, uint8_t code, int32_t half) {
    ThruCode t;
    ThruGet(thru, &t);
    for (int32_t l = 1; l <= 2; ++l) {
        t.layer[l].shapeCount = 1;
        t.layer[l].shape[0] = PadShape{0, 0, {half, half, half, half}, code, 0};
    }
    ThruPut(thru, &t);
}

void MakeBoard(int32_t components, int32_t connections) {
    DbRegisterBuiltins();
    DbFree();
    DbHeaderReset();
    DbInit();
    DbSetTrusted(true);
    // Padstack 1 is changed without a ThruAdd, so it has to exist once DbInit returns.
    PadLayers(1, 1, 240); // the via: round
    const int32_t pinPad = ThruAdd();
    PadLayers(pinPad, 2, 200); // the pins: square
    // One symbol: two rows of pins, an outline and a name text.
    const int32_t s = SymAdd();
    std::vector<uint8_t> buffer(sizeof(Symbol));
    Symbol* sym = reinterpret_cast<Symbol*>(buffer.data());
    SymGet(s, sym);
    sym->info.name = NameIntern("SO8");
    sym->info.pinCount = kPins;
    // Pins run four to a row, with rows three pin pitches apart: pin 6 lands at x = 1 * 600 = 600
    // and y = 1 * 3 * 600 = 1,800.
    for (int32_t p = 1; p <= kPins; ++p)
        sym->pin[p] = SymbolPin{0, ((p - 1) % 4) * kPinPitch, (p - 1) / 4 * 3 * kPinPitch,
                                int16_t(pinPad), 0};
    SymPut(s, sym);
    std::vector<uint8_t> obsBuffer(sizeof(Obstacle));
    Obstacle* outline = reinterpret_cast<Obstacle*>(obsBuffer.data());
    const int32_t o = ObsAppend();
    ObsGet(o, outline);
    outline->head.kind = kObsOutline;
    outline->head.layer = 0;
    outline->head.owner = int16_t(s);
    outline->head.width = 60;
    outline->head.net = kObsNoNet;
    // The first point is repeated at the end to close the outline. The square runs 400 beyond the
    // outer pins, which span 0 to 1,800 both ways.
    const int32_t box[5][2] = {{-400, -400}, {2200, -400}, {2200, 2200}, {-400, 2200}, {-400, -400}};
    outline->head.count = 5;
    for (int32_t i = 0; i < 5; ++i)
        outline->pt[i] = ObsPoint{box[i][0], box[i][1], 0, 0};
    // The box is written by hand and has to match the points above.
    outline->head.minX = outline->head.minY = -400;
    outline->head.maxX = outline->head.maxY = 2200;
    ObsPut(o, outline);
    for (int32_t n = 1; n <= kNets; ++n) {
        const int32_t net = NetAdd();
        Net rec{};
        rec.name = NameIntern(("N" + std::to_string(n)).c_str());
        rec.width = rec.minWidth = rec.maxWidth = 10;
        NetPut(net, &rec);
    }
    // Places across the board on the pitch: 2,400,000 / 6,000 = 400. Components start at 2,394,000
    // at most, so their outlines end within the board at the high side.
    const int32_t side = kBoardSide / kPitch;
    for (int32_t i = 0; i < components; ++i) {
        const int32_t c = CompAdd();
        Component comp{};
        CompGet(c, &comp);
        comp.name = NameIntern(("U" + std::to_string(i + 1)).c_str());
        comp.symbol = int16_t(s);
        comp.x = Next(side) * kPitch;
        comp.y = Next(side) * kPitch;
        // The symbol's outline box moved to the component's place: at x = 6,000 it spans 5,600 to
        // 8,200. A change to the outline has to be made here too.
        comp.minX = comp.x - 400;
        comp.minY = comp.y - 400;
        comp.maxX = comp.x + 2200;
        comp.maxY = comp.y + 2200;
        CompPut(c, &comp);
        const int32_t t = TextAdd();
        BoardText text{};
        TextGet(t, &text);
        text.kind = kTextCompName;
        text.layer = 1;
        // The owning component is stored as a negative number, while the outline above stores its
        // symbol as a positive one.
        text.owner = int16_t(-c);
        text.x = 0;
        text.y = -600;
        text.height = 500;
        text.width = 60;
        text.ratio = 100;
        std::snprintf(text.text, sizeof text.text, "U%d", int(i + 1));
        // Comes after the string and sizes are set and before the put, so that the refreshed
        // record is the one stored.
        TextBoxRefresh(&text);
        TextPut(t, &text);
    }
    for (int32_t i = 0; i < connections; ++i) {
        const int32_t c = ConnAdd();
        // A new zeroed buffer for each connection: the record is not read from the table first, so
        // header fields not set below stay zero.
        std::vector<uint8_t> connBuffer(sizeof(Conn));
        Conn* conn = reinterpret_cast<Conn*>(connBuffer.data());
        conn->head.net = int16_t(1 + Next(kNets));
        // 3 to 8 corners, which gives 2 to 7 segments.
        const int32_t corners = 3 + Next(6);
        int32_t x = Next(side) * kPitch, y = Next(side) * kPitch;
        uint8_t layer = uint8_t(1 + Next(2));
        int32_t minX = x, minY = y, maxX = x, maxY = y;
        for (int32_t k = 0; k < corners; ++k) {
            Crn& crn = conn->crn[k];
            // A corner holds the width and layer of the segment that leaves it. The last corner
            // has no such segment and gets zero for both.
            crn = Crn{x, y, uint16_t(k + 1 < corners ? 10 : 0), uint8_t(k + 1 < corners ? layer : 0),
                      0, 0, 0};
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
            // Even corners step in x and odd ones in y, so the path turns at right angles. A step
            // is -10 to 10 pitches, up to 60,000, and may be zero; the clamp keeps the path on the
            // board. The new position belongs to the next corner, which is why this one is stored
            // and added to the box first.
            if (k % 2 == 0)
                x = std::clamp(x + (Next(21) - 10) * kPitch, 0, kBoardSide);
            else
                y = std::clamp(y + (Next(21) - 10) * kPitch, 0, kBoardSide);
            // Vias stay off the first corner and the last two, so a path of 3 corners has none and
            // one of 4 can have one at k = 1. The random number is drawn before the last test, so
            // it is used up even where no via is allowed.
            if (k > 0 && Next(3) == 0 && k + 2 < corners) {
                crn.via = 1; // a layer change
                layer = uint8_t(3 - layer);
                // The corner was stored with the old layer; the segment leaving the via is on the
                // new one.
                crn.layer = layer;
            }
        }
        conn->head.count = int16_t(corners);
        conn->head.minX = minX;
        conn->head.minY = minY;
        conn->head.maxX = maxX;
        conn->head.maxY = maxY;
        ConnPut(c, conn);
    }
    DbSetTrusted(false);
    // Runs once all objects are in the tables, and before main reads the centre and size from the
    // header.
    DbExtent();
    DbHdr().valid = 1;
    DbHdr().grid2X = DbHdr().grid2Y = 0; // no dot grid: the objects are measured
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// Times paint alone and prints the median, which a single slow repaint hardly moves. repaints must
// be at least 1, since the median is read from the sorted times: index 2 of 5, or index 0 of 1.
template <typename Prepare, typename Paint>
void RunCase(const char* name, int32_t repaints, BoardOffscreen& board, Prepare prepare,
             Paint paint) {
    std::vector<double> times;
    int64_t primitives = 0;
    for (int32_t i = 0; i < repaints; ++i) {
        prepare();
        // Read after prepare, so that whatever prepare draws is left out of the count.
        const int64_t before = board.Canvas()->Primitives();
        LARGE_INTEGER from, to;
        QueryPerformanceCounter(&from);
        paint();
        // Flushed inside the timed span, so that drawing calls still held in a batch count towards
        // the paint.
        FlushDrawing();
        QueryPerformanceCounter(&to);
        times.push_back(Milliseconds(from, to));
        // Overwritten on each pass: the printed count is that of the last repaint.
        primitives = board.Canvas()->Primitives() - before;
    }
    std::sort(times.begin(), times.end());
    std::printf("%s,%.2f,%lld,%d\n", name, times[times.size() / 2], (long long)primitives,
                int(ObjTableValid() ? ObjCount() : 0));
}

} // namespace

int main(int argc, char** argv) {
    const bool tiny = argc > 1 && std::strcmp(argv[1], "--tiny") == 0;
    MemInit(0, -1);
    InitDrawingGlobals();
    LangInit();
    FontLoad();
    MakeBoard(tiny ? kTinyComponents : kFullComponents, tiny ? kTinyConnections : kFullConnections);
    DisplaySettings display{};
    AppWindow* win = AppWindowNew();
    win->activeLayer = 1;
    // Points at a local of main, so it is cleared again before main returns.
    g_shell.display = &display;
    gCurWin = win;
    if (!ObjTableAlloc()) {
        std::fprintf(stderr, "no object table\n");
        return 1;
    }
    BoardOffscreen board;
    if (!board.Open(kWidth, kHeight)) {
        std::fprintf(stderr, "no bitmap\n");
        return 1;
    }
    const int32_t repaints = tiny ? 1 : kRepaints;
    board.Begin();
    BoardZoomTo(0, 0, 0, 0); // the whole board
    const DbHeader& h = DbHdr();
    // Copied once, so the later cases work from the same whole-board view however far the zoom has
    // moved since.
    const int32_t cx = h.centreX, cy = h.centreY, w = h.width, ht = h.height;
    PaintWindow(nullptr); // warm the caches
    std::printf("case,median_ms,primitives,list_entries\n");
    RunCase("full_list", repaints, board, [] { DisplayListInvalidate(); },
            [] { PaintWindow(nullptr); });
    // Prepares nothing: it relies on the case before it having left a display list for this view.
    RunCase("fast", repaints, board, [] {}, [] { PaintWindow(nullptr); });
    int32_t step = 0;
    // The untimed part goes back to the centred view and paints it, so each timed move starts from
    // the same picture. step is raised first, so the moves go right, left, right and so on by a
    // tenth of the width.
    RunCase("scroll_tenth", repaints, board,
            [&] {
                BoardZoomTo(cx, cy, w, ht);
                PaintWindow(nullptr);
                ++step;
            },
            [&] { BoardZoomTo(cx + (step % 2 ? w / 10 : -w / 10), cy, w, ht); });
    // A quarter of the width and height gives the 4x view; it is set outside the timing.
    RunCase("zoom4_full", repaints, board, [&] { BoardZoomTo(cx, cy, w / 4, ht / 4); },
            [] { PaintWindow(nullptr); });
    board.End();
    g_shell.display = nullptr;
    gCurWin = nullptr;
    AppWindowFree(win);
    return 0;
}
