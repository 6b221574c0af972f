// The offscreen board: a 24-bit DIB section behind an offscreen port. The
// BMP written is bottom-up with rows padded to 4 bytes, as the format
// keeps it.
#include "shell/boardoffscreen_win32.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "shell/boardpaint.h"
#include "toolbox/core/bitmapbits.h"
#include "toolbox/core/bitmaprecord.h"
#include "toolbox/core/windowdispose.h"
#include "toolbox/ui/drawprocs.h"
#include "toolbox/ui/gdicontext.h"

namespace {
enum : int32_t { kBmpDepth = 24, kBmpRowAlign = 4 };

// Rounds up to a multiple of four: width 5 needs 15 bytes and takes 16, width 4 needs 12 and stays
// at 12.
int32_t RowBytes(int32_t width) {
    return (width * 3 + kBmpRowAlign - 1) / kBmpRowAlign * kBmpRowAlign;
}
} // namespace

BoardOffscreen::~BoardOffscreen() {
    // Puts the earlier canvas back first if a Begin is still open; otherwise the installed canvas
    // would be the one deleted below.
    End();
    if (port_) {
        // The port must not stay current once it is disposed of, and it goes before the bitmap it
        // was made on.
        if (CurrentPort() == port_) SetCurrentPort(nullptr);
        DisposeWindowObject(port_);
    }
    if (bitmap_) DisposeBitmapRecord(bitmap_);
    delete canvas_;
}

// The canvas is made only after both the bitmap and the port exist. After a failure, whatever was
// made is left to the destructor.
bool BoardOffscreen::Open(int32_t width, int32_t height) {
    bitmap_ = NewBitmapRecord(nullptr, width, height, kBmpDepth, false);
    if (!bitmap_) return false;
    port_ = NewOffscreenPort(bitmap_, 0, nullptr);
    if (!port_) return false;
    canvas_ = new DrawingLayerCanvas(port_, false);
    width_ = width;
    height_ = height;
    return true;
}

void BoardOffscreen::Begin() {
    // A second Begin must not save again: it would record this canvas as the one to restore.
    if (begun_ || !canvas_) return;
    saved_ = ::Canvas();
    savedPort_ = CurrentPort();
    savedWidth_ = BoardContentWidth();
    savedHeight_ = BoardContentHeight();
    BoardCanvasInstall(canvas_);
    BoardContentSet(width_, height_);
    begun_ = true;
}

void BoardOffscreen::End() {
    if (!begun_) return;
    // Flushes while this canvas and its port are still in place, before the earlier state returns.
    FlushDrawing();
    BoardCanvasInstall(saved_);
    BoardContentSet(savedWidth_, savedHeight_);
    SetCurrentPort(savedPort_);
    begun_ = false;
}

// Also ends a Begin the caller had already made, so further offscreen drawing needs a new one.
void BoardOffscreen::Paint() {
    Begin();
    PaintWindow(nullptr);
    End();
}

// Bytes lie blue, green, red: 0x10, 0x20, 0x30 give 0x302010. A point outside gives 0, the same as
// black.
uint32_t BoardOffscreen::Pixel(int32_t h, int32_t v) const {
    if (!bitmap_ || !bitmap_->bits || h < 0 || v < 0 || h >= width_ || v >= height_) return 0;
    // GDI may still hold batched drawing; the bits are current only after the flush.
    GdiFlush();
    // The DIB section is top-down (as NewBitmapRecord makes it).
    const uint8_t* p = static_cast<const uint8_t*>(bitmap_->bits) +
                       size_t(v) * size_t(BitmapRowBytes(width_, kBmpDepth)) +
                       size_t(h) * 3;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

bool BoardOffscreen::WriteBmp(const char* path) const {
    if (!bitmap_ || !bitmap_->bits) return false;
    GdiFlush();
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    const int32_t row = RowBytes(width_);
    BITMAPFILEHEADER head{};
    head.bfType = 0x4D42; // "BM"
    head.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    // At 5 by 2 pixels this is 54 header bytes plus two rows of 16, 86 in all.
    head.bfSize = head.bfOffBits + uint32_t(row) * uint32_t(height_);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width_;
    info.biHeight = height_; // bottom-up
    info.biPlanes = 1;
    info.biBitCount = kBmpDepth;
    info.biCompression = BI_RGB;
    bool ok = std::fwrite(&head, sizeof head, 1, file) == 1 &&
              std::fwrite(&info, sizeof info, 1, file) == 1;
    // Starts as zeros, so the padding bytes no pixel fills are written as 0.
    std::vector<uint8_t> line(size_t(row), 0);
    for (int32_t v = height_ - 1; ok && v >= 0; --v) {
        for (int32_t h = 0; h < width_; ++h) {
            uint32_t rgb = Pixel(h, v);
            line[size_t(h) * 3] = uint8_t(rgb);
            line[size_t(h) * 3 + 1] = uint8_t(rgb >> 8);
            line[size_t(h) * 3 + 2] = uint8_t(rgb >> 16);
        }
        ok = std::fwrite(line.data(), line.size(), 1, file) == 1;
    }
    // Closes the file even after a failed write, and a failure on closing counts too.
    return std::fclose(file) == 0 && ok;
}
