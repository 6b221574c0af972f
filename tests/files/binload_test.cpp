// Loading and saving whole designs and strategy files: the round trip
// through the file, its big-endian twin, the strategy merge, the checks of
// the records read and the robustness against damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "binfixture.h"
#include "db/attrs.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/err.h"
#include "db/geom.h"
#include "db/db.h"
#include "db/dbdump.h"
#include "db/dbextent.h"
#include "db/layers.h"
#include "db/limits.h"
#include "db/markers.h"
#include "db/names.h"
#include "db/nets.h"
#include "db/obstacles.h"
#include "db/packages.h"
#include "db/placestrat.h"
#include "db/plotrep.h"
#include "db/sweeps.h"
#include "db/symbols.h"
#include "db/table23.h"
#include "db/texts.h"
#include "db/thru.h"
#include "files/binload.h"

namespace {

// Runs designs and strategy files through save and load and compares the tables before and after.
// BuildDesign fills the tables, SaveWhole writes them and answers a text dump, a load refills
// them, and PostLoadSteps has to run before the next Dump so that both texts show the same derived
// state. The later fixtures write files of chosen records to see which contents a load refuses. A
// refusal shows as an answer of 0 with an invalid design, while an internal error throws, so the
// two cannot be confused.
class BinLoadTest : public BinTest {
  protected:
    void SetUp() override {
        BinTest::SetUp();
        SymRegister();
    }
    void TearDown() override {
        // A load that ended in an exception can leave the trusted flag set. Cleared here, it does
        // not reach the next test.
        DbSetTrusted(false);
        BinTest::TearDown();
    }

    // Gives the listed layers of padstack t the same pads; other layers keep what ThruGet brought.
    // Shape j lies at (300 * j, -150 * j) with extents size + 60 * j, the first one round and the
    // others rectangular. With three shapes of size 600 the extents are 600, 660 and 720.
    static void SetThru(int32_t t, std::vector<int32_t> layers, int32_t shapes, int32_t size) {
        ThruCode tc;
        ThruGet(t, &tc);
        for (int32_t l : layers) {
            ThruLayer& b = tc.layer[l];
            b.shapeCount = uint8_t(shapes);
            // Layer 1 alone is turned, so two layer blocks that changed places would not look
            // alike.
            b.rotation = int16_t(l == 1 ? 5400 : 0);
            for (int32_t j = 0; j < shapes; ++j) {
                PadShape& s = b.shape[j];
                s.code = uint8_t(j == 0 ? kPadRound : kPadRect);
                s.x = 300 * j;
                s.y = -150 * j;
                s.ext[0] = s.ext[1] = s.ext[2] = s.ext[3] = size + 60 * j;
            }
        }
        ThruPut(t, &tc);
    }

    // A design that fills every table built in: four layers with three
    // names each (layer 3 a jumper layer), two via types with names in the
    // header, multi-shape padstacks, a 2,400-pin symbol (when big), packages,
    // components with a package name, colours, attributes, Table23 records,
    // changed sweeps.
    static void BuildDesign(bool big = true) {
        DbHeaderReset();
        DbHeader& h = DbHdr();
        std::snprintf(h.name, sizeof h.name, "%s", "Fixture board");
        // The counts are set before DbInit, which therefore runs with the final number of layers
        // and vias. The names are interned after it.
        h.layerCount = 4;
        h.viaCount = 2;
        h.thruCount = 2;
        h.routeGrid = 1500;
        h.value212[1] = 77;
        h.rest[5] = 0x5A;
        DbInit();
        h.viaNameCount = 2;
        // Via names count from 1, as layers and pins do, so entry 0 is left alone.
        h.viaNames[1].name1 = NameIntern("VIA-SMALL");
        h.viaNames[1].name3 = NameIntern("V1");
        h.viaNames[1].word = 3;
        h.viaNames[2].name1 = NameIntern("VIA-LARGE");
        h.viaNames[2].name3 = NameIntern("V2");

        const char* names[4][3] = {{"TOP-SIDE", "T", "SIGNAL"},
                                   {"MID-1", "M1", "PLANE"},
                                   {"JUMPERS", "J", "JUMPER"},
                                   {"BOT-SIDE", "B", "SIGNAL"}};
        for (int32_t l = 1; l <= 4; ++l) {
            Layer rec;
            LayerGet(l, &rec);
            rec.name = NameIntern(names[l - 1][0]);
            rec.shortName = NameIntern(names[l - 1][1]);
            rec.className = NameIntern(names[l - 1][2]);
            // Each layer gets a spacing of its own, 701 to 704, so records stored under the wrong
            // layer can be told apart.
            rec.spacing[2] = 700 + l;
            rec.flags = uint16_t(kLayerEnabled | (l == 3 ? kLayerJumper : 0));
            LayerPut(l, &rec);
        }
        // Padstacks 1 and 2 are the two via types counted in thruCount above, so they are there
        // without ThruAdd. The component pads that follow have to be added.
        SetThru(1, {1, 2, 3, 4}, 1, 300);
        SetThru(2, {1, 4}, 2, 450);
        int32_t pad = ThruAdd();
        SetThru(pad, {1, 4}, 3, 600);
        int32_t smd = ThruAdd();
        SetThru(smd, {1}, 4, 250);
        ThruCode tc;
        ThruGet(smd, &tc);
        // The merge test finds this padstack again by its name, so the name must stay unique.
        tc.name = NameIntern("SMD-PAD");
        ThruPut(smd, &tc);

        auto sym = std::make_unique<Symbol>();
        DbRecInit(kRecSymbol, sym.get(), 1);
        sym->info.name = NameIntern("DIP3");
        sym->info.pinCount = 3;
        // The pins lie at (1500, 0), (3000, 3000) and (4500, 0). The last one takes the padstack
        // that has shapes on layer 1 alone, the other two the one with shapes on layers 1 and 4.
        for (int32_t p = 1; p <= 3; ++p) {
            sym->pin[p].x = 1500 * p;
            sym->pin[p].y = p == 2 ? 3000 : 0;
            sym->pin[p].thru = int16_t(p == 3 ? smd : pad);
        }
        int32_t s1 = SymAdd();
        SymPut(s1, sym.get());
        // The record is used again: with another name and one pin moved it becomes the symbol U1
        // names as its other one.
        sym->info.name = NameIntern("DIP3-MIRROR");
        sym->pin[1].x = -1500;
        int32_t s2 = SymAdd();
        SymPut(s2, sym.get());
        if (big) {
            DbRecInit(kRecSymbol, sym.get(), 3);
            sym->info.name = NameIntern("GRID2400");
            sym->info.pinCount = kMaxPins;
            // Pin p goes to column p % 60 and row p / 60, so pin 61 lies at (1500, 1500) and no
            // two pins share a place.
            for (int32_t p = 1; p <= kMaxPins; ++p) {
                sym->pin[p].x = 1500 * (p % 60);
                sym->pin[p].y = 1500 * (p / 60);
                sym->pin[p].thru = int16_t(pad);
            }
            int32_t s3 = SymAdd();
            SymPut(s3, sym.get());
        }

        auto pkg = std::make_unique<Package>();
        DbRecInit(kRecPackage, pkg.get(), 1);
        pkg->info.name = NameIntern("OPAMP");
        pkg->info.pinCount = 2;
        pkg->pin[1].name = NameIntern("IN+");
        pkg->pin[1].name2 = NameIntern("A1");
        pkg->pin[1].code = 2;
        pkg->pin[2].name = NameIntern("OUT");
        pkg->pin[2].name2 = NameIntern("A2");
        pkg->pin[2].value = 5;
        int32_t p1 = PkgAdd();
        PkgPut(p1, pkg.get());

        Component c{};
        c.name = NameIntern("U1");
        // This integer field holds a name id, the second name a component carries through the file
        // besides its own.
        c.value32 = int32_t(NameIntern("OPAMP-DIP"));
        c.symbol = int16_t(s1);
        c.otherSymbol = int16_t(s2);
        c.package = int16_t(p1);
        c.x = 15000;
        c.y = 30000;
        c.angle = 5400;
        c.flags = kCompKey;
        int32_t c1 = CompAdd();
        CompPut(c1, &c);
        Component d{};
        d.name = NameIntern("R7");
        d.symbol = int16_t(s1);
        d.x = 45000;
        d.y = 15000;
        // R7 refers to U1 by its number, so U1 has to be stored first.
        d.compRef = int16_t(c1);
        int32_t c2 = CompAdd();
        CompPut(c2, &d);

        PlaceStrategy ps;
        PlaceStratGet(&ps);
        ps.iterations[2] = 40;
        ps.clusters[5] = 7;
        ps.box[1] = 5000;
        PlaceStratPut(&ps);

        int32_t gnd = NetAdd();
        Net net;
        NetGet(gnd, &net);
        net.name = NameIntern("GND");
        net.width = 25;
        NetPut(gnd, &net);
        int32_t sig = NetAdd();
        NetGet(sig, &net);
        net.name = NameIntern("SIGNAL-WITH-A-LONG-NAME");
        net.weight = 3;
        NetPut(sig, &net);

        auto conn = std::make_unique<Conn>();
        std::memset(conn.get(), 0, sizeof(Conn));
        conn->head.net = int16_t(gnd);
        // Appends a corner at the index given by the count and raises the count. The record must
        // be cleared before each new connection, or its corners would follow those of the last
        // one.
        auto corner = [&](int32_t x, int32_t y, uint8_t layer, uint8_t flags, uint8_t via) {
            Crn& k = conn->crn[conn->head.count++];
            k.x = x;
            k.y = y;
            k.width = 10;
            k.layer = layer;
            k.flags = flags;
            k.via = via;
        };
        // The head names no component, so both ends are free. The layer changes from 1 to 2 at the
        // second corner, which has via type 1.
        corner(15000, 30000, 1, kCrnLocked, 0);
        corner(30000, 30000, 2, 0, 1);
        corner(30000, 45000, 2, kCrnLocked, 2);
        corner(45000, 45000, 0, 0, 0);
        ConnPut(ConnAdd(), conn.get());
        // A routed connection between two pins.
        PlacedPin from, to;
        // The ends lie on the pins as placed. U1 is turned, so the places are asked for instead of
        // being added up from component and pin.
        CompPinXY(c1, 1, &from);
        CompPinXY(c2, 2, &to);
        std::memset(conn.get(), 0, sizeof(Conn));
        conn->head.net = int16_t(sig);
        conn->head.fromComp = int16_t(c1);
        conn->head.fromPin = 1;
        conn->head.toComp = int16_t(c2);
        conn->head.toPin = 2;
        corner(from.x, from.y, 1, 0, 0);
        corner(from.x, to.y, 1, 0, 0);
        corner(to.x, to.y, 1, 0, 0);
        ConnPut(ConnAdd(), conn.get());
        std::memset(conn.get(), 0, sizeof(Conn));
        conn->head.net = int16_t(sig);
        conn->head.flags = kConnArc;
        corner(0, 0, 1, 0, 0);
        corner(1500, 0, 1, kCrnArc, 0);
        corner(1500, 1500, 1, 0, 0);
        // The store latches the arc's corners, and a reload keeps them so.
        ConnPut(ConnAdd(), conn.get());

        // The sign of owner tells what it refers to: 0 is the board, a positive number a symbol
        // and a negative one a component. The texts below follow the same rule.
        auto obstacle = [](int16_t owner, uint8_t kind, uint16_t flags,
                           std::vector<std::array<int32_t, 3>> pts) {
            auto r = std::make_unique<Obstacle>();
            std::memset(r.get(), 0, sizeof(Obstacle));
            r->head.kind = kind;
            r->head.flags = flags;
            r->head.owner = owner;
            r->head.layer = 1;
            r->head.net = kObsNoNet;
            for (auto& p : pts) {
                ObsPoint& q = r->pt[r->head.count++];
                q.x = p[0];
                q.y = p[1];
                q.flags = uint16_t(p[2]);
            }
            int32_t o = ObsAppend();
            r->head.name = NameIntern(owner == 0 ? "BOARD" : owner > 0 ? "KEEPOUT" : "PLACED");
            ObsPut(o, r.get());
        };
        // A closed outline repeats its first point at the end, so a rectangle takes five points.
        obstacle(0, kObsBoardOutline, 0,
                 {{0, 0, 0}, {90000, 0, 0}, {90000, 60000, 0}, {0, 60000, 0}, {0, 0, 0}});
        obstacle(int16_t(s1), kObsOutline, kObsCircle,
                 {{1300, 0, 0}, {1000, 400, kObsPtArcCcw}, {1300, 0, 0}});
        obstacle(-int16_t(c1), kObsCompKeepout, 0,
                 {{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}, {0, 3000, 0}, {0, 0, 0}});

        auto text = [](int16_t owner, uint8_t kind, const char* content, int32_t x) {
            BoardText t;
            DbRecInit(kRecBoardText, &t, 1);
            t.owner = owner;
            t.kind = kind;
            t.layer = 1;
            t.x = x;
            t.y = 3000;
            std::snprintf(t.text, sizeof t.text, "%s", content);
            t.name = NameIntern(content);
            TextPut(TextAdd(), &t);
        };
        text(0, kTextStatic, "BOARD REV A", 6000);
        text(int16_t(s1), kTextStatic, "SYM TEXT", 0);
        text(-int16_t(c2), kTextCompDetail, "R7 detail", 45000);

        NoteAdd("First note");
        NoteAdd("A second note, longer");

        PlotReport rep;
        int32_t r1 = ReportAdd();
        ReportGet(r1, &rep);
        rep.name = NameIntern("GERBER TOP");
        // The integer fields set here are name ids too, which gives a report four names to carry
        // through the file.
        rep.value4 = int32_t(NameIntern("top.gbr"));
        rep.value8 = int32_t(NameIntern("PHOTO"));
        rep.value16[0] = int32_t(NameIntern("APERTURES"));
        rep.word28[2] = 12;
        rep.entry[3].color = 0xFF00FF;
        ReportPut(r1, &rep);

        ErrorMarker m{};
        m.type = 3;
        m.layer = 1;
        m.x = 1234;
        m.y = 5678;
        // A marker refers to the component by its record id, not by its number in the table. The
        // id must therefore come through the file unchanged.
        m.id1 = CompRef(c1)->recordId;
        m.kind1 = kRecComponent;
        MarkerPut(MarkerAdd(), &m);

        ColorDefaults();
        ColorEntry e{};
        e.kind = 4;
        e.subKind = 2;
        e.layer = kColorAllLayers;
        e.color = 0x123456;
        ColorPut(ColorAdd(), &e);

        Attribute a{};
        a.kind = 1;
        a.key1Type = kRecComponent;
        a.key1 = int16_t(c1);
        // This attribute has a name id in value1, while the one below has the plain number 4242.
        // Both meanings of the field have to survive the file.
        a.value1 = int32_t(NameIntern("SOIC-8-ALT"));
        AttrPut(&a);
        Attribute b{};
        b.kind = 2;
        b.key1Type = kRecComponent;
        b.key1 = int16_t(c2);
        b.value1 = 4242;
        b.value3 = 9;
        AttrPut(&b);

        Table23 t{};
        t.value = 25;
        t.value4 = -3;
        Table23Put(Table23Add(), &t);
        t.value = 400;
        t.word14 = 11;
        Table23Put(Table23Add(), &t);

        // SweepGet and SweepPut work on the sweep the header names, so h.sweep serves as the index
        // here and has to go back to 0 after the loop. Sweep 3 gets the directions 13, 23, 33 and
        // 43 on layers 1 to 4 and 13 in via[1].
        for (int32_t i : {0, 3, 8}) {
            h.sweep = uint8_t(i);
            Sweep sw;
            SweepGet(&sw);
            std::snprintf(sw.name, sizeof sw.name, "Custom %d", i);
            sw.via[1] = uint8_t(10 + i);
            for (int32_t l = 1; l <= 4; ++l) {
                sw.dir[l] = uint8_t(10 * l + i);
                sw.cost[l] = uint8_t(20 + l);
                sw.between[l] = uint8_t(l);
            }
            SweepPut(&sw);
        }
        h.sweep = 0;
    }

    // What follows a successful load: the design extent, then validation.
    static void PostLoadSteps() {
        DbExtent();
        DbValidate();
    }

    static std::string Dump(const DbDumpOptions& o = DbDumpOptions()) {
        std::string out;
        DbDump(out, o);
        return out;
    }

    // Saves the design whole and answers its dump after the save's
    // validation.
    std::string SaveWhole(const char* name) {
        FileSpec spec = Spec(name);
        EXPECT_TRUE(BinSave(&spec, true));
        PostLoadSteps();
        return Dump();
    }

    // Answers 1 for a file that was loaded and 0 for a refused one. With whole false the file is
    // taken as a strategy file and merged into the design in hand.
    int32_t Load(const char* name, bool whole = true) {
        FileSpec spec = Spec(name);
        return BinLoadFile(&spec, whole);
    }

    // The big-endian twin of a file written here: every body turned by
    // the widths of its fields, the platform tag "PMac".
    static std::vector<uint8_t> PMacTwin(std::vector<uint8_t> f) {
        // Set when the header record comes by and needed for each thru code after it, whose number
        // of layer blocks follows from it.
        int32_t layers = 0;
        for (size_t at = 0; at + 8 <= f.size();) {
            // Heads are big-endian in both kinds of file, so they are read here and left as they
            // are.
            int32_t type = (f[at + 4] << 8) | f[at + 5];
            int32_t length = (f[at + 6] << 8) | f[at + 7];
            uint8_t* body = &f[at + 8];
            // Counts must be read before any field is turned, while the body is still
            // little-endian.
            auto le16 = [&](int32_t o) { return int32_t(int16_t(body[o] | (body[o + 1] << 8))); };
            auto swap = [&](int32_t offset, int32_t width) {
                std::reverse(body + offset, body + offset + width);
            };
            // The file header is turned by hand: the type code at 0, the version at 32 and the
            // sub-version at 34.
            if (type == kRecFileHeader || type == kRecEndOfFile) {
                std::memcpy(body + 4, "PMac", 4);
                swap(0, 4);
                swap(32, 2);
                swap(34, 2);
            } else if (type != kRecNameString && type != kRecNote) {
                // The pieces of a body depend on how many pins, corners, points or layers it has,
                // so the count is fetched first from the offset its record type keeps it at.
                int32_t count = 0;
                if (type == kRecSymbol || type == kRecPackage) count = le16(8);
                if (type == kRecConn) count = le16(34);
                if (type == kRecObstacle) count = le16(46);
                if (type == kRecThruCode) count = layers;
                if (type == kRecHeader) layers = le16(128);
                std::vector<DbImagePiece> pieces;
                DbImagePieces(type, count, pieces);
                int32_t viaEntries = type == kRecHeader ? body[281] : 0;
                int32_t shapes = 0;
                int32_t via = 0;
                for (const DbImagePiece& piece : pieces) {
                    // Entry 0 and the entries in use are turned, the rest left alone. With two via
                    // names the entries 0, 1 and 2 pass and the test stops the one numbered 3.
                    if (piece.part == kPartViaName && via++ > viaEntries) continue;
                    if (piece.part == kPartThruLayer) shapes = body[piece.offset + 3];
                    // A layer block sets how many pad shapes follow in use, and each shape piece
                    // uses one up. After a block of three shapes, the next shape piece of that
                    // block is skipped because shapes has reached 0.
                    if (piece.part == kPartPadShape) {
                        if (shapes == 0) continue;
                        --shapes;
                    }
                    const DbFieldList& list = DbFieldsOf(piece.part);
                    for (int32_t i = 0; i < list.count; ++i) {
                        const DbField& fd = list.fields[i];
                        int32_t w = fd.kind == kFieldF64                             ? 8
                                    : (fd.kind == kFieldI16 || fd.kind == kFieldU16) ? 2
                                    : (fd.kind == kFieldI32 || fd.kind == kFieldU32 ||
                                       fd.kind == kFieldName)
                                        ? 4
                                        : 1;
                        // Single bytes have no order to turn.
                        if (w == 1) continue;
                        // An array is turned element by element. Reversing it as a whole would
                        // also reverse the order of its elements.
                        for (int32_t k = 0; k < fd.count; ++k)
                            swap(piece.offset + fd.offset + k * w, w);
                    }
                }
            }
            at += 8 + size_t(length);
        }
        return f;
    }
};

// Saves the design with the big symbol, empties the tables, loads the file and compares dumps,
// then does the same with the big-endian twin. Equal dumps show that no field was lost or moved on
// either way.
TEST_F(BinLoadTest, AWholeDesignReloadsToTheSameDump) {
    BuildDesign();
    int32_t recordIds = DbHdr().recordId;
    std::string before = SaveWhole("whole.zid");
    EXPECT_NE(LogText().find("Saved as file whole.zid"), std::string::npos);
    std::vector<uint8_t> bytes = ReadBytes("whole.zid");
    ASSERT_GT(bytes.size(), size_t(38448));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{0x42, 0x49, 0x4E, 0x52, 0x00, 0x18, 0x00, 0x40}));

    // With the tables emptied, whatever the next dump shows has come from the file.
    DbFree();
    ASSERT_EQ(Load("whole.zid"), 1);
    EXPECT_FALSE(DbIsTrusted());
    EXPECT_EQ(DbHdr().modified, 0);
    EXPECT_EQ(DbHdr().sweep, 0);
    EXPECT_TRUE(DbIsValid());
    // The counter comes back as it stood before the save, so the load has drawn no new record ids.
    EXPECT_EQ(DbHdr().recordId, recordIds);
    EXPECT_NE(LogText().find("Loaded file whole.zid"), std::string::npos);
    PostLoadSteps();
    EXPECT_TRUE(DumpsEqual(before, Dump()));
    EXPECT_EQ(SymPinCount(3), kMaxPins);
    // An id holds only for the name table it was interned in, so the name is looked up afresh
    // instead of comparing with the number from before.
    EXPECT_EQ(CompRef(1)->value32, int32_t(NameLookup("OPAMP-DIP")));

    // The big-endian twin loads to the same design.
    WriteBytes("twin.zid", PMacTwin(bytes));
    // A twin equal to the original would load well and prove nothing about big-endian files.
    ASSERT_NE(ReadBytes("twin.zid"), bytes);
    ASSERT_EQ(Load("twin.zid"), 1);
    PostLoadSteps();
    EXPECT_TRUE(DumpsEqual(before, Dump()));
}

TEST_F(BinLoadTest, TheTrustedFlagIsSetWhileAWholeFileLoadsOnly) {
    BuildDesign(false);
    std::string before = SaveWhole("a.zid");
    // Without the saved-whole mark every record passes its table's checks.
    std::vector<uint8_t> bytes = ReadBytes("a.zid");
    // The first record after the file header. Names for the vias come before the header record, so
    // the loop steps from head to head, 8 bytes plus the length, until it finds the type.
    size_t header = 8 + 64;
    while (!(bytes[header + 5] == kRecHeader))
        header += 8 + size_t((bytes[header + 6] << 8) | bytes[header + 7]);
    // Byte 244 of the header body belongs to the saved-whole mark. With its bits flipped the file
    // no longer counts as saved whole, though every record in it is unchanged.
    bytes[header + 8 + 244] ^= 0xFF;
    WriteBytes("b.zid", bytes);
    DbDumpOptions noIds;
    noIds.noRecordIds = true;
    // The store latches an arc's corners again.
    noIds.omit.push_back("Corner.flags");
    // Taken from the design still in memory, with the same options as the dump after the load, or
    // the two texts could not match.
    std::string beforeNoIds = Dump(noIds);
    ASSERT_EQ(Load("b.zid"), 1);
    EXPECT_FALSE(DbIsTrusted());
    PostLoadSteps();
    // Records saved without an id get one when they are checked and stored.
    EXPECT_TRUE(DumpsEqual(beforeNoIds, Dump(noIds)));

    // A failed load leaves the flag clear too, and a second load works.
    bytes = ReadBytes("a.zid");
    // The end record is the last 72 bytes, 8 of head and 64 of body. The cut falls exactly between
    // two records, so it is the missing end that fails the load.
    bytes.resize(bytes.size() - 72); // no end record
    WriteBytes("c.zid", bytes);
    EXPECT_EQ(Load("c.zid"), 0);
    EXPECT_FALSE(DbIsTrusted());
    EXPECT_FALSE(DbIsValid());
    EXPECT_GT(CompCount(), 0); // the tables as far as filled
    // Loading over the half-filled tables must give the full design again, with nothing left of
    // the failed attempt.
    ASSERT_EQ(Load("a.zid"), 1);
    PostLoadSteps();
    EXPECT_TRUE(DumpsEqual(before, Dump()));
}

// Saves a strategy file from design A, builds a design B with one layer more and other colours,
// and merges the file into it. File layers find their place by name, so sweep columns and colours
// have to arrive under B's layer numbers while B's layer records stay as they were.
TEST_F(BinLoadTest, StrategyFilesCarryTheSweepsAndColoursIntoAnotherDesign) {
    BuildDesign(false);
    FileSpec spec = Spec("a.sf");
    ASSERT_TRUE(BinSave(&spec, false));
    bool isStrategy = false;
    EXPECT_TRUE(BinCheckType(&spec, &isStrategy));
    EXPECT_TRUE(isStrategy);
    std::vector<uint8_t> bytes = ReadBytes("a.sf");
    // File header, 9 sweeps, the placement strategy, 31 layers after their
    // three names, colours, end.
    size_t records = 0, names = 0, layers = 0;
    for (size_t at = 0; at < bytes.size(); at += 8 + size_t((bytes[at + 6] << 8) | bytes[at + 7])) {
        ++records;
        // The low byte of the type is enough to tell records apart, because the types stay below
        // 256.
        names += bytes[at + 5] == kRecNameString;
        layers += bytes[at + 5] == kRecLayer;
    }
    // All 31 layers go out although the design uses four, and three names for each make 93.
    EXPECT_EQ(layers, 31u);
    EXPECT_EQ(names, 93u);
    EXPECT_EQ(records, size_t(1 + 9 + 1 + 31 + 93 + ColorCount() + 1));
    DbDumpOptions sweepsOnly;
    std::string a = Dump();
    std::vector<ColorEntry> colorsA;
    for (int32_t n = 1; n <= ColorCount(); ++n) {
        ColorEntry e;
        ColorGet(n, &e);
        colorsA.push_back(e);
    }

    // Design B: the same layer names in another order of short names, its
    // own sweeps and colours.
    DbFree();
    DbHeaderReset();
    DbHdr().layerCount = 5;
    DbInit();
    // The layers of A with EXTRA put in as number 3, so JUMPERS and BOT-SIDE move from 3 and 4 to
    // 4 and 5.
    const char* names5[5] = {"TOP-SIDE", "MID-1", "EXTRA", "JUMPERS", "BOT-SIDE"};
    const char* short5[5] = {"T", "M1", "X", "J", "B"};
    for (int32_t l = 1; l <= 5; ++l) {
        Layer rec;
        LayerGet(l, &rec);
        rec.name = NameIntern(names5[l - 1]);
        rec.shortName = NameIntern(short5[l - 1]);
        LayerPut(l, &rec);
    }
    ColorEntry own{};
    own.kind = 9;
    own.layer = 3;
    ColorPut(ColorAdd(), &own);
    ColorPut(ColorAdd(), &own);
    DbHdr().sweep = 2;
    Sweep mine;
    SweepGet(&mine);
    mine.dir[3] = 99; // EXTRA: no file layer matches it
    SweepPut(&mine);
    DbHdr().sweep = 0;
    // Names and record ids of all the layer slots, taken before and after the merge. The file's
    // layer records are there to match names and must not replace these.
    std::string layersBefore;
    for (int32_t l = 0; l < kLayerSlots; ++l)
        layersBefore +=
            std::to_string(LayerRef(l)->name) + "/" + std::to_string(LayerRef(l)->recordId) + " ";

    ASSERT_EQ(Load("a.sf", false), 1);
    std::string layersAfter;
    for (int32_t l = 0; l < kLayerSlots; ++l)
        layersAfter +=
            std::to_string(LayerRef(l)->name) + "/" + std::to_string(LayerRef(l)->recordId) + " ";
    EXPECT_EQ(layersBefore, layersAfter);
    // File layers 1, 2, 3, 4 went to design layers 1, 2, 4, 5.
    const int32_t map[5] = {0, 1, 2, 4, 5};
    for (int32_t i = 0; i < kSweepCount; ++i) {
        DbHdr().sweep = uint8_t(i);
        Sweep s;
        SweepGet(&s);
        // BuildDesign changed sweeps 0, 3 and 8. The others carry their default name in both
        // designs.
        std::string expectName = (i == 0 || i == 3 || i == 8) ? "Custom " + std::to_string(i)
                                                              : "Sweep " + std::to_string(i);
        EXPECT_EQ(std::string(s.name), expectName);
        for (int32_t l = 1; l <= 4; ++l) {
            EXPECT_EQ(s.dir[map[l]], (i == 0 || i == 3 || i == 8) ? 10 * l + i : s.dir[map[l]]);
        }
        if (i == 2) {
            EXPECT_EQ(s.dir[3], 99); // kept
        }
        if (i == 3) {
            // File layer 3 went to layer 4, which gives 10 * 3 + 3 = 33, and file layer 4 to layer
            // 5, which gives 20 + 4 = 24. The via array does not go by layer and arrives unmoved,
            // 10 + 3 = 13.
            EXPECT_EQ(s.dir[4], 33);
            EXPECT_EQ(s.cost[5], 24);
            EXPECT_EQ(s.via[1], 13);
        }
    }
    DbHdr().sweep = 0;
    // Every colour of A is in B, on B's layer numbers.
    for (ColorEntry e : colorsA) {
        // The value for all layers is no layer number. It stays as it is and must not be used as
        // an index into map, which has five entries.
        if (e.layer != kColorAllLayers) e.layer = uint8_t(map[e.layer]);
        int32_t n = ColorFind(&e);
        ASSERT_GT(n, 0) << int(e.kind) << "/" << int(e.layer);
        ColorEntry got;
        ColorGet(n, &got);
        EXPECT_EQ(got.color, e.color);
    }
    // The merge has changed sweeps and colours, yet the design does not count as modified.
    EXPECT_EQ(DbHdr().modified, 0);
    (void)a;
    (void)sweepsOnly;
}

// Merges a strategy file into a second design with the same layers but default sweeps and
// placement strategy, then compares the dump lines of the three tables the file carries. The layer
// section is compared apart, as it must not change at all.
TEST_F(BinLoadTest, MergedSweepsDumpEqualToTheDesignTheyCameFrom) {
    BuildDesign(false);
    FileSpec spec = Spec("a.sf");
    ASSERT_TRUE(BinSave(&spec, false));
    DbDumpOptions o;
    std::string a = Dump(o);
    // The sweep, placement strategy and colour lines; colours in any order.
    auto sweepLines = [](const std::string& dump) {
        std::vector<std::string> lines;
        // The line break in front ties each head to the start of a line, so the same word inside
        // another line is not taken.
        for (const char* head : {"\nSweep ", "\nPlaceStrategy:", "\nColor "}) {
            size_t at = 0;
            while ((at = dump.find(head, at)) != std::string::npos) {
                size_t end = dump.find('\n', at + 1);
                std::string line = dump.substr(at, end - at);
                // Cuts off the entry number in front of the colon, since the merge may store a
                // colour under another number. Sorting afterwards settles the order.
                if (line.rfind("\nColor ", 0) == 0) line = line.substr(line.find(':'));
                lines.push_back(line);
                // Goes on at the line break itself, not behind it: that break is the start the
                // next match needs, so two lines in a row are both found.
                at = end;
            }
        }
        std::sort(lines.begin(), lines.end());
        std::string out;
        for (const std::string& line : lines)
            out += line;
        return out;
    };
    // Design B with the same layers, default sweeps and placement strategy.
    DbFree();
    BuildDesign(false);
    for (int32_t i = 0; i < kSweepCount; ++i) {
        DbHdr().sweep = uint8_t(i);
        Sweep s;
        DbRecInit(kRecSweep, &s, i);
        SweepPut(&s);
    }
    DbHdr().sweep = 0;
    PlaceStrategy ps;
    DbRecInit(kRecPlaceStrategy, &ps, 1);
    PlaceStratPut(&ps);
    // The stretch from layer 0 up to the first thru code is the layer section of the dump.
    std::string layersB = Dump().substr(Dump().find("\nLayer 0:"));
    layersB = layersB.substr(0, layersB.find("\nThruCode "));
    // The two designs have to differ at this point, or finding them equal after the merge would
    // mean nothing.
    ASSERT_NE(sweepLines(Dump()), sweepLines(a));
    ASSERT_EQ(Load("a.sf", false), 1);
    // Sweeps, placement strategy and colours as in A, layers as they were.
    EXPECT_EQ(sweepLines(Dump()), sweepLines(a));
    std::string layersAfter = Dump().substr(Dump().find("\nLayer 0:"));
    EXPECT_EQ(layersAfter.substr(0, layersAfter.find("\nThruCode ")), layersB);
}

// Changes one padstack after the save and merges only the thru codes back from the file. The pads
// must return to their saved state without a second padstack of the same name appearing.
TEST_F(BinLoadTest, AMergeOfThruCodesTakesThePadsByNameAndLayer) {
    BuildDesign(false);
    FileSpec spec = Spec("a.zid");
    ASSERT_TRUE(BinSave(&spec, true));
    int32_t smd = PadstackFind("SMD-PAD");
    ASSERT_GT(smd, 0);
    ThruLayer padA;
    ThruPadGet(smd, 1, &padA);
    int32_t countA = ThruCount();

    DbFree();
    BuildDesign(false);
    ThruCode tc;
    // BuildDesign hands out the same numbers each time, so smd still names the padstack it named
    // in the first design.
    ThruGet(smd, &tc);
    for (int32_t k = 0; k < 4; ++k)
        tc.layer[1].shape[0].ext[k] = 999;
    tc.layer[2].shapeCount = 1; // layer 2 has no pad in the file's copy
    tc.layer[2].shape[0].code = kPadRound;
    for (int32_t k = 0; k < 4; ++k)
        tc.layer[2].shape[0].ext[k] = 77;
    ThruPut(smd, &tc);
    ASSERT_EQ(BinLoad(&spec, kLoadMerge | kLoadThru), 1);
    EXPECT_EQ(ThruCount(), countA); // every name was found
    ThruLayer got;
    ThruPadGet(smd, 1, &got);
    // The whole block is compared, so the extents of 999 must be gone and no other byte may differ
    // from the saved pad.
    EXPECT_EQ(0, std::memcmp(&got, &padA, sizeof got));
    ThruPadGet(smd, 2, &got);
    EXPECT_EQ(got.shapeCount, 0); // the file's layer 2 block came over it
}

TEST_F(BinLoadTest, CheckTypeTellsDesignsFromOtherFiles) {
    BuildDesign(false);
    FileSpec spec = Spec("d.zid");
    ASSERT_TRUE(BinSave(&spec, true));
    // Starts as true, so the false expected after the call has to come from BinCheckType.
    bool isStrategy = true;
    EXPECT_TRUE(BinCheckType(&spec, &isStrategy));
    EXPECT_FALSE(isStrategy);
    WriteBytes("ascii.txt",
               std::vector<uint8_t>{'*', 'P', 'E', 'L', 'V', 'A', 'N', 'E', '\r', '\n'});
    FileSpec ascii = Spec("ascii.txt");
    EXPECT_FALSE(BinCheckType(&ascii, &isStrategy));
    WriteBytes("empty.zid", {});
    FileSpec empty = Spec("empty.zid");
    EXPECT_FALSE(BinCheckType(&empty, &isStrategy));
    FileSpec missing = Spec("missing.zid");
    EXPECT_FALSE(BinCheckType(&missing, &isStrategy));
    // Nothing stayed open.
    EXPECT_TRUE(BinOpen(&spec, 'r'));
    EXPECT_TRUE(BinClose('r'));
}

// A small file: file header, names, the header record of the design in
// hand, then the given records.
class BinRecordsTest : public BinLoadTest {
  protected:
    // The file header and the header record of a new design, the start a whole load asks for. The
    // header body begins at 8 + 64 + 8 = 80 and is 734 bytes long; tests that change a header
    // field in the bytes count from there.
    std::vector<uint8_t> Start() {
        DbFree();
        NewDesign();
        DbHeader h;
        DbGetHeader(&h);
        std::vector<uint8_t> body(734);
        std::memcpy(body.data(), &h, 734);
        std::vector<uint8_t> f;
        AddRecord(f, kRecFileHeader, FileHeaderBody());
        AddRecord(f, kRecHeader, body);
        return f;
    }
    // A component of zeros. Its symbol and package numbers of 0 refer to nothing, so it loads into
    // a design that has neither symbols nor packages.
    static std::vector<uint8_t> CompBody() {
        Component c{};
        std::vector<uint8_t> b(56);
        std::memcpy(b.data(), &c, 56);
        return b;
    }
    // The records come in by value, so the end record is added to a copy and the caller's bytes
    // stay as they were.
    int32_t LoadBytes(std::vector<uint8_t> f, bool end = true) {
        if (end) AddRecord(f, kRecEndOfFile, FileHeaderBody());
        WriteBytes("r.zid", f);
        return Load("r.zid");
    }
};

TEST_F(BinRecordsTest, PendingNamesBeforeAComponent) {
    std::vector<uint8_t> f = Start();
    // Names wait until a record that takes names follows. A component uses them in order: the
    // first becomes its name, the second goes into value32.
    AddRecord(f, kRecNameString, NameBody("C1"));
    AddRecord(f, kRecNameString, NameBody("PKG"));
    AddRecord(f, kRecComponent, CompBody());
    ASSERT_EQ(LoadBytes(f), 1);
    ASSERT_EQ(CompCount(), 1);
    EXPECT_STREQ(NameText(CompRef(1)->name), "C1");
    EXPECT_STREQ(NameText(NameId(CompRef(1)->value32)), "PKG");

    f = Start();
    // Three names are more than a component takes, and here that fails the load. A spare name
    // before a net, in a later test, brings no more than a warning.
    for (const char* n : {"C1", "C2", "C3"})
        AddRecord(f, kRecNameString, NameBody(n));
    AddRecord(f, kRecComponent, CompBody());
    EXPECT_EQ(LoadBytes(f), 0);
    EXPECT_FALSE(DbIsValid());
}

// Each case is well framed, so the records can be read, but holds a value that would lead to a
// wrong index, a wrong size or an endless string further on. The load has to refuse it with the
// check error instead of running into an internal error.
TEST_F(BinRecordsTest, OutOfRangeContentsFailTheLoadWithoutAnInternalError) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> add;
    };
    auto comp = [](std::function<void(Component&)> change) {
        // The change is captured by value because the returned function runs later, after comp has
        // ended and its parameter is gone.
        return [change](std::vector<uint8_t>& f) {
            Component c{};
            change(c);
            std::vector<uint8_t> b(56);
            std::memcpy(b.data(), &c, 56);
            AddRecord(f, kRecNameString, NameBody("C"));
            AddRecord(f, kRecComponent, b);
        };
    };
    std::vector<Case> cases = {
        {"symbol beyond the count", comp([](Component& c) { c.symbol = 1; })},
        {"package beyond the count", comp([](Component& c) { c.package = 3; })},
        {"negative other-side symbol", comp([](Component& c) { c.otherSymbol = -1; })},
        {"a second header",
         [](std::vector<uint8_t>& f) {
             // Bytes 80 to 813 are the body of the header record that Start wrote, so the same
             // header comes twice.
             std::vector<uint8_t> h(f.begin() + 80, f.begin() + 80 + 734);
             AddRecord(f, kRecHeader, h);
         }},
        {"a record-id counter without room to count down",
         [](std::vector<uint8_t>& f) {
             // Ids are drawn by counting down. At the lowest 32-bit value the next one would
             // overflow, so such a counter cannot be taken over.
             int32_t id = INT32_MIN;
             std::memcpy(f.data() + 80 + 264, &id, 4);
         }},
        {"a file header inside",
         [](std::vector<uint8_t>& f) { AddRecord(f, kRecFileHeader, FileHeaderBody()); }},
        {"a layer without names",
         [](std::vector<uint8_t>& f) { AddRecord(f, kRecLayer, std::vector<uint8_t>(56)); }},
        {"a symbol with a negative pin count",
         [](std::vector<uint8_t>& f) {
             // 0xFFFE is a count of -2. At 16 bytes a pin the size even agrees, 48 - 2 * 16 = 16,
             // so a check of the size alone lets this record through.
             std::vector<uint8_t> b(16);
             b[8] = 0xFE;
             b[9] = 0xFF;
             AddRecord(f, kRecSymbol, b);
         }},
        {"a Table23 value of 9",
         [](std::vector<uint8_t>& f) {
             std::vector<uint8_t> b(16);
             b[0] = 9;
             AddRecord(f, kRecTable23, b);
         }},
        {"a name of 101 characters",
         [](std::vector<uint8_t>& f) {
             // One character past the longest name. The record is put together by hand because
             // BinWriteRec refuses a text of this length.
             std::string n(101, 'x');
             AddRecord(f, kRecNameString, NameBody(n.c_str()));
         }},
        {"a sweep name without its end",
         [](std::vector<uint8_t>& f) {
             Sweep s;
             DbRecInit(kRecSweep, &s, 0);
             // Fills the field to its last byte, so no zero is left to end the string for code
             // that reads it.
             std::memset(s.name, 'A', sizeof s.name);
             std::vector<uint8_t> b(228);
             std::memcpy(b.data(), &s, 228);
             AddRecord(f, kRecSweep, b);
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f = Start();
        c.add(f);
        EXPECT_EQ(LoadBytes(f), 0) << c.what;
        // The code tells a refused content from a fault in the framing, which would show up as one
        // of the other read errors.
        EXPECT_EQ(BinLastReadError(), kBinErrCheck) << c.what;
        EXPECT_FALSE(DbIsValid()) << c.what;
    }

    // A record before the header of a whole load.
    std::vector<uint8_t> f;
    AddRecord(f, kRecFileHeader, FileHeaderBody());
    AddRecord(f, kRecNameString, NameBody("C"));
    AddRecord(f, kRecComponent, CompBody());
    EXPECT_EQ(LoadBytes(f), 0);
    EXPECT_EQ(BinLastReadError(), kBinErrCheck);
}

// Via names are written as name records in front of the header and joined to it on load. The
// second half gives a header that has ids but no names before it, as the ids alone mean nothing in
// another session.
TEST_F(BinRecordsTest, HeaderViaNamesComeFromTheNamesBeforeIt) {
    BuildDesign(false);
    SaveWhole("v.zid");
    ASSERT_EQ(Load("v.zid"), 1);
    EXPECT_STREQ(NameText(DbHdr().viaNames[1].name1), "VIA-SMALL");
    EXPECT_STREQ(NameText(DbHdr().viaNames[2].name3), "V2");

    // Without the names, string-table names are cleared.
    std::vector<uint8_t> f = Start();
    DbHeader h;
    std::memcpy(&h, f.data() + 80, 734);
    h.viaNameCount = 1;
    h.viaNames[1].name1 = 0x00030004; // a string-table id of another session
    // Ids counted from kNameNumberBase stand for numbers and not for texts in the table. They hold
    // in any session, so this one is kept.
    h.viaNames[1].name3 = kNameNumberBase + 7;
    std::vector<uint8_t> f2;
    AddRecord(f2, kRecFileHeader, FileHeaderBody());
    std::vector<uint8_t> body(734);
    std::memcpy(body.data(), &h, 734);
    AddRecord(f2, kRecHeader, body);
    ASSERT_EQ(LoadBytes(f2), 1);
    NameId name1 = DbHdr().viaNames[1].name1, name3 = DbHdr().viaNames[1].name3;
    EXPECT_EQ(name1, 0u);
    EXPECT_EQ(name3, NameId(kNameNumberBase + 7));
}

// Texts owned by components.
int32_t CompTexts() {
    int32_t n = 0;
    // A negative owner is a component. The reference is tested before it is used, so a text
    // without one is passed over.
    for (int32_t t = 1; t <= TextCount(); ++t)
        if (TextRef(t) && TextRef(t)->owner < 0) ++n;
    return n;
}

// Loads the same records under two sub-versions. At 49 the components' texts are taken as the file
// has them; at 48 each component is also given the texts of its symbol.
TEST_F(BinLoadTest, SubVersion48GivesComponentsTheirSymbolsTexts) {
    BuildDesign(false);
    SaveWhole("s49.zid");
    int32_t owned = CompTexts();
    std::vector<uint8_t> bytes = ReadBytes("s49.zid");
    // The sub-version is at byte 34 of the body, which is byte 42 of the file. Its low byte holds
    // the whole value, since 49 is below 256.
    ASSERT_EQ(bytes[8 + 34], 49);
    bytes[8 + 34] = 48;
    // The end record repeats the file header's body, 64 bytes at the end of the file, so its
    // sub-version is changed to match.
    bytes[bytes.size() - 64 + 34] = 48; // the end record
    WriteBytes("s48.zid", bytes);
    ASSERT_EQ(Load("s49.zid"), 1);
    EXPECT_EQ(CompTexts(), owned);

    ASSERT_EQ(Load("s48.zid"), 1);
    // Both components use symbol 1, which owns one text.
    EXPECT_EQ(CompTexts(), owned + 2);
}

TEST_F(BinRecordsTest, WrongNumbersOfPendingNamesAreAWarning) {
    // Two names before a net (it takes the first) and one before a Table23
    // record (it takes none): the load goes on, even under the strict flag,
    // and says so once in the activity log.
    auto file = [this]() {
        std::vector<uint8_t> f = Start();
        Net net;
        DbRecInit(kRecNet, &net, 1);
        std::vector<uint8_t> b(28);
        std::memcpy(b.data(), &net, 28);
        AddRecord(f, kRecNameString, NameBody("VCC"));
        AddRecord(f, kRecNameString, NameBody("VDD"));
        AddRecord(f, kRecNet, b);
        Table23 t{};
        t.value = 25;
        std::vector<uint8_t> tb(sizeof t);
        std::memcpy(tb.data(), &t, sizeof t);
        AddRecord(f, kRecNameString, NameBody("T"));
        AddRecord(f, kRecTable23, tb);
        return f;
    };
    // The net with a name too many and the Table23 record with a name it does not take count
    // together, hence 2 in one line.
    const std::string warning = "*** Warning: 2 records with a wrong number of names in file r.zid";
    for (uint8_t strict : {0, 1}) {
        SCOPED_TRACE(int(strict));
        // Without this the warning of the first round would still be in the log and could satisfy
        // the check of the second.
        std::filesystem::remove(PathOf("Pelvane.Log"));
        DbFree();
        uint8_t keep = g_debug;
        g_debug = strict;
        ASSERT_EQ(LoadBytes(file()), 1);
        g_debug = keep;
        ASSERT_EQ(NetCount(), 1);
        EXPECT_STREQ(NameText(NetRef(1)->name), "VCC");
        EXPECT_EQ(Table23Count(), 1);
        EXPECT_NE(LogText().find(warning), std::string::npos);
    }
}

TEST_F(BinLoadTest, DumpOptionsForComparisonsAcrossFormats) {
    BuildDesign(false);
    DbDumpOptions o;
    o.noRecordIds = true;
    o.refsByName = true;
    o.netsByName = true;
    // A name with a type in front drops the field from that type alone, a bare name drops it
    // wherever it occurs. So angle goes from components and x from all lines.
    o.omit = {"Component.angle", "x"};
    std::string d = Dump(o);
    EXPECT_EQ(d.find("recordId="), std::string::npos);
    EXPECT_EQ(d.find("angle=5400"), std::string::npos);
    EXPECT_EQ(d.find(" x="), std::string::npos);
    // With references by name a record number gives way to the name of what it points to, so dumps
    // of designs numbered differently can be compared.
    EXPECT_NE(d.find("symbol=\"DIP3\""), std::string::npos);
    EXPECT_NE(d.find("package=\"OPAMP\""), std::string::npos);
    EXPECT_NE(d.find("owner=comp:\"U1\""), std::string::npos);
    EXPECT_NE(d.find("owner=symbol:\"DIP3\""), std::string::npos);
    // Nets by name, each with its connections under it.
    size_t gnd = d.find("Net \"GND\":");
    size_t sig = d.find("Net \"SIGNAL-WITH-A-LONG-NAME\":");
    ASSERT_NE(gnd, std::string::npos);
    ASSERT_NE(sig, std::string::npos);
    EXPECT_LT(gnd, sig);
    EXPECT_NE(d.find("  Conn:", gnd), std::string::npos);
    EXPECT_NE(d.find("net=\"GND\""), std::string::npos);
    // Connections are now written indented under their nets, so none may be left as a numbered
    // line of its own.
    EXPECT_EQ(d.find("\nConn 1:"), std::string::npos);
    // The compare helper names the first differing line.
    std::string other = Dump();
    std::string changed = other;
    // The two labels have the same length, so this one line differs and the rest of the text stays
    // in step.
    changed.replace(changed.find("Layer 2:"), 8, "Layer 9:");
    ::testing::AssertionResult r = DumpsEqual(other, changed);
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("Layer 9:"), std::string::npos);
    EXPECT_TRUE(DumpsEqual(other, Dump()));
}

TEST_F(BinLoadTest, SaveFailuresAreLoggedAndAnswered) {
    BuildDesign(false);
    FileSpec spec = Spec("no-such-folder/x.zid");
    EXPECT_FALSE(BinSave(&spec, true));
    EXPECT_NE(LogText().find("Error opening file:no-such-folder/x.zid"), std::string::npos);
#ifndef _WIN32
    // On Linux /dev/full can be opened for writing but fails each write for want of space. The
    // error therefore comes from the writing and not from the opening, which the case above
    // covers.
    FileSpec full;
    std::memset(&full, 0, sizeof full);
    std::snprintf(full.folder, sizeof full.folder, "%s", "/dev");
    std::snprintf(full.name, sizeof full.name, "%s", "full");
    EXPECT_FALSE(BinSave(&full, true));
    EXPECT_NE(LogText().find("Error writing to file:full"), std::string::npos);
#endif
}

// Every truncation of a saved design and seeded random byte changes of it
// load as 1 or 0, never with an internal error, and leave the trusted flag
// clear.
TEST_F(BinLoadTest, DamagedFilesLoadOrFailCleanly) {
    BuildDesign(false);
    SaveWhole("good.zid");
    const std::vector<uint8_t> good = ReadBytes("good.zid");
    // Offsets of the record heads in the sound file. They hold for the twin too, as turning the
    // fields changes no lengths.
    std::vector<size_t> heads;
    for (size_t at = 0; at + 8 <= good.size(); at += 8 + size_t((good[at + 6] << 8) | good[at + 7]))
        heads.push_back(at);

    // Loads the given bytes and answers false after an internal error, so that the loops stop at
    // the first one. what tells which damage was done.
    auto tryLoad = [&](const std::vector<uint8_t>& bytes, const std::string& what) {
        WriteBytes("bad.zid", bytes);
        int32_t r = -1;
        try {
            r = Load("bad.zid");
        } catch (const FatalError& e) {
            ADD_FAILURE() << what << ": internal error " << e.code << " (" << e.detail << ")";
            // The exception has cut the load short, so the flag is cleared and the file closed by
            // hand. The close may throw as well if nothing is open, which does not matter here.
            DbSetTrusted(false);
            try {
                BinClose('r');
            } catch (const FatalError&) {
            }
            return false;
        }
        EXPECT_TRUE(r == 0 || r == 1) << what;
        EXPECT_FALSE(DbIsTrusted()) << what;
        return true;
    };
    // Every cut inside a head or the first bytes of a body, and every
    // seventh byte elsewhere.
    std::vector<bool> cuts(good.size(), false);
    // 24 bytes cover the 8 of the head and the first 16 of the body.
    for (size_t hd : heads)
        for (size_t k = 0; k < 24 && hd + k < good.size(); ++k)
            cuts[hd + k] = true;
    for (size_t n = 0; n < good.size(); n += 7)
        cuts[n] = true;
    for (size_t n = 0; n < good.size(); ++n) {
        if (!cuts[n]) continue;
        // Keeps the first n bytes; with n = 0 the file is empty.
        std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        if (!tryLoad(cut, "truncated to " + std::to_string(n))) return;
    }

    // A third of the rounds change the big-endian twin.
    const std::vector<uint8_t> twin = PMacTwin(good);
    // The seed is fixed and the sequence of this generator is laid down by the standard. With
    // plain remainders in place of library distributions the same rounds come up on each run, so a
    // reported round can be repeated.
    std::mt19937 rng(12345);
    for (int32_t round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = round % 3 == 2 ? twin : good;
        int32_t changes = 1 + int32_t(rng() % 4);
        std::string what = "round " + std::to_string(round) + ":";
        for (int32_t k = 0; k < changes; ++k) {
            size_t at;
            // About one change in four hits a head, one in four the first 64 bytes behind a head,
            // and the other half fall anywhere. Damage thus gathers where lengths and counts are
            // kept.
            uint32_t pick = rng() % 4;
            size_t head = heads[rng() % heads.size()];
            if (pick == 0) {
                at = head + rng() % 8; // magic, type or length
            } else if (pick == 1) {
                at = head + 8 + rng() % 64; // the start of a body: counts, indexes
                if (at >= bytes.size()) at = bytes.size() - 1;
            } else {
                at = rng() % bytes.size();
            }
            uint8_t v = uint8_t(rng());
            // About a third of the values turn a single bit instead. That always changes the byte,
            // whereas a random value may equal the old one, and it often stays close to a value
            // that would pass.
            if (rng() % 3 == 0) v = uint8_t(bytes[at] ^ (1u << (rng() % 8)));
            bytes[at] = v;
            what += " " + std::to_string(at) + "=" + std::to_string(v);
        }
        // Half the rounds run without the saved-whole mark: the tables'
        // checks then apply.
        if (round % 2) {
            // The header record is looked up in the sound bytes, since the type byte in the
            // damaged copy may no longer be right.
            size_t h = heads[0];
            for (size_t hd : heads)
                if (good[hd + 5] == kRecHeader) h = hd;
            // Comes after the random changes, so none of them can put the byte back.
            bytes[h + 8 + 244] = 0;
        }
        if (!tryLoad(bytes, what)) return;
    }
}

} // namespace

namespace {

// Saved-whole files with one value changed, written record by record as
// the writer lays them out. Each case either fails its load with the check
// error, or loads, validates, saves and loads again to the same design;
// never an internal error (the fatal hook of the tests throws).
class BinValuesTest : public BinRecordsTest {
  protected:
    // The header of a new design as a saved-whole file has it, changed by
    // header, then the records of body.
    void WriteWhole(const char* name, const std::function<void(DbHeader&)>& header,
                    const std::function<void()>& body) {
        // NewDesign gives the header its valid starting values, a design of two layers. The cases
        // rely on that: layer 2 is the last one allowed and layer 3 the first one refused.
        DbFree();
        NewDesign();
        FileSpec spec = Spec(name);
        ASSERT_TRUE(BinOpen(&spec, 'w'));
        BinFileHeader fh;
        std::memset(&fh, 0, sizeof fh);
        fh.typeCode = 0x4D584446; // MXDF
        BinWriteRec(kRecFileHeader, &fh);
        DbHeader h;
        DbGetHeader(&h);
        // The records are written one by one and not by BinSave, so the mark is set here. It is
        // set before the case's own change, so a case can take it away again.
        h.savedWhole = kSavedWholeMark;
        header(h);
        BinWriteRec(kRecHeader, &h);
        // Runs while the file is open for writing: the body functions do nothing but call
        // BinWriteRec, in the order the records are to have in the file.
        body();
        BinWriteRec(kRecEndOfFile, &fh);
        ASSERT_TRUE(BinClose('w'));
        // Empties the tables, so the load that follows finds nothing of the design used for
        // writing.
        DbFree();
    }
    // A net of the given width, then one connection of three corners on
    // layer 1 with free ends, changed by change.
    static void NetAndConn(uint16_t width, const std::function<void(Conn&)>& change) {
        BinWriteRec(kRecNameString, "N");
        Net net;
        std::memset(&net, 0, sizeof net);
        net.width = net.minWidth = net.maxWidth = width;
        net.netLevel = 0xFFFF;
        BinWriteRec(kRecNet, &net);
        auto conn = std::make_unique<Conn>();
        std::memset(conn.get(), 0, sizeof(Conn));
        // Refers to the net written just above, the first in the file.
        conn->head.net = 1;
        conn->head.count = 3;
        for (int32_t i = 0; i < 3; ++i) {
            // The corners lie at x 6000, 12000 and 18000 on one line, clear of each other and far
            // from the coordinate limit. The third argument's change starts from a connection that
            // loads as it stands.
            conn->crn[i].x = 6000 * (i + 1);
            conn->crn[i].y = 6000;
            conn->crn[i].width = 60;
            conn->crn[i].layer = 1;
        }
        change(*conn);
        BinWriteRec(kRecConn, conn.get());
    }
    // A saved-whole record of each of the small keyed tables.
    static void WriteAttr(uint8_t kind, uint8_t key1Type, int16_t key1, int16_t key2,
                          int32_t value1, const char* name, int32_t value3 = 0,
                          uint8_t key2Type = 0) {
        Attribute a{};
        a.kind = kind;
        a.key1Type = key1Type;
        a.key2Type = key2Type;
        a.key1 = key1;
        a.key2 = key2;
        a.value1 = value1;
        a.value3 = value3;
        // The name record goes in front of the attribute even when the text is empty, so each
        // attribute finds one name waiting.
        BinWriteRec(kRecNameString, name);
        BinWriteRec(kRecAttribute, &a);
    }
    // A text on layer 1, changed by change.
    static void WriteText(const std::function<void(BoardText&)>& change) {
        BoardText t;
        std::memset(&t, 0, sizeof t);
        std::strcpy(t.text, "T");
        // Width, height, ratio and layer are values the load accepts. A case that changes one of
        // them is therefore refused for that change and nothing else.
        t.width = 600;
        t.height = 4500;
        t.ratio = 100;
        t.layer = 1;
        change(t);
        BinWriteRec(kRecNameString, "");
        BinWriteRec(kRecBoardText, &t);
    }
    // A keep-out of two points on layer 1 of no net, changed by change.
    static void WriteObstacle(const std::function<void(Obstacle&)>& change) {
        auto obs = std::make_unique<Obstacle>();
        std::memset(obs.get(), 0, sizeof(Obstacle));
        obs->head.layer = 1;
        obs->head.width = 60;
        obs->head.net = kObsNoNet;
        obs->head.count = 2;
        // The first point stays at the origin, so the two points differ.
        obs->pt[1].x = 100;
        change(*obs);
        BinWriteRec(kRecNameString, "");
        BinWriteRec(kRecObstacle, obs.get());
    }
    static void WriteColor(uint8_t layer) {
        ColorEntry e{};
        e.kind = 1;
        e.layer = layer;
        e.color = 0x123456;
        BinWriteRec(kRecColorEntry, &e);
    }
    // A report after its names; the name fields no name is given for
    // hold stale.
    static void WriteReport(const std::vector<const char*>& names, NameId stale) {
        PlotReport r{};
        // All name fields get the stale id before the record is written. The load has to fill or
        // clear each of them, or an id from another session would stay in the design.
        for (int32_t i = 0; i < kReportNames; ++i)
            ReportNameSet(&r, i, stale);
        for (const char* n : names)
            BinWriteRec(kRecNameString, n);
        BinWriteRec(kRecPlotReport, &r);
    }
};

// Runs a table of files that differ from a sound one in one respect. A case either has to be
// refused with the check error, or has to load and then pass through a save and a second load
// without change.
TEST_F(BinValuesTest, EveryValueOfASavedWholeFileIsChecked) {
    struct Case {
        const char* what;
        std::function<void(DbHeader&)> header;
        std::function<void()> body;
        // True if the file has to load, false if it has to be refused.
        bool loads;
    };
    auto same = [](DbHeader&) {};
    auto none = [] {};
    // An obstacle of any net on the layer (0: every layer).
    auto anyNetOn = [](uint8_t layer) {
        // Both lambdas take layer by value, because the function handed out here runs after
        // anyNetOn has returned.
        return [layer] {
            WriteObstacle([layer](Obstacle& o) {
                o.head.layer = layer;
                o.head.net = 0;
            });
        };
    };
    // A file with the saved-whole mark is loaded as trusted, without it the records go through the
    // checks of their tables. Some cases clear the mark to show that a value is refused on that
    // way too.
    const Case cases[] = {
        {"a routing grid without a 32-bit multiple", [](DbHeader& h) { h.routeGrid = 1000003; },
         none, false},
        {"a routing grid of 0", [](DbHeader& h) { h.routeGrid = 0; }, none, false},
        {"zero widths on a net of width 0, the pins to be fitted",
         [](DbHeader& h) { h.flags |= kHdrConnFit; },
         [] { NetAndConn(0, [](Conn& c) { c.crn[0].width = c.crn[1].width = 0; }); }, false},
        {"a corner at the most negative coordinate", same,
         [] { NetAndConn(60, [](Conn& c) { c.crn[0].x = INT32_MIN; }); }, false},
        {"a corner past the coordinate limit, not saved whole",
         [](DbHeader& h) { h.savedWhole = 0; },
         [] { NetAndConn(60, [](Conn& c) { c.crn[1].x = kCoordLimit + 1; }); }, false},
        {"a connection of a net past the net count", same,
         [] { NetAndConn(60, [](Conn& c) { c.head.net = 2; }); }, false},
        {"a connection of net 0", same, [] { NetAndConn(60, [](Conn& c) { c.head.net = 0; }); },
         false},
        {"a corner flag byte of 8", same,
         [] { NetAndConn(60, [](Conn& c) { c.crn[1].flags = 8; }); }, false},
        {"a text past the coordinate limit", same,
         [] { WriteText([](BoardText& t) { t.height = kCoordLimit + 1; }); }, false},
        // The text store's own rules hold for a file saved whole as well.
        {"a text's ratio of 0", same, [] { WriteText([](BoardText& t) { t.ratio = 0; }); }, false},
        {"a text's ratio past 1000, not saved whole", [](DbHeader& h) { h.savedWhole = 0; },
         [] { WriteText([](BoardText& t) { t.ratio = 1001; }); }, false},
        {"a text's glyph angle past a whole turn", same,
         [] { WriteText([](BoardText& t) { t.value50 = kAngFullTurn + 1; }); }, false},
        {"a text of a kind past the last", same,
         [] { WriteText([](BoardText& t) { t.kind = kTextMaxKind + 1; }); }, false},
        {"a text on a layer past the layer count", same,
         [] { WriteText([](BoardText& t) { t.layer = 3; }); }, false},
        // So do the obstacle store's, trusted or not.
        {"an obstacle without points", same,
         [] { WriteObstacle([](Obstacle& o) { o.head.count = 0; }); }, false},
        {"an obstacle of a negative width", same,
         [] { WriteObstacle([](Obstacle& o) { o.head.width = -1; }); }, false},
        {"an obstacle on a layer past the layer count", same,
         [] { WriteObstacle([](Obstacle& o) { o.head.layer = 3; }); }, false},
        {"an obstacle of a net past the net count", same,
         [] { WriteObstacle([](Obstacle& o) { o.head.net = 1; }); }, false},
        {"an obstacle of any net on every layer, not saved whole",
         [](DbHeader& h) { h.savedWhole = 0; }, anyNetOn(0), false},
        {"an obstacle of any net on every layer", same, anyNetOn(0), false},
        {"an obstacle of any net on layer 2", same, anyNetOn(2), true},
        {"a text of ratio 1000 and a whole turn", same,
         [] {
             WriteText([](BoardText& t) {
                 // Both values are the highest allowed: 1001 and one step past a whole turn are
                 // refused in the cases above.
                 t.ratio = 1000;
                 t.value50 = kAngFullTurn;
             });
         },
         true},
        {"a required-layer net without its attribute", same,
         [] {
             Net net;
             std::memset(&net, 0, sizeof net);
             net.width = 60;
             // The flag says that an attribute gives the net's layer, but no attribute follows in
             // the file.
             net.flags = kNetReqLayer;
             BinWriteRec(kRecNameString, "N");
             BinWriteRec(kRecNet, &net);
         },
         false},
        {"a net's required layer of 0", same,
         [] {
             // The net is written first and unchanged, so key1 refers to a net that exists and the
             // layer is what gets refused.
             NetAndConn(60, [](Conn&) {});
             Attribute a{};
             a.kind = kAttrNetLayer;
             a.key1Type = kRecNet;
             a.key1 = 1;
             // For this kind key2 holds the layer. It keeps its 0 here, and the two cases that
             // follow give it as 3 and 2.
             a.value1 = 1;
             BinWriteRec(kRecNameString, "");
             BinWriteRec(kRecAttribute, &a);
         },
         false},
        {"a net's required layer past the layer count", same,
         [] {
             NetAndConn(60, [](Conn&) {});
             // Layer 3 is one past the two layers of a new design.
             WriteAttr(kAttrNetLayer, kRecNet, 1, 3, 1, "");
         },
         false},
        {"a net's required layer", same,
         [] {
             NetAndConn(60, [](Conn&) {});
             WriteAttr(kAttrNetLayer, kRecNet, 1, 2, 1, "");
         },
         true},
        {"a net's via type keyed by another record type", same,
         [] {
             NetAndConn(60, [](Conn&) {});
             // Differs from the case after it in the last argument alone: a second key of
             // component type is refused, one of thru-code type is taken.
             WriteAttr(kAttrNetKind7, kRecNet, 1, 1, 1, "", 0, kRecComponent);
         },
         false},
        {"a net's via type keyed by a via type", same,
         [] {
             NetAndConn(60, [](Conn&) {});
             WriteAttr(kAttrNetKind7, kRecNet, 1, 1, 1, "", 0, kRecThruCode);
         },
         true},
        {"an attribute key type past the record types", same, [] { WriteAttr(5, 25, 1, 1, 1, ""); },
         false},
        {"a name kind's name", same,
         [] { WriteAttr(kAttrNameKind1, kRecComponent, 1, 0, 0, "ALT"); }, true},
        {"a name kind without a name keeps no stale name", same,
         [] { WriteAttr(kAttrNameKind3, kRecComponent, 1, 2, 0x00FE0010, "", 7); }, true},
        {"colours of every layer and of the last layer", same,
         [] {
             WriteColor(kColorAllLayers);
             // Layer 2 is the last one and is kept. The next case has layer 3, which is left out
             // without failing the load, unlike a text or an obstacle there.
             WriteColor(2);
         },
         true},
        {"a colour past the layer count is skipped", same, [] { WriteColor(3); }, true},
        {"a plot report with four names", same,
         [] {
             WriteReport({"R", "S", "T", "U"}, 0);
         },
         true},
        {"a plot report with one name keeps no stale names", same,
         [] { WriteReport({"R"}, 0x00FE0010); }, true},
        {"a routed connection to be fitted", [](DbHeader& h) { h.flags |= kHdrConnFit; },
         [] { NetAndConn(60, [](Conn&) {}); }, true},
        {"an error marker of type 28", same,
         [] {
             ErrorMarker m;
             std::memset(&m, 0, sizeof m);
             m.type = 28;
             m.layer = 1;
             m.x = 100;
             BinWriteRec(kRecErrorMarker, &m);
         },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WriteWhole("v.zid", k.header, k.body);
        // A refused file must fail with the check error. A load that fails for any other reason,
        // such as a wrong record size, would mean that the case does not test its value.
        if (!k.loads) {
            EXPECT_EQ(Load("v.zid"), 0);
            EXPECT_EQ(BinLastReadError(), kBinErrCheck);
            EXPECT_FALSE(DbIsValid());
            continue;
        }
        ASSERT_EQ(Load("v.zid"), 1);
        PostLoadSteps();
        // The design as first loaded is the measure from here on. A load may put values right, so
        // it is compared with its own second pass and not with what was written.
        const std::string first = Dump();
        // A marker type read from a file goes on to the code that reports markers, so each marker
        // is put through it once.
        for (int32_t n = 1; n <= MarkerCount(); ++n) {
            ErrorMarker m;
            MarkerGet(n, &m);
            MarkerReport(&m, "loaded");
            EXPECT_EQ(ErrTypeIsClearance(m.type), 0);
        }
        // Saving must not change the design: the dump SaveWhole takes afterwards has to equal the
        // one taken before.
        EXPECT_EQ(SaveWhole("w.zid"), first);
        ASSERT_EQ(Load("w.zid"), 1);
        PostLoadSteps();
        EXPECT_TRUE(DumpsEqual(first, Dump()));
    }
}

// Covers two corrections made while a trusted file loads: the latch flag comes off corners that
// belong to no arc, and copper with the pour flag becomes a pour.
TEST_F(BinValuesTest, LatchesStayOnArcsAndPourFlagsMakePours) {
    WriteWhole(
        "a.zid", [](DbHeader&) {},
        [] {
            NetAndConn(60, [](Conn& c) {
                c.head.count = 5;
                const int32_t xy[5][2] = {
                    {0, 0}, {1500, 0}, {1500, 1500}, {3000, 1500}, {4500, 1500}};
                for (int32_t i = 0; i < 5; ++i) {
                    // Takes width and layer from the prepared first corner. The fourth and fifth
                    // need it, since NetAndConn filled only three.
                    c.crn[i] = c.crn[0];
                    c.crn[i].x = 60000 + xy[i][0];
                    c.crn[i].y = 60000 + xy[i][1];
                    // All five corners claim to be latched, more than the one arc accounts for.
                    c.crn[i].flags = kCrnLocked | kCrnLatched;
                }
                c.crn[1].flags |= kCrnArc;
                c.head.flags = kConnArc;
            });
            auto obs = std::make_unique<Obstacle>();
            std::memset(obs.get(), 0, sizeof(Obstacle));
            obs->head.kind = kObsCopper;
            // The kind says plain copper while the flag says pour. The flag decides what the
            // loaded obstacle is.
            obs->head.flags = kObsPourFlag;
            obs->head.layer = 1;
            obs->head.width = 60;
            obs->head.net = kObsNoNet;
            obs->head.count = 2;
            obs->pt[1].x = 100;
            BinWriteRec(kRecNameString, "");
            BinWriteRec(kRecObstacle, obs.get());
        });
    ASSERT_EQ(Load("a.zid"), 1);
    const Conn* c = ConnRef(1);
    ASSERT_NE(c, nullptr);
    // The arc flag is on corner 1, so the arc takes in corners 0, 1 and 2. Those keep the latch,
    // and 3 and 4 lose it.
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ((c->crn[i].flags & kCrnLatched) != 0, i <= 2) << i;
    ASSERT_EQ(ObsCount(), 1);
    EXPECT_EQ(ObsRef(1)->head.kind, kObsCopperPour);
}

// A design in memory can hold a value that a load refuses, since a trusted store takes records as
// given. The save has to notice this, or it would write a file that cannot be read back.
TEST_F(BinValuesTest, AWholeSaveRefusesWhatTheLoaderWouldRefuse) {
    // The file is there beforehand, so its content shows whether a refused save has touched it.
    WriteBytes("old.zid", {'k', 'e', 'e', 'p'});
    NewDesign();
    BoardText t;
    int32_t n = TextAdd();
    TextGet(n, &t);
    t.height = kCoordLimit + 1;
    {
        // Inside this scope TextPut stores the height without checking it, which is how the value
        // past the limit gets into the table.
        DbTrustedScope trusted;
        TextPut(n, &t);
    }
    FileSpec spec = Spec("old.zid");
    EXPECT_FALSE(BinSave(&spec, true));
    // The refusal comes before the old file is replaced, so its four bytes are still there.
    EXPECT_EQ(ReadBytes("old.zid"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_NE(LogText().find("Error writing to file:"), std::string::npos);
    // Within the limit it is written and reads back.
    t.height = kCoordLimit;
    {
        DbTrustedScope trusted;
        TextPut(n, &t);
    }
    EXPECT_TRUE(BinSave(&spec, true));
    ASSERT_EQ(Load("old.zid"), 1);
    EXPECT_EQ(TextRef(1)->height, kCoordLimit);
}

// A text stored as given that the text store's rules refuse is no text a
// whole load takes back: the save refuses the design.
TEST_F(BinValuesTest, AWholeSaveRefusesATextTheTextStoreRefuses) {
    const std::function<void(BoardText&)> changes[] = {
        [](BoardText& t) { t.ratio = 0; },
        [](BoardText& t) { t.kind = kTextMaxKind + 1; },
        [](BoardText& t) { t.layer = 3; },
    };
    for (const auto& change : changes) {
        // Each round starts from a new design, so the text of the round before cannot be the
        // reason for a refusal.
        DbFree();
        NewDesign();
        BoardText t;
        int32_t n = TextAdd();
        TextGet(n, &t);
        // The changes are a ratio of 0, a kind past the last and layer 3 in a design of two
        // layers. A load refuses each of them as well.
        change(t);
        {
            DbTrustedScope trusted;
            TextPut(n, &t);
        }
        FileSpec spec = Spec("t.zid");
        EXPECT_FALSE(BinSave(&spec, true));
    }
}

// Name space running out in the middle of a load has to end as a refused file and not as an
// internal error. The names are taken in from the file one by one, so the table fills up while the
// load is under way.
TEST_F(BinValuesTest, AFullNameTableFailsTheLoad) {
    // Names of 100 characters, each batch closed by a colour entry of a
    // layer the design lacks (skipped, the names forgotten): more text
    // than the name table's pages hold.
    WriteWhole(
        "n.zid", [](DbHeader&) {},
        [] {
            char text[kTextChars];
            for (int32_t i = 0; i < 22000; ++i) {
                // Six digits and 94 zeros make exactly 100 characters. The number makes each name
                // different, so no two share an entry, and 22,000 of them come to about 2.2
                // million characters.
                std::snprintf(text, sizeof text, "%06d%094d", int(i), 0);
                BinWriteRec(kRecNameString, text);
                // A batch ends at i = 4999, 9999, 14999 and 19999, so no more than 5,000 names
                // wait at a time.
                if (i % 5000 == 4999) {
                    ColorEntry e{};
                    e.layer = 200;
                    BinWriteRec(kRecColorEntry, &e);
                }
            }
        });
    EXPECT_EQ(Load("n.zid"), 0);
    EXPECT_EQ(BinLastReadError(), kBinErrCheck);
    EXPECT_FALSE(DbIsValid());
}

} // namespace
