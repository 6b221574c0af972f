// The finishing leads onto pins: a track that stops short of a narrow pad
// between two others gets a lead that touches the pad where the clearances
// allow it, a track that already touches has its gap corners folded, and a
// connection whose lead would break a clearance or reach too far stays as
// it was.
#include <string>

#include "db/altjournal.h"
#include "db/conns.h"
#include "mapfixture.h"
#include "openfixture.h"
#include "router/completion.h"
#include "router/objtable.h"
#include "router/objvalidate.h"
#include "router/pintouch.h"
#include "router/uralloc.h"

namespace {

// Three pads 1,000 wide and 4,000 tall in a row at a pitch of 2,600 (symbol
// 2) or 1,800 (symbol 3); spacing 600 on both layers. A track 2,000 wide
// that ends on the middle pad's axis 875 beyond its end keeps its clearance
// to the corners of the pads beside it at the pitch of 2,600 (1,736 from
// its end's centre, 1,600 needed), not at 1,800 (1,567).
const char kPadRows[] =
    "*THRU 2 \"N\" Layer=1 SHAPE=RECT W:1000 H:4000\r\n"
    "*SYMBOL 2 \"ROW\" 1 \"1\" [-2600, 0] Thru=2 2 \"2\" [0, 0] Thru=2 3 \"3\" [2600, 0] Thru=2\r\n"
    "*SYMBOL 3 \"TIGHT\" 1 \"1\" [-1800, 0] Thru=2 2 \"2\" [0, 0] Thru=2 3 \"3\" [1800, 0] "
    "Thru=2\r\n";

class PinTouchTest : public MapTest, public OpenKit {
  protected:
    // U1, a row of narrow pads, at (30,000, 30,000); U2's first pin at
    // (30,000, 40,000); net N1 joins U2.1 to U1.2 with the route given.
    void OpenRouter(int32_t symbol, const std::string& route) {
        LoadBoard(kPadRows + std::string("*COMP U1 [30000, 30000] Symbol=") +
                      std::to_string(symbol) +
                      "\r\n*COMP U2 [30000, 40000] Symbol=1\r\n"
                      "*Net  \"N1\" W:200 MIN:200 ZID:200\r\n   U2.1 " +
                      route + " U1.2\r\n",
                  "*LAYER 2\r\n*GRID 1500\r\n*CONN 10\r\n");
        SetWindow(40, 40, 10, 10);
        MapAreaCompute(30000, 30000, 30000, 30000);
        ASSERT_EQ(UrAlloc(), 1);
        DbHdr().dispMinX = DbHdr().dispMinY = 10000;
        DbHdr().dispMaxX = DbHdr().dispMaxY = 50000;
    }
    static std::string Corners(const Conn* c) {
        std::string s;
        for (int32_t i = 0; i < c->head.count; ++i)
            s += "[" + std::to_string(c->crn[i].x) + "," + std::to_string(c->crn[i].y) + " L" +
                 std::to_string(c->crn[i].layer) + "]";
        return s;
    }
};

TEST_F(PinTouchTest, ATrackShortOfAPadIsLedOntoItWhereTheClearancesAllow) {
    struct Case {
        const char* name;
        int32_t symbol;
        const char* route;
        int32_t joined;
        const char* corners; // the record after the finishing leads ("" as it was)
    } cases[] = {
        {"lead to the pad's end", 2, "L:1 [30000,34000] L:0", 1,
         "[30000,40000 L1][30000,34000 L1][30000,32875 L0][30000,30000 L0]"},
        {"gap corners folded", 2, "L:1 [30000,32900] L:0 [30500,31000]", 1,
         "[30000,40000 L1][30000,32900 L0][30000,30000 L0]"},
        {"no clearance at the pad's end", 3, "L:1 [30000,34000] L:0", 0, ""},
        {"the pad too far", 2, "L:1 [30000,36000] L:0", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenRouter(c.symbol, c.route);
        ASSERT_EQ(ConnCount(), 1);
        const std::string before = Corners(ConnRef(1));
        ASSERT_FALSE(ConnJoined(ConnRef(1))) << before;
        EXPECT_EQ(TouchOpenPins(), c.joined);
        EXPECT_EQ(AltDepth(), 0);
        EXPECT_EQ(Corners(ConnRef(1)), *c.corners ? std::string(c.corners) : before);
        EXPECT_EQ(ConnJoined(ConnRef(1)), c.joined == 1);
        EXPECT_FALSE(ConnComplete(ConnRef(1)));
        UrClose();
        TearDown();
        SetUp();
    }
}

} // namespace
