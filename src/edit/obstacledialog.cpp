// The obstacle edit dialog and its attachment dialog. The type popup
// offers ten kinds in a fixed order; kinds it does not offer keep their
// kind unless another is chosen. A net or pin attachment is kept only on
// the kinds that can carry it (Outline, Copper, Copper pour, Shavable
// obs), which also must lie on one layer.
#include "edit/obstacledialog.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/attrs.h"
#include "db/comps.h"
#include "db/geom.h"
#include "db/lang.h"
#include "db/layers.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "db/records.h"
#include "db/symbols.h"
#include "db/value.h"
#include "edit/compattach.h"
#include "edit/edithost.h"
#include "edit/forms.h"
#include "place/plaltattr.h"
#include "shell/dlglayer.h"
#include "shell/shellids.h"

namespace {

inline constexpr char kTitleOne[] = "Edit Obstacle \"%s\"";
inline constexpr char kTitleMany[] = "%d obstacles";
inline constexpr char kSeparator[] = "-";
inline constexpr char kTextBadWidth[] = "Cannot convert width";
inline constexpr char kTextNameTaken[] = "Name already exists!";
inline constexpr char kTextMatrix[] = "Cannot modify matrix ";
inline constexpr char kTextNoNet[] = "Cannot find net \"%s\"";
inline constexpr char kTextNetKinds[] =
    "Select \"Outline\", \"Copper\", or \"Copper pour\" for net attachment.";
inline constexpr char kTextRemovePin[] =
    "This will operation remove existing pin attachment. Continue?";
inline constexpr char kTextRemoveNet[] =
    "This operation will remove existing net attachment. Continue?";
inline constexpr char kTextPinKinds[] =
    "Only \"Outline\" and \"Copper\" obstacles can have pin attachment.";
inline constexpr char kTextNetCarry[] = "%s cannot have net attachment.";
inline constexpr char kTextSingleLayer[] = "This obstacle type must be on a single layer.";
inline constexpr char kTextNotStarted[] = "New obstacles must be started before attachment.";
inline constexpr char kTextPinNeedsComp[] = "Pin attached Obstacles need Comp/Footprint attachment";
inline constexpr char kTextPinMissing[] = "A pin name must be entered.";
inline constexpr char kTextPinNotFound[] = "Pin name not found.";
inline constexpr char kNoAttachmentText[] = "-";

enum : int32_t {
    // Has to be negative, because 0 is a real choice in the layer popup (the connections' layer)
    // and also lies within the range of kinds.
    kNoChoice = -1,          // a popup's keep entry (or nothing chosen)
    kObsKindLast = 20,       // kinds 0..20 have a name ("???" for 20)
    kNameChars = 100,
    kColumnsNameToLayer = 0xF, // columns 0..3: the name is editable
};

struct KindEntry {
    const char* label;
    int32_t kind;
};
// The popup shows these in table order. Copper pour and matrix are missing from it, so such an
// obstacle matches no entry when the dialog is filled.
constexpr KindEntry kKindEntries[] = {
    {"Outline       ", kObsOutline},     {"Copper        ", kObsCopper},
    {"Board outline ", kObsBoardOutline}, {"Place outline ", kObsPlaceOutline},
    {"Detail        ", kObsDetail},      {"Route keepout ", kObsRouteKeepout},
    {"No via        ", kObsNoVia},       {"Avoid         ", kObsAvoid},
    {"Shavable obs  ", kObsShavable},    {"Null          ", kObsNull},
};

struct Item {
    int32_t n;     // journal position
    int32_t index; // obstacle number
    uint16_t key;
    bool created;
};

// The two value lists run parallel to the popups' entries, position by position, and Chosen relies
// on that. An entry added to a popup needs its value added at the same place.
struct Dialog {
    std::vector<Item> items;
    int32_t columns = 0;
    std::vector<int32_t> kindValues;  // per popup entry; kNoChoice for keep and separator
    std::vector<int32_t> layerValues;
};

bool Column(const Dialog& d, int32_t column) {
    return (d.columns >> column) & 1;
}

// Kinds that may carry a net or pin and must lie on one layer.
bool CarryKind(int32_t kind) {
    return kind == kObsOutline || kind == kObsCopper || kind == kObsCopperPour ||
           kind == kObsShavable;
}

// The net field holds both attachments: a positive value is a net number, and a negative one other
// than kObsNoNet is a pin number negated, so -3 is pin 3.
bool PinAttached(int32_t net) {
    return net < 0 && net != kObsNoNet;
}

std::string KindName(int32_t kind) {
    return LangString(ObsKindMsgId(kind));
}

// Journal positions start at 1 and are kept with each item, since the attachment code writes back
// by position. The buffer has the size of the largest record because AltGet is called for items of
// every type, before the type is known.
std::vector<Item> JournalObstacles() {
    std::vector<Item> out;
    std::vector<uint8_t> image(kRecordImageMax);
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltItemHeader h{};
        AltGet(n, &h, image.data());
        if (n == 1 && h.type != kRecObstacle) ErrReport(kErrObsDialogItem, h.type);
        if (h.type != kRecObstacle || (h.flags & kAltDeleted)) continue;
        out.push_back({n, h.index, h.key, (h.flags & kAltCreated) != 0});
    }
    return out;
}

// AltSave fills the record it is given, so the caller gets its own copy to change; nothing reaches
// the journal until that copy is put back.
std::unique_ptr<Obstacle> Read(int32_t o) {
    auto r = std::make_unique<Obstacle>();
    AltSave(kRecObstacle, o, r.get());
    return r;
}

// The chosen value of a popup, kNoChoice for the keep entry, the
// separator or no entry.
int32_t Chosen(EditForm& form, const char* label, const std::vector<int32_t>& values) {
    // Popup values count from 1, so entry 3 reads values[2]. With several obstacles, entries 1 and
    // 2 are the keep entry and the separator, and both map to kNoChoice. A disabled popup also
    // chooses nothing, whatever it displays.
    const EditField& f = FormField(form, label);
    if (!f.enabled || f.value < 1 || f.value > int32_t(values.size())) return kNoChoice;
    return values[size_t(f.value - 1)];
}

// The carry rule: "" when the obstacle may keep its attachment.
std::string CarryRefusal(const Obstacle& r) {
    const int32_t net = r.head.net;
    if (CarryKind(r.head.kind)) return "";
    if (PinAttached(net)) return kTextPinKinds;
    if (net > 0) {
        char text[kNameChars + 64];
        std::snprintf(text, sizeof text, kTextNetCarry, KindName(r.head.kind).c_str());
        return text;
    }
    return "";
}

void AddRename(int32_t o, NameId former) {
    Attribute a{};
    // An existing rename record is left alone, so after A is renamed to B and then to C, the
    // record still names A.
    if (AltAttrFind(kAttrNameKind3, kRecObstacle, o, 0, &a)) return;
    a = Attribute{};
    a.kind = kAttrNameKind3;
    a.key1Type = kRecObstacle;
    a.key2Type = kObsAttachRename;
    a.key1 = int16_t(o);
    a.key2 = 0;
    a.value1 = int32_t(former);
    AltPut(kRecAttribute, PlAltAttrIndex(a), 0, &a);
}

// Appends a copy of the first point to a closed kind left open.
void CloseShape(Obstacle& r) {
    ObsHead& h = r.head;
    // An obstacle already at kObsMaxPoints is left as it is, since there is no room for the extra
    // point. Otherwise a triangle stored as three points gets a fourth equal to the first, with
    // its flags cleared.
    if (h.count <= 1 || h.count >= kObsMaxPoints || !ObsIsClosed(&r)) return;
    const ObsPoint& first = r.pt[0];
    const ObsPoint& last = r.pt[h.count - 1];
    if (first.x == last.x && first.y == last.y) return;
    r.pt[h.count] = first;
    r.pt[h.count].flags = 0;
    ++h.count;
}

// What the form asks for, parsed once and applied to every obstacle. An empty name or net means
// leave it unchanged, and widthGiven is separate from width because 0 is a valid width.
struct Choices {
    int32_t kind = kNoChoice;
    int32_t layer = kNoChoice;
    bool widthGiven = false;
    int32_t width = 0;
    std::string name, net;
};

// One obstacle's changes; kFormAccepted or a refusal (the caller rejects).
int32_t EditOne(EditForm& form, const Dialog& d, const Item& it, const Choices& c) {
    // All changes go into this copy and are put back at the end. A rename record may however be
    // written before a later check refuses, so the caller must call this inside a level it can
    // drop.
    auto r = Read(it.index);
    ObsHead& h = r->head;
    const uint8_t kindBefore = h.kind;
    const int16_t netBefore = h.net;
    // The same condition enables the name field in editObstacleDialog. With several obstacles a
    // name is not applied, because names must stay unique.
    if (d.items.size() == 1 && (d.columns & kColumnsNameToLayer) == kColumnsNameToLayer &&
        !c.name.empty()) {
        const int32_t other = ObsFind(c.name.c_str());
        if (other > 0 && other != it.index) return FormRefuse(form, kTextNameTaken, kObsLabelName);
        const NameId former = h.name;
        if (c.name != NameText(former)) {
            h.name = NameIntern(c.name.c_str());
            // An obstacle created in this journal has no earlier name to record, and neither has
            // one that was nameless.
            if (!it.created && former != 0) AddRename(it.index, former);
        }
    }
    if (Column(d, kObsColumnKind) && c.kind != kNoChoice) {
        // A matrix cannot become another kind nor another kind a matrix. As the popup does not
        // offer matrix, in practice any chosen kind is refused for a matrix obstacle.
        if ((c.kind == kObsMatrix) != (h.kind == kObsMatrix))
            return FormRefuse(form, kTextMatrix, kObsLabelType);
        h.kind = uint8_t(c.kind);
        CloseShape(*r);
    }
    // An empty field keeps the attachment, "-" removes it, and anything else must name a net, as
    // typed or upper-cased.
    if (!c.net.empty()) {
        int16_t net = kObsNoNet;
        if (c.net != kNoAttachmentText) {
            int32_t found = NetFind(c.net.c_str());
            if (found <= 0) found = NetFind(AttachUpper(c.net).c_str());
            if (found <= 0) {
                char text[kNameChars + 32];
                std::snprintf(text, sizeof text, kTextNoNet, c.net.c_str());
                return FormRefuse(form, text, kObsLabelNet);
            }
            // The kind tested is the new one, so choosing Copper and typing a net can be done with
            // a single OK.
            if (!CarryKind(h.kind)) return FormRefuse(form, kTextNetKinds, kObsLabelNet);
            net = int16_t(found);
        }
        if (PinAttached(h.net) && net != h.net && !EHost().confirm(kTextRemovePin))
            return FormRefuse(form, "", kObsLabelNet);
        h.net = net;
    }
    if (Column(d, kObsColumnWidth) && c.widthGiven) h.width = c.width;
    const int32_t layer = Column(d, kObsColumnLayer) && c.layer != kNoChoice ? c.layer : h.layer;
    // Tested for every obstacle, even if its layer was not changed here: layer 0 is refused for
    // the kinds that carry an attachment, and also when the net field is 0.
    if (layer == 0 && (CarryKind(h.kind) || h.net == 0))
        return FormRefuse(form, kTextSingleLayer, kObsLabelLayer);
    h.layer = uint8_t(layer);
    // The carry rule is applied only when the kind or the attachment changed, so an obstacle that
    // already breaks it can still be given a new name or width. Turning a pin-attached Copper into
    // Detail is caught here.
    if (h.kind != kindBefore || h.net != netBefore) {
        const std::string refusal = CarryRefusal(*r);
        if (!refusal.empty()) return FormRefuse(form, refusal, kObsLabelNet);
    }
    AltPut(kRecObstacle, it.index, it.key, r.get());
    return kFormAccepted;
}

// The fields are read and the width converted before the journal level is opened, so a bad width
// is refused with nothing to take back.
int32_t ObstacleOk(EditForm* form) {
    Dialog& d = *static_cast<Dialog*>(form->context);
    Choices c;
    if (Column(d, kObsColumnKind)) c.kind = Chosen(*form, kObsLabelType, d.kindValues);
    if (c.kind != kNoChoice && (c.kind < 0 || c.kind > kObsKindLast))
        ErrReport(kErrObsDialogKind, c.kind);
    if (Column(d, kObsColumnWidth)) {
        const std::string text = FormField(*form, kObsLabelWidth).text;
        // The width field starts blank for several obstacles, and blank leaves each its own width.
        // Text that does not convert arrives as INT32_MAX and is refused together with negative
        // values.
        if (!text.empty()) {
            c.width = ValueParse(text.c_str(), true);
            if (c.width == INT32_MAX || c.width < 0)
                return FormRefuse(*form, kTextBadWidth, kObsLabelWidth);
            c.widthGiven = true;
        }
    }
    if (Column(d, kObsColumnLayer)) c.layer = Chosen(*form, kObsLabelLayer, d.layerValues);
    c.name = FormField(*form, kObsLabelName).text.substr(0, size_t(kNameChars));
    c.net = FormField(*form, kObsLabelNet).text.substr(0, size_t(kNameChars));
    // One level holds the edits of all obstacles. If the third of five is refused, dropping the
    // level also takes back the first two, so the dialog stays open over unchanged records.
    AltPush();
    for (const Item& it : d.items) {
        if (EditOne(*form, d, it, c) != kFormAccepted) {
            AltPop(false);
            return kFormRefused;
        }
    }
    AltPop(true);
    EHost().declare(kCmdUndo, true);
    return kFormAccepted;
}

// ---- "Comp/Footprint Attachment" -------------------------------------------

struct Attach {
    // The context of the attachment form is this struct, while that of the main form is a Dialog.
    // Each handler casts the pointer back without a check, so the two must not be mixed up.
    Dialog* dialog;
};

std::string PinName(int32_t comp, int32_t pin) {
    if (comp < 1) return "";
    Component r{};
    AltSave(kRecComponent, comp, &r);
    if (r.symbol < 1 || r.symbol > SymCount() || pin < 1 || pin > SymPinCount(r.symbol)) return "";
    return NameText(SymPinRef(r.symbol, pin)->name);
}

// The pin of the component's footprint by name or upper-cased name,
// searching from the last pin; 0 when none.
int32_t FindPin(int32_t comp, const std::string& name) {
    Component r{};
    AltSave(kRecComponent, comp, &r);
    if (r.symbol < 1 || r.symbol > SymCount()) return 0;
    const std::string upper = AttachUpper(name);
    // Both spellings are tested in the same pass, so a higher-numbered pin that matches the
    // upper-cased name wins over a lower one that matches as typed.
    for (int32_t p = SymPinCount(r.symbol); p >= 1; --p) {
        const std::string pin = NameText(SymPinRef(r.symbol, p)->name);
        if (pin == name || pin == upper) return p;
    }
    return 0;
}

// Points relative to the component: moved by its negated position, then
// turned by its negated angle.
void MakeRelative(Obstacle& r, int32_t comp) {
    Component c{};
    AltSave(kRecComponent, comp, &c);
    // The shift must come before the turn, as the reverse of placing. For a component at 100,50
    // the point 100,80 first becomes 0,30, and only then is turned about the component's own
    // origin.
    ObsPlace(&r, -c.x, -c.y, 0);
    if (c.angle != 0) ObsPlace(&r, 0, 0, AngNormalize(-c.angle));
}

// Applies one owner and pin choice to every obstacle of the main dialog. The form's own entries
// are checked before the level is opened; the checks that depend on an obstacle come inside the
// loop and drop the whole level when they fail.
int32_t AttachOk(EditForm* form) {
    Dialog& d = *static_cast<Attach*>(form->context)->dialog;
    int32_t choice = kAttachChoiceNone, comp = 0;
    if (AttachReadOwner(*form, &choice, &comp) != kFormAccepted) return kFormRefused;
    const bool toPin = FormRadioSet(*form, kAttachGroupPin) == kObsLabelPinAttach;
    int32_t pin = 0;
    if (toPin) {
        if (comp == 0) return FormRefuse(*form, kTextPinNeedsComp, kAttachCompName);
        const std::string name = FormField(*form, kObsLabelPinName).text;
        if (name.empty()) return FormRefuse(*form, kTextPinMissing, kObsLabelPinName);
        pin = FindPin(comp, name);
        if (pin == 0) return FormRefuse(*form, kTextPinNotFound, kObsLabelPinName);
    }
    AltPush();
    for (auto it = d.items.rbegin(); it != d.items.rend(); ++it) {
        auto r = Read(it->index);
        // Attaching to pin 7 stores -7. Without a pin, a former pin attachment is cleared, but a
        // net attachment is kept as it was.
        int16_t net = r->head.net;
        if (toPin)
            net = int16_t(-pin);
        else if (PinAttached(net))
            net = kObsNoNet;
        // Comes before the question below, so the user is not asked to give up a net for an
        // attachment that would be refused anyway.
        if (toPin && !CarryKind(r->head.kind)) {
            AltPop(false);
            return FormRefuse(*form, kTextPinKinds, kObsLabelPinAttach);
        }
        // Asked for each obstacle whose net would be replaced; a single no takes back the
        // obstacles already changed.
        if (net != r->head.net && r->head.net > 0 && !EHost().confirm(kTextRemoveNet)) {
            AltPop(false);
            return FormRefuse(*form, "", kAttachCompName);
        }
        // The points of an owned obstacle are relative to that owner, so they are first placed on
        // the board through the old component and only then made relative to the new one. Leaving
        // this out would apply the new offset to coordinates that already had the old one removed.
        if (r->head.owner != 0) {
            const int32_t was = AttachOwnerComp(r->head.owner, AttachRemembered(it->n));
            if (was) ObsPlaceOnComp(it->index, was, r.get());
        }
        if (comp) MakeRelative(*r, comp);
        r->head.net = net;
        r->head.owner = AttachOwnerValue(choice, comp);
        AttachItemPut(it->n, r.get(), comp);
    }
    AltPop(true);
    return kFormAccepted;
}

void AttachButton(EditForm* form) {
    Dialog& d = *static_cast<Dialog*>(form->context);
    // An obstacle without points has no position to convert, so the attachment form is not opened
    // if any newly created one is still empty.
    for (const Item& it : d.items)
        if (it.created && Read(it.index)->head.count < 1) {
            EHost().alert(kTextNotStarted);
            return;
        }
    const Item& first = d.items.front();
    auto r = Read(first.index);
    int32_t comp = 0;
    // The first obstacle supplies the form's starting values for all of them. With an owner, its
    // component is resolved and stored with the journal item; without one, the component
    // containing the obstacle's bounds is offered.
    if (r->head.owner != 0) {
        comp = AttachOwnerComp(r->head.owner, AttachRemembered(first.n));
        AttachItemPut(first.n, r.get(), comp);
    } else {
        comp = AttachCompContaining(r->head.minX, r->head.minY, r->head.maxX, r->head.maxY);
    }
    Attach a{&d};
    EditForm f;
    f.key = kFormCompAttach;
    f.title = kAttachTitle;
    f.context = &a;
    AttachFormOwner(f, r->head.owner, comp);
    const bool pinned = PinAttached(r->head.net);
    FormRadio(f, kObsLabelPinNone, kAttachGroupPin, !pinned, kItemAttachPinNone);
    FormRadio(f, kObsLabelPinAttach, kAttachGroupPin, pinned);
    FormText(f, kObsLabelPinName, pinned ? PinName(comp, -r->head.net) : "");
    EHost().runForm(&f, &AttachOk);
}

} // namespace

// Builds the form from the first obstacle and runs it. The form points into the local Dialog, so
// both must live until runForm returns. With several obstacles, name, width and net start blank
// and the popups start on the keep entry.
int32_t editObstacleDialog(int32_t columns) {
    if (AltCount() < 1) ErrReport(kErrObsDialogItem, 0);
    Dialog d;
    d.columns = columns;
    d.items = JournalObstacles();
    if (d.items.empty()) ErrReport(kErrObsDialogItem, 0);
    const bool one = d.items.size() == 1;
    auto first = Read(d.items.front().index);
    const ObsHead& h = first->head;

    EditForm form;
    form.key = kFormEditObstacle;
    form.context = &d;
    char title[kNameChars + 40];
    if (one)
        std::snprintf(title, sizeof title, kTitleOne, NameText(h.name));
    else
        std::snprintf(title, sizeof title, kTitleMany, int(d.items.size()));
    form.title = title;

    FormText(form, kObsLabelName, one ? NameText(h.name) : "", kCtlObsName).enabled =
        one && (columns & kColumnsNameToLayer) == kColumnsNameToLayer;

    EditField& type = FormPopup(form, kObsLabelType, kCtlObsType);
    if (!one) {
        type.entries = {kDlgCurrentSettings, kSeparator};
        d.kindValues = {kNoChoice, kNoChoice};
        type.value = 1;
    }
    for (const KindEntry& k : kKindEntries) {
        type.entries.push_back(k.label);
        d.kindValues.push_back(k.kind);
        // The size just after the push is the entry's position counted from 1, which is how popup
        // values count.
        if (one && k.kind == h.kind) type.value = int32_t(type.entries.size());
    }
    type.enabled = Column(d, kObsColumnKind);

    FormText(form, kObsLabelWidth, one ? ValueFormat(h.width) : "", kCtlObsWidth).enabled =
        Column(d, kObsColumnWidth);

    EditField& layer = FormPopup(form, kObsLabelLayer, kCtlObsLayer);
    if (!one) {
        layer.entries = {kDlgCurrentSettings, kSeparator};
        d.layerValues = {kNoChoice, kNoChoice};
        layer.value = 1;
    }
    // The layer value 0 gets the first real entry. For one obstacle layer n is therefore popup
    // value n + 1; for several, the two leading entries make it n + 3, so layer 2 is entry 5.
    layer.entries.push_back(kObsLayerConnections);
    d.layerValues.push_back(0);
    for (int32_t n = 1; n <= LayerCount(); ++n) {
        layer.entries.push_back(NameText(LayerRef(n)->name));
        d.layerValues.push_back(n);
    }
    if (one)
        for (size_t k = 0; k < d.layerValues.size(); ++k)
            if (d.layerValues[k] == h.layer) layer.value = int32_t(k + 1);
    layer.enabled = Column(d, kObsColumnLayer);

    FormText(form, kObsLabelNet, "");
    FormButton(form, kObsLabelAttach, &AttachButton);
    return EHost().runForm(&form, &ObstacleOk) ? 1 : 0;
}
