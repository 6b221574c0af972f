// The layer edit dialog and the jumper lengths dialog. Both work on the
// layer images of the open journal level and store each change through a
// level of their own; the jumper dialog's direction bits go into the
// layer images, its jumper types into attributes keyed by layer and
// jumper number (kind 2, first-key type 5, second-key type 21; values the
// footprint name or none, 0, the length in database units).
#include "edit/layerdialog.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/attrs.h"
#include "db/conns.h"
#include "db/layers.h"
#include "db/names.h"
#include "db/records.h"
#include "db/value.h"
#include "edit/edithost.h"
#include "edit/editstate.h"
#include "edit/forms.h"
#include "edit/kindmodify.h"
#include "place/plaltattr.h"
#include "shell/shellids.h"

namespace {

// Fills a form from the first layer the journal holds, lets the host run it, and on OK writes the
// answers to every journal layer the dialog listed. Each OK handler does its writes inside a level
// it pushes itself and then commits into the level below. The jumper dialog either joins the level
// already open, as when the layer dialog's button starts it, or opens one for itself. Fields are
// found again by their label text, so building a form and reading it must use the same strings.
inline constexpr char kTitleOne[] = "Edit Layer: %s";
inline constexpr char kTitleMany[] = "Edit %d Layers";
inline constexpr char kLabelName[] = "Layer Name    ";
inline constexpr char kLabelNickName[] = "Layer NickName";
inline constexpr char kLabelType[] = "Layer Type   ";
inline constexpr char kLabelJumpers[] = "  Jumper Attributes..  ";
inline constexpr char kEntryKeep[] = "";
inline constexpr char kEntrySeparator[] = "-";
inline constexpr char kTextNameTaken[] = "Name already exists!";
inline constexpr char kTextNickNameTaken[] = "Nickname already exists!";
inline constexpr char kTextHasEtch[] = "Layer already has etch";
inline constexpr char kTextNoJumperLayers[] = "This board has no jumper layers.";
inline constexpr char kTextNotJumperLayer[] = "You must select a jumper layer to edit jumpers.";

inline constexpr char kTitleJumpers[] = "Jumper Lengths";
inline constexpr char kLabelPrefix[] = "Jumper Designator Prefix";
inline constexpr char kLabelEither[] = "Horizontal or Vertical";
inline constexpr char kLabelHorizontal[] = "Horizontal Only       ";
inline constexpr char kLabelVertical[] = "Vertical Only         ";
// The length text of jumper type n; the footprint text beside it shows
// the caption "Footprint".
inline constexpr char kLabelLength[] = "Jumper %d: Length";
inline constexpr char kLabelFootprint[] = "Jumper %d: Footprint";
inline constexpr char kTextBadLength[] = "Invalid jumper length";
inline constexpr char kDefaultPrefix[] = "W";
inline constexpr char kNoFootprint[] = "-";

enum : int32_t {
    kDirectionGroup = 1,
    kColumnName = 0,
    kColumnNickName = 1,
    kColumnType = 2,
    // A longer title is cut by snprintf, not written past the buffer.
    kTitleRoom = 160,
};

// The layer types in the popup's order (after a keep entry and its
// separator when several layers are edited).
struct TypeEntry {
    const char* label;
    uint16_t type;
};
// The labels are also compared when the choice is read back, so their padding spaces matter and
// each must stay distinct.
constexpr TypeEntry kTypes[] = {
    {"Etch Layer   ", kLayerTypeEtch},
    {"Spare Etch   ", kLayerTypeSpare},
    {"Plane Layer  ", kLayerTypePlane},
    {"Documentation", kLayerTypeDoc},
};

// Lives on the stack of editLayerDialog and reaches the OK handler through the form's context, so
// it is valid only while the form runs.
struct LayerDialog {
    std::vector<JournalRecord> layers;
    uint64_t columns = 0;
};

// Goes through the journal, so a layer already changed in an open level is seen in its changed
// state.
Layer LayerOf(int32_t n) {
    Layer r{};
    AltSave(kRecLayer, n, &r);
    return r;
}

// An id without text gives an empty string, since a std::string must not be built from null.
std::string NameOf(NameId id) {
    const char* s = NameText(id);
    return s ? s : "";
}

// A field's text as the dialog reads it: at most a name's length.
std::string NameField(EditForm& form, const char* label) {
    return FormField(form, label).text.substr(0, size_t(kNameMaxChars));
}

// True when some connection has a routed segment on the layer.
bool LayerHasEtch(int32_t layer) {
    for (int32_t n = 1; n <= ConnCount(); ++n) {
        const Conn* c = static_cast<const Conn*>(AltRef(kRecConn, n));
        // The connection number can have no record behind it; such numbers are skipped.
        if (!c) continue;
        // Corner k carries the layer of the segment from k to k + 1, so the last corner is not
        // looked at. With 3 corners, k runs over 0 and 1; with 0 or 1 corners there is no segment
        // and the loop does not run.
        for (int32_t k = 0; k + 1 < c->head.count; ++k)
            if (c->crn[k].layer == layer) return true;
    }
    return false;
}

// The chosen type, 0 for the keep entry (or none).
uint16_t ChosenType(EditForm& form) {
    // The type is found by label, not by position, because the keep entry and separator shift the
    // list by two. Etch is entry 1 when one layer is edited and entry 3 when several are, and both
    // give kLayerTypeEtch.
    const EditField& f = FormField(form, kLabelType);
    if (f.value < 1 || f.value > int32_t(f.entries.size())) return 0;
    const std::string& label = f.entries[size_t(f.value - 1)];
    for (const TypeEntry& t : kTypes)
        if (label == t.label) return t.type;
    return 0;
}

// Adds the rename record of a saved layer whose name changes, unless it
// has one.
void RememberName(int32_t layer, const Layer& old) {
    if (old.name == 0) return;
    Attribute a{};
    // An existing record is left alone, so it goes on holding the earliest name: after A to B to C
    // it still says A.
    if (AltAttrFind(kAttrNameKind3, kRecLayer, layer, 0, &a)) return;
    a = Attribute{};
    a.kind = kAttrNameKind3;
    a.key1Type = kRecLayer;
    a.key2Type = kAttrKeyTypeRename;
    a.key1 = int16_t(layer);
    a.key2 = 0;
    a.value1 = int32_t(old.name);
    // The nickname is stored beside the name, so this must run before the caller changes the
    // image.
    a.value2 = int32_t(old.shortName);
    a.value3 = 0;
    AltPut(kRecAttribute, PlAltAttrIndex(a), 0, &a);
}

// One layer's changes; kFormAccepted or the refusal.
int32_t EditOne(EditForm& form, const LayerDialog& d, const JournalRecord& jl, uint16_t type) {
    // Read at OK time and not when the form opened, because the jumper button may have stored new
    // direction bits in the layer meanwhile.
    Layer r = LayerOf(jl.index);
    const bool one = d.layers.size() == 1;
    // A rename needs all three columns, while a nickname needs only its own. Columns 7 (bits 0 to
    // 2) allow both; columns 2 allow the nickname alone.
    const bool nameColumns = EditHasColumn(d.columns, kColumnName) &&
                             EditHasColumn(d.columns, kColumnNickName) &&
                             EditHasColumn(d.columns, kColumnType);
    if (one && nameColumns) {
        const std::string name = NameField(form, kLabelName);
        // An empty field keeps the old name.
        if (!name.empty()) {
            const int32_t other = LayerFind(name.c_str());
            // Finding the layer itself is no clash, so OK with an unchanged name passes.
            if (other > 0 && other != jl.index)
                return FormRefuse(form, kTextNameTaken, kLabelName);
            const NameId id = NameIntern(name.c_str());
            if (id != r.name) {
                // A layer new to the design has no earlier name worth recording. The old image is
                // passed before r.name is overwritten.
                if (!jl.created) RememberName(jl.index, r);
                r.name = id;
            }
        }
    }
    if (one && EditHasColumn(d.columns, kColumnNickName)) {
        const std::string nick = NameField(form, kLabelNickName);
        if (!nick.empty()) {
            const int32_t other = LayerFindName2(nick.c_str());
            if (other > 0 && other != jl.index)
                return FormRefuse(form, kTextNickNameTaken, kLabelNickName);
            r.shortName = NameIntern(nick.c_str());
        }
    }
    if (type && EditHasColumn(d.columns, kColumnType)) {
        const bool toCopperless = type == kLayerTypePlane || type == kLayerTypeSpare;
        // Etch is searched for only when the type really changes, so a layer that already is a
        // plane can be accepted again. The scan over all connections comes last because it is the
        // costly test.
        if (toCopperless && (r.flags & kLayerTypeBits) != type && LayerHasEtch(jl.index))
            return FormRefuse(form, kTextHasEtch, kLabelType);
        // Only the settable type bits are replaced; direction and other flags stay. For flags
        // 0x201 and type 2, clearing 0x2F leaves 0x200 and the result is 0x202.
        r.flags = uint16_t((r.flags & ~kLayerTypeSetBits) | type);
    }
    AltPut(kRecLayer, jl.index, 0, &r);
    return kFormAccepted;
}

// All layers change or none do: a refusal on the third layer also drops what was written for the
// first two, and the form stays open.
int32_t LayerOk(EditForm* form) {
    const LayerDialog& d = *static_cast<LayerDialog*>(form->context);
    const uint16_t type = ChosenType(*form);
    AltPush();
    for (const JournalRecord& jl : d.layers) {
        if (EditOne(*form, d, jl, type) != kFormAccepted) {
            AltPop(false);
            return kFormRefused;
        }
    }
    AltPop(true);
    EHost().declare(kCmdUndo, true);
    return kFormAccepted;
}

// The result is not needed: accepted jumper changes are already in the caller's open level and are
// kept or dropped with it.
void JumpersPressed(EditForm*) {
    jumperLengthsDialog();
}

// ---- jumper lengths ----

struct JumperDialog {
    std::vector<JournalRecord> layers;
};

std::string Label(const char* format, int32_t n) {
    char text[40];
    std::snprintf(text, sizeof text, format, int(n));
    return text;
}

// Builds only the key; the values stay zero for the caller to fill in.
Attribute JumperKey(int32_t layer, int32_t n) {
    Attribute a{};
    a.kind = kAttrJumperType;
    a.key1Type = kRecLayer;
    a.key2Type = kAttrKeyTypeJumper;
    a.key1 = int16_t(layer);
    a.key2 = int16_t(n);
    return a;
}

std::string Upper(std::string s) {
    // The cast matters because toupper is undefined for negative char values other than EOF.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Writes jumper type n of the layer; an attribute that neither exists nor
// gets a value, or keeps its values, is left alone.
void PutJumper(int32_t layer, int32_t n, int32_t length, const std::string& footprint) {
    Attribute a = JumperKey(layer, n);
    Attribute old{};
    const bool had = AltAttrFind(a.kind, a.key1Type, layer, n, &old);
    // A footprint counts only with a length above 0. Length 500 with "r10" stores the name R10,
    // while length 0 with "r10" stores none.
    a.value1 = length > 0 && !footprint.empty() && footprint != kNoFootprint
                   ? int32_t(NameIntern(Upper(footprint).c_str()))
                   : 0;
    a.value3 = length;
    // Nothing stored and nothing entered writes no record. If one did exist, clearing both fields
    // goes on to store zeros over it.
    if (!had && a.value1 == 0 && a.value3 == 0) return;
    if (had && old.value1 == a.value1 && old.value3 == a.value3) return;
    AltPut(kRecAttribute, PlAltAttrIndex(a), 0, &a);
}

int32_t JumperOk(EditForm* form) {
    const JumperDialog& d = *static_cast<JumperDialog*>(form->context);
    // Every length is parsed before the level is pushed, so a refusal here has nothing to roll
    // back. A blank field leaves 0, which also drops that type's footprint.
    int32_t lengths[kJumperTypes] = {};
    for (int32_t n = 1; n <= kJumperTypes; ++n) {
        const std::string label = Label(kLabelLength, n);
        const std::string& text = FormField(*form, label).text;
        if (text.empty()) continue;
        const int32_t v = ValueParse(text.c_str(), false);
        // INT_MAX is the parser's answer for text that does not convert; negative lengths are
        // refused with it.
        if (v == INT_MAX || v < 0) return FormRefuse(*form, kTextBadLength, label);
        lengths[n - 1] = v;
    }
    const std::string prefix = FormField(*form, kLabelPrefix).text;
    // Set only after all lengths have passed, so a refused form leaves the prefix alone. A blank
    // field keeps the earlier prefix, and the default is used only when there was none.
    if (!prefix.empty()) g_edit.jumperPrefix = prefix.substr(0, size_t(kJumperPrefixMax));
    else if (g_edit.jumperPrefix.empty()) g_edit.jumperPrefix = kDefaultPrefix;
    // The set button is told by its label; anything but the two single directions gives 0, meaning
    // both are allowed.
    const std::string way = FormRadioSet(*form, kDirectionGroup);
    const uint16_t direction = way == kLabelHorizontal ? kLayerHorizontalOnly
                               : way == kLabelVertical ? kLayerVerticalOnly
                                                       : 0;
    AltPush();
    for (const JournalRecord& jl : d.layers) {
        Layer r = LayerOf(jl.index);
        // Both direction bits are cleared first, so going from horizontal to vertical cannot leave
        // the two set together.
        r.flags = uint16_t((r.flags & ~kLayerDirectionBits) | direction);
        AltPut(kRecLayer, jl.index, 0, &r);
        // Every listed layer takes the direction, but only jumper layers get the jumper type
        // attributes.
        if (!(r.flags & kLayerTypeJumper)) continue;
        for (int32_t n = 1; n <= kJumperTypes; ++n)
            PutJumper(jl.index, n, lengths[n - 1],
                      NameField(*form, Label(kLabelFootprint, n).c_str()));
    }
    AltPop(true);
    return kFormAccepted;
}

// Layer numbers start at 1, which leaves 0 free to mean that there is none.
int32_t FirstJumperLayer() {
    for (int32_t n = 1; n <= LayerCount(); ++n)
        if (LayerRef(n)->flags & kLayerTypeJumper) return n;
    return 0;
}

} // namespace

int32_t editLayerDialog() {
    LayerDialog d;
    d.layers = JournalRecordsOf(kRecLayer);
    if (d.layers.empty()) ErrReport(kErrLayerDialogEmpty, AltCount());
    d.columns = EditColumns();
    const bool one = d.layers.size() == 1;
    // One layer shows its own values; with several, the name fields stay blank and disabled, since
    // a name can belong to only one layer.
    const Layer first = LayerOf(d.layers.front().index);
    EditForm form;
    form.key = kFormEditLayer;
    form.context = &d;
    char title[kTitleRoom];
    if (one) std::snprintf(title, sizeof title, kTitleOne, NameOf(first.name).c_str());
    else std::snprintf(title, sizeof title, kTitleMany, int(d.layers.size()));
    form.title = title;
    // The enabling conditions here mirror the tests in EditOne; change them together, or a field
    // could be editable and then ignored.
    FormText(form, kLabelName, one ? NameOf(first.name) : "", kItemLayerName).enabled =
        one && EditHasColumn(d.columns, kColumnName) && EditHasColumn(d.columns, kColumnNickName) &&
        EditHasColumn(d.columns, kColumnType);
    FormText(form, kLabelNickName, one ? NameOf(first.shortName) : "", kItemLayerNickName).enabled =
        one && EditHasColumn(d.columns, kColumnNickName);
    EditField& type = FormPopup(form, kLabelType, kItemLayerType);
    type.enabled = EditHasColumn(d.columns, kColumnType);
    // With several layers the popup starts on the keep entry, so OK without a choice leaves each
    // layer its own type.
    if (!one) {
        type.entries.push_back(kEntryKeep);
        type.entries.push_back(kEntrySeparator);
        type.value = 1;
    }
    uint16_t shown = uint16_t(first.flags & kLayerTypeBits);
    // A layer without any type bit is shown as etch.
    if (shown == 0) shown = kLayerTypeEtch;
    for (const TypeEntry& t : kTypes) {
        type.entries.push_back(t.label);
        // Popup values count from 1, so the size just after the push is this entry's value: a
        // plane, the third entry, gives 3.
        if (one && t.type == shown) type.value = int32_t(type.entries.size());
    }
    FormButton(form, kLabelJumpers, &JumpersPressed);
    return EHost().runForm(&form, &LayerOk) ? 1 : 0;
}

int32_t jumperLengthsDialog() {
    EditHost& host = EHost();
    const int32_t jumper = FirstJumperLayer();
    if (!jumper) {
        host.alert(kTextNoJumperLayers);
        return 0;
    }
    // With no level open, one is made here and the first jumper layer is put into it, so that the
    // journal listing below finds a layer to work on.
    const bool ownLevel = AltDepth() == 0;
    if (ownLevel) {
        AltPush();
        Layer r{};
        AltSave(kRecLayer, jumper, &r);
        AltPut(kRecLayer, jumper, 0, &r);
    }
    JumperDialog d;
    d.layers = JournalRecordsOf(kRecLayer);
    const Layer first = d.layers.empty() ? Layer{} : LayerOf(d.layers.front().index);
    // Only the first listed layer is checked, as the form is filled from it; JumperOk skips the
    // attributes of later layers that are not jumper layers.
    if (d.layers.empty() || !(first.flags & kLayerTypeJumper)) {
        host.alert(kTextNotJumperLayer);
        if (ownLevel) AltPop(false);
        return 0;
    }
    EditForm form;
    form.key = kFormJumperLengths;
    form.title = kTitleJumpers;
    form.context = &d;
    FormText(form, kLabelPrefix, g_edit.jumperPrefix.empty() ? kDefaultPrefix : g_edit.jumperPrefix);
    const uint16_t way = first.flags & kLayerDirectionBits;
    // This button is also set when both direction bits are present, so one of the three is set in
    // every case.
    FormRadio(form, kLabelEither, kDirectionGroup,
              way != kLayerHorizontalOnly && way != kLayerVerticalOnly);
    FormRadio(form, kLabelHorizontal, kDirectionGroup, way == kLayerHorizontalOnly);
    FormRadio(form, kLabelVertical, kDirectionGroup, way == kLayerVerticalOnly);
    const int32_t layer = d.layers.front().index;
    for (int32_t n = 1; n <= kJumperTypes; ++n) {
        Attribute a{};
        const bool has = AltAttrFind(kAttrJumperType, kRecLayer, layer, n, &a);
        // The length is formatted for display here and parsed back in JumperOk; a type without an
        // attribute shows a blank length and the no-footprint mark.
        FormText(form, Label(kLabelLength, n), has ? ValueFormat(a.value3) : "");
        FormText(form, Label(kLabelFootprint, n), has && a.value1 ? NameOf(NameId(a.value1)) : kNoFootprint,
                 kItemJumperFootprint + n - 1);
    }
    const int32_t ok = host.runForm(&form, &JumperOk) ? 1 : 0;
    if (ownLevel) {
        // JumperOk has committed into this level, so popping it settles the edit. In a caller's
        // level, both the pop and the Undo declaration are left to the caller.
        AltPop(ok != 0);
        if (ok) host.declare(kCmdUndo, true);
    }
    return ok;
}
