// The check-option forms: the design-rule option word behind "Design
// Rules", and the test-point rules behind "Test Point Rules" with the
// test-point via table their OK fills.
#include "edit/checkdialogs.h"

#include <string>

#include "db/dbheader.h"
#include "db/nets.h"
#include "db/records.h"
#include "db/thru.h"
#include "db/value.h"
#include "edit/edithost.h"
#include "edit/editstate.h"
#include "edit/forms.h"
#include "rules/ruleadapt.h"

namespace {

inline constexpr char kTitleDesignRules[] = "Design Rules";
inline constexpr char kTitleTestPointRules[] = "Test Point Rules";
inline constexpr char kTextNoThrucode[] = "No thrucode defined";
inline constexpr char kTextAnd[] = " and ";
inline constexpr char kTextNoNet[] = "No net defined";
inline constexpr char kTextUsingTestPoints[] = " using test points.";
inline constexpr char kTextBadPitch[] = "Cannot convert pitch";
inline constexpr char kTextPitchRange[] = "Pitch must be between 0 and 200";

// The label is more than the shown text: DrcOk finds the field again by it, so the dialog and its
// OK must use the same string.
struct RuleBox {
    const char* label;
    int32_t bit;
    int32_t key;
};

// The boxes in the dialog's order.
constexpr RuleBox kRuleBoxes[] = {
    {kLabelViaLocation, kRuleViaLocation, kItemViaLocation},
    {kLabelContinuity, kRuleContinuity, kItemContinuity},
    {kLabelSmtDispersion, kRuleSmtDispersion, kItemSmtDispersion},
    {kLabelPadExit, kRulePadExit, kItemPadExit},
    {kLabelNetRules, kRuleNetRules, kItemNetRules},
};

// The word is built from 0, so a bit without a box never survives an OK. With only "Copper
// Continuity" and "Pad Exit Errors" ticked it becomes 0x02 | 0x20 = 0x22.
int32_t DrcOk(EditForm* form) {
    int32_t word = 0;
    for (const RuleBox& box : kRuleBoxes)
        if (FormField(*form, box.label).value == 1) word |= box.bit;
    // This copy sets the boxes when the form opens again. CheckOptions can't serve for that,
    // because an OK of the test-point form overwrites it.
    g_edit.ruleOptions = word;
    CheckOptions = word;
    return kFormAccepted;
}

// The first via type with the test-point flag, 0 when none.
int32_t FirstTestPointVia() {
    // Via types count from 1, which leaves 0 free to mean that none is flagged.
    for (int32_t v = 1; v <= DbHdr().viaCount; ++v)
        if (ThruFlagsOf(v) & kThruTestPoint) return v;
    return 0;
}

bool AnyTestPointNet() {
    for (int32_t n = 1; n <= DbHdr().netCount; ++n)
        if (NetRef(n)->flags & kNetTestPoint) return true;
    return false;
}

// Per layer 1..30 the first flagged via type with a pad there; layer 0
// the first flagged via type.
void FillTestPointVias() {
    const int32_t first = FirstTestPointVia();
    g_edit.testPointVia[0] = int16_t(first);
    // Every entry is written, also for layers above the design's layer count, which get 0. A via
    // type left from an earlier design or fill can't stay in the table.
    for (int32_t layer = 1; layer < kTestPointLayers; ++layer) {
        int16_t via = 0;
        if (layer <= DbHdr().layerCount)
            for (int32_t v = 1; v <= DbHdr().viaCount && !via; ++v)
                if ((ThruFlagsOf(v) & kThruTestPoint) && PadstackOnLayer(v, layer))
                    via = int16_t(v);
        g_edit.testPointVia[layer] = via;
    }
}

// Both refusals come before the first store, so a refused pitch leaves the settings, the header
// and the via table as they were.
int32_t TestPointOk(EditForm* form) {
    const std::string text =
        FormField(*form, kLabelTpPitch).text.substr(0, size_t(kTestPointTextMax));
    // An empty pitch text is no error: the pitch set before stays in force.
    int32_t pitch = g_edit.testPointPitch;
    if (!text.empty()) {
        const int32_t v = ValueParse(text.c_str(), true);
        // INT32_MAX is ValueParse's answer for a text it can't read, so it must be caught before
        // the range test, which would report the wrong reason.
        if (v == INT32_MAX) return FormRefuse(*form, kTextBadPitch, kLabelTpPitch);
        // The limit goes through ValueParse too, so that it is compared in the same units as the
        // typed pitch. Both ends, 0 and 200, are accepted.
        const int32_t limit = ValueParse("200", false);
        if (v < 0 || v > limit) return FormRefuse(*form, kTextPitchRange, kLabelTpPitch);
        pitch = v;
    }
    g_edit.testPointPitch = pitch;
    g_edit.testPointSetting1 = FormField(*form, kLabelTpFromVias).value == 1 ? 1 : 0;
    g_edit.testPointSetting2 = FormField(*form, kLabelTpUnderComps).value == 1 ? 1 : 0;
    // The header is copied, changed and put back whole. The flag is set or cleared by mask, so the
    // other bits of the word keep their values.
    DbHeader h;
    DbGetHeader(&h);
    if (FormField(*form, kLabelTpThruPins).value == 1)
        h.flags = uint16_t(h.flags | kHdrThruPinsTestPoints);
    else
        h.flags = uint16_t(h.flags & ~kHdrThruPinsTestPoints);
    DbPutHeader(&h);
    FillTestPointVias();
    // The mode replaces the whole word, and the boxes of "Design Rules" remain remembered in
    // g_edit.ruleOptions.
    CheckOptions = kCheckModeTestPoints;
    return kFormAccepted;
}

} // namespace

int32_t ThruFlagsOf(int32_t thru) {
    // A number without a thru code reads as no flags, so the searches above pass over it.
    const ThruCode* t = ThruRef(thru);
    return t ? t->word8 : 0;
}

int32_t drcSweepDialog() {
    EditForm form;
    form.key = kFormDesignRules;
    form.title = kTitleDesignRules;
    for (const RuleBox& box : kRuleBoxes)
        FormCheck(form, box.label, (g_edit.ruleOptions & box.bit) != 0, box.key);
    return EHost().runForm(&form, &DrcOk) ? 1 : 0;
}

int32_t testPointDialog() {
    const bool via = FirstTestPointVia() != 0;
    const bool net = AnyTestPointNet();
    // Both a flagged via type and a flagged net are needed. The alert is put together from the
    // missing parts: with neither present it reads "No thrucode defined and No net defined using
    // test points."
    if (!via || !net) {
        std::string text;
        if (!via) text += kTextNoThrucode;
        if (!via && !net) text += kTextAnd;
        if (!net) text += kTextNoNet;
        text += kTextUsingTestPoints;
        EHost().alert(text);
        return 0;
    }
    EditForm form;
    form.key = kFormTestPointRules;
    form.title = kTitleTestPointRules;
    FormCheck(form, kLabelTpFromVias, g_edit.testPointSetting1 != 0, kItemTpFromVias);
    FormCheck(form, kLabelTpUnderComps, g_edit.testPointSetting2 != 0, kItemTpUnderComps);
    FormCheck(form, kLabelTpThruPins, (DbHdr().flags & kHdrThruPinsTestPoints) != 0,
              kItemTpThruPins);
    // The pitch is shown through ValueFormat, and TestPointOk turns the text back with ValueParse.
    FormText(form, kLabelTpPitch, ValueFormat(g_edit.testPointPitch), kItemTpPitch);
    return EHost().runForm(&form, &TestPointOk) ? 1 : 0;
}
