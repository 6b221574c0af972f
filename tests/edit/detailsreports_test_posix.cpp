// The Details reports on the sample board, line by line: the formatters
// (lengths, pin names, routing counts, attribute-name lists), the report
// of each kind and the dispatch by the current object.
#include <gtest/gtest.h>

#include "db/comps.h"
#include "db/hdrunits.h"
#include "db/layers.h"
#include "db/markers.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "db/plotrep.h"
#include "db/symbols.h"
#include "db/texts.h"
#include "db/thru.h"
#include "db/value.h"
#include "edit/detailsreports.h"
#include "edit/objquery.h"
#include "edit/reportformat.h"
#include "edit/support/editfixture.h"

namespace {

// Runs each report on an open design and compares the text lines the recording host collected in
// edit.details. Many checks go by index, so the order and number of lines count as much as their
// wording. A second report in the same test would add to the first one's lines, so tests clear
// edit.details between reports.
class DetailsReportTest : public EditTest {
  protected:
    void SetUp() override {
        EditTest::SetUp();
        // Opening the design records lines of its own; both records are emptied afterwards so that
        // index 0 is the first line of the report under test.
        ASSERT_EQ(open(kKindDesign), 1);
        edit.lines.clear();
        edit.details.clear();
    }
    void TearDown() override {
        // Loading a null list of length 0 empties the net attribute names. One test fills this
        // list and also expects it to be empty at its start, so it must not outlive a test.
        AttrListLoad(kAttrListNets, nullptr, 0);
        EditTest::TearDown();
    }
    bool Shows(const std::string& line) const {
        return std::find(edit.details.begin(), edit.details.end(), line) != edit.details.end();
    }
    // The lines from the first that equals `from`, count of them.
    std::vector<std::string> From(const std::string& from, size_t count) const {
        // When no line matches, the result is an empty vector, and near the end it is simply
        // shorter than count. A comparison with the expected lines then fails instead of reading
        // past the end.
        auto at = std::find(edit.details.begin(), edit.details.end(), from);
        std::vector<std::string> out;
        for (; at != edit.details.end() && out.size() < count; ++at) out.push_back(*at);
        return out;
    }
    static std::string V(int32_t v) { return ValueFormat(v); }
    // A connection of the net with the given corners (x, y, layer, via).
    static Conn Path(int32_t net, std::initializer_list<std::array<int32_t, 4>> corners) {
        // The zeroed record leaves both ends without a component. head.count serves as the next
        // free corner index and, after the loop, as the number of corners.
        Conn c{};
        c.head.net = int16_t(net);
        for (const auto& k : corners) {
            Crn& r = c.crn[c.head.count++];
            r.x = k[0];
            r.y = k[1];
            r.layer = uint8_t(k[2]);
            r.via = uint8_t(k[3]);
        }
        return c;
    }
};

TEST_F(DetailsReportTest, LengthsTakeTheDisplaysDecimalsElseRoundHalvesAway) {
    // The display units are global, so they are put back on the last line. The checks between use
    // EXPECT, which carries on after a failure, so the restore is still reached.
    const HeaderUnits saved = g_hdrUnits;
    g_hdrUnits.unitKind = 0;
    g_hdrUnits.scale = 1.0;
    g_hdrUnits.digits = 0;
    EXPECT_EQ(LengthText(2.5), "3");
    EXPECT_EQ(LengthText(-2.5), "-3");
    EXPECT_EQ(LengthText(2.4), "2");
    g_hdrUnits.digits = 2;
    // The length is multiplied by the scale before formatting: 5 * 0.5 = 2.5, shown with two
    // decimals. The leading blank belongs to the expected text.
    g_hdrUnits.scale = 0.5;
    EXPECT_EQ(LengthText(5), " 2.50");
    g_hdrUnits = saved;
}

TEST_F(DetailsReportTest, RoutingCountsVisAndAMissingVia) {
    const int32_t net = NetFind("SIG2");
    // Routed on layer 1 then 2 without a via: one missing via; no via line.
    Conn c = Path(net, {{0, 0, 1, 0}, {3000, 0, 2, 0}, {3000, 4000, 0, 0}, {6000, 4000, 0, 0}});
    double routed = 0, unrouted = 0;
    // Starts at -1 so that the 0 expected below proves the call wrote the count.
    int32_t vias = -1;
    // A segment takes the layer of the corner it starts from, and layer 0 means unrouted. The
    // segments are 3000 on layer 1, 4000 on layer 2 and 3000 on layer 0, which gives 7000 routed
    // and 3000 unrouted.
    formatRouteCounts(&c, &routed, &unrouted, &vias, true);
    EXPECT_DOUBLE_EQ(routed, 7000);
    EXPECT_DOUBLE_EQ(unrouted, 3000);
    EXPECT_EQ(vias, 0);
    EXPECT_EQ(edit.details, (std::vector<std::string>{"  " + LengthText(7000) + " Routed",
                                                      "  " + LengthText(3000) + " Unrouted",
                                                      "  Missing via"}));
    // A via at the change: "1 Via", nothing missing; two vias: "Vias".
    edit.details.clear();
    // Corner 1 is where layer 1 changes to layer 2. A via there removes the "Missing via" line and
    // brings in the via count, so the report still has three lines.
    c.crn[1].via = 1;
    // Null is accepted for each of the three results; the lines are written all the same.
    formatRouteCounts(&c, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(edit.details.size(), 3u);
    EXPECT_EQ(edit.details[2], "  1 Via");
    edit.details.clear();
    c.crn[2].via = 1;
    // With false as the last argument the counts are returned and no line is written. The record
    // therefore stays empty, and the next call's via line is again at index 2 without a clear.
    formatRouteCounts(&c, nullptr, nullptr, &vias, false);
    EXPECT_TRUE(edit.details.empty()); // measured only
    EXPECT_EQ(vias, 2);
    formatRouteCounts(&c, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(edit.details[2], "  2 Vias");
}

TEST_F(DetailsReportTest, PinNamesPutTheGivenComponentFirst) {
    const int32_t sig2 = NetFind("SIG2");
    const Conn* c = ConnRef(NetConnFirst(sig2));
    ASSERT_NE(c, nullptr);
    const int32_t u1 = CompFind("U1"), u2 = CompFind("U2");
    // With component 0 the pins come in the order the connection stores them, which the test does
    // not fix, so the expected text follows fromComp.
    const bool u1First = c->head.fromComp == u1;
    EXPECT_EQ(formatPinName(c, 0), u1First ? "U1.7 to U2.7" : "U2.7 to U1.7");
    // Naming a component puts its pin first whichever end it is stored at, and also adds the net
    // name, which the call with 0 leaves out.
    EXPECT_EQ(formatPinName(c, u2), "U2.7 to U1.7 Net \"SIG2\"");
    EXPECT_EQ(formatPinName(c, u1), "U1.7 to U2.7 Net \"SIG2\"");
    // Works on a copy so that the board's own connection keeps its end. An end with component 0 is
    // reported as "Node", checked on the last four characters.
    Conn free = *c;
    free.head.toComp = 0;
    EXPECT_EQ(formatPinName(&free, 0).substr(formatPinName(&free, 0).size() - 4), "Node");
    // One past the last component is a fatal error, not an empty name.
    EXPECT_FATAL(formatPinName(c, CompCount() + 1), 50620);
    // Locations are shown relative to the design's offset: offsetX + 600 prints as 600, and
    // offsetY itself as 0.
    EXPECT_EQ(formatLocation("At ", DbHdr().offsetX + 600, DbHdr().offsetY),
              "At [" + V(600) + "," + V(0) + "]");
}

TEST_F(DetailsReportTest, AttributeNameListsAreSearchedFromTheLastEntry) {
    EXPECT_EQ(attrListCount(kAttrListNets), 0);
    EXPECT_EQ(AttrListName(kAttrListNets, 0), ""); // an empty list finds nothing
    const AttrListItem items[] = {{"FIRST", 7}, {"SECOND", 9}, {"LAST", 7}};
    // Value 7 stands at index 0 and index 2. The search starts at the end, so it finds "LAST" and
    // never reaches "FIRST".
    AttrListLoad(kAttrListNets, items, 3);
    EXPECT_EQ(AttrListName(kAttrListNets, 7), "LAST");
    EXPECT_EQ(AttrListName(kAttrListNets, 9), "SECOND");
    EXPECT_EQ(AttrListName(kAttrListNets, 8), "");
    AttrListItem out;
    // Valid indexes for three entries are 0 to 2, so 3 is the first one too high. Too high and
    // negative have separate error numbers.
    EXPECT_FATAL(attrListEntry(3, kAttrListNets, &out), 33222);
    EXPECT_FATAL(attrListEntry(-1, kAttrListComponents, &out), 33221);
}

TEST_F(DetailsReportTest, LayerReportNamesViasAndThrucodesApart) {
    LayerReport(1);
    // The nickname and the mirror line are taken from the layer record, so the test holds whether
    // or not the sample's top layer has a mirror.
    EXPECT_EQ(From("Layer Name: \"TOP\"", 4),
              (std::vector<std::string>{"Layer Name: \"TOP\"", "Layer Nickname: " + std::string(NameText(LayerRef(1)->shortName)),
                                        "Layer Kind: Etch", LayerRef(1)->mirror ? "Mirror Layer: \"BOTTOM\"" : "No mirror layer"}));
    // A padstack used as a via gets its own wording; the pad types below are listed as thrucodes.
    EXPECT_TRUE(Shows("     Used by Via: \"VIA24\""));
    EXPECT_TRUE(Shows("Used by Thrucode: \"SMD60X40\""));
    EXPECT_TRUE(Shows("Used by Thrucode: \"ROUND60\""));
    edit.details.clear();
    LayerReport(2); // the SMD pad has no pad on the bottom
    EXPECT_FALSE(Shows("Used by Thrucode: \"SMD60X40\""));
    edit.details.clear();
    // Layer 0 is answered with a single line and no error, while one past the last layer is fatal.
    LayerReport(0);
    EXPECT_EQ(edit.details.size(), 1u);
    EXPECT_FATAL(LayerReport(DbHdr().layerCount + 1), 50690);
}

TEST_F(DetailsReportTest, ThrucodeReportShapesSizesAndUsers) {
    // A second argument of 0 reports the whole thrucode, one line for each layer; a layer number,
    // as in the call further down, gives the detailed report of that layer alone.
    ThruReport(PadstackFind("OBLONG80"), 0);
    EXPECT_EQ(From("Thrucode \"OBLONG80\"", 3),
              (std::vector<std::string>{"Thrucode \"OBLONG80\"",
                                        "\"OBLONG80.TOP\"  Oblong " + V(4800) + " x " + V(3000),
                                        "\"OBLONG80.BOTTOM\"  Oblong " + V(4800) + " x " + V(3000)}));
    // The same line is expected three times, so uses by one footprint are not merged.
    EXPECT_EQ(std::count(edit.details.begin(), edit.details.end(), "Used by footprint \"CONN3\""), 3);
    edit.details.clear();
    ThruReport(PadstackFind("ROUND60"), 0);
    EXPECT_TRUE(Shows("\"ROUND60.TOP\"  Round " + V(3600))); // one value when equal
    edit.details.clear();
    // This pad exists on the top only. The bottom layer still gets its line, marked "Undefined",
    // rather than being left out.
    ThruReport(PadstackFind("SMD60X40"), 0);
    EXPECT_TRUE(Shows("\"SMD60X40.BOTTOM\"  Undefined"));
    edit.details.clear();
    ThruReport(1, 0); // the via type
    EXPECT_TRUE(Shows("Via not net restricted"));
    edit.details.clear();
    // The single-layer form differs in layout as well: the heading has a colon, and shape, width
    // and rotation have a line each.
    ThruReport(PadstackFind("OBLONG80"), 1);
    EXPECT_EQ(From("Thrucode: \"OBLONG80\"", 3),
              (std::vector<std::string>{"Thrucode: \"OBLONG80\"", "Layer: \"TOP\"", "Shape: Oblong"}));
    EXPECT_TRUE(Shows("Width: " + V(4800)));
    EXPECT_TRUE(Shows("Rotation: 0"));
    EXPECT_FATAL(ThruReport(1, DbHdr().layerCount + 1), 50934);
}

TEST_F(DetailsReportTest, NetReportFlagsLengthsAndPins) {
    const int32_t sig2 = NetFind("SIG2");
    NetReport(sig2);
    ASSERT_FALSE(edit.details.empty());
    EXPECT_EQ(edit.details[0], "Net \"SIG2\"");
    EXPECT_EQ(edit.details[1], "No shove");
    EXPECT_TRUE(Shows("0 vias"));
    EXPECT_TRUE(Shows("1 connection"));
    EXPECT_TRUE(Shows("2 pins"));
    // Asks for the heading and two more lines, which only shows that the list is long enough. The
    // pins are looked up separately below, so their order is left open.
    EXPECT_EQ(From("Pin list:", 3).size(), 3u);
    EXPECT_TRUE(Shows("U1.7") && Shows("U2.7"));
    // A new net has nothing.
    edit.details.clear();
    // A net just added has no connection yet, which the report states in words.
    const int32_t net = NetAdd();
    NetReport(net);
    EXPECT_TRUE(Shows("Net is not used"));
    // Flags in order, the reconnect style, the highlight.
    Net r;
    NetGet(net, &r);
    r.flags = 0x01 | 0x02 | 0x04 | 0x08 | 0x200;
    r.netType = 0x08;
    NetPut(net, &r);
    edit.details.clear();
    NetReport(net);
    EXPECT_EQ(std::vector<std::string>(edit.details.begin() + 1, edit.details.begin() + 7),
              (std::vector<std::string>{"Net disabled", "No retry", "No shove", "No copper sharing",
                                        "Min Orthogonal reconnect", "Net Highlighted"}));
}

TEST_F(DetailsReportTest, TextReportShowsShortStringsOnly) {
    // Falls back to text 1 when the sample text is not found. The expected lines are built from
    // the record that was read, so they fit either text.
    const int32_t t = TextFind("PELVANE SAMPLE") > 0 ? TextFind("PELVANE SAMPLE") : 1;
    TextReport(t);
    BoardText text;
    TextGet(t, &text);
    EXPECT_EQ(edit.details[0], "Text \"" + std::string(NameText(text.name)) + "\"");
    EXPECT_EQ(edit.details[1], "Static");
    EXPECT_EQ(edit.details[2], "String \"" + std::string(text.text) + "\"");
    EXPECT_EQ(edit.details.back(), "Attached to Board");
    text.text[0] = 0;
    std::string long80(80, 'A');
    // Eighty characters are more than the report will show. The string line is then dropped, not
    // cut short, so index 2 must hold something that does not begin with "String".
    std::snprintf(text.text, sizeof text.text, "%s", long80.c_str());
    TextPut(t, &text);
    edit.details.clear();
    TextReport(t);
    EXPECT_EQ(edit.details[2].rfind("String", 0), std::string::npos);
}

TEST_F(DetailsReportTest, ErrorReportDistanceAndItsTwoObjects) {
    const int32_t conn = NetConnFirst(NetFind("SIG2"));
    const int32_t m = MarkerAdd();
    ErrorMarker e{};
    e.x = 95000;
    e.y = 120000;
    // For this type the report prints value[0] as the actual distance and value[1] as the spacing
    // asked for.
    e.type = 2; // a clearance type
    e.layer = 1;
    e.value[0] = 300;
    e.value[1] = 600;
    e.kind1 = kRecConn;
    e.id1 = conn;
    // For a connection this number picks the corner reported as closest, here crn[1].
    e.sub1 = 1;
    e.kind2 = kRecObstacle;
    // An obstacle number beyond the last one. The report must survive a marker whose object does
    // not exist and print "Undefined obs".
    e.id2 = ObsCount() + 5;
    MarkerPut(m, &e);
    MarkerReportLines(m);
    const Conn* c = ConnRef(conn);
    EXPECT_EQ(edit.details[1], formatLocation("Location ", 95000, 120000));
    EXPECT_EQ(edit.details[2], "Layer \"TOP\"");
    EXPECT_EQ(edit.details[3], "Actual distance: " + V(300) + ", spacing: " + V(600));
    EXPECT_EQ(std::vector<std::string>(edit.details.begin() + 4, edit.details.end()),
              (std::vector<std::string>{"", "Object #1:", formatPinName(c, 0),
                                        formatLocation("   Closest corner ", c->crn[1].x, c->crn[1].y),
                                        "", "Object #2:", "   Undefined obs"}));
}

TEST_F(DetailsReportTest, ComponentReportListsPinNetsAtMostThree) {
    const int32_t u1 = CompFind("U1");
    CompReport(u1);
    EXPECT_EQ(edit.details[0], "Component: \"U1\"");
    EXPECT_EQ(edit.details[1], formatLocation("Location: ", 60000, 110000));
    // Either wording passes; the package is not what is tested here.
    EXPECT_TRUE(Shows("Package \"DUALOPAMP\"") || Shows("No package defined"));
    EXPECT_TRUE(Shows("Footprint: \"DIP8\""));
    EXPECT_TRUE(Shows("Key component"));
    EXPECT_TRUE(Shows("\"U1.4\" Net \"GND\""));
    EXPECT_TRUE(Shows("\"U1.2\" No net"));
    // A pin on four nets keeps three and says so.
    for (int32_t i = 0; i < 3; ++i) {
        // Pin 1 already has a net, so three more make four, one above the limit. The connection's
        // ends are what tie each new net to the pin, since the net record itself only receives a
        // name.
        const int32_t n = NetAdd();
        Net r;
        NetGet(n, &r);
        r.name = NameIntern(("EXTRA" + std::to_string(i)).c_str());
        NetPut(n, &r);
        const int32_t k = ConnAdd();
        Conn c = Path(n, {{60000, 110000, 0, 0}, {30000, 40000, 0, 0}});
        c.head.fromComp = int16_t(u1);
        c.head.fromPin = 1;
        c.head.toComp = int16_t(CompFind("J1"));
        c.head.toPin = 1;
        ConnPut(k, &c);
    }
    edit.details.clear();
    CompReport(u1);
    // Without this flag the test would pass unnoticed if the report had no line for U1.1 at all.
    bool found = false;
    for (const std::string& l : edit.details)
        if (l.rfind("\"U1.1\"", 0) == 0) {
            found = true;
            EXPECT_NE(l.find(" connects to more than 3 nets!"), std::string::npos) << l;
            // Counts capital N to count the " Net" parts. This works because the EXTRA names
            // contain no N and the closing remark writes "nets" in lower case.
            EXPECT_EQ(std::count(l.begin(), l.end(), 'N'), 3) << l; // three " Net" parts
        }
    EXPECT_TRUE(found);
}

TEST_F(DetailsReportTest, PinReportEndsWithThePinsConnections) {
    const int32_t u1 = CompFind("U1");
    PinReport(u1, 7);
    EXPECT_EQ(edit.details[0], "Component U1.7");
    EXPECT_EQ(edit.details[1], "Component \"U1\"");
    EXPECT_TRUE(Shows("Thrucode \"ROUND60\""));
    EXPECT_TRUE(Shows("Footprint \"DIP8.7\""));
    EXPECT_TRUE(Shows("U1.7 to U2.7 Net \"SIG2\""));
    // The report closes with an indented line, the form in which routing counts follow a
    // connection. A result of 0 from rfind means the line begins with the two blanks.
    EXPECT_EQ(edit.details.back().rfind("  ", 0), 0u);
}

TEST_F(DetailsReportTest, TheDispatchEmptiesTheWindowAndRedrawsIt) {
    // With no current object the window is still shown and redrawn, only without text, so an old
    // report cannot stay on the screen.
    win()->current = ObjRef{};
    UiQueryUpdate();
    EXPECT_EQ(edit.lines, (std::vector<std::string>{"DETAILSSHOW", "DETAILSREDRAW"}));
    EXPECT_TRUE(edit.details.empty());
    edit.lines.clear();
    win()->current.kind = kQueryPackage;
    win()->current.number = 2;
    // The redraw command takes the same road as UiQueryUpdate and must leave the same two host
    // lines.
    EXPECT_EQ(detailsCommand(kCmdRedraw), 1);
    EXPECT_EQ(edit.lines, (std::vector<std::string>{"DETAILSSHOW", "DETAILSREDRAW"}));
    // The fifth entry is compared with itself, so only the presence of a line there matters, not
    // its text. The size test keeps the index valid when the report is too short.
    EXPECT_EQ(edit.details, (std::vector<std::string>{"Package \"DUALOPAMP\"", "8 pins in package",
                                                      "2 gates in package", "",
                                                      edit.details.size() > 4 ? edit.details[4] : "", "",
                                                      }));
    // A kind the dispatch does not know and a known kind with a number past the last record are
    // both fatal, under different error numbers.
    win()->current.kind = 14;
    EXPECT_FATAL(UiQueryUpdate(), 50995);
    win()->current.kind = kQueryNet;
    win()->current.number = int16_t(NetCount() + 1);
    EXPECT_FATAL(UiQueryUpdate(), 50997);
}

TEST_F(DetailsReportTest, FootprintObstacleAndPlotReports) {
    const int32_t dip = SymFind("DIP8");
    // As with thrucodes, 0 reports the whole footprint and a pad number, as below, only that pad.
    FootprintReport(dip, 0);
    EXPECT_EQ(edit.details[0], "Footprint \"DIP8\"");
    EXPECT_EQ(edit.details[1], "8 pads in footprint");
    EXPECT_EQ(From("Footprint used by Components:", 3),
              (std::vector<std::string>{"Footprint used by Components:", "  \"U1\"", "  \"U2\""}));
    edit.details.clear();
    FootprintReport(SymFind("SMD0805"), 2);
    const SymbolPin* pin = SymPinRef(SymFind("SMD0805"), 2);
    EXPECT_EQ(std::vector<std::string>(edit.details.begin(), edit.details.begin() + 5),
              (std::vector<std::string>{"Footprint: SMD0805", "Pad: 2",
                                        formatLocation("Pad Location: ", pin->x, pin->y),
                                        "Thrucode: \"SMD60X40\"", "Surface mount, layer \"TOP\""}));
    // A board obstacle on one layer with its corners.
    int32_t novia = 0;
    // Keeps the last obstacle that lies on layer 1 and has owner 0, which the report words as
    // "Attached to Board". If there is none, the assertion stops the test before obstacle 0 is
    // read.
    for (int32_t o = 1; o <= ObsCount(); ++o)
        if (ObsRef(o)->head.layer == 1 && ObsRef(o)->head.owner == 0) novia = o;
    ASSERT_GT(novia, 0);
    edit.details.clear();
    ObstacleReport(novia);
    const Obstacle* o = ObsRef(novia);
    EXPECT_EQ(edit.details[1], "Layer \"TOP\"");
    EXPECT_EQ(edit.details[2], "Width " + V(o->head.width));
    EXPECT_EQ(edit.details[3], "Attached to Board");
    EXPECT_EQ(edit.details[4], "");
    EXPECT_EQ(edit.details[5], formatLocation("crn 0: ", o->pt[0].x, o->pt[0].y));
    // Five lines come before the corners and each corner has one, so corner n is at index 5 + n.
    // An obstacle of 2 corners gives 7 lines.
    EXPECT_EQ(edit.details.size(), size_t(5 + o->head.count));
    // A plot report through the dispatch.
    const int32_t r = ReportAdd();
    // Cleared first so that no field of an earlier object is left beside the new kind and number.
    win()->current = ObjRef{};
    win()->current.kind = kQueryReport;
    win()->current.number = int16_t(r);
    edit.details.clear();
    UiQueryUpdate();
    ASSERT_EQ(edit.details.size(), 4u);
    // A report record just added, with nothing set by the test, is described as centered.
    EXPECT_EQ(edit.details[2], "Shift: Centered on page");
}

} // namespace
