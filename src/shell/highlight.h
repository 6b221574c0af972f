// Highlighting the current object on the board: the object highlighted
// before is drawn plainly again (mode 1) and the current one highlighted
// (mode 5), by object kind. The drawing goes through HighlightDrawOps,
// which the board display fills; a member left null draws nothing.
#pragma once
#include <cstdint>

#include "db/shellsvc.h"

enum : int32_t {
    kDrawPlain = 1,
    kDrawHighlighted = 5,
};

struct HighlightDrawOps {
    void (*pad)(int32_t comp, int32_t pin, int32_t mode) = nullptr;
    void (*outline)(int32_t comp, int32_t mode) = nullptr;
    void (*conn)(int32_t conn, int32_t mode) = nullptr;
    void (*obstacle)(int32_t obstacle, int32_t mode) = nullptr;
    void (*text)(int32_t text, int32_t mode) = nullptr;
    void (*marker)(int32_t marker, int32_t mode) = nullptr;
};
extern HighlightDrawOps g_highlightDraw;

// Draws the object in the mode (the kind table: 6 the pads using a via
// type, 7 and 8 the components of a footprint or package, 9 a component,
// 10 a net's connections and their end pads, 12, 13 and 18 the object;
// anything else nothing).
void HighlightObject(const ObjRef& ref, int32_t mode);
// 30056: the previous object plainly, the current view's object
// highlighted; it becomes the highlighted one.
void highlightCurrent();
// 30050: forgets the highlighted object when the journal holds a record
// of it.
void highlightForget();
