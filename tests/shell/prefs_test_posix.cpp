// The preference dialogs' checks and effects, the item-name match, the
// corner rounding, and the texts of Find and Draw Layer on the sample.
#include <algorithm>
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/lang.h"
#include "db/symbols.h"
#include "headless/headless.h"
#include "shell/fileopen.h"
#include "shell/findlayer.h"
#include "shell/prefs.h"
#include "shell/shellids.h"
#include "shell/samplefixture.h"

namespace {

// Each test takes the sample board from its base fixture, hands typed texts or values to a check,
// parse or apply function, and then reads the outcome back. The check and parse functions answer
// with a message number, 0 meaning accepted. The apply functions change the design header or act
// on the windows, so their effects are read from DbHdr() and from the recording host's lines and
// per-window command lists. Several tests set the header's unit kind or clear its modified mark
// first, and those statements must stay ahead of the calls that depend on them.
class PrefsTest : public SampleShellTest {
  protected:
    // Every text is blank, and a blank text keeps the current value, so a test fills in only the
    // fields it is about.
    GridForm Form() {
        return GridForm{"", "", true, false, "", "", "", 0, 0};
    }
};

TEST_F(PrefsTest, NameMatch) {
    struct {
        const char* name;
        const char* pattern;
        bool exact, match;
    } cases[] = {
        {"GND", "gnd", false, true},  {"GND", "gnd", true, false},  {"GND", "G?D", true, true},
        {"GND", "GND??", true, true}, {"GND", "GND?*", true, false}, {"GND", "GN", true, false},
        {"VCC5", "V*", false, true},  {"VCC5", "V*", true, false},  {"", "??", true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamePatternMatch(c.name, c.pattern, c.exact), c.match) << c.name << " " << c.pattern;
    // The text has 40 characters, and exactly kPatternMax of them must come back.
    NetPatternSet("A123456789012345678901234567890123456789");
    EXPECT_EQ(std::string(NetPattern()).size(), size_t(kPatternMax));
    // netNameMatch takes no pattern and uses the stored one, so the pattern has to be set first.
    NetPatternSet("SIG?");
    EXPECT_TRUE(netNameMatch("SIG1", true));
}

TEST_F(PrefsTest, GridChecksInOrderAndStoreNothingOnFailure) {
    GridValues now = GridsFromHeader(DbHdr());
    // Each row spoils one field and leaves the rest blank, so the message and the dialog item can
    // come only from that field. The route grid refuses 0 as well as letters, the dot grid refuses
    // a pair whose second half is bad, and the snap value refuses -60.
    struct {
        GridForm form;
        int32_t message;
        int32_t item;
    } cases[] = {
        {{"0", "", true, false, "", "", "", 0, 0}, 31948, kItemRouteGrid},
        {{"abc", "", true, false, "", "", "", 0, 0}, 31948, kItemRouteGrid},
        {{"", "-2", true, false, "", "", "", 0, 0}, 31949, kItemViaGrid},
        {{"", "", true, false, "1,x", "", "", 0, 0}, 31950, kItemDotGrid},
        {{"", "", true, false, "", "-1", "", 0, 0}, 31951, kItemPlaceGrid},
        {{"", "", true, false, "", "", "?", 0, 0}, 31952, kItemDetailGrid},
        {{"", "", true, false, "", "", "", 0, -60}, 31953, kItemSnap},
    };
    for (const auto& c : cases) {
        GridValues out = now;
        FormCheck check = GridsCheck(c.form, now, &out);
        EXPECT_EQ(check.message, c.message) << c.form.route << c.form.via;
        EXPECT_EQ(check.item, c.item);
        // A message number without a text in the language table would give the user an empty
        // alert.
        EXPECT_STRNE(LangString(check.message), "");
    }
}

TEST_F(PrefsTest, GridValuesAreReadAndApplied) {
    GridValues now = GridsFromHeader(DbHdr());
    GridValues out{};
    GridForm f = Form();
    f.via = "25s";
    f.dot = "100s,200s";
    // A single number serves both directions, so 300s must fill placeX and placeY alike, while the
    // dot pair above sets them separately.
    f.place = "300s";
    ASSERT_EQ(GridsCheck(f, now, &out).message, 0);
    EXPECT_EQ(out.route, now.route);
    // The odd 25 comes back as the even 24, while 100, 200 and 300 pass unchanged.
    EXPECT_EQ(out.via, 24);
    EXPECT_EQ(out.dotX, 100);
    EXPECT_EQ(out.dotY, 200);
    EXPECT_EQ(out.placeX, 300);
    EXPECT_EQ(out.placeY, 300);
    char text[64];
    DbHdr().unitKind = 6;
    GridPairText(100, 200, text, sizeof text);
    EXPECT_STREQ(text, "100,200");
    // Equal halves are written as one number, which the check reads back as the same pair.
    GridPairText(300, 300, text, sizeof text);
    EXPECT_STREQ(text, "300");
    // Only the off-grid switch: the flag is stored, the view stays and no
    // grid change goes out.
    int32_t board = g_shell.boardWindow;
    // The reference stays good while the window's map entry exists, so the counts below see
    // commands sent after this line.
    std::vector<int32_t>& received = host.windows[board].received;
    // Cleared first, so that the 1 expected below can come only from GridsApply.
    DbHdr().modified = 0;
    GridValues offGrid = now;
    offGrid.allowOffGrid = !now.allowOffGrid;
    GridsApply(offGrid);
    // The header flag has the opposite sense of allowOffGrid. If off-grid was allowed, the switch
    // turns it off, the flag gets set, and both sides of the comparison are true.
    EXPECT_EQ((DbHdr().flags & kHdrNoOffGrid) != 0, now.allowOffGrid);
    EXPECT_EQ(DbHdr().modified, 1);
    EXPECT_EQ(std::count(received.begin(), received.end(), int32_t(kCmdReset)), 0);
    EXPECT_FALSE(host.Has("InvalidateWindow " + std::to_string(board)));
    // A new routing grid: 30046 to every window and the view reinstalled.
    GridValues finer = GridsFromHeader(DbHdr());
    finer.route = now.route / 2;
    GridsApply(finer);
    EXPECT_EQ(DbHdr().routeGrid, now.route / 2);
    EXPECT_EQ(std::count(received.begin(), received.end(), int32_t(kCmdReset)), 1);
    EXPECT_TRUE(host.Has("InvalidateWindow " + std::to_string(board)));
    EXPECT_EQ(GridsInitialFocus(kToolComponent), kItemPlaceGrid);
    EXPECT_EQ(GridsInitialFocus(kToolText), kItemDetailGrid);
    EXPECT_EQ(GridsInitialFocus(kToolManualRoute), 0);
}

TEST_F(PrefsTest, RoundingMovesOnlyInnerCornersAndKeepsEverySegment) {
    // A connection with inner corners off a 1,000 grid.
    Conn* c = new Conn;
    // Picks the first connection with at least two corners, since both of its ends are needed; n
    // stays 0 if there is none.
    int32_t n = 0;
    for (int32_t k = 1; k <= ConnCount() && !n; ++k)
        if (ConnRef(k)->head.count >= 2) n = k;
    ASSERT_NE(n, 0);
    ConnGet(n, c);
    Crn a = c->crn[0], z = c->crn[c->head.count - 1];
    // Corners 0 and 4 are the fixed ends. Corner 3 sits 30 from the last one, so with that end on
    // the grid, rounding it would leave a segment of no length.
    c->head.count = 5;
    c->crn[0] = a;
    c->crn[1] = a;
    c->crn[1].x = a.x + 1400; // rounds away from its neighbours
    c->crn[2] = c->crn[1];
    c->crn[2].y = a.y + 20;   // would meet corner 1: stays
    // The via marks this corner, so a dropped or shifted corner shows up when index 2 is read
    // back.
    c->crn[2].via = 1;
    c->crn[3] = z;
    c->crn[3].x = z.x + 30;
    c->crn[4] = z;
    ConnStore(n, c);
    roundCornersToGrid(1000);
    ConnGet(n, c);
    EXPECT_EQ(c->crn[0].x, a.x);
    EXPECT_EQ(c->crn[4].x, z.x);
    EXPECT_EQ(c->crn[1].x % 1000, 0);
    EXPECT_EQ(c->crn[2].via, 1);
    // No two neighbours may share a point, or the segment between them would vanish.
    for (int32_t k = 1; k < c->head.count; ++k)
        EXPECT_FALSE(c->crn[k].x == c->crn[k - 1].x && c->crn[k].y == c->crn[k - 1].y) << k;
    delete c;
}

TEST_F(PrefsTest, BackupSettings) {
    char alert[128] = "";
    DbHdr().backupMinutes = 10;
    // 1001 is just past the limit, so the call fails, fills the caller's alert buffer and leaves
    // the stored minutes at 10.
    EXPECT_FALSE(BackupsApply("1001", true, alert, sizeof alert));
    EXPECT_STREQ(alert, "Backup time (in minutes)  must be between 0 and 1000.");
    EXPECT_EQ(DbHdr().backupMinutes, 10);
    EXPECT_EQ(AltDepth(), 0);
    // Blank minutes keep the stored 10, yet the sweep switch is still stored.
    EXPECT_TRUE(BackupsApply("", true, alert, sizeof alert));
    EXPECT_EQ(DbHdr().backupMinutes, 10);
    EXPECT_EQ(DbHdr().backupEachSweep, 1);
    EXPECT_TRUE(BackupsApply("0", false, alert, sizeof alert));
    EXPECT_EQ(DbHdr().backupMinutes, 0);
    EXPECT_EQ(DbHdr().backupEachSweep, 0);
}

TEST_F(PrefsTest, UnitsAndPrecision) {
    EXPECT_EQ(std::string(kUnitPopup[UnitPopupIndex(0)].label), "User Units (uu) ");
    // Each label is padded with blanks to 16 characters.
    for (const UnitEntry& e : kUnitPopup)
        EXPECT_EQ(std::string(e.label).size(), 16u);
    char text[32];
    DbHeader h;
    // This is a copy, so the changes below affect only what PrecisionText is given and not the
    // design.
    DbGetHeader(&h);
    h.dispUserUnit = 60;
    // 60 units of 1/60000 inch make 0.001 inch. In metric that is 0.00254 cm, which three digits
    // show as 0.003.
    h.unitSize = 1.0 / 60000.0;
    h.digits[0] = 3;
    h.flags &= ~kHdrMetric;
    PrecisionText(h, text, sizeof text);
    EXPECT_STREQ(text, "0.001\"");
    h.flags |= kHdrMetric;
    PrecisionText(h, text, sizeof text);
    EXPECT_STREQ(text, "0.003cm");
    EXPECT_EQ(UnitsApply("nonsense", 1), 31945);
    DbHdr().modified = 0;
    EXPECT_EQ(UnitsApply("", 6), 0);
    EXPECT_EQ(DbHdr().unitKind, 6);
    EXPECT_EQ(DbHdr().modified, 1);
}

TEST_F(PrefsTest, FindTexts) {
    int32_t u1 = CompFind("U1");
    ASSERT_GT(u1, 0);
    PlacedPin pin;
    CompPinXY(u1, 7, &pin);
    FindOrigin origin{0, 0};
    FindResult r = FindTarget("U1.7", origin);
    EXPECT_EQ(r.message, 0);
    EXPECT_EQ(r.x, pin.x);
    EXPECT_EQ(r.y, pin.y);
    CompPinXY(u1, 1, &pin);
    // A name without a pin is found in lower case too and gives the place of pin 1.
    r = FindTarget("u1", origin);
    EXPECT_EQ(r.message, 0);
    EXPECT_EQ(r.x, pin.x);
    DbHeader h;
    DbGetHeader(&h);
    h.unitKind = 6; // system units
    DbPutHeader(&h);
    // The typed point counts from the origin passed in: 1200 + 100 gives 1300, and 4300 + 200
    // gives 4500.
    r = FindTarget("1200, 4300", FindOrigin{100, 200});
    EXPECT_EQ(r.message, 0);
    EXPECT_EQ(r.x, 1300);
    EXPECT_EQ(r.y, 4500);
    r = FindTarget("J*", origin);
    EXPECT_TRUE(r.wildCard);
    // An unknown component, a missing pin on a known component and a plain text without a match
    // each have their own message.
    EXPECT_EQ(FindTarget("Q9.1", origin).message, 31956);
    EXPECT_EQ(FindTarget("U1.99", origin).message, 31957);
    EXPECT_EQ(FindTarget("nothing", origin).message, 31958);
    // A target near the display box's edge zooms to it; one well inside
    // does not.
    const DbHeader& hd = DbHdr();
    // With the area zeroed first, a nonzero area[2] shows that the call zoomed.
    int32_t area[4] = {0, 0, 0, 0};
    HeadlessSetVisibleArea(area);
    // Half the edge distance inside the left side and midway in height, so the target counts as
    // near.
    FindShowTarget(hd.dispMinX + kFindNearEdge / 2, (hd.dispMinY + hd.dispMaxY) / 2);
    HeadlessVisibleArea(area);
    EXPECT_NE(area[2], 0);
    // The centre counts as far from the edges only if the box is wider and higher than three edge
    // distances, which puts it over one and a half from each side.
    if (hd.dispMaxX - hd.dispMinX > 3 * kFindNearEdge && hd.dispMaxY - hd.dispMinY > 3 * kFindNearEdge) {
        int32_t none[4] = {0, 0, 0, 0};
        HeadlessSetVisibleArea(none);
        FindShowTarget((hd.dispMinX + hd.dispMaxX) / 2, (hd.dispMinY + hd.dispMaxY) / 2);
        HeadlessVisibleArea(area);
        EXPECT_EQ(area[2], 0);
    }
    EXPECT_FALSE(FindApply("nothing"));
    EXPECT_TRUE(host.Has("Alert Match not found: Specify X,Y or comp(.pin)"));
}

TEST_F(PrefsTest, DrawLayerTexts) {
    // Starts at -1, so the expected 0 proves that the parser wrote the layer.
    int32_t layer = -1;
    EXPECT_EQ(DrawLayerParse("0", &layer), 0);
    EXPECT_EQ(layer, 0);
    EXPECT_EQ(DrawLayerParse("2  ", &layer), 0);
    EXPECT_EQ(layer, 2);
    EXPECT_EQ(DrawLayerParse("", &layer), 31963);
    EXPECT_EQ(DrawLayerParse("zz", &layer), 31963);
    // 3 is a readable number but gets a different message from zz; BOTTOM means layer 2 on this
    // board.
    EXPECT_EQ(DrawLayerParse("3", &layer), 31964);
    EXPECT_EQ(DrawLayerParse("BOTTOM ", &layer), 0);
    EXPECT_EQ(layer, 2);
    // The redraw is only posted to the board window here, and the test does not run the queue.
    EXPECT_TRUE(DrawLayerApply("0"));
    EXPECT_TRUE(host.Has("Post 30640 " + std::to_string(g_shell.boardWindow)));
    EXPECT_FALSE(DrawLayerApply("31"));
    EXPECT_TRUE(host.Has("Alert Layer number out of range (0-30)"));
}

} // namespace
