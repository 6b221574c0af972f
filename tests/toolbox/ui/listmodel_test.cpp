// The list model: rows and cells, the selection, geometry, key moves,
// typed selection, cell-edit moves, paste filtering and drawing levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolbox/ui/listmodel.h"

namespace {

// Drives a ListRecord directly, with no window. The model calls Procedure, which logs each message
// in gCalls and answers from fields the test has set beforehand. Time comes from gTick through
// Ticks, so a test moves the clock by hand and typing pauses are exact. SetUp resets these globals
// and builds an empty list; a test that needs other options calls Make again and then adds its
// rows.
uint32_t gTick = 0;
uint32_t Ticks() {
    return gTick;
}

struct ListCalls {
    std::vector<std::pair<int32_t, int32_t>> messages; // message, row
    std::string typed;
    int32_t storeAnswer = kListResultStored;
    int32_t foundRow = 0;
} gCalls;

// The row is logged before kListMsgFindRow overwrites it, so the log holds what the model sent.
// The found row goes back through params, and the return value only says that there is one.
int32_t Procedure(ListRecord*, int32_t message, ListParams* params) {
    gCalls.messages.emplace_back(message, params->row);
    if (message == kListMsgStoreEdit) return gCalls.storeAnswer;
    if (message == kListMsgFindRow) {
        gCalls.typed.assign(params->text, size_t(params->textLength));
        params->row = gCalls.foundRow;
        return kListResultFound;
    }
    return 0;
}

class ListModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gCalls = ListCalls{};
        gTick = 1000;
        SetListTickSource(&Ticks);
        // Typed letters are kept outside the ListRecord, so without this they could carry over
        // from one test to the next.
        ListResetTypeSelect();
        Make(0);
    }
    void TearDown() override {
        DisposeListRecord(&list_);
        SetListTickSource(nullptr);
    }
    void Make(uint32_t options) {
        // SetUp has already made a list when a test calls Make, so a live record is disposed of
        // before it is built anew.
        if (list_.selection != nullptr) DisposeListRecord(&list_);
        // Cells are 4 bytes, the size of the int32_t that Rows and Cell copy. Rows 10 high in a
        // height of 100 give 10 visible rows.
        ASSERT_TRUE(InitListRecord(&list_, options, 4, 10, 100, &Procedure));
    }
    void Rows(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            // Row i starts out holding 100 + i, so a cell's value tells which row it was after
            // others are inserted or deleted.
            int32_t value = 100 + i;
            ASSERT_TRUE(InsertListRows(&list_, -1, &value, 1));
        }
    }
    int32_t Cell(int32_t row) {
        // Stays -1 if nothing is copied, which tells a missing row from a cell filled with zeros.
        int32_t value = -1;
        GetListCell(&list_, row, &value);
        return value;
    }
    std::vector<int32_t> Selected() {
        std::vector<int32_t> rows;
        // NextSelectedRow includes the row it starts from, so the search goes on at r + 1; a
        // negative result ends it. Each call also checks selectedCount against the rows really
        // found.
        for (int32_t r = NextSelectedRow(&list_, 0); r >= 0; r = NextSelectedRow(&list_, r + 1))
            rows.push_back(r);
        EXPECT_EQ(int32_t(rows.size()), list_.selectedCount);
        return rows;
    }
    // Must start zeroed, because the first Make reads selection to decide whether there is a
    // record to dispose of.
    ListRecord list_{};
};

TEST_F(ListModelTest, InsertAndDeleteRowsKeepCellsAndSelection) {
    Make(kListMultiSelect | kListReportDeletes);
    Rows(5);
    SetListRowSelected(&list_, 1, true);
    SetListRowSelected(&list_, 3, true);
    int32_t value = 7;
    // Rows from 2 on move down by one: the selection on row 3 goes to 4, and the one on row 1
    // stays.
    ASSERT_TRUE(InsertListRows(&list_, 2, &value, 1));
    EXPECT_EQ(Cell(2), 7);
    EXPECT_EQ(Cell(3), 102);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 4}));
    ASSERT_TRUE(InsertListRows(&list_, 99, nullptr, 1)); // beyond the count: appends
    EXPECT_EQ(list_.rowCount, 7);
    EXPECT_EQ(Cell(6), 0);
    value = 9;
    ASSERT_TRUE(InsertListRows(&list_, -1, &value, 1)); // a negative row appends too
    EXPECT_EQ(Cell(7), 9);
    EXPECT_EQ(Cell(0), 100);
    DeleteListRows(&list_, 7, 1);
    // Leaves only the next call's messages in the log: 7 rows cut from row 3 report 6, 5, 4, 3.
    gCalls.messages.clear();
    DeleteListRows(&list_, 3, 100); // past the end: to the end
    EXPECT_EQ(list_.rowCount, 3);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{1}));
    ASSERT_EQ(gCalls.messages.size(), 4u);
    EXPECT_EQ(gCalls.messages.front(), std::make_pair(kListMsgDeleteRow, 6)); // last first
    EXPECT_EQ(gCalls.messages.back(), std::make_pair(kListMsgDeleteRow, 3));
    // The selected row 1 moves up to 0 and keeps its value 101.
    DeleteListRows(&list_, 0, 1);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{0}));
    EXPECT_EQ(Cell(0), 101);
}

TEST_F(ListModelTest, CellsOutsideTheRowsAreIgnored) {
    Rows(2);
    int32_t value = 55;
    // A row out of range copies nothing, so the caller's 55 survives.
    EXPECT_EQ(GetListCell(&list_, -1, &value), 0);
    EXPECT_EQ(GetListCell(&list_, 2, &value), 0);
    EXPECT_EQ(value, 55);
    SetListCell(&list_, -1, &value);
    SetListCell(&list_, 2, &value);
    EXPECT_EQ(Cell(0), 100);
    EXPECT_EQ(Cell(1), 101);
    SetListCell(&list_, 1, nullptr);
    EXPECT_EQ(Cell(1), 0);
}

TEST_F(ListModelTest, SingleAndMultipleSelection) {
    Rows(4);
    // Row -1 means all rows, but a single-selection list can hold only one and takes row 0.
    EXPECT_TRUE(SetListRowSelected(&list_, -1, true));
    EXPECT_EQ(Selected(), (std::vector<int32_t>{0}));
    SetListRowSelected(&list_, 2, true);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{2}));
    SetListRowSelected(&list_, -1, false);
    EXPECT_TRUE(Selected().empty());
    Make(kListMultiSelect);
    Rows(4);
    SetListRowSelected(&list_, 1, true);
    EXPECT_TRUE(SetListRowSelected(&list_, -1, true));
    EXPECT_EQ(list_.selectedCount, 4);
    // The result says whether anything changed; all four rows were selected already.
    EXPECT_FALSE(SetListRowSelected(&list_, -1, true));
    EXPECT_TRUE(SetListRowSelected(&list_, -1, false));
}

TEST_F(ListModelTest, GeometryAndTheRowAtAPoint) {
    Rows(30);
    EXPECT_EQ(list_.visibleRows, 10);
    EXPECT_EQ(list_.lastFirstRow, 20);
    list_.firstVisible = 5;
    // 25 / 10 is 2 rows down from firstVisible 5, so row 7.
    EXPECT_EQ(ListRowAtPoint(&list_, 25), 7u);
    // Below the view the last visible row, 5 + 10 - 1 = 14, comes back with a flag bit added, so
    // the result is not a plain row number.
    EXPECT_EQ(ListRowAtPoint(&list_, 150), 14u | kListRowBeyond);
    Make(kListPartialRowVisible);
    ListComputeGeometry(&list_, 105);
    // Ten whole rows and the 5 left over count as 11 when a partial row may show.
    EXPECT_EQ(list_.visibleRows, 11);
    Rows(3);
    // 3 rows less 11 visible would be negative; the limit stops at 0.
    EXPECT_EQ(list_.lastFirstRow, 0);
    EXPECT_EQ(ListRowAtPoint(&list_, 45), 2u | kListRowBeyond);
}

TEST_F(ListModelTest, KeyMoves) {
    Rows(30);
    EXPECT_TRUE(ListKeyMove(&list_, kListKeyUp, false)); // nothing selected: row 0
    EXPECT_EQ(Selected(), (std::vector<int32_t>{0}));
    EXPECT_FALSE(ListKeyMove(&list_, kListKeyUp, false)); // stays at the end
    EXPECT_EQ(Selected(), (std::vector<int32_t>{0}));
    // A page is the visible rows less one, so row 0 goes to 9.
    ListKeyMove(&list_, kListKeyPageDown, false);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{9}));
    ListKeyMove(&list_, kListKeyEnd, false);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{29}));
    EXPECT_FALSE(ListKeyMove(&list_, kListKeyDown, false));
    Make(kListMultiSelect);
    Rows(30);
    SetListRowSelected(&list_, 3, true);
    SetListRowSelected(&list_, 6, true);
    ListKeyMove(&list_, kListKeyDown, true); // from the last selected
    EXPECT_EQ(Selected(), (std::vector<int32_t>{3, 6, 7}));
    // Without extending, up starts from the first selected row, 3, and row 2 replaces the whole
    // selection.
    ListKeyMove(&list_, kListKeyUp, false);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{2}));
}

TEST_F(ListModelTest, TypedSelection) {
    Rows(10);
    gCalls.foundRow = 4;
    EXPECT_EQ(ListTypeSelect(&list_, 'a', false), 4);
    // A pause of 75 ticks still joins the letters; 76 starts a new text.
    gTick += 75;
    ListTypeSelect(&list_, 'b', false);
    EXPECT_EQ(gCalls.typed, "ab");
    gTick += 76;
    ListTypeSelect(&list_, 'c', false);
    EXPECT_EQ(gCalls.typed, "c");
    ListResetTypeSelect(); // a click
    ListTypeSelect(&list_, 'd', false);
    EXPECT_EQ(gCalls.typed, "d");
    ListRecord other{};
    ASSERT_TRUE(InitListRecord(&other, 0, 0, 10, 100, &Procedure));
    InsertListRows(&other, 0, nullptr, 5);
    // No time has passed since 'd', yet the text is "e" alone: typing in another list starts over.
    ListTypeSelect(&other, 'e', false);
    EXPECT_EQ(gCalls.typed, "e");
    DisposeListRecord(&other);
    // All at one tick, so the letters keep joining until the buffer is full; further ones are
    // dropped.
    for (int i = 0; i < 100; ++i)
        ListTypeSelect(&list_, 'x', false);
    EXPECT_EQ(gCalls.typed.size(), size_t(kTypeSelectBufferMax));
    EXPECT_EQ(Selected(), (std::vector<int32_t>{4}));
    gCalls.foundRow = 10; // outside the list: nothing moves
    gTick += 100;
    EXPECT_EQ(ListTypeSelect(&list_, 'z', false), kTypeSelectOutside);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{4}));
    gCalls.foundRow = -1;
    EXPECT_EQ(ListTypeSelect(&list_, 'y', false), kTypeSelectOutside);
    EXPECT_EQ(Selected(), (std::vector<int32_t>{4}));
}

TEST_F(ListModelTest, EditCellMoves) {
    Rows(3);
    // Parts count from 1, with two to a row. Tab and back-tab step through the parts and wrap
    // around the list's ends. Up and down keep the part and stop at the ends, while Home and End
    // go to part 1.
    struct Case {
        int32_t key, row, part;
        bool moved;
        int32_t toRow, toPart;
    } cases[] = {
        {kListKeyTab, 0, 1, true, 0, 2},     {kListKeyTab, 0, 2, true, 1, 1},
        {kListKeyTab, 2, 2, true, 0, 1},     {kListKeyReturn, 2, 2, true, 0, 1},
        {kListKeyBackTab, 1, 1, true, 0, 2}, {kListKeyBackTab, 0, 1, true, 2, 2},
        {kListKeyUp, 0, 2, false, 0, 2},     {kListKeyUp, 1, 2, true, 0, 2},
        {kListKeyDown, 2, 1, false, 2, 1},   {kListKeyHome, 2, 2, true, 0, 1},
        {kListKeyEnd, 0, 2, true, 2, 1},
    };
    for (const Case& c : cases) {
        // Both are read and written by the call, so copies keep the table intact; a refused move
        // must leave them as they were.
        int32_t row = c.row, part = c.part;
        EXPECT_EQ(ListNextEditCell(&list_, c.key, 2, &row, &part), c.moved) << c.key;
        EXPECT_EQ(row, c.toRow) << c.key << " " << c.row << " " << c.part;
        EXPECT_EQ(part, c.toPart) << c.key << " " << c.row << " " << c.part;
    }
}

TEST_F(ListModelTest, AnEditThatIsNotStoredStays) {
    Rows(3);
    SetListRowSelected(&list_, 1, true);
    ASSERT_TRUE(SetListEditCell(&list_, 2, 1));
    // Starting an edit clears the row selection.
    EXPECT_TRUE(Selected().empty());
    gCalls.storeAnswer = 0;
    // Moving the edit first asks the procedure to store the text; a refusal keeps row 2 in edit.
    EXPECT_FALSE(SetListEditCell(&list_, 0, 1));
    EXPECT_EQ(list_.editRow, 2);
    gCalls.storeAnswer = kListResultStored;
    EXPECT_TRUE(SetListEditCell(&list_, -1, 0));
    EXPECT_EQ(list_.editRow, -1);
}

TEST_F(ListModelTest, PasteIntoACell) {
    // The tab counts, but the return ends the run: 'a', 'b', tab, 'c'.
    EXPECT_EQ(ListPasteCount("ab\tc\rd", 6, 0, 0), 4);
    // Bytes above 0x7F count as printable, which a test on signed char could get wrong.
    EXPECT_EQ(ListPasteCount("\xe9x", 2, 0, 0), 2);
    std::string paste(40, 'p');
    // Replacing 5 of 230 characters leaves 225, so 25 more fit under the limit of 250.
    EXPECT_EQ(ListPasteCount(paste.data(), 40, 230, 5), 25);
    // Text already over the limit gives 0, not a negative count.
    EXPECT_EQ(ListPasteCount(paste.data(), 40, 260, 0), 0);
}

TEST_F(ListModelTest, DrawingLevelsNest) {
    Rows(10);
    int32_t from;
    EXPECT_FALSE(SetListDrawingEnabled(&list_, false, &from));
    EXPECT_FALSE(SetListDrawingEnabled(&list_, false, &from));
    SetListCell(&list_, 7, nullptr);
    SetListCell(&list_, 4, nullptr);
    // The first of two levels comes off; drawing is still off, so no changed row is handed out
    // yet.
    EXPECT_FALSE(SetListDrawingEnabled(&list_, true, &from));
    EXPECT_EQ(from, kListNoChangedRow);
    EXPECT_TRUE(SetListDrawingEnabled(&list_, true, &from));
    // The lowest changed row is kept whatever the order of changes: 7, then 4, gives 4.
    EXPECT_EQ(from, 4);
    EXPECT_FALSE(SetListDrawingEnabled(&list_, false, &from));
    EXPECT_TRUE(SetListDrawingEnabled(&list_, true, &from));
    // The last switch-on used up the remembered row, so a round without changes reports none.
    EXPECT_EQ(from, kListNoChangedRow);
}

} // namespace
