// Test support of the board display: a colour record added to the open
// design's ColorEntry table.
#pragma once
#include <cstdint>

#include "db/attrs.h"
#include "db/records.h"

inline void AddColourEntry(uint8_t kind, uint8_t sub, uint8_t layer, uint32_t word) {
    int32_t n = ColorAdd();
    ColorEntry e{};
    e.kind = kind;
    e.subKind = sub;
    e.layer = layer;
    e.color = int32_t(word);
    ColorPut(n, &e);
}
