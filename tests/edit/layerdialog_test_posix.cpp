// The layer edit dialog and its jumper lengths on the sample board (layers
// TOP and BOTTOM, both carrying copper; a third layer added where a case
// needs one without copper or a jumper layer): from the Details window
// (30048, then Modify) and over layers saved directly; refusals leave the
// design as it was with the dialog open, and one Undo puts each edit back.
#include <gtest/gtest.h>

#include "db/attrs.h"
#include "db/dbheader.h"
#include "db/layers.h"
#include "db/names.h"
#include "db/value.h"
#include "edit/editstate.h"
#include "edit/forms.h"
#include "edit/kindhandlers_layer.h"
#include "edit/layerdialog.h"
#include "edit/netsmenu.h"
#include "edit/support/kindeditfixture.h"
#include "files/dumpcompare.h"

namespace {

// The padding blanks are part of the labels. The same constants find a field through FormField and
// build the script steps, which have the form label, equals sign, value, so a step and a lookup
// can't drift apart in spelling.
constexpr char kName[] = "Layer Name    ";
constexpr char kNick[] = "Layer NickName";
constexpr char kType[] = "Layer Type   ";
// Unlike the labels above this is a complete script step: the word press, then the button's text
// with its shortcut dots and blanks.
constexpr char kJumpers[] = "press   Jumper Attributes..  ";

// The helpers store layer records directly, without the dialog and its checks. Tests call them
// before taking their "before" dump, so that the dump already holds the added layer or nickname
// and a single Undo can be compared with it.
class LayerDialogTest : public KindEditTest {
  protected:
    void SetUp() override {
        KindEditTest::SetUp();
        // The record numbers are looked up by name, and the asserts stop a test before it could
        // edit record 0.
        top = LayerFind("TOP");
        bottom = LayerFind("BOTTOM");
        ASSERT_GT(top, 0);
        ASSERT_GT(bottom, 0);
    }
    // A layer without copper (flags as given), added to the design.
    static int32_t AddLayer(const char* name, uint16_t flags) {
        // The new record is read back before it is changed, so whatever LayerAdd put in the other
        // fields is kept; only the name and the flags are replaced.
        const int32_t n = LayerAdd();
        Layer r{};
        LayerGet(n, &r);
        r.name = NameIntern(name);
        r.flags = flags;
        LayerPut(n, &r);
        return n;
    }
    // Nothing here looks for a nickname already in use; the duplicate check under test is the
    // dialog's own.
    static void SetNick(int32_t layer, const char* nick) {
        Layer r{};
        LayerGet(layer, &r);
        r.shortName = NameIntern(nick);
        LayerPut(layer, &r);
    }
    int32_t top = 0, bottom = 0;
};

TEST_F(LayerDialogTest, OneLayerFromTheDetailsWindow) {
    current(kQueryLayer, top);
    // The answers are queued before modify() runs, because the dialog takes them while it is open.
    details.script(kFormEditLayer, {"cancel"});
    EXPECT_EQ(modify(), 1);
    ASSERT_EQ(details.formsSeen.size(), 1u);
    EditForm& f = details.formsSeen[0];
    EXPECT_EQ(f.title, "Edit Layer: TOP");
    EXPECT_EQ(FormField(f, kName).text, "TOP");
    EXPECT_TRUE(FormField(f, kName).enabled);
    EXPECT_TRUE(FormField(f, kNick).enabled);
    const EditField& type = FormField(f, kType);
    EXPECT_EQ(type.entries.front(), "Etch Layer   ");
    EXPECT_EQ(type.value, 1); // an etch layer (type 0 or 1)
    EXPECT_TRUE(details.Has("SEND 30048"));
    EXPECT_TRUE(details.Has("PROMPT Select OK to Modify or Cancel to abort"));
    // A cancelled dialog still counts as handled: modify() gives 1, a result line is written and
    // 30050 is broadcast, while the journal is left with no open level.
    EXPECT_TRUE(details.Has("RESULT No modifications"));
    EXPECT_TRUE(details.Has("BROADCAST 30050"));
    EXPECT_EQ(AltDepth(), 0);
}

// Each case queues two scripts for the same form. The first makes the entry that is refused, the
// second cancels the dialog that is still open. The two type cases are refused because TOP carries
// copper, and the nickname case needs BOT on the other layer first.
TEST_F(LayerDialogTest, RefusalsKeepTheDialogOpenAndChangeNothing) {
    SetNick(bottom, "BOT");
    struct Case {
        std::vector<std::string> steps;
        std::string refusal;
    };
    const Case cases[] = {
        {{std::string(kName) + "=BOTTOM"}, refused("Name already exists!", kName)},
        {{std::string(kNick) + "=BOT"}, refused("Nickname already exists!", kNick)},
        {{std::string(kType) + "=Plane Layer  "}, refused("Layer already has etch", kType)},
        {{std::string(kType) + "=Spare Etch   "}, refused("Layer already has etch", kType)},
    };
    current(kQueryLayer, top);
    for (const Case& c : cases) {
        const std::string before = EditDump();
        // The log is emptied for each case, since the same result line is expected every time and
        // one left from the case before would satisfy the check.
        details.lines.clear();
        details.script(kFormEditLayer, c.steps);
        details.script(kFormEditLayer, {"cancel"});
        EXPECT_EQ(modify(), 1);
        EXPECT_TRUE(details.Has(c.refusal)) << c.refusal;
        EXPECT_TRUE(details.Has("RESULT No modifications"));
        EXPECT_EQ(AltDepth(), 0);
        EXPECT_TRUE(DumpsEqual(before, EditDump())) << c.refusal;
    }
}

TEST_F(LayerDialogTest, RenameRemembersTheFormerNameAndUndoes) {
    SetNick(top, "T");
    // Storing a rename record sets the header's rename flag, which Undo
    // leaves set: it is set beforehand so that the dumps compare.
    DbHdr().flags |= kHdrAttrKind3;
    const std::string before = EditDump();
    // The id is kept from before the edit because the rename record stores name ids, not text, and
    // the layer's own record will hold the new name by then.
    const NameId old = LayerRef(top)->name;
    current(kQueryLayer, top);
    details.script(kFormEditLayer, {std::string(kName) + "=COMPONENT", std::string(kNick) + "=C"});
    EXPECT_EQ(modify(), 1);
    EXPECT_TRUE(details.Has("RESULT Modifications completed"));
    EXPECT_TRUE(details.Has("DECLARE &Undo|U on"));
    EXPECT_TRUE(details.Has("OBJINFO 5 1 0 1")); // the layer shown again
    EXPECT_EQ(LayerFind("COMPONENT"), top);
    EXPECT_EQ(LayerFindName2("C"), top);
    Attribute a{};
    // The former name is an attribute attached to the layer: value1 holds the old name's id and
    // value2 the old nickname's, here T.
    ASSERT_TRUE(AttrFind(kAttrNameKind3, kRecLayer, top, 0, &a));
    EXPECT_EQ(a.key2Type, kAttrKeyTypeRename);
    EXPECT_EQ(a.value1, int32_t(old));
    EXPECT_EQ(a.value2, int32_t(NameLookup("T")));
    EXPECT_EQ(a.value3, 0);
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    // A second rename keeps the first former name.
    details.script(kFormEditLayer, {std::string(kName) + "=COMPONENT"});
    modify();
    // The layer is now COMPONENT, so a record rewritten on each rename would hold that name. The
    // check below expects the id of TOP still.
    details.script(kFormEditLayer, {std::string(kName) + "=SIDE1"});
    modify();
    ASSERT_TRUE(AttrFind(kAttrNameKind3, kRecLayer, top, 0, &a));
    EXPECT_EQ(a.value1, int32_t(old));
    EXPECT_EQ(LayerFind("SIDE1"), top);
}

// The layer used here has no copper, as Plane and Spare would otherwise be refused. Undo at the
// end of each pass restores the starting flags, so no case builds on the type set by the one
// before.
TEST_F(LayerDialogTest, TypeReplacesItsBitsOnly) {
    struct Case {
        const char* entry;
        uint16_t type;
    };
    const Case cases[] = {
        {"Plane Layer  ", kLayerTypePlane},
        {"Spare Etch   ", kLayerTypeSpare},
        {"Documentation", kLayerTypeDoc},
        {"Etch Layer   ", kLayerTypeEtch},
    };
    // Bit 4, the direction bits and a jumper bit: only bits 0-3 and 5 go.
    const int32_t spare = AddLayer("INNER", 0x0118);
    for (const Case& c : cases) {
        const std::string before = EditDump();
        current(kQueryLayer, spare);
        details.script(kFormEditLayer, {std::string(kType) + "=" + c.entry});
        EXPECT_EQ(modify(), 1);
        // Worked through: 0x0118 without bits 0-3 and 5 (mask 0x002F) loses 0x0008 and leaves
        // 0x0110, and the chosen type is then or-ed in.
        EXPECT_EQ(LayerRef(spare)->flags, uint16_t(0x0110 | c.type)) << c.entry;
        undo();
        EXPECT_TRUE(DumpsEqual(before, EditDump())) << c.entry;
    }
}

TEST_F(LayerDialogTest, TwoLayersEditOnlyTheirType) {
    // The two layers start with different types, so finding Plane on both shows that each record
    // was written.
    const int32_t inner = AddLayer("INNER", kLayerTypeEtch);
    const int32_t doc = AddLayer("DOC", kLayerTypeDoc);
    const std::string before = EditDump();
    select(kRecLayer, {inner, doc});
    details.script(kFormEditLayer, {std::string(kType) + "=Plane Layer  "});
    EXPECT_EQ(editLayerDialog(), 1);
    const EditForm& f = details.formsSeen.back();
    EXPECT_EQ(f.title, "Edit 2 Layers");
    EXPECT_TRUE(details.Has("FORM 57200 Edit 2 Layers"));
    // With more than one layer selected the name and nickname fields are off, since one text can't
    // serve several layers; only the type stays open.
    EXPECT_FALSE(details.formsSeen[0].fields[0].enabled);
    EXPECT_FALSE(details.formsSeen[0].fields[1].enabled);
    EXPECT_EQ(details.formsSeen[0].fields[2].entries[0], ""); // keep each layer's type
    EXPECT_EQ(details.formsSeen[0].fields[2].value, 1);
    // The dialog was called directly and not through modify(), so the test commits the journal
    // itself before reading the layers and undoing.
    commitAll();
    EXPECT_EQ(LayerRef(inner)->flags & kLayerTypeBits, kLayerTypePlane);
    EXPECT_EQ(LayerRef(doc)->flags & kLayerTypeBits, kLayerTypePlane);
    EXPECT_EQ(LayerRef(inner)->name, NameLookup("INNER"));
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

// Bit 1 of the column mask enables the nickname and bit 2 the type. The name needs more than bit
// 0: masks 0x1 and 0x3 both leave it disabled, and among these cases only 0x7 enables it.
TEST_F(LayerDialogTest, TheTablesColumnsEnableTheFields) {
    struct Case {
        uint64_t columns;
        bool name, nick, type;
    };
    const Case cases[] = {
        {0x7, true, true, true},
        {0x3, false, true, false},
        {0x2, false, true, false},
        {0x4, false, false, true},
        {0x1, false, false, false},
    };
    for (const Case& c : cases) {
        columns(c.columns);
        select(kRecLayer, {top});
        details.script(kFormEditLayer, {"cancel"});
        editLayerDialog();
        // As the dialog is called without modify(), the journal depth is set back to 0 here before
        // the next case opens the dialog again.
        AltAdjustDepth(0);
        const EditForm& f = details.formsSeen.back();
        EXPECT_EQ(f.fields[0].enabled, c.name) << c.columns;
        EXPECT_EQ(f.fields[1].enabled, c.nick) << c.columns;
        EXPECT_EQ(f.fields[2].enabled, c.type) << c.columns;
    }
}

// Two different conditions stop the button: first the board has no jumper layer at all, then it
// has one but the current layer is still TOP. Neither alert closes the layer dialog, which goes on
// to take the cancel step of the same script.
TEST_F(LayerDialogTest, JumperButtonRefusals) {
    current(kQueryLayer, top);
    details.script(kFormEditLayer, {kJumpers, "cancel"});
    modify();
    EXPECT_TRUE(details.Has("ALERT This board has no jumper layers."));
    AddLayer("JUMPERS", kLayerTypeJumper);
    details.lines.clear();
    details.script(kFormEditLayer, {kJumpers, "cancel"});
    modify();
    EXPECT_TRUE(details.Has("ALERT You must select a jumper layer to edit jumpers."));
    EXPECT_EQ(AltDepth(), 0);
}

TEST_F(LayerDialogTest, JumperLengthsAreWrittenAndUndone) {
    const int32_t jumper = AddLayer("JUMPERS", kLayerTypeJumper);
    const std::string before = EditDump();
    // An empty prefix makes the dialog offer its default, which is checked below as W.
    g_edit.jumperPrefix.clear();
    current(kQueryLayer, jumper);
    // The lengths are typed as text made by ValueFormat, so that they read back as exactly 3000
    // and 6000 in the attributes.
    const std::string one = ValueFormat(3000), two = ValueFormat(6000);
    details.script(kFormEditLayer, {kJumpers});
    details.script(kFormJumperLengths, {"Jumper 1: Length=" + one, "Jumper 1: Footprint=jmp1",
                                        "Jumper 2: Length=" + two, "Jumper 2: Footprint=-",
                                        "Jumper 3: Length=0", "Jumper 3: Footprint=JMP3",
                                        "Jumper 4: Length=abc", "Vertical Only         =1",
                                        "Jumper Designator Prefix=JP"});
    // The first pass is refused for the length abc in row 4 and the form stays open. This second
    // pass only empties that field; the entries for the other rows must survive the refusal, as
    // the attribute checks below show.
    details.script(kFormJumperLengths, {"Jumper 4: Length="});
    EXPECT_EQ(modify(), 1);
    EXPECT_TRUE(details.Has(refused("Invalid jumper length", "Jumper 4: Length")));
    EXPECT_TRUE(details.Has("RESULT Modifications completed"));
    // Entry 0 is the layer dialog, entry 1 the jumper form opened from it. The form is recorded as
    // it opened, before the script's entries, hence W although the script types JP.
    const EditForm& shown = details.formsSeen[1];
    EXPECT_EQ(shown.title, "Jumper Lengths");
    EXPECT_EQ(shown.fields[0].text, "W"); // the prefix was empty
    EXPECT_EQ(FormRadioSet(const_cast<EditForm&>(shown), 1), "Horizontal or Vertical");
    EXPECT_EQ(g_edit.jumperPrefix, "JP");
    EXPECT_EQ(LayerRef(jumper)->flags & kLayerDirectionBits, kLayerVerticalOnly);
    Attribute a{};
    // Each jumper row is its own attribute of the layer, told apart by the row number as last key,
    // with the footprint's name id in value1 and the length in value3.
    ASSERT_TRUE(AttrFind(kAttrJumperType, kRecLayer, jumper, 1, &a));
    EXPECT_EQ(a.value1, int32_t(NameLookup("JMP1"))); // upper-cased
    EXPECT_EQ(a.value3, 3000);
    EXPECT_EQ(a.key2Type, kAttrKeyTypeJumper);
    ASSERT_TRUE(AttrFind(kAttrJumperType, kRecLayer, jumper, 2, &a));
    EXPECT_EQ(a.value1, 0); // "-": no footprint
    EXPECT_EQ(a.value3, 6000);
    // The length decides whether a row is stored: row 3 names a footprint but has length 0, so its
    // footprint is dropped too.
    EXPECT_FALSE(AttrFind(kAttrJumperType, kRecLayer, jumper, 3, &a)); // length 0: none
    EXPECT_FALSE(AttrFind(kAttrJumperType, kRecLayer, jumper, 4, &a));
    // The dialog shows what it wrote.
    details.script(kFormEditLayer, {kJumpers, "cancel"});
    details.script(kFormJumperLengths, {"cancel"});
    modify();
    // The jumper form was opened last, from inside the layer dialog, so it is the last one
    // recorded.
    EditForm& again = details.formsSeen.back();
    EXPECT_EQ(FormField(again, "Jumper 1: Length").text, one);
    EXPECT_EQ(FormField(again, "Jumper 1: Footprint").text, "JMP1");
    EXPECT_EQ(FormField(again, "Jumper 2: Footprint").text, "-");
    EXPECT_EQ(FormRadioSet(again, 1), "Vertical Only         ");
}

// The script sets both a jumper row and the direction, and one Undo must take the whole edit back.
TEST_F(LayerDialogTest, JumperEditIsUndone) {
    const int32_t jumper = AddLayer("JUMPERS", kLayerTypeJumper);
    const std::string before = EditDump();
    current(kQueryLayer, jumper);
    details.script(kFormEditLayer, {kJumpers});
    details.script(kFormJumperLengths, {"Jumper 1: Length=" + std::string(ValueFormat(3000)),
                                        "Jumper 1: Footprint=jmp1", "Horizontal Only       =1"});
    EXPECT_EQ(modify(), 1);
    Attribute a{};
    // Checked before the Undo, so that equal dumps afterwards can't come from an edit that stored
    // nothing.
    EXPECT_TRUE(AttrFind(kAttrJumperType, kRecLayer, jumper, 1, &a));
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(LayerDialogTest, MenuSetupAndTheRouteCommands) {
    current(kQueryLayer, top);
    detailsCommand(kCmdMenuSetup);
    EXPECT_TRUE(details.Has("MENU Remove &Routes"));
    EXPECT_TRUE(details.Has("MENU Rem&ove Unlocked Routes"));
    EXPECT_TRUE(details.Has("DECLARE ? off")); // "Find"
    // Remove Routes on the selected layer reaches the route command, which
    // selects through the Details window.
    const NetsSelectProc saved = g_netsSelect;
    // The selection hook is global. It is pointed at the Details window for this one command and
    // put back before the results are checked, so that later tests find it as it was.
    g_netsSelect = [] { return detailsCommand(kCmdSelectCurrent); };
    details.lines.clear();
    EXPECT_EQ(detailsCommand(30366), 1);
    g_netsSelect = saved;
    EXPECT_EQ(details.With("RESULT Unrouted").size(), 1u);
    EXPECT_EQ(AltDepth(), 0);
    // The return value tells whether the handler took the command: menu set-up gives 1, Modify
    // gives 0.
    EXPECT_EQ(fpEditCommand(kCmdMenuSetup), 1);
    EXPECT_EQ(fpEditCommand(kCmdModify), 0);
}

} // namespace
