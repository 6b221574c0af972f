// The Nets menu on the sample board: the eight table rows (one table,
// each with its question, its result text and its Undo), their edge
// cases, the refusals, Enable/Disable, "Assign Via" through its form,
// Mincon and ReconnectNets, the layer handler's route command, and the
// attachment of a pin to a net.
#include <gtest/gtest.h>

#include <algorithm>

#include "db/attrs.h"
#include "db/names.h"
#include "db/thru.h"
#include "db/nets.h"
#include "edit/forms.h"
#include "edit/netsmenu.h"
#include "edit/support/editfixture.h"

namespace {

std::vector<int32_t> s_select; // the nets 30048 selects
std::vector<int32_t> s_layers; // the layers it selects (highlighted)

int32_t TestSelect() {
    if (s_select.empty() && s_layers.empty()) return 0;
    AltPush();
    for (int32_t net : s_select) {
        Net n{};
        AltSave(kRecNet, net, &n);
        AltPut(kRecNet, net, 0, &n);
    }
    std::vector<uint8_t> image(kRecordImageMax);
    for (int32_t layer : s_layers) {
        AltSave(kRecLayer, layer, image.data());
        const int32_t id = AltPut(kRecLayer, layer, 0, image.data());
        AltItemHeader h{};
        AltGet(id, &h, image.data());
        h.flags |= 4;
        AltItemPut(&h, image.data());
    }
    return 1;
}

class NetsMenuTest : public EditTest {
  protected:
    // The dump's lines with the record numbers of connections left out,
    // sorted.
    static std::vector<std::string> Sorted(const std::string& dump) {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < dump.size()) {
            size_t end = dump.find('\n', start);
            if (end == std::string::npos) end = dump.size();
            std::string line = dump.substr(start, end - start);
            if (line.compare(0, 5, "Conn ") == 0) line = line.substr(line.find(':'));
            lines.push_back(line);
            start = end + 1;
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_EQ(open(kKindDesign), 1);
        g_netsSelect = &TestSelect;
        s_select.clear();
        s_layers.clear();
        sig2 = ConnsOf("SIG2").at(0);
        edit.lines.clear();
    }
    void TearDown() override {
        AltAdjustDepth(0);
        EditTest::TearDown();
    }
    static int32_t NetOf(const char* name) { return NetFind(name); }
    static std::vector<int32_t> ConnsOf(const char* name) {
        std::vector<int32_t> out;
        for (int32_t n = 1; n <= ConnCount(); ++n)
            if (conn(n).head.net == NetOf(name)) out.push_back(n);
        return out;
    }
    // SIG2 as a straight run between its pins with these segment layers and
    // corner flags.
    void Shape(std::vector<uint8_t> layers, std::vector<uint8_t> flags = {}) {
        Conn c = conn(sig2);
        const Crn a = c.crn[0], b = c.crn[c.head.count - 1];
        const int32_t n = int32_t(layers.size()) + 1;
        for (int32_t k = 0; k < n; ++k) {
            Crn& r = c.crn[k];
            r = a;
            r.x = a.x + int32_t((int64_t(b.x) - a.x) * k / (n - 1));
            r.y = a.y + int32_t((int64_t(b.y) - a.y) * k / (n - 1));
            r.layer = k < n - 1 ? layers[size_t(k)] : 0;
            r.via = 0;
            r.width = 15;
            r.flags = k < int32_t(flags.size()) ? flags[size_t(k)] : 0;
        }
        c.head.count = int16_t(n);
        ConnPut(sig2, &c);
    }
    int32_t sig2 = 0;
};

TEST_F(NetsMenuTest, TheEightRowsWithTheirQuestionsResultsAndUndo) {
    struct Case {
        int32_t command;
        std::vector<uint8_t> layers, flags;
        const char* question;
        const char* result;
        int32_t corners;
    } cases[] = {
        {30360, {1, 0, 0, 1}, {}, "Remove Tack Points from selected Nets?", "Deleted 1 tack points", 4},
        {30362, {1, 0, 1, 1, 0, 1}, {}, "Unroute Center Partial connections for selected Nets?",
         "Deleted 1 center routes", 4},
        {30364, {1, 0, 1, 1}, {}, "Unroute Partial connections for selected Nets?",
         "Unrouted 1 partially routed connections", 2},
        {30366, {1, 1, 1, 1}, {}, "Unroute All connections for selected Nets?",
         "Unrouted 1 connections", 2},
        {30374, {1, 1, 1, 1}, {1}, "Unroute Unlocked connections for selected Nets?",
         "Unrouted 0 unlocked connections", 5},
        {30370, {1, 1, 1, 1}, {}, "Lock routed connections for selected Nets?", "5 corners locked", 5},
        {30372, {1, 1, 1, 1}, {1, 3, 2, 0, 1}, "Unlock connections for selected Nets?",
         "4 corners unlocked", 5},
        {30388, {1, 2, 1, 1}, {},
         "Change connection widths to layer-specific settings for selected Nets?",
         "1 connections edited", 5},
    };
    // Layer 1 of SIG2 is 20 width units wide.
    Attribute w{};
    w.kind = 18;
    w.key1Type = 10;
    w.key2Type = 5;
    w.key1 = int16_t(NetOf("SIG2"));
    w.key2 = 1;
    w.value3 = 20 * DbHdr().connGrid;
    AttrPut(&w);
    for (const Case& c : cases) {
        Shape(c.layers, c.flags);
        // The shape is written past the journal: the last case's step no
        // longer fits the design.
        AltDropUndo();
        const std::string before = EditDump();
        // GND's two-corner gaps are selected too: no row touches or counts them.
        s_select = {NetOf("SIG2"), NetOf("GND")};
        edit.lines.clear();
        answer(true);
        EXPECT_EQ(NetsDialog(c.command), 1);
        EXPECT_TRUE(edit.Has(std::string("CONFIRM ") + c.question + " -> yes")) << c.command;
        EXPECT_TRUE(edit.Has(std::string("BOX ") + c.result)) << c.command;
        EXPECT_TRUE(edit.Has("BROADCAST 30050")) << c.command;
        EXPECT_EQ(AltDepth(), 0) << c.command;
        const Conn after = conn(sig2);
        EXPECT_EQ(int32_t(after.head.count), c.corners) << c.command;
        if (c.command == 30366) {
            EXPECT_EQ(int32_t(after.crn[0].width), 15);
        }
        if (c.command == 30388) {
            EXPECT_EQ(int32_t(after.crn[0].width), 20);
            EXPECT_EQ(int32_t(after.crn[1].width), 15); // layer 2: no attribute
        }
        if (c.command == 30372) {
            EXPECT_EQ(after.crn[3].flags, 0);
        }
        // Force Width alone closes the message line, after its result.
        EXPECT_EQ(edit.Count("MSGCLOSE"), c.command == 30388 ? 1 : 0) << c.command;
        if (c.command == 30388) {
            EXPECT_EQ(edit.lines.back(), "MSGCLOSE");
        }
        // A row that changed nothing leaves no step to undo.
        EXPECT_EQ(AltCanUndo(), c.command != 30374) << c.command;
        undo();
        EXPECT_TRUE(DumpsEqual(before, EditDump())) << c.command;
    }
}

TEST_F(NetsMenuTest, TheMenuSetUpListsTheCommandsAndEnablesFind) {
    EXPECT_EQ(NetsDialog(kCmdMenuSetup), 1);
    const std::vector<std::string> expected = {
        "MENU Remove Tack Poi&nts", "MENU Remove &Partials",      "MENU Re&move Center Partials",
        "MENU Remove &Routes",      "MENU Unloc&k Routes|K",      "MENU Rem&ove Unlocked Routes",
        "MENU &Force Width by Layer", "DECLARE ? on", // "Find"
        "MENU Modify",              "MENU &Mincon|M",             "MENU &Lock|L",
        "MENU Assign &Via per Net|V"};
    EXPECT_EQ(edit.lines, expected);
}

TEST_F(NetsMenuTest, RefusalsChangeNothing) {
    const std::string before = EditDump();
    EXPECT_EQ(NetsDialog(30366), 1);
    EXPECT_TRUE(edit.Has("NOTE No nets selected"));
    s_select = {NetOf("SIG2")};
    answer(false);
    EXPECT_EQ(NetsDialog(30366), 1);
    EXPECT_EQ(AltDepth(), 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    edit.script(57502, {"cancel"}); // the net edit dialog, cancelled
    EXPECT_EQ(NetsDialog(30204), 1);
    EXPECT_TRUE(edit.Has("RESULT No modifications"));
    EXPECT_EQ(AltDepth(), 0);
}

TEST_F(NetsMenuTest, TheRowsEdgeCases) {
    // Tack points A B C D with AB and BC unrouted: B goes.
    Shape({0, 0, 1});
    const Conn abcd = conn(sig2);
    s_select = {NetOf("SIG2")};
    answer(true);
    NetsDialog(30360);
    Conn c = conn(sig2);
    ASSERT_EQ(int32_t(c.head.count), 3);
    EXPECT_EQ(int32_t(c.crn[1].x), int32_t(abcd.crn[2].x));
    EXPECT_EQ(int32_t(c.crn[1].y), int32_t(abcd.crn[2].y));
    // Lock on a fully routed connection of n corners counts n; again: 0.
    Shape({1, 1, 1});
    answer(true);
    NetsDialog(30370);
    EXPECT_TRUE(edit.Has("BOX 4 corners locked"));
    answer(true);
    NetsDialog(30370);
    EXPECT_TRUE(edit.Has("BOX 0 corners locked"));
    // An arc's corners keep their marks under Unlock.
    Shape({1, 1, 1, 1}, {1, 5, 1, 1, 0});
    answer(true);
    NetsDialog(30372);
    c = conn(sig2);
    EXPECT_EQ(c.crn[1].flags, 5);
    EXPECT_EQ(c.crn[3].flags, 0);
    EXPECT_TRUE(edit.Has("BOX 1 corners unlocked"));
}

TEST_F(NetsMenuTest, EnableDisableTogglesTheNetsFlagAndUndoes) {
    const std::string before = EditDump();
    const int32_t net = NetOf("SIG2");
    Net n{};
    NetGet(net, &n);
    const uint16_t flags = n.flags;
    s_select = {net};
    EXPECT_EQ(NetsDialog(30390), 1);
    NetGet(net, &n);
    EXPECT_EQ(n.flags, uint16_t(flags ^ 1));
    EXPECT_EQ(AltDepth(), 0);
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(NetsMenuTest, AssignViaTicksAndWritesTheAttributes) {
    const std::string before = EditDump();
    const int32_t net = NetOf("SIG2");
    s_select = {net};
    const std::string label = std::string(NameText(ThruRef(1)->name)) + "   ";
    edit.script(64571, {"cancel"});
    NetsDialog(30376);
    EXPECT_TRUE(edit.Has("RESULT No modifications"));
    EXPECT_TRUE(edit.Has("PROMPT Select OK to Modify or Cancel to abort"));
    EXPECT_EQ(edit.formsSeen.back().fields.at(0).label, label);
    EXPECT_EQ(edit.formsSeen.back().fields.at(0).value, 0);
    EXPECT_TRUE(DumpsEqual(before, EditDump()));

    edit.script(64571, {label + "=1"});
    NetsDialog(30376);
    EXPECT_TRUE(edit.Has("RESULT Via assignments completed"));
    Attribute a{};
    EXPECT_TRUE(AttrFind(7, 10, net, 1, &a));
    EXPECT_EQ(a.value1, 1);
    EXPECT_EQ(AltDepth(), 0);
    // Shown ticked next time; unticked it is written 0.
    edit.script(64571, {label + "=0"});
    NetsDialog(30376);
    EXPECT_EQ(edit.formsSeen.back().fields.at(0).value, 1);
    EXPECT_FALSE(AttrFind(7, 10, net, 1, &a));
}

TEST_F(NetsMenuTest, MinconAndReconnectNets) {
    const std::string before = EditDump();
    s_select = {NetOf("GND")};
    answer(true);
    EXPECT_EQ(NetsDialog(30368), 1);
    EXPECT_TRUE(edit.Has("CONFIRM Reconnect selected Nets? -> yes"));
    EXPECT_TRUE(edit.Has("BOX Reconnected 1 nets"));
    EXPECT_EQ(AltDepth(), 0);
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    // Without a selection: every net neither disabled nor "No reconnect",
    // in one committed level.
    int32_t expected = 0;
    for (int32_t net = 1; net <= DbHdr().netCount; ++net) {
        Net n{};
        NetGet(net, &n);
        if (!(n.flags & 1) && n.netType != 1) ++expected;
    }
    EXPECT_EQ(ReconnectNets(), expected);
    EXPECT_EQ(AltDepth(), 0);
    undo();
    // The chains may come back in another slot order.
    EXPECT_EQ(Sorted(before), Sorted(EditDump()));
}

TEST_F(NetsMenuTest, ReconnectNetsDrawsTheAddedConnectionsWhenTheWindowPaintsAtOnce) {
    const int32_t gnd = NetOf("GND");
    const size_t conns = ConnsOf("GND").size();
    ASSERT_GT(conns, 1u);
    const std::string drawn = "DRAW net=" + std::to_string(gnd) + " ";
    AppWindow* w = FrontAppWindowOf();
    const int16_t saved = w->paintFlag;
    for (int16_t paint : {0, 1}) {
        w->paintFlag = paint;
        s_select = {gnd};
        ASSERT_EQ(TestSelect(), 1);
        edit.lines.clear();
        EXPECT_EQ(ReconnectNets(), 1);
        // Each connection the selection brings in, drawn whole as it comes.
        const std::vector<std::string> draws = edit.With(drawn);
        EXPECT_EQ(draws.size(), paint ? conns : 0u);
        for (const std::string& d : draws) EXPECT_NE(d.find(" mode=1"), std::string::npos) << d;
        EXPECT_EQ(edit.With("DRAW ").size(), draws.size());
        AltAdjustDepth(0);
    }
    w->paintFlag = saved;
}

TEST_F(NetsMenuTest, EscStopsReconnectNetsAfterTheCurrentNet) {
    edit.aborting = true;
    EXPECT_EQ(ReconnectNets(), 1);
    EXPECT_EQ(AltDepth(), 0);
    edit.aborting = false;
}

TEST_F(NetsMenuTest, ANetWithoutConnectionsWaitsForItsSecondPin) {
    // A net of its own, no connection yet.
    Net n{};
    NetGet(NetOf("SIG2"), &n);
    const int32_t net = NetAdd();
    n.name = 0;
    NetPut(net, &n);
    const Conn s = conn(sig2);
    AltPush();
    netAttachPin(s.head.fromComp, s.head.fromPin, net);
    ASSERT_EQ(AltCount(), 1);
    AltItemHeader h{};
    Conn waiting{};
    AltGet(1, &h, &waiting);
    EXPECT_EQ(h.flags & 5, 5); // new and waiting
    EXPECT_EQ(int32_t(waiting.head.toComp), 0);
    EXPECT_EQ(int32_t(waiting.crn[1].x), int32_t(waiting.crn[0].x));
    // The next pin completes it.
    netAttachPin(s.head.toComp, s.head.toPin, net);
    ASSERT_EQ(AltCount(), 1);
    AltGet(1, &h, &waiting);
    EXPECT_EQ(h.flags & 4, 0);
    EXPECT_EQ(int32_t(waiting.head.toComp), int32_t(s.head.toComp));
    EXPECT_EQ(int32_t(waiting.crn[1].x), int32_t(s.crn[s.head.count - 1].x));
    // A third: a further new connection from the first's to-end.
    netAttachPin(s.head.toComp, 6, net);
    EXPECT_EQ(AltCount(), 2);
    // A waiting image whose to-end is not free is an internal error.
    AltGet(1, &h, &waiting);
    h.flags |= 4;
    AltItemPut(&h, &waiting);
    EXPECT_FATAL(netAttachPin(s.head.toComp, 5, net), kErrAttachNotFree);
}

TEST_F(NetsMenuTest, TheLayerRoutesUnrouteTheSelectedLayersSegments) {
    const std::string before = EditDump();
    s_layers = {1};
    EXPECT_EQ(layerRouteCommand(30366), 1);
    const Conn c = conn(sig2);
    EXPECT_EQ(int32_t(c.head.count), 2);
    EXPECT_EQ(c.crn[0].layer, 0);
    EXPECT_EQ(edit.With("RESULT Unrouted ").size(), 1u);
    EXPECT_EQ(AltDepth(), 0);
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
    s_layers = {DbHdr().layerCount + 1};
    EXPECT_FATAL(layerRouteCommand(30366), kErrLayerRange);
}

TEST_F(NetsMenuTest, AttachingAPinToANet) {
    // SIG2's one connection U1.7-U2.7: attaching U1.7 again changes nothing.
    const int32_t net = NetOf("SIG2");
    const Conn s = conn(sig2);
    AltPush();
    netAttachPin(s.head.fromComp, s.head.fromPin, net);
    EXPECT_EQ(AltCount(), 0);
    // A new pin (U2.6): a new unrouted connection from the nearest
    // connection's from-end to the pin, marked new.
    const int32_t u2 = s.head.toComp;
    netAttachPin(u2, 6, net);
    ASSERT_EQ(AltCount(), 1);
    AltItemHeader h{};
    Conn made{};
    AltGet(1, &h, &made);
    EXPECT_TRUE(h.flags & kAltCreated);
    EXPECT_EQ(int32_t(made.head.count), 2);
    EXPECT_EQ(int32_t(made.head.toComp), u2);
    EXPECT_EQ(int32_t(made.head.toPin), 6);
    EXPECT_EQ(made.crn[0].layer, 0);
    AltPop(true);
    EXPECT_EQ(ConnsOf("SIG2").size(), 2u);

    // A free end is completed: its to-end becomes the pin, its last segment a gap.
    Conn f = conn(sig2);
    AltPush();
    f.head.toComp = 0;
    f.head.toPin = 0;
    AltPut(kRecConn, sig2, 0, &f);
    AltPop(true);
    AltPush();
    netAttachPin(u2, 5, net);
    Conn done{};
    AltSave(kRecConn, sig2, &done);
    EXPECT_EQ(int32_t(done.head.toComp), u2);
    EXPECT_EQ(int32_t(done.head.toPin), 5);
    EXPECT_EQ(done.crn[done.head.count - 2].layer, 0);
}

} // namespace
