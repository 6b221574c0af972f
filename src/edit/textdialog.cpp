// The text edit dialog and its attachment dialog. Fields show the first
// text's values; an empty field leaves every text's value as it is. A
// text attached to a component keeps its position and angle in the
// component's frame, so attaching and placing back are exact inverses.
#include "edit/textdialog.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/geom.h"
#include "db/layers.h"
#include "db/names.h"
#include "db/records.h"
#include "db/texts.h"
#include "db/value.h"
#include "edit/compattach.h"
#include "edit/edithost.h"
#include "edit/forms.h"
#include "edit/rotationtext.h"
#include "shell/shellids.h"

namespace {

inline constexpr char kTitle[] = "Text Edit";
inline constexpr char kTextBadLayer[] = "A valid layer (or 0) must be entered.";
inline constexpr char kTextLayerRange[] = "Layer number out of range.";
inline constexpr char kTextNoString[] = "No text string";
inline constexpr char kTextBadWidth[] = "Cannot convert Width";
inline constexpr char kTextBadHeight[] = "Cannot convert Height";
inline constexpr char kTextBadRadius[] = "Cannot convert Radius";
inline constexpr char kTextBadRotation[] = "Cannot convert Rotation";
inline constexpr char kTextBadCharRot[] = "Cannot convert Character Rotation";
inline constexpr char kTextBadAspect[] = "Aspect ratio must be between 1 and 1000";

enum : int32_t {
    kMixed = 2,         // a check box the texts disagree on
    // Nine digits fit in int32_t (999999999 is below 2147483647), so atoi on a string that passed
    // AllDigits cannot overflow; ten digits such as 9999999999 would.
    kNumberDigitsMax = 9,
};

// A text found in the journal: n is its item number there, which the attachment calls take, index
// is the record that Read fetches, and key goes back unchanged with AltPut.
struct Item {
    int32_t n;
    int32_t index;
    uint16_t key;
};

// The context of both forms. It lives on the stack of editTextDialog, so the pointers in the forms
// hold only while that call runs.
struct Dialog {
    std::vector<Item> items;
    int32_t columns = 0;
};

// columns is a bit mask and column a bit number: with columns 5 (binary 101), columns 0 and 2 are
// on and column 1 is off.
bool Column(const Dialog& d, int32_t column) {
    return (d.columns >> column) & 1;
}

BoardText Read(int32_t t) {
    BoardText r{};
    AltSave(kRecBoardText, t, &r);
    return r;
}

// Lists the texts in journal order, so the front item, whose values fill the form, is the earliest
// one not deleted.
std::vector<Item> JournalTexts() {
    std::vector<Item> out;
    std::vector<uint8_t> image(kRecordImageMax);
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltItemHeader h{};
        AltGet(n, &h, image.data());
        // This test comes before the filter: a first item of another type is an error, while later
        // ones are just skipped. A deleted first text passes here but is not listed.
        if (n == 1 && h.type != kRecBoardText) ErrReport(kErrTextDialogItem, h.type);
        if (h.type != kRecBoardText || (h.flags & kAltDeleted)) continue;
        out.push_back({n, h.index, h.key});
    }
    return out;
}

bool AllDigits(const std::string& s) {
    if (s.empty() || s.size() > size_t(kNumberDigitsMax)) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The values read from the form; an unset optional keeps the texts' own.
struct Values {
    // 0 is a kind and a layer that can be chosen, so -1 stands for "keep the text's own".
    int32_t kind = -1;
    int32_t layer = -1;
    std::string text;
    // Zero is accepted as a distance, so a separate flag, not the number, tells whether a field
    // was filled in.
    bool width = false, height = false, radius = false, angle = false, glyph = false,
         ratio = false;
    int32_t w = 0, h = 0, r = 0, ratioValue = 0;
    int16_t a = 0, g = 0;
    int32_t mirrored = kMixed;
};

// A distance field: empty keeps; a text that does not convert or is
// negative is a refusal.
int32_t Distance(EditForm& form, const char* label, const char* refusal, bool* given,
                 int32_t* out) {
    const std::string text = FormField(form, label).text;
    if (text.empty()) return kFormAccepted;
    const int32_t v = ValueParse(text.c_str(), true);
    // INT32_MAX is tested as the failed conversion. Zero passes, and given is set only after this
    // check.
    if (v == INT32_MAX || v < 0) return FormRefuse(form, refusal, label);
    *given = true;
    *out = v;
    return kFormAccepted;
}

int32_t Rotation(EditForm& form, const char* label, const char* refusal, bool* given,
                 int16_t* out) {
    const std::string text = FormField(form, label).text;
    if (text.empty()) return kFormAccepted;
    if (!ParseRotation(text.c_str(), out)) return FormRefuse(form, refusal, label);
    *given = true;
    return kFormAccepted;
}

// Up to nine digits are read as a layer number, anything else as a name. "0" is accepted as a
// number, but a name must resolve to a layer above 0. An empty field leaves v.layer at -1.
int32_t ReadLayer(EditForm& form, Values& v) {
    const std::string text = FormField(form, kTextLabelLayer).text;
    if (text.empty()) return kFormAccepted;
    int32_t layer = 0;
    if (AllDigits(text)) {
        layer = std::atoi(text.c_str());
    } else {
        layer = LayerFind(text.c_str());
        // The name is tried as typed first, then in upper case, so an exact match wins.
        if (layer <= 0) layer = LayerFind(AttachUpper(text).c_str());
        if (layer <= 0) return FormRefuse(form, kTextBadLayer, kTextLabelLayer);
    }
    // Needed for typed numbers: with 8 layers, "12" gets this far and is refused here.
    if (layer < 0 || layer > LayerCount())
        return FormRefuse(form, kTextLayerRange, kTextLabelLayer);
    v.layer = layer;
    return kFormAccepted;
}

int32_t ReadGeometry(EditForm& form, const Dialog& d, Values& v) {
    // Cut to kTextChars - 1 characters, which leaves room for the terminating zero.
    v.text = FormField(form, kTextLabelString).text.substr(0, size_t(kTextChars - 1));
    // With several texts an empty string means that each keeps its own; with a single text it is
    // refused.
    if (v.text.empty() && d.items.size() == 1)
        return FormRefuse(form, kTextNoString, kTextLabelString);
    // The chain stops at the first refusal, so one message appears at a time. It relies on
    // kFormAccepted being zero.
    if (Distance(form, kTextLabelWidth, kTextBadWidth, &v.width, &v.w) ||
        Distance(form, kTextLabelHeight, kTextBadHeight, &v.height, &v.h) ||
        Distance(form, kTextLabelRadius, kTextBadRadius, &v.radius, &v.r) ||
        Rotation(form, kTextLabelRotation, kTextBadRotation, &v.angle, &v.a) ||
        Rotation(form, kTextLabelCharRot, kTextBadCharRot, &v.glyph, &v.g))
        return kFormRefused;
    const std::string aspect = FormField(form, kTextLabelAspect).text;
    if (!aspect.empty()) {
        // Input that is not all digits, such as "1.5" or "-3", becomes 0 and is refused by the
        // range check like a typed 0.
        const int32_t n = AllDigits(aspect) ? std::atoi(aspect.c_str()) : 0;
        if (n < kTextAspectMin || n > kTextAspectMax)
            return FormRefuse(form, kTextBadAspect, kTextLabelAspect);
        v.ratio = true;
        v.ratioValue = n;
    }
    v.mirrored = FormField(form, kTextLabelMirrored).value;
    return kFormAccepted;
}

// Changes just the copy in memory; the caller stores it. Columns that are off, and values not
// given, leave their fields untouched.
void Apply(BoardText& t, const Dialog& d, const Values& v) {
    if (Column(d, kTextColumnGeometry)) {
        if (!v.text.empty()) std::snprintf(t.text, sizeof t.text, "%s", v.text.c_str());
        if (v.width) t.width = v.w;
        if (v.height) t.height = v.h;
        if (v.radius) t.r = v.r;
        if (v.angle) t.angle = v.a;
        if (v.glyph) t.value50 = v.g;
        if (v.ratio) t.ratio = int16_t(v.ratioValue);
        // A mixed check box has the value 2, which matches neither test, so each text keeps its
        // own mirrored flag.
        if (v.mirrored == 1) t.flags = uint8_t(t.flags | kTextFlagMirrored);
        if (v.mirrored == 0) t.flags = uint8_t(t.flags & ~kTextFlagMirrored);
    }
    if (Column(d, kTextColumnLayer) && v.layer >= 0) t.layer = uint8_t(v.layer);
    if (Column(d, kTextColumnKind) && v.kind >= 0) t.kind = uint8_t(v.kind);
}

// Reads the same columns that editTextDialog enabled; values of disabled fields are never looked
// at.
int32_t TextOk(EditForm* form) {
    const Dialog& d = *static_cast<Dialog*>(form->context);
    Values v;
    if (Column(d, kTextColumnKind)) {
        const std::string set = FormRadioSet(*form, kTextKindGroup);
        for (int32_t k = 0; k <= kTextFootprintDetail; ++k)
            if (set == kTextKindLabels[k]) v.kind = k;
    }
    if (Column(d, kTextColumnLayer) && ReadLayer(*form, v) != kFormAccepted) return kFormRefused;
    if (Column(d, kTextColumnGeometry) && ReadGeometry(*form, d, v) != kFormAccepted)
        return kFormRefused;
    // All fields are checked before the level opens, so a refusal leaves the journal as it was.
    // One level takes the changes of all the texts, and they are kept together.
    AltPush();
    for (const Item& it : d.items) {
        BoardText t = Read(it.index);
        Apply(t, d, v);
        AltPut(kRecBoardText, it.index, it.key, &t);
    }
    AltPop(true);
    EHost().declare(kCmdUndo, true);
    return kFormAccepted;
}

// ---- "Comp/Footprint Attachment" -------------------------------------------

// Position and angle relative to the component: the inverse of placing
// the text on it.
void MakeRelative(BoardText& t, int32_t comp) {
    Component c{};
    AltSave(kRecComponent, comp, &c);
    // The shift comes first so that the component's origin lies at (0, 0) and the turn back goes
    // around it. With the component at (100, 50), a text at (130, 50) becomes (30, 0) and is then
    // turned by minus the component's angle. Turning first would swing the text around the board's
    // origin.
    TextPlace(&t, -c.x, -c.y, 0);
    if (c.angle != 0) TextPlace(&t, 0, 0, AngNormalize(-c.angle));
}

// Moves each text to its new owner by way of board coordinates: placed by its old component, then
// made relative to the new one. With comp 0 the second step is skipped and the text keeps its
// board position.
int32_t AttachOk(EditForm* form) {
    const Dialog& d = *static_cast<Dialog*>(form->context);
    int32_t choice = kAttachChoiceNone, comp = 0;
    if (AttachReadOwner(*form, &choice, &comp) != kFormAccepted) return kFormRefused;
    AltPush();
    for (auto it = d.items.rbegin(); it != d.items.rend(); ++it) {
        BoardText t = Read(it->index);
        // The old owner must be resolved from t.owner before that field is overwritten below. If
        // no component is found, the coordinates are taken as they stand.
        if (t.owner != 0) {
            const int32_t was = AttachOwnerComp(t.owner, AttachRemembered(it->n));
            if (was) TextPlaceOnComp(it->index, was, &t);
        }
        if (comp) MakeRelative(t, comp);
        t.owner = AttachOwnerValue(choice, comp);
        AttachItemPut(it->n, &t, comp);
    }
    AltPop(true);
    return kFormAccepted;
}

// The first text alone decides what the form proposes, but AttachOk applies the answer to all
// items through the shared context.
void AttachButton(EditForm* form) {
    Dialog& d = *static_cast<Dialog*>(form->context);
    const Item& first = d.items.front();
    BoardText t = Read(first.index);
    int32_t comp = 0;
    if (t.owner != 0) {
        comp = AttachOwnerComp(t.owner, AttachRemembered(first.n));
        AttachItemPut(first.n, &t, comp);
    } else {
        // For an unattached text the form proposes the component found for the text's bounding
        // box.
        comp = AttachCompContaining(t.minX, t.minY, t.maxX, t.maxY);
    }
    EditForm f;
    f.key = kFormCompAttach;
    f.title = kAttachTitle;
    f.context = &d;
    AttachFormOwner(f, t.owner, comp);
    EHost().runForm(&f, &AttachOk);
}

} // namespace

int32_t editTextDialog(int32_t columns) {
    if (AltCount() < 1) ErrReport(kErrTextDialogItem, 0);
    Dialog d;
    d.columns = columns;
    d.items = JournalTexts();
    // The journal may hold nothing but deleted texts; front() below needs at least one item.
    if (d.items.empty()) ErrReport(kErrTextDialogItem, 0);
    const BoardText t = Read(d.items.front().index);
    int32_t mirrored = (t.flags & kTextFlagMirrored) ? 1 : 0;
    // Once mixed, the value stays mixed, since neither 0 nor 1 equals 2: flags 1, 0, 1 give 1,
    // then 2, then 2.
    for (const Item& it : d.items)
        if (((Read(it.index).flags & kTextFlagMirrored) ? 1 : 0) != mirrored) mirrored = kMixed;

    EditForm form;
    form.key = kFormEditText;
    form.title = kTitle;
    form.context = &d;
    const bool geometry = Column(d, kTextColumnGeometry);
    FormText(form, kTextLabelString, t.text).enabled = geometry;
    for (int32_t k = 0; k <= kTextFootprintDetail; ++k)
        FormRadio(form, kTextKindLabels[k], kTextKindGroup, t.kind == k).enabled =
            Column(d, kTextColumnKind);
    FormText(form, kTextLabelWidth, ValueFormat(t.width)).enabled = geometry;
    FormText(form, kTextLabelHeight, ValueFormat(t.height)).enabled = geometry;
    FormText(form, kTextLabelRadius, ValueFormat(t.r)).enabled = geometry;
    FormText(form, kTextLabelRotation, formatRotation(t.angle)).enabled = geometry;
    FormText(form, kTextLabelCharRot, formatRotation(t.value50)).enabled = geometry;
    FormText(form, kTextLabelAspect, std::to_string(t.ratio)).enabled = geometry;
    // FormCheck is given a plain false, and the value is set afterwards because it may also be
    // kMixed.
    FormCheck(form, kTextLabelMirrored, false).value = mirrored;
    FormField(form, kTextLabelMirrored).enabled = geometry;
    // The layer is shown by name, which ReadLayer looks up again. A number outside 1..LayerCount
    // shows as "0", which it accepts too.
    const std::string layer =
        t.layer >= 1 && t.layer <= LayerCount() ? NameText(LayerRef(t.layer)->name) : "0";
    FormText(form, kTextLabelLayer, layer).enabled = Column(d, kTextColumnLayer);
    FormButton(form, kTextLabelAttach, &AttachButton).enabled = Column(d, kTextColumnAttach);
    return EHost().runForm(&form, &TextOk) ? 1 : 0;
}
