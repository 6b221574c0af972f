// The shared pieces of the Details reports: locations in user units
// relative to the user origin, lengths with the display's decimals, the
// two ends of a connection, a connection's routed and unrouted lengths
// with its vias, and the attribute-name lists of named attributes.
//
// Guarantees: every line is built in a std::string (never cut short);
// the attribute-name lists are read only within their entries.
#pragma once
#include <cstdint>
#include <string>

struct Conn;

// Every body line of a report goes out through the host's Details calls.
void DetailsLine(const std::string& line);
void DetailsLinef(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A coordinate less the user origin, as a user value.
std::string CoordUser(int32_t value, bool isX);
// The label, then "[x,y]".
std::string formatLocation(const char* label, int32_t x, int32_t y);
// A length in database units as the report writes it.
std::string LengthText(double length);
// "U1.7 to U2.7", the given component's end first, with ` Net "%s"`
// when a component is given (0: none).
std::string formatPinName(const Conn* conn, int32_t comp);
// Measures the connection; with show writes its routing lines. Each out
// argument may be null.
void formatRouteCounts(const Conn* conn, double* routed, double* unrouted, int32_t* vias,
                       bool show);
// Whether one end of the connection is the component's pin.
bool ConnEndsAt(const Conn* conn, int32_t comp, int32_t pin);
// A component's pin as "%s.%s", "Node" for component 0.
std::string PinText(int32_t comp, int32_t pin);
// The name of the symbol's pin, its number when it has none.
std::string SymPinName(int32_t symbol, int32_t pin);

// ---- attribute-name lists ----
enum : int32_t {
    kAttrListComponents = 0,
    kAttrListNets = 1,
    kAttrListSpare = 2,
    kAttrLists = 3,
};
struct AttrListItem {
    std::string name;
    int16_t id = 0;
};
int32_t attrListCount(int32_t list);
// Entry (0..count - 1) of the list; another entry number is an internal
// error.
void attrListEntry(int32_t entry, int32_t list, AttrListItem* out);
// The name of the list's entry whose id is key, searched from the last;
// "" when none.
std::string AttrListName(int32_t list, int32_t key);
// Replaces a list's entries (the lists are empty until something loads
// them).
void AttrListLoad(int32_t list, const AttrListItem* items, int32_t count);
