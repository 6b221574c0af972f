// The maze (MazeGrid): one byte per half-grid cell per maze layer over the
// routing window, with a blocked border of 12 cells, a saved second copy
// and one via-block byte per grid square per maze layer.
//
// Row y of the maze holds every maze layer side by side (layer m at bytes
// (m - 1) x W ..); consecutive rows share one pool piece, several rows to a
// piece, so whole-row work runs over contiguous memory. The row-pointer
// tables hold exactly the rows of the window (2 ny + 1 maze rows, ny + 1
// via-block rows) and live outside the pools.
#pragma once
#include <algorithm>
#include <cstdint>

#include "db/err.h"
#include "router/mzgrid.h"

// Cell codes (low five bits) and bits of a maze cell.
enum : uint8_t {
    kCellFree = 0,
    kCellSeedMove = 25,
    kCellRuleMark = 27,
    kCellTempMark = 28,
    kCellBlocked = 29,
    kCellOtherNet = 30,
    kCellBorder = 31,
    kCellCodeMask = 0x1F,
    kCellSide = 0x20,  // reached from the gap's first (source) end
    kCellMark2 = 0x40, // route mark of the second kind
    kCellMark1 = 0x80, // route mark of the first kind
    kCellMarks = 0xC0,
    kCellLow6 = 0x3F,
};

// Move kinds of the cost look-up.
enum : int32_t {
    kMoveViaFirst = 1,
    kMoveViaLast = 16,
    kMoveYPlus = 17,
    kMoveXPlus = 18,
    kMoveYMinus = 19,
    kMoveXMinus = 20,
    kMoveDiagFirst = 21,
    kMoveDiagLast = 24,
    kMoveSeed = 25,
};

enum : int32_t {
    kMazeRowLimit = 65408, // a maze or via-block row stays below this (one pool piece)
    kMazeDbLayerMax = 16,  // MazeLayerDbLayer answers maze indexes 1..16
};

// The maze's state, readable by the router's hot loops.
struct MazeState {
    uint8_t** rows = nullptr;  // R rows, or null
    uint8_t** saved = nullptr; // R rows of the saved copy, or null
    uint8_t** via = nullptr;   // ny + 1 via-block rows, or null
    int32_t rowCount = 0;      // rows in the tables
    int32_t viaRowCount = 0;
    int32_t layers = 0;         // maze layers numbered
    // Per maze row, the reset rule (MazeResetRule's index) whose results
    // the row's cells hold, or kMazeRowWritten when the whole row may have
    // been written since; with a rule, the columns cellsLo..cellsHi of the
    // row (of every maze layer; none when lo > hi) may have been written
    // since and hold anything. Kept only for MazeReset, which skips the
    // cells the new reset would leave as they are. Anything that writes a
    // maze row goes through MazeCellPtr, MazeCellWritten, MazeCellsWritten
    // or MazeRowsWritten first. The saved copy's rows have states of their
    // own, which travel with them when the maze is saved or restored: from
    // a save to the restore those calls widen them alike (a write into
    // either copy is made through them); else they stand for rows written
    // whole.
    uint8_t* rowReset = nullptr;
    int32_t* cellsLo = nullptr;
    int32_t* cellsHi = nullptr;
    uint8_t* savedReset = nullptr; // the same for the rows of the saved copy
    int32_t* savedLo = nullptr;
    int32_t* savedHi = nullptr;
    bool savedTracked = false;  // the saved copy's states are kept (a save is open)
    int32_t mazeIndex[32] = {}; // database layer -> maze index (0 none)
    int32_t mazeOwner[32] = {}; // maze index -> database layer
};
extern MazeState g_maze;

// True while the maze is active (the router's maze option).
bool MazeActive();

int32_t MazeAlloc();
// Forgets the rows and the tables (the rows' memory goes with the zone).
void MazeForget();
void MazeBorder();
int32_t MazeGet(int32_t x, int32_t y, int32_t layer);
void MazeSet(int32_t x, int32_t y, int32_t layer, int32_t value);
int32_t MazeCellClass(int32_t x, int32_t y, int32_t layer);
int32_t MazeCellCost(int32_t x, int32_t y, int32_t layer, int32_t kind);
void MazeReset(int32_t dropTemporary, int32_t dropRuleMarks);
// What a reset keeps: the two drop arguments and whether route marks of the
// second kind survive (a pass with hop re-routes and no saved copy).
struct MazeResetRule {
    bool dropTemporary = false, dropRuleMarks = false, hops = false;
};
// The rule as a number 0..7 (the row state MazeReset keeps).
int32_t MazeResetRuleIndex(const MazeResetRule& rule);
enum : int32_t { kResetLanes = 16 }; // cells translated together
MazeResetRule MazeResetRuleFor(int32_t dropTemporary, int32_t dropRuleMarks);
// The reset as a 256-byte table: each cell byte's value after the reset.
void MazeResetTable(const MazeResetRule& rule, uint8_t table[256]);
// Resets count cells; the result equals MazeTranslate with the rule's table.
void MazeResetCells(uint8_t* bytes, int32_t count, const MazeResetRule& rule,
                    const uint8_t table[256]);
void MazeSave(int32_t save);
void MazeUnmarkRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t layer);
void ViaBlockMarkRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t layer, int32_t bits);
// Replaces each byte by the table's entry for it.
void MazeTranslate(uint8_t* bytes, const uint8_t* table, int32_t count);
// The maze index of a database layer (0 none).
int32_t LayerMazeIndex(int32_t layer);
// The database layer of maze index 1..16.
int32_t MazeLayerDbLayer(int32_t index);

// Marking copper into the maze (modes 0 and 1; net decides the table).
void MazeMarkSeg(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t layer, int32_t halfWidth,
                 int32_t mode, int32_t net);
void MazeMarkRow(int32_t x0, int32_t x1, int32_t row, int32_t layer, int32_t mode, int32_t net);
// Between the two, row marks are kept and put in at the close, each cell of
// their joined runs once (as marking it once or more leaves it). Only row
// marks may come while the gather is open: nothing reads or marks the maze
// another way.
void MazeMarkGatherOpen();
void MazeMarkGatherClose();
void MazeMarkColumn(int32_t y0, int32_t y1, int32_t column, int32_t layer, int32_t mode,
                    int32_t net);
void MazeMarkDiagonal(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t layer, int32_t mode,
                      int32_t net);
void MazeMarkLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t layer, int32_t halfWidth,
                  int32_t net);
void MazeMarkRoundBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t layer, int32_t radius,
                      int32_t net);
// Marks the copper of a fixed pad on every cell whose centre lies in it:
// the core box x0, y0 .. x1, y1 (a point or a run when it is flat) and
// the cells nearer to it than the radius. The row and box marking keep to
// whole grid lines, and a pad narrower than the grid, or off it, would
// leave cells of its copper, at times all of them, free.
void MazeMarkPadCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t layer, int32_t radius,
                      int32_t net);
// The 256-byte marking table for a net relation and mode.
const uint8_t* MazeMarkTable(bool goalNet, int32_t mode);

enum : uint8_t { kMazeRowWritten = 0xFF };

// Rows y0..y1 (clamped to the maze) may have been written.
void MazeRowsWritten(int32_t y0, int32_t y1);
// The cells of columns x0..x1 in rows y0..y1 (both clamped to the maze), on
// any maze layer, may have been written.
void MazeCellsWritten(int32_t x0, int32_t x1, int32_t y0, int32_t y1);

// Cell (x, y) of some maze layer may have been written.
inline void MazeCellWritten(int32_t x, int32_t y) {
    if (!g_maze.rowReset || y < 0 || y >= g_maze.rowCount) return;
    // (The columns of a row written whole are not read.)
    g_maze.cellsLo[y] = std::min(g_maze.cellsLo[y], x);
    g_maze.cellsHi[y] = std::max(g_maze.cellsHi[y], x);
    if (!g_maze.savedTracked) return;
    g_maze.savedLo[y] = std::min(g_maze.savedLo[y], x);
    g_maze.savedHi[y] = std::max(g_maze.savedHi[y], x);
}

// The address of a cell (no checks); the cell counts as written.
inline uint8_t* MazeCellPtr(int32_t x, int32_t y, int32_t mazeIndex) {
    MazeCellWritten(x, y);
    return g_maze.rows[y] + (mazeIndex - 1) * g_mzGrid.w + x;
}

// A cell's value (no checks); a read leaves the row's written columns as
// they are.
inline uint8_t MazeCellRead(int32_t x, int32_t y, int32_t mazeIndex) {
    return g_maze.rows[y][(mazeIndex - 1) * g_mzGrid.w + x];
}
