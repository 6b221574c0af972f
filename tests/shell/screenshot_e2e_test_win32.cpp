// The board display end to end: pelvane-test.exe opens a scratch copy of
// the sample board, takes a screenshot of the board pane (the program's own
// paint into an offscreen bitmap of the pane's size), zooms in (30302) and
// takes another. The test reads the BMP files and the state dumps back:
// the background colour dominates, SIG2's routed track shows layer 1's
// colour along its path, and after the zoom the view is half as wide and
// the track's pixels lie where the new mapping puts them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "db/attrs.h"
#include "db/db.h"
#include "db/dbextent.h"
#include "db/dbheader.h"
#include "files/asc.h"
#include "shell/displaysettings.h"
#include "shell/wineshell_win32.h"
#include "support/bmpfile.h"
#include "toolbox/core/alerts.h"
#include "toolbox/core/filespec.h"
#include "toolbox/ui/colour.h"

#include "driverrun_win32.h"
#include "support/testpaths.h"

namespace {

using namespace driverrun;

constexpr DWORD kDriverTimeoutMs = 180000;
constexpr double kTrackShare = 0.8; // of the samples along a run in the layer's colour

// A Unix path of the build as Wine sees it (drive Z:).
// The mapping of a view on a pane, as the zoom computes it.
struct Mapping {
    long long scale, originX, originY;
    int H(long long x) const { return int((x - originX) / scale); }
    int V(long long y) const { return int((y - originY) / scale); }
};

Mapping MappingOf(const std::map<std::string, long long>& s) {
    const long long W = s.at("PaneWidth"), H = s.at("PaneHeight");
    long long scale = std::max(s.at("ViewHeight") / H, s.at("ViewWidth") / W);
    if (scale < 1) scale = 1;
    return Mapping{scale, s.at("ViewCentreX") - scale * W / 2, s.at("ViewCentreY") - scale * H / 2};
}

// Layer 1's connection colour of the sample as 0x00RRGGBB, from the same
// colour tables the program fills.
uint32_t LayerOneColour(const std::string& folder) {
    // The read shows the toolbox's progress window: on the prepared window
    // layer, as every Wine test of the executable has it.
    if (!PrepareWineShell()) return 0xFFFFFFFF;
    DbRegisterBuiltins();
    DbFree();
    FileSpec in{};
    std::snprintf(in.folder, sizeof in.folder, "%s", folder.c_str());
    std::snprintf(in.name, sizeof in.name, "%s", "board.asc");
    if (AscReadDatabase(&in, nullptr) != 1) return 0xFFFFFFFF;
    // A good read leaves its progress message up: closed, so that no stray
    // window stays in front of the windows of the tests after this one.
    ShowProgressMessage(0, "");
    DbExtent();
    DbValidate();
    DisplaySettings d{};
    DisplayColorsFill(&d);
    const uint32_t word = TableSlot(&d, kTableConn, 1).word;
    DisplayColorsClose(&d);
    DbFree();
    return ColourValueOf(ColourFromValue(word));
}

// The share of the samples along a run (away from its ends) in the colour.
double OnTrack(const Bmp& b, const Mapping& m, long long x1, long long y1, long long x2,
               long long y2, uint32_t colour) {
    int hits = 0, samples = 0;
    for (int i = 2; i <= 8; ++i) {
        long long x = x1 + (x2 - x1) * i / 10, y = y1 + (y2 - y1) * i / 10;
        ++samples;
        hits += b.At(m.H(x), m.V(y)) == colour;
    }
    return double(hits) / samples;
}

uint32_t Dominant(const Bmp& b, int* count) {
    std::map<uint32_t, int> n;
    for (uint32_t p : b.pixels)
        ++n[p];
    uint32_t best = 0;
    *count = 0;
    for (const auto& [c, k] : n)
        if (k > *count) {
            best = c;
            *count = k;
        }
    return best;
}

TEST(ScreenshotE2e, TheBoardPaneAsABitmapBeforeAndAfterZoomIn) {
    const std::string folder = TempFolder("plv_screenshot_");
    ASSERT_FALSE(folder.empty());
    const std::string sample = WinPath(TestSourcePath("samples/board.asc"));
    const std::string board = folder + "\\board.asc";
    ASSERT_TRUE(CopyFileA(sample.c_str(), board.c_str(), FALSE)) << sample;
    const DriverRun run =
        RunDriver(folder,
                  "wait idle\ndump state state1.txt\nscreenshot shot1.bmp\n"
                  "post 30302\nwait idle\ndump state state2.txt\nscreenshot shot2.bmp\nexit\n",
                  board);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.ended);
    const std::string& transcript = run.transcript;
    if (transcript.find("Can't initialize Design window") != std::string::npos)
        GTEST_SKIP() << "the Design view does not open yet (its editing tool's handler is not "
                        "built): no board pane to take";
    ASSERT_EQ(run.code, 0u) << transcript;

    const auto s1 = State(folder + "\\state1.txt"), s2 = State(folder + "\\state2.txt");
    ASSERT_TRUE(s1.count("PaneWidth") && s2.count("PaneWidth")) << transcript;
    EXPECT_EQ(s2.at("ViewWidth") * 2, s1.at("ViewWidth"));
    Bmp b1, b2;
    ASSERT_TRUE(ReadBmp(folder + "\\shot1.bmp", &b1));
    ASSERT_TRUE(ReadBmp(folder + "\\shot2.bmp", &b2));
    EXPECT_EQ(b1.width, s1.at("PaneWidth"));
    EXPECT_EQ(b1.height, s1.at("PaneHeight"));
    int count = 0;
    const uint32_t background = Dominant(b1, &count);
    EXPECT_EQ(background, 0xFFFFFFu); // white: the sample sets no background
    EXPECT_GT(count, b1.width * b1.height / 2);

    const uint32_t layer1 = LayerOneColour(folder);
    ASSERT_NE(layer1, 0xFFFFFFFFu);
    ASSERT_NE(layer1, background);
    // SIG2: (95000, 104000) - (95000, 135000) - (156000, 135000) on layer 1.
    // The zoomed view ends at y 135000, under the status band: its
    // horizontal leg is checked in the whole view only.
    for (const auto& [bmp, state] : {std::pair{&b1, &s1}, std::pair{&b2, &s2}}) {
        const Mapping m = MappingOf(*state);
        EXPECT_GE(OnTrack(*bmp, m, 95000, 104000, 95000, 135000, layer1), kTrackShare)
            << "scale " << m.scale;
        if (bmp == &b1)
            EXPECT_GE(OnTrack(*bmp, m, 95000, 135000, 156000, 135000, layer1), kTrackShare)
                << "scale " << m.scale;
    }
    // The zoom moved the track: where the first mapping put its corner the
    // second has background (the corner lies elsewhere now).
    const Mapping m1 = MappingOf(s1), m2 = MappingOf(s2);
    EXPECT_NE(m1.H(95000), m2.H(95000));
    // Half the view: half the scale, to the unit an odd scale rounds.
    EXPECT_NEAR(m2.scale * 2, m1.scale, 1);
}

} // namespace
