// The component edit dialog. The selection is the component images held
// in the journal; the dialog checks position and rotation texts, changes
// the name of a single component (remembering a former name in a kind-3
// attribute) and the routing state, and saves the connections of a
// component whose routing state flips so that they repaint.
#include "edit/compedit.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/attrs.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/names.h"
#include "db/records.h"
#include "edit/edithost.h"
#include "edit/forms.h"
#include "edit/objquery.h"
#include "edit/rotationtext.h"
#include "place/plaltattr.h"
#include "shell/shellids.h"
#include "edit/editids.h"

namespace {

inline constexpr char kTitleOne[] = "Edit Component \"%s\"";
inline constexpr char kTitleMany[] = "Edit %d Components";
inline constexpr char kLabelAdd[] = "Add Component";
inline constexpr char kLabelEdit[] = "Edit Component";
inline constexpr char kLabelX[] = "         X";
inline constexpr char kLabelY[] = "         Y";
inline constexpr char kLabelRotation[] = "  Rotation";
inline constexpr char kLabelRouting[] = "Routing Enabled";
inline constexpr char kTextNoFootprint[] = "A Footprint must be specified";
inline constexpr char kTextBadX[] = "Cannot convert X";
inline constexpr char kTextBadY[] = "Cannot convert Y";
inline constexpr char kTextBadRotation[] = "Illegal Rotation entry";
inline constexpr char kTextNameTaken[] = "Comp name already exists!";

enum : int32_t {
    kNameMax = 100, // characters of a component name
};

struct Selected {
    int32_t comp;
    bool adding;
};

// What the form's OK needs to know about the selection. It lives on the stack of editCompDialogRun
// and reaches CompOk through form.context, so it must outlast runForm. routingApplies is false
// when the selected components differ in routing state.
struct Dialog {
    std::vector<Selected> comps;
    bool addMode = false;
    std::string nameLabel;
    bool routingApplies = false;
};

// The journal also holds items of other types and deleted components; both are skipped, so the
// result may be empty although AltCount is not 0.
std::vector<Selected> SelectedComps() {
    std::vector<Selected> out;
    std::vector<uint8_t> image(kRecordImageMax);
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltItemHeader h{};
        AltGet(n, &h, image.data());
        if (h.type != kRecComponent || (h.flags & kAltDeleted)) continue;
        // Either mark is enough to count the component as being added: the item's own adding flag
        // or its creation at this journal level.
        out.push_back({h.index, (h.flags & (uint16_t(kItemCompAdding) | uint16_t(kAltCreated))) != 0});
    }
    return out;
}

Component CompOf(int32_t c) {
    Component r{};
    AltSave(kRecComponent, c, &r);
    return r;
}

// True when the text is empty or a whole number in user units.
bool Converts(const std::string& text) {
    if (text.empty()) return true;
    const char* s = text.c_str();
    char* end = nullptr;
    // strtod does the reading, so 12.5 passes like 12. Blanks may follow the number but nothing
    // else may: "12 mm" is refused, and so is a text of blanks alone, where strtod consumes
    // nothing.
    std::strtod(s, &end);
    if (end == s) return false;
    while (*end == ' ') ++end;
    return *end == 0;
}

// Saves every connection of the component so that it repaints.
void SaveConnections(int32_t comp) {
    auto c = std::make_unique<Conn>();
    for (int32_t n = 1; n <= ConnCount(); ++n) {
        AltSave(kRecConn, n, c.get());
        // The image goes back unchanged; the put alone brings the connection into the open level.
        // One test covers both ends, so a connection from the component to itself is put once.
        if (c->head.fromComp == comp || c->head.toComp == comp) AltPut(kRecConn, n, 0, c.get());
    }
}

// Renames the component; a refusal when another component bears the name.
int32_t Rename(EditForm& form, const Dialog& d, int32_t comp, Component& r) {
    // Changes only the caller's image r; the caller puts it into the journal. An empty field, or
    // the name the component already bears, counts as accepted and leaves r alone.
    const std::string name = FormField(form, d.nameLabel).text;
    if (name.empty()) return kFormAccepted;
    const int32_t other = CompFind(name.c_str());
    if (other == comp) return kFormAccepted;
    if (other != 0) return FormRefuse(form, kTextNameTaken, d.nameLabel);
    // The old name is kept before r.name is overwritten, since the attribute below stores it.
    const NameId old = r.name;
    r.name = NameIntern(name.c_str());
    // A component still being added gets no record of a former name. Looking at the front entry is
    // enough because CompOk renames only when a single component is selected.
    if (!d.comps.front().adding) {
        Attribute a{};
        a.kind = kAttrNameKind3;
        a.key1Type = kAttrSubComp;
        a.key1 = int16_t(comp);
        a.key2 = 0;
        a.value1 = int32_t(old);
        // The index is worked out from the attribute itself, so its kind and keys must be filled
        // in before this call.
        AltPut(kRecAttribute, PlAltAttrIndex(a), 0, &a);
    }
    return kFormAccepted;
}

// Everything that can be refused from the texts alone is checked before the journal level opens.
// The rename is the one refusal after that, and it has to close the level itself.
int32_t CompOk(EditForm* form) {
    const Dialog& d = *static_cast<Dialog*>(form->context);
    if (d.addMode)
        for (const Selected& s : d.comps)
            if (CompOf(s.comp).symbol == 0) return FormRefuse(*form, kTextNoFootprint, "");
    if (!Converts(FormField(*form, kLabelX).text)) return FormRefuse(*form, kTextBadX, kLabelX);
    if (!Converts(FormField(*form, kLabelY).text)) return FormRefuse(*form, kTextBadY, kLabelY);
    const std::string rotation = FormField(*form, kLabelRotation).text;
    int16_t angle = 0;
    // An empty rotation is accepted without being parsed.
    if (!rotation.empty() && !ParseRotation(rotation.c_str(), &angle))
        return FormRefuse(*form, kTextBadRotation, kLabelRotation);
    const bool enabled = FormField(*form, kLabelRouting).value != 0;
    // One level spans all selected components, so their changes are committed or dropped together.
    AltPush();
    for (const Selected& s : d.comps) {
        Component r = CompOf(s.comp);
        if (d.comps.size() == 1 && Rename(*form, d, s.comp, r) != kFormAccepted) {
            // Rejects the open level, so the refused form stays up over an unchanged journal.
            // Leaving without this pop would keep the level open.
            AltPop(false);
            return kFormRefused;
        }
        const bool wasEnabled = (r.flags & kCompRoutingDisabled) == 0;
        // With a mixed selection the box can't stand for all components, so each keeps its own
        // state. Otherwise the flag is toggled only where it differs from the box, which makes the
        // XOR give the wanted state. Connections are saved only for components that really flip.
        if (d.routingApplies && wasEnabled != enabled) {
            r.flags = uint16_t(r.flags ^ kCompRoutingDisabled);
            SaveConnections(s.comp);
        }
        AltPut(kRecComponent, s.comp, 0, &r);
    }
    AltPop(true);
    return kFormAccepted;
}

} // namespace

// Answers 0 without opening the form when no component is selected, so the front() calls below
// always have an entry.
int32_t editCompDialogRun() {
    Dialog d;
    d.comps = SelectedComps();
    if (d.comps.empty()) return 0;
    // A single component being added puts the whole dialog into add mode, and with it the
    // footprint check over every selected component.
    for (const Selected& s : d.comps) d.addMode = d.addMode || s.adding;
    // The label is also the key by which Rename finds the name field, so it is kept in the dialog
    // data rather than chosen twice.
    d.nameLabel = d.addMode ? kLabelAdd : kLabelEdit;
    const Component first = CompOf(d.comps.front().comp);
    const bool firstEnabled = (first.flags & kCompRoutingDisabled) == 0;
    d.routingApplies = true;
    // Each state is compared with that of the first component, which also sets the box. One that
    // differs switches the routing change off for all.
    for (const Selected& s : d.comps)
        if (((CompOf(s.comp).flags & kCompRoutingDisabled) == 0) != firstEnabled)
            d.routingApplies = false;
    EditForm form;
    form.key = kFormEditComp;
    form.context = &d;
    // The fixed text around a single name takes 17 characters, so a name of kNameMax (100) fits
    // with room to spare. snprintf cuts a longer one.
    char title[kNameMax + 40];
    if (d.comps.size() == 1)
        std::snprintf(title, sizeof title, kTitleOne, NameText(first.name));
    else
        std::snprintf(title, sizeof title, kTitleMany, int(d.comps.size()));
    form.title = title;
    // A name can belong to one component only, so with several selected the field is empty and
    // disabled.
    FormText(form, d.nameLabel, d.comps.size() == 1 ? NameText(first.name) : "").enabled =
        d.comps.size() == 1;
    FormText(form, kLabelX, "");
    FormText(form, kLabelY, "");
    FormText(form, kLabelRotation, "");
    FormCheck(form, kLabelRouting, firstEnabled, kCtlCompRouting);
    return EHost().runForm(&form, &CompOk) ? 1 : 0;
}
