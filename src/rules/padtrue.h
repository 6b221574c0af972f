// True distances from copper to the pieces of a placed pad, in floating
// point: a segment (a point when its ends meet) and a box against a round,
// square, rectangular, oblong or oval piece, turned by any angle or not.
// Nothing is rounded before the distance is taken, so a clearance compared
// with these is decided by the pad's real outline, not by the rounding of
// a turned shape into integers. 0 when the copper touches or overlaps.
#pragma once
#include <cstdint>

#include "db/paddist.h"

double PieceSegDist(const PadPiece& p, double x1, double y1, double x2, double y2);
double PieceBoxDist(const PadPiece& p, int32_t bx1, int32_t by1, int32_t bx2, int32_t by2);
// Between two pieces (of two pads).
double PiecePieceDist(const PadPiece& a, const PadPiece& b);
// The least over the pieces (a huge value when there is none).
double PiecesSegDist(const PadPieces& pieces, double x1, double y1, double x2, double y2);
double PiecesBoxDist(const PadPieces& pieces, int32_t bx1, int32_t by1, int32_t bx2, int32_t by2);
double PiecesPiecesDist(const PadPieces& a, const PadPieces& b);
