// The board window's status line and palette in the program. The status
// line draws its two lines into the 32-pixel strip along the board
// window's bottom edge (the board is painted above it); the palette is a
// pane of the board window (palettepane_win32.h), and its tools track the
// mouse with an XOR outline while the button is held.
#include "shell/boardpanes_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "shell/palette.h"
#include "shell/palettepane_win32.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/statusline.h"
#include "toolbox/core/inputmessage.h"
#include "toolbox/core/mousefollow.h"
#include "toolbox/core/panehost.h"
#include "toolbox/core/picture.h"
#include "toolbox/core/portrecord.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/core/windowmouse.h"
#include "toolbox/core/windowobject_win32.h"
#include "toolbox/core/region.h"
#include "toolbox/ui/drawclip.h"
#include "toolbox/ui/drawprocs.h"
#include "toolbox/ui/colour.h"
#include "toolbox/ui/drawsetters.h"
#include "toolbox/ui/drawstate.h"
#include "toolbox/ui/fontlist.h"
#include "toolbox/ui/textmeasure.h"

namespace {

enum : int32_t {
    kStatusInset = 3,     // texts stand this far in from the edges
    kStatusLines = 2,
    kStatusBaselineUp = 4, // the baseline above a line's bottom
    kLeftButton = 0,
    kTrackPauseMs = 10,
};
constexpr uint32_t kStatusInk = 0x000000;   // the status line's text
constexpr uint32_t kStatusPaper = 0xFFFFFF; // and its ground

WindowObject* Board() {
    return g_shell.boardWindow ? WindowObjectFromId(g_shell.boardWindow) : nullptr;
}

// The board window's content size (its native client area).
bool BoardSize(int32_t* width, int32_t* height) {
    return Board() && Host().ContentSize(g_shell.boardWindow, width, height);
}

class BoardStatusPane : public StatusPane {
  public:
    bool Ready() override {
        int32_t width = 0, height = 0;
        return BoardSize(&width, &height) && height > kBoardPanePixels && width > 0;
    }
    void Draw(int32_t line, int32_t align, const char* text) override {
        WindowObject* w = Board();
        int32_t width = 0, height = 0;
        if (!w || !BoardSize(&width, &height)) return;
        void* previous = MakeWindowCurrentPort(w);
        // The board's clip keeps its paint off the band: the status line
        // draws with none and gives the board its clip back.
        RegionRecord* boardClip = NewRegion();
        if (boardClip) GetDrawingClip(boardClip);
        SetDrawingClip(WideOpenRegion());
        // One font for the status line whatever the port was left with (a
        // dialog or a table may have changed it): the system font at its
        // default size and face.
        DrawingState* state = CurrentState();
        const DrawingSettings saved = state ? state->settings : DrawingSettings{};
        DrawingSettings status{};
        DefaultDrawingSettings(&status);
        SetTextFontNumber(kSystemFontNumber);
        SetTextPointSize(status.pointSize);
        SetTextFaceStyle(status.faceStyle);
        // Black text on white, whatever colours the board's paint left.
        StoreForegroundColour(ColourFromValue(kStatusInk));
        StoreBackgroundColour(ColourFromValue(kStatusPaper));
        int32_t lineHeight = kBoardPanePixels / kStatusLines;
        int32_t top = height - kBoardPanePixels + (line - 1) * lineHeight;
        int32_t count = int32_t(std::strlen(text));
        int32_t textWidth = MeasureRawWidth(text, count);
        int32_t left = align == kStatusLeft    ? kStatusInset
                       : align == kStatusRight ? width - kStatusInset - textWidth
                                               : (width - textWidth) / 2;
        Rect16 band{int16_t(top), int16_t(left), int16_t(top + lineHeight), int16_t(left + textWidth)};
        DrawRectShape(&band, kVerbErase);
        MovePenTo(left, top + lineHeight - kStatusBaselineUp);
        DrawTextRun(text, count);
        if (state) {
            SetTextFontNumber(saved.fontNumber);
            SetTextPointSize(saved.pointSize);
            SetTextFaceStyle(saved.faceStyle);
            StoreForegroundColour(saved.foreground);
            StoreBackgroundColour(saved.background);
        }
        if (boardClip) {
            SetDrawingClip(boardClip);
            DisposeRegion(boardClip);
        }
        DrawingLayer().setCurrentPort(previous);
    }
};

class BoardPaletteView : public ToolPaletteView {
  public:
    void SetPressed(int16_t item, bool pressed) override { PalettePanePress(item, pressed); }
    int32_t LoadItems(int32_t number) override { return PalettePaneBuild(board, number, this); }
    void HideItem(int16_t item) override { PalettePaneHide(item); }
    void SetTip(int16_t item, const char* text) override { PalettePaneTip(item, text); }
    int32_t board = 0; // the window the pane is built on
    Point32 TrackMouse(Point32 press, const Rect32& box) override {
        WindowObject* w = Board();
        if (!w) return press;
        auto* port = static_cast<PortRecord*>(w->port);
        bool moving = box.right > box.left;
        Point32 at = press;
        Rect16 shown{};
        bool drawn = false;
        while (MouseButtonStillDown(kLeftButton)) {
            MakeWindowCurrentPort(w);
            Point32 now{};
            CurrentMousePosition(&now);
            if (now.v != at.v || now.h != at.h || !drawn) {
                if (drawn) HostInvertFrame(port, &shown);
                at = now;
                if (!moving && (at.v != press.v || at.h != press.h))
                    SetWindowCursor(w, int16_t(kCursorIdPointer));
                shown = moving ? Rect16{int16_t(box.top + at.v - press.v),
                                        int16_t(box.left + at.h - press.h),
                                        int16_t(box.bottom + at.v - press.v),
                                        int16_t(box.right + at.h - press.h)}
                               : Rect16{int16_t(std::min(press.v, at.v)), int16_t(std::min(press.h, at.h)),
                                        int16_t(std::max(press.v, at.v)), int16_t(std::max(press.h, at.h))};
                HostInvertFrame(port, &shown);
                drawn = true;
            }
            Sleep(kTrackPauseMs);
        }
        if (drawn) HostInvertFrame(port, &shown);
        return at;
    }
};

BoardStatusPane s_status;
BoardPaletteView s_palette;
bool s_installed = false;

} // namespace

void BoardPanesInstall() {
    StatusPaneInstall(&s_status);
    ToolPaletteViewInstall(&s_palette);
    s_installed = true;
}

void BoardPalettePaneOpen(int32_t window) {
    if (!s_installed || PalettePaneWindow()) return;
    s_palette.board = window;
    ToolPalettePane(&s_palette, kPaletteEventCreate, 0);
}
