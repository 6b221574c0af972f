// The table windows on the recording host with the sample design: the
// Sweep and Pass tables' rows and edits, the shared commands, the menu
// state, the header titles, a view that refuses to open and the close
// request.
#include <map>
#include <string>
#include <vector>

#include "db/dbheader.h"
#include "db/layers.h"
#include "db/sweeps.h"
#include "router/urstate.h"
#include "shell/samplefixture.h"
#include "shell/shellids.h"
#include "shell/tableviews.h"
#include "shell/tablecells.h"
#include "shell/tablewindow.h"
#include "shell/tempstates.h"

namespace {

// Checks the table windows from their rows down to the stored sweeps, using a host that records
// notes, alerts and window calls. Tests either write into the sweep slots and read the exported
// cells, or select rows and call the edit functions directly without a dialog. The check and apply
// functions work on a plain record, while the commits take their rows from the current table's
// selection, so a view must be open and selected first. The remaining tests cover shared commands,
// menu state, refused opening and closing with unsaved changes.
class TablesTest : public SampleShellTest {
  protected:
    void TearDown() override {
        // One test switches this global on. Clearing it here covers the case where an assertion
        // ends that test early, and later tests then see normal box sizes.
        g_router.fatMap = 0;
        SampleShellTest::TearDown();
    }
    // gCurWin follows the opened table, or becomes null with it, so a failed opening does not
    // leave the window of an earlier view current.
    TableRec* Open(int32_t kind) {
        EXPECT_EQ(ViewInstall(kind), 1);
        TableRec* t = TableCurrent();
        EXPECT_NE(t, nullptr);
        gCurWin = t ? t->appWindow : nullptr;
        return t;
    }
    std::string Cell(int32_t row, int32_t column) {
        g_cells.clear();
        TableExportRows(&Collect);
        return g_cells[{row, column}];
    }
    // Takes the highest exported row plus one, which is 0 for an empty export. A gap between the
    // rows would go unnoticed.
    int32_t Rows() {
        g_cells.clear();
        TableExportRows(&Collect);
        int32_t rows = 0;
        for (auto& [key, text] : g_cells) rows = std::max(rows, key.first + 1);
        return rows;
    }
};

TEST_F(TablesTest, SweepRowsOfTheSample) {
    TableRec* t = Open(kKindSweep);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->open);
    EXPECT_EQ(t->rows, 6);
    EXPECT_EQ(t->columnCount, 5);
    // Compares the row count in the record with the rows the export really hands out.
    EXPECT_EQ(Rows(), 6);
    EXPECT_EQ(Cell(0, 0), "0 Win/Comp/Man");
    EXPECT_EQ(Cell(1, 0), "1 Preliminary Route");
    EXPECT_EQ(Cell(0, 3), "NXT"); // nothing after NXT
    EXPECT_EQ(Cell(1, 3), "R,D");
    EXPECT_EQ(Cell(0, 4), "ZID");
    Sweep* s = SweepSlot(2);
    struct Case {
        uint8_t primary, secondary;
        int16_t diagonal;
        const char* dir;
        const char* diag;
    } cases[] = {
        {kSweepUp, kSweepLeft, 1, "U,L", "ON"},
        {kSweepDown | kSweepRight, kSweepRight | kSweepUp, 0, "D,U", "OFF"},
        {kSweepLeft, kSweepDown, 3, "L,D", "ZID"},
    };
    // Each byte gives one letter even with two bits set: in the second case Down wins over Right
    // for the primary and Up wins over Right for the secondary, so the cell reads "D,U".
    for (const Case& c : cases) {
        s->primary = c.primary;
        s->secondary = c.secondary;
        s->diagonal = c.diagonal;
        s->box[0] = 123;
        s->box[1] = 45;
        s->boxPercent[0] = 7;
        s->boxPercent[1] = 100;
        EXPECT_EQ(Cell(2, 3), c.dir);
        EXPECT_EQ(Cell(2, 4), c.diag);
    }
    // The box numbers are padded to five characters and the percentages below to four, which keeps
    // the commas in line from row to row.
    EXPECT_EQ(Cell(2, 1), "  123,   45");
    EXPECT_EQ(Cell(2, 2), "   7, 100");
    EXPECT_TRUE(host.Has("InvalidatePane " + std::to_string(t->window)));
}

TEST_F(TablesTest, SweepEditKeepsWhatIsNotChosen) {
    // The check and apply functions need no open table, so a local record is enough and the sample
    // design stays untouched.
    Sweep s{};
    s.box[0] = 200;
    s.box[1] = 100;
    s.boxPercent[0] = 50;
    s.boxPercent[1] = 10;
    s.diagonal = 0x31;
    s.primary = 0xE0 | kSweepUp;
    s.secondary = kSweepLeft;
    SweepEditValues v{};
    v.primary = kSweepDown;
    v.secondary = kSweepRight;
    v.diagonal = 3;
    v.boxX = v.boxY = 999; // not chosen: not checked, not stored
    char message[100] = "";
    // True means refused, with the reason in the message. Only bit 3, the direction column, is
    // chosen, so the 999 in both box fields is never judged.
    EXPECT_FALSE(SweepEditCheck(v, 1u << 3, message, sizeof message));
    SweepEditApply(&s, 1, 1u << 3, false, v);
    EXPECT_EQ(s.box[0], 200);
    EXPECT_EQ(s.boxPercent[0], 50);
    // The overlap lengths started at 0 and are worked out from the kept box and percentages,
    // although neither column is chosen: 50 % of 200 is 100 and 10 % of 100 is 10.
    EXPECT_EQ(s.box[2], 100); // 50 % of 200
    EXPECT_EQ(s.box[3], 10);
    EXPECT_EQ(s.diagonal, 0x01); // options 4-5 cleared, diagonal kept
    // The 0xE0 bits stored with the old direction are gone; the new value replaces the whole byte.
    EXPECT_EQ(s.primary, kSweepDown);
    EXPECT_EQ(s.secondary, kSweepRight);
    // Route Next Connection keeps the secondary
    v.primary = kSweepNext;
    v.secondary = 0;
    SweepEditApply(&s, 1, 1u << 3, false, v);
    EXPECT_EQ(s.primary, kSweepNext);
    EXPECT_EQ(s.secondary, kSweepRight);
    // ranges
    v.boxX = 49;
    // 49 is one below the limit. boxY is still 999 and also out of range, but X is judged first
    // and gives the message.
    ASSERT_TRUE(SweepEditCheck(v, 1u << 1, message, sizeof message));
    EXPECT_STREQ(message, "X must be between 50 and 500.");
    v.boxX = v.boxY = 500;
    v.overlapX = 0;
    ASSERT_TRUE(SweepEditCheck(v, 1u << 2, message, sizeof message));
    EXPECT_STREQ(message, "Overlap X must be between 1 and 100.");
}

TEST_F(TablesTest, EnlargedMapShowsAndStoresTheUsersBox) {
    TableRec* t = Open(kKindSweep);
    ASSERT_NE(t, nullptr);
    g_router.fatMap = 1;
    SweepSlot(0)->box[0] = 420;
    SweepSlot(0)->box[1] = 140;
    // With the map enlarged, sweep 0 shows smaller sizes than it stores: 420 appears as 301 and
    // 140 as 101.
    EXPECT_EQ(Cell(0, 1), "  301,  101");
    Sweep s = *SweepSlot(0);
    SweepEditValues v{};
    v.boxX = 400;
    v.boxY = 100;
    v.overlapX = v.overlapY = 10;
    SweepEditApply(&s, 0, 1u << 1, false, v);
    // An entry grows by a factor of 1.4 on its way into sweep 0, so 100 becomes 140. 400 would
    // become 560 and is held at 500, the upper limit.
    EXPECT_EQ(s.box[0], 500);
    EXPECT_EQ(s.box[1], 140);
    // The typed 400 is kept aside, because it cannot be worked back from the limited 500.
    EXPECT_EQ(g_tempStates.savedSizeX, 400);
    // the same entry on another sweep is stored as entered
    SweepEditApply(&s, 1, 1u << 1, false, v);
    EXPECT_EQ(s.box[0], 400);
}

TEST_F(TablesTest, SweepEditCommitsOneUndoableLevel) {
    TableRec* t = Open(kKindSweep);
    ASSERT_NE(t, nullptr);
    // The command is answered with 1 even though nothing is selected; only the note tells that no
    // edit took place.
    EXPECT_EQ(TableCommand(kKindSweep, kCmdTableModify), 1);
    EXPECT_TRUE(host.Has("Note No sweeps selected"));
    TableEditSelectRow(1, true);
    TableEditSelectRow(3, true);
    SweepEditValues v{};
    v.diagonal = 0;
    v.primary = kSweepLeft;
    v.secondary = kSweepUp;
    v.boxX = v.boxY = 100;
    v.overlapX = v.overlapY = 20;
    std::snprintf(v.name, sizeof v.name, "ignored");
    SweepEditCommit(v);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(AltCanUndo());
    EXPECT_EQ(SweepSlot(1)->box[0], 100);
    EXPECT_EQ(SweepSlot(3)->primary, kSweepLeft);
    // Sweep 2 lies between the two chosen rows. Both fields are tested together, so a sample value
    // that happens to equal one of them does not fail the test.
    EXPECT_EQ(SweepSlot(2)->box[0] == 100 && SweepSlot(2)->primary == kSweepLeft, false);
    EXPECT_STREQ(SweepSlot(1)->name, "Preliminary Route"); // several rows: no rename
    EXPECT_TRUE(host.Has("Note Modifications completed"));
    EXPECT_EQ(DbHdr().modified, 1);
}

TEST_F(TablesTest, PassRowsAndEdits) {
    TableRec* t = Open(kKindPass);
    ASSERT_NE(t, nullptr);
    // Each of the six sweeps has a group row and three passes, 24 rows in all. Row 20 = 5 * 4 is
    // the group row of the last sweep.
    EXPECT_EQ(t->rows, 24);
    EXPECT_TRUE(TableIsGroupRow(t, 20));
    EXPECT_EQ(Cell(0, 0), "Win/Comp/Man");
    EXPECT_EQ(Cell(4, 0), "1 Preliminary Route");
    EXPECT_EQ(Cell(4, 1), "");
    EXPECT_EQ(Cell(1, 0), "Pass 1");
    Sweep* s = SweepSlot(0);
    s->passFlags[2] = kPassDone | kPassEnabled | kPassFast | kPassPartial | kPassHeuristics | kPassDispersion;
    s->via[2] = 7;
    s->attempts[2] = 100;
    // Done takes precedence: the pass is enabled as well, but the cell shows only "Done".
    EXPECT_EQ(Cell(2, 1), "Done");
    EXPECT_EQ(Cell(2, 2), " 7");
    EXPECT_EQ(Cell(2, 5), " 100");
    // The types come first and the options after them. Two type bits set at once are both listed.
    EXPECT_EQ(Cell(2, 6), "Heuristics Dispersion Partial  Fast");
    s->passFlags[3] = 0;
    EXPECT_EQ(Cell(3, 1), "No ");
    // a type change keeps the options and the states; mixed boxes change nothing
    Sweep edit = *s;
    // The four -1 values stand for mixed boxes. The type follows, and then the numbers, of which
    // the first is the via cost and the second the retry count.
    PassEditValues v{-1, -1, -1, -1, kPassMaze, 5, 6, 7, 8};
    PassEditApply(&edit, 2, (1u << 6) | (1u << 3), v);
    // Maze takes the place of both old type bits, while Done, Enabled, Fast and Partial remain.
    EXPECT_EQ(edit.passFlags[2], kPassDone | kPassEnabled | kPassFast | kPassPartial | kPassMaze);
    EXPECT_EQ(edit.retry[2], 6);
    EXPECT_EQ(edit.via[2], 7); // its column not chosen
    // the commit stores without a journal level and marks the design modified
    TableEditSelectRow(6, true);
    DbHdr().modified = 0;
    PassEditValues off{0, -1, -1, -1, 0, 1, 2, 3, 4};
    PassEditCommit(off);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_FALSE(SweepSlot(1)->passFlags[2] & kPassEnabled);
    EXPECT_EQ(SweepSlot(1)->attempts[2], 4);
    EXPECT_EQ(DbHdr().modified, 1);
}

TEST_F(TablesTest, SharedCommands) {
    TableRec* t = Open(kKindSweep);
    ASSERT_NE(t, nullptr);
    TableCommand(kKindSweep, kCmdPrint);
    EXPECT_TRUE(host.Has("Alert No items selected."));
    host.confirms.push_back(false);
    DbHdr().timeUsed = 77;
    TableCommand(kKindSweep, kCmdResetRouteTime);
    EXPECT_EQ(DbHdr().timeUsed, 77);
    // The queued refusal was used up by the first command. With the queue empty the question
    // counts as confirmed, and the time goes from 77 to 0.
    TableCommand(kKindSweep, kCmdResetRouteTime);
    EXPECT_EQ(DbHdr().timeUsed, 0);
    EXPECT_TRUE(host.Has("Confirm Reset Route Time?"));
    // let go without a hook: the selection goes, every open level is rejected
    TableEditSelectRow(2, true);
    // Two levels are opened because rejecting just the innermost one would also pass with a single
    // level.
    AltPush();
    AltPush();
    TableCommand(kKindSweep, kCmdLetGo);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(t->selectedRows, 0);
    // the query at the mouse selects only the cell under it
    TableSelectAll(t);
    host.mouseIn = true;
    // The point lies one pixel inside row 3 and column 2. The sum leaves out the scroll offsets,
    // so it holds only for a table still at its start.
    host.mouseV = (t->headerRows + 3) * t->rowHeight + 1;
    host.mouseH = t->tableLeft + t->left[2] + 1;
    TableCommand(kKindSweep, kCmdQueryAtMouse);
    EXPECT_EQ(t->selectedRows, 1);
    EXPECT_TRUE(TableCellSelected(t, 3, 2));
    // "&Select" and a double click with rows selected edits
    TableCommand(kKindSweep, kCmdTableSelect);
    EXPECT_EQ(t->selectedRows, 6);
    TableCommand(kKindSweep, kCmdTableClear);
    EXPECT_EQ(t->selectedRows, 0);
    // A command that needs a callback this view does not have ends in a fatal error, whereas
    // letting go above works without a hook.
    EXPECT_FATAL(TableCommand(kKindSweep, kCmdIdleStep), kErrTableNoCallback);
}

TEST_F(TablesTest, MenuStateAndHeaderTitles) {
    TableRec* t = Open(kKindSweep);
    ASSERT_NE(t, nullptr);
    bool checked = false;
    struct Case {
        int32_t command;
        int32_t enabled;
        bool checked;
    } before[] = {
        {kCmdTableModify, 0, false}, {kCmdTableSelect, 1, false}, {kCmdTableClear, 0, false},
        {kCmdFind, 0, false},        {kKindSweep, 1, true},        {kKindPass, 1, false},
        {kKindDesign, 1, false},     {kCmdCloseWindow, 0, false},  {kCmdResetRouteTime, 1, false},
        {30362, 0, false},           {kCmdOpen, 0, false},
    };
    for (const Case& c : before) {
        // The same variable serves every case, so each call has to write it, also when the item is
        // unchecked; otherwise the mark of the sweep view would carry over to the next one.
        EXPECT_EQ(TableMenuEnable(c.command, &checked), c.enabled) << c.command;
        EXPECT_EQ(checked, c.checked) << c.command;
    }
    TableEditSelectRow(1, true);
    // One selected row is enough to turn the modify, clear and 30362 commands from 0 to 1.
    EXPECT_EQ(TableMenuEnable(kCmdTableModify, &checked), 1);
    EXPECT_EQ(TableMenuEnable(kCmdTableClear, &checked), 1);
    EXPECT_EQ(TableMenuEnable(30362, &checked), 1);
    std::map<int32_t, std::string> titles = {
        {30830, "STATISTICS"}, {30852, "NETS"}, {30866, "SWEEPS"}, {30868, "PASS STRATEGIES"},
        {30862, "LAYER COSTS"}, {30864, "SPACING"}, {30874, "DRC ERROR MARKERS"}, {30846, "SYMBOLS"},
        {30834, "EDITOR"}};
    for (auto& [kind, title] : titles) EXPECT_EQ(TableHeaderTitle(kind), title) << kind;
}

TEST_F(TablesTest, ARefusingViewAlertsAndKeepsNoTable) {
    // a view that refuses with a message of its own: every layer a plane
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        Layer layer;
        LayerGet(l, &layer);
        layer.flags |= 0x04;
        LayerPut(l, &layer);
    }
    // The install answers 1 even when the view refuses, and the table record stays behind closed.
    // Success therefore has to be read from the open field.
    EXPECT_EQ(ViewInstall(kKindSpacing), 1);
    EXPECT_TRUE(host.Has("Alert No layers defined"));
    TableRec* t = TableCurrent();
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->open);
    EXPECT_EQ(t->appWindow->pendingMessage, 0);
    EXPECT_EQ(TableCommand(kKindSpacing, kCmdTableSelect), 1); // ignored, no crash
    // a view whose handler does not answer the open command
    gCurWin = t->appWindow;
    // The window gets a foreign kind for a moment, so that TableOpen meets a handler that leaves
    // the open command unanswered and falls back to the general alert.
    t->appWindow->kind = kKindLayersView;
    TableOpen();
    EXPECT_TRUE(host.Has("Alert Can't initialize Route Spacing window"));
    EXPECT_FALSE(t->open);
    // The kind is put back so that the teardown finds the window as it was installed.
    t->appWindow->kind = kKindSpacing;
}

TEST_F(TablesTest, CloseRequestAsksAndEmptiesTheDatabase) {
    ASSERT_NE(Open(kKindSweep), nullptr);
    // The design is marked as changed so that closing has to ask. The seam's prompt supplies the
    // answer without a real dialog.
    DbHdr().modified = 1;
    // Cancel keeps the design
    g_fileMenuSeams.savePrompt = [](const char*) { return int32_t(kPromptCancel); };
    EXPECT_FALSE(TableCloseRequest());
    EXPECT_TRUE(DbIsValid());
    g_fileMenuSeams.savePrompt = [](const char*) { return int32_t(kPromptDiscard); };
    EXPECT_TRUE(TableCloseRequest());
    // The seam is global and would otherwise go on answering prompts in later tests.
    g_fileMenuSeams.savePrompt = nullptr;
    EXPECT_FALSE(DbIsValid());
}

} // namespace
