// The Error Markers window's row texts, "De&lete" and menu state on the
// sample design.
#include <string>
#include <vector>

#include "db/comps.h"
#include "db/conns.h"
#include "db/lang.h"
#include "db/markers.h"
#include "db/names.h"
#include "shell/markerlines.h"
#include "shell/samplefixture.h"

namespace {

// Checks the texts of the Error Markers rows, the clearing of the list and the menu state against
// the loaded sample design. RecordingList takes the place of the window's list: it keeps a row
// count and notes the first row of a deletion, so a test can see the order in which rows went. A
// test installs it with MarkerSetList, after which the marker code calls it through a global
// pointer. Markers live in the database and not in the list, so the test brings the row count into
// step itself.
struct RecordingList : MarkerList {
    std::vector<int32_t> deleted;
    int32_t rows = 0;
    void SetListDrawingEnabled(bool) override {}
    int32_t ListRowCount() override { return rows; }
    void InsertListRows(int32_t, int32_t count) override { rows += count; }
    void DeleteListRows(int32_t first, int32_t count) override {
        deleted.push_back(first);
        rows -= count;
    }
    void InvalidateListRow(int32_t) override {}
    void SendWindowCloseEvent() override {}
};

class MarkerLinesTest : public SampleShellTest {
  protected:
    void TearDown() override {
        // The list is a local of the test body and is gone by now; the global pointer must not
        // outlive it.
        MarkerSetList(nullptr);
        SampleShellTest::TearDown();
    }
    int32_t Add(const ErrorMarker& m) {
        int32_t n = MarkerAdd();
        MarkerPut(n, &m);
        return n;
    }
};

TEST_F(MarkerLinesTest, RowTexts) {
    ASSERT_GE(ConnCount(), 1);
    ASSERT_GE(CompCount(), 1);
    Component comp;
    // Components are numbered from 1, hence the count check above.
    CompGet(1, &comp);
    std::string compName = NameText(comp.name);
    ErrorMarker m{};
    m.type = 2;
    m.layer = 1;
    m.x = DbHdr().originX;
    m.y = DbHdr().originY;
    m.kind1 = kMarkerObjConn;
    m.id1 = ConnCount() + 1; // beyond the connections
    m.kind2 = kMarkerObjComp;
    // A marker names a component by its record id, not by its number 1 used in CompGet.
    m.id2 = comp.recordId;
    m.sub2 = 0; // no pin: the name alone
    char text[kMarkerLineMax];
    objListText(m, text, sizeof text);
    EXPECT_EQ(std::string(text), "Undefined conn; \"" + compName + "\"");
    ErrorMarkerLine(m, text, sizeof text);
    std::string name = LangString(ErrTypeMsgId(2));
    // The 4 is the length of " at ".
    EXPECT_EQ(std::string(text).substr(0, name.size() + 4), name + " at ");
    EXPECT_NE(std::string(text).find("] on Layer 1"), std::string::npos);
    m.layer = 0;
    ErrorMarkerLine(m, text, sizeof text);
    EXPECT_NE(std::string(text).find("] on All Layers"), std::string::npos);
    // a real connection: its ends, " to ", " Net "; other kinds
    struct Case {
        uint8_t kind;
        int32_t id;
        // Only a prefix, because the names in a real connection come from the sample; there the
        // opening quote is enough.
        const char* starts;
    } cases[] = {{kMarkerObjConn2, 1, "\""}, {kMarkerObjObs, 0, "Undefined obs"},
                 {kMarkerObjComp, -5, "Undefined comp"}, {7, 1, "Undefined"}};
    for (const Case& c : cases) {
        m.kind1 = c.kind;
        m.id1 = c.id;
        // 7 is not a known object kind, so the second half reads plain "Undefined", without a
        // noun.
        m.kind2 = 7;
        objListText(m, text, sizeof text);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(std::string(text).rfind(c.starts, 0), 0u) << text;
        // "; Undefined" is 11 characters long.
        EXPECT_EQ(std::string(text).substr(std::string(text).size() - 11), "; Undefined");
    }
    m.kind1 = kMarkerObjConn;
    m.id1 = 1;
    objListText(m, text, sizeof text);
    EXPECT_NE(std::string(text).find(" to "), std::string::npos);
    EXPECT_NE(std::string(text).find(" Net \""), std::string::npos);
}

TEST_F(MarkerLinesTest, DeleteAllAsksAndEmptiesTheListLastFirst) {
    RecordingList list;
    MarkerSetList(&list);
    ErrorMarker m{};
    m.type = 2;
    m.layer = 1;
    for (int32_t i = 0; i < 3; ++i) {
        m.x = 1000 * (i + 1);
        Add(m);
    }
    // The markers were added behind the list's back; without this the count would end at -3 and
    // not at 0.
    list.rows = MarkerCount();
    bool checked = false;
    EXPECT_EQ(ErrorMarkersMenuEnable(kCmdMarkersDelete, 1, &checked), 1);
    // Answers the first question with no, so the three markers stay. The second call finds no
    // queued answer and goes through.
    host.confirms.push_back(false);
    ErrorMarkersDeleteAll();
    EXPECT_EQ(MarkerCount(), 3);
    ErrorMarkersDeleteAll();
    EXPECT_TRUE(host.Has("Confirm Clear all Error Markers?"));
    EXPECT_EQ(MarkerCount(), 0);
    // Rows count from 0. Going from the last to the first, a deletion does not shift the rows
    // still to be deleted.
    EXPECT_EQ(list.deleted, (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(list.rows, 0);
    EXPECT_EQ(ErrorMarkersMenuEnable(kCmdMarkersDelete, 1, &checked), 0);
    // layers: enabled, the active one checked; past the layer count: disabled
    EXPECT_EQ(ErrorMarkersMenuEnable(30641, 1, &checked), 1);
    EXPECT_TRUE(checked);
    EXPECT_EQ(ErrorMarkersMenuEnable(30640 + DbHdr().layerCount + 1, 1, &checked), 0);
    EXPECT_EQ(ErrorMarkersMenuEnable(30874, 1, &checked), 1);
    EXPECT_TRUE(checked);
    EXPECT_EQ(ErrorMarkersMenuEnable(30104, 1, &checked), 0);
}

} // namespace
