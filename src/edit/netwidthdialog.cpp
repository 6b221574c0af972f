// The net edit dialog. The fields show the first journal net (in add mode
// the first new one); the fields the calling table's columns do not
// select stay disabled (add mode enables them all): column 1 the widths,
// 2 routing and the flag boxes, 3 sharing, 5 the reconnection type.
#include "edit/netwidthdialog.h"

#include <climits>
#include <iterator>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/records.h"
#include "db/value.h"
#include "edit/edithost.h"
#include "edit/forms.h"
#include "edit/kindmodify.h"
#include "shell/shellids.h"

namespace {

// Seeds a form from one journal net, runs it, and on OK writes the result to the journal nets and
// their connections. netWidthDialog builds a NetDialog and hands it to the form as context; NetOk
// reads it back from there, so both work from the same net list, column mask and add mode. NetOk
// checks the width before it opens a journal level, so a refused entry leaves the journal as it
// was. Widths are stored in units of the connection grid and converted only for display and
// parsing.
inline constexpr char kTitleAdd[] = "Add Net";
inline constexpr char kTitleOne[] = "Net %s";
inline constexpr char kTitleMany[] = "%d Nets";
// The labels also serve as lookup keys: NetOk finds its fields with FormField by these same
// constants, so the padding spaces are part of the key.
inline constexpr char kLabelRouting[] = "Routing Enabled";
inline constexpr char kLabelHighlight[] = "Highlight      ";
inline constexpr char kLabelRetry[] = "Retry Enabled  ";
inline constexpr char kLabelShove[] = "Shove Enabled  ";
inline constexpr char kLabelShare[] = "Share Enabled  ";
inline constexpr char kLabelReconnect[] = "  Net reconn..  ";
inline constexpr char kLabelMinWidth[] = "Min Width";
inline constexpr char kLabelConWidth[] = "Con Width";
inline constexpr char kLabelMaxWidth[] = "Max Width";
inline constexpr char kEntryKeep[] = "";
inline constexpr char kEntrySeparator[] = "-";
inline constexpr char kTextBadWidth[] = "Illegal value for standard width";

// The reconnection types; bit k of the net's byte selects entry k.
constexpr const char* kReconnectTypes[] = {
    "None        ",   "Vertical    ",   "Horizontal  ", "Min Orthagonal",
    "Std Orthagonal", "Max Ortgagonal", "High speed  ",
};

enum : int32_t {
    kColumnWidths = 1,
    kColumnRouting = 2,
    kColumnShare = 3,
    kColumnReconnect = 5,
    kWidthTextMax = 100, // characters of the width text read
    kCheckMixed = 2,     // a check box's mixed value: each net keeps its own
    kBusyEvery = 200,    // connections between two busy signals
    kTitleRoom = 160,
};

// Lives on netWidthDialog's stack; the form keeps only a pointer to it, which holds because
// runForm is called before that function returns.
struct NetDialog {
    std::vector<JournalRecord> nets;
    uint64_t columns = 0;
    bool addMode = false;
};

Net NetOf(int32_t n) {
    Net r{};
    AltSave(kRecNet, n, &r);
    return r;
}

// The fallback to 1 keeps the division in ReadWidth defined when the header has no positive grid.
int32_t WidthScale() {
    return DbHdr().connGrid > 0 ? DbHdr().connGrid : 1;
}

std::string WidthText(int32_t width) {
    return ValueFormat(int32_t(int64_t(width) * WidthScale()));
}

// The width in width units: 1 given, 0 empty, -1 refused.
int32_t ReadWidth(EditForm& form, int32_t* width) {
    const std::string text = FormField(form, kLabelConWidth).text.substr(0, size_t(kWidthTextMax));
    if (text.empty()) return 0;
    const int32_t v = ValueParse(text.c_str(), true);
    if (v == INT_MAX) return -1;
    // The division drops the remainder: with a grid of 5, an input of 52 becomes 10 units and
    // reads back as 50, while 4 becomes 0 and is refused.
    const int32_t w = v / WidthScale();
    if (w < 1 || w > kNetWidthUnitsMax) return -1;
    *width = w;
    return 1;
}

int32_t NetOk(EditForm* form) {
    const NetDialog& d = *static_cast<NetDialog*>(form->context);
    EditHost& host = EHost();
    int32_t width = 0;
    const int32_t given = ReadWidth(*form, &width);
    if (given < 0) return FormRefuse(*form, kTextBadWidth, kLabelConWidth);
    // An empty field gives 0 here, so every net keeps its own widths.
    const bool widths = given > 0 && EditHasColumn(d.columns, kColumnWidths);
    const bool routing = EditHasColumn(d.columns, kColumnRouting);
    const int32_t routed = FormField(*form, kLabelRouting).value;
    const int32_t cursor = host.cursor(kCursorBusy);
    AltPush();
    // Marks the net indices handled below, so the connection pass needs one lookup per connection.
    // Indices up to NetCount() + 1 fit; both loops check the bound.
    std::vector<bool> edited(size_t(NetCount()) + 2, false);
    for (const JournalRecord& jn : d.nets) {
        if (jn.index >= 0 && size_t(jn.index) < edited.size()) edited[size_t(jn.index)] = true;
        Net r = NetOf(jn.index);
        if (routing && routed != kCheckMixed) {
            // The stored bit is negative: a ticked box clears kNetNoRoute, an empty one sets it.
            if (routed) r.flags = uint16_t(r.flags & ~kNetNoRoute);
            else r.flags = uint16_t(r.flags | kNetNoRoute);
        }
        // The one width read from the form goes to minimum, standard and maximum alike.
        if (widths) r.minWidth = r.width = r.maxWidth = uint16_t(width);
        AltPut(kRecNet, jn.index, 0, &r);
        // In add mode the pass ends at the first created net, the one the form showed; later
        // records are neither written nor marked.
        if (d.addMode && jn.created) {
            host.declare(kCmdUndo, true);
            break;
        }
    }
    if (d.columns != 0) {
        // One heap buffer is reused for all connections.
        auto c = std::make_unique<Conn>();
        int32_t visited = 0;
        for (int32_t n = 1; n <= ConnCount(); ++n) {
            AltSave(kRecConn, n, c.get());
            const int32_t net = c->head.net;
            if (net < 1 || size_t(net) >= edited.size() || !edited[size_t(net)]) continue;
            if (widths)
                for (int32_t k = 0; k < c->head.count; ++k) c->crn[k].width = uint16_t(width);
            AltPut(kRecConn, n, 0, c.get());
            // Counts only connections of marked nets, so the signal comes at the 200th, 400th and
            // so on of those.
            if (++visited % kBusyEvery == 0) host.busy(1);
        }
    }
    // Sent while the level is still open; AltPop(true) then commits net and connection changes
    // together as one undo step.
    host.broadcast(kCmdDataChanged);
    AltPop(true);
    host.declare(kCmdUndo, true);
    host.cursor(cursor);
    return kFormAccepted;
}

// The entry of the lowest set bit of the reconnection byte (the first
// entry when none is set).
int32_t ReconnectEntry(uint8_t type) {
    // Lower bits win: type 6 has bits 1 and 2 set and gives entry 1, "Vertical".
    for (int32_t k = 0; k < int32_t(std::size(kReconnectTypes)); ++k)
        if (type & (1u << k)) return k;
    return 0;
}

} // namespace

int32_t netWidthDialog() {
    NetDialog d;
    d.nets = JournalRecordsOf(kRecNet);
    if (d.nets.empty()) ErrReport(kErrNetDialogEmpty, AltCount());
    JournalRecord shown = d.nets.front();
    for (const JournalRecord& jn : d.nets)
        if (jn.created && !d.addMode) {
            d.addMode = true;
            shown = jn;
        }
    d.columns = d.addMode ? kEditColumnsAll : EditColumns();
    const Net n = NetOf(shown.index);
    EditForm form;
    form.key = kFormEditNet;
    form.context = &d;
    char title[kTitleRoom];
    if (d.addMode) std::snprintf(title, sizeof title, "%s", kTitleAdd);
    else if (d.nets.size() == 1) std::snprintf(title, sizeof title, kTitleOne, NameText(n.name));
    else std::snprintf(title, sizeof title, kTitleMany, int(d.nets.size()));
    form.title = title;
    const bool flagsOn = EditHasColumn(d.columns, kColumnRouting);
    // Boxes for the "No" flags show the inverse of the stored bit; Highlight shows its bit
    // directly.
    FormCheck(form, kLabelRouting, !(n.flags & kNetNoRoute), kItemNetRouting).enabled = flagsOn;
    FormCheck(form, kLabelHighlight, (n.flags & kNetHighlight) != 0, kItemNetHighlight).enabled =
        flagsOn;
    FormCheck(form, kLabelRetry, !(n.flags & kNetNoRipup), kItemNetRetry).enabled = flagsOn;
    FormCheck(form, kLabelShove, !(n.flags & kNetNoShove), kItemNetShove).enabled = flagsOn;
    FormCheck(form, kLabelShare, !(n.flags & kNetNoShare), kItemNetShare).enabled =
        EditHasColumn(d.columns, kColumnShare);
    EditField& reconnect = FormPopup(form, kLabelReconnect, kItemNetReconnect);
    reconnect.enabled = EditHasColumn(d.columns, kColumnReconnect);
    // With several nets, two extra entries come first and the popup starts on the empty one, not
    // on the shown net's type.
    if (d.nets.size() > 1) {
        reconnect.entries.push_back(kEntryKeep);
        reconnect.entries.push_back(kEntrySeparator);
        reconnect.value = 1;
    }
    const int32_t base = int32_t(reconnect.entries.size());
    for (const char* e : kReconnectTypes) reconnect.entries.push_back(e);
    // Popup values count from 1. For a single net base is 0, so type 4 gives entry 2 and value 3,
    // "Horizontal".
    if (d.nets.size() == 1) reconnect.value = base + ReconnectEntry(n.netType) + 1;
    // A non-zero standard width stands for all three; else the minimum.
    const int32_t width = n.width ? n.width : n.minWidth;
    const bool widthsOn = EditHasColumn(d.columns, kColumnWidths);
    FormText(form, kLabelMinWidth, WidthText(width), kItemNetMinWidth).enabled = widthsOn;
    FormText(form, kLabelConWidth, WidthText(width), kItemNetConWidth).enabled = widthsOn;
    FormText(form, kLabelMaxWidth, WidthText(width), kItemNetMaxWidth).enabled = widthsOn;
    return EHost().runForm(&form, &NetOk) ? 1 : 0;
}
