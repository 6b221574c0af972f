// The pad distances of padtrue.h. A piece is brought into its own frame
// (turned pieces by minus their angle about their centre), where it is a
// box or an oblong (its axis along the longer side, widened by the smaller
// half size) or a disc; the copper goes into the same frame.
#include "rules/padtrue.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kMinutesPerRadian = 10800.0 / std::numbers::pi;

struct P {
    double x, y;
};

double Cross(P a, P b) {
    return a.x * b.y - a.y * b.x;
}

double PtSeg(P p, P a, P b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

double SegSeg(P a, P b, P c, P d) {
    const P r{b.x - a.x, b.y - a.y}, s{d.x - c.x, d.y - c.y}, w{c.x - a.x, c.y - a.y};
    const double den = Cross(r, s);
    if (den != 0) {
        const double t = Cross(w, s) / den, u = Cross(w, r) / den;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return 0;
    }
    return std::min(std::min(PtSeg(a, c, d), PtSeg(b, c, d)),
                    std::min(PtSeg(c, a, b), PtSeg(d, a, b)));
}

// The segment against the box centred at the origin with half sizes hw, hh.
double SegBox(P a, P b, double hw, double hh) {
    auto inside = [&](P p) { return std::fabs(p.x) <= hw && std::fabs(p.y) <= hh; };
    if (inside(a) || inside(b)) return 0;
    const P c[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    double best = HUGE_VAL;
    for (int32_t i = 0; i < 4; ++i)
        best = std::min(best, SegSeg(a, b, c[i], c[(i + 1) % 4]));
    return best;
}

bool Round(uint8_t code) {
    return code == kPadRound || code == kPadThermal || code == kPadAnnular;
}
bool Oblong(uint8_t code) {
    return code == kPadOblong || code == kPadOval;
}

// The piece's centre, half sizes and angle (radians) in its own frame.
struct Frame {
    double cx, cy, hw, hh, angle;
};

Frame FrameOf(const PadPiece& p) {
    if (p.turned)
        return {double(p.mx), double(p.my), double(p.hw), double(p.hh),
                p.angle / kMinutesPerRadian};
    return {(double(p.minX) + p.maxX) / 2, (double(p.minY) + p.maxY) / 2,
            (double(p.maxX) - p.minX) / 2, (double(p.maxY) - p.minY) / 2, 0};
}

P Into(const Frame& f, double x, double y) {
    const double dx = x - f.cx, dy = y - f.cy;
    if (f.angle == 0) return {dx, dy};
    const double c = std::cos(f.angle), s = std::sin(f.angle);
    return {dx * c + dy * s, -dx * s + dy * c};
}

// A piece on the board as a core widened by a radius: a disc is its centre,
// an oblong its axis, a box its four sides (and its inside).
struct Core {
    P pt[4];
    int32_t sides; // 1 a point or segment (pt[0]-pt[1]), 4 a box's sides
    double r;
};

P Out(const Frame& f, double x, double y) {
    if (f.angle == 0) return {f.cx + x, f.cy + y};
    const double c = std::cos(f.angle), s = std::sin(f.angle);
    return {f.cx + x * c - y * s, f.cy + x * s + y * c};
}

Core CoreOf(const PadPiece& p) {
    const Frame f = FrameOf(p);
    Core k{};
    if (Round(p.code)) {
        k.pt[0] = k.pt[1] = {f.cx, f.cy};
        k.sides = 1;
        k.r = f.hw;
    } else if (Oblong(p.code)) {
        k.r = std::min(f.hw, f.hh);
        k.pt[0] = Out(f, -(f.hw - k.r), -(f.hh - k.r));
        k.pt[1] = Out(f, f.hw - k.r, f.hh - k.r);
        k.sides = 1;
    } else {
        k.pt[0] = Out(f, -f.hw, -f.hh);
        k.pt[1] = Out(f, f.hw, -f.hh);
        k.pt[2] = Out(f, f.hw, f.hh);
        k.pt[3] = Out(f, -f.hw, f.hh);
        k.sides = 4;
    }
    return k;
}

// The core's segment i.
void Side(const Core& k, int32_t i, P* a, P* b) {
    *a = k.pt[i];
    *b = k.sides == 1 ? k.pt[1] : k.pt[(i + 1) % 4];
}

} // namespace

double PiecePieceDist(const PadPiece& a, const PadPiece& b) {
    const Core ka = CoreOf(a), kb = CoreOf(b);
    // A core point of one inside the other piece: they overlap.
    if (PieceSegDist(b, ka.pt[0].x, ka.pt[0].y, ka.pt[0].x, ka.pt[0].y) <= ka.r ||
        PieceSegDist(a, kb.pt[0].x, kb.pt[0].y, kb.pt[0].x, kb.pt[0].y) <= kb.r)
        return 0;
    double best = HUGE_VAL;
    for (int32_t i = 0; i < ka.sides; ++i)
        for (int32_t j = 0; j < kb.sides; ++j) {
            P a1, a2, b1, b2;
            Side(ka, i, &a1, &a2);
            Side(kb, j, &b1, &b2);
            best = std::min(best, SegSeg(a1, a2, b1, b2));
        }
    return std::max(0.0, best - ka.r - kb.r);
}

double PieceSegDist(const PadPiece& p, double x1, double y1, double x2, double y2) {
    const Frame f = FrameOf(p);
    const P a = Into(f, x1, y1), b = Into(f, x2, y2);
    if (Round(p.code)) return std::max(0.0, PtSeg({0, 0}, a, b) - f.hw);
    if (Oblong(p.code)) {
        const double r = std::min(f.hw, f.hh);
        const P e{f.hw - r, f.hh - r};
        return std::max(0.0, SegSeg(a, b, {-e.x, -e.y}, e) - r);
    }
    return SegBox(a, b, f.hw, f.hh);
}

double PieceBoxDist(const PadPiece& p, int32_t bx1, int32_t by1, int32_t bx2, int32_t by2) {
    // The piece's centre in the box: they overlap (a box corner in the
    // piece gives 0 below).
    const Frame f = FrameOf(p);
    if (f.cx >= bx1 && f.cx <= bx2 && f.cy >= by1 && f.cy <= by2) return 0;
    const double xs[2] = {double(bx1), double(bx2)}, ys[2] = {double(by1), double(by2)};
    const P c[4] = {{xs[0], ys[0]}, {xs[1], ys[0]}, {xs[1], ys[1]}, {xs[0], ys[1]}};
    double best = HUGE_VAL;
    for (int32_t i = 0; i < 4; ++i) {
        const P& a = c[i];
        const P& b = c[(i + 1) % 4];
        best = std::min(best, PieceSegDist(p, a.x, a.y, b.x, b.y));
    }
    return best;
}

double PiecesSegDist(const PadPieces& pieces, double x1, double y1, double x2, double y2) {
    double best = HUGE_VAL;
    for (int32_t i = 0; i < pieces.count; ++i)
        best = std::min(best, PieceSegDist(pieces.piece[i], x1, y1, x2, y2));
    return best;
}

double PiecesBoxDist(const PadPieces& pieces, int32_t bx1, int32_t by1, int32_t bx2, int32_t by2) {
    double best = HUGE_VAL;
    for (int32_t i = 0; i < pieces.count; ++i)
        best = std::min(best, PieceBoxDist(pieces.piece[i], bx1, by1, bx2, by2));
    return best;
}

double PiecesPiecesDist(const PadPieces& a, const PadPieces& b) {
    double best = HUGE_VAL;
    for (int32_t i = 0; i < a.count; ++i)
        for (int32_t j = 0; j < b.count; ++j)
            best = std::min(best, PiecePieceDist(a.piece[i], b.piece[j]));
    return best;
}
