// The board painted into an offscreen port: a 24-bit bitmap of a given
// size, the board canvas on it while it paints, and the bitmap written as
// a 24-bit BMP file. The canvas that was installed (the window's) comes
// back after each paint, and the content size with it.
#pragma once
#include <cstdint>

#include "shell/boardcanvas_win32.h"

struct BitmapRecord;
struct WindowObject;

class BoardOffscreen {
  public:
    BoardOffscreen() = default;
    ~BoardOffscreen();
    BoardOffscreen(const BoardOffscreen&) = delete;
    BoardOffscreen& operator=(const BoardOffscreen&) = delete;

    // Makes the bitmap and its port; false when out of memory.
    bool Open(int32_t width, int32_t height);
    // Makes the offscreen canvas the board's (with the bitmap's size) until
    // End; Paint does both around one full paint of the current view.
    void Begin();
    void End();
    void Paint();
    // The pixel at (h, v) as 0x00RRGGBB.
    uint32_t Pixel(int32_t h, int32_t v) const;
    // Writes the bitmap as a 24-bit BMP; false when the file cannot be
    // written.
    bool WriteBmp(const char* path) const;
    DrawingLayerCanvas* Canvas() { return canvas_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

  private:
    BitmapRecord* bitmap_ = nullptr;
    WindowObject* port_ = nullptr;
    DrawingLayerCanvas* canvas_ = nullptr;
    BoardCanvas* saved_ = nullptr;
    WindowObject* savedPort_ = nullptr;
    int32_t width_ = 0, height_ = 0;
    int32_t savedWidth_ = 0, savedHeight_ = 0;
    bool begun_ = false;
};
