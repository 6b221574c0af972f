// The preference, pattern, Find and Draw Layer dialogs on the fake dialog
// over the sample: what their items show, what OK stores, what a refused
// OK keeps (the alert, the focus, the header), and the commands that open
// them.
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/dbheader.h"
#include "db/records.h"
#include "db/symbols.h"
#include "db/value.h"
#include "headless/headless.h"
#include "shell/dispatch.h"
#include "shell/fakedialog.h"
#include "shell/finddialogs.h"
#include "shell/findlayer.h"
#include "shell/prefdialogs.h"
#include "shell/prefs.h"
#include "shell/samplefixture.h"
#include "shell/shellids.h"
#include "shell/shellstate.h"

namespace {

// Drives modal dialogs without a user: Then queues a step, and the dialog function or command
// called afterwards runs it against the dialog on show. Inside the step a test types, presses OK
// or Cancel and checks refusals while the dialog is still open; after the call returns it checks
// what was stored or posted. The step must therefore be queued before the dialog is opened. Values
// live in the shared design header or in texts the dialogs remember between openings, which is why
// the fixture resets those texts around each test.
class PrefDialogsTest : public SampleShellTest {
  protected:
    FakeDialogUi ui;
    void SetUp() override {
        SampleShellTest::SetUp();
        DialogUiInstall(&ui);
        // The Find text and the net pattern outlive a dialog, so they are emptied here; otherwise
        // a test expecting an empty field would depend on the one before it.
        FindDialogsReset();
        NetPatternSet("");
    }
    void TearDown() override {
        DlgReset();
        // The installed pointer refers to a member of this fixture, so it must be cleared before
        // the fixture is destroyed.
        DialogUiInstall(nullptr);
        FindDialogsReset();
        SampleShellTest::TearDown();
    }
    // Queues one modal run: the step acts on the dialog the run shows.
    void Then(std::function<void(FakeDialog*)> step) { ui.runs.push_back(step); }
    static void Type(FakeDialog* d, int16_t item, const char* text) { d->SetText(item, text); }
    // Presses OK; true when the dialog accepted it (the hit went through).
    static bool Ok(FakeDialog* d) { return !FakePress(d, kItemOk); }
    // Searches the lines the host has recorded so far, not just the latest, so each refusal within
    // a test expects a different text.
    bool Alerted(const std::string& text) { return host.Has("Alert " + text); }
};

TEST_F(PrefDialogsTest, UnitsShowsTheHeaderAndStoresTheChosenUnit) {
    DbHdr().unitKind = 2; // inches
    // Cleared so that the flag tells the two outcomes apart: still 0 after the refused OK, 1 after
    // the accepted one.
    DbHdr().modified = 0;
    int32_t userUnit = DbHdr().dispUserUnit;
    std::string shown;
    Then([&](FakeDialog* d) {
        const FakeDialog::Item& popup = d->items[3];
        ASSERT_EQ(popup.entries.size(), 7u);
        EXPECT_EQ(popup.entries[0].text, "Mils (m)");
        EXPECT_EQ(popup.entries[5].value, 0); // "User Units (uu)"
        EXPECT_EQ(popup.selected, 1);         // inches
        shown = d->Text(5);
        // An unreadable precision: the alert, the focus, nothing stored.
        Type(d, 5, "abc");
        EXPECT_FALSE(Ok(d));
        EXPECT_TRUE(Alerted("Cannot convert precision"));
        EXPECT_EQ(d->focused, 5);
        EXPECT_EQ(DbHdr().modified, 0);
        // Back to the shown text, millimetres chosen.
        Type(d, 5, shown.c_str());
        // The second argument is the entry's position, not the unit kind: position 3 is stored as
        // kind 4, just as kind 2 was shown at position 1.
        d->SelectEntry(3, 3);
        EXPECT_TRUE(Ok(d));
    });
    FrameCommand(kCmdUnitsDialog);
    EXPECT_EQ(ui.lines.front(), "run 1013 Display Units");
    EXPECT_EQ(DbHdr().unitKind, 4);
    EXPECT_EQ(DbHdr().dispUserUnit, userUnit); // the shown text is not read back rounded
    EXPECT_EQ(DbHdr().modified, 1);
}

TEST_F(PrefDialogsTest, GridsOkWithoutChangesKeepsEveryValue) {
    // Inches shown to the hundredth (a user unit of 0.01"): grids that are
    // not whole hundredths are shown rounded.
    DbHeader h;
    DbGetHeader(&h);
    h.unitKind = 2;
    h.scale = h.unitSize;
    // Adding 0.5 before the cast rounds to the nearest whole count of system units; with a
    // unitSize of 0.00001, for instance, 0.01 inch becomes 1000.
    h.dispUserUnit = int32_t(0.01 / h.unitSize + 0.5);
    DbPutHeader(&h);
    GridValues before = GridsFromHeader(DbHdr());
    // Guards the test's premise: the shown routing grid must parse to a different number, or
    // reading the text back would go unnoticed.
    ASSERT_NE(ValueParse(GridValueText(before.route), false), before.route);
    Then([&](FakeDialog* d) {
        EXPECT_EQ(d->Value(5), before.allowOffGrid ? 1 : 0);
        EXPECT_EQ(d->focused, 3); // no placement tool: the first field
        EXPECT_TRUE(Ok(d));
    });
    EXPECT_EQ(gridsDialog(), 1);
    GridValues after = GridsFromHeader(DbHdr());
    // Flattens the twelve grid fields into one list so that a single comparison covers them all.
    auto fields = [](const GridValues& v) {
        return std::vector<int32_t>{v.route,  v.via,    v.allowOffGrid, v.allViaTypes, v.dotX,
                                    v.dotY,   v.placeX, v.placeY,       v.detailX,     v.detailY,
                                    v.increment, v.snap};
    };
    EXPECT_EQ(fields(before), fields(after));
}

TEST_F(PrefDialogsTest, GridsRefuseInOrderThenStore) {
    DbHeader h;
    DbGetHeader(&h);
    h.unitKind = 6; // system units: the texts are the integers
    DbPutHeader(&h);
    GridValues before = GridsFromHeader(DbHdr());
    // With the component tool active the dialog starts on the placement grid, item 9, instead of
    // item 3.
    gCurWin->toolState = kToolComponent;
    Then([&](FakeDialog* d) {
        EXPECT_EQ(d->focused, 9); // "Place grid [X,Y]: "
        EXPECT_EQ(d->Text(3), std::to_string(before.route));
        // Two fields are bad at once, so the alert shows which is checked first: the routing grid.
        // Emptying item 3 gets past that check, and the dot grid is refused next.
        Type(d, 3, "0");
        Type(d, 13, "1,x");
        EXPECT_FALSE(Ok(d));
        EXPECT_TRUE(Alerted("Cannot convert routing grid"));
        EXPECT_EQ(d->focused, 3);
        Type(d, 3, "");
        EXPECT_FALSE(Ok(d));
        EXPECT_TRUE(Alerted("Cannot convert dot grid "));
        EXPECT_EQ(d->focused, 13);
        // A refused OK stores nothing, not even fields that passed; grid88 is the header field
        // behind dotX.
        EXPECT_EQ(DbHdr().routeGrid, before.route);
        EXPECT_EQ(DbHdr().grid88, before.dotX);
        Type(d, 13, "100,200");
        Type(d, 6, "25");
        // One number sets both axes, so 300 is stored as X and Y, while "100,200" above sets them
        // separately.
        Type(d, 9, "300");
        d->SetValue(5, before.allowOffGrid ? 0 : 1);
        EXPECT_TRUE(Ok(d));
    });
    EXPECT_EQ(gridsDialog(), 1);
    GridValues after = GridsFromHeader(DbHdr());
    // Item 3 was still empty at the accepted OK, and an empty field keeps the old grid.
    EXPECT_EQ(after.route, before.route);
    // The via grid is not stored as typed: 25 comes back as 24.
    EXPECT_EQ(after.via, 24);
    EXPECT_EQ(after.dotX, 100);
    EXPECT_EQ(after.dotY, 200);
    EXPECT_EQ(after.placeX, 300);
    EXPECT_EQ(after.placeY, 300);
    EXPECT_EQ(after.allowOffGrid, !before.allowOffGrid);
    EXPECT_EQ(after.increment, before.increment);
    // Cancel stores nothing.
    Then([&](FakeDialog* d) {
        Type(d, 3, "999");
        FakePress(d, kItemCancel);
    });
    EXPECT_EQ(gridsDialog(), 0);
    EXPECT_EQ(DbHdr().routeGrid, before.route);
}

TEST_F(PrefDialogsTest, BackupsRangeAndOneJournalLevel) {
    DbHdr().backupMinutes = 15;
    DbHdr().backupEachSweep = 0;
    Then([&](FakeDialog* d) {
        EXPECT_EQ(d->Text(3), "15");
        // One above the upper limit of 1000. The later "0" is the lower limit and is accepted.
        Type(d, 3, "1001");
        EXPECT_FALSE(Ok(d));
        EXPECT_EQ(HeadlessMessages(kHeadlessAlert).back(),
                  "Backup time (in minutes) must be between 0 and 1000.");
        EXPECT_EQ(d->focused, 3);
        // A refused OK must leave no journal level open, or later edits would land inside it.
        EXPECT_EQ(AltDepth(), 0);
        EXPECT_EQ(DbHdr().backupMinutes, 15);
        Type(d, 3, "0");
        d->SetValue(6, 1);
        EXPECT_TRUE(Ok(d));
    });
    FrameCommand(kCmdBackupDialog);
    EXPECT_EQ(DbHdr().backupMinutes, 0);
    EXPECT_EQ(DbHdr().backupEachSweep, 1);
    EXPECT_EQ(AltDepth(), 0);
    // An emptied field keeps the interval.
    DbHdr().backupMinutes = 30;
    // Empty differs from 0: typing "0" stored 0 above, whereas an empty field leaves 30 in place.
    Then([&](FakeDialog* d) {
        Type(d, 3, "");
        EXPECT_TRUE(Ok(d));
    });
    EXPECT_EQ(autoBackupDialog(), 1);
    EXPECT_EQ(DbHdr().backupMinutes, 30);
}

TEST_F(PrefDialogsTest, PatternIsKeptAndNeedsText) {
    Then([&](FakeDialog* d) {
        EXPECT_EQ(d->Text(3), "");
        // An empty pattern is refused and the dialog stays open, so the same step can go on
        // typing.
        EXPECT_FALSE(Ok(d));
        Type(d, 3, "SIG*");
        EXPECT_TRUE(Ok(d));
    });
    EXPECT_EQ(netPatternDialog(), 1);
    EXPECT_EQ(ui.lines.back(), "pending");
    // Lower-case "sig12" matches "SIG*", so this call ignores case.
    EXPECT_TRUE(netNameMatch("sig12", false));
    Then([&](FakeDialog* d) {
        EXPECT_EQ(d->Text(3), "SIG*");
        FakePress(d, kItemCancel);
    });
    EXPECT_EQ(netPatternDialog(), 0);
    EXPECT_STREQ(NetPattern(), "SIG*");
}

TEST_F(PrefDialogsTest, FindKeepsTheDialogUntilATargetAndShowsItAfter) {
    Then([&](FakeDialog* d) {
        EXPECT_EQ(d->Text(5), "Examples:                          ");
        // Each row fails at a different stage: no such component, a known component without that
        // pin, and a text that is neither a coordinate nor a component.
        struct {
            const char* text;
            const char* alert;
        } refused[] = {{"Q9.1", "Cannot find specified component"},
                       {"U1.99", "Pin name/number not found"},
                       {"nothing", "Match not found: Specify X,Y or comp(.pin)"}};
        for (const auto& r : refused) {
            Type(d, 3, r.text);
            EXPECT_FALSE(Ok(d)) << r.text;
            EXPECT_TRUE(Alerted(r.alert)) << r.text;
            EXPECT_EQ(d->focused, 3);
        }
        // No target may be shown while the dialog is refusing; the count of 1 after the command
        // shows the accepted text did it once.
        EXPECT_FALSE(host.Has("ShowTargetPoint 0"));
        Type(d, 3, "U1.7");
        EXPECT_TRUE(Ok(d));
    });
    designCommand(kCmdFind);
    EXPECT_EQ(ui.lines.front(), "run 1016 Find Coordinate or Component Name");
    EXPECT_EQ(host.Count("ShowTargetPoint 0"), 1);
    // The text comes back; a wild-card match says so.
    Then([&](FakeDialog* d) {
        EXPECT_EQ(d->Text(3), "U1.7");
        Type(d, 3, "J*");
        EXPECT_TRUE(Ok(d));
    });
    findCompDialog();
    // This alert is a notice, not a refusal: the OK above had already been accepted.
    EXPECT_TRUE(Alerted("Found a wild card match"));
}

TEST_F(PrefDialogsTest, DrawLayerPostsTheLayerCommand) {
    Then([&](FakeDialog* d) {
        // Just past the top of the range. The empty text below gets its own alert, so it is not
        // read as layer 0.
        Type(d, 3, "31");
        EXPECT_FALSE(Ok(d));
        EXPECT_TRUE(Alerted("Layer number out of range (0-30)"));
        Type(d, 3, "");
        EXPECT_FALSE(Ok(d));
        EXPECT_TRUE(Alerted("Specify layer name, nick name or number"));
        EXPECT_EQ(d->focused, 3);
        EXPECT_TRUE(host.posted.empty());
        // The trailing spaces do not stop the name from matching, and the next opening shows them
        // again as typed.
        Type(d, 3, "BOTTOM  ");
        EXPECT_TRUE(Ok(d));
    });
    designCommand(kCmdDrawLayer);
    EXPECT_EQ(ui.lines.front(), "run 1070 Draw Layer");
    EXPECT_TRUE(host.Has("Post 30642 " + std::to_string(g_shell.boardWindow)));
    Then([&](FakeDialog* d) {
        EXPECT_EQ(d->Text(3), "BOTTOM  ");
        Type(d, 3, "0");
        EXPECT_TRUE(Ok(d));
    });
    gotoLayerDialog();
    // Layer 0 posts 30640, while BOTTOM posted 30642, so the layer is carried by the command
    // number itself.
    EXPECT_TRUE(host.Has("Post 30640 " + std::to_string(g_shell.boardWindow)));
}

} // namespace
