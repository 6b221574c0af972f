// The tentative-edit journal: levels, reading and writing through it,
// install order, undo and redo, and a randomised comparison with a plain
// model of the Table23 table and of every open level.
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "db/err.h"
#include "dbfixture.h"

namespace {

// Checks the journal mostly through Table23 records, told apart by the tag in value4. A test
// pushes a level, puts record images into it and pops it with true to commit or false to reject.
// The commit of the outermost level installs the images in the tables and keeps the replaced ones
// as a step, which AltUndo opens again as a level; committing that level applies the undo. The
// last test repeats random operations on both the journal and Model, and compares the two after
// the operations it carries out.
Table23 Rec(int32_t tag) {
    Table23 r{};
    // Tag 1 gives 11 and tag 490 gives 10 again. A negative tag has a negative remainder and may
    // wrap in uint16_t, so value4 is what identifies a record.
    r.value = uint16_t(10 + tag % 490);
    r.value4 = tag;
    return r;
}

class JournalTest : public DbTest {
  protected:
    // Some tests replace the operations of these two record types, so the registered ones are kept
    // for TearDown.
    void SetUp() override {
        DbTest::SetUp();
        for (int32_t t : {kRecComponent, kRecAttribute})
            m_saved[t] = DbModuleGet(t);
    }
    void TearDown() override {
        for (int32_t t : {kRecComponent, kRecAttribute})
            DbRegisterModule(t, m_saved[t]);
        DebugSetTraceReceiver(nullptr);
        DebugSetFlags(0, 0);
        DbTest::TearDown();
    }

    // A design whose Table23 holds records tagged 1..n.
    static void Design(int32_t n) {
        NewDesign();
        for (int32_t i = 1; i <= n; ++i) {
            // Adding makes i the index of the last record, which the put below then fills.
            Table23Add();
            Table23 r = Rec(i);
            Table23Put(i, &r);
        }
    }
    // The tags of the table's records in order.
    static std::vector<int32_t> Tags() {
        std::vector<int32_t> tags;
        for (int32_t i = 1; i <= Table23Count(); ++i) {
            Table23 r;
            Table23Get(i, &r);
            tags.push_back(r.value4);
        }
        return tags;
    }
    // Gives the tag as the current level sees it: the journal's image if there is one, otherwise
    // the table's record.
    static int32_t Seen(int32_t index) {
        Table23 r;
        AltSave(kRecTable23, index, &r);
        return r.value4;
    }
    // Sets flag bits on the item that AltPut answered.
    static void Flag(int32_t id, uint16_t bits) {
        // Reads the whole item and writes it back with the bits added. Type, index and key must
        // stay as read, or AltItemPut ends in a fatal error.
        AltItemHeader h;
        Table23 r;
        AltGet(id, &h, &r);
        h.flags |= bits;
        AltItemPut(&h, &r);
    }
    // Answers the item's id, not the record index. A second put to the same index reaches the same
    // item.
    static int32_t Put(int32_t index, int32_t tag) {
        Table23 r = Rec(tag);
        return AltPut(kRecTable23, index, 0, &r);
    }
    // Indexed directly by record type, so the types saved here must be below 24.
    DbModuleOps m_saved[24];
};

using V = std::vector<int32_t>;

TEST_F(JournalTest, PushPutRejectLeavesTablesAndCount) {
    Design(3);
    AltPush();
    // Item ids count from 1 in order of creation: the first put gives 1 although it is for record
    // 2.
    EXPECT_EQ(Put(2, 20), 1);
    EXPECT_EQ(AltCount(), 1);
    EXPECT_EQ(Seen(2), 20);
    Table23 r;
    EXPECT_TRUE(AltSave(kRecTable23, 2, &r));
    EXPECT_FALSE(AltSave(kRecTable23, 3, &r));
    AltPop(false);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(AltCount(), 0);
    EXPECT_EQ(Tags(), (V{1, 2, 3}));
    // A false answer still fills the record, here with the table's own image.
    EXPECT_FALSE(AltSave(kRecTable23, 2, &r));
    EXPECT_EQ(r.value4, 2);
    EXPECT_FALSE(AltCanUndo());
}

TEST_F(JournalTest, RejectOfADeeperLevelRestoresTheImageBelow) {
    Design(3);
    AltPush();
    Put(2, 20);
    AltPush();
    // Record 2 already has item 1 from the level below, so its id is reused; record 3 gets the new
    // id 2.
    EXPECT_EQ(Put(2, 21), 1);
    EXPECT_EQ(Put(3, 31), 2);
    EXPECT_EQ(Seen(2), 21);
    Table23 r;
    // Looks beneath the current level: 20 from level 1 for record 2. Record 3 has nothing there,
    // so the answer is false and the table's image is given.
    EXPECT_TRUE(AltGetLatest(kRecTable23, 2, &r));
    EXPECT_EQ(r.value4, 20);
    EXPECT_FALSE(AltGetLatest(kRecTable23, 3, &r));
    EXPECT_EQ(r.value4, 3);
    AltPop(false);
    EXPECT_EQ(AltDepth(), 1);
    EXPECT_EQ(AltCount(), 1);
    EXPECT_EQ(Seen(2), 20);
    EXPECT_EQ(Seen(3), 3);
    AltItemHeader h;
    AltGet(1, &h, &r);
    EXPECT_EQ(h.level, 1);
    EXPECT_EQ(r.value4, 20);
    AltPop(false);
    EXPECT_EQ(Tags(), (V{1, 2, 3}));
}

TEST_F(JournalTest, CommitOfADeeperLevelKeepsItemsBelowUntilTheOutermostCommit) {
    Design(3);
    AltPush();
    Put(1, 10);
    AltPush();
    Put(1, 11);
    Put(3, 31);
    AltPop(true);
    EXPECT_EQ(AltDepth(), 1);
    EXPECT_EQ(AltCount(), 2);
    AltItemHeader h;
    Table23 r;
    // The inner commit hands its items down, so both carry level 1 while the tables are still
    // unchanged.
    for (int32_t n = 1; n <= 2; ++n) {
        AltGet(n, &h, &r);
        EXPECT_EQ(h.level, 1);
    }
    EXPECT_EQ(Seen(1), 11);
    EXPECT_FALSE(AltGetLatest(kRecTable23, 1, &r)); // the level-1 copy was merged
    EXPECT_EQ(Tags(), (V{1, 2, 3}));
    AltPop(true);
    EXPECT_EQ(Tags(), (V{11, 2, 31}));
    EXPECT_TRUE(AltCanUndo());
}

TEST_F(JournalTest, UndoAndRedo) {
    Design(3);
    AltPush();
    Put(2, 20);
    // A creation is a put beyond the record count plus the created flag; a deletion is a put on an
    // existing record plus the deleted flag.
    Flag(Put(4, 40), kAltCreated);
    Flag(Put(1, 1), kAltDeleted);
    // Record 2 becomes 20 and 40 is appended, giving 1, 20, 3, 40; the deletion of record 1 then
    // leaves 20, 3, 40.
    AltPop(true);
    EXPECT_EQ(Tags(), (V{20, 3, 40}));
    EXPECT_TRUE(AltCanUndo());
    EXPECT_EQ(AltCount(), 0);

    // Undo only opens the step as a level with its three items; the tables change when that level
    // is committed. A second undo while it is open is fatal.
    AltUndo();
    EXPECT_EQ(AltDepth(), 1);
    EXPECT_EQ(AltCount(), 3);
    EXPECT_FATAL(AltUndo(), 5255010);
    AltPop(true);
    // The created record is deleted again; the deleted one comes back at
    // the end of its table.
    EXPECT_EQ(Tags(), (V{2, 3, 1}));
    EXPECT_TRUE(AltCanUndo());

    // The commit of an undo is itself a step, so undoing it is the redo.
    AltUndo();
    AltPop(true);
    EXPECT_EQ(Tags(), (V{20, 3, 40}));

    // Withdrawing the step leaves nothing to undo.
    AltDropUndo();
    EXPECT_FALSE(AltCanUndo());
    EXPECT_FALSE(AltHasStep());
    EXPECT_FATAL(AltUndo(), 5255011);
}

// A tool's tentative outermost level that ends without changing anything
// gives back the step before it; one that changes a record replaces it.
TEST_F(JournalTest, TheStepBeforeALevelThatChangesNothingStaysForUndo) {
    // A fresh design whose record 1 was changed to 10 in a committed step,
    // and a new outermost level open over it.
    auto stepThenLevel = [] {
        // Emptying the database first drops the step left by the previous case.
        DbFree();
        Design(3);
        AltPush();
        Put(1, 10);
        AltPop(true);
        AltPush();
        // While a level is open the earlier step is set aside: it cannot be undone, yet it is
        // still held.
        EXPECT_FALSE(AltCanUndo());
        EXPECT_TRUE(AltHasStep());
    };
    // Plain function pointers suffice because the lambdas capture nothing.
    struct Case {
        const char* name;
        void (*level)();
    };
    // A case starts at depth 1 over records 10, 2, 3 and must itself end that level.
    const Case cases[] = {
        {"rejected after puts", [] { Put(1, 99); Flag(Put(4, 40), kAltCreated); AltPop(false); }},
        {"committed empty", [] { AltPop(true); }},
        {"committed with the images the tables hold", [] { Put(1, 10); Put(3, 3); AltPop(true); }},
        {"committed after its only change was rejected",
         [] { AltPush(); Put(2, 77); AltPop(false); AltPop(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stepThenLevel();
        c.level();
        EXPECT_EQ(AltDepth(), 0);
        EXPECT_EQ(Tags(), (V{10, 2, 3}));
        // Asserted, because AltUndo is a fatal error without a step.
        ASSERT_TRUE(AltCanUndo());
        AltUndo();
        AltPop(true);
        EXPECT_EQ(Tags(), (V{1, 2, 3}));
    }

    // A level that changes a record is the new step.
    stepThenLevel();
    // One undo now gives back 10, 2, 3 and not 1, 2, 3, which shows that the step from 1 to 10 was
    // replaced.
    Put(3, 30);
    AltPop(true);
    AltUndo();
    AltPop(true);
    EXPECT_EQ(Tags(), (V{10, 2, 3}));

    // Without a step before it, a level that changes nothing leaves none.
    DbFree();
    Design(3);
    AltPush();
    // Puts the very image that the table holds, so the commit finds nothing changed.
    Put(2, 2);
    AltPop(true);
    EXPECT_FALSE(AltCanUndo());
    EXPECT_FALSE(AltHasStep());
}

TEST_F(JournalTest, RenumberingWhileALevelIsOpenReachesTheStepSetAside) {
    Design(3);
    AltPush();
    Put(3, 30);
    AltPop(true);
    AltPush();
    Put(1, 11);
    // Records 1 and 3 exchange places in the table.
    const int16_t map[] = {0, 3, 2, 1};
    // The test moves the records in the table itself; AltRenumber then tells the journal about it.
    Table23 a, b;
    Table23Get(1, &a);
    Table23Get(3, &b);
    Table23Put(1, &b);
    Table23Put(3, &a);
    // The map is read as map[old index] = new index, with slot 0 unused. The step's old image 3,
    // held for record 3, must follow to record 1.
    AltRenumber(kRecTable23, map, 3);
    AltPop(false);
    EXPECT_EQ(Tags(), (V{30, 2, 1}));
    AltUndo();
    // The undo replaces 30 by 3 at index 1. Without the renumbering it would overwrite record 3,
    // whose tag is 1.
    AltPop(true);
    EXPECT_EQ(Tags(), (V{3, 2, 1}));
}

TEST_F(JournalTest, EmptyingTheDatabaseForgetsWhatCouldBeUndone) {
    Design(2);
    AltPush();
    Put(1, 10);
    AltPop(true);
    ASSERT_TRUE(AltCanUndo());
    // The step refers to records by index, and those records are gone once the database is
    // emptied.
    DbFree();
    EXPECT_FALSE(AltCanUndo());
    EXPECT_EQ(AltDepth(), 0);
}

TEST_F(JournalTest, DeletesRunFromTheHighestIndex) {
    Design(6);
    AltPush();
    // Removing 5 and then 3 gives 1, 2, 4, 60. Were 3 removed first, the others would move down
    // and index 5 would hit the record tagged 60.
    Flag(Put(3, 3), kAltDeleted);
    Flag(Put(5, 5), kAltDeleted);
    Put(6, 60);
    AltPop(true);
    EXPECT_EQ(Tags(), (V{1, 2, 4, 60}));
    // Restored records are appended at the end: 3 comes before 5 although 5 was deleted first.
    AltUndo();
    AltPop(true);
    EXPECT_EQ(Tags(), (V{1, 2, 4, 6, 3, 5}));
}

TEST_F(JournalTest, DuplicateItemsAtInstallAreAnInternalError) {
    Design(3);
    AltPush();
    Put(1, 10);
    Put(2, 20);
    // Sends records 1 and 2 both to index 1, leaving two live items for one record, which the
    // install refuses.
    const int16_t map[] = {0, 1, 1, 3};
    AltRenumber(kRecTable23, map, 3);
    EXPECT_FATAL(AltPop(true), 5255040);
}

TEST_F(JournalTest, CreatedAndDeletedItemsAreSkipped) {
    Design(2);
    AltPush();
    int32_t dead = Put(3, 30);
    // A record created and deleted within the journal was not in the table, so the install has
    // nothing to do for it.
    Flag(dead, kAltCreated | kAltDeleted);
    Flag(Put(4, 40), kAltCreated);
    AltPop(true);
    EXPECT_EQ(Tags(), (V{1, 2, 40})); // the live record took index 3
    // The undo deletes record 40 and the next one creates it again; the dead item stays skipped in
    // both directions.
    AltUndo();
    AltPop(true);
    EXPECT_EQ(Tags(), (V{1, 2}));
    AltUndo();
    AltPop(true);
    EXPECT_EQ(Tags(), (V{1, 2, 40}));
}

TEST_F(JournalTest, DepthLimit) {
    Design(0);
    // Depth 2001 is still accepted; the next push is the one that fails.
    for (int i = 0; i < 2001; ++i)
        AltPush();
    EXPECT_EQ(AltDepth(), 2001);
    EXPECT_FATAL(AltPush(), 5255001);
    // Drops the 2001 levels in one call, so that the pop below meets a journal without an open
    // level.
    AltAdjustDepth(0);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_FATAL(AltPop(true), 5255002);
}

// Global because the receiver is a lambda without captures.
std::vector<std::string> g_traces;

TEST_F(JournalTest, VerboseTraces) {
    Design(2);
    DebugSetFlags(1, 0);
    DebugSetTraceReceiver([](const char* t) { g_traces.push_back(t); });
    g_traces.clear();
    AltPush();
    AltPush();
    Put(1, 10);
    Put(2, 20);
    AltPop(true);
    AltPop(true);
    // Two messages for two pushes and two commits: the inner push and the inner commit are silent,
    // as their counterparts on the outermost level are not.
    ASSERT_EQ(g_traces.size(), 2u);
    EXPECT_EQ(g_traces[0], "AltPush: initialized");
    EXPECT_EQ(g_traces[1], "altInstall: 2 items in list at depth 1");
    EXPECT_EQ(Tags(), (V{10, 20}));
}

TEST_F(JournalTest, PutAndItemChecks) {
    Design(3);
    Table23 r = Rec(1);
    // No level is open yet, so there is nothing to put the image into.
    EXPECT_FATAL(AltPut(kRecTable23, 1, 0, &r), 5255048);
    AltPush();
    // The item keeps key 7 from its first put; a later put for the same record with key 8 is a
    // mismatch.
    EXPECT_EQ(AltPut(kRecTable23, 1, 7, &r), 1);
    EXPECT_FATAL(AltPut(kRecTable23, 1, 8, &r), 5255058);
    AltItemHeader h;
    // Valid ids run from 1 to AltCount, here 1, so 0 and 2 lie just outside on either side.
    EXPECT_FATAL(AltGet(0, &h, &r), 5255030);
    EXPECT_FATAL(AltGet(2, &h, &r), 5255030);
    EXPECT_FATAL(AltItemGet(2, &h, &r), 5255030);

    AltGet(1, &h, &r);
    EXPECT_EQ(h.key, 7);
    // The copies differ from the good header in one field at a time, so that a check is met alone.
    AltItemHeader bad = h;
    bad.index = 2;
    EXPECT_FATAL(AltItemPut(&bad, &r), 5255060);
    bad = h;
    bad.type = kRecComponent;
    EXPECT_FATAL(AltItemPut(&bad, &r), 5255060);
    bad = h;
    bad.key = 9;
    EXPECT_FATAL(AltItemPut(&bad, &r), 5255058);
    // With 0x100 the key may change; the bit itself is not kept, the
    // callers' bits and words are.
    bad.flags = kAltKeyMayChange | 0x0204;
    bad.word1 = 11;
    bad.word2 = -12;
    AltItemPut(&bad, &r);
    AltGet(1, &h, &r);
    EXPECT_EQ(h.key, 9);
    EXPECT_EQ(h.flags, 0x0204);
    EXPECT_EQ(h.word1, 11);
    EXPECT_EQ(h.word2, -12);
    // A put must carry the new key from here on, and it still reaches item 1.
    EXPECT_EQ(AltPut(kRecTable23, 1, 9, &r), 1);
}

TEST_F(JournalTest, ImagesUpToAFullSymbolAreKept) {
    Design(0);
    // Kept on the heap because a full symbol takes tens of thousands of bytes.
    auto sym = std::make_unique<Symbol>();
    DbRecInit(kRecSymbol, sym.get(), 1);
    sym->info.pinCount = kMaxPins;
    // Pins are numbered from 1, so this is the last one; a copy cut short would lose the 77.
    sym->pin[kMaxPins].x = 77;
    AltPush();
    AltPut(kRecSymbol, 1, 0, sym.get());
    auto back = std::make_unique<Symbol>();
    EXPECT_TRUE(AltSave(kRecSymbol, 1, back.get()));
    EXPECT_EQ(std::memcmp(back.get(), sym.get(), sizeof(Symbol)), 0);
    sym->info.pinCount = kMaxPins + 1; // 38,464 bytes
    EXPECT_FATAL(AltPut(kRecSymbol, 2, 0, sym.get()), 5255020);
    // A negative count must be refused as well, not turned into a short image.
    sym->info.pinCount = -4;
    EXPECT_FATAL(AltPut(kRecSymbol, 2, 0, sym.get()), 5255020);
}

TEST_F(JournalTest, ItemGetGivesTheImageBeforeTheCurrentLevel) {
    Design(3);
    AltPush();
    Put(1, 10);
    int32_t created = Put(4, 40);
    Flag(created, kAltCreated);
    AltPush();
    Put(1, 11);
    AltItemHeader h;
    Table23 r;
    // The put of 11 on the second level is passed over and the image 10 beneath it is given.
    EXPECT_TRUE(AltItemGet(1, &h, &r)); // the older state
    EXPECT_EQ(r.value4, 10);
    EXPECT_EQ(h.type, kRecTable23);
    EXPECT_FALSE(AltItemGet(created, &h, &r)); // created, nothing older
    EXPECT_EQ(h.type, 0);
    // After this pop, item 1 has just its level-1 image 10. The next read therefore gives the
    // table's 1: it goes one state back from the item's newest image, even when a further level is
    // open.
    AltPop(false);
    AltPush();
    EXPECT_TRUE(AltItemGet(1, &h, &r)); // no older state: the table's record
    EXPECT_EQ(r.value4, 1);
}

TEST_F(JournalTest, RejectRestoresTheItemFlags) {
    Design(3);
    AltPush();
    int32_t id = Put(2, 20);
    AltPush();
    // Changing the flags counts as a change on the inner level, so rejecting it must bring back
    // the old header as well as the image.
    Flag(id, kAltDeleted);
    AltPop(false);
    AltItemHeader h;
    Table23 r;
    AltGet(id, &h, &r);
    EXPECT_EQ(h.flags, 0);
    // With the deleted bit gone, the install replaces record 2 instead of removing it.
    AltPop(true);
    EXPECT_EQ(Tags(), (V{1, 20, 3}));
}

TEST_F(JournalTest, ItemsAreReadInAnyOrder) {
    Design(5);
    AltPush();
    for (int32_t i = 1; i <= 5; ++i)
        Put(i, 10 * i);
    AltItemHeader h;
    Table23 r;
    // The ids jump forward, back and repeat, so a read must not depend on where the previous one
    // ended.
    for (int32_t n : {3, 4, 1, 5, 2, 2, 1}) {
        AltGet(n, &h, &r);
        EXPECT_EQ(h.id, n);
        EXPECT_EQ(r.value4, 10 * n);
    }
    // Answers the id of an item of that type, or 0 if the journal holds none.
    EXPECT_EQ(AltFindType(kRecTable23), 1);
    EXPECT_EQ(AltFindType(kRecNet), 0);
    AltFlagAll(0x10);
    AltGet(4, &h, &r);
    EXPECT_EQ(h.flags, 0x10);
    AltPop(false);
    EXPECT_EQ(AltFindType(kRecTable23), 0);
}

TEST_F(JournalTest, RenumberingFollowsIndexesAndLookups) {
    Design(3);
    AltPush();
    Put(3, 30);
    // Old index 2 becomes 3 and old index 3 becomes 2.
    const int16_t map[] = {0, 1, 3, 2};
    AltRenumber(kRecTable23, map, 3);
    // The item moves from index 3 to 2, while the table was left alone and still shows 3 at index
    // 3.
    EXPECT_EQ(Seen(2), 30);
    EXPECT_EQ(Seen(3), 3);
    Put(2, 31); // reaches the same item
    EXPECT_EQ(AltCount(), 1);
}

// Global so that the operations below, lambdas without captures, can reach it.
const void* g_tableComp = nullptr;

// The component table stands in as `stored` for every index.
void RegisterStoredComponent(const Component* stored) {
    // Just the pointer is kept, so the component must outlive the registration; the callers pass
    // static objects.
    g_tableComp = stored;
    DbModuleOps comp;
    comp.ref = [](int32_t) { return g_tableComp; };
    comp.get = [](int32_t, void* out) { std::memcpy(out, g_tableComp, sizeof(Component)); };
    DbRegisterModule(kRecComponent, comp);
}

TEST_F(JournalTest, RefReadsComponentsAndConnectionsOnly) {
    static Component stored{};
    stored.x = 5;
    RegisterStoredComponent(&stored);
    Design(1);
    // Without a journal image the caller gets the table's own record, not a copy.
    EXPECT_EQ(AltRef(kRecComponent, 1), &stored);
    AltPush();
    Component c{};
    c.x = 9;
    AltPut(kRecComponent, 1, 0, &c);
    const auto* seen = static_cast<const Component*>(AltRef(kRecComponent, 1));
    // Once the component is put, the pointer leads to the journal's image instead.
    EXPECT_NE(seen, &stored);
    EXPECT_EQ(seen->x, 9);
    EXPECT_FATAL(AltRef(kRecTable23, 1), 5255050);
    EXPECT_FATAL(AltRef(kRecNet, 1), 5255050);
}

// Lookups go by type and index: an item of another type with the same
// index is not found, and a type's items stop being found once a rejected
// level or an undo has taken them out, and are found again when put anew.
TEST_F(JournalTest, RefFindsATypesItemsWhileTheJournalHoldsThem) {
    static Component stored{};
    RegisterStoredComponent(&stored);
    Design(2);
    AltPush();
    Put(1, 21);
    EXPECT_EQ(AltRef(kRecComponent, 1), &stored); // the Table23 item has index 1 too
    Component c{};
    c.x = 7;
    // The second round puts the component again after its item was rejected, so a lookup left over
    // from the first round would show.
    for (int32_t round = 0; round < 2; ++round) {
        AltPush();
        AltPut(kRecComponent, 1, 0, &c);
        EXPECT_NE(AltRef(kRecComponent, 1), &stored);
        EXPECT_EQ(AltRef(kRecComponent, 2), &stored);
        AltPop(false);
        EXPECT_EQ(AltRef(kRecComponent, 1), &stored);
        EXPECT_EQ(Seen(1), 21);
    }
    // The component becomes item 2, since the Table23 put is item 1.
    AltPut(kRecComponent, 2, 0, &c);
    AltItemHeader whole, alone;
    Component image;
    AltGet(2, &whole, &image);
    AltGetHeader(2, &alone);
    EXPECT_EQ(alone.type, kRecComponent);
    EXPECT_EQ(alone.index, whole.index);
    EXPECT_EQ(alone.level, whole.level);
    EXPECT_EQ(alone.id, whole.id);
    AltPop(false);
    EXPECT_EQ(AltRef(kRecComponent, 2), &stored);
    EXPECT_EQ(Seen(1), 1);
}

TEST_F(JournalTest, AttributesAreFoundByKeyPreferringTheJournal) {
    DbModuleOps attr;
    // The caller sets the key fields in the record and the operation fills in the rest. This one
    // knows the single key 7, 10, 1 and answers it with value1 = 5.
    attr.get = [](int32_t, void* out) {
        auto* a = static_cast<Attribute*>(out);
        if (a->kind == 7 && a->key1Type == 10 && a->key1 == 1) a->value1 = 5;
    };
    DbRegisterModule(kRecAttribute, attr);
    Design(0);
    Attribute a{};
    EXPECT_TRUE(AltAttrFind(7, 10, 1, 0, &a));
    EXPECT_EQ(a.value1, 5);
    // Not found, yet the record comes back with the key that was asked for.
    EXPECT_FALSE(AltAttrFind(7, 10, 2, 0, &a));
    EXPECT_EQ(a.key1, 2);
    AltPush();
    Attribute j{};
    j.kind = 7;
    j.key1Type = 10;
    j.key1 = 2;
    j.value3 = 9;
    AltPut(kRecAttribute, 1, 0, &j);
    EXPECT_TRUE(AltAttrFind(7, 10, 2, 0, &a));
    EXPECT_EQ(a.value3, 9);
    // An attribute whose value is back to zero counts as not found, although its item is still in
    // the journal.
    j.value3 = 0;
    AltPut(kRecAttribute, 1, 0, &j);
    EXPECT_FALSE(AltAttrFind(7, 10, 2, 0, &a));
}

TEST_F(JournalTest, ExpectAltBringsTheDepthToTheExpectedOne) {
    Design(3);
    AltPush();
    Put(1, 10);
    AltPush();
    AltPush();
    Put(2, 20);
    // Goes from depth 3 to 0 by rejecting, so neither put reaches the table.
    ExpectAlt(1234, 0);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_EQ(Tags(), (V{1, 2, 3}));
    AltPush();
    // Works upwards too: two levels are pushed to get from depth 1 to 3.
    ExpectAlt(1234, 3);
    EXPECT_EQ(AltDepth(), 3);
    // With the second debug flag set, a wrong depth is fatal under the code passed by the caller.
    DebugSetFlags(0, 1);
    EXPECT_FATAL(ExpectAlt(1234, 0), 1234);
}

TEST_F(JournalTest, ManyPutsInOneJournal) {
    Design(0);
    AltPush();
    constexpr int32_t kItems = 30000;
    // The table is empty and these items carry no created flag, so the outermost level must end
    // with a reject.
    for (int32_t i = 1; i <= kItems; ++i)
        Put(i, i);
    EXPECT_EQ(AltCount(), kItems);
    for (int32_t round = 0; round < 2000; ++round) {
        AltPush();
        // 7919 shares no factor with 30000, so the 2000 rounds visit different records: 1, 7920,
        // 15839 and so on.
        int32_t i = 1 + (round * 7919) % kItems;
        Put(i, -i);
        EXPECT_EQ(Seen(i), -i);
        // Even rounds commit and odd ones reject, so 1000 items end up negated; the check below
        // asks for more than 900.
        AltPop(round % 2 == 0);
    }
    int32_t changed = 0;
    for (int32_t i = 1; i <= kItems; ++i)
        changed += Seen(i) == -i;
    EXPECT_GT(changed, 900);
    EXPECT_EQ(AltCount(), kItems);
    AltPop(false);
}

// ---- randomised comparison with a plain model ----------------------------------------

struct MItem {
    int32_t index;
    Table23 image;
    // Bit 1 marks a created item and bit 2 a deleted one.
    uint16_t flags;
};

// Created and deleted within the same journal: the item remains in the list but has no effect on
// the table.
bool Dead(const MItem& m) {
    return (m.flags & 3) == 3;
}

// The model: the table, and for every open level the items as that level
// sees them.
struct Model {
    std::vector<Table23> table; // table[0] unused
    std::vector<std::vector<MItem>> levels;
    std::vector<MItem> committed; // the last committed journal
    std::vector<MItem> aside;     // the step set aside while levels are open

    // Slot 0 is unused, so an empty table has size 1.
    int32_t Count() const { return int32_t(table.size()) - 1; }
    std::vector<MItem>& Top() { return levels.back(); }
    // Prefers a live item, since renumbering at an install can give it the index of a dead one. A
    // dead item is the answer only when no live one matches.
    MItem* Find(int32_t index) {
        MItem* dead = nullptr;
        for (MItem& m : Top())
            if (m.index == index) {
                if (!Dead(m)) return &m;
                if (!dead) dead = &m;
            }
        return dead;
    }
    void Push() {
        if (levels.empty()) {
            // The step moves out of the way on the first push, so that it can be put back if the
            // outermost level changes nothing.
            aside = committed;
            committed.clear();
        }
        // A deeper level starts as a full copy of the one below, which makes a reject a plain pop.
        levels.push_back(levels.empty() ? std::vector<MItem>{} : Top());
    }
    void Put(int32_t index, const Table23& r) {
        // Replaces the image but keeps the flags, so a put does not revive a deleted item.
        if (MItem* m = Find(index))
            m->image = r;
        else
            Top().push_back({index, r, 0});
    }
    void Reject() {
        levels.pop_back();
        if (levels.empty()) committed = aside;
    }
    void Commit() {
        // Copied before the pop, which destroys the level.
        std::vector<MItem> top = Top();
        levels.pop_back();
        if (!levels.empty()) {
            // The upper copy already holds what the level below had, so it takes its place whole.
            Top() = top;
            return;
        }
        // Install has overwritten the committed list by now; if no record changed, the earlier
        // step comes back.
        if (!Install(top)) committed = aside;
    }
    // Answers whether a record changed.
    bool Install(std::vector<MItem> items) {
        bool changed = false;
        std::vector<MItem*> order;
        for (MItem& m : items)
            order.push_back(&m);
        // Changes and creations run first in ascending order, deletions last from the highest
        // index, so that a removal does not shift a record that is still to be handled.
        std::stable_sort(order.begin(), order.end(), [](const MItem* a, const MItem* b) {
            bool ad = a->flags & 2, bd = b->flags & 2;
            if (ad != bd) return !ad;
            return ad ? a->index > b->index : a->index < b->index;
        });
        for (MItem* m : order) {
            if (Dead(*m)) continue;
            // The flags are tested first: a created item may have an index beyond the table, where
            // there is no record to compare.
            changed = changed || (m->flags & 3) != 0 ||
                      std::memcmp(&table[size_t(m->index)], &m->image, sizeof m->image) != 0;
            if (m->flags & 1) {
                table.push_back(m->image);
                // The record lands at the end whatever index was asked for, and the item must name
                // that place for the undo.
                m->index = Count();
            } else if (m->flags & 2) {
                // The removed record is kept as the item's image. With six records and n = 3, this
                // item gets index 6, where an undo would append it, and an item at 5 moves to 4.
                int32_t old = Count(), n = m->index;
                m->image = table[size_t(n)];
                table.erase(table.begin() + n);
                for (MItem& o : items)
                    if (o.index >= 1 && o.index <= old)
                        o.index = o.index == n ? old : (o.index > n ? o.index - 1 : o.index);
            } else {
                // The swap leaves the old record in the item, ready for the undo.
                std::swap(table[size_t(m->index)], m->image);
            }
        }
        // Taken after the loop, when images and indexes already describe the way back.
        committed = items;
        return changed;
    }
    void Undo() {
        // Nothing stays set aside during an undo, so rejecting the undo level leaves no step at
        // all.
        aside.clear();
        // Flipping both bits turns a creation into a deletion and the reverse. Plain changes and
        // dead items are left as they are.
        for (MItem& m : committed)
            if ((m.flags & 3) == 1 || (m.flags & 3) == 2) m.flags ^= 3;
        levels.push_back(committed);
    }
};

bool Same(const Table23& a, const Table23& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(JournalTest, RandomisedAgainstAModel) {
    Design(0);
    Model model;
    model.table.resize(1);
    std::mt19937 rng(20261210);
    // n must be above zero, as it is the divisor.
    auto pick = [&rng](int32_t n) { return int32_t(rng() % uint32_t(n)); };
    int32_t tag = 1;
    auto fresh = [&] {
        Table23 r = Rec(tag++);
        r.word12 = int16_t(pick(30000));
        return r;
    };
    // Start with a few records, committed through the journal.
    AltPush();
    model.Push();
    for (int32_t i = 1; i <= 6; ++i) {
        Table23 r = fresh();
        Flag(AltPut(kRecTable23, i, 0, &r), kAltCreated);
        model.Put(i, r);
        model.Find(i)->flags |= kAltCreated;
    }
    AltPop(true);
    model.Commit();

    int32_t undos = 0, commits = 0, rejects = 0;
    for (int32_t step = 0; step < 4000; ++step) {
        // The depth is taken from the model and checked against the journal before the next
        // operation is chosen.
        int32_t depth = int32_t(model.levels.size());
        ASSERT_EQ(AltDepth(), depth);
        // Inside a level the bounds give about 12 in 100 pushes, 33 puts, 13 creations, 12
        // deletions, 12 rejects and 18 commits. At depth 5 a push falls through to a put.
        int32_t op = pick(100);
        SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
        if (depth == 0) {
            if (op < 15 && AltCanUndo()) {
                ++undos;
                AltUndo();
                model.Undo();
            } else {
                AltPush();
                model.Push();
            }
        } else if (op < 12 && depth < 5) {
            AltPush();
            model.Push();
        } else if (op < 45) { // change a record or an item
            // The range reaches past the table to cover records created in the journal; the lower
            // bound of 1 keeps pick from dividing by zero.
            int32_t count = model.Count() + int32_t(model.Top().size());
            int32_t index = 1 + pick(std::max(count, 1));
            // An index beyond the table without an item belongs to no record, so the step is
            // skipped.
            if (index > model.Count() && !model.Find(index)) continue;
            Table23 r = fresh();
            int32_t id = AltPut(kRecTable23, index, 0, &r);
            ASSERT_EQ(id >= 1 && id <= AltCount(), true);
            model.Put(index, r);
        } else if (op < 58) { // create: a put beyond the count, then the flag
            // Limits the size of the table and the journal, and with it the cost of the
            // comparisons.
            if (model.Count() + int32_t(model.Top().size()) > 300) continue;
            int32_t index = model.Count() + 1;
            while (model.Find(index))
                ++index;
            Table23 r = fresh();
            Flag(AltPut(kRecTable23, index, 0, &r), kAltCreated);
            model.Put(index, r);
            model.Find(index)->flags |= kAltCreated;
        } else if (op < 70) { // delete a record or a created one
            std::vector<int32_t> candidates;
            for (int32_t i = 1; i <= model.Count(); ++i)
                candidates.push_back(i);
            // Created records lie beyond the table's count and can be deleted too, unless they are
            // already dead.
            for (const MItem& m : model.Top())
                if (m.index > model.Count() && !Dead(m)) candidates.push_back(m.index);
            if (candidates.empty()) continue;
            int32_t index = candidates[size_t(pick(int32_t(candidates.size())))];
            MItem* m = model.Find(index);
            if (m && (m->flags & kAltDeleted)) continue;
            Table23 r;
            // Puts back the image just read, so the deletion changes nothing but the flag.
            AltSave(kRecTable23, index, &r);
            Flag(AltPut(kRecTable23, index, 0, &r), kAltDeleted);
            model.Put(index, r);
            model.Find(index)->flags |= kAltDeleted;
        } else if (op < 82) {
            ++rejects;
            AltPop(false);
            model.Reject();
        } else {
            ++commits;
            AltPop(true);
            model.Commit();
        }

        // Compare.
        depth = int32_t(model.levels.size());
        ASSERT_EQ(AltDepth(), depth);
        ASSERT_EQ(AltCanUndo(), depth == 0 && !model.committed.empty());
        ASSERT_EQ(AltHasStep(), depth == 0 ? !model.committed.empty() : !model.aside.empty());
        // Tables are compared at depth 0; with a level open, the journal's view of them is checked
        // instead.
        if (depth == 0) {
            ASSERT_EQ(Table23Count(), model.Count());
            for (int32_t i = 1; i <= model.Count(); ++i) {
                Table23 r;
                Table23Get(i, &r);
                ASSERT_TRUE(Same(r, model.table[size_t(i)])) << "record " << i;
            }
            continue;
        }
        ASSERT_EQ(AltCount(), int32_t(model.Top().size()));
        for (int32_t i = 1; i <= model.Count(); ++i) {
            Table23 r;
            MItem* m = model.Find(i);
            // The answer tells whether the journal has an item; without one the record must come
            // from the table.
            ASSERT_EQ(AltSave(kRecTable23, i, &r), m != nullptr) << "index " << i;
            ASSERT_TRUE(Same(r, m ? m->image : model.table[size_t(i)])) << "index " << i;
        }
        for (const MItem& m : model.Top()) {
            if (m.index <= model.Count()) continue;
            Table23 r;
            ASSERT_TRUE(AltSave(kRecTable23, m.index, &r));
            // Compared with what Find gives, not with m itself, because a dead item may share its
            // index with a live one.
            ASSERT_TRUE(Same(r, model.Find(m.index)->image));
        }
    }
    // Guards against a run whose random choices hardly reached one of the three ways to change or
    // end a level.
    EXPECT_GT(undos, 20);
    EXPECT_GT(commits, 200);
    EXPECT_GT(rejects, 200);
}

} // namespace
