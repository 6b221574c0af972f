// Error markers: the table and its limit, the duplicate rule, the type names
// and classes, and the Error Markers list kept in step with the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/attrs.h"
#include "db/err.h"
#include "db/lang.h"
#include "db/altjournal.h"
#include "db/markers.h"
#include "dbfixture.h"

namespace {

// A recording Error Markers list.
class FakeList : public MarkerList {
  public:
    // Moved by the insert and delete calls, as in a real list, so the table code sees the effect
    // of its own calls when it asks for the count.
    int32_t rows = 0;
    // Goes up when drawing is switched off and down when it is switched on; 0 at the end means the
    // calls were balanced.
    int32_t suspended = 0;
    std::vector<std::string> calls;
    void SetListDrawingEnabled(bool on) override {
        suspended += on ? -1 : 1;
        calls.push_back(on ? "draw on" : "draw off");
    }
    int32_t ListRowCount() override { return rows; }
    void InsertListRows(int32_t row, int32_t count) override {
        rows += count;
        calls.push_back("insert " + std::to_string(row) + " " + std::to_string(count));
    }
    void DeleteListRows(int32_t first, int32_t count) override {
        rows -= count;
        calls.push_back("delete " + std::to_string(first) + " " + std::to_string(count));
    }
    void InvalidateListRow(int32_t row) override {
        calls.push_back("invalidate " + std::to_string(row));
    }
    void SendWindowCloseEvent() override { calls.push_back("close"); }
};

// Global because the trace receiver is a plain function. One test installs it and relies on
// finding this empty, so another test that does the same must clear it first.
std::vector<std::string> g_markerTrace;
void MarkerCollect(const char* text) {
    g_markerTrace.emplace_back(text);
}

class MarkerTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        NewDesign();
    }
    void TearDown() override {
        // A FakeList is a local of the test body and is gone by now, so it must be detached before
        // the base teardown can call it.
        MarkerSetList(nullptr);
        DebugSetTraceReceiver(nullptr);
        DbTest::TearDown();
    }
    // The defaults are valid on a two-layer design. Markers made with the same arguments are equal
    // byte for byte, which is what the duplicate tests rely on.
    static ErrorMarker Marker(int32_t x, uint8_t type = 2, uint8_t layer = 1) {
        ErrorMarker m{};
        m.x = x;
        m.y = 2 * x;
        m.type = type;
        m.layer = layer;
        return m;
    }
    // Returns the number of the added slot even if the put then dropped the marker as a duplicate.
    static int32_t AddPut(const ErrorMarker& m) {
        int32_t n = MarkerAdd();
        MarkerPut(n, &m);
        return n;
    }
    static std::vector<int32_t> Xs() {
        std::vector<int32_t> out;
        for (int32_t i = 1; i <= MarkerCount(); ++i) {
            ErrorMarker m;
            MarkerGet(i, &m);
            out.push_back(m.x);
        }
        return out;
    }
};

TEST_F(MarkerTest, AtMost8000Markers) {
    for (int32_t i = 1; i <= kMarkerMax; ++i)
        ASSERT_EQ(MarkerAdd(), i);
    DbHdr().modified = 0;
    EXPECT_EQ(MarkerAdd(), 0);
    EXPECT_EQ(MarkerCount(), kMarkerMax);
    EXPECT_EQ(DbHdr().modified, 0);
    EXPECT_EQ(DbHdr().markerCount, kMarkerMax);
}

TEST_F(MarkerTest, GetPutAndChecks) {
    int32_t n = MarkerAdd();
    ErrorMarker m;
    // The fill makes sure that the zeros come from the record of the new slot and were not there
    // already.
    std::memset(&m, 0x33, sizeof m);
    MarkerGet(n, &m);
    ErrorMarker zero{};
    EXPECT_EQ(std::memcmp(&m, &zero, sizeof m), 0);
    EXPECT_FATAL(MarkerGet(n + 1, &m), 22049);
    // Type 28 and layer 2 are the highest values accepted here; type 29, type 0 and layer 3 are
    // refused below.
    ErrorMarker good = Marker(5, 28, 2);
    EXPECT_FATAL(MarkerPut(0, &good), 22050);
    ErrorMarker bad = Marker(5, 29);
    EXPECT_FATAL(MarkerPut(n, &bad), 22051);
    bad = Marker(5, 0);
    EXPECT_FATAL(MarkerPut(n, &bad), 22051);
    bad = Marker(5, 1, 3);
    EXPECT_FATAL(MarkerPut(n, &bad), 22056);
    MarkerPut(n, &good);
    MarkerGet(n, &m);
    EXPECT_EQ(std::memcmp(&m, &good, sizeof m), 0);
}

TEST_F(MarkerTest, DuplicatesAreNotStored) {
    AddPut(Marker(1));
    AddPut(Marker(2));
    // Into a freshly added slot: the count goes back.
    AddPut(Marker(1));
    EXPECT_EQ(Xs(), (std::vector<int32_t>{1, 2}));
    // Into a stored slot: that marker goes.
    ErrorMarker one = Marker(1);
    MarkerPut(2, &one);
    EXPECT_EQ(Xs(), std::vector<int32_t>{1});
    // Into an earlier slot that was never stored: that slot goes, not the
    // last marker.
    int32_t empty = MarkerAdd();
    // Slot 2 is still blank when marker 3 goes into slot 3. Storing marker 1 in slot 2 matches
    // slot 1, so slot 2 is removed and marker 3 moves down into it.
    AddPut(Marker(3));
    MarkerPut(empty, &one);
    EXPECT_EQ(Xs(), (std::vector<int32_t>{1, 3}));
    // Storing a marker equal to itself in place is no duplicate.
    MarkerPut(1, &one);
    EXPECT_EQ(Xs(), (std::vector<int32_t>{1, 3}));
}

TEST_F(MarkerTest, DeletingMovesLaterMarkersDown) {
    for (int32_t x : {1, 2, 3, 4})
        AddPut(Marker(x));
    MarkerDelete(2);
    EXPECT_EQ(Xs(), (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(DbHdr().markerCount, 3);
    // 4 was valid before the delete; the range follows the current count of 3.
    EXPECT_FATAL(MarkerDelete(4), 22060);
    EXPECT_FATAL(MarkerDelete(0), 22060);
}

TEST_F(MarkerTest, InsertingMovesLaterMarkersUpAndUndoneDeletesComeBackInPlace) {
    for (int32_t x : {1, 2, 3, 4, 5})
        AddPut(Marker(x));
    // With five markers the valid positions are 1 to 6, the last one meaning append. Others return
    // 0 and are not fatal.
    EXPECT_EQ(MarkerInsert(0), 0);
    EXPECT_EQ(MarkerInsert(7), 0);
    AltPush();
    // Both numbers refer to the table before any delete. Deleting 2 and then 4 directly would
    // leave 1, 3, 4, because the markers move down in between; the journal must leave 1, 3, 5.
    for (int32_t n : {2, 4}) {
        ErrorMarker m{};
        AltSave(kRecErrorMarker, n, &m);
        AltPut(kRecErrorMarker, n, 0, &m);
    }
    AltFlagAll(kAltDeleted);
    AltPop(true);
    EXPECT_EQ(Xs(), (std::vector<int32_t>{1, 3, 5}));
    // Undoing opens a change that has to be popped like any other. That pop makes the undo itself
    // undoable, which is how the second AltUndo redoes the deletes.
    AltUndo();
    AltPop(true);
    EXPECT_EQ(Xs(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // Redone, the same two go again.
    AltUndo();
    AltPop(true);
    EXPECT_EQ(Xs(), (std::vector<int32_t>{1, 3, 5}));
    // One past the three remaining markers, so this appends; the new record starts zeroed.
    EXPECT_EQ(MarkerInsert(4), 4);
    EXPECT_EQ(MarkerCount(), 4);
    ErrorMarker empty{};
    MarkerGet(4, &empty);
    EXPECT_EQ(empty.x, 0);
}

TEST_F(MarkerTest, TypeNamesAndClearanceTypes) {
    struct Case {
        int32_t type, id;
    } cases[] = {{1, 22071},  {16, 22086}, {20, 22090}, {21, 22092},
                 {22, 22093}, {23, 22095}, {27, 22099}};
    for (const Case& k : cases)
        EXPECT_EQ(ErrTypeMsgId(k.type), k.id) << k.type;
    // A type without a name, as a loaded type-28 marker has, is listed
    // without one and is no clearance type.
    for (int32_t t : {0, 28, -1})
        EXPECT_EQ(ErrTypeMsgId(t), 0) << t;
    std::vector<int32_t> clearance;
    for (int32_t t = 1; t <= 27; ++t)
        if (ErrTypeIsClearance(t)) clearance.push_back(t);
    EXPECT_EQ(clearance, (std::vector<int32_t>{2, 3, 4, 6, 7, 13, 20}));
    EXPECT_EQ(ErrTypeIsClearance(28), 0);
    EXPECT_EQ(ErrTypeIsClearance(0), 0);
    ErrorMarker m = Marker(1, 28, 2);
    // Nothing is compared here: the report only has to get through a type without a name.
    MarkerReport(&m, "trace");
    // The strict flag shows the soft check.
    DebugSetFlags(0, 1);
    EXPECT_FATAL(ErrTypeMsgId(28), 22091);
    EXPECT_FATAL(ErrTypeIsClearance(28), 22093);
    // Switched off again so that later tests get the lenient result of 0 and not a fatal error.
    DebugSetFlags(0, 0);
}

TEST_F(MarkerTest, ShownByTheColoursOfItemKinds1And9) {
    ErrorMarker m = Marker(1, 2, 2);
    // Without a matching colour entry the marker is hidden. The steps below change one thing at a
    // time: a wrong kind on all layers, the right kind on the wrong layer, then a match.
    EXPECT_EQ(MarkerShown(&m), 0);
    ColorEntry e{};
    e.kind = 3;
    e.layer = 255;
    ColorPut(ColorAdd(), &e);
    EXPECT_EQ(MarkerShown(&m), 0);
    e.kind = 9;
    e.layer = 1;
    int32_t k = ColorAdd();
    ColorPut(k, &e);
    EXPECT_EQ(MarkerShown(&m), 0);
    e.layer = 2;
    ColorPut(k, &e);
    EXPECT_EQ(MarkerShown(&m), 1);
    e.kind = 1;
    // An entry for all layers shows the marker just as one for its own layer does.
    e.layer = kColorAllLayers;
    ColorPut(k, &e);
    EXPECT_EQ(MarkerShown(&m), 1);
}

TEST_F(MarkerTest, ReportTracesTypeAndPlace) {
    // The type's name comes from the message catalogue, which has to be loaded before the report
    // can look it up.
    LangInit();
    DebugSetTraceReceiver(&MarkerCollect);
    ErrorMarker m = Marker(-7, 16, 2);
    MarkerReport(&m, "DRC");
    EXPECT_EQ(g_markerTrace,
              (std::vector<std::string>{"DRC: Error type = Bad SMD-to-Plane connection",
                                        "Bad SMD-to-Plane connection: x=-7, y=-14, lev=2"}));
}

TEST_F(MarkerTest, TheListFollowsTheCount) {
    FakeList list;
    list.rows = 5; // rows left from before
    MarkerSetList(&list);
    AddPut(Marker(1));
    // The first marker makes the count 1 while the list still has 5 rows, so 5 - 1 = 4 rows are
    // deleted, with drawing off around the change.
    EXPECT_EQ(list.rows, 1);
    EXPECT_EQ(list.calls,
              (std::vector<std::string>{"draw off", "delete 0 4", "invalidate -1", "draw on"}));
    list.calls.clear();
    AddPut(Marker(2));
    AddPut(Marker(3));
    EXPECT_EQ(list.rows, 3);
    EXPECT_EQ(list.suspended, 0);
    EXPECT_EQ(list.calls[1], "insert -1 1");
    list.calls.clear();
    MarkerDelete(2);
    // List rows count from 0, so marker 2 is row 1. Only that row is deleted, which leaves the
    // others in place.
    EXPECT_EQ(list.calls, std::vector<std::string>{"delete 1 1"});
    EXPECT_EQ(list.rows, 2);
    list.calls.clear();
    AddPut(Marker(1)); // a duplicate: the list is brought to the count again
    // The added slot brings the list to 3 rows, and dropping the duplicate takes it back to 2.
    EXPECT_EQ(list.rows, 2);
    list.calls.clear();
    DbFree();
    // Freeing the database closes the list window and does not delete the rows one by one.
    EXPECT_EQ(list.calls, std::vector<std::string>{"close"});
    EXPECT_EQ(MarkerCount(), 0);
}

} // namespace
