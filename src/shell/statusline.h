// The board window's status line: two text lines in a 32-pixel pane, part
// 1 the active layer (left) and the free memory (right), part 2 the mouse
// position (centred), part 4 the routing progress (second line, centred).
// The texts are made here; the pane that draws them is a StatusPane.
//
// Guarantees: nothing is drawn unless the board window, its pane and a
// design exist and the view is Route, Design or Place; part 1 is redrawn
// whenever it was last drawn over 360 ticks ago; the last text of each
// part is kept for the test driver's dump.
#pragma once
#include <cstdint>
#include <string>

enum : int32_t {
    kStatusPartLayer = 1,
    kStatusPartMouse = 2,
    kStatusPartProgress = 4,
    kStatusRefreshTicks = 360,
    kStatusMouseShort = 20, // mouse texts shorter than this are centred by blanks
    kStatusMouseCentre = 21,
    kStatusProgressBlanks = 39,
    kStatusPassFirst = 1,
    kStatusPassLast = 4,
};
// Alignment of a drawn text.
enum : int32_t { kStatusLeft = 0, kStatusRight = 1, kStatusCentre = 2 };

// What the status line draws on (the board window's status pane).
class StatusPane {
  public:
    virtual ~StatusPane() = default;
    // The pane exists, is visible and not empty.
    virtual bool Ready() = 0;
    // line 1 or 2; the pane selects its font and restores the port itself.
    virtual void Draw(int32_t line, int32_t align, const char* text) = 0;
};
void StatusPaneInstall(StatusPane* pane);

// The texts.
std::string StatusLayerText(const char* layerName);
std::string StatusMemoryText(int64_t bytes);
std::string StatusMouseText(const char* x, const char* y);
// Routing progress: sweep name (null: no sweep current), pass, completed
// and remaining counts, route time in seconds; batch false: blanks only.
std::string StatusProgressText(bool batch, const char* sweepName, int32_t pass, int32_t completed,
                               int32_t remaining, int32_t routeSeconds);

// Redraws the named parts (7 all).
void StatusLineDraw(int32_t parts);
// StatusLineUpdate's body: the parts drawn now, or, while the idle task's
// burst holds them, once when the burst ends (a long run asks after every
// connection; the screen needs its state a few times a second).
void StatusLineRequest(int32_t parts);
void StatusLineHoldBegin();
void StatusLineHoldEnd();
// The last text drawn for part 1, 2 or 4 ("" before any).
std::string StatusLastText(int32_t part);
// The parts asked for since the last reset, drawn or not.
int32_t StatusRequestedParts();
// How many times the progress part was drawn since the last reset.
int32_t StatusProgressDraws();
// Back to the start state (tests).
void StatusLineReset();
