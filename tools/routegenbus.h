// The generated four-layer bus board (see route_gen.cpp): headers of two
// rows of through-hole pins on a 0.1 inch pitch, paired into buses wired
// pin for pin (pin k of one header to pin k of the other), one header of
// each bus in a top row of slots and the other in a bottom row, the seed
// choosing each bus's pin count (20 to 40) and which bottom slot it ends
// in, so that buses run straight down or cross each other in the channel
// between the rows (which grows with the buses). Each header's far pin row leaves through the gaps of
// its near row: the dense parallel rows a four-layer bus is made of.
// Every pad and the via stand on all four layers; layers 1 and 4 are the
// component sides. Writes base.ASC and reads it back; *nets receives the
// number of nets (one connection each).
#pragma once
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <vector>

#include "genboard.h"
#include "routegen.h"

namespace routegen {

enum : int32_t {
    kBusLayers = 4,
    kMinBusHeaders = 2,
    kMaxBusHeaders = 12,     // six buses
    kBusPinPitch = 6000,     // 0.1 inch
    kBusPad = 3600,          // 60 mil round pads
    kBusLeastPairs = 10,     // 20 pins
    kBusPairChoices = 11,    // up to 40 pins
    kBusSlotPitch = 156000,  // a slot holds the longest header and a clear strip
    // Between the near pin rows of the top and bottom headers, per bus:
    // room for a bus of 40 pins to run across on two layers beside the others.
    kBusChannelPerBus = 60000,
    kBusMargin = 24000,      // board edge to the headers
};

} // namespace routegen

inline bool RouteGenBusWrite(int32_t n, uint32_t seed, const std::filesystem::path& base,
                             int32_t* netCount) {
    using namespace routegen;
    const int32_t buses = n / 2;
    if (buses * 2 != n) {
        std::fprintf(stderr, "a bus board takes an even number of headers\n");
        return false;
    }
    Lcg rng{seed};
    std::vector<int32_t> pairs(static_cast<size_t>(buses)), slot(static_cast<size_t>(buses));
    for (int32_t& p : pairs)
        p = kBusLeastPairs + int32_t(rng.Next() % kBusPairChoices);
    // The bottom slot of each bus: a seeded shuffle.
    std::iota(slot.begin(), slot.end(), 0);
    for (int32_t k = buses - 1; k > 0; --k)
        std::swap(slot[size_t(k)], slot[rng.Next() % uint32_t(k + 1)]);

    const int32_t width = 2 * kBusMargin + buses * kBusSlotPitch;
    const int32_t height = 2 * kBusMargin + 2 * kBusPinPitch + buses * kBusChannelPerBus;
    const int32_t topY = height - kBusMargin, bottomY = kBusMargin;

    std::FILE* f = GenBoardOpenHead(base, width, height, kBusLayers);
    if (!f) return false;
    const char* layers[kBusLayers] = {"TOP", "IN1", "IN2", "BOTTOM"};
    const int32_t mirror[kBusLayers] = {kBusLayers, 0, 0, 1};
    for (int32_t l = 0; l < kBusLayers; ++l)
        std::fprintf(f, "*Layer  %d \"%s\"  Space  600 600 600 600 600 600 %d\r\n", int(l + 1),
                     layers[l], int(mirror[l]));
    auto allLayers = [f](const char* head, int32_t w) {
        std::fprintf(f, "%s", head);
        for (int32_t l = 1; l <= kBusLayers; ++l)
            std::fprintf(f, " &\r\n     Layer=%d   SHAPE=ROUND    W:%d", int(l), int(w));
        std::fprintf(f, "\r\n");
    };
    allLayers("*VIA   1  \"VIA24\"", 2400);
    allLayers("*THRU  1  \"ROUND60\"", kBusPad);
    // Symbol s - kBusLeastPairs + 1: a header of s pin pairs, pin 2k - 1 in
    // the upper row and pin 2k below it, pairs left to right.
    const int32_t most = *std::max_element(pairs.begin(), pairs.end());
    auto symbol = [](int32_t s) { return s - kBusLeastPairs + 1; };
    for (int32_t s = kBusLeastPairs; s <= most; ++s) {
        std::fprintf(f, "*SYMBOL %d  \"HDR2X%d\"\r\n", int(symbol(s)), int(s));
        for (int32_t k = 1; k <= 2 * s; ++k)
            std::fprintf(f, " %d   \"%d\"   [%d, %d]  Thru=1%s\r\n", int(k), int(k),
                         int((k - 1) / 2 * kBusPinPitch), int(k % 2 ? 0 : -kBusPinPitch),
                         k < 2 * s ? "  &" : "");
    }
    // Header J(2b + 1) in top slot b, J(2b + 2) in bottom slot slot[b],
    // each centred in its slot.
    auto slotX = [&](int32_t s, int32_t p) {
        const int32_t x = kBusMargin + s * kBusSlotPitch + (kBusSlotPitch - (p - 1) * kBusPinPitch) / 2;
        return x / kGenGrid * kGenGrid;
    };
    for (int32_t b = 0; b < buses; ++b) {
        const int32_t p = pairs[size_t(b)];
        std::fprintf(f, "*COMP J%d  [%d, %d]  Rot=0[00]  Symbol=%d ROUTE\r\n", int(2 * b + 1),
                     int(slotX(b, p)), int(topY), int(symbol(p)));
        std::fprintf(f, "*COMP J%d  [%d, %d]  Rot=0[00]  Symbol=%d ROUTE\r\n", int(2 * b + 2),
                     int(slotX(slot[size_t(b)], p)), int(bottomY + kBusPinPitch), int(symbol(p)));
    }
    int32_t nets = 0;
    for (int32_t b = 0; b < buses; ++b)
        for (int32_t k = 1; k <= 2 * pairs[size_t(b)]; ++k) {
            ++nets;
            std::fprintf(f, "*Net  \"B%d_%d\" W:15 MIN:15 ZID:15 WT:50\r\n", int(b + 1), int(k));
            std::fprintf(f, "   J%d.%d J%d.%d\r\n", int(2 * b + 1), int(k), int(2 * b + 2), int(k));
        }
    GenBoardKeepIn(f, 600, 600, width - 600, height - 600);
    std::fprintf(f, "*END\r\n");
    if (std::fclose(f) != 0) return false;
    if (!GenBoardReadBack(base, n)) return false;
    *netCount = nets;
    return true;
}
