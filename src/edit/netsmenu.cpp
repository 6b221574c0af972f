// The Nets menu's operations, the layer handler's route commands, the
// re-pairing of nets (ReconnectNets) and the attachment of a pin to a net.
#include "edit/netsmenu.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/attrs.h"
#include "db/chains.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/pool.h"
#include "db/symbols.h"
#include "db/thru.h"
#include "edit/editids.h"
#include "edit/edithost.h"
#include "edit/forms.h"
#include "edit/kindmodify.h"
#include "edit/netwidthdialog.h"
#include "place/plaltattr.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "shell/dispatch.h"
#include "shell/shellstate.h"

namespace {

enum : int32_t {
    kCmdSelectCurrent = 30048,
    kCmdModify = 30204,
    kCmdRemoveTacks = 30360,
    kCmdCenterPartials = 30362,
    kCmdRemovePartials = 30364,
    kCmdRemoveRoutes = 30366,
    kCmdNetsMincon = 30368,
    kCmdLock = 30370,
    kCmdUnlock = 30372,
    kCmdRemoveUnlocked = 30374,
    kCmdAssignVia = 30376,
    kCmdForceWidth = 30388,
    kCmdEnableDisable = 30390,
    kFormAssignVia = 64571,
    kItemAssignVia = 64590,
    kNetDisabled = 0x0001,     // the net's flag "Net disabled"
    kNetTypeNoReconnect = 1,   // the reconnect style "No reconnect"
    kAttrNetVia = 7,           // an allowed via type of a net
    kAttrLayerWidth = 18,      // a net's width on a layer
    kAttrKeyNet = 10,          // first key type: a net
    kAttrKeyVia = 6,           // second key type: a via type
    kItemSelected = 0x0004,    // the journal item is highlighted (selected)
    kItemHandled = 0x0080,     // handled by the reconnect after moves
    kAttachWaiting = 0x0004,   // a new connection waiting for its second pin
};

enum : ErrCode {
    kErrReconnectPool = 64601, // the owner of ReconnectNets' counting pool
};

inline constexpr char kTextNoNets[] = "No nets selected";
inline constexpr char kTextModifyPrompt[] = "Select OK to Modify or Cancel to abort";
inline constexpr char kTextNoModifications[] = "No modifications";
inline constexpr char kTextViaAssignments[] = "Via assignments completed";
inline constexpr char kTextReconnectAsk[] = "Reconnect selected Nets?";
inline constexpr char kTextReconnected[] = "Reconnected %d nets";
inline constexpr char kTextUnroutedSegments[] = "Unrouted %d segments";
inline constexpr char kTitleAssignVia[] = "Assign Via";
inline constexpr char kViaLabel[] = "%s   ";

int32_t DefaultSelect() {
    return windowCommand(kCmdSelectCurrent);
}

std::unique_ptr<Conn> NewConn() {
    return std::unique_ptr<Conn>(new Conn{});
}

void RejectAll() {
    while (AltDepth() > 0) AltPop(false);
}

void CommitAll() {
    while (AltDepth() > 0) AltPop(true);
}

// The nets whose images the journal holds, by net number.
std::vector<bool> SelectedNets() {
    // Indexed directly by net number, so slot 0 stays unused: 5 nets need 6 entries. Callers use
    // the same numbering and start at 1.
    std::vector<bool> out(size_t(DbHdr().netCount) + 1, false);
    std::vector<uint8_t> image(kRecordImageMax);
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltItemHeader h{};
        AltGet(n, &h, image.data());
        // Items of other types share the journal and are passed over. The range test keeps the
        // write inside the vector.
        if (h.type == kRecNet && h.index >= 1 && h.index <= DbHdr().netCount)
            out[size_t(h.index)] = true;
    }
    return out;
}

bool AnySelected(const std::vector<bool>& nets) {
    for (bool b : nets)
        if (b) return true;
    return false;
}

// Unroutes: the first corner stays with layer 0 and no via, the second is
// the last corner, two corners.
void Unroute(Conn* c) {
    c->crn[0].layer = 0;
    c->crn[0].via = 0;
    // The last corner is copied before the count drops, because its index comes from the count.
    // With five corners crn[4] moves to crn[1]; with two the corner is copied onto itself.
    c->crn[1] = c->crn[c->head.count - 1];
    c->head.count = 2;
}

bool AnyUnrouted(const Conn* c) {
    // A corner's layer belongs to the segment that starts at it, so the last corner has none to
    // test and the loop stops one short of it. AnyRouted walks the same way.
    for (int32_t i = 0; i + 1 < c->head.count; ++i)
        if (c->crn[i].layer == 0) return true;
    return false;
}
bool AnyRouted(const Conn* c) {
    for (int32_t i = 0; i + 1 < c->head.count; ++i)
        if (c->crn[i].layer != 0) return true;
    return false;
}
bool HasCopper(const Conn* c) {
    // A lone via on the first corner counts as copper too, and so does any corner between the
    // ends, even when the segments beside it are unrouted.
    return c->head.count > 2 || c->crn[0].layer != 0 || c->crn[0].via != 0;
}

// One connection under a row of the table; the count it adds.
int32_t ApplyRow(int32_t command, Conn* c) {
    const int32_t n = c->head.count;
    switch (command) {
    case kCmdRemoveTacks: {
        int32_t deleted = 0;
        // After a deletion the index stays, because the corner that moved up may start another
        // gap. Layers 0, 0, 0, 3 plus an end corner lose corner 1 twice and become 0, 3, end, for
        // a count of 2. The bound reads the live count because each deletion shortens the
        // connection.
        for (int32_t i = 0; i + 2 < c->head.count;) {
            if (c->crn[i].layer == 0 && c->crn[i + 1].layer == 0) {
                CrnDelete(c, i + 1, 1);
                ++deleted;
            } else {
                ++i;
            }
        }
        return deleted;
    }
    case kCmdCenterPartials: {
        // Finds the first gap from the front and the last from the back, then drops the corners
        // between so that one gap spans both. With layers 1, 0, 2, 0, 1 and an end corner, i is 1
        // and j is 3; corners 2 and 3 go, leaving 1, 0, 1, end. A single gap, or none, leaves the
        // connection alone.
        int32_t i = 0;
        while (i < n - 2 && c->crn[i].layer != 0) ++i;
        if (i >= n - 2) return 0;
        int32_t j = n - 2;
        while (j > i && c->crn[j].layer != 0) --j;
        if (i >= j) return 0;
        CrnDelete(c, i + 1, j - i);
        return 1;
    }
    case kCmdRemovePartials:
        // Both conditions are needed: a fully routed connection has no gap, and a plain two-corner
        // unrouted one has nothing to remove.
        if (!HasCopper(c) || !AnyUnrouted(c)) return 0;
        Unroute(c);
        return 1;
    case kCmdRemoveRoutes: {
        if (!AnyRouted(c)) return 0;
        Unroute(c);
        Net net{};
        NetGet(c->head.net, &net);
        // Unroute keeps the first segment's width, which may have been set for its layer, so the
        // remaining gap is given the net's own width again.
        c->crn[0].width = net.width;
        return 1;
    }
    case kCmdRemoveUnlocked:
        // The mark on corner 0 decides for the whole connection; marks on later corners are not
        // consulted.
        if ((c->crn[0].flags & kCrnLocked) || !HasCopper(c)) return 0;
        Unroute(c);
        return 1;
    case kCmdLock: {
        int32_t locked = 0;
        for (int32_t k = 0; k < n; ++k) {
            // An end corner is locked only when the one segment touching it is routed, while inner
            // corners are locked regardless. With three corners and layers 0, 2, corner 0 is
            // skipped and corners 1 and 2 are locked, so the count is 2. Corners already locked
            // add nothing, so a second run returns 0.
            const bool lock = k == 0 ? c->crn[0].layer != 0
                              : k == n - 1 ? c->crn[n - 2].layer != 0
                                           : true;
            if (lock && !(c->crn[k].flags & kCrnLocked)) {
                c->crn[k].flags |= kCrnLocked;
                ++locked;
            }
        }
        return locked;
    }
    case kCmdUnlock: {
        // An arc's three corners keep their marks: without them the arc
        // would turn into two straight segments through its centre.
        std::vector<bool> arc(size_t(n), false);
        // The arc flag sits on one corner and protects its two neighbours as well: a flag on
        // corner 2 keeps the marks of corners 1, 2 and 3. This must be worked out before the loop
        // below starts clearing.
        for (int32_t k = 0; k < n; ++k)
            if (c->crn[k].flags & kCrnArc)
                for (int32_t d = -1; d <= 1; ++d)
                    if (k + d >= 0 && k + d < n) arc[size_t(k + d)] = true;
        int32_t changed = 0;
        for (int32_t k = 0; k < n; ++k) {
            if (arc[size_t(k)] || !(c->crn[k].flags & (kCrnLocked | kCrnLatched))) continue;
            c->crn[k].flags = uint8_t(c->crn[k].flags & ~(kCrnLocked | kCrnLatched));
            ++changed;
        }
        return changed;
    }
    case kCmdForceWidth: {
        // A grid of 0 or less would break the division below, so 1 stands in for it.
        const int32_t unit = DbHdr().connGrid > 0 ? DbHdr().connGrid : 1;
        bool edited = false;
        for (int32_t i = 0; i + 1 < n; ++i) {
            const int32_t layer = c->crn[i].layer;
            if (!layer) continue;
            Attribute a{};
            // A layer without a width attribute for this net keeps the width the segment has.
            if (!AltAttrFind(kAttrLayerWidth, kAttrKeyNet, c->head.net, layer, &a)) continue;
            // The attribute's value is divided down to the record's width unit, dropping the
            // remainder: 255 with a grid of 10 is stored as 25.
            const uint16_t w = uint16_t(a.value3 / unit);
            if (c->crn[i].width != w) {
                c->crn[i].width = w;
                edited = true;
            }
        }
        // Counts the connection once however many segments changed, since the result text reports
        // connections.
        return edited ? 1 : 0;
    }
    default:
        return 0;
    }
}

struct Row {
    int32_t command;
    const char* question;
    const char* result;
};
// One entry per command that only edits connections one at a time. The result text needs exactly
// one number, written %d or %ld; RunRow looks at which it is to choose the argument type. A new
// entry also needs a case in ApplyRow, or it will change nothing.
constexpr Row kRows[] = {
    {kCmdRemoveTacks, "Remove Tack Points from selected Nets?", "Deleted %d tack points"},
    {kCmdCenterPartials, "Unroute Center Partial connections for selected Nets?",
     "Deleted %d center routes"},
    {kCmdRemovePartials, "Unroute Partial connections for selected Nets?",
     "Unrouted %d partially routed connections"},
    {kCmdRemoveRoutes, "Unroute All connections for selected Nets?", "Unrouted %d connections"},
    {kCmdRemoveUnlocked, "Unroute Unlocked connections for selected Nets?",
     "Unrouted %d unlocked connections"},
    {kCmdLock, "Lock routed connections for selected Nets?", "%ld corners locked"},
    {kCmdUnlock, "Unlock connections for selected Nets?", "%ld corners unlocked"},
    {kCmdForceWidth, "Change connection widths to layer-specific settings for selected Nets?",
     "%ld connections edited"},
};

const Row* RowOf(int32_t command) {
    for (const Row& r : kRows)
        if (r.command == command) return &r;
    return nullptr;
}

int32_t Select() {
    // With no selector installed the result is 0, which callers treat as an empty selection.
    return g_netsSelect ? g_netsSelect() : 0;
}

// Runs one table entry from selection to message. Select leaves the chosen nets as journal items,
// a declined question rejects them, and an accepted one stores the edited connections beside them
// before everything is committed together.
int32_t RunRow(const Row& row) {
    EditHost& host = EHost();
    if (!Select()) {
        host.note(kTextNoNets);
        return 1;
    }
    if (!host.confirm(row.question)) {
        RejectAll();
        return 1;
    }
    const int32_t cursor = host.cursor(kCursorBusy);
    // Taken as a snapshot before the loop starts adding connection items to the same journal.
    const std::vector<bool> nets = SelectedNets();
    if (row.command == kCmdCenterPartials) AltPush();
    long count = 0;
    auto c = NewConn();
    for (int32_t n = 1; n <= ConnCount(); ++n) {
        if (!ConnGet(n, c.get())) continue;
        const int32_t net = c->head.net;
        // The net number comes from the record, so it is checked against the vector's range before
        // it is used as an index.
        if (net < 1 || net >= int32_t(nets.size()) || !nets[size_t(net)]) continue;
        const int32_t added = ApplyRow(row.command, c.get());
        // ApplyRow returns 0 exactly when it left the record as it was, so untouched connections
        // never enter the journal.
        if (!added) continue;
        count += added;
        AltPut(kRecConn, n, 0, c.get());
    }
    host.broadcast(kCmdDataChanged);
    // Closes every open level, including the extra one the center-partials command opened above.
    CommitAll();
    host.declare(kCmdUndo, true);
    host.cursor(cursor);
    char text[160];
    // The argument type passed to snprintf must match the conversion in the text: long for %ld,
    // int for %d.
    if (std::string(row.result).find("%ld") != std::string::npos)
        std::snprintf(text, sizeof text, row.result, count);
    else
        std::snprintf(text, sizeof text, row.result, int(count));
    host.resultBox(text);
    if (row.command == kCmdForceWidth) host.closeMessageLine();
    return 1;
}

int32_t EnableDisable() {
    EditHost& host = EHost();
    if (!Select()) {
        host.note(kTextNoNets);
        return 1;
    }
    const int32_t cursor = host.cursor(kCursorBusy);
    std::vector<uint8_t> image(kRecordImageMax);
    // The count is fixed here and the connections are put only after this loop, so the walk covers
    // the selection's own items.
    const int32_t items = AltCount();
    std::vector<int32_t> nets;
    for (int32_t n = 1; n <= items; ++n) {
        AltItemHeader h{};
        AltGet(n, &h, image.data());
        if (h.type != kRecNet) continue;
        Net net{};
        std::memcpy(&net, image.data(), sizeof net);
        // Each net is flipped on its own, so a mixed selection stays mixed: an enabled net becomes
        // disabled while a disabled one becomes enabled.
        net.flags ^= kNetDisabled;
        AltItemPut(&h, &net);
        nets.push_back(h.index);
    }
    auto c = NewConn();
    // The connections go back with their contents unchanged; the put brings them into the journal,
    // so they are committed along with their net.
    for (int32_t net : nets)
        for (int32_t k = NetConnFirst(net); k; k = NetConnNext(k)) {
            AltSave(kRecConn, k, c.get());
            AltPut(kRecConn, k, 0, c.get());
        }
    host.broadcast(kCmdDataChanged);
    CommitAll();
    host.declare(kCmdUndo, true);
    host.menusRebuild();
    host.cursor(cursor);
    return 1;
}

// The label doubles as the lookup key: AssignVia creates the check box with it and AssignViaOk
// finds the box by it, so both must build the text here. A missing via record or name gives an
// empty name.
std::string ViaLabel(int32_t v) {
    const ThruCode* t = ThruRef(v);
    const char* name = t ? NameText(t->name) : "";
    char text[120];
    std::snprintf(text, sizeof text, kViaLabel, name ? name : "");
    return text;
}

int32_t AssignViaOk(EditForm* form) {
    const std::vector<bool>& nets = *static_cast<std::vector<bool>*>(form->context);
    // The changes get a level of their own on top of the selection. It stays open on return, and
    // AssignVia commits it once the form reports acceptance.
    AltPush();
    for (size_t net = 1; net < nets.size(); ++net) {
        if (!nets[net]) continue;
        for (int32_t v = 1; v <= DbHdr().viaCount; ++v) {
            const bool ticked = FormField(*form, ViaLabel(v)).value != 0;
            Attribute a{};
            const bool has = AltAttrFind(kAttrNetVia, kAttrKeyNet, int32_t(net), v, &a);
            // Only a box that differs from the attribute's presence is stored, so accepting an
            // untouched form for a single net adds few or no items.
            if (ticked == has) continue;
            // When no attribute was found the record is still all zero, so its kind and both keys
            // are filled in before the index is looked up.
            a.kind = kAttrNetVia;
            a.key1Type = kAttrKeyNet;
            a.key2Type = kAttrKeyVia;
            a.key1 = int16_t(net);
            a.key2 = int16_t(v);
            // Unticking stores the attribute with value 0; it is not removed here.
            a.value1 = ticked ? 1 : 0;
            AltPut(kRecAttribute, PlAltAttrIndex(a), 0, &a);
        }
    }
    return kFormAccepted;
}

int32_t AssignVia() {
    EditHost& host = EHost();
    if (!Select()) {
        host.note(kTextNoNets);
        return 1;
    }
    host.prompt(kTextModifyPrompt);
    std::vector<bool> nets = SelectedNets();
    // The boxes can show only one net's settings, so the lowest-numbered selected net supplies
    // them, although OK applies the ticks to every selected net.
    int32_t first = 0;
    for (size_t n = 1; n < nets.size() && !first; ++n)
        if (nets[n]) first = int32_t(n);
    EditForm form;
    form.key = kFormAssignVia;
    form.title = kTitleAssignVia;
    // The form holds only a pointer to this local vector, which therefore has to stay alive until
    // runForm returns.
    form.context = &nets;
    for (int32_t v = 1; v <= DbHdr().viaCount; ++v) {
        Attribute a{};
        const bool allowed = first && AltAttrFind(kAttrNetVia, kAttrKeyNet, first, v, &a) &&
                             a.value1 == 1;
        FormCheck(form, ViaLabel(v), allowed, kItemAssignVia);
    }
    if (host.runForm(&form, &AssignViaOk)) {
        host.result(kTextViaAssignments);
        CommitAll();
        host.declare(kCmdUndo, true);
    } else {
        host.result(kTextNoModifications);
        RejectAll();
    }
    return 1;
}

int32_t Mincon() {
    EditHost& host = EHost();
    // Select may succeed while the journal holds no net image, so the nets are checked as well and
    // the journal is emptied before leaving.
    if (!Select() || !AnySelected(SelectedNets())) {
        host.note(kTextNoNets);
        RejectAll();
        return 1;
    }
    if (!host.confirm(kTextReconnectAsk)) {
        RejectAll();
        return 1;
    }
    // Called with the selection still in the journal, so that with a level open ReconnectNets
    // works from those items and not from the whole design. The commit is left to the lines below.
    const int32_t count = ReconnectNets();
    if (count > 0) {
        char text[80];
        std::snprintf(text, sizeof text, kTextReconnected, int(count));
        host.resultBox(text);
    }
    CommitAll();
    host.declare(kCmdUndo, true);
    return 1;
}

void MenuSetup() {
    EditHost& host = EHost();
    host.menuAdd(kToolMenuEdit, kCmdRemoveTacks, "Remove Tack Poi&nts");
    host.menuAdd(kToolMenuEdit, kCmdRemovePartials, "Remove &Partials");
    host.menuAdd(kToolMenuEdit, kCmdCenterPartials, "Re&move Center Partials");
    host.menuAdd(kToolMenuEdit, kCmdRemoveRoutes, "Remove &Routes");
    host.menuAdd(kToolMenuEdit, kCmdUnlock, "Unloc&k Routes|K");
    host.menuAdd(kToolMenuEdit, kCmdRemoveUnlocked, "Rem&ove Unlocked Routes");
    host.menuAdd(kToolMenuEdit, kCmdForceWidth, "&Force Width by Layer");
    host.declare(kCmdFind, true);
    host.menuAdd(kToolMenuWindow, kCmdModify, "Modify");
    host.menuAdd(kToolMenuWindow, kCmdNetsMincon, "&Mincon|M");
    host.menuAdd(kToolMenuWindow, kCmdLock, "&Lock|L");
    host.menuAdd(kToolMenuWindow, kCmdAssignVia, "Assign &Via per Net|V");
}

// The pin corner a net's new connection starts or ends at.
Crn PinCorner(int32_t comp, int32_t pin, int32_t width) {
    PlacedPin p{};
    CompPinXY(comp, pin, &p);
    // Zeroed fields make this an unrouted corner: layer 0, no via and no flags.
    Crn c{};
    c.x = p.x;
    c.y = p.y;
    c.width = uint16_t(width);
    return c;
}

} // namespace

void AddNewConn(int32_t net, int32_t fromComp, int32_t fromPin, const Crn& from, int32_t toComp,
                int32_t toPin, const Crn& to, uint16_t flags) {
    auto c = NewConn();
    c->head.net = int16_t(net);
    c->head.fromComp = int16_t(fromComp);
    c->head.fromPin = int16_t(fromPin);
    c->head.toComp = int16_t(toComp);
    c->head.toPin = int16_t(toPin);
    c->head.count = 2;
    c->crn[0] = from;
    c->crn[1] = to;
    // The caller's corner may come from a routed connection, so its layer and via are cleared to
    // make the new connection start unrouted.
    c->crn[0].layer = 0;
    c->crn[0].via = 0;
    // New connections are numbered after the stored ones, and those already waiting in the journal
    // are skipped. With 40 stored and two new ones in the journal the next index is 43.
    const int32_t index = ConnCount() + 1 + [] {
        int32_t made = 0;
        std::vector<uint8_t> image(kRecordImageMax);
        for (int32_t n = 1; n <= AltCount(); ++n) {
            AltItemHeader h{};
            AltGet(n, &h, image.data());
            if (h.type == kRecConn && h.index > ConnCount()) ++made;
        }
        return made;
    }();
    const int32_t id = AltPut(kRecConn, index, 0, c.get());
    AltItemHeader h{};
    std::vector<uint8_t> image(kRecordImageMax);
    // The put takes no flags, so the item is found again, by its id or by its type and index, and
    // the caller's flags are added to those it already has.
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltGet(n, &h, image.data());
        if (h.id == id || (h.type == kRecConn && h.index == index)) {
            h.flags = uint16_t(h.flags | flags);
            AltItemPut(&h, image.data());
            break;
        }
    }
}

// The selection step can be replaced through this pointer; every command that needs nets reaches
// it through Select.
NetsSelectProc g_netsSelect = &DefaultSelect;

int32_t NetsDialog(int32_t command) {
    // The table is tried first and the switch takes the commands with a flow of their own. A
    // result of 0 tells the caller that the command was not handled here.
    if (const Row* row = RowOf(command)) return RunRow(*row);
    switch (command) {
    case kCmdEnableDisable:
        return EnableDisable();
    case kCmdAssignVia:
        return AssignVia();
    case kCmdNetsMincon:
        return Mincon();
    case kCmdEdit:
    case kCmdModify: {
        KindModify modify;
        modify.select = &Select;
        modify.refusal = kTextNoNets;
        modify.dialog = &netWidthDialog;
        modify.showAgain = false;
        modify.broadcast = false; // the dialog broadcasts its change
        return KindModifyRun(modify);
    }
    case kCmdMenuSetup:
        MenuSetup();
        return 1;
    default:
        return 0;
    }
}

// Unroutes copper by layer across all connections; the journal's highlighted layer items decide
// which layers. Any other command returns 0 before anything is touched.
int32_t layerRouteCommand(int32_t command) {
    if (command != kCmdRemoveRoutes && command != kCmdRemoveUnlocked) return 0;
    EditHost& host = EHost();
    if (!Select()) {
        host.note(kTextNoNets);
        return 1;
    }
    const int32_t layers = DbHdr().layerCount;
    std::vector<bool> selected(size_t(layers) + 1, false);
    std::vector<uint8_t> image(kRecordImageMax);
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltItemHeader h{};
        AltGet(n, &h, image.data());
        if (h.type != kRecLayer || !(h.flags & kItemSelected)) continue;
        if (h.index < 0 || h.index > layers) ErrReport(kErrLayerRange, h.index);
        selected[size_t(h.index)] = true;
    }
    int32_t count = 0;
    auto c = NewConn();
    for (int32_t k = 1; k <= ConnCount(); ++k) {
        if (!ConnGet(k, c.get())) continue;
        bool changed = false;
        for (int32_t i = 0; i + 1 < c->head.count; ++i) {
            Crn& s = c->crn[i];
            // Gaps are skipped, and a layer number above the layer count is rejected before it can
            // index the vector.
            if (s.layer == 0 || s.layer > layers || !selected[s.layer]) continue;
            if (command == kCmdRemoveUnlocked && (s.flags & (kCrnLocked | kCrnLatched))) continue;
            s.layer = 0;
            s.via = 0;
            // With the segment gone the vias at both of its ends are cleared, not just the one at
            // its start.
            c->crn[i + 1].via = 0;
            ++count;
            changed = true;
            // Gaps beside it merge; the end corners and two corners stay.
            if (i + 2 < c->head.count && c->crn[i + 1].layer == 0 && c->head.count > 2 &&
                i + 1 < c->head.count - 1)
                CrnDelete(c.get(), i + 1, 1);
            // Joins the new gap to the one before it, then steps back so that the loop's increment
            // lands on the corner that moved up. With layers 0, 3, 2 and an end corner, removing
            // layer 3 deletes corner 1, and the scan goes on at index 1 with layer 2.
            if (i > 0 && c->crn[i - 1].layer == 0 && c->head.count > 2) {
                CrnDelete(c.get(), i, 1);
                --i;
            }
        }
        if (changed) AltPut(kRecConn, k, 0, c.get());
    }
    host.broadcast(kCmdDataChanged);
    CommitAll();
    host.declare(kCmdUndo, true);
    char text[80];
    std::snprintf(text, sizeof text, kTextUnroutedSegments, int(count));
    host.result(text);
    return 1;
}

// Works in two ways. Without journal items it reorders all eligible nets in a level it opens and
// commits itself; with items it derives the nets from them and leaves the level open for the
// caller to close. Both return the number of nets processed.
int32_t ReconnectNets() {
    EditHost& host = EHost();
    const int32_t cursor = host.cursor(kCursorBusy);
    int32_t count = 0;
    auto c = NewConn();
    std::vector<uint8_t> image(kRecordImageMax);
    auto reconnectable = [](const Net& n) {
        return !(n.flags & kNetDisabled) && n.netType != kNetTypeNoReconnect;
    };
    if (AltDepth() == 0 || AltCount() == 0) {
        AltPush();
        for (int32_t net = 1; net <= DbHdr().netCount; ++net) {
            Net n{};
            NetGet(net, &n);
            if (!reconnectable(n)) continue;
            host.busy(1);
            // The net's connections are put into the journal before ChainOrderNetSaved is called
            // for it.
            for (int32_t k = NetConnFirst(net); k; k = NetConnNext(k)) {
                AltSave(kRecConn, k, c.get());
                AltPut(kRecConn, k, 0, c.get());
            }
            ChainOrderNetSaved(net);
            ++count;
            // Stopping early keeps the work done so far: the loop ends after a whole net and the
            // level is still committed.
            if (host.userAbort()) break;
        }
        host.paintAlt();
        AltPop(true);
    } else {
        const bool routeView = FrontAppWindowOf()->kind == kKindRoute && g_windowLoaded;
        const bool drawNow = FrontAppWindowOf()->paintFlag != 0;
        std::vector<bool> take(size_t(DbHdr().netCount) + 1, false);
        std::vector<bool> imaged(size_t(ConnCount()) + 1, false);
        for (int32_t n = 1; n <= AltCount(); ++n) {
            AltItemHeader h{};
            AltGet(n, &h, image.data());
            // Recorded before the flag test below, so that created, deleted and handled items also
            // count as present and are not put a second time.
            if (h.type == kRecConn && h.index >= 1 && h.index <= ConnCount())
                imaged[size_t(h.index)] = true;
            if (h.flags & (kAltCreated | kAltDeleted | kItemHandled)) continue;
            int32_t net = 0;
            if (h.type == kRecNet) {
                Net n{};
                std::memcpy(&n, image.data(), sizeof n);
                if (reconnectable(n)) net = h.index;
            } else if (h.type == kRecConn) {
                ConnHead head{};
                std::memcpy(&head, image.data(), sizeof head);
                Net n{};
                NetGet(head.net, &n);
                // A connection item brings in its net unless it is marked not selected or the
                // net's style forbids reconnecting. The disabled flag is tested for net items
                // only.
                if (!(head.flags & kConnNotSelected) && n.netType != kNetTypeNoReconnect)
                    net = head.net;
            }
            if (net >= 1 && net <= DbHdr().netCount) take[size_t(net)] = true;
        }
        for (int32_t net = 1; net < int32_t(take.size()); ++net) {
            if (!take[size_t(net)]) continue;
            for (int32_t k = NetConnFirst(net); k; k = NetConnNext(k)) {
                // ConnGet reads the stored record, so putting a connection that already has an
                // image would overwrite its pending edits. Only the missing ones are added.
                if (imaged[size_t(k)]) continue;
                ConnGet(k, c.get());
                AltPut(kRecConn, k, uint16_t(routeView ? ObjFindConn(k) : 0), c.get());
                if (drawNow) host.drawConn(c.get(), 0, c->head.count - 1, kDrawNormal);
                imaged[size_t(k)] = true;
            }
        }
        const int32_t pool = PoolOpen(kErrReconnectPool);
        const int32_t nets = DbHdr().netCount;
        auto* counts = static_cast<int16_t*>(
            PoolNewPtr(int32_t(sizeof(int16_t)) * (nets + 1), pool, kErrReconnectPool));
        for (int32_t k = 0; k <= nets; ++k) counts[k] = 0;
        for (int32_t n = 1; n <= AltCount(); ++n) {
            AltItemHeader h{};
            AltGet(n, &h, image.data());
            // Deleted items do not count, while newly created connections do.
            if (h.type != kRecConn || (h.flags & kAltDeleted)) continue;
            ConnHead head{};
            std::memcpy(&head, image.data(), sizeof head);
            if (head.net >= 1 && head.net <= nets) ++counts[head.net];
        }
        for (int32_t net = 1; net <= nets; ++net) {
            // Reordering needs at least two connections; a net with one or none in the journal is
            // passed over and not counted.
            if (counts[net] <= 1) continue;
            host.busy(1);
            ChainOrderNetSaved(net);
            ++count;
            if (host.userAbort()) break;
        }
        // An abort leaves only the loop, so the pool with the counters is closed on that path too.
        PoolClose(pool);
    }
    host.cursor(cursor);
    return count;
}

// Joins the pin to the net in the first way that fits: nothing if it is already connected, a
// pending journal connection if the net has none stored, a stored connection with a free end, or a
// new connection from the nearest pin.
void netAttachPin(int32_t comp, int32_t pin, int32_t net) {
    Net netRec{};
    NetGet(net, &netRec);
    const Crn pinCorner = PinCorner(comp, pin, netRec.width);
    const bool routeView = FrontAppWindowOf()->kind == kKindRoute && g_windowLoaded;
    auto c = NewConn(), nearest = NewConn();
    int32_t freeConn = 0, stored = 0, best = INT32_MAX;
    for (int32_t k = NetConnFirst(net); k; k = NetConnNext(k)) {
        ++stored;
        AltSave(kRecConn, k, c.get());
        const ConnHead& h = c->head;
        if ((h.fromComp == comp && h.fromPin == pin) || (h.toComp == comp && h.toPin == pin))
            return;
        // An end is free when its component and pin are both 0. The first such connection is kept,
        // but the walk goes on because a later one may already hold the pin.
        if (!freeConn && ((h.fromComp == 0 && h.fromPin == 0) || (h.toComp == 0 && h.toPin == 0)))
            freeConn = k;
        // An end without a component keeps the largest distance, so an end that has one is
        // preferred.
        int64_t dFrom = INT64_MAX, dTo = INT64_MAX;
        const Crn &a = c->crn[0], &b = c->crn[h.count - 1];
        if (h.fromComp) dFrom = std::llabs(int64_t(a.x) - pinCorner.x) + std::llabs(int64_t(a.y) - pinCorner.y);
        if (h.toComp) dTo = std::llabs(int64_t(b.x) - pinCorner.x) + std::llabs(int64_t(b.y) - pinCorner.y);
        // Turned so that the nearer end becomes corner 0, which the last call below starts from.
        // For a pin at (100, 0) and ends at (0, 0) and (90, 10) the distances are 100 and 20, so
        // the connection is reversed and 20 is compared.
        if (dTo < dFrom) ConnReverse(c.get());
        const int64_t d = dTo < dFrom ? dTo : dFrom;
        if (d < best) {
            // Capped one below the starting value, so that even a huge distance replaces it and
            // nearest gets filled.
            best = int32_t(d > INT32_MAX - 1 ? INT32_MAX - 1 : d);
            ConnCopy(nearest.get(), c.get());
        }
    }
    if (stored == 0) {
        // The net's new connections in the journal.
        std::vector<uint8_t> image(kRecordImageMax);
        for (int32_t n = 1; n <= AltCount(); ++n) {
            AltItemHeader h{};
            AltGet(n, &h, image.data());
            if (h.type != kRecConn || !(h.flags & kAltCreated)) continue;
            ConnCopy(c.get(), reinterpret_cast<const Conn*>(image.data()));
            if (c->head.net != net) continue;
            // The first created connection of the net decides. If it is complete, the new pin is
            // joined to its far end: after A to B, a third pin C gives B to C.
            if (!(h.flags & kAttachWaiting)) {
                const Crn from = c->crn[c->head.count - 1];
                AddNewConn(net, c->head.toComp, c->head.toPin, from, comp, pin, pinCorner,
                           kAltCreated);
                return;
            }
            if (c->head.toComp != 0) ErrReport(kErrAttachNotFree, c->head.toComp);
            if (c->head.toPin != 0) ErrReport(kErrAttachNotFreePin, c->head.toPin);
            c->head.toComp = int16_t(comp);
            c->head.toPin = int16_t(pin);
            Crn& last = c->crn[c->head.count - 1];
            last.x = pinCorner.x;
            last.y = pinCorner.y;
            // With its second pin set the connection is no longer waiting; the created flag stays.
            h.flags = uint16_t(h.flags & ~(int32_t(kAltDeleted) | kAttachWaiting));
            AltItemPut(&h, c.get());
            return;
        }
        // The net's first pin has no partner yet, so a placeholder is stored with both corners on
        // the pin and the waiting flag set. The next pin attached fills in its free end.
        AddNewConn(net, comp, pin, pinCorner, 0, 0, pinCorner,
                   uint16_t(int32_t(kAltCreated) | kAttachWaiting));
        return;
    }
    if (freeConn) {
        AltSave(kRecConn, freeConn, c.get());
        // Turns the connection if needed so that the free end is the last corner, which the lines
        // below move to the pin.
        if (c->head.fromComp == 0 && c->head.fromPin == 0) ConnReverse(c.get());
        c->head.toComp = int16_t(comp);
        c->head.toPin = int16_t(pin);
        Crn& last = c->crn[c->head.count - 1];
        last.x = pinCorner.x;
        last.y = pinCorner.y;
        last.flags = 0;
        // The last segment now ends somewhere else, so it becomes a gap; otherwise its copper
        // would stretch to the pin unrouted by any tool.
        c->crn[c->head.count - 2].layer = 0;
        AltPut(kRecConn, freeConn, uint16_t(routeView ? ObjFindConn(freeConn) : 0), c.get());
        return;
    }
    // No end is free, so the nearest connected pin starts a new unrouted connection to this one.
    AddNewConn(net, nearest->head.fromComp, nearest->head.fromPin, nearest->crn[0], comp, pin,
               pinCorner, kAltCreated);
}
