// The screenshots of the program's end-to-end test: after the sweep run
// every routing layer's connection colour covers more pixels than before
// it. The two 24-bit BMPs and the colours ("layer L RRGGBB" lines of the
// driver's "dump colours") come from the environment (PLV_E2E_BEFORE_BMP,
// PLV_E2E_AFTER_BMP, PLV_E2E_COLOURS); without them the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/bmpfile.h"

namespace {

struct LayerColour {
    int layer;
    uint32_t rgb;
};

std::vector<LayerColour> ReadColours(const char* path) {
    std::vector<LayerColour> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword, hex;
        int layer = 0;
        if (words >> keyword >> layer >> hex && keyword == "layer")
            out.push_back(LayerColour{layer, uint32_t(std::stoul(hex, nullptr, 16))});
    }
    return out;
}

long long Count(const Bmp& b, uint32_t rgb) {
    long long n = 0;
    for (uint32_t p : b.pixels)
        n += p == rgb;
    return n;
}

TEST(E2ePixelsTest, EveryLayersConnectionColourGrowsWithTheRun) {
    const char* before = std::getenv("PLV_E2E_BEFORE_BMP");
    const char* after = std::getenv("PLV_E2E_AFTER_BMP");
    const char* colours = std::getenv("PLV_E2E_COLOURS");
    if (!before || !after || !colours) GTEST_SKIP() << "no screenshots given";
    Bmp b1, b2;
    ASSERT_TRUE(ReadBmp(before, &b1)) << before;
    ASSERT_TRUE(ReadBmp(after, &b2)) << after;
    const std::vector<LayerColour> layers = ReadColours(colours);
    ASSERT_FALSE(layers.empty()) << colours;
    for (const LayerColour& l : layers)
        EXPECT_GT(Count(b2, l.rgb), Count(b1, l.rgb)) << "layer " << l.layer << " colour " << std::hex
                                                      << l.rgb;
}

} // namespace
