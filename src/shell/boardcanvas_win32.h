// The board canvas over the toolbox's drawing layer: every call goes to
// the port it was made for (the board window, or an offscreen port or a
// free-standing drawing state that is current), made current first when
// another port is. On an offscreen target a scroll moves the bits within
// the bitmap and paints the uncovered strips at once, clipped to them; on
// the window it moves the bits of the board (the content above the status
// strip) and leaves what it uncovered to the window's update event.
#pragma once
#include "shell/boardcanvas.h"

struct WindowObject;

class DrawingLayerCanvas : public BoardCanvas {
  public:
    // port: the board window or an offscreen port; null: the current
    // drawing state as it is (an offscreen target).
    DrawingLayerCanvas(WindowObject* port, bool window) : port_(port), window_(window) {}
    void PenSize(int32_t width, int32_t height) override;
    void Colour(uint32_t word) override;
    void Mode(int32_t penMode) override;
    void Pattern(int32_t standard) override;
    void PatternRows(const uint8_t rows[kPatternRows]) override;
    void Line(int32_t h1, int32_t v1, int32_t h2, int32_t v2) override;
    void Polyline(const CanvasPoint* points, int32_t count) override;
    void Rect(const CanvasRect& rect, int32_t verb) override;
    void Oval(const CanvasRect& rect, int32_t verb) override;
    void Arc(const CanvasRect& rect, int32_t start, int32_t sweep, int32_t verb) override;
    void Polygon(const CanvasPoint* points, int32_t count, int32_t verb) override;
    void Pixel(int32_t h, int32_t v) override;
    bool Scroll(int32_t dh, int32_t dv) override;
    void ClipTo(const CanvasRect* rect) override;
    // The primitives drawn since the canvas was made (the benchmark's
    // figure).
    int64_t Primitives() const { return primitives_; }

  private:
    void ClipToBoard(const CanvasRect* rect);
    void Ensure();
    bool ScrollWindowBits(int32_t dh, int32_t dv);
    WindowObject* port_;
    bool window_;
    int64_t primitives_ = 0;
};

// The program's canvas on the board window (made when the window is, gone
// with it): installed with the window's content size.
void BoardWindowCanvasInstall(int32_t window);
void BoardWindowCanvasRemove();
