// The marching routing box. The state is the shown flag, the phase 0..3
// and the tick of the last drawing; the stripes of phase p are the base
// rows read from row 2p on.
#include "shell/routingbox.h"

#include "db/dbheader.h"
#include "router/mzgrid.h"
#include "shell/boardcanvas.h"
#include "shell/boardmap.h"
#include "shell/displaysettings.h"
#include "shell/shellhost.h"

namespace {

// Draws the outline in XOR, so a second drawing with the same phase and box removes the first.
// BoardRoutingBoxShow therefore marches by drawing the old phase, advancing it and drawing the new
// one. The shown flag has to match what is on the screen, or a drawing meant to hide would leave
// an outline.
const uint8_t kStripes[kPatternRows] = {0x0F, 0x1E, 0x3C, 0x78, 0xF0, 0xE1, 0xC3, 0x87};

bool s_shown = false;
int32_t s_phase = 0;
uint32_t s_lastTick = 0;

uint32_t Now() {
    // Without a host the tick stays 0, so a shown box does not march.
    return ShellHostInstalled() ? Host().Ticks() : 0;
}

void DrawOutline() {
    BoardCanvas* c = Canvas();
    DisplaySettings* d = Display();
    if (!c || !d) return;
    uint8_t rows[kPatternRows];
    RoutingBoxPattern(s_phase, rows);
    c->Colour(d->routingBox.word);
    c->PenSize(kRoutingBoxPen, kRoutingBoxPen);
    c->Mode(kPenModeXor);
    c->PatternRows(rows);
    const MzBox& b = g_mzGrid.window;
    BoardRect(b.minX, b.minY, b.maxX, b.maxY, kVerbFrame);
    // Puts pattern and mode back for whatever is drawn next.
    c->Pattern(1);
    c->Mode(kPenModeCopy);
}

} // namespace

void RoutingBoxPattern(int32_t phase, uint8_t rows[8]) {
    // Wraps past the last row: phase 3 fills row 3 from base row (3 + 6) % 8 = 1.
    for (int32_t i = 0; i < kPatternRows; ++i)
        rows[i] = kStripes[(i + 2 * phase) % kPatternRows];
}

void BoardRoutingBoxShow(int32_t on) {
    DisplaySettings* d = Display();
    if (!d || !d->routingBox.on || !DbIsValid()) return;
    if (on) {
        uint32_t now = Now();
        if (s_shown) {
            // Unsigned subtraction stays right when the tick counter wraps.
            if (now - s_lastTick < uint32_t(kRoutingBoxStepTicks)) return;
            DrawOutline();
            s_phase = (s_phase + 1) % kRoutingBoxPhases;
            DrawOutline();
        } else {
            DrawOutline();
            s_shown = true;
        }
        s_lastTick = now;
    } else if (s_shown) {
        DrawOutline();
        s_shown = false;
        s_lastTick = Now();
    }
}

void RoutingBoxRedraw() {
    DisplaySettings* d = Display();
    // Leaves phase and tick alone, so the next march step erases exactly this drawing.
    if (s_shown && d && d->routingBox.on && DbIsValid()) DrawOutline();
}

bool RoutingBoxShown() {
    return s_shown;
}
int32_t RoutingBoxPhase() {
    return s_phase;
}
void RoutingBoxReset() {
    s_shown = false;
    s_phase = 0;
    s_lastTick = 0;
}
