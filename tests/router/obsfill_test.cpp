// The outline fill against the true polygon: board outlines whose rounded
// corners put points a fraction of a grid from long straight edges (card
// edge fingers with fillets where they join the board, a rounded slot, a
// narrow slot, a tab with true arcs), turned through every quarter and two
// oblique angles and shifted against the maze rows. Every maze cell and
// via map point further than about a grid from the outline is outside
// exactly when the polygon says so.
#include <cmath>
#include <string>
#include <vector>

#include "router/maze.h"
#include "router/mzgrid.h"
#include "mapfixture.h"

namespace {

struct Pt {
    double x, y;
    bool arcCentre = false; // a centre point of an arc (counter-clockwise) in the stored outline
};
using Poly = std::vector<Pt>;

constexpr double kPi = 3.14159265358979323846;
// How far from the outline a cell may be judged either way: a row's cells
// are counted from their points (a half grid), and the maze marks a row's
// span from grid point to grid point (a grid more), so a cell within a grid
// and a half grid across and a half grid along of the outline may fall
// either side.
constexpr double kMargin = 1700;
constexpr double kArcStepDeg = 5; // the spacing of the points of a drawn corner

// A quarter corner of radius r about (cx, cy) from angle a0 to a1 (degrees,
// either way round), drawn as points.
void Corner(Poly* p, double cx, double cy, double r, double a0, double a1) {
    const int steps = int(std::ceil(std::abs(a1 - a0) / kArcStepDeg));
    for (int k = 0; k <= steps; ++k) {
        const double a = (a0 + (a1 - a0) * k / steps) * kPi / 180;
        p->push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
}

// A card edge: a body with rounded corners (radius 3,000) and four fingers
// below it, each with corners of radius 600 and fillets of radius 450
// where it meets the body's bottom edge, y = 21,000.
Poly CardEdge() {
    Poly p;
    constexpr double kL = 10500, kR = 49500, kB = 21000, kT = 49500, kTip = 12000;
    constexpr double kW = 4500, kFirst = 15000, kPitch = 7500, kRc = 600, kRf = 450;
    Corner(&p, kL + 3000, kB + 3000, 3000, 180, 270);
    for (int k = 0; k < 4; ++k) {
        const double x0 = kFirst + k * kPitch, x1 = x0 + kW;
        Corner(&p, x0 - kRf, kB - kRf, kRf, 90, 0);
        Corner(&p, x0 + kRc, kTip + kRc, kRc, 180, 270);
        Corner(&p, x1 - kRc, kTip + kRc, kRc, 270, 360);
        Corner(&p, x1 + kRf, kB - kRf, kRf, 180, 90);
    }
    Corner(&p, kR - 3000, kB + 3000, 3000, 270, 360);
    Corner(&p, kR - 3000, kT - 3000, 3000, 0, 90);
    Corner(&p, kL + 3000, kT - 3000, 3000, 90, 180);
    return p;
}

// A board with corners of radius 1,000, a slot of 4,500 with a round end
// down from its top edge and a slot of 1,200 (under a grid) beside it.
Poly Slots() {
    Poly p;
    constexpr double kL = 12000, kR = 48000, kB = 12000, kT = 48000, kRc = 1000;
    Corner(&p, kL + kRc, kB + kRc, kRc, 180, 270);
    Corner(&p, kR - kRc, kB + kRc, kRc, 270, 360);
    Corner(&p, kR - kRc, kT - kRc, kRc, 0, 90);
    p.push_back({40200, kT});
    p.push_back({40200, 30000});
    p.push_back({39000, 30000});
    p.push_back({39000, kT});
    p.push_back({33000, kT});
    Corner(&p, 30750, 27000, 2250, 0, -180);
    p.push_back({28500, kT});
    Corner(&p, kL + kRc, kT - kRc, kRc, 90, 180);
    return p;
}

// A board with a tab to the right, its four corners stored as true arcs
// (start, centre, end) of radius 900.
Poly ArcTab() {
    constexpr double kL = 12000, kR = 42000, kB = 12000, kT = 48000, kTab = 49500;
    constexpr double kTabB = 24000, kTabT = 36000, kRa = 900;
    return {{kL, kB},
            {kR, kB},
            {kR, kTabB},
            {kTab - kRa, kTabB},
            {kTab - kRa, kTabB + kRa, true},
            {kTab, kTabB + kRa},
            {kTab, kTabT - kRa},
            {kTab - kRa, kTabT - kRa, true},
            {kTab - kRa, kTabT},
            {kR, kTabT},
            {kR, kT},
            {kL, kT}};
}

// The polygon as the test measures it: arcs drawn as fine points.
Poly Traced(const Poly& p) {
    Poly out;
    for (size_t i = 0; i < p.size(); ++i) {
        if (!p[i].arcCentre) {
            out.push_back(p[i]);
            continue;
        }
        const Pt &s = p[i - 1], &c = p[i], &e = p[i + 1];
        const double r = std::hypot(s.x - c.x, s.y - c.y);
        double a0 = std::atan2(s.y - c.y, s.x - c.x), a1 = std::atan2(e.y - c.y, e.x - c.x);
        if (a1 < a0) a1 += 2 * kPi;
        for (int k = 1; k < 64; ++k) {
            const double a = a0 + (a1 - a0) * k / 64;
            out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
    }
    return out;
}

bool Inside(const Poly& p, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > y) != (p[j].y > y) &&
            x < p[j].x + (y - p[j].y) * (p[i].x - p[j].x) / (p[i].y - p[j].y))
            in = !in;
    return in;
}

double Distance(const Poly& p, double x, double y) {
    double best = 1e18;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const double dx = p[i].x - p[j].x, dy = p[i].y - p[j].y;
        const double len2 = dx * dx + dy * dy;
        const double u =
            len2 > 0 ? std::clamp(((x - p[j].x) * dx + (y - p[j].y) * dy) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(x - p[j].x - u * dx, y - p[j].y - u * dy));
    }
    return best;
}

// The polygon turned by deg about the board's centre and moved by (dx, dy),
// its points rounded to database units.
Poly Placed(const Poly& p, double deg, double dx, double dy) {
    const double a = deg * kPi / 180, c = std::cos(a), s = std::sin(a);
    Poly out;
    for (const Pt& q : p) {
        const double x = q.x - 30000, y = q.y - 30000;
        out.push_back({std::round(30000 + x * c - y * s + dx), std::round(30000 + x * s + y * c + dy),
                       q.arcCentre});
    }
    return out;
}

class ObsFillTest : public MapTest {
  protected:
    // A board of no parts with the outline stored as a Board outline.
    void OpenOutline(const Poly& p) {
        LoadBoard();
        SetBox(40, 40);
        ASSERT_EQ(OpenMaze(30000, 30000), 1);
        ObjTableInit();
        Obstacle o{};
        o.head.kind = kObsBoardOutline;
        o.head.net = kObsNoNet;
        for (const Pt& q : p) {
            ObsPoint& s = o.pt[o.head.count++];
            s.x = int32_t(q.x);
            s.y = int32_t(q.y);
            if (q.arcCentre) {
                s.flags = kObsPtArcCcw;
                o.head.flags |= kObsHasArcs;
            }
        }
        ObsPoint& close = o.pt[o.head.count++];
        close.x = int32_t(p[0].x);
        close.y = int32_t(p[0].y);
        AddObs(StoreObsRecord(&o));
        ASSERT_EQ(MapAll(), 1);
    }
};

TEST_F(ObsFillTest, OutlinesFillTheirTrueOutsideAtEveryTurnAndOffset) {
    const struct {
        const char* name;
        Poly poly;
    } shapes[] = {{"card edge", CardEdge()}, {"slots", Slots()}, {"arc tab", ArcTab()}};
    for (const auto& shape : shapes)
        for (const double deg : {0.0, 90.0, 180.0, 270.0, 15.0, 45.0})
            for (const double shift : {0.0, 30.0, 375.0, 740.0}) {
                const std::string what = std::string(shape.name) + " turned " +
                                         std::to_string(int(deg)) + " shifted " +
                                         std::to_string(int(shift));
                const Poly placed = Placed(shape.poly, deg, shift, shift);
                const Poly truth = Traced(placed);
                OpenOutline(placed);
                if (HasFatalFailure()) return;
                int32_t wrong = 0, tested = 0;
                for (int32_t y = 0; y < g_mzGrid.r; ++y)
                    for (int32_t x = 0; x < g_mzGrid.w; ++x) {
                        const double wx = MzWorldX(x), wy = MzWorldY(y);
                        if (Distance(truth, wx, wy) <= kMargin) continue;
                        const bool outside = !Inside(truth, wx, wy);
                        ++tested;
                        // The maze, inside its blocked border.
                        const bool border = x < kMazeBorder || x >= g_mzGrid.w - kMazeBorder ||
                                            y < kMazeBorder || y >= g_mzGrid.r - kMazeBorder;
                        const bool blocked = (MazeGet(x, y, 1) & kCellCodeMask) >= kCellBlocked;
                        if (!border && blocked != outside && ++wrong <= 3)
                            ADD_FAILURE() << what << ": maze cell " << wx << ", " << wy
                                          << (outside ? " outside" : " inside");
                        // The via map at grid points (its outer ring is no via site).
                        if (x % 2 || y % 2 || x == 0 || y == 0 || x == g_mzGrid.w - 1 ||
                            y == g_mzGrid.r - 1)
                            continue;
                        const bool filled = (ViaMapGet(x, y, 1) & kViaOnPad) != 0;
                        if (filled != outside && ++wrong <= 3)
                            ADD_FAILURE() << what << ": via point " << wx << ", " << wy
                                          << (outside ? " outside" : " inside");
                    }
                EXPECT_EQ(wrong, 0) << what;
                EXPECT_GT(tested, 2000) << what;
                TearDown();
                SetUp();
            }
}

} // namespace
