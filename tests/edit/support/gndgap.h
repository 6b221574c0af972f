// The ends of the sample board's GND gap, U1.4 to U2.4, where the hand
// route tests start and finish.
#pragma once
#include <cstdint>

inline constexpr int32_t kPinX = 60000, kPinY = 92000;         // U1.4
inline constexpr int32_t kTargetX = 168000, kTargetY = 110000; // U2.4
