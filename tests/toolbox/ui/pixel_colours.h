// Test support: black and white as the pixels read back from a window
// (0xRRGGBB).
#pragma once
#include <cstdint>

inline constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
