// Footprint selection and alternate assignment on the sample board's U1
// (DIP8 on the top side) with alternates given as attributes: the
// footprints offered, the refusals, a choice that changes nothing, one
// that flips the component, one that assigns an alternate keeping the
// former footprints among the alternates; each checked by dump identity
// after one Undo.
#include <gtest/gtest.h>

#include "db/symbols.h"
#include "edit/compedit.h"
#include "edit/compsym.h"
#include "edit/forms.h"
#include "edit/kindhandlers_obj.h"
#include "edit/support/objdialogfixture.h"

namespace {

class CompSymTest : public ObjDialogTest {
  protected:
    void SetUp() override {
        ObjDialogTest::SetUp();
        u1 = CompFind("U1");
        current(kQueryComp, u1);
    }
    static void PutAlt(int32_t comp, int32_t slot, const char* footprint) {
        Attribute a{};
        a.kind = kAttrAltFootprint;
        a.key1Type = kRecComponent;
        a.key1 = int16_t(comp);
        a.key2 = int16_t(slot);
        a.value1 = int32_t(NameIntern(footprint));
        AttrPut(&a);
    }
    // The footprint name in slot k, "" when empty.
    static std::string Alt(int32_t comp, int32_t slot) {
        Attribute a{};
        if (!AttrFind(kAttrAltFootprint, kRecComponent, comp, slot, &a)) return "";
        return NameText(NameId(a.value1));
    }
    static void SetSides(int32_t c, int16_t symbol, int16_t other, bool bottom) {
        Component r{};
        CompGet(c, &r);
        r.symbol = symbol;
        r.otherSymbol = other;
        r.flags = uint16_t(bottom ? (r.flags | kCompBottomSide) : (r.flags & ~kCompBottomSide));
        CompPut(c, &r);
    }
    int32_t selectFootprint() { return detailsCommand(kCmdSelectFootprint); }
    // Selects the components at a new level, as the Nets or Details
    // selection does.
    static void Select(std::initializer_list<int32_t> comps) {
        AltPush();
        for (int32_t c : comps) {
            Component r{};
            AltSave(kRecComponent, c, &r);
            AltPut(kRecComponent, c, 0, &r);
        }
    }
    int32_t u1 = 0;
    enum : int16_t { kSmd = 1, kDip = 2, kConn = 3 };
};

TEST_F(CompSymTest, TheFootprintsOfferedQualifyForEverySelectedComponent) {
    PutAlt(u1, 1, "CONN3");
    details.script(kFormFootprintSelect, {"cancel"});
    EXPECT_EQ(selectFootprint(), 1);
    ASSERT_EQ(details.formsSeen.size(), 1u);
    EditForm& f = details.formsSeen[0];
    EXPECT_EQ(f.title, "Footprint Selection");
    const std::vector<std::string> offered = {"DIP8", "CONN3"};
    EXPECT_EQ(FormField(f, "Select New Footprint").entries, offered);
    EXPECT_TRUE(details.Has("RESULT No modifications"));
    EXPECT_EQ(AltDepth(), 0);

    // C1 (SMD0805) and J1 (CONN3) share no footprint.
    details.lines.clear();
    Select({CompFind("C1"), CompFind("J1")});
    EXPECT_EQ(UcCompSymSelect(), 0);
    EXPECT_TRUE(details.Has("ALERT No footprint is defined for all selected components"));
    AltPop(false);
}

TEST_F(CompSymTest, NothingSelectedAndNothingChosen) {
    EXPECT_EQ(UcCompSymSelect(), 0);
    EXPECT_TRUE(details.Has("ALERT No components selected"));
    current(kQueryComp, CompCount() + 1); // a component the design lacks
    selectFootprint();
    EXPECT_TRUE(details.Has("NOTE No components selected"));
    // OK without a choice beeps and the dialog stays open.
    current(kQueryComp, u1);
    const std::string before = EditDump();
    details.script(kFormFootprintSelect, {});
    details.script(kFormFootprintSelect, {"cancel"});
    selectFootprint();
    EXPECT_TRUE(details.Has("REFUSE  @Select New Footprint"));
    EXPECT_EQ(EditDump(), before);
}

TEST_F(CompSymTest, ThePresentFootprintChangesNothing) {
    PutAlt(u1, 1, "CONN3");
    const std::string before = EditDump();
    details.script(kFormFootprintSelect, {"Select New Footprint=DIP8"});
    selectFootprint();
    EXPECT_EQ(EditDump(), before);
}

TEST_F(CompSymTest, TheMirroredFootprintFlipsTheComponent) {
    SetSides(u1, kDip, kSmd, false);
    const std::string before = EditDump();
    details.script(kFormFootprintSelect, {"Select New Footprint=SMD0805"});
    selectFootprint();
    EXPECT_TRUE(details.Has("RESULT Modifications completed"));
    EXPECT_EQ(CompRef(u1)->symbol, kSmd);
    EXPECT_EQ(CompRef(u1)->otherSymbol, kDip);
    EXPECT_NE(CompRef(u1)->flags & kCompBottomSide, 0);
    undo();
    EXPECT_EQ(EditDump(), before);
}

TEST_F(CompSymTest, ATopSideAlternateKeepsTheFormerFootprintInItsSlot) {
    PutAlt(u1, 2, "CONN3");
    PutAlt(u1, -2, "SMD0805");
    const std::string before = EditDump();
    details.script(kFormFootprintSelect, {"Select New Footprint=CONN3"});
    selectFootprint();
    EXPECT_EQ(CompRef(u1)->symbol, kConn);
    EXPECT_EQ(CompRef(u1)->otherSymbol, kSmd);
    EXPECT_EQ(CompRef(u1)->flags & kCompBottomSide, 0);
    EXPECT_EQ(Alt(u1, 2), "DIP8");
    // DIP8 had no twin: the slot beside it does not keep CONN3's.
    EXPECT_EQ(Alt(u1, -2), "");
    EXPECT_NE(DbHdr().flags & kHdrAttrKind3, 0);
    undo();
    EXPECT_EQ(EditDump(), before);
    EXPECT_EQ(Alt(u1, 2), "CONN3");
}

TEST_F(CompSymTest, ATwinTheDesignLacksIsTakenAsNone) {
    PutAlt(u1, 1, "CONN3");
    PutAlt(u1, -1, "GHOST");
    details.script(kFormFootprintSelect, {"Select New Footprint=CONN3"});
    selectFootprint();
    EXPECT_EQ(CompRef(u1)->symbol, kConn);
    EXPECT_EQ(CompRef(u1)->otherSymbol, 0);
    EXPECT_EQ(Alt(u1, 1), "DIP8");
}

TEST_F(CompSymTest, ABottomSideComponentKeepsItsFootprintsInBottomSideOrder) {
    SetSides(u1, kSmd, kDip, true); // SMD0805 below, DIP8 its top twin
    PutAlt(u1, 2, "CONN3");
    const std::string before = EditDump();
    Select({u1});
    Component r{};
    AltSave(kRecComponent, u1, &r);
    assignAltSym(u1, &r, kConn);
    AltPop(true);
    EXPECT_EQ(Alt(u1, -2), "SMD0805");
    EXPECT_EQ(Alt(u1, 2), "DIP8");
    // An alternate for the top side takes the component to the top side.
    EXPECT_EQ(CompRef(u1)->symbol, kConn);
    EXPECT_EQ(CompRef(u1)->flags & kCompBottomSide, 0);
    undo();
    EXPECT_EQ(EditDump(), before);
}

TEST_F(CompSymTest, TheComponentsOwnObstaclesAndTextsAreGatheredWithIt) {
    const int32_t j1 = CompFind("J1");
    const int32_t own = AddObstacle(kObsDetail, 1, kObsNoNet, {{0, 0}, {100, 0}}, int16_t(-j1));
    AddObstacle(kObsDetail, 1, kObsNoNet, {{0, 0}, {100, 0}}); // the board's
    Select({j1});
    compGatherObjects();
    std::vector<int32_t> obstacles;
    std::vector<uint8_t> image(kRecordImageMax);
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltItemHeader h{};
        AltGet(n, &h, image.data());
        if (h.type == kRecObstacle) obstacles.push_back(h.index);
    }
    EXPECT_EQ(obstacles, std::vector<int32_t>{own});
    AltPop(false);
}

} // namespace
