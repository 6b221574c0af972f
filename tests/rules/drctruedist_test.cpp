// The connection check measures copper against a pad's true outline: a
// table over pad shapes (rectangle, square, oblong, round), turned by 0, 45
// and 90 degrees, against tracks and vias placed one unit inside and one
// unit outside the rule, along the axes and diagonally past the corners.
// Where each probe stands is decided by the test's own floating-point
// geometry of the turned shape; the check must fail exactly the probes
// whose true clearance is below the rule, and record one marker for each
// with its found distance below the required one.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "rules/drcconn.h"
#include "rulefixture.h"

namespace {

struct V2 {
    double x, y;
};

V2 Sub(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
double Dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
double Len(V2 a) {
    return std::sqrt(Dot(a, a));
}

double PtSeg(V2 p, V2 a, V2 b) {
    const V2 d = Sub(b, a);
    const double l2 = Dot(d, d);
    double t = l2 > 0 ? Dot(Sub(p, a), d) / l2 : 0;
    t = std::fmax(0, std::fmin(1, t));
    return Len(Sub(p, {a.x + t * d.x, a.y + t * d.y}));
}

double Cross(V2 a, V2 b) {
    return a.x * b.y - a.y * b.x;
}

double SegSeg(V2 a, V2 b, V2 c, V2 d) {
    const V2 r = Sub(b, a), s = Sub(d, c);
    const double den = Cross(r, s);
    if (den != 0) {
        const double t = Cross(Sub(c, a), s) / den, u = Cross(Sub(c, a), r) / den;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return 0;
    }
    return std::fmin(std::fmin(PtSeg(a, c, d), PtSeg(b, c, d)),
                     std::fmin(PtSeg(c, a, b), PtSeg(d, a, b)));
}

// A pad shape centred at the origin: half sizes, turned by the angle (in
// degrees, counter-clockwise); round and oblong shapes are their axis
// segment widened by the smaller half size, the others a rectangle.
struct Shape {
    bool rounded;
    double hw, hh, deg;

    V2 Frame(V2 p) const { // into the shape's own frame
        const double a = -deg * std::numbers::pi / 180;
        return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
    }
    // Distance from the segment a-b (a point when equal) to the shape.
    double Dist(V2 a, V2 b) const {
        a = Frame(a);
        b = Frame(b);
        if (rounded) {
            const double r = std::fmin(hw, hh);
            const V2 e1{-(hw - r), -(hh - r)}, e2{hw - r, hh - r};
            return std::fmax(0, SegSeg(a, b, e1, e2) - r);
        }
        const V2 c[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
        auto inside = [&](V2 p) { return std::fabs(p.x) <= hw && std::fabs(p.y) <= hh; };
        if (inside(a) || inside(b)) return 0;
        double d = 1e18;
        for (int i = 0; i < 4; ++i)
            d = std::fmin(d, SegSeg(a, b, c[i], c[(i + 1) % 4]));
        return d;
    }
};

struct PadCase {
    const char* name;
    int32_t symbol;
    bool rounded;
    double hw, hh; // half sizes before turning
};

// Single-pin parts over the fixture's pad codes, and a round pad.
const char kParts[] = "*THRU 5 \"RND\" Layer=1 SHAPE=ROUND W:3000\r\n"
                      "*SYMBOL 5 \"PR\" 1 \"1\" [0, 0] Thru=2\r\n"
                      "*SYMBOL 6 \"PS\" 1 \"1\" [0, 0] Thru=4\r\n"
                      "*SYMBOL 7 \"PO\" 1 \"1\" [0, 0] Thru=3\r\n"
                      "*SYMBOL 8 \"PC\" 1 \"1\" [0, 0] Thru=5\r\n";

const PadCase kPads[] = {
    {"rect", 5, false, 750, 1500},
    {"square", 6, false, 1500, 1500},
    {"oblong", 7, true, 1500, 3000},
    {"round", 8, true, 1500, 1500},
};

constexpr int32_t kCx = 30000, kCy = 30000;

struct Probe {
    std::string what;
    bool via;
    int32_t x1, y1, x2, y2;
    double clearance; // true clearance of its copper
    int32_t rule;
    int32_t conn = 0, entry = 0;
};

class DrcTrueDistTest : public RuleTest {
  protected:
    // The probe of the kind along the direction (degrees) whose true
    // clearance lies within a third of a unit of the target: the integer
    // point nearest the ray that gives it.
    bool Place(const Shape& s, double dirDeg, bool via, double target, Probe* out) {
        const double a = dirDeg * std::numbers::pi / 180;
        const V2 u{std::cos(a), std::sin(a)}, n{-u.y, u.x};
        const double reach = via ? viaRadius : half;
        const double tangent = 1500; // a track's half length across the ray
        auto clearance = [&](int32_t x, int32_t y) {
            const V2 p{double(x - kCx), double(y - kCy)};
            if (via) return s.Dist(p, p) - reach;
            const V2 p1{p.x - tangent * n.x, p.y - tangent * n.y};
            const V2 p2{p.x + tangent * n.x, p.y + tangent * n.y};
            return s.Dist(p1, p2) - reach;
        };
        for (double t = 0; t < 20000; t += 0.5) {
            const V2 q{kCx + t * u.x, kCy + t * u.y};
            if (clearance(int32_t(std::lround(q.x)), int32_t(std::lround(q.y))) < target - 3)
                continue;
            for (int32_t dx = -4; dx <= 4; ++dx)
                for (int32_t dy = -4; dy <= 4; ++dy) {
                    const int32_t x = int32_t(std::lround(q.x)) + dx;
                    const int32_t y = int32_t(std::lround(q.y)) + dy;
                    const double c = clearance(x, y);
                    if (std::fabs(c - target) > 0.35) continue;
                    out->via = via;
                    out->clearance = c;
                    if (via) {
                        out->x1 = out->x2 = x;
                        out->y1 = out->y2 = y;
                    } else {
                        out->x1 = int32_t(std::lround(x - tangent * n.x));
                        out->y1 = int32_t(std::lround(y - tangent * n.y));
                        out->x2 = int32_t(std::lround(x + tangent * n.x));
                        out->y2 = int32_t(std::lround(y + tangent * n.y));
                        // the rounded ends move the track: measured again
                        const V2 p1{double(out->x1 - kCx), double(out->y1 - kCy)};
                        const V2 p2{double(out->x2 - kCx), double(out->y2 - kCy)};
                        out->clearance = s.Dist(p1, p2) - reach;
                        if (std::fabs(out->clearance - target) > 0.35) continue;
                    }
                    return true;
                }
            return false;
        }
        return false;
    }
    double half = 0, viaRadius = 0;
};

TEST_F(DrcTrueDistTest, PadShapesTurnedAgainstTracksAndViasAtTheRulePlusAndMinusOneUnit) {
    int32_t checked = 0;
    for (const PadCase& pc : kPads)
        for (int32_t deg : {0, 45, 90}) {
            while (MarkerCount() > 0)
                MarkerDelete(MarkerCount());
            OpenBoard(std::string(kParts) + "*COMP P1 [30000, 30000] Rot=" + std::to_string(deg) +
                          " Symbol=" + std::to_string(pc.symbol) + "\r\n",
                      1);
            AddPad(1, 1, 2);
            half = double(int64_t(10) * WidthUnit() / 2);
            viaRadius = ViaPadRadius(1, 1);
            const int32_t trackRule = LayerSpacing(1, 0, nullptr, 1);
            const int32_t viaRule = LayerSpacing(1, 2, nullptr, 1);
            const Shape shape{pc.rounded, pc.hw, pc.hh, double(deg)};
            // Along the axes, past the corners diagonally, and between.
            std::vector<double> dirs = {0, 90, 180, 270, 20, 200};
            for (int sx : {1, -1})
                for (int sy : {1, -1}) {
                    const double a = deg * std::numbers::pi / 180;
                    const double cx = sx * pc.hw, cy = sy * pc.hh;
                    dirs.push_back(std::atan2(cx * std::sin(a) + cy * std::cos(a),
                                              cx * std::cos(a) - cy * std::sin(a)) *
                                   180 / std::numbers::pi);
                }
            std::vector<Probe> probes;
            for (double dir : dirs)
                for (bool via : {false, true})
                    for (int32_t side : {-1, 1}) {
                        const int32_t rule = via ? viaRule : trackRule;
                        Probe p;
                        if (!Place(shape, dir, via, rule + side, &p)) continue;
                        p.rule = rule;
                        p.what = std::string(pc.name) + " at " + std::to_string(deg) + " deg, " +
                                 (via ? "via" : "track") + " towards " + std::to_string(dir) +
                                 " deg, clearance " + std::to_string(p.clearance);
                        p.conn = via ? StoreConn(1, {{p.x1, p.y1, 0, 1}})
                                     : StoreConn(1, {{p.x1, p.y1, 1}, {p.x2, p.y2, 0}});
                        p.entry = AddConn(p.conn);
                        probes.push_back(p);
                    }
            ASSERT_EQ(MapAll(), 1);
            for (const Probe& p : probes) {
                const Conn* c = ConnRef(p.conn);
                const bool legal = p.clearance >= p.rule;
                // (A lone via's site is also judged by the router's via map,
                // on its grid: the single-failure mode is asked of tracks.)
                if (!p.via) {
                    DrcModeScope scope(kDrcFail);
                    EXPECT_EQ(DrcCheckConn(p.entry, c, 0, c->head.count - 1), legal ? 1 : 0)
                        << p.what;
                }
                const int32_t before = MarkerCount();
                {
                    DrcModeScope scope(kDrcRecord);
                    DrcCheckConn(p.entry, c, 0, c->head.count - 1);
                }
                ASSERT_EQ(MarkerCount() - before, legal ? 0 : 1) << p.what;
                if (!legal) {
                    ErrorMarker m;
                    MarkerGet(MarkerCount(), &m);
                    EXPECT_LT(m.value[0], m.value[1]) << p.what;
                    EXPECT_EQ(m.value[1], p.rule) << p.what;
                    EXPECT_EQ(m.bytes25[kMarkerPieceByte], p.via ? kPieceVia : kPieceTrack);
                    EXPECT_EQ(m.bytes25[kMarkerOtherPieceByte], kPiecePad);
                }
                ++checked;
            }
        }
    // (4 pads, 3 angles, 10 directions, tracks and vias, both sides.)
    EXPECT_GE(checked, 4 * 3 * 10 * 2 * 2 * 2 / 3) << "too few probes found their place";
}

} // namespace
