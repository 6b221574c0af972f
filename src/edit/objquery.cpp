// The object query. Names are looked up as typed, then upper-cased; a word
// with a point is tried as thrucode and layer, footprint and pin, then
// component and pin; a word holding "[", "," or "]" (also one whose pin
// forms failed) as a point in user units. Found objects are announced
// through the host's objectInfo, which makes them current.
#include "edit/objquery.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/err.h"
#include "db/layers.h"
#include "db/markers.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "db/packages.h"
#include "db/plotrep.h"
#include "db/pool.h"
#include "db/records.h"
#include "db/symbols.h"
#include "db/texts.h"
#include "db/thru.h"
#include "db/value.h"
#include "edit/detailsreports.h"
#include "edit/edithost.h"
#include "edit/finddialog.h"
#include "shell/details.h"
#include "shell/edithandlers.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"
#include "shell/views.h"

// Starts with every slot null. Call answers 0 for a null slot, so a kind whose handler has not
// been installed leaves its commands unhandled.
KindEditHandlers g_kindEdit{};

namespace {

enum : ErrCode { kErrNextKind = 57118 };

inline constexpr char kTextNothingSelected[] = "Nothing selected";
inline constexpr char kTextNotSupported[] = "Not supported";
inline constexpr char kTextNotYetSupported[] = "Not yet supported";
inline constexpr char kTextNoMoreItems[] = "No more items found";
inline constexpr char kTextNoPreviousItems[] = "No previous items found";
inline constexpr char kTextQueryPrompt[] = "Click object to query or select action";
inline constexpr char kTextCannotFind[] = "Cannot find \"%s\"";
inline constexpr char kTextNoThrucode[] = "Cannot find specified thrucode";
inline constexpr char kTextNoLayer[] = "Cannot find specified layer";
inline constexpr char kTextNoFootprint[] = "Cannot find specified footprint";
inline constexpr char kTextNoComponent[] = "Cannot find specified component";
inline constexpr char kTextNoPin[] = "Pin name/number not found";

struct Keyword {
    const char* word;
    int32_t kind;
};
// Matched against the whole upper-cased word, so "net" is a keyword and "nets" is not. Several
// words may share a kind; when adding one, remember that objects with that very name can then no
// longer be typed as the first word.
constexpr Keyword kKeywords[] = {
    {"LAYER", kQueryLayer},     {"VIA", kQueryThru},          {"THRUCODE", kQueryThru},
    {"FOOTPRINT", kQueryFootprint}, {"FP", kQueryFootprint},  {"PACKAGE", kQueryPackage},
    {"COMPONENT", kQueryComp},  {"COMP", kQueryComp},         {"NET", kQueryNet},
    {"OBSTACLE", kQueryObstacle}, {"OBS", kQueryObstacle},    {"TEXT", kQueryText},
    {"REPORT", kQueryReport},   {"ERROR", kQueryMarker},      {"LOCATION", kQueryLocation},
};

AppWindow* Win() {
    return FrontAppWindowOf();
}

std::string Upper(const std::string& s) {
    std::string u = s;
    // The cast matters for characters above 127: where char is signed they are negative, and
    // toupper is undefined for negative values other than EOF.
    for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

void Verbose(const char* text) {
    if (g_verbose) EHost().alert(text);
}

void Show(int32_t kind, int32_t number, int32_t sub, int32_t show) {
    EHost().objectInfo(kind, number, sub, show);
}

// The number of the name in the kind's table, 0 when none.
int32_t FindByKind(int32_t kind, const std::string& name) {
    const char* s = name.c_str();
    int32_t n = 0;
    switch (kind) {
    case kQueryLayer: n = LayerFind(s); break;
    case kQueryThru: n = PadstackFind(s); break;
    case kQueryFootprint: n = SymFind(s); break;
    case kQueryPackage: n = PkgFind(s); break;
    case kQueryComp: n = CompFind(s); break;
    case kQueryNet: n = NetFind(s); break;
    case kQueryObstacle: n = ObsFind(s); break;
    case kQueryText:
    case kQueryReport:
    case kQueryMarker: n = TextFind(s); break;
    default: break;
    }
    // Negative results of the lookups are folded to 0 here, so FindEither and the other callers
    // can treat any nonzero number as found.
    return std::max(n, 0);
}

// Splits at the first separator; false unless both parts are present.
bool SplitAt(const std::string& word, char separator, std::string* before, std::string* after) {
    // Only the first separator counts, so "U1.A.2" splits into "U1" and "A.2", while ".A" and
    // "U1." are refused.
    const size_t cut = word.find(separator);
    if (cut == std::string::npos || cut == 0 || cut + 1 >= word.size()) return false;
    *before = word.substr(0, cut);
    *after = word.substr(cut + 1);
    return true;
}

// As typed, then upper-cased.
int32_t FindEither(int32_t kind, const std::string& name) {
    // The spelling as typed wins over the upper-cased one, so when both "Gnd" and "GND" exist,
    // typing "Gnd" finds the first.
    int32_t n = FindByKind(kind, name);
    return n ? n : FindByKind(kind, Upper(name));
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

int32_t FindThruLayer(const std::string& word) {
    std::string thruName, layerName;
    if (!SplitAt(word, '.', &thruName, &layerName)) return 0;
    const int32_t thru = FindEither(kQueryThru, thruName);
    if (!thru) {
        Verbose(kTextNoThrucode);
        return 0;
    }
    int32_t layer = FindEither(kQueryLayer, layerName);
    if (!layer) {
        Verbose(kTextNoLayer);
        // When the exact name fails, the first layer whose upper-cased name begins with the typed
        // text is taken. With layers TOP and BOTTOM, "VIA1.bo" resolves to layer 2; an ambiguous
        // start goes to the lowest layer number.
        const std::string prefix = Upper(layerName).substr(0, kQueryLineMax);
        for (int32_t l = 1; l <= DbHdr().layerCount && !layer; ++l)
            if (StartsWith(Upper(NameText(LayerRef(l)->name)), prefix)) layer = l;
        if (!layer) return 0;
    }
    Show(kQueryThru, thru, layer, 1);
    return 1;
}

// The pin of the symbol named by the text, searched from the last; 0 when
// none.
int32_t SymPinNamed(int32_t symbol, const std::string& text) {
    // Pins are compared by name id rather than by text, so a text without an id cannot match and
    // ends the search at once. The symbol number is checked here as well, because FindPinOf passes
    // on the component's symbol field unchecked.
    const NameId id = NameLookup(text.c_str());
    if (id == 0 || symbol < 1 || symbol > SymCount()) return 0;
    // Counting down means that when pins share a name, the highest pin number is returned.
    for (int32_t p = SymPinCount(symbol); p >= 1; --p)
        if (SymPinRef(symbol, p)->name == id) return p;
    return 0;
}

// "name.pin" as a footprint's pin (kind 7) or a component's (kind 9).
int32_t FindPinOf(int32_t kind, const std::string& word) {
    std::string ownerName, pinName;
    if (!SplitAt(word, '.', &ownerName, &pinName)) return 0;
    const int32_t owner = FindEither(kind, ownerName);
    if (!owner) {
        Verbose(kind == kQueryComp ? kTextNoComponent : kTextNoFootprint);
        return 0;
    }
    // For a component the pins belong to its symbol, but the number shown is still that of the
    // component, with the pin as the sub-number.
    const int32_t pin = SymPinNamed(kind == kQueryComp ? CompRef(owner)->symbol : owner, pinName);
    if (!pin) {
        Verbose(kTextNoPin);
        return 0;
    }
    Show(kind, owner, pin, 1);
    return 1;
}

// A point "x,y" in user units: the board window's query point; 1 when it
// lies on the board.
int32_t FindPoint(const std::string& word) {
    std::string xs, ys;
    if (!SplitAt(word, ',', &xs, &ys)) return 0;
    if (xs.size() > size_t(kQueryPointPartMax) || ys.size() > size_t(kQueryPointPartMax)) return 0;
    // ValueParse answers INT32_MAX for text that does not convert, so that value must be ruled out
    // before any arithmetic is done with it.
    const int32_t vx = ValueParse(xs.c_str(), true), vy = ValueParse(ys.c_str(), true);
    if (vx == INT32_MAX || vy == INT32_MAX) return 0;
    const DbHeader& h = DbHdr();
    // The sums are formed in 64 bits because a large input plus the offset can exceed an int32:
    // 2,000,000,000 plus 500,000,000 would overflow. The casts back come only after the extent
    // test has accepted the point.
    const int64_t x = int64_t(vx) + h.offsetX, y = int64_t(vy) + h.offsetY;
    if (x < h.extMinX || x > h.extMaxX || y < h.extMinY || y > h.extMaxY) return 0;
    if (AppWindow* board = BoardWindowAppWindow()) {
        board->queryX = int32_t(x);
        board->queryY = int32_t(y);
    }
    queryPointHook();
    return 1;
}

int32_t LookupByKind(int32_t kind, const std::string& name, int32_t show) {
    if (kind == kQueryLocation) return FindPoint(name);
    // Kind 0 has no table and finds nothing, which lets findObject pass a line kind of kQueryNone
    // without testing for it first.
    const int32_t n = FindByKind(kind, name);
    if (n <= 0) return 0;
    Show(kind, n, 0, show);
    return 1;
}

int32_t LookupAnyKind(const std::string& name, int32_t show) {
    // The order settles names that occur in several tables: a component called GND is found before
    // a net called GND. Texts, reports, markers and points are left out, so this fallback never
    // yields them; they need their keyword or form.
    static constexpr int32_t kOrder[] = {kQueryComp,  kQueryNet,      kQueryFootprint, kQueryPackage,
                                         kQueryThru,  kQueryObstacle, kQueryLayer};
    for (int32_t kind : kOrder)
        if (LookupByKind(kind, name, show)) return 1;
    return 0;
}

bool HasAny(const std::string& word, const char* characters) {
    return word.find_first_of(characters) != std::string::npos;
}

// Accepts 5 to 13, 17 and 18. The gap from 14 to 16 and the location kind 21 are refused, since
// QueryKindCount has no table for them.
bool ValidSelectKind(int32_t kind) {
    return (kind >= kQueryLayer && kind <= kQueryText) || kind == kQueryReport ||
           kind == kQueryMarker;
}

// The net handler takes the command itself (menu set-up, Modify, the Nets
// menu's operations); it selects the current net through 30048.
int32_t NetEdit(int32_t command) {
    return g_editHandlers.NetsDialog ? g_editHandlers.NetsDialog(command) : 0;
}

int32_t Call(KindEditProc proc, int32_t command) {
    return proc ? proc(command) : 0;
}

// True (after the alert) when nothing is selected; a kind the window
// never holds is an internal error.
bool NothingToStep(int32_t kind) {
    if (kind == kQueryNone) {
        EHost().alert(kTextNothingSelected);
        return true;
    }
    if (!ValidSelectKind(kind)) ErrReport(kErrNextKind, kind);
    return false;
}

} // namespace

// Leading blanks are skipped, and a position outside the line is clamped into it, so one past the
// end gives an empty token and returns the line's length. Callers detect the end of the line by
// that pair of results.
int32_t queryToken(std::string* dest, const std::string& line, int32_t pos) {
    const size_t n = line.size();
    size_t i = std::min(size_t(std::max(pos, 0)), n);
    while (i < n && line[i] == ' ') ++i;
    dest->clear();
    // A quote or a bracket opens a token that may contain blanks and is returned without its
    // delimiters. For the line NET "my net" x, starting at 3, the token is my net and the returned
    // position is 12, just past the closing quote. An unclosed one takes the rest of the line.
    if (i < n && (line[i] == '"' || line[i] == '[')) {
        const char close = line[i] == '"' ? '"' : ']';
        const size_t end = line.find(close, ++i);
        if (end == std::string::npos) {
            *dest = line.substr(i);
            return int32_t(n);
        }
        *dest = line.substr(i, end - i);
        return int32_t(end + 1);
    }
    size_t end = line.find(' ', i);
    if (end == std::string::npos) end = n;
    *dest = line.substr(i, end - i);
    return int32_t(end);
}

int32_t objKindFromKeyword(const std::string& word) {
    const std::string u = Upper(word);
    for (const Keyword& k : kKeywords)
        if (u == k.word) return k.kind;
    return kQueryNone;
}

// Tries the forms from the most specific to the least: a keyword with its name, a word with a
// point or coordinates, the line's keyword kind, and then every table in LookupAnyKind. Each
// success has already shown its object, so the first one must return at once.
int32_t findObject(const std::string& text, int32_t pos, int32_t show) {
    const std::string line = text;
    const int32_t n = int32_t(line.size());
    // The line's keyword: the last keyword among every token but the last.
    std::vector<std::string> tokens;
    for (int32_t p = 0; p < n;) {
        std::string token;
        const int32_t after = queryToken(&token, line, p);
        // Trailing blanks yield an empty token at the end of the line. Storing it would make it
        // the last token, and the real last word would then be taken as a keyword in the loop
        // below.
        if (token.empty() && after >= n) break;
        tokens.push_back(token);
        p = after;
    }
    int32_t lineKind = kQueryNone;
    for (size_t i = 0; i + 1 < tokens.size(); ++i)
        if (int32_t k = objKindFromKeyword(tokens[i])) lineKind = k;

    // A position inside a word is moved back to the word's start. In "NET GND" position 5 moves to
    // 4, the word is GND, and the line kind from NET directs the lookup to the nets.
    int32_t start = std::clamp(pos, 0, n);
    while (start > 0 && line[size_t(start - 1)] != ' ') --start;
    std::string word;
    int32_t after = queryToken(&word, line, start);

    bool tried = false;
    // With the position on the keyword itself, the following token is the name. If that fails, the
    // name replaces the word for the general lookups, and the pin and point forms are passed over.
    if (int32_t kind = objKindFromKeyword(word)) {
        std::string name;
        queryToken(&name, line, after);
        if (LookupByKind(kind, name, show)) return 1;
        word = name;
        tried = true;
    }
    if (!tried) {
        // The order matters when names overlap: a thrucode with a layer comes before a footprint's
        // pin, and that before a component's pin. A decimal pair such as "1.5,2.5" also contains a
        // point, so it fails these three before FindPoint sees it.
        bool pinForm = word.find('.') != std::string::npos;
        if (pinForm && (FindThruLayer(word) || FindPinOf(kQueryFootprint, word) ||
                        FindPinOf(kQueryComp, word)))
            return 1;
        if (HasAny(word, "[,]") && FindPoint(word)) return 1;
    }
    if (LookupByKind(lineKind, word, show) || LookupAnyKind(word, show)) return 1;
    const std::string upper = Upper(word);
    if (LookupByKind(lineKind, upper, show) || LookupAnyKind(upper, show)) return 1;
    if (g_verbose) {
        // The word may be longer than the buffer; snprintf then cuts the message short instead of
        // overrunning it.
        char message[kQueryLineMax + 32];
        std::snprintf(message, sizeof message, kTextCannotFind, word.c_str());
        EHost().alert(message);
    }
    return 0;
}

// Object numbers run from 1 to this count. The 0 for other kinds makes selectCurrentObject refuse
// every number and leaves nextObject nothing to step to.
int32_t QueryKindCount(int32_t kind) {
    switch (kind) {
    case kQueryLayer: return DbHdr().layerCount;
    case kQueryThru: return ThruCount();
    case kQueryFootprint: return SymCount();
    case kQueryPackage: return PkgCount();
    case kQueryComp: return CompCount();
    case kQueryNet: return NetCount();
    case kQueryConn: return ConnCount();
    case kQueryObstacle: return ObsCount();
    case kQueryText: return TextCount();
    case kQueryReport: return ReportCount();
    case kQueryMarker: return MarkerCount();
    default: return 0;
    }
}

// Steps within the object while a layer or pin is current, otherwise from object to object. 0
// means the end was reached; an empty selection returns 1, because its alert has already been
// given and the caller should not add its own note.
int32_t nextObject() {
    const ObjRef cur = Win()->current;
    const int32_t kind = cur.kind;
    if (NothingToStep(kind)) return 1;
    const int32_t show = kind == kQueryNet || kind == kQueryComp ? 1 : 0;
    // The upper limit depends on the kind: layers for a thrucode, the symbol's pins for a
    // footprint or component. On a component with 8 pins, pin 7 steps to 8, and pin 8 returns 0
    // rather than moving to the next component.
    if (cur.sub > 0 && (kind == kQueryThru || kind == kQueryFootprint || kind == kQueryComp)) {
        int32_t top = DbHdr().layerCount;
        if (kind == kQueryFootprint) top = SymPinCount(cur.number);
        if (kind == kQueryComp) {
            const int32_t symbol = CompRef(cur.number)->symbol;
            top = symbol >= 1 && symbol <= SymCount() ? SymPinCount(symbol) : 0;
        }
        if (cur.sub >= top) return 0;
        Show(kind, cur.number, cur.sub + 1, show);
        return 1;
    }
    if (cur.number >= QueryKindCount(kind)) return 0;
    Show(kind, cur.number + 1, 0, show);
    return 1;
}

int32_t prevObject() {
    const ObjRef cur = Win()->current;
    const int32_t kind = cur.kind;
    if (NothingToStep(kind)) return 1;
    const int32_t show = kind == kQueryNet || kind == kQueryComp ? 1 : 0;
    if (cur.sub < 1) {
        if (cur.number <= 1) return 0;
        Show(kind, cur.number - 1, 0, show);
        return 1;
    }
    // The first pin or layer is the lower end: 3 steps to 2 and then to 1, and does not go on to
    // the object as a whole.
    if (cur.sub == 1) return 0;
    Show(kind, cur.number, cur.sub - 1, show);
    return 1;
}

// The kind and number are checked before the journal is touched, so a refusal leaves the open
// levels as they were.
int32_t selectCurrentObject() {
    const ObjRef cur = Win()->current;
    const int32_t kind = cur.kind;
    if (kind != kQueryNone && !ValidSelectKind(kind)) {
        EHost().note(kTextNotSupported);
        return 0;
    }
    if (kind == kQueryNone || cur.number < 1 || cur.number > QueryKindCount(kind)) {
        EHost().note(kTextNothingSelected);
        return 0;
    }
    // From here on the open levels are discarded, not committed, so that the selection starts in a
    // single fresh level.
    EHost().sendWindowCommand(kCmdLetGo);
    while (AltDepth() > 0) AltPop(false);
    AltPush();
    void* image = ScratchPush();
    switch (kind) {
    case kQueryLayer:
    case kQueryNet:
    case kQueryText:
    case kQueryReport:
    case kQueryMarker:
        AltSave(kind, cur.number, image);
        AltPut(kind, cur.number, 0, image);
        AltFlagAll(kJournalHighlight);
        break;
    // A connection is represented in the journal by its net. When it has none, the new level stays
    // empty and the command still reports success.
    case kQueryConn: {
        const Conn* c = ConnRef(cur.number);
        const int32_t net = c ? c->head.net : 0;
        if (net >= 1 && net <= NetCount()) {
            AltSave(kRecNet, net, image);
            AltPut(kRecNet, net, 0, image);
        }
        break;
    }
    // These kinds may have a current pin or layer, which has to travel with the journal item. The
    // item just put is the last one, so it is fetched again, given the highlight flag and the
    // sub-number in word1, and written back.
    default: {
        AltSave(kind, cur.number, image);
        AltPut(kind, cur.number, 0, image);
        AltItemHeader header;
        const int32_t item = AltCount();
        AltGet(item, &header, image);
        header.flags |= kJournalHighlight;
        header.word1 = cur.sub;
        AltItemPut(&header, image);
        break;
    }
    }
    ScratchPop(image);
    return 1;
}

// The result tells whether the command was handled. A connection has no editor but counts as
// handled, while packages, reports, markers and an empty selection return 0.
int32_t editCurrentObject(int32_t command) {
    switch (Win()->current.kind) {
    case kQueryLayer: return Call(g_kindEdit.layer, command);
    case kQueryThru: return Call(g_kindEdit.thru, command);
    case kQueryFootprint: return Call(g_kindEdit.footprint, command);
    case kQueryComp: return Call(g_kindEdit.comp, command);
    case kQueryNet: return NetEdit(command);
    case kQueryConn: return 1;
    case kQueryObstacle: return Call(g_kindEdit.obstacle, command);
    case kQueryText: return Call(g_kindEdit.text, command);
    default: return 0;
    }
}

int32_t detailsCommand(int32_t command) {
    EditHost& host = EHost();
    switch (command) {
    case kCmdMenuSetup:
        host.menuAdd(kToolMenuEdit, kCmdDetailsNext, "&Next|^N");
        host.menuAdd(kToolMenuEdit, kCmdDetailsPrevious, "&Previous|^P");
        host.menuAdd(kToolMenuEdit, kCmdDetailsBack, "&Back|^B");
        host.menuSeparator(kToolMenuEdit);
        host.menuAdd(kToolMenuEdit, kCmdInputListing, "&Input Listing");
        host.menuAdd(kToolMenuEdit, kCmdOutputListing, "&Output Listing");
        host.menuSeparator(kToolMenuEdit);
        host.declare(kCmdDetailsBack, false);
        host.declare(kCmdDetailsPrint, false);
        host.prompt(kTextQueryPrompt);
        // The current kind's handler gets the same set-up command, so it can add to the menus
        // after the common entries. Its result is ignored because the set-up is already done.
        editCurrentObject(kCmdMenuSetup);
        return 1;
    case kCmdToolStart: {
        const ObjRef cur = Win()->current;
        // The current object is shown again only when no hook is active and no journal level is
        // open; otherwise the start of the tool leaves the display alone.
        if (!host.hook() && AltDepth() == 0 && cur.kind < kQueryKindsBelow)
            Show(cur.kind, cur.number, cur.sub, 1);
        return 1;
    }
    case kCmdDetailsNext:
        // Reaching the end still counts as handled, so the command returns 1 with a note.
        if (!nextObject()) host.note(kTextNoMoreItems);
        return 1;
    case kCmdDetailsPrevious:
        if (!prevObject()) host.note(kTextNoPreviousItems);
        return 1;
    case kCmdFind:
        findDialog();
        return 1;
    case kCmdDetailsBack:
        host.alert(kTextNotYetSupported);
        return 1;
    case kCmdSelectCurrent:
        return selectCurrentObject();
    case kCmdRedraw:
        UiQueryUpdate();
        return 1;
    default:
        return editCurrentObject(command);
    }
}
