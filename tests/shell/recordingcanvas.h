// The board display's recording canvas for the native tests: one text line
// per call with its arguments ("Line 10 20 30 40", "Colour 0x1ff0000",
// "Rect 0 0 10 10 paint"), and the scrolls it was asked for.
#pragma once
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/boardcanvas.h"

// Turns drawing calls into comparable text and keeps them in call order, so a test can check what
// was drawn without a screen. Calls with a fixed number of arguments go through Add, while point
// lists and pattern rows build their own strings because their length varies. The lines pile up
// until Clear, so a test that looks at one step clears them before it.
class RecordingCanvas : public BoardCanvas {
  public:
    std::vector<std::string> lines;
    // The answer Scroll gives. Set it to false to exercise a caller's path for a canvas that
    // cannot scroll; the request is recorded either way.
    bool canScroll = true;

    void Clear() { lines.clear(); }
    // Compares the whole line, so every argument has to match.
    bool Has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    int32_t Count(const std::string& line) const {
        return int32_t(std::count(lines.begin(), lines.end(), line));
    }
    // Lines that start with the prefix.
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    int32_t CountStarting(const std::string& prefix) const {
        return int32_t(Starting(prefix).size());
    }

    void PenSize(int32_t w, int32_t h) override { Add("PenSize %d %d", int(w), int(h)); }
    void Colour(uint32_t word) override { Add("Colour 0x%x", unsigned(word)); }
    void Mode(int32_t mode) override { Add("Mode %d", int(mode)); }
    void Pattern(int32_t standard) override { Add("Pattern %d", int(standard)); }
    void PatternRows(const uint8_t rows[kPatternRows]) override {
        std::string text = "PatternRows";
        char b[8];
        for (int i = 0; i < kPatternRows; ++i) {
            // Two hex digits per row, so a row of 10 reads " 0A"; with the terminator that takes 4
            // of the 8 bytes.
            std::snprintf(b, sizeof b, " %02X", unsigned(rows[i]));
            text += b;
        }
        lines.push_back(text);
    }
    void Line(int32_t h1, int32_t v1, int32_t h2, int32_t v2) override {
        Add("Line %d %d %d %d", int(h1), int(v1), int(h2), int(v2));
    }
    void Polyline(const CanvasPoint* p, int32_t n) override {
        // The point count comes first, then h,v pairs: two points give "Polyline 2 0,0 10,5".
        std::string text = "Polyline " + std::to_string(n);
        for (int32_t i = 0; i < n; ++i)
            text += " " + std::to_string(p[i].h) + "," + std::to_string(p[i].v);
        lines.push_back(text);
    }
    void Rect(const CanvasRect& r, int32_t verb) override {
        Add("Rect %d %d %d %d %s", int(r.left), int(r.top), int(r.right), int(r.bottom),
            Verb(verb));
    }
    void Oval(const CanvasRect& r, int32_t verb) override {
        Add("Oval %d %d %d %d %s", int(r.left), int(r.top), int(r.right), int(r.bottom),
            Verb(verb));
    }
    void Arc(const CanvasRect& r, int32_t start, int32_t sweep, int32_t verb) override {
        Add("Arc %d %d %d %d %d %d %s", int(r.left), int(r.top), int(r.right), int(r.bottom),
            int(start), int(sweep), Verb(verb));
    }
    void Polygon(const CanvasPoint* p, int32_t n, int32_t verb) override {
        std::string text = "Polygon " + std::to_string(n);
        for (int32_t i = 0; i < n; ++i)
            text += " " + std::to_string(p[i].h) + "," + std::to_string(p[i].v);
        lines.push_back(text + " " + Verb(verb));
    }
    void Pixel(int32_t h, int32_t v) override { Add("Pixel %d %d", int(h), int(v)); }
    bool Scroll(int32_t dh, int32_t dv) override {
        Add("Scroll %d %d", int(dh), int(dv));
        return canScroll;
    }

  private:
    // Verbs besides frame and paint all read "other", so a test cannot tell them apart by the
    // line.
    static const char* Verb(int32_t verb) {
        return verb == kVerbFrame ? "frame" : verb == kVerbPaint ? "paint" : "other";
    }
    // The object itself counts as argument 1, so the format is number 2 and its values start at 3.
    // Text beyond 255 characters is cut.
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char text[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        lines.emplace_back(text);
    }
};
