// The driver's checks of the board view and the status line's pace, and
// choosers answered by a bare name (the chooser resolves it in the folder
// it started in):
//   check view mark [X Y]    keeps the view (centre, size) and, given,
//                            the pane pixel of the database point X Y
//   check view down|up|left|right   the centre moved that way along one
//                            axis only, the size kept
//   check view in|out        the size halved or doubled at least; with a
//                            point marked, its pixel moved at most
//                            kZoomPixelSlack pixels
//   check view same          the view is the one marked
//   wait status-draws N SECONDS    until the status line's progress part
//                            has been drawn N more times, failing after
//                            SECONDS
//   dump table-top FILE      "FirstShown=N": the first row the table in
//                            front shows (0 at its top)
//   stopwatch start|stop     "stopwatch N ms cpu M ms kernel K ms": the
//                            wall time and the process's user and kernel
//                            time from the start, or from the first menu
//                            choice after it, to the stop, or to the last
//                            beep before it (a run's end): the run's own
//                            time, without the script's ticks around it
//   wait status-text TEXT SECONDS  until the progress part's text holds
//                            TEXT, failing after SECONDS
//   snap NAME                writes NAME.ready beside the script and waits
//                            (at most kSnapWaitMs) for NAME.done: a
//                            screen grabber outside the program takes the
//                            picture in between
//   answer open-name NAME|cancel, answer save-name NAME|cancel
//                            the open or save chooser with NAME typed as
//                            it is
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/dbheader.h"
#include "router/viewzoom.h"
#include "shell/statusline.h"
#include "shell/tableengine.h"
#include "tests/shell/driver/beeps.h"
#include "tests/shell/driver/boardpane.h"
#include "tests/shell/driver/driver.h"
#include "toolbox/ui/modalscript.h"

// A named namespace: the driver's files are compiled together in batches.
namespace viewchecks {

constexpr int32_t kZoomPixelSlack = 2;

struct Marked {
    int32_t cx = 0, cy = 0, width = 0, height = 0;
    bool point = false;
    int32_t x = 0, y = 0;   // the database point
    int32_t v = 0, h = 0;   // its pane pixel then
};
Marked s_mark;

struct Draws {
    int32_t at = 0; // the draw count when the line began
};
Draws s_draws;

void PixelOf(int32_t x, int32_t y, int32_t* v, int32_t* h) {
    const ViewMapping& m = ViewZoomLast();
    const int64_t scale = m.scale > 0 ? m.scale : 1;
    *h = int32_t((int64_t(x) - m.originX) / scale);
    *v = int32_t((int64_t(y) - m.originY) / scale);
}

DriverStatus CheckView(const DriverLine& line, DriverCall&) {
    const char* usage = "expected: check view mark [X Y]|down|up|left|right|in|out|same";
    if (line.words.size() < 3) {
        DriverFail(line, "%s", usage);
        return kDriverFailed;
    }
    const DbHeader& hdr = DbHdr();
    const std::string& what = line.words[2];
    if (what == "mark") {
        s_mark = Marked{hdr.centreX, hdr.centreY, hdr.width, hdr.height};
        if (line.words.size() == 5) {
            if (!DriverParseInt(line.words[3], &s_mark.x) ||
                !DriverParseInt(line.words[4], &s_mark.y)) {
                DriverFail(line, "%s", usage);
                return kDriverFailed;
            }
            s_mark.point = true;
            PixelOf(s_mark.x, s_mark.y, &s_mark.v, &s_mark.h);
        }
        return kDriverDone;
    }
    const bool sameSize = hdr.width == s_mark.width && hdr.height == s_mark.height;
    // A scroll cuts the centre to a whole pixel of the view on both axes:
    // the other axis may move by less than a pixel.
    const int64_t pixel = ViewZoomLast().scale > 0 ? ViewZoomLast().scale : 1;
    const bool xKept = std::llabs(int64_t(hdr.centreX) - s_mark.cx) < pixel;
    const bool yKept = std::llabs(int64_t(hdr.centreY) - s_mark.cy) < pixel;
    bool ok = false;
    if (what == "down") ok = sameSize && hdr.centreY > s_mark.cy + pixel && xKept;
    if (what == "up") ok = sameSize && hdr.centreY + pixel < s_mark.cy && xKept;
    if (what == "right") ok = sameSize && hdr.centreX > s_mark.cx + pixel && yKept;
    if (what == "left") ok = sameSize && hdr.centreX + pixel < s_mark.cx && yKept;
    if (what == "same") ok = sameSize && xKept && yKept;
    if (what == "in" || what == "out") {
        ok = what == "in" ? hdr.width * 2 <= s_mark.width : hdr.width >= s_mark.width * 2;
        if (ok && s_mark.point) {
            int32_t v = 0, h = 0;
            PixelOf(s_mark.x, s_mark.y, &v, &h);
            ok = std::abs(v - s_mark.v) <= kZoomPixelSlack && std::abs(h - s_mark.h) <= kZoomPixelSlack;
        }
    }
    DriverLog("view %d %d %d %d (marked %d %d %d %d)", int(hdr.centreX), int(hdr.centreY),
              int(hdr.width), int(hdr.height), int(s_mark.cx), int(s_mark.cy), int(s_mark.width),
              int(s_mark.height));
    if (ok) return kDriverDone;
    DriverFail(line, "the view is not %s of the marked one", what.c_str());
    return kDriverFailed;
}

DriverStatus WaitStatusDraws(const DriverLine& line, DriverCall& call) {
    int32_t count = 0, seconds = 0;
    if (line.words.size() != 4 || !DriverParseInt(line.words[2], &count) ||
        !DriverParseInt(line.words[3], &seconds) || count < 1 || seconds < 1) {
        DriverFail(line, "expected: wait status-draws N SECONDS");
        return kDriverFailed;
    }
    if (call.repeat == 0) s_draws.at = StatusProgressDraws();
    if (StatusProgressDraws() - s_draws.at >= count) {
        DriverLog("progress \"%s\"", StatusLastText(kStatusPartProgress).c_str());
        return kDriverDone;
    }
    if (GetTickCount() - call.startedMs >= uint32_t(seconds) * kMsPerSecond) {
        DriverFail(line, "the progress was drawn %d times in %d s", StatusProgressDraws() - s_draws.at,
                   int(seconds));
        return kDriverFailed;
    }
    return kDriverAgain;
}

DriverStatus WaitStatusText(const DriverLine& line, DriverCall& call) {
    int32_t seconds = 0;
    if (line.words.size() != 4 || !DriverParseInt(line.words[3], &seconds) || seconds < 1) {
        DriverFail(line, "expected: wait status-text TEXT SECONDS");
        return kDriverFailed;
    }
    const std::string text = StatusLastText(kStatusPartProgress);
    if (text.find(line.words[2]) != std::string::npos) return kDriverDone;
    if (GetTickCount() - call.startedMs >= uint32_t(seconds) * kMsPerSecond) {
        DriverFail(line, "the status line says \"%s\" after %d s", text.c_str(), int(seconds));
        return kDriverFailed;
    }
    return kDriverAgain;
}

constexpr uint32_t kSnapWaitMs = 30000;

DriverStatus Snap(const DriverLine& line, DriverCall& call) {
    if (line.words.size() != 2) {
        DriverFail(line, "expected: snap NAME");
        return kDriverFailed;
    }
    const std::string base = DriverPath(line.words[1]);
    if (call.repeat == 0) {
        FILE* ready = std::fopen((base + ".ready").c_str(), "w");
        if (ready) std::fclose(ready);
        return kDriverAgain;
    }
    if (FILE* done = std::fopen((base + ".done").c_str(), "r")) {
        std::fclose(done);
        return kDriverDone;
    }
    if (GetTickCount() - call.startedMs >= kSnapWaitMs) {
        DriverFail(line, "no picture taken of %s", line.words[1].c_str());
        return kDriverFailed;
    }
    return kDriverAgain;
}

DriverStatus AnswerByName(const DriverLine& line, ModalDialogKind kind) {
    if (line.words.size() != 3) {
        DriverFail(line, "expected: %s %s NAME|cancel", line.words[0].c_str(),
                   line.words[1].c_str());
        return kDriverFailed;
    }
    ModalStep step{};
    step.kind = kind;
    step.cancel = line.words[2] == "cancel";
    if (!step.cancel) step.text = line.words[2];
    ModalScriptPush(step);
    return kDriverDone;
}

DriverStatus AnswerOpenName(const DriverLine& line, DriverCall&) {
    return AnswerByName(line, kModalOpenChooser);
}

DriverStatus AnswerSaveName(const DriverLine& line, DriverCall&) {
    return AnswerByName(line, kModalSaveChooser);
}

DriverStatus DumpTableTop(const DriverLine& line, DriverCall&) {
    const TableRec* t = TableCurrent();
    if (line.words.size() != 3 || !t) {
        DriverFail(line, t ? "expected: dump table-top FILE" : "no table in front");
        return kDriverFailed;
    }
    FILE* f = std::fopen(DriverPath(line.words[2]).c_str(), "w");
    if (!f) {
        DriverFail(line, "cannot write %s", line.words[2].c_str());
        return kDriverFailed;
    }
    std::fprintf(f, "FirstShown=%d\n", int(t->firstShown));
    std::fclose(f);
    return kDriverDone;
}

// The clocks at one moment: the wall and the process's user and kernel
// time (in 100 ns units).
struct WatchClocks {
    uint32_t ms = 0;
    uint64_t user = 0;
    uint64_t kernel = 0;
    static WatchClocks Now() {
        FILETIME created{}, ended{}, kernel{}, user{};
        WatchClocks c;
        c.ms = GetTickCount();
        if (GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) {
            c.user = uint64_t(user.dwHighDateTime) << 32 | user.dwLowDateTime;
            c.kernel = uint64_t(kernel.dwHighDateTime) << 32 | kernel.dwLowDateTime;
        }
        return c;
    }
};

struct Stopwatch {
    bool running = false;
    bool chosen = false; // a menu choice since the start moved the start to it
    bool beeped = false; // a beep since the start (or the choice) ends the time
    WatchClocks start, beep;
};
Stopwatch s_watch;

DriverStatus StopwatchCommand(const DriverLine& line, DriverCall&) {
    constexpr uint64_t kUnitsPerMs = 10000;
    if (line.words.size() == 2 && line.words[1] == "start") {
        s_watch = Stopwatch{};
        s_watch.running = true;
        s_watch.start = WatchClocks::Now();
        return kDriverDone;
    }
    if (line.words.size() == 2 && line.words[1] == "stop") {
        const WatchClocks end = s_watch.beeped ? s_watch.beep : WatchClocks::Now();
        const WatchClocks& from = s_watch.start;
        DriverLog("stopwatch %u ms cpu %llu ms kernel %llu ms", unsigned(end.ms - from.ms),
                  (unsigned long long)((end.user - from.user) / kUnitsPerMs),
                  (unsigned long long)((end.kernel - from.kernel) / kUnitsPerMs));
        s_watch.running = false;
        return kDriverDone;
    }
    DriverFail(line, "expected: stopwatch start|stop");
    return kDriverFailed;
}

const DriverCommandRegistration kStopwatch("stopwatch", &StopwatchCommand);

} // namespace viewchecks

void DriverStopwatchMenuChoice() {
    viewchecks::Stopwatch& w = viewchecks::s_watch;
    if (!w.running || w.chosen) return;
    w.chosen = true;
    w.beeped = false;
    w.start = viewchecks::WatchClocks::Now();
}

void DriverStopwatchBeep() {
    viewchecks::Stopwatch& w = viewchecks::s_watch;
    if (!w.running) return;
    w.beeped = true;
    w.beep = viewchecks::WatchClocks::Now();
}

namespace viewchecks {
const DriverCommandRegistration kDumpTableTop("dump table-top", &DumpTableTop);
const DriverCommandRegistration kCheckView("check view", &CheckView);
const DriverCommandRegistration kWaitStatusDraws("wait status-draws", &WaitStatusDraws);
const DriverCommandRegistration kWaitStatusText("wait status-text", &WaitStatusText);
const DriverCommandRegistration kSnap("snap", &Snap);
const DriverCommandRegistration kAnswerOpenName("answer open-name", &AnswerOpenName);
const DriverCommandRegistration kAnswerSaveName("answer save-name", &AnswerSaveName);

} // namespace viewchecks
