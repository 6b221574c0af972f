// The labels of the editing tools' menu commands and the route tools'
// descriptions.
#include "edit/edittexts.h"

#include <iterator>

#include "edit/editids.h"

namespace {

// Maps command numbers to menu labels and route tool numbers to descriptions through two constant
// tables searched by one linear look-up. The pointers handed out refer to string literals, so they
// stay valid for the whole run and must not be freed.
struct Label {
    int32_t command;
    const char* text;
};

constexpr Label kLabels[] = {
    {kCmdDelete, "Delete"},
    {kCmdInsert, "Insert"},
    {kCmdChangeWidth, "Change &Width|W"},
    {kCmdChangeVia, "Change &Via"},
    {kCmdDeleteEntire, "&Delete Entire|D"},
    {kCmdTackConn, "&Tack Conn|T"},
    {kCmdMirror, "&Mirror"},
    {kCmdFinishRoute, "&Finish|F"},
    {kCmdInsertVia, "Insert &Via|V"},
    {kCmdLockRoute, "&Lock Route|L"},
    {kCmdExchangeEnds, "E&xchange ends|X"},
    {kCmdNext, "&Next|N"},
    {kCmdSegment, "&Segment|S"},
    {kCmdMincon, "&Mincon|M"},
    {kCmdRotate, "&Rotate|R"},
    {kCmdAddTestPoint, "Add Test Point|P"},
    {kCmdFinishNext, "Finish &Next"},
    {30354, "&Back|^B"}, // the Details window
    {30118, "&Print..."},
};

// Here the command field holds a tool number; a separate table keeps tool and command numbers from
// being mistaken for each other.
constexpr Label kToolDescriptions[] = {
    {kToolManualRoute, "Gridded Manual Route without shove"},
    {kToolAutoPath, "Auto path with shove and manual via placement"},
    {kToolAutoViaPath, "Auto path with shove and auto via placement"},
    {kToolLatchedPath, "Latched path with shove and manual via placement"},
    {kToolShoveRoute, "Gridded Manual Route with shove"},
    {kToolGridlessRoute, "Gridless Manual Route without shove"},
};

// The first matching row wins, so row order matters only for duplicate keys. A miss gives "",
// never null.
const char* Find(const Label* table, int32_t count, int32_t key) {
    for (int32_t i = 0; i < count; ++i)
        if (table[i].command == key) return table[i].text;
    return "";
}

} // namespace

const char* EditCommandLabel(int32_t command) {
    return Find(kLabels, int32_t(std::size(kLabels)), command);
}

const char* RouteToolDescription(int32_t tool) {
    return Find(kToolDescriptions, int32_t(std::size(kToolDescriptions)), tool);
}
