// The thrucode edit dialog. A pad here is a layer block of a thrucode
// with at least one shape element; the dialog reshapes only pads of one
// element (a pad of several is "Custom"). The length fields show the
// edited pads' common value and stay empty where the pads differ (or
// where there is no pad), so that OK on untouched fields never resizes
// one pad to another's size.
#include "edit/thrudialog.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/dbheader.h"
#include "db/layers.h"
#include "db/names.h"
#include "db/records.h"
#include "db/thru.h"
#include "db/value.h"
#include "edit/edithost.h"
#include "edit/forms.h"
#include "edit/kindmodify.h"
#include "edit/layerdialog.h"
#include "shell/shellids.h"

namespace {

// Builds the thrucode form from the open journal level's items, and on OK turns its fields back
// into changed records. The opening function gathers the items and the pads they take, shows the
// lengths those pads share, and runs the form with a pointer to its local state. The OK handler
// first reads all the texts, then pushes a nested journal level and passes each taken pad through
// one reshaping routine. A refusal drops that level; success applies the jumper pad copy and then
// commits. An empty length field means "not given" throughout, so a pad keeps its own value or
// takes one derived from its shape.
inline constexpr char kTitleLayer[] = "Edit Thrucode Layer";
inline constexpr char kTitleMany[] = "Edit Thrucode";
inline constexpr char kLabelNonPlated[] = "Non-Plated        ";
inline constexpr char kLabelShape[] = "Pad Shape";
inline constexpr char kLabelWidth[] = "Pad &Width: ";
inline constexpr char kLabelHeight[] = "Pad &Height:";
inline constexpr char kLabelXOffset[] = "&X Offset:  ";
inline constexpr char kLabelYOffset[] = "&Y Offset:  ";
inline constexpr char kEntryKeep[] = "";
inline constexpr char kEntrySeparator[] = "-";
inline constexpr char kEntryCustom[] = "Custom";
inline constexpr char kJumperPadstack[] = "J1";

inline constexpr char kTextBadWidth[] = "Cannot convert width";
inline constexpr char kTextBadHeight[] = "Cannot convert height";
inline constexpr char kTextBadXOffset[] = "Cannot convert X offset";
inline constexpr char kTextBadYOffset[] = "Cannot convert Y offset";
inline constexpr char kTextViaPlated[] = "Vias really should be plated";
inline constexpr char kTextViaShape[] = "Vias must be round, square, or undefined";
inline constexpr char kTextNegativeHeight[] = "Height cannot be negative.";
inline constexpr char kTextNegativeWidth[] = "Width cannot be negative.";
inline constexpr char kTextNotEqual[] = "Width and height must be equal.";
inline constexpr char kTextNoOffsets[] = "Offsets cannot be used.";
inline constexpr char kTextXTooLarge[] = "X Offset too large.";
inline constexpr char kTextYTooLarge[] = "Y Offset too large.";

enum : int32_t {
    kColumnShape = 1,
    kColumnWidth = 2,
    kColumnHeight = 3,
    kColumnXOffset = 4,
    kColumnYOffset = 5,
    kNoShape = -1, // no shape chosen: each pad keeps its own
};

// The popup's shapes in their order; the popup is read by name.
struct ShapeEntry {
    const char* label;
    int32_t code;
};
constexpr ShapeEntry kShapes[] = {
    {"Round", kPadRound},   {"Square", kPadSquare},   {"Oval", kPadOval},
    {"Rectangle", kPadRect}, {"Oblong", kPadOblong},  {"Thermal", kPadThermal},
    {"Annular", kPadAnnular}, {"Undefined", kPadUndef},
};

// The state shared between opening the form and its OK handler, reached through the form's context
// pointer. The pad count is taken at opening, so it does not include pads that OK itself adds.
struct ThruDialog {
    std::vector<JournalRecord> items;
    int32_t pads = 0;
    bool allEnabled = false;
};

// One of the four lengths the form may give.
struct Given {
    bool has = false;
    int32_t value = 0;
};

// The journal image is read into a buffer of the largest record size and only ThruRecSize() bytes
// are copied out, so whatever part of rec lies beyond that size stays zero.
ThruCode ImageOf(const JournalRecord& t) {
    std::vector<uint8_t> image(kRecordImageMax, 0);
    AltItemHeader h{};
    AltGet(t.item, &h, image.data());
    ThruCode rec{};
    std::memcpy(&rec, image.data(), size_t(ThruRecSize()));
    return rec;
}

ThruCode Saved(int32_t index) {
    ThruCode rec{};
    AltSave(kRecThruCode, index, &rec);
    return rec;
}

// The journal's thrucodes, their selectors and numbers checked.
std::vector<JournalRecord> JournalThrucodes() {
    std::vector<JournalRecord> out = JournalRecordsOf(kRecThruCode);
    for (const JournalRecord& t : out) {
        // The lower bound is the flagged selector (-1), so -1, 0 and each layer number pass. This
        // matters because positive selectors later index the layer array directly.
        if (t.selector < kThruSelectFlagged || t.selector > LayerCount())
            ErrReport(kErrThruSelector, t.selector);
        // A new thrucode may stand one past the table: with 12 thrucodes, index 13 is accepted
        // only when the item is marked created.
        if (t.index < 1 || t.index > ThruCount() + (t.created ? 1 : 0))
            ErrReport(kErrThruIndex, t.index);
    }
    return out;
}

// The layers a selector takes.
std::vector<int32_t> Taken(const ThruCode& rec, int32_t selector) {
    std::vector<int32_t> out;
    const int32_t layers = LayerCount();
    if (selector > 0) {
        out.push_back(selector);
        return out;
    }
    for (int32_t l = 1; l <= layers; ++l)
        if (selector == kThruSelectAll || (rec.layer[l].flags & kThruPadSelected)) out.push_back(l);
    return out;
}

// The lengths a pad shows: its elements' width and height together, and
// for one element its offsets.
struct PadLengths {
    int64_t width = 0, height = 0, x = 0, y = 0;
    bool operator==(const PadLengths&) const = default;
};

// Takes the bounding box of the elements: ext holds the distances from an element's position to
// its left, bottom, right and top edges. With extents 30, 20, 50, 20 the width is 80, the height
// 40, the X offset (50 - 30) / 2 = 10 and the Y offset 0. A block without elements gives zeros.
PadLengths LengthsOf(const ThruLayer& b) {
    PadLengths out;
    // The stored count is capped at the array's capacity, so the loop cannot run past the last
    // element.
    const int32_t count = std::min<int32_t>(b.shapeCount, kThruShapes);
    if (count < 1) return out;
    // The sums are 64-bit because a position plus an extent may leave the 32-bit range. The
    // extreme start values let the first element set all four edges.
    int64_t left = INT64_MAX, right = INT64_MIN, bottom = INT64_MAX, top = INT64_MIN;
    for (int32_t j = 0; j < count; ++j) {
        const PadShape& s = b.shape[j];
        left = std::min(left, int64_t(s.x) - s.ext[0]);
        bottom = std::min(bottom, int64_t(s.y) - s.ext[1]);
        right = std::max(right, int64_t(s.x) + s.ext[2]);
        top = std::max(top, int64_t(s.y) + s.ext[3]);
    }
    out.width = right - left;
    out.height = top - bottom;
    if (count == 1) {
        out.x = (int64_t(b.shape[0].ext[2]) - b.shape[0].ext[0]) / 2;
        out.y = (int64_t(b.shape[0].ext[3]) - b.shape[0].ext[1]) / 2;
    }
    return out;
}

// A length that does not fit 32 bits is shown as an empty text, which ReadLength later takes as
// not given, so OK does not store a truncated number.
std::string LengthText(int64_t v) {
    return v < INT32_MIN || v > INT32_MAX ? std::string() : std::string(ValueFormat(int32_t(v)));
}

// The shapes for which Reshape demands equal width and height and no offsets.
bool Symmetric(int32_t shape) {
    return shape == kPadRound || shape == kPadSquare || shape == kPadThermal || shape == kPadAnnular;
}

// The chosen shape code, kNoShape for none or the keep entry.
int32_t ChosenShape(EditForm& form) {
    const EditField& f = FormField(form, kLabelShape);
    if (f.value < 1 || f.value > int32_t(f.entries.size())) return kNoShape;
    const std::string& label = f.entries[size_t(f.value - 1)];
    if (label == kEntryCustom) return kThruShapeCustom;
    for (const ShapeEntry& e : kShapes)
        if (label == e.label) return e.code;
    return kNoShape;
}

// Reads an enabled, non-empty length text; false when it does not convert.
bool ReadLength(EditForm& form, const char* label, Given* out) {
    const EditField& f = FormField(form, label);
    if (!f.enabled || f.text.empty()) return true;
    const int32_t v = ValueParse(f.text.c_str(), true);
    if (v == INT_MAX) return false;
    out->has = true;
    out->value = v;
    return true;
}

// What the form asks for, applied alike to each pad; a member that is not given lets the pad fall
// back on its own value.
struct Request {
    int32_t shape = kNoShape;
    Given width, height, x, y;
};

// Reshapes one single-element pad; 0 or the refusal's text with its field.
const char* Reshape(ThruLayer& b, const Request& q, bool isVia, const char** field) {
    PadShape& s = b.shape[0];
    // The shape that will result decides the rules below, so a pad whose shape is not being
    // changed is still held to those of its present code.
    const int32_t t = q.shape != kNoShape ? q.shape : s.code;
    if (isVia && t != kPadUndef && t != kPadRound && t != kPadSquare) {
        *field = kLabelShape;
        return kTextViaShape;
    }
    const bool sym = Symmetric(t);
    // For a symmetric shape one given length stands for both: Round with only width 60 becomes 60
    // by 60. With neither given the pad's own sizes are used, so turning an 80 by 40 oval into a
    // round pad is refused as unequal.
    const int64_t w = q.width.has                 ? q.width.value
                      : sym && q.height.has       ? q.height.value
                                                  : int64_t(s.ext[0]) + s.ext[2];
    const int64_t h = q.height.has               ? q.height.value
                      : sym && q.width.has        ? q.width.value
                                                  : int64_t(s.ext[1]) + s.ext[3];
    // A symmetric shape drops the old offsets unless the form gives some; other shapes keep
    // theirs, derived from the extents as in LengthsOf.
    const int64_t x = q.x.has ? q.x.value : sym ? 0 : (int64_t(s.ext[2]) - s.ext[0]) / 2;
    const int64_t y = q.y.has ? q.y.value : sym ? 0 : (int64_t(s.ext[3]) - s.ext[1]) / 2;
    struct Check {
        bool fails;
        const char* text;
        const char* field;
    };
    // The order decides which refusal is shown when several apply. The two offset limits keep each
    // extent from going negative: at width 80 an X offset of 40 leaves a left extent of 0, while
    // 41 is refused.
    const Check checks[] = {
        {h < 0, kTextNegativeHeight, kLabelHeight},
        {w < 0, kTextNegativeWidth, kLabelWidth},
        {sym && w != h, kTextNotEqual, kLabelWidth},
        {sym && (x != 0 || y != 0), kTextNoOffsets, x != 0 ? kLabelXOffset : kLabelYOffset},
        {w < 2 * std::llabs(x), kTextXTooLarge, kLabelXOffset},
        {h < 2 * std::llabs(y), kTextYTooLarge, kLabelYOffset},
        // Extents are 32-bit: a size beyond them is no size a pad can take.
        {w > INT32_MAX, kTextBadWidth, kLabelWidth},
        {h > INT32_MAX, kTextBadHeight, kLabelHeight},
    };
    for (const Check& c : checks)
        if (c.fails) {
            *field = c.field;
            return c.text;
        }
    // The custom choice has passed the checks but stores nothing, so code and extents stay as they
    // are.
    if (t == kThruShapeCustom) return nullptr;
    s.code = uint8_t(t);
    // An undefined pad has no size, so the lengths worked out above are discarded.
    if (t == kPadUndef) {
        std::memset(s.ext, 0, sizeof s.ext);
        return nullptr;
    }
    // The inverse of LengthsOf: width 80 with X offset 10 gives 30 to the left and 50 to the
    // right. As twice the offset is at most the size, and the size fits 32 bits, the sums halve to
    // values that fit too.
    s.ext[0] = int32_t((w - 2 * x) / 2);
    s.ext[1] = int32_t((h - 2 * y) / 2);
    s.ext[2] = int32_t((w + 2 * x) / 2);
    s.ext[3] = int32_t((h + 2 * y) / 2);
    return nullptr;
}

bool HasJumperLayer() {
    for (int32_t l = 1; l <= LayerCount(); ++l)
        if (LayerRef(l)->flags & kLayerTypeJumper) return true;
    return false;
}

// The padstack "J1" among the thrucodes after the via types, 0 when none.
int32_t JumperPadstack() {
    const NameId name = NameLookup(kJumperPadstack);
    // Name id 0 means the name is unknown; going on would compare 0 with the thrucodes' names.
    if (name == 0) return 0;
    for (int32_t t = DbHdr().viaCount + 1; t <= ThruCount(); ++t)
        if (ThruRef(t)->name == name) return t;
    return 0;
}

// Copies thrucode `from` onto `to`, which keeps its name and record id.
void CopyThru(int32_t from, int32_t to) {
    // Both records are fetched before the put, and the whole source image is copied before the two
    // identifying fields are put back.
    ThruCode rec = Saved(from);
    const ThruCode target = Saved(to);
    rec.name = target.name;
    rec.recordId = target.recordId;
    AltPut(kRecThruCode, to, 0, &rec);
}

// Has to run after the edited records are put and before the level is popped, so that the copy is
// committed or undone together with the edit. When both thrucode 1 and the jumper padstack were
// edited, thrucode 1 wins. The padstack search starts after the via types and at least one via
// exists, so source and target always differ.
void JumperPadRule(const ThruDialog& d) {
    if (DbHdr().viaCount < 1 || !HasJumperLayer()) return;
    const int32_t j1 = JumperPadstack();
    if (!j1) return;
    bool first = false, jumper = false;
    for (const JournalRecord& t : d.items) {
        first = first || t.index == 1;
        jumper = jumper || t.index == j1;
    }
    if (first) CopyThru(1, j1);
    else if (jumper) CopyThru(j1, 1);
}

int32_t ThruOk(EditForm* form) {
    const ThruDialog& d = *static_cast<ThruDialog*>(form->context);
    Request q;
    const struct {
        const char* label;
        Given* out;
        const char* refusal;
    } texts[] = {
        {kLabelWidth, &q.width, kTextBadWidth},
        {kLabelHeight, &q.height, kTextBadHeight},
        {kLabelXOffset, &q.x, kTextBadXOffset},
        {kLabelYOffset, &q.y, kTextBadYOffset},
    };
    // The texts are converted before any level is pushed, so a refusal here has nothing to pop.
    for (const auto& t : texts)
        if (!ReadLength(*form, t.label, t.out)) return FormRefuse(*form, t.refusal, t.label);
    q.shape = ChosenShape(*form);
    const bool nonPlated = FormField(*form, kLabelNonPlated).value != 0;
    // Offsets alone do not create a pad; a shape, a width or a height is needed.
    const bool givesPad = q.shape != kNoShape || q.width.has || q.height.has;
    // Each way out from here must pop this level exactly once: refuse drops it, and the end of the
    // function commits it.
    AltPush();
    auto refuse = [form](const char* text, const char* field) {
        AltPop(false);
        return FormRefuse(*form, text, field);
    };
    for (const JournalRecord& item : d.items) {
        ThruCode rec = ImageOf(item);
        // Via types occupy the first viaCount indices, so with 4 vias index 4 is a via and index 5
        // is not.
        const bool isVia = item.index <= DbHdr().viaCount;
        if (nonPlated && isVia) return refuse(kTextViaPlated, kLabelNonPlated);
        // Only the plating bit changes; the other flags in the word are kept.
        rec.word8 = int16_t(nonPlated ? (rec.word8 | kThruNonPlated) : (rec.word8 & ~kThruNonPlated));
        // A new thrucode, or an edit without any pad, takes its pads from
        // the form.
        const bool grows = item.created || d.pads == 0;
        const std::vector<int32_t> taken = Taken(rec, item.selector);
        if (taken.empty()) ErrReport(kErrThruNoLayerTaken, item.index);
        for (int32_t l : taken) {
            ThruLayer& b = rec.layer[l];
            // The new element starts zeroed, so lengths the form does not give count as 0. A Round
            // pad given only height 50 still becomes 50 by 50 through the symmetric rule.
            if (b.shapeCount == 0 && grows && givesPad) {
                b.shapeCount = 1;
                b.shape[0] = PadShape{};
            }
            // Layers that are still empty and pads of several elements are passed over without a
            // refusal, while the rest of the item is edited.
            if (b.shapeCount != 1) continue;
            const char* field = nullptr;
            if (const char* text = Reshape(b, q, isVia, &field)) return refuse(text, field);
        }
        // The selection mark is removed on each taken layer, including those passed over above.
        // The list was made beforehand, so clearing the marks cannot alter which layers are
        // treated.
        for (int32_t l : taken) rec.layer[l].flags = uint8_t(rec.layer[l].flags & ~kThruPadSelected);
        AltPut(kRecThruCode, item.index, 0, &rec);
    }
    EHost().declare(kCmdUndo, true);
    JumperPadRule(d);
    AltPop(true);
    return kFormAccepted;
}

} // namespace

// The pads are collected across all items first, because their number decides the title, the
// popup's entries, the enabled fields and whether OK may create pads.
int32_t editThrucodeDialog() {
    ThruDialog d;
    d.items = JournalThrucodes();
    if (d.items.empty()) ErrReport(kErrThruDialogEmpty, AltCount());
    std::vector<ThruLayer> pads;
    for (const JournalRecord& item : d.items) {
        const ThruCode rec = ImageOf(item);
        // One new thrucode among the items is enough to enable the fields whatever columns were
        // selected; having no pad at all does the same below.
        d.allEnabled = d.allEnabled || item.created;
        for (int32_t l : Taken(rec, item.selector))
            if (rec.layer[l].shapeCount >= 1) pads.push_back(rec.layer[l]);
    }
    d.pads = int32_t(pads.size());
    d.allEnabled = d.allEnabled || d.pads == 0;
    const JournalRecord& firstItem = d.items.front();
    const ThruCode first = ImageOf(firstItem);
    int32_t shownLayer = firstItem.selector > 0 ? firstItem.selector : 1;
    // The loop leaves the last flagged layer in shownLayer: with layers 2 and 5 flagged, layer 5
    // is shown.
    if (firstItem.selector == kThruSelectFlagged)
        for (int32_t l : Taken(first, firstItem.selector)) shownLayer = l;
    // A single pad is shown whichever layer it lies on; otherwise the first item's layer supplies
    // the values the pads are compared with.
    const ThruLayer shown = d.pads == 1 ? pads.front() : first.layer[shownLayer];
    const bool custom = d.pads == 1 && shown.shapeCount > 1;
    // The lengths every edited pad agrees on (the shown pad's when none).
    PadLengths common = LengthsOf(shown);
    // With no pad there is nothing to show: the fields start empty.
    const bool some = d.pads > 0;
    bool agree[4] = {some, some, some, some};
    // One differing pad clears a flag for good: with a shown width of 60, pads of 60, 60 and 80
    // leave the width field empty. Each length is judged separately, so the height may still be
    // shown.
    for (const ThruLayer& b : pads) {
        const PadLengths p = LengthsOf(b);
        agree[0] = agree[0] && p.width == common.width;
        agree[1] = agree[1] && p.height == common.height;
        agree[2] = agree[2] && p.x == common.x;
        agree[3] = agree[3] && p.y == common.y;
    }
    const uint64_t columns = EditColumns();
    auto on = [&](int32_t column) { return d.allEnabled || EditHasColumn(columns, column); };

    EditForm form;
    form.key = kFormEditThru;
    form.context = &d;
    form.title = d.pads < 2 ? kTitleLayer : kTitleMany;
    // The box starts from the first item's plating, but OK writes its state to each item.
    FormCheck(form, kLabelNonPlated, (first.word8 & kThruNonPlated) != 0, kItemThruNonPlated);
    EditField& shape = FormPopup(form, kLabelShape, kItemThruShape);
    if (custom) {
        shape.entries.push_back(kEntryCustom);
        shape.value = 1;
        shape.enabled = false;
    } else {
        // Starting on the keep entry means that OK without a choice leaves each pad its own shape.
        if (d.pads >= 2) {
            shape.entries.push_back(kEntryKeep);
            shape.entries.push_back(kEntrySeparator);
            shape.value = 1;
        }
        for (const ShapeEntry& e : kShapes) {
            shape.entries.push_back(e.label);
            // Taken just after the push, the size is the new entry's position counted from 1, as
            // the popup's value requires: Square, second in the list, gives 2.
            if (d.pads == 1 && e.code == shown.shape[0].code) shape.value = int32_t(shape.entries.size());
        }
        shape.enabled = on(kColumnShape);
    }
    FormText(form, kLabelWidth, agree[0] ? LengthText(common.width) : "", kItemThruWidth).enabled =
        on(kColumnWidth);
    FormText(form, kLabelHeight, agree[1] ? LengthText(common.height) : "", kItemThruHeight).enabled =
        on(kColumnHeight);
    // Offsets stay disabled for a custom pad even when the column or a new item would free them,
    // since LengthsOf gives offsets only for a single element.
    FormText(form, kLabelXOffset, agree[2] ? LengthText(common.x) : "", kItemThruXOffset).enabled =
        on(kColumnXOffset) && !custom;
    FormText(form, kLabelYOffset, agree[3] ? LengthText(common.y) : "", kItemThruYOffset).enabled =
        on(kColumnYOffset) && !custom;
    return EHost().runForm(&form, &ThruOk) ? 1 : 0;
}
