// The status line's texts and the order in which its parts are drawn.
#include "shell/statusline.h"

#include <cstdio>

#include "db/dbheader.h"
#include "db/layers.h"
#include "db/names.h"
#include "db/pool.h"
#include "db/value.h"
#include "router/urstate.h"
#include "router/viewzoom.h"
#include "shell/shellhost.h"
#include "shell/runprogress.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/views.h"

namespace {

constexpr int64_t kKilo = 1024;
constexpr int64_t kMega = 1048576;
constexpr int64_t kGiga = 1073741824;
constexpr int32_t kSecondsPerHour = 3600;
// Size of the text buffers below. snprintf cuts a longer text to 159 characters and the
// terminator, so a long layer or sweep name is shortened and cannot overrun the buffer.
constexpr int32_t kStatusTextRoom = 160;

// Set by StatusPaneInstall and not deleted here, so the installer keeps ownership. It lies outside
// StatusState so that StatusLineReset leaves the pane installed.
StatusPane* s_pane = nullptr;
struct StatusState {
    bool drawn = false;
    int32_t requested = 0;
    uint32_t layerDrawnAt = 0;
    std::string last[3]; // parts 1, 2, 4
    int32_t progressDraws = 0;
    bool holding = false; // a burst holds the requests
    int32_t held = 0;     // the parts requested while held
};
StatusState s_status;

// Maps the part bits 1, 2 and 4 to slots 0, 1 and 2. Any other value also lands in slot 2, so
// callers should pass a single part.
std::string& Last(int32_t part) {
    return s_status.last[part == kStatusPartLayer ? 0 : part == kStatusPartMouse ? 1 : 2];
}

bool ViewShowsStatus(int32_t kind) {
    return kind == kKindRoute || kind == kKindDesign || kind == kKindPlace;
}

// An empty text comes back when the mouse is outside the board window's content, and
// StatusLineDraw still draws it in place of the old position.
std::string MouseText(AppWindow* w) {
    int32_t v = 0, h = 0;
    if (!Host().MouseInContent(g_shell.boardWindow, &v, &h)) return "";
    const DbHeader& hdr = DbHdr();
    int32_t x, y;
    // With the gridless tool the position is worked out from the mouse itself; with other tools
    // the window's snapOffX and snapOffY are shown. At h = 100, scale 50, view origin 2000 and
    // header origin 1000, x is 5000 + 2000 - 1000 = 6000. The product is formed in 64 bits, and a
    // scale of zero or less is replaced by 1.
    if (w->toolState == kToolGridlessRoute) {
        const ViewMapping& m = ViewZoomLast();
        int64_t scale = m.scale > 0 ? m.scale : 1;
        x = int32_t(int64_t(h) * scale + m.originX) - hdr.originX;
        y = int32_t(int64_t(v) * scale + m.originY) - hdr.originY;
    } else {
        x = w->snapOffX;
        y = w->snapOffY;
    }
    char xs[32], ys[32];
    // Each text is copied into its own buffer before ValueFormat is called again, so the first
    // does not depend on an older pointer staying valid.
    std::snprintf(xs, sizeof xs, "%s", ValueFormat(x));
    std::snprintf(ys, sizeof ys, "%s", ValueFormat(y));
    return StatusMouseText(xs, ys);
}

// Blanks either side of a text, as the progress part has them.
std::string Padded(const std::string& text) {
    const std::string blanks(size_t(kStatusProgressBlanks), ' ');
    return blanks + text + blanks;
}

// Picks the first source that applies: a check's text, then the last summary, then the goal's own
// counts. Without a goal past kGoalOneConn, batch is false and the result is blanks, which clears
// the old progress.
std::string ProgressNow() {
    // A check sweep's own progress, and the last summary while no run is
    // in hand (between two sweeps the run's own progress stays).
    const std::string check = RunProgressCheckText();
    if (!check.empty()) return Padded(check);
    if (!g_shell.idleTask && !RunProgressRunning() && !RunProgressSummary().empty())
        return Padded(RunProgressSummary());
    const MzGoal* goal = Goal();
    bool batch = goal && goal->state > kGoalOneConn;
    const DbHeader& hdr = DbHdr();
    const char* sweep = CurSweep().name[0] ? CurSweep().name : nullptr;
    return StatusProgressText(batch, sweep, batch ? goal->pass : 0, batch ? goal->routedCount : 0,
                              batch ? goal->remainingCount : 0, hdr.timeUsed);
}

} // namespace

void StatusPaneInstall(StatusPane* pane) {
    s_pane = pane;
}

std::string StatusLayerText(const char* layerName) {
    char text[kStatusTextRoom];
    std::snprintf(text, sizeof text, "LAYER: %s                 ", layerName ? layerName : "");
    return text;
}

// Kilobytes are whole numbers rounded down, so 1048575 bytes shows 1023 KB. From 1048576 on one
// decimal is kept: 1572864 bytes shows 1.5 MB.
std::string StatusMemoryText(int64_t bytes) {
    char text[kStatusTextRoom];
    if (bytes < kMega)
        std::snprintf(text, sizeof text, "   AVAILABLE RAM: %lld KB", (long long)(bytes / kKilo));
    else if (bytes < kGiga)
        std::snprintf(text, sizeof text, " AVAILABLE RAM: %.1f MB", double(bytes) / double(kMega));
    else
        std::snprintf(text, sizeof text, " AVAILABLE RAM: %.1f GB", double(bytes) / double(kGiga));
    return text;
}

std::string StatusMouseText(const char* x, const char* y) {
    char text[kStatusTextRoom];
    std::snprintf(text, sizeof text, " MOUSE: %s,%s ", x, y);
    std::string out = text;
    // Blanks go in front only. " MOUSE: 1,2 " has 12 characters and gets (21 - 12) / 2 = 4. The
    // longest text padded has 19 characters and gets 1, so the count cannot turn negative.
    if (out.size() < size_t(kStatusMouseShort))
        out.insert(0, size_t((kStatusMouseCentre - int32_t(out.size())) / 2), ' ');
    return out;
}

// Parts that do not apply are left out instead of being shown as zero. With no sweep name, pass 2,
// 5 completed, 0 remaining and 3725 seconds, the text between the blanks is "Pass 2 (5 Completed)
// (1:02)". The time is in hours and minutes, and it appears only together with a valid pass
// number.
std::string StatusProgressText(bool batch, const char* sweepName, int32_t pass, int32_t completed,
                               int32_t remaining, int32_t routeSeconds) {
    std::string out(size_t(kStatusProgressBlanks), ' ');
    if (!batch) return out + out;
    char piece[kStatusTextRoom];
    bool passNow = pass >= kStatusPassFirst && pass <= kStatusPassLast;
    if (sweepName) {
        std::snprintf(piece, sizeof piece, "Sweep \"%s\" ", sweepName);
        out += piece;
    }
    if (passNow) {
        std::snprintf(piece, sizeof piece, "Pass %d ", int(pass));
        out += piece;
    }
    if (completed > 0) {
        std::snprintf(piece, sizeof piece, "(%d Completed) ", int(completed));
        out += piece;
    }
    if (remaining > 0) {
        std::snprintf(piece, sizeof piece, "(%d Remaining) ", int(remaining));
        out += piece;
    }
    if (passNow) {
        std::snprintf(piece, sizeof piece, "(%d:%02d)", int(routeSeconds / kSecondsPerHour),
                      int(routeSeconds / kSecondsPerMinute % kSecondsPerMinute));
        out += piece;
    }
    out.append(size_t(kStatusProgressBlanks), ' ');
    return out;
}

void StatusLineDraw(int32_t parts) {
    // Recorded before the checks, so StatusRequestedParts also reports requests that could not be
    // drawn. They are not queued: a later draw needs its own request.
    s_status.requested |= parts;
    AppWindow* w = BoardWindowAppWindow();
    if (!s_pane || !g_shell.boardWindow || !w || !DbIsValid() || !ViewShowsStatus(w->kind) ||
        !s_pane->Ready())
        return;
    uint32_t now = Host().Ticks();
    // The unsigned difference stays right when the tick counter wraps: drawn at 0xFFFFFFF0 and now
    // at 0x100 is 272 ticks, so no refresh yet. The layer bit is added to the local parts only and
    // does not show up in the requested parts.
    if (!s_status.drawn || now - s_status.layerDrawnAt > uint32_t(kStatusRefreshTicks))
        parts |= kStatusPartLayer;
    if (parts & kStatusPartLayer) {
        int32_t layer = w->activeLayer;
        // A layer number outside 1 to LayerCount() gives an empty name, which keeps LayerRef from
        // being asked for a layer that does not exist.
        const char* name = layer >= 1 && layer <= LayerCount() ? NameText(LayerRef(layer)->name) : "";
        std::string left = StatusLayerText(name);
        std::string right = StatusMemoryText(MemAvailable());
        s_pane->Draw(1, kStatusLeft, left.c_str());
        s_pane->Draw(1, kStatusRight, right.c_str());
        Last(kStatusPartLayer) = left + right;
        s_status.drawn = true;
        s_status.layerDrawnAt = now;
    }
    if (parts & kStatusPartMouse) {
        std::string text = MouseText(w);
        s_pane->Draw(1, kStatusCentre, text.c_str());
        Last(kStatusPartMouse) = text;
    }
    if (parts & kStatusPartProgress) {
        std::string text = ProgressNow();
        s_pane->Draw(2, kStatusCentre, text.c_str());
        Last(kStatusPartProgress) = text;
        ++s_status.progressDraws;
    }
}

// While a hold is on, parts are merged by their bits: requests for 4 and then 2 become one draw of
// 6 at the end. A direct call of StatusLineDraw does not wait for the hold.
void StatusLineRequest(int32_t parts) {
    if (s_status.holding) {
        s_status.requested |= parts;
        s_status.held |= parts;
        return;
    }
    StatusLineDraw(parts);
}

// The hold is a flag, not a counter: a second begin changes nothing and the first end releases it.
void StatusLineHoldBegin() {
    s_status.holding = true;
}

void StatusLineHoldEnd() {
    s_status.holding = false;
    const int32_t held = s_status.held;
    // Cleared before the draw, so the next hold starts with nothing pending. Without any held
    // request nothing is drawn.
    s_status.held = 0;
    if (held) StatusLineDraw(held);
}

std::string StatusLastText(int32_t part) {
    return Last(part);
}

int32_t StatusRequestedParts() {
    return s_status.requested;
}

int32_t StatusProgressDraws() {
    return s_status.progressDraws;
}

// Also drops a hold and its pending parts. The run progress is reset too because ProgressNow reads
// its check text and summary, which would otherwise reappear in the next progress draw.
void StatusLineReset() {
    s_status = StatusState{};
    RunProgressReset();
}
