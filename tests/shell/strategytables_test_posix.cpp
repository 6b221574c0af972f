// The Layer Costs and Spacing tables on the sample design (rows, group
// rows, the edits and their refusals), the strategy edit dialogs run on
// fake dialogs, Find in the Nets table and the engine's menu set-up.
#include <map>
#include <string>

#include "db/altjournal.h"
#include "db/dbheader.h"
#include "db/layers.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/sweeps.h"
#include "headless/headless.h"
#include "shell/fakedialog.h"
#include "shell/menus.h"
#include "toolbox/core/menulist.h"
#include "shell/prefs.h"
#include "shell/samplefixture.h"
#include "shell/shellids.h"
#include "shell/tableviews.h"
#include "shell/tablecells.h"
#include "shell/tablewindow.h"

namespace {

// Drives the layer cost, spacing, sweep, pass and nets views on the sample design and compares
// what the dialogs and commits leave in the stored records. A typical test opens a view, selects
// cells by row and column mask, queues a lambda on the fake dialog UI and then sends a table
// command. The lambda must be queued first, because the dialog runs inside that command and the
// checks follow directly after it. Cell texts come from a table export that fills the shared map
// g_cells, while notes and alerts are read from what the host recorded.
class StrategyTablesTest : public SampleShellTest {
  protected:
    FakeDialogUi ui;
    void SetUp() override {
        SampleShellTest::SetUp();
        DialogUiInstall(&ui);
    }
    void TearDown() override {
        // The dialogs are reset while the fake UI is still installed, and only then is it
        // detached. The installed pointer refers to a member of this fixture, so it must not
        // outlive the test.
        DlgReset();
        DialogUiInstall(nullptr);
        SampleShellTest::TearDown();
    }
    // Installs a view and makes its window the current one for the commands that follow. A
    // function with a return value cannot use ASSERT, so a failure still returns, possibly with
    // null, and each test asserts on the pointer before using it.
    TableRec* Open(int32_t kind) {
        EXPECT_EQ(ViewInstall(kind), 1);
        TableRec* t = TableCurrent();
        EXPECT_NE(t, nullptr);
        if (t) gCurWin = t->appWindow;
        EXPECT_TRUE(t && t->open);
        return t;
    }
    // Exports the whole table again on each call, so a value just written into a sweep or layer
    // shows up at once. A cell the export did not hand out reads as "", the same as one handed out
    // empty.
    std::string Cell(int32_t row, int32_t column) {
        g_cells.clear();
        TableExportRows(&Collect);
        return g_cells[{row, column}];
    }
    // Selects the cells of the columns (a bit mask) in the rows.
    void Select(TableRec* t, std::initializer_list<int32_t> rows, uint64_t columns) {
        // Bit c of a row's mask stands for column c. The masks are written past the engine's own
        // click handling, so TableRecount has to follow to bring the totals such as selectedRows
        // into line.
        TableClearSelection(t);
        for (int32_t r : rows) t->selection[r] = columns & TableSelectableMask(t);
        TableRecount(t);
    }
    // Replaces the whole flags word rather than adding a bit. LayerGet fills a copy, so nothing
    // changes in the design until LayerPut.
    void SetLayerFlags(int32_t l, uint16_t flags) {
        Layer layer;
        LayerGet(l, &layer);
        layer.flags = flags;
        LayerPut(l, &layer);
    }
    // Looks for the exact text among the alerts recorded so far and removes nothing, so an alert
    // from an earlier step of the same test also matches.
    bool Boxed(const std::string& text) {
        const auto& alerts = HeadlessMessages(kHeadlessAlert);
        return std::find(alerts.begin(), alerts.end(), text) != alerts.end();
    }
};

TEST_F(StrategyTablesTest, LayerCostRowsGroupEverySweepsListedLayers) {
    // three listed layers, one plane that the table leaves out
    ASSERT_EQ(LayerCount(), 2);
    ASSERT_EQ(LayerAdd(), 3);
    ASSERT_EQ(LayerAdd(), 4);
    for (int32_t l = 1; l <= 3; ++l) SetLayerFlags(l, 0);
    SetLayerFlags(4, 0x04);
    TableRec* t = Open(kKindLayerCosts);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(StrategyLayerCount(), 3);
    // Six sweeps with one group row and three listed layers each: 6 * (1 + 3) = 24. Group rows
    // therefore fall on the multiples of 4, and row 5 is layer 1 of sweep 1.
    EXPECT_EQ(t->rows, 24);
    EXPECT_EQ(t->columnCount, 5);
    for (int32_t r = 0; r < 24; ++r) EXPECT_EQ(TableIsGroupRow(t, r), r % 4 == 0) << r;
    Sweep* s = SweepSlot(1);
    EXPECT_EQ(Cell(0, 0), std::string(SweepSlot(0)->name));
    // A group title is the sweep number, a blank and at most 22 characters of the name; sweep 0
    // above goes without its number.
    EXPECT_EQ(Cell(4, 0), "1 " + std::string(s->name).substr(0, 22));
    EXPECT_EQ(Cell(4, 1), "");
    const std::string name = std::string("   ") + NameText(LayerRef(1)->name);
    EXPECT_EQ(Cell(5, 0), name);
    struct {
        uint8_t enable, dir;
        const char* enabled;
        const char* direction;
    } cases[] = {{1, 50, "Yes", "50 Any  "}, {0, 49, "No ", "49 Vert."}, {1, 51, "Yes", "51 Horz."}};
    // The loop writes into the live slot behind the open table. No refresh is needed between the
    // cases, since the texts are made during the export.
    for (const auto& c : cases) {
        s->enable[1] = c.enable;
        s->dir[1] = c.dir;
        s->cost[1] = 7;
        s->between[1] = 99;
        EXPECT_EQ(Cell(5, 1), c.enabled);
        EXPECT_EQ(Cell(5, 3), c.direction);
        EXPECT_EQ(Cell(5, 2), "7");
        EXPECT_EQ(Cell(5, 4), "99");
    }
    // the list goes with the view
    TableCommand(kKindLayerCosts, kCmdViewClosing);
    EXPECT_EQ(StrategyLayerCount(), 0);
}

TEST_F(StrategyTablesTest, LayerCostEditChangesOnlyTheChosenColumnInEachSweep) {
    TableRec* t = Open(kKindLayerCosts);
    ASSERT_NE(t, nullptr);
    // With n layers listed, layer l of sweep s sits in row s * (n + 1) + l. For n = 2 the two rows
    // selected below are 1 * 3 + 2 = 5 and 3 * 3 + 1 = 10.
    const int32_t n = StrategyLayerCount();
    ASSERT_EQ(n, 2);
    Sweep before1 = *SweepSlot(1), before3 = *SweepSlot(3);
    // layer 2 of sweep 1 and layer 1 of sweep 3, only the Cost column
    Select(t, {1 * (n + 1) + 2, 3 * (n + 1) + 1}, 1u << 2);
    // Only the 77 belongs to the selected Cost column. The other three values are filled in to
    // show that a commit does not store them.
    LayerCostEditValues v{1, 77, 10, 10};
    ASSERT_TRUE(LayerCostEditCommit(v));
    Sweep after1 = *SweepSlot(1), after3 = *SweepSlot(3);
    EXPECT_EQ(after1.cost[2], 77);
    EXPECT_EQ(after1.cost[1], before1.cost[1]);
    EXPECT_EQ(after3.cost[1], 77);
    EXPECT_EQ(after3.cost[2], before3.cost[2]);
    // Putting the old costs back makes the records equal again if nothing else was touched, so the
    // memcmp calls below catch a change in any other byte.
    after1.cost[2] = before1.cost[2];
    after3.cost[1] = before3.cost[1];
    EXPECT_EQ(std::memcmp(&after1, &before1, sizeof before1), 0);
    EXPECT_EQ(std::memcmp(&after3, &before3, sizeof before3), 0);
    EXPECT_EQ(AltDepth(), 0);
    // a sweep using more than two routing layers says so
    ASSERT_EQ(LayerAdd(), 3);
    SetLayerFlags(3, 0);
    // Three enabled layers exceed the maximum of two. The commit is still accepted and only adds a
    // note; it works on the selection made earlier, which the first commit left in place.
    for (int32_t l = 1; l <= 3; ++l) SweepSlot(1)->enable[l] = 1;
    ASSERT_TRUE(LayerCostEditCommit(v));
    EXPECT_TRUE(host.Has("Note Two routing layers maximum"));
    // nothing selected: nothing to do
    TableClearSelection(t);
    EXPECT_FALSE(LayerCostEditCommit(v));
    TableCommand(kKindLayerCosts, kCmdTableModify);
    EXPECT_TRUE(host.Has("Note No layers selected"));
}

TEST_F(StrategyTablesTest, SpacingRowsAndTheirEdit) {
    SetLayerFlags(2, 0x20); // a layer the router skips is still spaced
    Layer layer;
    LayerGet(1, &layer);
    // Column c gets 100 * c, so each column has its own value and a swapped pair would show.
    // SpacingField returns a reference into the local copy, which LayerPut then stores.
    for (int32_t c = 1; c <= kSpacingColumns; ++c) SpacingField(&layer, c) = 100 * c;
    LayerPut(1, &layer);
    TableRec* t = Open(kKindSpacing);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows, 2);
    EXPECT_EQ(t->columnCount, 7);
    const std::string name = NameText(LayerRef(1)->name);
    EXPECT_EQ(Cell(0, 0), name);
    const std::string hundred = CoordText(100), sixHundred = CoordText(600);
    EXPECT_EQ(Cell(0, 1), hundred);
    EXPECT_EQ(Cell(0, 6), sixHundred);
    // Columns and storage do not run in the same order: column 1 is kept in spacing[2] and column
    // 6 in spacing[0]. Code that needs the right slot has to go through SpacingField.
    EXPECT_EQ(LayerRef(1)->spacing[2], 100); // track to track
    EXPECT_EQ(LayerRef(1)->spacing[0], 600); // pad to pad
    // a text that is no distance names its item; nothing is read
    const char* bad[kSpacingColumns] = {"", "abc", "", "", "", ""};
    SpacingEditValues v{};
    char alert[100] = "";
    // The result is the column of the first text that cannot be converted, or 0 if there is none.
    // The mask 0x7E chooses columns 1 to 6; the empty text of column 1 passes, so "abc" in column
    // 2 gives 2.
    EXPECT_EQ(SpacingEditCheck(SpacingEditTexts{{bad[0], bad[1], bad[2], bad[3], bad[4], bad[5]}}, 0x7E, &v,
                               alert, sizeof alert),
              2);
    EXPECT_STREQ(alert, "Cannot convert Track to Via spacing");
    // not a chosen column: not read
    EXPECT_EQ(SpacingEditCheck(SpacingEditTexts{{"", "abc", "", "", "", ""}}, 1u << 1, &v, alert, sizeof alert), 0);
}

TEST_F(StrategyTablesTest, SpacingDialogKeepsEmptyTextsAndStaysOnABadOne) {
    TableRec* t = Open(kKindSpacing);
    ASSERT_NE(t, nullptr);
    Layer before = *LayerRef(2);
    // This table has no group rows and counts rows from 0 while layers count from 1, so row 1 is
    // layer 2.
    Select(t, {1}, 0x7E);
    ui.runs.push_back([](FakeDialog* d) {
        EXPECT_EQ(d->Text(3), std::string(CoordText(LayerRef(2)->spacing[2])));
        d->SetText(3, "");       // track to track: kept
        d->SetText(5, "x1");     // track to via: refused
        // Item 1 accepts the dialog. The bad text keeps it open and moves the focus to the item at
        // fault, which is why the same run can correct the text and press again.
        FakePress(d, 1);
        EXPECT_EQ(d->focused, 5);
        d->SetText(5, "20s");    // in system units
        FakePress(d, 1);
    });
    TableCommand(kKindSpacing, kCmdTableModify);
    EXPECT_TRUE(Boxed("Cannot convert Track to Via spacing"));
    EXPECT_EQ(LayerRef(2)->spacing[2], before.spacing[2]);
    EXPECT_EQ(LayerRef(2)->spacing[5], 20);
    // An accepted edit closes its journal level and leaves it undoable. The cancelled run further
    // down must also end at depth 0, with the 20 from this run still stored.
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(AltCanUndo());
    EXPECT_TRUE(host.Has("Note Modifications completed"));
    // Cancel rejects the level
    ui.runs.push_back([](FakeDialog* d) {
        d->SetText(5, "40s");
        FakePress(d, 2);
    });
    TableCommand(kKindSpacing, kCmdTableModify);
    EXPECT_EQ(LayerRef(2)->spacing[5], 20);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(host.Has("Note No modifications"));
}

TEST_F(StrategyTablesTest, SweepDialogChecksRangesAndStoresTheChosenColumns) {
    TableRec* t = Open(kKindSweep);
    ASSERT_NE(t, nullptr);
    // The mask 0x1E covers columns 1 to 4, which is every column past the name. The name can be
    // edited only with all of them chosen in a single row.
    Select(t, {2}, 0x1E);
    ui.runs.push_back([](FakeDialog* d) {
        EXPECT_TRUE(d->Enabled(3)); // one row, every column: the name
        EXPECT_EQ(d->Text(3), SweepSlot(2)->name);
        EXPECT_EQ(d->EntryCount(5), 11); // directions with two separators
        d->SetText(3, "Renamed");
        // 40 lies below the lower limit of 50, so the press is refused as a whole and the new name
        // typed above waits for the second press.
        d->SetText(9, "40");
        FakePress(d, 1); // refused: stays
        d->SetText(9, "120");
        d->SetText(11, "80");
        d->SetText(14, "50");
        d->SetText(16, "25");
        d->SelectEntry(5, 10); // Route Next Connection
        d->SelectEntry(7, 2);  // Maximize
        FakePress(d, 1);
    });
    TableCommand(kKindSweep, kCmdTableModify);
    EXPECT_TRUE(Boxed("X must be between 50 and 500."));
    const Sweep* s = SweepSlot(2);
    EXPECT_STREQ(s->name, "Renamed");
    EXPECT_EQ(s->box[0], 120);
    EXPECT_EQ(s->box[1], 80);
    EXPECT_EQ(s->box[2], 60); // 50 % of 120
    // The overlap is typed in percent but also kept as a length: 25 % of 80 is 20. The percentages
    // apply to the box sizes entered in the same dialog.
    EXPECT_EQ(s->box[3], 20);
    EXPECT_EQ(s->primary, kSweepNext);
    // The low two bits hold the choice, and Maximize is stored as 3 although it is entry 2 of the
    // popup.
    EXPECT_EQ(s->diagonal & 3, 3);
    EXPECT_EQ(Cell(2, 3), "NXT");
    EXPECT_TRUE(AltCanUndo());
    EXPECT_TRUE(host.Has("Note Modifications completed"));
    // several rows: the popups keep each row's own value first
    Sweep s3 = *SweepSlot(3), s4 = *SweepSlot(4);
    // Only the direction column is chosen, so the name and box items are expected to be disabled
    // and their stored values must survive.
    Select(t, {3, 4}, 1u << 3);
    ui.runs.push_back([](FakeDialog* d) {
        EXPECT_FALSE(d->Enabled(3));
        EXPECT_FALSE(d->Enabled(9));
        EXPECT_EQ(d->EntryText(5, 0), kDlgCurrentSettings);
        EXPECT_EQ(d->SelectedEntry(5), 0);
        FakePress(d, 1);
    });
    TableCommand(kKindSweep, kCmdTableModify);
    // Keeping the current settings still rewrites the byte: the direction stays, but the bits in
    // kSweepDirTopBits are cleared.
    EXPECT_EQ(SweepSlot(3)->primary, s3.primary & ~kSweepDirTopBits);
    EXPECT_EQ(SweepSlot(4)->secondary, s4.secondary);
    EXPECT_EQ(SweepSlot(3)->box[0], s3.box[0]);
    // Cancel
    ui.runs.push_back([](FakeDialog* d) { FakePress(d, 2); });
    TableCommand(kKindSweep, kCmdTableModify);
    EXPECT_TRUE(host.Has("Note No modifications"));
}

TEST_F(StrategyTablesTest, PassDialogShowsMixedBoxesAndKeepsOptionsOnATypeChange) {
    TableRec* t = Open(kKindPass);
    ASSERT_NE(t, nullptr);
    Sweep* s = SweepSlot(1);
    s->passFlags[1] = kPassMaze | kPassPartial | kPassEnabled;
    s->passFlags[2] = kPassHeuristics | kPassFast;
    s->via[1] = 30;
    // A sweep takes four rows here, a group row and three passes. Row 4 is the group row of sweep
    // 1, so rows 5 and 6 are its passes 1 and 2.
    Select(t, {5, 6}, 0x7E);
    ui.runs.push_back([](FakeDialog* d) {
        // A check box shows 2 when the selected passes disagree. Left untouched, it changes
        // neither pass.
        EXPECT_EQ(d->Value(5), 2); // Enabled differs
        EXPECT_EQ(d->Value(8), 2); // Partial differs
        EXPECT_EQ(d->Text(12), "30");
        EXPECT_EQ(d->EntryText(3, 0), kDlgCurrentSettings);
        d->SelectEntry(3, 3); // after the keep entry and the separator: Dispersion
        d->SetText(12, "101");
        FakePress(d, 1);      // refused
        d->SetText(12, "");   // left empty: each pass keeps its own
        d->SetText(15, "9");
        FakePress(d, 1);
    });
    TableCommand(kKindPass, kCmdTableModify);
    EXPECT_TRUE(Boxed("Via Cost: must be between 0 and 100."));
    // Dispersion replaces Maze in pass 1 and Heuristics in pass 2, since the type bits are
    // exchanged as a group. Partial, Enabled and Fast stay as each pass had them.
    EXPECT_EQ(s->passFlags[1], kPassDispersion | kPassPartial | kPassEnabled);
    EXPECT_EQ(s->passFlags[2], kPassDispersion | kPassFast);
    EXPECT_EQ(s->via[1], 30);
    EXPECT_EQ(s->retry[1], 9);
    EXPECT_EQ(s->retry[2], 9);
    EXPECT_TRUE(host.Has("Note Modifications completed"));
}

TEST_F(StrategyTablesTest, LayerCostDialogShowsTheFirstSelectedLayer) {
    TableRec* t = Open(kKindLayerCosts);
    ASSERT_NE(t, nullptr);
    SweepSlot(2)->cost[1] = 33;
    SweepSlot(2)->enable[1] = 1;
    // Row 2 * 3 + 1 = 7 is layer 1 of sweep 2, with two listed layers and a group row per sweep.
    // Columns 1 and 2 are the enable and the cost.
    Select(t, {2 * 3 + 1}, (1u << 1) | (1u << 2));
    ui.runs.push_back([](FakeDialog* d) {
        EXPECT_EQ(d->Value(3), 1);
        EXPECT_EQ(d->Text(5), "33");
        EXPECT_FALSE(d->Enabled(10)); // direction: not chosen
        d->SetValue(3, 0);
        d->SetText(5, "44");
        FakePress(d, 1);
    });
    TableCommand(kKindLayerCosts, kCmdEdit);
    EXPECT_EQ(SweepSlot(2)->cost[1], 44);
    EXPECT_EQ(SweepSlot(2)->enable[1], 0);
    EXPECT_TRUE(host.Has("Note Modifications completed"));
}

TEST_F(StrategyTablesTest, NetsFindExactFirstThenIgnoringCase) {
    TableRec* t = Open(kKindNets);
    ASSERT_NE(t, nullptr);
    ASSERT_GE(t->rows, 2);
    std::string first = NameText(NetRef(1)->name);
    std::string lower = first;
    // The cast keeps characters above 127 from reaching tolower as negative values, for which its
    // behaviour is undefined.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    // A name without capital letters would match exactly and leave the case-blind search untested,
    // so the test stops here in that case.
    ASSERT_NE(lower, first);
    NetPatternSet(lower.c_str());
    EXPECT_EQ(NetsFindSelect(), 1); // only by ignoring case
    EXPECT_EQ(t->selection[0] != 0, true);
    // 63 sets bits 0 to 5: a found net is selected across the whole row, column 0 included.
    EXPECT_EQ(t->columnUnion, 63u);
    NetPatternSet("NO SUCH NET");
    EXPECT_EQ(NetsFindSelect(), 0);
    // A search that finds nothing also drops the selection left by the previous one.
    EXPECT_EQ(t->selectedRows, 0);
    EXPECT_TRUE(host.Has("Note Net not found"));
    // through the dialog: an empty pattern stays, then the first net's name
    NetPatternSet("");
    // The name is captured by value because the lambda is stored and runs later, inside the
    // command. Its first press meets the empty pattern and leaves the dialog open.
    ui.runs.push_back([first](FakeDialog* d) {
        FakePress(d, 1);
        d->SetText(3, first.c_str());
        FakePress(d, 1);
    });
    TableCommand(kKindNets, kCmdFind);
    EXPECT_STREQ(NetPattern(), first.c_str());
    EXPECT_EQ(t->selectedRows, 1);
    EXPECT_NE(t->selection[0], 0u);
}

TEST_F(StrategyTablesTest, MenuSetUpListsTheTableCommands) {
    // The menu model is shared between tests, so it is emptied before the view opens and again at
    // the end.
    MenuModelReset();
    TableRec* t = Open(kKindSpacing);
    ASSERT_NE(t, nullptr);
    menuInvalidate();
    TableCommand(kKindSpacing, kCmdMenuSetup);
    EditMenuBuild();
    EXPECT_EQ(MenuStyleInForce(), kMenuStyleTable);
    // printer set-up has no effect and is answered
    EXPECT_EQ(TableCommand(kKindSpacing, kCmdSetupPrinter), 1);
    MenuListReset();
    MenuModelReset();
}

TEST_F(StrategyTablesTest, NetsRefreshOnAChangedNet) {
    TableRec* t = Open(kKindNets);
    ASSERT_NE(t, nullptr);
    // Opening the view may already have recorded window calls, so the lines are dropped to let the
    // checks below see only what the refresh causes.
    host.lines.clear();
    AltPush();
    Net n;
    AltSave(kRecNet, 1, &n);
    // The net is stored back unchanged inside an open level. That alone marks it as changed for
    // the refresh.
    AltPut(kRecNet, 1, 0, &n);
    TableCommand(kKindNets, kCmdDataChanged);
    EXPECT_TRUE(host.Has("InvalidateWindow " + std::to_string(t->window)));
    EXPECT_EQ(TableCurrent(), t); // no reinstall for a plain change
    EXPECT_FALSE(host.Has("SelectWindow " + std::to_string(g_shell.boardWindow)));
    AltFlagAll(0x10);
    TableCommand(kKindNets, kCmdDataChanged); // installed again
    EXPECT_TRUE(host.Has("SelectWindow " + std::to_string(g_shell.boardWindow)));
    // The view was installed again, so the table is fetched anew instead of using t, which may
    // refer to the earlier record.
    EXPECT_NE(TableCurrent(), nullptr);
    EXPECT_TRUE(TableCurrent()->open);
    AltPop(false);
}

} // namespace
