// The net edit dialog on the sample board (widths in width units of 60
// database units): from the Details window through the net handler's
// Modify, under a calling table's columns, and in add mode over records
// saved directly; refused widths leave the design as it was with the
// dialog open, and one Undo puts each edit back.
#include <gtest/gtest.h>

#include "db/conns.h"
#include "db/dbheader.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/value.h"
#include "edit/forms.h"
#include "edit/netsmenu.h"
#include "edit/netwidthdialog.h"
#include "edit/support/kindeditfixture.h"
#include "files/dumpcompare.h"

namespace {

constexpr char kCon[] = "Con Width";

// Tests that call modify() take the whole path: the current record, the net handler, its selection
// through g_netsSelect, then the dialog. Tests that call netWidthDialog() directly stage or select
// the nets themselves first. Form answers are queued with details.script() before the call, and
// the forms shown are read back from details.formsSeen.
class NetWidthDialogTest : public KindEditTest {
  protected:
    void SetUp() override {
        KindEditTest::SetUp();
        // g_netsSelect is a global, so the earlier selector is kept here and put back in TearDown;
        // otherwise later tests would go on selecting through the Details window.
        saved = g_netsSelect;
        // The net handler selects through the front window: the Details
        // window here.
        g_netsSelect = [] { return detailsCommand(kCmdSelectCurrent); };
        // Database units per width unit. It is read only after the base SetUp, and a zero would
        // turn every typed width into the text for 0.
        scale = DbHdr().connGrid;
        ASSERT_GT(scale, 0);
    }
    void TearDown() override {
        g_netsSelect = saved;
        KindEditTest::TearDown();
    }
    // A width in width units as the user types it.
    std::string Units(int32_t width) const { return ValueFormat(width * scale); }
    static int32_t NetOf(const char* name) {
        const int32_t n = NetFind(name);
        // EXPECT, since ASSERT cannot be used in a function that returns a value; after a failure
        // the caller still gets the bad number.
        EXPECT_GT(n, 0) << name;
        return n;
    }
    // Every corner width of the net's connections equals width.
    static bool AllCorners(int32_t net, int32_t width) {
        // Counts the corners compared, so that a net without connections gives false instead of
        // passing with nothing checked.
        int32_t seen = 0;
        for (int32_t k = NetConnFirst(net); k; k = NetConnNext(k)) {
            const Conn* c = ConnRef(k);
            for (int32_t i = 0; i < c->head.count; ++i, ++seen)
                if (c->crn[i].width != width) return false;
        }
        return seen > 0;
    }
    NetsSelectProc saved = nullptr;
    int32_t scale = 0;
};

TEST_F(NetWidthDialogTest, OneNetShowsItsFlagsAndNormalisedWidths) {
    const int32_t vcc = NetOf("VCC");
    current(kQueryNet, vcc);
    details.script(kFormEditNet, {"cancel"});
    EXPECT_EQ(modify(), 1);
    EXPECT_TRUE(details.Has("RESULT No modifications"));
    EXPECT_EQ(AltDepth(), 0);
    ASSERT_EQ(details.formsSeen.size(), 1u);
    EditForm& f = details.formsSeen[0];
    EXPECT_EQ(f.title, "Net VCC");
    // VCC: no shove, no retry.
    EXPECT_EQ(FormField(f, "Routing Enabled").value, 1);
    EXPECT_EQ(FormField(f, "Highlight      ").value, 0);
    EXPECT_EQ(FormField(f, "Retry Enabled  ").value, 0);
    EXPECT_EQ(FormField(f, "Shove Enabled  ").value, 0);
    EXPECT_EQ(FormField(f, "Share Enabled  ").value, 1);
    const EditField& reconnect = FormField(f, "  Net reconn..  ");
    ASSERT_EQ(reconnect.entries.size(), 7u);
    // The lowest set bit of the reconnection byte picks the entry.
    int32_t bit = 0;
    while (bit < 7 && !(NetRef(vcc)->netType & (1 << bit))) ++bit;
    // The expected value counts from 1: a byte of 6 has bits 1 and 2 set, the loop stops at bit 1,
    // and the field must hold 2.
    EXPECT_EQ(reconnect.value, bit + 1);
    for (const char* label : {"Min Width", "Con Width", "Max Width"})
        EXPECT_EQ(FormField(f, label).text, Units(25)) << label;

    // A standard width of 0: the minimum shows three times.
    Net n = *NetRef(vcc);
    // With 0, 10 and 30 stored, all three fields must read 10; the stored maximum of 30 must not
    // show.
    n.width = 0;
    n.minWidth = 10;
    n.maxWidth = 30;
    NetPut(vcc, &n);
    details.script(kFormEditNet, {"cancel"});
    modify();
    EditForm& g = details.formsSeen.back();
    for (const char* label : {"Min Width", "Con Width", "Max Width"})
        EXPECT_EQ(FormField(g, label).text, Units(10)) << label;
}

TEST_F(NetWidthDialogTest, AWidthGoesToEveryCornerAndIsUndone) {
    struct Case {
        const char* net;
        int32_t width;
    };
    // Narrower and wider; VCC has a routed and an unrouted connection.
    const Case cases[] = {{"VCC", 10}, {"VCC", 40}, {"SIG1", 1}, {"GND", kNetWidthUnitsMax}};
    // The cases share one board. Each takes its own dump and ends with an undo, so the second VCC
    // case starts from the original widths and not from 10.
    for (const Case& c : cases) {
        const int32_t net = NetOf(c.net);
        const std::string before = EditDump();
        current(kQueryNet, net);
        details.lines.clear();
        // Only the standard width is typed, yet minimum and maximum must follow it. At 60 database
        // units per width unit, the case of 40 types the text for 2400.
        details.script(kFormEditNet, {std::string(kCon) + "=" + Units(c.width)});
        EXPECT_EQ(modify(), 1);
        EXPECT_TRUE(details.Has("RESULT Modifications completed")) << c.net;
        EXPECT_TRUE(details.Has("BROADCAST 30050"));
        EXPECT_EQ(AltDepth(), 0);
        const Net* n = NetRef(net);
        EXPECT_EQ(n->minWidth, c.width);
        EXPECT_EQ(n->width, c.width);
        EXPECT_EQ(n->maxWidth, c.width);
        EXPECT_TRUE(AllCorners(net, c.width)) << c.net << " " << c.width;
        // A single undo has to restore both the net record and the corner widths of its
        // connections.
        undo();
        EXPECT_TRUE(DumpsEqual(before, EditDump())) << c.net << " " << c.width;
    }
}

TEST_F(NetWidthDialogTest, IllegalWidthsKeepTheDialogOpen) {
    const int32_t vcc = NetOf("VCC");
    const std::string tooWide = Units(kNetWidthUnitsMax + 1);
    // Half a width unit: 30 database units when the scale is 60. It is positive but still refused.
    const std::string belowOneUnit = ValueFormat(scale / 2);
    const std::string negative = "-" + Units(5);
    current(kQueryNet, vcc);
    for (const std::string& text : {std::string("abc"), std::string("0"), negative, tooWide,
                                    belowOneUnit}) {
        const std::string before = EditDump();
        details.lines.clear();
        // The routing box is unticked along with the bad width, so the dump comparison also proves
        // that a valid change in the same form is not kept. The second script answers the dialog
        // that stays open after the refusal.
        details.script(kFormEditNet, {std::string(kCon) + "=" + text, "Routing Enabled=0"});
        details.script(kFormEditNet, {"cancel"});
        EXPECT_EQ(modify(), 1);
        EXPECT_TRUE(details.Has("REFUSE Illegal value for standard width @Con Width")) << text;
        EXPECT_TRUE(details.Has("RESULT No modifications"));
        EXPECT_EQ(AltDepth(), 0);
        EXPECT_TRUE(DumpsEqual(before, EditDump())) << text;
    }
}

TEST_F(NetWidthDialogTest, OnlyTheRoutingColumnChangesOnlyTheRoutingFlag) {
    const int32_t vcc = NetOf("VCC");
    // A copy, not the pointer, because the edit changes the record that NetRef points to.
    const Net old = *NetRef(vcc);
    const std::string before = EditDump();
    columns(1 << 2);
    current(kQueryNet, vcc);
    details.script(kFormEditNet, {"Routing Enabled=0"});
    EXPECT_EQ(modify(), 1);
    EditForm& f = details.formsSeen.back();
    EXPECT_FALSE(FormField(f, kCon).enabled);
    EXPECT_FALSE(FormField(f, "Share Enabled  ").enabled);
    EXPECT_FALSE(FormField(f, "  Net reconn..  ").enabled);
    // Shove stays enabled although only bit 2 is selected, while share, reconnection and width are
    // greyed.
    EXPECT_TRUE(FormField(f, "Shove Enabled  ").enabled);
    const Net* n = NetRef(vcc);
    // The box is the inverse of the flag: unticking it sets kNetNoRoute. Building the expected
    // value from the old flags shows that the other bits are untouched.
    EXPECT_EQ(n->flags, uint16_t(old.flags | kNetNoRoute));
    EXPECT_EQ(n->width, old.width);
    EXPECT_TRUE(AllCorners(vcc, old.width));
    undo();
    EXPECT_TRUE(DumpsEqual(before, EditDump()));
}

TEST_F(NetWidthDialogTest, AddModeStopsAfterTheFirstNewNet) {
    const int32_t sig2 = NetOf("SIG2"), vcc = NetOf("VCC");
    columns(0); // add mode enables every field whatever the table selects
    // The order of the images in this level is what the test is about: SIG2, then the new net,
    // then VCC. The dialog must change the first two and leave the third.
    AltPush();
    Net n{};
    AltSave(kRecNet, sig2, &n);
    AltPut(kRecNet, sig2, 0, &n);
    Net made{};
    made.name = NameIntern("NEWNET");
    made.minWidth = made.width = made.maxWidth = 12;
    // The new net takes the number just past the last one. The level is not committed before the
    // checks, so NetCount() + 1 still names it below.
    const int32_t id = AltPut(kRecNet, NetCount() + 1, 0, &made);
    AltItemHeader h{};
    std::vector<uint8_t> image(kRecordImageMax);
    AltGet(id, &h, image.data());
    // The image is read back and stored again with kAltCreated, the mark that makes this net count
    // as new.
    h.flags |= kAltCreated;
    AltItemPut(&h, image.data());
    AltSave(kRecNet, vcc, &n);
    AltPut(kRecNet, vcc, 0, &n);
    details.script(kFormEditNet, {std::string(kCon) + "=" + Units(20)});
    EXPECT_EQ(netWidthDialog(), 1);
    EditForm& f = details.formsSeen.back();
    EXPECT_EQ(f.title, "Add Net");
    for (const EditField& field : f.fields) EXPECT_TRUE(field.enabled) << field.label;
    EXPECT_EQ(FormField(f, "Min Width").text, Units(12)); // the new net's
    AltSave(kRecNet, sig2, &n);
    EXPECT_EQ(n.width, 20);
    AltSave(kRecNet, NetCount() + 1, &n);
    EXPECT_EQ(n.width, 20);
    AltSave(kRecNet, vcc, &n);
    EXPECT_EQ(n.width, 25); // after the new net: left
    // The corners follow the same boundary as the net records: SIG2's connection is widened to 20,
    // VCC's keeps 25.
    Conn c{};
    AltSave(kRecConn, NetConnFirst(vcc), &c);
    EXPECT_EQ(c.crn[0].width, 25);
    AltSave(kRecConn, NetConnFirst(sig2), &c);
    EXPECT_EQ(c.crn[0].width, 20);
}

TEST_F(NetWidthDialogTest, SeveralNetsKeepTheirReconnectionType) {
    select(kRecNet, {NetOf("GND"), NetOf("VCC")});
    details.script(kFormEditNet, {"cancel"});
    // A direct call returns 0 on cancel and 1 once the form is accepted, whereas modify() gives 1
    // in both cases.
    EXPECT_EQ(netWidthDialog(), 0);
    const EditForm& f = details.formsSeen.back();
    EXPECT_EQ(f.title, "2 Nets");
    const EditField& reconnect = f.fields[5];
    // Two more than the seven a single net offers; the extra ones, a blank and "-", stand at the
    // front.
    ASSERT_EQ(reconnect.entries.size(), 9u);
    EXPECT_EQ(reconnect.entries[0], "");
    EXPECT_EQ(reconnect.entries[1], "-");
    EXPECT_EQ(reconnect.value, 1);
}

} // namespace
