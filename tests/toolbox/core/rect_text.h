// Test support: a rectangle as "top,left,bottom,right", for comparing
// rectangles as text.
#pragma once
#include <string>

#include "toolbox/core/rect.h"

inline std::string RectText(const Rect16& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) +
           "," + std::to_string(r.right);
}
