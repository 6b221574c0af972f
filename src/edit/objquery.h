// The Details window's object query: a typed query line split into tokens
// and resolved by keyword, by name, by a name with a pin or layer after a
// point, or by a point given as two coordinates; stepping the current
// object with Next and Previous; making the current object the journal's
// selection (30048); the window's command handler and the hand-off of a
// command to the edit handler of the current object's kind.
//
// Guarantees: a failed query shows nothing and changes nothing; Next and
// Previous stop at the ends of a table and never wrap; 30048 leaves
// exactly one open level when it selects and none it opened when it does
// not.
#pragma once
#include <cstdint>
#include <string>

// ObjKind values of the query (the shell's current-object kinds).
enum : int32_t {
    kQueryNone = 0,
    kQueryLayer = 5,
    kQueryThru = 6,
    kQueryFootprint = 7,
    kQueryPackage = 8,
    kQueryComp = 9,
    kQueryNet = 10,
    kQueryConn = 11,
    kQueryObstacle = 12,
    kQueryText = 13,
    kQueryReport = 17,
    kQueryMarker = 18,
    kQueryLocation = 21,
    kQueryKindsBelow = 19, // 30036 shows again only kinds below this
};

enum : int32_t {
    kQueryLineMax = 100, // characters of a query line and of a token
    kQueryPointPartMax = 50,
    kJournalHighlight = 4, // journal item flag: selected
};

// Commands of the Details window.
enum : int32_t {
    kCmdSelectCurrent = 30048,
    kCmdModify = 30204,
    kCmdDetailsNext = 30350,
    kCmdDetailsPrevious = 30352,
    kCmdDetailsBack = 30354,
    kCmdInputListing = 30356,
    kCmdOutputListing = 30358,
    kCmdDetailsPrint = 30118,
};

// The token at or after pos into dest; the position after it.
int32_t queryToken(std::string* dest, const std::string& line, int32_t pos);
// The kind a keyword names, 0 for another word.
int32_t objKindFromKeyword(const std::string& word);
// Resolves the word at pos of the line and shows the object found; 1 when
// found.
int32_t findObject(const std::string& line, int32_t pos, int32_t show);
int32_t nextObject();
int32_t prevObject();
// 30048: the current object saved at a new journal level; 1 when selected.
int32_t selectCurrentObject();
int32_t editCurrentObject(int32_t command);
int32_t detailsCommand(int32_t command);

// The edit handlers of the object kinds (layers, thrucodes, footprints,
// components, obstacles, texts); an empty slot does not handle.
typedef int32_t (*KindEditProc)(int32_t command);
struct KindEditHandlers {
    KindEditProc layer, thru, footprint, comp, obstacle, text;
};
extern KindEditHandlers g_kindEdit;

// The count of a kind's table (0 for a kind without one).
int32_t QueryKindCount(int32_t kind);
