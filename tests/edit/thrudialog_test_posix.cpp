// The thrucode edit dialog on the sample board (via type VIA24, padstacks
// SMD60X40, ROUND60, SQUARE60, OBLONG80; one user unit is 60 database
// units): from the Details window (a thrucode and its layer as the
// current object) and over images saved directly (the flagged-layer
// selector, a new thrucode); the shape rules and their refusals, the
// jumper pad rule, and one Undo putting each edit back.
#include <gtest/gtest.h>

#include <algorithm>

#include "db/dbheader.h"
#include "db/layers.h"
#include "db/names.h"
#include "db/thru.h"
#include "db/value.h"
#include "edit/forms.h"
#include "edit/kindhandlers_layer.h"
#include "edit/layerdialog.h"
#include "edit/thrudialog.h"
#include "edit/support/kindeditfixture.h"
#include "files/dumpcompare.h"

namespace {

// Ticking this box sets kThruNonPlated, so "1" means not plated. Refusal lines are compared as
// whole strings, so the "&" and the trailing blanks in these labels count.
constexpr char kPlated[] = "Non-Plated        ";
constexpr char kShape[] = "Pad Shape";
constexpr char kPadWidth[] = "Pad &Width: ";
constexpr char kPadHeight[] = "Pad &Height:";
constexpr char kX[] = "&X Offset:  ";
constexpr char kY[] = "&Y Offset:  ";

std::string Set(const char* label, const std::string& value) {
    return std::string(label) + "=" + value;
}
// A length in database units as the user types it.
std::string Db(int32_t v) {
    return ValueFormat(v);
}

// The cases reach the dialog through edit() or modify() for a thrucode in the tables, or through
// editThrucodeDialog() for an image put at a level they opened themselves. The numbers found in
// SetUp are members, so case tables can point to them.
class ThruDialogTest : public KindEditTest {
  protected:
    void SetUp() override {
        KindEditTest::SetUp();
        via = PadstackFind("VIA24");
        smd = PadstackFind("SMD60X40");
        round = PadstackFind("ROUND60");
        // The jumper pad case relies on VIA24 being via type 1. The other two must lie above
        // viaCount, because numbers up to it are vias and follow stricter shape rules.
        ASSERT_EQ(via, 1);
        ASSERT_GT(smd, DbHdr().viaCount);
        ASSERT_GT(round, DbHdr().viaCount);
    }
    // Copies the first element of the pad, so the result does not follow later edits.
    static PadShape Pad(int32_t thru, int32_t layer) { return ThruRef(thru)->layer[layer].shape[0]; }
    // Modify from the Details window on the thrucode's layer (0: all).
    int32_t edit(int32_t thru, int32_t layer, std::vector<std::string> steps) {
        current(kQueryThru, thru, layer);
        details.script(kFormEditThru, std::move(steps));
        return modify();
    }
    int32_t via = 0, smd = 0, round = 0;
};

TEST_F(ThruDialogTest, FieldsOfOnePadAndOfSeveral) {
    details.script(kFormEditThru, {"cancel"});
    current(kQueryThru, smd, 1);
    modify();
    // This reference points into formsSeen and may dangle once another form is shown, because the
    // vector can move. Finish with it before the next modify().
    EditForm& one = details.formsSeen.back();
    EXPECT_EQ(one.title, "Edit Thrucode Layer");
    const EditField& shape = FormField(one, kShape);
    EXPECT_EQ(shape.entries.size(), 8u);
    // The list's value counts from 1, hence the - 1.
    EXPECT_EQ(shape.entries[size_t(shape.value - 1)], "Rectangle");
    // With 60 database units to the user unit, 3600 by 2400 is the 60 by 40 pad of the name.
    EXPECT_EQ(FormField(one, kPadWidth).text, Db(3600));
    EXPECT_EQ(FormField(one, kPadHeight).text, Db(2400));
    EXPECT_EQ(FormField(one, kX).text, Db(0));
    EXPECT_TRUE(details.Has("REFRESH 1")); // the display after the dialog
    details.script(kFormEditThru, {"cancel"});
    current(kQueryThru, round, 0);
    modify();
    EditForm& all = details.formsSeen.back();
    EXPECT_EQ(all.title, "Edit Thrucode");
    EXPECT_EQ(FormField(all, kShape).entries[0], ""); // keep each pad's shape
    EXPECT_EQ(FormField(all, kShape).value, 1);
    EXPECT_EQ(FormField(all, kPadWidth).text, Db(3600)); // both pads agree
    EXPECT_EQ(AltDepth(), 0);
}

TEST_F(ThruDialogTest, RefusalsKeepTheDialogOpenAndChangeNothing) {
    struct Case {
        int32_t* thru;
        std::vector<std::string> steps;
        const char* text;
        const char* field;
    };
    // An offset may not exceed half the pad's size: a width of 1800 allows 900, so 1200 is too
    // large, and the same holds for the height with -1200. When both sizes are negative, the
    // height is reported first.
    const Case cases[] = {
        {&smd, {Set(kPadWidth, "abc")}, "Cannot convert width", kPadWidth},
        {&smd, {Set(kPadHeight, "x1")}, "Cannot convert height", kPadHeight},
        {&smd, {Set(kX, "?")}, "Cannot convert X offset", kX},
        {&smd, {Set(kY, "y?")}, "Cannot convert Y offset", kY},
        {&via, {Set(kPlated, "1")}, "Vias really should be plated", kPlated},
        {&via, {Set(kShape, "Oval")}, "Vias must be round, square, or undefined", kShape},
        {&smd, {Set(kPadHeight, "-" + Db(600))}, "Height cannot be negative.", kPadHeight},
        {&smd, {Set(kPadWidth, "-" + Db(600)), Set(kPadHeight, "-" + Db(600))},
         "Height cannot be negative.", kPadHeight},
        {&smd, {Set(kPadWidth, "-" + Db(600))}, "Width cannot be negative.", kPadWidth},
        {&round, {Set(kPadWidth, Db(2400)), Set(kPadHeight, Db(3000))}, "Width and height must be equal.",
         kPadWidth},
        {&round, {Set(kX, Db(60))}, "Offsets cannot be used.", kX},
        {&smd, {Set(kPadWidth, Db(1800)), Set(kX, Db(1200))}, "X Offset too large.", kX},
        {&smd, {Set(kPadHeight, Db(1800)), Set(kY, "-" + Db(1200))}, "Y Offset too large.", kY},
    };
    for (const Case& c : cases) {
        const std::string before = EditDump();
        details.lines.clear();
        current(kQueryThru, *c.thru, 1);
        details.script(kFormEditThru, c.steps);
        // The refused form stays open and asks for another script, and this one ends it.
        details.script(kFormEditThru, {"cancel"});
        // Modify answers 1 even when the form is cancelled, so the result line is what tells the
        // two outcomes apart.
        EXPECT_EQ(modify(), 1);
        EXPECT_TRUE(details.Has(refused(c.text, c.field))) << c.text;
        EXPECT_TRUE(details.Has("RESULT No modifications"));
        EXPECT_EQ(AltDepth(), 0);
        EXPECT_TRUE(DumpsEqual(before, EditDump())) << c.text;
    }
}

TEST_F(ThruDialogTest, ShapesAndSizesAreStoredAndUndone) {
    struct Case {
        int32_t* thru;
        std::vector<std::string> steps;
        uint8_t code;
        // Distances from the pad's origin to its left, low y, right and high y sides. Each is half
        // the size, minus the offset for the first two and plus it for the others. A height of
        // 2400 with a Y offset of -300 gives 1200 + 300 = 1500 and 1200 - 300 = 900.
        int32_t ext[4];
    };
    // An empty height takes the width on round and square pads. The 900 offset on an 1800 wide
    // rectangle is exactly half the width and is still accepted.
    const Case cases[] = {
        // A round pad given only its width takes it as its height.
        {&round, {Set(kPadWidth, Db(2400)), Set(kPadHeight, "")}, kPadRound, {1200, 1200, 1200, 1200}},
        // A rectangle 30 wide with an X offset of 15: left 0, right 30.
        {&smd, {Set(kPadWidth, Db(1800)), Set(kX, Db(900))}, kPadRect, {0, 1200, 1800, 1200}},
        {&smd, {Set(kShape, "Oblong"), Set(kY, "-" + Db(300))}, kPadOblong, {1800, 1500, 1800, 900}},
        {&smd, {Set(kShape, "Undefined")}, kPadUndef, {0, 0, 0, 0}},
        // A via may be square.
        {&via, {Set(kShape, "Square"), Set(kPadWidth, Db(3000)), Set(kPadHeight, "")}, kPadSquare,
         {1500, 1500, 1500, 1500}},
        {&round, {Set(kPlated, "1"), Set(kShape, "Oval"), Set(kPadWidth, Db(4800)), Set(kPadHeight, Db(2400))},
         kPadOval, {2400, 1200, 2400, 1200}},
    };
    for (const Case& c : cases) {
        const std::string before = EditDump();
        details.lines.clear();
        EXPECT_EQ(edit(*c.thru, 1, c.steps), 1);
        // The display is refreshed once the change is in the tables.
        const auto& l = details.lines;
        const auto done = std::find(l.begin(), l.end(), "RESULT Modifications completed");
        // The search starts at the result line, because a refresh recorded before it would not
        // show the stored pad. If the result line is missing, the search starts at the end and
        // fails too.
        EXPECT_NE(std::find(done, l.end(), "REFRESH 1"), l.end()) << c.steps[0];
        const PadShape s = Pad(*c.thru, 1);
        EXPECT_EQ(s.code, c.code) << c.steps[0];
        for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(s.ext[k], c.ext[k]) << c.steps[0] << " " << k;
        // Takes the edit back so that the next case starts from the same board.
        undo();
        EXPECT_TRUE(DumpsEqual(before, EditDump())) << c.steps[0];
    }
    // The plating box.
    edit(round, 1, {Set(kPlated, "1")});
    EXPECT_EQ(ThruRef(round)->word8 & kThruNonPlated, kThruNonPlated);
    // The bit is still set from the edit above, so this shows that "0" clears it.
    edit(round, 1, {Set(kPlated, "0")});
    EXPECT_EQ(ThruRef(round)->word8 & kThruNonPlated, 0);
}

TEST_F(ThruDialogTest, AllLayersAndDifferingPadsKeepTheirSizes) {
    // Layer 2 of ROUND60 wider than layer 1.
    ThruCode t{};
    ThruGet(round, &t);
    // Extents of 2400 make this pad 4800 wide, against 3600 on layer 1.
    for (int32_t& e : t.layer[2].shape[0].ext) e = 2400;
    ThruPut(round, &t);
    const std::string before = EditDump();
    // Layer 0 stands for all layers, and a script without steps is a plain OK.
    EXPECT_EQ(edit(round, 0, {}), 1);
    EditForm& f = details.formsSeen.back();
    // Sizes that differ are shown as blanks, and a blank left alone keeps what each pad has.
    EXPECT_EQ(FormField(f, kPadWidth).text, "");
    EXPECT_EQ(FormField(f, kPadHeight).text, "");
    EXPECT_TRUE(DumpsEqual(before, EditDump())); // OK on untouched fields
    // A width given for every layer reaches both pads.
    edit(round, 0, {Set(kPadWidth, Db(3000)), Set(kPadHeight, "")});
    // Half of 3000 on both layers, although the pads differed before.
    EXPECT_EQ(Pad(round, 1).ext[0], 1500);
    EXPECT_EQ(Pad(round, 2).ext[3], 1500);
}

TEST_F(ThruDialogTest, FlaggedLayersAreTakenAndTheirFlagsCleared) {
    AltPush();
    ThruCode t{};
    AltSave(kRecThruCode, round, &t);
    // The flag is set in the journal image and not in the table, and the commit must not carry it
    // there.
    t.layer[2].flags |= kThruPadSelected;
    const int32_t id = AltPut(kRecThruCode, round, 0, &t);
    // The selector lives in the item's header, which exists once AltPut has made the item. So the
    // item is read back by its id, changed and put again.
    AltItemHeader h{};
    std::vector<uint8_t> image(kRecordImageMax);
    AltGet(id, &h, image.data());
    h.word1 = int16_t(kThruSelectFlagged);
    AltItemPut(&h, image.data());
    details.script(kFormEditThru, {Set(kPadWidth, Db(3000)), Set(kPadHeight, "")});
    EXPECT_EQ(editThrucodeDialog(), 1);
    // The dialog was called directly, so the level opened above is still open and the table has
    // not changed yet.
    commitAll();
    EXPECT_EQ(Pad(round, 1).ext[0], 1800); // not flagged: kept
    EXPECT_EQ(Pad(round, 2).ext[0], 1500);
    EXPECT_EQ(ThruRef(round)->layer[2].flags & kThruPadSelected, 0);
}

TEST_F(ThruDialogTest, ANewThrucodeTakesItsPadsFromTheForm) {
    columns(0); // a new thrucode enables every field whatever the table selects
    AltPush();
    ThruCode t{};
    t.name = NameIntern("NEWPAD");
    // One past the last thrucode, so the image has no table row behind it.
    const int32_t index = ThruCount() + 1;
    const int32_t id = AltPut(kRecThruCode, index, 0, &t);
    AltItemHeader h{};
    std::vector<uint8_t> image(kRecordImageMax);
    AltGet(id, &h, image.data());
    // Marks the item as a new record. This, and not the table's selected columns, is what opens
    // all the fields.
    h.flags |= kAltCreated;
    h.word1 = int16_t(kThruSelectAll);
    AltItemPut(&h, image.data());
    details.script(kFormEditThru, {Set(kShape, "Round"), Set(kPadWidth, Db(1200))});
    EXPECT_EQ(editThrucodeDialog(), 1);
    const EditForm& f = details.formsSeen.back();
    // The selector covers all layers, yet a new thrucode gets the title of the single layer form.
    EXPECT_EQ(f.title, "Edit Thrucode Layer");
    for (const EditField& field : f.fields) EXPECT_TRUE(field.enabled) << field.label;
    // The level is not committed, so the pads are read from the journal image. TearDown drops the
    // level.
    AltSave(kRecThruCode, index, &t);
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        EXPECT_EQ(t.layer[l].shapeCount, 1) << l;
        EXPECT_EQ(t.layer[l].shape[0].code, kPadRound) << l;
        EXPECT_EQ(t.layer[l].shape[0].ext[2], 600) << l;
    }
}

TEST_F(ThruDialogTest, APadOfSeveralElementsIsCustom) {
    ThruCode t{};
    ThruGet(round, &t);
    // A second element, a copy of the first moved by 1200, is what makes the pad custom.
    t.layer[1].shapeCount = 2;
    t.layer[1].shape[1] = t.layer[1].shape[0];
    t.layer[1].shape[1].x = 1200;
    ThruPut(round, &t);
    const std::string before = EditDump();
    // The width step is accepted and the form ends with OK, so the unchanged dump below shows that
    // the dialog ignored the value, not that the form was refused.
    EXPECT_EQ(edit(round, 1, {Set(kPadWidth, Db(600))}), 1);
    EditForm& f = details.formsSeen.back();
    const EditField& shape = FormField(f, kShape);
    ASSERT_EQ(shape.entries.size(), 1u);
    EXPECT_EQ(shape.entries[0], "Custom");
    EXPECT_FALSE(shape.enabled);
    EXPECT_FALSE(FormField(f, kX).enabled);
    EXPECT_FALSE(FormField(f, kY).enabled);
    EXPECT_EQ(FormField(f, kPadWidth).text.empty(), false);
    EXPECT_TRUE(DumpsEqual(before, EditDump())); // a custom pad is not reshaped
}

TEST_F(ThruDialogTest, TheJumperPadRuleKeepsVia1AndJ1Alike) {
    // The rule needs a jumper layer and a padstack named J1. Both are written straight to the
    // tables, before the dump that Undo is compared with.
    const int32_t layer = LayerAdd();
    Layer r{};
    LayerGet(layer, &r);
    r.flags = kLayerTypeJumper;
    LayerPut(layer, &r);
    const int32_t j1 = ThruAdd();
    ThruCode t{};
    ThruGet(round, &t);
    t.name = NameIntern("J1");
    // J1 is a copy of ROUND60 and must not carry its record id.
    t.recordId = 0;
    ThruPut(j1, &t);
    const NameId j1Name = ThruRef(j1)->name, viaName = ThruRef(via)->name;
    const std::string before = EditDump();
    // An edit of via type 1 goes to J1, which keeps its name.
    EXPECT_EQ(edit(via, 1, {Set(kPadWidth, Db(3000)), Set(kPadHeight, "")}), 1);
    EXPECT_EQ(Pad(j1, 1).ext[0], 1500);
    // Layer 2 was not edited. J1 began with the pads of ROUND60, so equal sizes here mean that all
    // the via's pads were copied and not just the edited one.
    EXPECT_EQ(Pad(j1, 2).ext[0], Pad(via, 2).ext[0]);
    EXPECT_EQ(ThruRef(j1)->name, j1Name);
    // One undo must restore both records, the edited one and its partner.
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    // An edit of J1 alone goes to via type 1, which keeps its name.
    EXPECT_EQ(edit(j1, 2, {Set(kPadWidth, Db(1800)), Set(kPadHeight, "")}), 1);
    // Half of 1800. The next check looks at layer 1, which this edit did not touch, for the same
    // reason as above.
    EXPECT_EQ(Pad(via, 2).ext[0], 900);
    EXPECT_EQ(Pad(via, 1).ext[0], Pad(j1, 1).ext[0]);
    EXPECT_EQ(ThruRef(via)->name, viaName);
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(ThruDialogTest, MenuSetup) {
    current(kQueryThru, round, 1);
    detailsCommand(kCmdMenuSetup);
    EXPECT_TRUE(details.Has("MENU Modify"));
    // The recording host writes "?" for a command that has no edit label, so this line cannot tell
    // which such command was declared.
    EXPECT_TRUE(details.Has("DECLARE ? on")); // "Find"
}

} // namespace
