// The object table: initial entries, appends and overflow, flags, searches
// and the described forms.
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "routerfixture.h"
#include "router/objtable.h"
#include "tracelines.h"

namespace {

class ObjTableTest : public RouterTest {
  protected:
    void SetUp() override {
        RouterTest::SetUp();
        // The describe test compares the whole of g_lines with its expected list, so lines left by
        // an earlier test would make it fail.
        g_lines.clear();
    }
};

TEST_F(ObjTableTest, InitGivesTheNullEntryAndTheBoardEdge) {
    NewDesign();
    ASSERT_EQ(ObjTableAlloc(), 1);
    // The block holds 32,760 entries of 8 bytes: 32,760 * 8 = 262,080.
    EXPECT_EQ(kObjTableBytes, 262080);
    ObjTableInit();
    // The count is the number of the last entry in use. Entry 0, the null entry, can be read but
    // isn't counted.
    EXPECT_EQ(ObjCount(), 1);
    EXPECT_EQ(ObjTableValid(), 1);
    MapObj o;
    ObjGet(0, &o);
    EXPECT_EQ(o.type, kObjEmpty);
    EXPECT_EQ(o.net, -1);
    ObjGet(1, &o);
    EXPECT_EQ(o.type, kObjEdge);
    EXPECT_EQ(o.flags, kObjFlagMapped);
    EXPECT_EQ(o.net, 0);
    // With no connections the first lies past the last, so a loop from first to last runs zero
    // times.
    EXPECT_EQ(ObjFirstConn(), 32760);
    EXPECT_EQ(ObjLastConn(), 0);
    // Searches return 0 for "not found", which can't be mistaken for a match because entry 0 is
    // the null entry.
    EXPECT_EQ(ObjFindConn(5), 0);
    // No connection entries: clearing flags touches nothing.
    ObjClearConnFlags(0xFF);
    ObjGet(1, &o);
    EXPECT_EQ(o.flags, kObjFlagMapped);
}

TEST_F(ObjTableTest, AppendsSearchesAndFlags) {
    NewDesign();
    ASSERT_EQ(ObjTableAlloc(), 1);
    ObjTableInit();
    // The arguments are type, flags, index, link and net. Entry 1 is the edge, so these four
    // appends become entries 2 to 5.
    ObjAdd(kObjPad, 3, 4, 2, 0);
    ObjAdd(kObjConn, 0, 7, 0, 1);
    ObjAdd(kObjObstacle, 3, 2, 0, 1);
    ObjAdd(kObjConn, 0, 9, 0, 1);
    EXPECT_EQ(ObjCount(), 5);
    // First and last only bracket the connections: entry 4 between them is an obstacle, so a walk
    // over the range has to check each type.
    EXPECT_EQ(ObjFirstConn(), 3);
    EXPECT_EQ(ObjLastConn(), 5);
    EXPECT_EQ(ObjFindConn(9), 5);
    EXPECT_EQ(ObjFindPad(4, 2), 2);
    EXPECT_EQ(ObjFindPad(4, 3), 0);
    ObjSetConnFlags(kObjFlagHeld);
    ObjClearFlag(5, kObjFlagHeld);
    ObjSetConnFlag(3, kObjFlagLeftOut);
    MapObj o;
    ObjGet(3, &o);
    EXPECT_EQ(o.flags, kObjFlagHeld | kObjFlagLeftOut);
    ObjGet(5, &o);
    EXPECT_EQ(o.flags, 0);
    ObjGet(4, &o);
    EXPECT_EQ(o.flags, 3); // not a connection: untouched
    // Setting the flag of one entry is fatal on a non-connection, while the call for all
    // connections skips it.
    EXPECT_FATAL(ObjSetConnFlag(4, 1), 2186043);
    EXPECT_FATAL(ObjGet(6, &o), 2186022);
    EXPECT_FATAL(ObjAdd(kObjEdge, 2, 0, 0, 0), 2186031);
}

TEST_F(ObjTableTest, TheAppendThatWouldFillTheBlockEmptiesTheTable) {
    NewDesign();
    ASSERT_EQ(ObjTableAlloc(), 1);
    ObjTableInit();
    // Starting at 2 makes each connection's index equal its entry number, up to 32,759 in entry
    // 32,759.
    for (int32_t i = 2; i < kObjEntries; ++i)
        ObjAdd(kObjConn, 0, int16_t(i), 0, 1);
    EXPECT_EQ(ObjCount(), kObjEntries - 1);
    EXPECT_EQ(ObjFindConn(32759), 32759);
    ObjAdd(kObjConn, 0, 1, 0, 1); // would be entry 32,760
    // Overflow raises no fatal error. It shows only in the valid flag, and afterwards searches
    // find nothing and appends are dropped, but reading even entry 0 is fatal.
    EXPECT_EQ(ObjTableValid(), 0);
    EXPECT_EQ(ObjCount(), 0);
    EXPECT_EQ(ObjFindConn(5), 0);
    ObjAdd(kObjPad, 3, 1, 1, 0); // ignored on an invalid table
    EXPECT_EQ(ObjCount(), 0);
    MapObj o;
    EXPECT_FATAL(ObjGet(0, &o), 2186021);
}

TEST_F(ObjTableTest, ResetClosesEveryJournalLevel) {
    NewDesign();
    ASSERT_EQ(ObjTableAlloc(), 1);
    AltPush();
    AltPush();
    ObjTableReset();
    EXPECT_EQ(AltDepth(), 0);
    ObjTableFree();
    EXPECT_EQ(ObjTableReady(), 0);
    // A freed table is stricter than an invalid one: here the append is fatal too, not ignored.
    EXPECT_FATAL(ObjTableInit(), 2186010);
    EXPECT_FATAL(ObjAdd(kObjPad, 3, 1, 1, 0), 2186030);
}

TEST_F(ObjTableTest, TheDisplayListLeavesTheJournalAlone) {
    NewDesign();
    ASSERT_EQ(ObjTableAlloc(), 1);
    AltPush();
    AltPush();
    ObjTableListInit();
    EXPECT_EQ(AltDepth(), 2);
    EXPECT_EQ(ObjCount(), 1);
    EXPECT_EQ(ObjTableHoldsList(), 1);
    // A list that overflows empties the table and still keeps the levels.
    for (int32_t i = 2; i <= kObjEntries; ++i)
        ObjAdd(kObjConn, 0, int16_t(i), 0, 1);
    // The loop's last pass, i = 32,760, is the append that overflows.
    EXPECT_EQ(ObjTableValid(), 0);
    EXPECT_EQ(ObjTableHoldsList(), 0);
    EXPECT_EQ(AltDepth(), 2);
    // The router's own start closes them and is no list.
    ObjTableListInit();
    // The list start just before sets the list mark again after the overflow cleared it, so this
    // call is what removes it.
    ObjTableInit();
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(ObjTableHoldsList(), 0);
}

TEST_F(ObjTableTest, DescribeWritesEachForm) {
    LoadBoard("*COMP U1 [10000, 10000] Symbol=1\r\n"
              "*NET \"N1\" W:10\r\n   U1.1 L:1 [20000,10000] NODE\r\n");
    ASSERT_EQ(ObjTableAlloc(), 1);
    ObjTableInit();
    // These become entries 2 to 7. The pad and obstacle forms print the entry number, but the text
    // form prints its index, 6, though it is entry 7.
    ObjAdd(kObjPad, 3, 1, 1, 1);
    ObjAdd(kObjPad, 3, 1, 2, 0);
    ObjAdd(kObjConn, 0, 1, 0, 1);
    ObjAdd(kObjObstacle, 3, 4, 0, 1);
    ObjAdd(kObjObstacle, 3, 5, 0, kObsNoNet);
    ObjAdd(kObjText, 3, 6, 0, 0);
    DebugSetFlags(1, 0);
    DebugSetTraceReceiver(&Collect);
    for (int32_t n = 1; n <= 7; ++n)
        ObjDescribe(n, "P");
    // A negative number describes a net instead of an entry: -1 gives net 1.
    ObjDescribe(-1, "P");
    ObjEntry(7)->type = kObjNull;
    ObjDescribe(7, "P");
    DebugSetTraceReceiver(nullptr);
    std::vector<std::string> want = {"P edge",
                                     "P U1.1 Net=\"N1\", Obj=2",
                                     "P U1.2, No net, Obj=3",
                                     "P U1.1 to Node.0 (Net N1)",
                                     "P obs#4 obj#5 net=\"N1\"",
                                     "P obs#5 obj#6 NO-NET",
                                     "P text #6",
                                     "P net #1 \"N1\"",
                                     "P NULL"};
    EXPECT_EQ(g_lines, want);
    // Entry 8 is past the count of 7. A type with no described form, set below, has its own fatal
    // code.
    EXPECT_FATAL(ObjDescribe(8, "P"), 2186050);
    ObjEntry(7)->type = 9;
    EXPECT_FATAL(ObjDescribe(7, "P"), 2186051);
}

} // namespace
