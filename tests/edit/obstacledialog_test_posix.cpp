// The obstacle edit dialog and its attachment dialog, driven from the
// Details window (30048, then Modify) and directly over obstacles saved at
// an open level: the fields shown, edits that one Undo takes back, each
// refusal leaving the design as it was with the dialog open on the field
// concerned, net and pin attachment, and moving points into a
// component's frame.
#include <gtest/gtest.h>

#include <cstdio>

#include "db/nets.h"
#include "db/value.h"
#include "edit/compattach.h"
#include "edit/forms.h"
#include "edit/kindmodify.h"
#include "edit/obstacledialog.h"
#include "edit/support/objdialogfixture.h"

namespace {

// Runs the obstacle dialogs from queued scripts and checks the stored obstacles, the recorded
// lines and the forms seen. A script must be queued before the dialog opens; one script serves one
// attempt, so a refused attempt needs a second script that cancels. Tests using modify() take the
// window's command path, while direct calls to editObstacleDialog need a level opened with AltPush
// and the obstacles put into it, and the test closes that level itself. Equal EditDump texts
// before and after stand for an unchanged design.
constexpr char kOutline[] = "Outline       ";
// Entries of the type list are padded with blanks to 14 characters, and the blanks are part of the
// text compared.
constexpr char kCopper[] = "Copper        ";
constexpr char kAvoid[] = "Avoid         ";
constexpr char kDetail[] = "Detail        ";
// Refusals repeat this label after "@" to name the field concerned, so it must match the dialog's
// text exactly.
constexpr char kNet[] = "Net attachment (\"-\" for none):";
constexpr char kPinAttach[] = "Attach to pin      ";
constexpr char kPinName[] = "Pin name       ";

class ObstacleDialogTest : public ObjDialogTest {
  protected:
    // Leaves the copper area current, so a test that calls modify() without choosing an object
    // edits this one.
    void SetUp() override {
        ObjDialogTest::SetUp();
        // A copper area on TOP, open (three points), attached to no net.
        copper = AddObstacle(kObsCopper, 1, kObsNoNet, {{1500, 200}, {1800, 200}, {1800, 600}});
        current(kQueryObstacle, copper);
    }
    // Builds one script step. The label goes in unchanged, because its trailing blanks are part of
    // it.
    std::string Script(const std::string& label, const std::string& value) {
        return label + "=" + value;
    }
    int32_t copper = 0;
};

TEST_F(ObstacleDialogTest, OneObstacleShowsItsValues) {
    current(kQueryObstacle, 2); // "No via" on TOP
    details.script(kFormEditObstacle, {"cancel"});
    EXPECT_EQ(modify(), 1);
    ASSERT_EQ(details.formsSeen.size(), 1u);
    EditForm& f = details.formsSeen[0];
    EXPECT_EQ(f.title, "Edit Obstacle \"2\"");
    EXPECT_EQ(FormField(f, kObsLabelName).text, "2");
    EXPECT_TRUE(FormField(f, kObsLabelName).enabled);
    const EditField& type = FormField(f, kObsLabelType);
    ASSERT_EQ(type.entries.size(), 10u);
    // A list field's value counts from 1, hence the -1 when indexing its entries.
    EXPECT_EQ(type.entries[size_t(type.value - 1)], "No via        ");
    const EditField& layer = FormField(f, kObsLabelLayer);
    EXPECT_EQ(layer.entries[0], "Connections");
    EXPECT_EQ(layer.entries[size_t(layer.value - 1)], "TOP");
    EXPECT_EQ(FormField(f, kObsLabelWidth).text, ValueFormat(60));
    EXPECT_TRUE(details.Has("RESULT No modifications"));
    EXPECT_EQ(AltDepth(), 0);
}

TEST_F(ObstacleDialogTest, AnEditIsStoredAndOneUndoTakesItBack) {
    current(kQueryObstacle, 2);
    const std::string before = EditDump();
    // Taken before the edit, since renaming replaces the id in the record; the attribute checked
    // below must still hold the old one.
    const NameId former = Obs(2).head.name;
    details.script(kFormEditObstacle, {Script(kObsLabelName, "KEEPVIA"), Script(kObsLabelWidth, "3"),
                                       Script(kObsLabelLayer, "BOTTOM"),
                                       Script(kObsLabelType, "Route keepout ")});
    EXPECT_EQ(modify(), 1);
    EXPECT_TRUE(details.Has("RESULT Modifications completed"));
    EXPECT_TRUE(details.Has("DECLARE &Undo|U on"));
    EXPECT_TRUE(details.Has("BROADCAST 30050"));
    const Obstacle r = Obs(2);
    EXPECT_STREQ(NameText(r.head.name), "KEEPVIA");
    // The typed width is in user units and the stored one in database units, so "3" becomes 3 *
    // userUnit.
    EXPECT_EQ(r.head.width, 3 * DbHdr().userUnit);
    EXPECT_EQ(r.head.layer, 2);
    EXPECT_EQ(r.head.kind, kObsRouteKeepout);
    Attribute a{};
    // Renaming also leaves an attribute on the obstacle, with the former name id in value1. The
    // single undo below has to remove it along with the four edited fields.
    ASSERT_TRUE(AttrFind(kAttrNameKind3, kRecObstacle, 2, 0, &a));
    EXPECT_EQ(a.value1, int32_t(former));
    EXPECT_EQ(a.key2Type, kObsAttachRename);
    EXPECT_EQ(AltDepth(), 0);
    undo();
    EXPECT_EQ(EditDump(), before);
}

TEST_F(ObstacleDialogTest, RefusalsKeepTheDialogOpenAndChangeNothing) {
    // An obstacle on every net ("any") and one of kind 12 (matrix).
    const int32_t any = AddObstacle(kObsAvoid, 2, 0, {{5000, 5000}, {6000, 5000}, {6000, 6000}});
    // Net 0 above means attached to every net, whereas kObsNoNet here means attached to none; the
    // two must not be mixed up.
    const int32_t matrix = AddObstacle(kObsMatrix, 1, kObsNoNet, {{7000, 7000}});
    const int32_t detail = AddObstacle(kObsDetail, 1, kObsNoNet, {{8000, 8000}, {9000, 8000}});
    struct Case {
        int32_t obstacle;
        std::vector<std::string> steps;
        const char* refusal;
    };
    // In each refusal the text after "@" is the label of the field the dialog returns to. The
    // Detail case sets type and layer in one attempt, so the layer is judged against the new type,
    // Copper.
    const Case cases[] = {
        {copper, {Script(kObsLabelWidth, "abc")}, "REFUSE Cannot convert width @Obstacle width"},
        {copper, {Script(kObsLabelWidth, "-5")}, "REFUSE Cannot convert width @Obstacle width"},
        {copper, {Script(kObsLabelName, "3")}, "REFUSE Name already exists! @Obstacle name"},
        {copper, {Script(kNet, "NOPE")}, "REFUSE Cannot find net \"NOPE\" @Net attachment (\"-\" for none):"},
        {2, {Script(kNet, "GND")},
         "REFUSE Select \"Outline\", \"Copper\", or \"Copper pour\" for net attachment. @Net attachment "
         "(\"-\" for none):"},
        {detail, {Script(kObsLabelType, kCopper), Script(kObsLabelLayer, "Connections")},
         "REFUSE This obstacle type must be on a single layer. @Obstacle layer"},
        {any, {Script(kObsLabelLayer, "Connections")},
         "REFUSE This obstacle type must be on a single layer. @Obstacle layer"},
        {matrix, {Script(kObsLabelType, kAvoid)}, "REFUSE Cannot modify matrix  @Obstacle Type "},
    };
    for (const Case& c : cases) {
        current(kQueryObstacle, c.obstacle);
        // Taken inside the loop, after the three obstacles were added, so they belong to the state
        // that must not change.
        const std::string before = EditDump();
        // Without this, a line recorded by an earlier case could satisfy the checks of this one.
        details.lines.clear();
        details.formsSeen.clear();
        details.script(kFormEditObstacle, c.steps);
        // Answers the form that the refusal left open. As the attempt was not accepted, the
        // command ends with "No modifications".
        details.script(kFormEditObstacle, {"cancel"});
        EXPECT_EQ(modify(), 1);
        EXPECT_TRUE(details.Has(c.refusal)) << c.refusal;
        EXPECT_TRUE(details.Has("RESULT No modifications")) << c.refusal;
        EXPECT_EQ(AltDepth(), 0);
        EXPECT_EQ(EditDump(), before) << c.refusal;
    }
}

TEST_F(ObstacleDialogTest, OnlyTheSelectedColumnsChange) {
    AltPush();
    Obstacle r{};
    // Called directly, the dialog works on the items of the open level, so obstacle 2 is put into
    // one first.
    AltSave(kRecObstacle, 2, &r);
    AltPut(kRecObstacle, 2, 0, &r);
    // Column 1 only: the width; name, type and layer stay closed.
    details.script(kFormEditObstacle, {Script(kObsLabelWidth, "4")});
    // The argument is a bit mask of columns: bit kObsColumnWidth opens the width field, and the
    // cleared bits keep the other three closed.
    EXPECT_EQ(editObstacleDialog(1 << kObsColumnWidth), 1);
    // Popping with true keeps the level's edits, so Obs can read the new width below.
    AltPop(true);
    EditForm f = details.formsSeen.back();
    EXPECT_FALSE(FormField(f, kObsLabelName).enabled);
    EXPECT_FALSE(FormField(f, kObsLabelType).enabled);
    EXPECT_FALSE(FormField(f, kObsLabelLayer).enabled);
    EXPECT_EQ(Obs(2).head.width, 4 * DbHdr().userUnit);
    EXPECT_EQ(Obs(2).head.kind, kObsNoVia);
    EXPECT_EQ(Obs(2).head.layer, 1);
}

TEST_F(ObstacleDialogTest, NetAttachmentByNameAndItsRemoval) {
    // Looked up as typed, then upper-cased.
    details.script(kFormEditObstacle, {Script(kNet, "gnd")});
    modify();
    EXPECT_EQ(Obs(copper).head.net, NetFind("GND"));
    // "-" removes it without a question.
    details.lines.clear();
    details.script(kFormEditObstacle, {Script(kNet, "-")});
    modify();
    EXPECT_EQ(Obs(copper).head.net, kObsNoNet);
    // The lines were cleared before the second edit, so this covers the removal and not the lookup
    // of "gnd".
    EXPECT_TRUE(details.With("CONFIRM").empty());
}

TEST_F(ObstacleDialogTest, APinAttachmentIsReplacedOnlyAfterTheQuestion) {
    Obstacle r = Obs(copper);
    // A negative net is a pin attachment holding the negated pin number, so -2 means pin 2. It is
    // written directly to start from that state without the attachment dialog.
    r.head.net = -2;
    ObsPut(copper, &r);
    const std::string before = EditDump();
    // The answer has to be queued before the dialog asks. Declining leaves the form open, which is
    // why a cancel script follows.
    details.answers.push_back(false);
    details.script(kFormEditObstacle, {Script(kNet, "GND")});
    details.script(kFormEditObstacle, {"cancel"});
    modify();
    EXPECT_TRUE(details.Has(
        "CONFIRM This will operation remove existing pin attachment. Continue? -> no"));
    EXPECT_EQ(EditDump(), before);
    // The declined attempt left the pin attached, so the same edit raises the question again; this
    // time it is accepted and needs no cancel.
    details.answers.push_back(true);
    details.script(kFormEditObstacle, {Script(kNet, "GND")});
    modify();
    EXPECT_EQ(Obs(copper).head.net, NetFind("GND"));
}

TEST_F(ObstacleDialogTest, AKindThatCannotCarryTheAttachmentIsRefused) {
    struct Case {
        int16_t net;
        const char* refusal;
    };
    // The sign of net decides the refusal when the type becomes Avoid: -1 is a pin attachment and
    // 1 a net attachment.
    const Case cases[] = {
        {-1, "REFUSE Only \"Outline\" and \"Copper\" obstacles can have pin attachment. @Net "
             "attachment (\"-\" for none):"},
        {1, "REFUSE Avoid cannot have net attachment. @Net attachment (\"-\" for none):"},
    };
    for (const Case& c : cases) {
        Obstacle r = Obs(copper);
        r.head.net = c.net;
        ObsPut(copper, &r);
        // Taken after ObsPut, so the attachment prepared for this case counts as part of the
        // unchanged design.
        const std::string before = EditDump();
        details.lines.clear();
        details.script(kFormEditObstacle, {Script(kObsLabelType, kAvoid)});
        details.script(kFormEditObstacle, {"cancel"});
        modify();
        EXPECT_TRUE(details.Has(c.refusal)) << c.refusal;
        EXPECT_EQ(EditDump(), before);
    }
}

TEST_F(ObstacleDialogTest, AClosedKindGetsItsFirstPointAppended) {
    // A Detail line of three points becomes a Place outline: closed.
    const int32_t line = AddObstacle(kObsDetail, 1, kObsNoNet, {{0, 0}, {100, 0}, {100, 100}});
    current(kQueryObstacle, line);
    details.script(kFormEditObstacle, {Script(kObsLabelType, "Place outline ")});
    modify();
    const Obstacle r = Obs(line);
    // The three points do not end where they began, so a copy of pt[0], (0, 0), is appended as
    // pt[3] and the count goes from 3 to 4.
    ASSERT_EQ(r.head.count, 4);
    EXPECT_EQ(r.pt[3].x, 0);
    EXPECT_EQ(r.pt[3].y, 0);
    // A full obstacle gets no 1,001st point.
    std::vector<std::pair<int32_t, int32_t>> points;
    // Builds a zigzag (0,0), (10,10), (20,0) and so on. With 1,000 points the last is (9990,10),
    // which differs from the first, so closing it would need one more point.
    for (int32_t i = 0; i < kObsMaxPoints; ++i) points.push_back({i * 10, (i % 2) * 10});
    const int32_t full = AddObstacle(kObsDetail, 1, kObsNoNet, points);
    current(kQueryObstacle, full);
    details.script(kFormEditObstacle, {Script(kObsLabelType, "Place outline ")});
    modify();
    // A full point table does not block the change of type; the closing point is simply left out.
    EXPECT_EQ(Obs(full).head.kind, kObsPlaceOutline);
    EXPECT_EQ(Obs(full).head.count, kObsMaxPoints);
}

TEST_F(ObstacleDialogTest, SeveralObstaclesKeepWhatIsNotChosen) {
    AltPush();
    Obstacle r{};
    // Both obstacles go into the same level, and the dialog edits the items of that level
    // together, as its title "2 obstacles" shows.
    for (int32_t o : {2, copper}) {
        AltSave(kRecObstacle, o, &r);
        AltPut(kRecObstacle, o, 0, &r);
    }
    details.script(kFormEditObstacle, {Script(kObsLabelWidth, "2")});
    EXPECT_EQ(editObstacleDialog(kEditColumnsAll), 1);
    EditForm f = details.formsSeen.back();
    EXPECT_EQ(f.title, "2 obstacles");
    // A name already in use is refused, so one typed name could not serve both obstacles.
    EXPECT_FALSE(FormField(f, kObsLabelName).enabled);
    EXPECT_EQ(FormField(f, kObsLabelType).value, 1); // the keep entry
    AltPop(true);
    EXPECT_EQ(Obs(2).head.kind, kObsNoVia);
    EXPECT_EQ(Obs(copper).head.kind, kObsCopper);
    EXPECT_EQ(Obs(2).head.layer, 1);
    // Width was the one field scripted, so both obstacles take it, while their differing types
    // survive through the keep entry.
    EXPECT_EQ(Obs(2).head.width, 2 * DbHdr().userUnit);
    EXPECT_EQ(Obs(copper).head.width, 2 * DbHdr().userUnit);
}

TEST_F(ObstacleDialogTest, TheHandlersOfferModifyAndShowTheObjectAgain) {
    struct Case {
        int32_t kind, number;
        bool footprint;
    };
    const Case cases[] = {{kQueryComp, 1, true}, {kQueryObstacle, 1, false}, {kQueryText, 1, false}};
    for (const Case& c : cases) {
        current(c.kind, c.number);
        details.lines.clear();
        EXPECT_EQ(detailsCommand(kCmdMenuSetup), 1);
        EXPECT_TRUE(details.Has("MENU Modify")) << c.kind;
        // Compares with the expected flag instead of just requiring the entry, so it also fails if
        // an obstacle or text offers footprint selection.
        EXPECT_EQ(details.Has("MENU Select F&ootprint"), c.footprint) << c.kind;
    }
    current(kQueryObstacle, copper);
    details.lines.clear();
    details.script(kFormEditObstacle, {Script(kObsLabelWidth, "2")});
    modify();
    const std::vector<std::string> flow = {"SEND 30048",
                                           "PROMPT Select OK to Modify or Cancel to abort"};
    ASSERT_GE(details.lines.size(), 2u);
    // The switch to selection must be the first line recorded; the prompt may come anywhere after
    // it.
    EXPECT_EQ(details.lines[0], flow[0]);
    EXPECT_TRUE(details.Has(flow[1]));
    char shown[64];
    // The fields are kind, number, sub-number and show flag. The casts to int match %d, since
    // variadic arguments are not converted to the format.
    std::snprintf(shown, sizeof shown, "OBJINFO %d %d 0 1", int(kQueryObstacle), int(copper));
    EXPECT_TRUE(details.Has(shown));
}

TEST_F(ObstacleDialogTest, ANewObstacleWithoutPointsCannotBeAttached) {
    AltPush();
    Obstacle r{};
    r.head.kind = kObsCopper;
    r.head.layer = 1;
    r.head.net = kObsNoNet;
    // The index one past the table stands for an obstacle that does not exist yet, and the zeroed
    // record gives it a point count of 0.
    const int32_t id = AltPut(kRecObstacle, ObsCount() + 1, 0, &r);
    AltItemHeader h{};
    AltGet(id, &h, &r);
    // The item is read back to get its header, marked as created and written again, so that the
    // dialog sees a new obstacle and not an edit of a stored one.
    h.flags |= kAltCreated;
    AltItemPut(&h, &r);
    // Both steps belong to one form: the button raises an alert without opening the attachment
    // form, and the cancel then closes the obstacle form.
    details.script(kFormEditObstacle, {"press Comp attachment..", "cancel"});
    EXPECT_EQ(editObstacleDialog(kEditColumnsAll), 0);
    EXPECT_TRUE(details.Has("ALERT New obstacles must be started before attachment."));
    EXPECT_EQ(details.formsSeen.size(), 1u);
    // Popping with false discards the level, and the unfinished obstacle with it.
    AltPop(false);
}

// ---- attachment ----------------------------------------------------------

class ObstacleAttachTest : public ObstacleDialogTest {
  protected:
    void SetUp() override {
        ObstacleDialogTest::SetUp();
        j1 = CompFind("J1");
        // Puts J1 at (1000, 0) unturned, so the expected local coordinates below are easy to work
        // out.
        MoveComp(j1, 1000, 0, 0);
    }
    // Only queues the scripts, so modify() must follow. The outer script has no cancel: once the
    // attachment form is accepted, the obstacle form is accepted too.
    void attach(std::vector<std::string> steps) {
        details.script(kFormEditObstacle, {"press Comp attachment.."});
        details.script(kFormCompAttach, std::move(steps));
    }
    int32_t j1 = 0;
};

TEST_F(ObstacleAttachTest, PointsMoveIntoTheComponentsFrameAndBack) {
    const std::string before = EditDump();
    attach({"Attach to Component=1", "Component name =j1"});
    modify();
    Obstacle r = Obs(copper);
    // The sign of owner tells the kind: a negated component number for a component, a positive
    // symbol number for a footprint, and 0 for none.
    EXPECT_EQ(r.head.owner, -j1);
    // The board point (1500, 200) less J1's position (1000, 0) gives (500, 200).
    EXPECT_EQ(r.pt[0].x, 500);
    EXPECT_EQ(r.pt[0].y, 200);
    undo();
    EXPECT_EQ(EditDump(), before);

    // A component turned a quarter: attaching and then detaching puts
    // every point back where it was.
    MoveComp(j1, 1000, 0, 5400);
    attach({"Attach to Footprint=1", "Component name =J1"});
    modify();
    r = Obs(copper);
    EXPECT_EQ(r.head.owner, CompRef(j1)->symbol);
    // The offset from J1 is again (500, 200), but undoing the quarter turn maps (x, y) to (y, -x),
    // which gives (200, -500).
    EXPECT_EQ(r.pt[0].x, 200);
    EXPECT_EQ(r.pt[0].y, -500);
    attach({"None               =1"});
    modify();
    r = Obs(copper);
    EXPECT_EQ(r.head.owner, 0);
    // Detaching turns (200, -500) back to (500, 200) and adds J1's position, which gives (1500,
    // 200).
    EXPECT_EQ(r.pt[0].x, 1500);
    EXPECT_EQ(r.pt[0].y, 200);
}

TEST_F(ObstacleAttachTest, TheDialogShowsTheComponentOfTheOwner) {
    current(kQueryObstacle, 4); // owned by the footprint DIP8
    details.script(kFormEditObstacle, {"press Comp attachment..", "cancel"});
    details.script(kFormCompAttach, {"cancel"});
    modify();
    // Forms are recorded in the order they open, so index 0 is the obstacle form and index 1 the
    // attachment form.
    ASSERT_EQ(details.formsSeen.size(), 2u);
    EditForm& f = details.formsSeen[1];
    EXPECT_EQ(f.title, "Comp/Footprint Attachment");
    EXPECT_EQ(FormField(f, kAttachFootprint).value, 1);
    // The owner holds just a footprint number, so the dialog has to find a component that uses
    // DIP8, here U1.
    EXPECT_EQ(FormField(f, kAttachCompName).text, "U1");
}

TEST_F(ObstacleAttachTest, PinAttachment) {
    // The pin name is typed in lower case and still finds SIG, pin 2 of J1, stored as -2.
    attach({"Attach to Component=1", "Component name =J1", std::string(kPinAttach) + "=1",
            std::string(kPinName) + "=sig"});
    modify();
    EXPECT_EQ(Obs(copper).head.net, -2);
    // A net-attached obstacle asks before its net gives way to a pin.
    Obstacle r = Obs(copper);
    // Replaces the pin attachment made above with net 1 and no owner, so the second round starts
    // from a net attachment and has to ask.
    r.head.net = 1;
    r.head.owner = 0;
    ObsPut(copper, &r);
    details.answers.push_back(true);
    attach({"Attach to Component=1", "Component name =J1", std::string(kPinAttach) + "=1",
            std::string(kPinName) + "=VCC"});
    modify();
    EXPECT_TRUE(details.Has(
        "CONFIRM This operation will remove existing net attachment. Continue? -> yes"));
    // VCC is pin 3 of J1, hence -3.
    EXPECT_EQ(Obs(copper).head.net, -3);
}

TEST_F(ObstacleAttachTest, RefusalsKeepTheDialogOpenAndChangeNothing) {
    const std::string pin = std::string(kPinAttach) + "=1";
    struct Case {
        std::vector<std::string> steps;
        const char* refusal;
    };
    // A pin number means nothing without a component, so the pin choice combined with "None" is
    // refused on the component name and not on the pin field.
    const Case cases[] = {
        {{"Attach to Component=1", "Component name ="},
         "REFUSE A Component name must be entered. @Component name "},
        {{"Attach to Component=1", "Component name =NOPE"},
         "REFUSE Component name not found. @Component name "},
        {{"None               =1", pin},
         "REFUSE Pin attached Obstacles need Comp/Footprint attachment @Component name "},
        {{"Attach to Component=1", "Component name =J1", pin, std::string(kPinName) + "="},
         "REFUSE A pin name must be entered. @Pin name       "},
        {{"Attach to Component=1", "Component name =J1", pin, std::string(kPinName) + "=X9"},
         "REFUSE Pin name not found. @Pin name       "},
    };
    for (const Case& c : cases) {
        const std::string before = EditDump();
        details.lines.clear();
        // The trailing cancel belongs to the obstacle form and is used after the attachment form
        // has closed.
        details.script(kFormEditObstacle, {"press Comp attachment..", "cancel"});
        details.script(kFormCompAttach, c.steps);
        // The refusal keeps the attachment form open, so it needs its own cancel before control
        // returns to the obstacle form.
        details.script(kFormCompAttach, {"cancel"});
        modify();
        EXPECT_TRUE(details.Has(c.refusal)) << c.refusal;
        EXPECT_EQ(EditDump(), before) << c.refusal;
    }
}

} // namespace
