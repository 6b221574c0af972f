// The component edit dialog from the Details window on the sample board:
// its refusals (each leaves the design as it was and the dialog open), a
// rename that remembers the former name, and a routing-state flip that
// one Undo puts back.
#include <gtest/gtest.h>

#include "db/comps.h"
#include "db/dbheader.h"
#include "db/names.h"
#include "edit/compedit.h"
#include "edit/forms.h"
#include "edit/objquery.h"
#include "edit/support/kindeditfixture.h"

namespace {

// Edits component U1 through the Details window's modify command and checks the board afterwards.
// SetUp installs a DetailsHost, opens the Design view and makes U1 the window's current object,
// which is what the command then works on. Scripts, recorded lines and forms therefore belong to
// details here, not to the fixture's edit. Tests compare full dumps from before and after, and
// expect the undo level depth to be back at 0 once the dialog is done.
class CompEditTest : public EditTest {
  protected:
    DetailsHost details;
    void SetUp() override {
        EditTest::SetUp();
        EditHostInstall(&details);
        ASSERT_EQ(open(kKindDesign), 1);
        u1 = CompFind("U1");
        ASSERT_GT(u1, 0);
        // Cleared as a whole first, so that no other field of an earlier reference survives beside
        // the new kind and number.
        win()->current = ObjRef{};
        win()->current.kind = uint8_t(kQueryComp);
        win()->current.number = int16_t(u1);
        details.lines.clear();
    }
    void TearDown() override {
        AltAdjustDepth(0);
        EditTest::TearDown();
    }
    int32_t modify() { return detailsCommand(kCmdModify); }
    int32_t u1 = 0;
};

TEST_F(CompEditTest, RefusalsKeepTheDialogOpenAndChangeNothing) {
    struct Case {
        const char* step;
        const char* refusal;
    };
    const char* other = nullptr;
    // Ends with the last component that is not U1; any name already in use would do for the
    // duplicate case.
    for (int32_t c = 1; c <= CompCount(); ++c)
        if (c != u1) other = NameText(CompRef(c)->name);
    ASSERT_NE(other, nullptr);
    const std::string otherName = other;
    const std::string taken = "Edit Component=" + otherName;
    // The last case points into taken, so that string has to outlive the loop.
    const Case cases[] = {
        {"         X=abc", "REFUSE Cannot convert X @         X"},
        {"         Y=1x", "REFUSE Cannot convert Y @         Y"},
        {"  Rotation=zz", "REFUSE Illegal Rotation entry @  Rotation"},
        {taken.c_str(), "REFUSE Comp name already exists! @Edit Component"},
    };
    for (const Case& c : cases) {
        const std::string before = EditDump();
        details.lines.clear();
        // Each bad entry travels with a valid routing change. If a refused form were applied in
        // part, an enabled U1 would become disabled and the dump would differ. The second script
        // cancels the form that the refusal reopens.
        details.script(kFormEditComp, {c.step, "Routing Enabled=0"});
        details.script(kFormEditComp, {"cancel"});
        EXPECT_EQ(modify(), 1);
        EXPECT_TRUE(details.Has(c.refusal)) << c.step;
        EXPECT_TRUE(details.Has("RESULT No modifications")) << c.step;
        EXPECT_EQ(AltDepth(), 0);
        EXPECT_EQ(EditDump(), before) << c.step;
    }
}

TEST_F(CompEditTest, TitleAndFieldsForOneComponent) {
    details.script(kFormEditComp, {"cancel"});
    modify();
    ASSERT_EQ(details.formsSeen.size(), 1u);
    EditForm& f = details.formsSeen[0];
    EXPECT_EQ(f.title, "Edit Component \"U1\"");
    EXPECT_EQ(FormField(f, "Edit Component").text, "U1");
    // The box is the inverse of the stored bit: the flag says disabled, the label says enabled.
    EXPECT_EQ(FormField(f, "Routing Enabled").value,
              (CompRef(u1)->flags & kCompRoutingDisabled) ? 0 : 1);
}

TEST_F(CompEditTest, RoutingFlipIsUndone) {
    const std::string before = EditDump();
    const uint16_t flags = CompRef(u1)->flags;
    const bool enabled = (flags & kCompRoutingDisabled) == 0;
    // The answer is the opposite of the current state, so the test holds whichever way the board
    // has U1. The rotation goes into the same OK, and the single undo below must restore both.
    details.script(kFormEditComp, {std::string("Routing Enabled=") + (enabled ? "0" : "1"),
                                "  Rotation=90"});
    EXPECT_EQ(modify(), 1);
    EXPECT_TRUE(details.Has("RESULT Modifications completed"));
    EXPECT_EQ(CompRef(u1)->flags, uint16_t(flags ^ kCompRoutingDisabled));
    EXPECT_EQ(AltDepth(), 0);
    undo();
    EXPECT_EQ(EditDump(), before);
}

TEST_F(CompEditTest, RenameRemembersTheFormerName) {
    // Taken before the rename, because the attribute is expected to hold the former name's id, not
    // its text. It is looked up by component number, which the rename leaves unchanged.
    const NameId old = CompRef(u1)->name;
    details.script(kFormEditComp, {"Edit Component=U1NEW"});
    EXPECT_EQ(modify(), 1);
    EXPECT_EQ(CompFind("U1NEW"), u1);
    Attribute a{};
    EXPECT_TRUE(AttrFind(kAttrNameKind3, kAttrSubComp, u1, 0, &a));
    EXPECT_EQ(a.value1, int32_t(old));
    EXPECT_NE(DbHdr().flags & kHdrAttrKind3, 0);
}

} // namespace
