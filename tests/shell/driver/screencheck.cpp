// The driver's screen oracle:
//   check screen         the board window's pixels now against a fresh
//                        paint of the same state
//   skip invalidation    hides (or shows again) the board window's
//                        connections as its display flag does, but leaves
//                        out the invalidation: a fault put in on purpose,
//                        for the test of the oracle itself
// "check screen" first lets pending paints run: it waits (ticks of the
// loop, at most kSettleMs) until neither the system nor the toolbox holds
// an update for the board window. Showing the design, the board part of
// the window's client area (the content above the status strip) is read
// from the window's own device context and the same size is painted off
// screen through the program's drawing code: the design from the database,
// the routing box when it is shown and the path overlay when it is shown
// (the XOR figures a running tool keeps on the screen). Showing a table,
// the window's content is read, the whole window repainted through its
// update and read again; the tool palette, whose tools work on the board,
// must not be shown over it. Pixels covered by another window of the
// program (a floating window, a dialog still up) are left out of the
// comparison.
// Any other pixel that differs fails the line with the rectangle that
// holds every difference and the count; the two pictures are written
// beside the transcript as screen-LINE-window.bmp and screen-LINE-fresh.bmp
// (24-bit BMP files).
//
// Guarantees: the check of a design changes no state of the program (the
// display list, the road of the last paint and the router's objects are
// kept by the fresh paint); a window that cannot be read fails the line
// instead of passing it.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "db/dbheader.h"
#include "shell/boardcanvas.h"
#include "shell/boarddraw.h"
#include "shell/boardoffscreen_win32.h"
#include "shell/boardpaint.h"
#include "shell/palettepane_win32.h"
#include "shell/routingbox.h"
#include "shell/shellhost.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/tableengine.h"
#include "tests/shell/driver/boardpane.h"
#include "tests/shell/driver/driver.h"
#include "toolbox/core/nativewindow_win32.h"
#include "toolbox/core/panetree.h"
#include "toolbox/core/portupdate_win32.h"
#include "toolbox/core/region.h"
#include "toolbox/core/windowdisplay.h"
#include "toolbox/core/windowlist.h"

namespace screen_check {

constexpr uint32_t kSettleMs = 5000; // pending paints to their end
constexpr int32_t kSettleTicks = 2;   // ticks of the loop before the first look
constexpr int32_t kBmpBitsPerPixel = 24;
constexpr int32_t kBmpRowAlign = 4;
constexpr uint16_t kBmpMagic = 0x4D42; // "BM"

// A picture as 0x00RRGGBB values, row after row from the top.
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int32_t h, int32_t v) const { return pixels[size_t(v) * size_t(width) + size_t(h)]; }
};

bool UpdatePending(WindowObject* w, HWND hwnd) {
    RECT r{};
    if (GetUpdateRect(hwnd, &r, FALSE)) return true;
    auto* port = static_cast<PortRecord*>(w->port);
    RegionRecord* pending = NewRegion();
    if (!pending) return false;
    PortPendingUpdateLocal(port, pending);
    const bool any = !IsRegionEmpty(pending);
    DisposeRegion(pending);
    return any;
}

// The window's client pixels of the rectangle, through a 32-bit top-down
// DIB section.
bool ReadWindow(HWND hwnd, int32_t width, int32_t height, Picture* out) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC window = GetDC(hwnd);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP dib = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = window && memory && dib && bits;
    if (ok) {
        HGDIOBJ old = SelectObject(memory, dib);
        GdiFlush();
        ok = BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY) != 0;
        GdiFlush();
        SelectObject(memory, old);
    }
    if (ok) {
        out->width = width;
        out->height = height;
        out->pixels.assign(static_cast<const uint32_t*>(bits),
                           static_cast<const uint32_t*>(bits) + size_t(width) * size_t(height));
        for (uint32_t& p : out->pixels)
            p &= 0xFFFFFF;
    }
    if (dib) DeleteObject(dib);
    if (memory) DeleteDC(memory);
    if (window) ReleaseDC(hwnd, window);
    return ok;
}

// The fresh paint: the design, the routing box and the path overlay as
// the window shows them over it.
bool PaintFresh(int32_t width, int32_t height, int32_t boardHeight, Picture* out) {
    BoardOffscreen board;
    if (!board.Open(width, height)) return false;
    board.Begin();
    PaintWindowFresh();
    RoutingBoxRedraw();
    if (TrackPathShown()) BoardShowTrackPath(3, nullptr);
    board.End();
    out->width = width;
    out->height = boardHeight;
    out->pixels.resize(size_t(width) * size_t(boardHeight));
    for (int32_t v = 0; v < boardHeight; ++v)
        for (int32_t h = 0; h < width; ++h)
            out->pixels[size_t(v) * size_t(width) + size_t(h)] = board.Pixel(h, v);
    return true;
}

// The visible region of the window given by the data, less the child's
// rectangle (a scroll bar, the tool palette's pane: not the board's).
HRGN s_cutting = nullptr;
BOOL CALLBACK CutChild(HWND child, LPARAM data) {
    HWND parent = *reinterpret_cast<HWND*>(data);
    if (!IsWindowVisible(child) || !s_cutting) return TRUE;
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    HRGN cut = CreateRectRgnIndirect(&r);
    CombineRgn(s_cutting, s_cutting, cut, RGN_DIFF);
    DeleteObject(cut);
    return TRUE;
}

// The tool palette's pane when it is shown, else null.
const PaneRecord* PalettePane() {
    WindowObject* palette = PalettePaneWindow() ? WindowObjectFromId(PalettePaneWindow()) : nullptr;
    const auto* pane = palette ? static_cast<const PaneRecord*>(palette->pane) : nullptr;
    return pane && !(pane->flags & kPaneHidden) ? pane : nullptr;
}

// The part of the window's client area no other window covers (client
// coordinates); null when the system cannot say.
HRGN VisiblePart(HWND hwnd) {
    HDC dc = GetDCEx(hwnd, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS | DCX_CLIPCHILDREN);
    if (!dc) return nullptr;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetRandomRgn(dc, region, SYSRGN) != 1) {
        DeleteObject(region);
        region = nullptr;
    } else {
        // The system region is in screen coordinates.
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        OffsetRgn(region, -origin.x, -origin.y);
    }
    ReleaseDC(hwnd, dc);
    if (region) {
        s_cutting = region;
        EnumChildWindows(hwnd, &CutChild, reinterpret_cast<LPARAM>(&hwnd));
        s_cutting = nullptr;
        // The tool palette: a pane of its own over the board's corner.
        if (const PaneRecord* pane = PalettePane()) {
            const Rect16& r = pane->windowRect;
            const int32_t edge = std::max<int32_t>(1, pane->frameWidth); // its frame
            HRGN cut = CreateRectRgn(r.left - edge, r.top - edge, r.right + edge, r.bottom + edge);
            CombineRgn(region, region, cut, RGN_DIFF);
            DeleteObject(cut);
        }
    }
    return region;
}

bool WriteBmp(const Picture& p, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const int32_t row = (p.width * 3 + kBmpRowAlign - 1) / kBmpRowAlign * kBmpRowAlign;
    BITMAPFILEHEADER head{};
    head.bfType = kBmpMagic;
    head.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    head.bfSize = head.bfOffBits + uint32_t(row) * uint32_t(p.height);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = p.width;
    info.biHeight = -p.height; // top-down
    info.biPlanes = 1;
    info.biBitCount = kBmpBitsPerPixel;
    info.biCompression = BI_RGB;
    bool ok = std::fwrite(&head, sizeof head, 1, file) == 1 &&
              std::fwrite(&info, sizeof info, 1, file) == 1;
    std::vector<uint8_t> line(size_t(row), 0);
    for (int32_t v = 0; ok && v < p.height; ++v) {
        for (int32_t h = 0; h < p.width; ++h) {
            const uint32_t rgb = p.At(h, v);
            line[size_t(h) * 3] = uint8_t(rgb);
            line[size_t(h) * 3 + 1] = uint8_t(rgb >> 8);
            line[size_t(h) * 3 + 2] = uint8_t(rgb >> 16);
        }
        ok = std::fwrite(line.data(), line.size(), 1, file) == 1;
    }
    return std::fclose(file) == 0 && ok;
}

struct Difference {
    int32_t count = 0;
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    int32_t firstH = -1, firstV = -1;
};

Difference Compare(const Picture& window, const Picture& fresh, HRGN visible) {
    Difference d;
    for (int32_t v = 0; v < fresh.height; ++v)
        for (int32_t h = 0; h < fresh.width; ++h) {
            if (window.At(h, v) == fresh.At(h, v)) continue;
            if (visible && !PtInRegion(visible, h, v)) continue;
            if (d.count++ == 0) d.firstH = h, d.firstV = v;
            d.box.left = std::min<LONG>(d.box.left, h);
            d.box.top = std::min<LONG>(d.box.top, v);
            d.box.right = std::max<LONG>(d.box.right, h + 1);
            d.box.bottom = std::max<LONG>(d.box.bottom, v + 1);
        }
    return d;
}

// Where a check stands between ticks.
struct Check {
    int32_t phase = 0;     // 0 settling, 1 a table repainted, settling again
    uint32_t phaseMs = 0;  // when the phase began
    Picture before;        // a table's pixels before its repaint
};
Check s_check;

bool ContentRect(const DriverLine& line, int32_t* width, int32_t* height) {
    if (Host().ContentSize(g_shell.boardWindow, width, height) && *width > 0 &&
        *height > kBoardPanePixels)
        return true;
    DriverFail(line, "the board window has no content to read");
    return false;
}

bool TableShown() {
    const TableRec* t = TableCurrent();
    return t && t->open && t->window == g_shell.boardWindow;
}

DriverStatus Report(const DriverLine& line, const Picture& shown, const Picture& fresh,
                    HRGN visible, const char* what) {
    const Difference d = Compare(shown, fresh, visible);
    if (d.count == 0) {
        DriverLog("screen matches %s (%d x %d)", what, int(shown.width), int(shown.height));
        return kDriverDone;
    }
    const std::string stem = "screen-" + std::to_string(line.number);
    const bool written = WriteBmp(shown, DriverPath(stem + "-window.bmp")) &&
                         WriteBmp(fresh, DriverPath(stem + "-fresh.bmp"));
    const std::string files = written ? "; " + stem + "-window.bmp, " + stem + "-fresh.bmp"
                                      : "; the pictures could not be written";
    DriverFail(line,
               "the screen differs from %s in [%ld, %ld, %ld, %ld] (%d pixels; first at %d, %d: "
               "window %06X, fresh %06X)%s",
               what, d.box.left, d.box.top, d.box.right, d.box.bottom, int(d.count),
               int(d.firstH), int(d.firstV), unsigned(shown.At(d.firstH, d.firstV)),
               unsigned(fresh.At(d.firstH, d.firstV)), files.c_str());
    return kDriverFailed;
}

// A table view: its pixels now against the pixels of its own full repaint.
DriverStatus CheckTable(const DriverLine& line, WindowObject* w, HWND hwnd) {
    if (PalettePane()) {
        DriverFail(line, "the tool palette is shown over the table");
        return kDriverFailed;
    }
    int32_t width = 0, height = 0;
    if (!ContentRect(line, &width, &height)) return kDriverFailed;
    if (s_check.phase == 0) {
        if (!ReadWindow(hwnd, width, height, &s_check.before)) {
            DriverFail(line, "the window's pixels could not be read (%d x %d)", int(width),
                       int(height));
            return kDriverFailed;
        }
        Host().InvalidateWindow(g_shell.boardWindow);
        UpdateWindowNow(w);
        s_check.phase = 1;
        s_check.phaseMs = GetTickCount();
        return kDriverAgain;
    }
    Picture after;
    if (!ReadWindow(hwnd, width, height, &after)) {
        DriverFail(line, "the window's pixels could not be read (%d x %d)", int(width), int(height));
        return kDriverFailed;
    }
    HRGN visible = VisiblePart(hwnd);
    const DriverStatus status = Report(line, s_check.before, after, visible, "the table repainted");
    if (visible) DeleteObject(visible);
    return status;
}

DriverStatus CheckBoard(const DriverLine& line, HWND hwnd) {
    int32_t width = 0, height = 0;
    if (!ContentRect(line, &width, &height)) return kDriverFailed;
    const int32_t boardHeight = height - kBoardPanePixels;
    Picture shown, fresh;
    if (!ReadWindow(hwnd, width, boardHeight, &shown) ||
        !PaintFresh(width, height, boardHeight, &fresh)) {
        DriverFail(line, "the board window's pixels could not be read (%d x %d)", int(width),
                   int(boardHeight));
        return kDriverFailed;
    }
    HRGN visible = VisiblePart(hwnd);
    const DriverStatus status = Report(line, shown, fresh, visible, "the design");
    if (visible) DeleteObject(visible);
    return status;
}

DriverStatus CheckScreen(const DriverLine& line, DriverCall& call) {
    if (line.words.size() != 2) {
        DriverFail(line, "expected: check screen");
        return kDriverFailed;
    }
    if (call.repeat == 0) s_check = Check{0, GetTickCount(), {}};
    WindowObject* w = BoardOrFail(line);
    if (!w) return kDriverFailed;
    HWND hwnd = BoardHwnd(w);
    if (call.repeat < kSettleTicks || UpdatePending(w, hwnd)) {
        if (GetTickCount() - s_check.phaseMs < kSettleMs) return kDriverAgain;
        DriverFail(line, "the board window's pending paint did not run within %u ms",
                   unsigned(kSettleMs));
        return kDriverFailed;
    }
    return TableShown() ? CheckTable(line, w, hwnd) : CheckBoard(line, hwnd);
}

DriverStatus SkipInvalidation(const DriverLine& line, DriverCall&) {
    if (!BoardOrFail(line)) return kDriverFailed;
    AppWindow* front = FrontAppWindowOf();
    front->flags = uint16_t(front->flags ^ kWindowHideConns);
    DriverLog("connections %s without an invalidation",
              (front->flags & kWindowHideConns) ? "hidden" : "shown");
    return kDriverDone;
}

const DriverCommandRegistration kCheckScreen("check screen", &CheckScreen);
const DriverCommandRegistration kSkipInvalidation("skip invalidation", &SkipInvalidation);

} // namespace screen_check
