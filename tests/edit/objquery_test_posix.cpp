// The Details window's object query on the sample board: tokens and
// keywords, resolving a query line, the Find dialog's OK step, Next and
// Previous at the ends, selecting the current object into the journal and
// the window's command handler.
#include <gtest/gtest.h>

#include "db/comps.h"
#include "db/layers.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/symbols.h"
#include "db/thru.h"
#include "db/value.h"
#include "edit/finddialog.h"
#include "edit/objquery.h"
#include "edit/support/editfixture.h"

namespace {

class ObjQueryTest : public EditTest {
  protected:
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_EQ(open(kKindDesign), 1);
        edit.lines.clear();
    }
    static std::string Shown(int32_t kind, int32_t number, int32_t sub, int32_t show = 1) {
        return "OBJINFO " + std::to_string(kind) + " " + std::to_string(number) + " " +
               std::to_string(sub) + " " + std::to_string(show);
    }
    // The last object announced, "" when none.
    std::string LastShown() const {
        std::vector<std::string> shown = edit.With("OBJINFO ");
        return shown.empty() ? "" : shown.back();
    }
    void Current(int32_t kind, int32_t number, int32_t sub) {
        win()->current = ObjRef{};
        win()->current.kind = uint8_t(kind);
        win()->current.number = int16_t(number);
        win()->current.sub = int16_t(sub);
    }
    // A net named as a component.
    static int32_t AddNet(const char* name) {
        const int32_t n = NetAdd();
        Net r;
        NetGet(n, &r);
        r.name = NameIntern(name);
        NetPut(n, &r);
        return n;
    }
};

TEST_F(ObjQueryTest, TokensSplitAtBlanksAndKeepQuotedAndBracketedBlanks) {
    struct {
        const char* line;
        int32_t pos;
        const char* token;
        int32_t after;
    } cases[] = {
        {"COMP U1", 0, "COMP", 4},
        {"COMP U1", 4, "U1", 7},
        {"  NET\tX", 0, "NET\tX", 7}, // only the space separates
        {"\"MY NET\" X", 0, "MY NET", 8},
        {"\"OPEN NET", 0, "OPEN NET", 9}, // an unclosed quote runs to the end
        {"[1.5, 2] U1", 0, "1.5, 2", 8},
        {"[1.5, 2", 0, "1.5, 2", 7},
        {"", 0, "", 0},
    };
    for (const auto& c : cases) {
        std::string token = "stale";
        EXPECT_EQ(queryToken(&token, c.line, c.pos), c.after) << c.line;
        EXPECT_EQ(token, c.token) << c.line;
    }
}

TEST_F(ObjQueryTest, KeywordsAreUpperCasedAndComparedWhole) {
    struct {
        const char* word;
        int32_t kind;
    } cases[] = {{"LAYER", 5},   {"via", 6},      {"Thrucode", 6}, {"FP", 7},        {"footprint", 7},
                 {"PACKAGE", 8}, {"comp", 9},     {"COMPONENT", 9}, {"NET", 10},     {"obs", 12},
                 {"OBSTACLE", 12}, {"TEXT", 13},  {"REPORT", 17},  {"error", 18},    {"LOCATION", 21},
                 {"COMPS", 0},   {"NE", 0},       {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(objKindFromKeyword(c.word), c.kind) << c.word;
}

TEST_F(ObjQueryTest, ComponentsAreFoundByKeywordAndBeforeANetOfTheSameName) {
    const int32_t u1 = CompFind("U1");
    const int32_t net = AddNet("U1");
    for (const char* line : {"COMP U1", "comp U1", "U1", "u1"}) {
        edit.lines.clear();
        EXPECT_EQ(findObject(line, 0, 1), 1) << line;
        EXPECT_EQ(LastShown(), Shown(kQueryComp, u1, 0)) << line;
    }
    EXPECT_EQ(findObject("NET U1", 0, 1), 1);
    EXPECT_EQ(LastShown(), Shown(kQueryNet, net, 0));
    // The position names the word to resolve; a keyword earlier on the line
    // decides how a plain name is looked up.
    EXPECT_EQ(findObject("NET U1", 5, 0), 1);
    EXPECT_EQ(LastShown(), Shown(kQueryNet, net, 0, 0));
    edit.lines.clear();
    EXPECT_EQ(findObject("NOSUCH", 0, 1), 0);
    EXPECT_EQ(LastShown(), "");
}

TEST_F(ObjQueryTest, NamesWithAPointFindPinsAndPads) {
    const int32_t u1 = CompFind("U1");
    EXPECT_EQ(findObject("U1.3", 0, 1), 1);
    EXPECT_EQ(LastShown(), Shown(kQueryComp, u1, 3));
    EXPECT_EQ(findObject("J1.SIG", 0, 1), 1);
    EXPECT_EQ(LastShown(), Shown(kQueryComp, CompFind("J1"), 2));
    // A footprint name before the point: the footprint's pin.
    EXPECT_EQ(findObject("DIP8.5", 0, 1), 1);
    EXPECT_EQ(LastShown(), Shown(kQueryFootprint, SymFind("DIP8"), 5));
    // A thrucode and a layer, the layer also by the start of its name.
    const int32_t round = PadstackFind("ROUND60");
    EXPECT_EQ(findObject("ROUND60.BOTTOM", 0, 1), 1);
    EXPECT_EQ(LastShown(), Shown(kQueryThru, round, 2));
    EXPECT_EQ(findObject("round60.to", 0, 1), 1);
    EXPECT_EQ(LastShown(), Shown(kQueryThru, round, 1));
    edit.lines.clear();
    for (const char* line : {"U1.", ".3", "U1.99", "ROUND60.XX"}) {
        EXPECT_EQ(findObject(line, 0, 1), 0) << line;
        EXPECT_EQ(LastShown(), "") << line;
    }
}

TEST_F(ObjQueryTest, APointSetsTheQueryPointOnTheBoardOnly) {
    DbHeader& h = DbHdr();
    const int32_t vx = ValueParse("1.5", true), vy = ValueParse("2", true);
    h.offsetX = h.extMinX + 1000;
    h.offsetY = h.extMinY + 1000;
    for (const char* line : {"1.5,2", "[1.5,2]", "LOCATION 1.5,2"}) {
        win()->queryX = win()->queryY = 0;
        EXPECT_EQ(findObject(line, 0, 1), 1) << line;
        EXPECT_EQ(win()->queryX, h.offsetX + vx) << line;
        EXPECT_EQ(win()->queryY, h.offsetY + vy) << line;
    }
    EXPECT_EQ(LastShown(), ""); // a point shows no object
    // On the board's edge it is taken; one unit beyond it is not.
    const int32_t one = ValueParse("1", true);
    h.offsetX = h.extMaxX - one;
    EXPECT_EQ(findObject("1,2", 0, 1), 1);
    h.offsetX += 1;
    win()->queryX = 0;
    EXPECT_EQ(findObject("1,2", 0, 1), 0);
    EXPECT_EQ(win()->queryX, 0);
    // A malformed point after LOCATION is not found.
    EXPECT_EQ(findObject("LOCATION 1,", 0, 1), 0);
    EXPECT_EQ(findObject("LOCATION x,y", 0, 1), 0);
}

TEST_F(ObjQueryTest, TheFindDialogStaysOpenUntilSomethingIsFound) {
    edit.script(kFormFind, {"Item name: ="});
    edit.script(kFormFind, {"Item name: =NOSUCH"});
    edit.script(kFormFind, {"Item name: =U2"});
    EXPECT_EQ(detailsCommand(kCmdFind), 1);
    ASSERT_EQ(edit.formsSeen.size(), 1u);
    EXPECT_EQ(edit.formsSeen[0].title, "Find and Select Item");
    EXPECT_EQ(FormField(edit.formsSeen[0], "Item name: ").controlKey, 50301);
    EXPECT_TRUE(FormField(edit.formsSeen[0], "Item name: ").text.empty());
    EXPECT_EQ(edit.With("REFUSE "),
              (std::vector<std::string>{"REFUSE No object name entered @Item name: ",
                                        "REFUSE Unable to interprete request. @Item name: "}));
    EXPECT_TRUE(edit.Has("FORM 50362 -> ok")); // closed by U2
    EXPECT_EQ(LastShown(), Shown(kQueryComp, CompFind("U2"), 0));
    edit.script(kFormFind, {"Item name: =NOSUCH"});
    edit.script(kFormFind, {"cancel"});
    EXPECT_EQ(findDialog(), 0);
}

TEST_F(ObjQueryTest, NextAndPreviousStopAtTheEnds) {
    const int32_t nets = NetCount();
    Current(kQueryNet, nets, 0);
    EXPECT_EQ(nextObject(), 0);
    EXPECT_EQ(detailsCommand(kCmdDetailsNext), 1);
    EXPECT_TRUE(edit.Has("NOTE No more items found"));
    EXPECT_EQ(win()->current.number, nets); // never wraps
    EXPECT_EQ(prevObject(), 1);
    EXPECT_EQ(LastShown(), Shown(kQueryNet, nets - 1, 0));
    Current(kQueryNet, 1, 0);
    EXPECT_EQ(detailsCommand(kCmdDetailsPrevious), 1);
    EXPECT_TRUE(edit.Has("NOTE No previous items found"));
    EXPECT_EQ(nextObject(), 1);
    EXPECT_EQ(LastShown(), Shown(kQueryNet, 2, 0));
    // Sub-numbers: the pins of a component, the layers of a thrucode; a
    // thrucode steps with show flag 0.
    const int32_t u1 = CompFind("U1");
    Current(kQueryComp, u1, 3);
    EXPECT_EQ(nextObject(), 1);
    EXPECT_EQ(LastShown(), Shown(kQueryComp, u1, 4));
    EXPECT_EQ(prevObject(), 1);
    EXPECT_EQ(LastShown(), Shown(kQueryComp, u1, 3));
    Current(kQueryComp, u1, 8);
    EXPECT_EQ(nextObject(), 0);
    Current(kQueryComp, u1, 1);
    EXPECT_EQ(prevObject(), 0);
    Current(kQueryThru, 2, 1);
    EXPECT_EQ(nextObject(), 1);
    EXPECT_EQ(LastShown(), Shown(kQueryThru, 2, 2, 0));
    Current(kQueryThru, 2, DbHdr().layerCount);
    EXPECT_EQ(nextObject(), 0);
    // Nothing selected.
    edit.lines.clear();
    Current(0, 0, 0);
    EXPECT_EQ(nextObject(), 1);
    EXPECT_EQ(prevObject(), 1);
    EXPECT_EQ(edit.Count("ALERT Nothing selected"), 2);
    EXPECT_EQ(LastShown(), "");
    // A kind the window never holds (a location) is an internal error.
    Current(kQueryLocation, 1, 0);
    EXPECT_FATAL(nextObject(), 57118);
    EXPECT_FATAL(prevObject(), 57118);
}

TEST_F(ObjQueryTest, SelectingTheCurrentObjectSavesItAtOneNewLevel) {
    const std::string before = EditDump();
    const int32_t u1 = CompFind("U1");
    AltPush();
    AltPush();
    Current(kQueryComp, u1, 4);
    EXPECT_EQ(detailsCommand(kCmdSelectCurrent), 1);
    EXPECT_TRUE(edit.Has("SEND 30026"));
    EXPECT_EQ(AltDepth(), 1);
    ASSERT_EQ(AltCount(), 1);
    AltItemHeader item;
    Component image;
    AltGet(1, &item, &image);
    EXPECT_EQ(item.type, kRecComponent);
    EXPECT_EQ(item.index, u1);
    EXPECT_EQ(item.flags & kJournalHighlight, kJournalHighlight);
    EXPECT_EQ(item.word1, 4);
    // A connection selects its net.
    const int32_t sig2 = NetFind("SIG2");
    Current(kQueryConn, NetConnFirst(sig2), 0);
    EXPECT_EQ(selectCurrentObject(), 1);
    EXPECT_EQ(AltDepth(), 1);
    ASSERT_EQ(AltCount(), 1);
    Net net;
    AltGet(1, &item, &net);
    EXPECT_EQ(item.type, kRecNet);
    EXPECT_EQ(item.index, sig2);
    // A net: every item highlighted.
    Current(kQueryNet, sig2, 0);
    EXPECT_EQ(selectCurrentObject(), 1);
    AltGet(1, &item, &net);
    EXPECT_EQ(item.flags & kJournalHighlight, kJournalHighlight);
    AltPop(false);
    EXPECT_EQ(EditDump(), before);
    // Nothing, a number past the table, another kind: no level opened.
    edit.lines.clear();
    Current(0, 0, 0);
    EXPECT_EQ(selectCurrentObject(), 0);
    Current(kQueryNet, NetCount() + 1, 0);
    EXPECT_EQ(selectCurrentObject(), 0);
    EXPECT_EQ(edit.Count("NOTE Nothing selected"), 2);
    Current(kQueryLocation, 1, 0);
    EXPECT_EQ(selectCurrentObject(), 0);
    EXPECT_TRUE(edit.Has("NOTE Not supported"));
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_FALSE(edit.Has("SEND 30026"));
}

TEST_F(ObjQueryTest, TheMenuSetUpAndTheCommandsOfTheWindow) {
    EXPECT_EQ(detailsCommand(kCmdMenuSetup), 1);
    EXPECT_EQ(edit.lines,
              (std::vector<std::string>{"MENU &Next|^N", "MENU &Previous|^P", "MENU &Back|^B",
                                        "MENU -", "MENU &Input Listing", "MENU &Output Listing",
                                        "MENU -", "DECLARE &Back|^B off", "DECLARE &Print... off",
                                        "PROMPT Click object to query or select action"}));
    edit.lines.clear();
    EXPECT_EQ(detailsCommand(kCmdDetailsBack), 1);
    EXPECT_TRUE(edit.Has("ALERT Not yet supported"));
    // 30036 shows the current object again, not while a level is open.
    Current(kQueryNet, 2, 0);
    EXPECT_EQ(detailsCommand(kCmdToolStart), 1);
    EXPECT_EQ(LastShown(), Shown(kQueryNet, 2, 0));
    edit.lines.clear();
    AltPush();
    EXPECT_EQ(detailsCommand(kCmdToolStart), 1);
    EXPECT_EQ(LastShown(), "");
    AltPop(false);
    // The kind handlers: a connection takes every command, a package none.
    Current(kQueryConn, 1, 0);
    EXPECT_EQ(editCurrentObject(kCmdModify), 1);
    Current(kQueryPackage, 1, 0);
    EXPECT_EQ(editCurrentObject(kCmdModify), 0);
    EXPECT_EQ(detailsCommand(kCmdDataChanged), 0);
}

} // namespace
