// Maze storage, access, reset, save and the cost look-up of a cell. The
// checked MazeGet and MazeSet are for callers outside the hot loops; reset,
// save and marking work on whole rows through 256-byte tables.
#include "router/maze.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "db/dbheader.h"
#include "db/layers.h"
#include "db/pool.h"
#include "router/costs.h"
#include "router/layertab.h"
#include "router/mzinit.h"
#include "router/urstate.h"

namespace {

enum : ErrCode {
    kErrViaRow = 16906,
    kErrLayerCount = 2169004,
    kErrGetX = 2169010,
    kErrNx = 2169011,
    kErrGetY = 2169012,
    kErrNy = 2169013,
    kErrGetLayer = 2169014,
    kErrGetEnabled = 2169015,
    kErrSetX = 2169020,
    kErrSetLayer = 2169021,
    kErrSetY = 2169022,
    kErrSetEnabled = 2169023,
    kErrSaveNoCopy = 2169024,
    kErrSaveInactive = 2169025,
    kErrSaveNoLayers = 2169026,
    kErrCostY = 2169027,
    kErrCostLayer = 2169028,
    kErrCostEnabled = 2169029,
    kErrCostX = 2169030,
    kErrRowAlloc = 2169040,
    kErrSavedAlloc = 2169041,
    kErrViaAlloc = 2169042,
    kErrUnmarkLayer = 2169081,
    kErrViaMarkLayer = 2169082,
    kErrBorderInactive = 2169087,
    kErrDbLayerIndex = 2169555,
};

int32_t DbLayers() {
    return std::clamp<int32_t>(DbHdr().layerCount, 0, kMaxLayers);
}

// Rows of rowBytes each into table[0..rows-1], several rows to a piece.
bool AllocRows(uint8_t** table, int32_t rows, int32_t rowBytes, ErrCode code) {
    int32_t pool = MzZonePool(1);
    int32_t perPiece = std::max<int32_t>(1, kMazeRowLimit / rowBytes);
    for (int32_t y = 0; y < rows; y += perPiece) {
        int32_t k = std::min(perPiece, rows - y);
        auto* piece = static_cast<uint8_t*>(PoolAlloc(k * rowBytes, pool, code));
        if (!piece) return false;
        for (int32_t i = 0; i < k; ++i)
            table[y + i] = piece + i * rowBytes;
    }
    return true;
}

[[noreturn]] void CheckCellFailed(int32_t x, int32_t y, int32_t layer, const ErrCode codes[4]) {
    if (x < 0 || x >= g_mzGrid.w) ErrReport(codes[0], x);
    if (y < 0 || y >= g_mzGrid.r) ErrReport(codes[1], y);
    if (layer < 1 || layer > DbLayers()) ErrReport(codes[2], layer);
    ErrReport(codes[3], layer);
}

// A cell inside the maze on an enabled layer passes at once; any other
// meets the checks one by one (CheckCellFailed), in their order.
inline void CheckCell(int32_t x, int32_t y, int32_t layer, const ErrCode codes[4]) {
    if (x >= 0 && x < g_mzGrid.w && y >= 0 && y < g_mzGrid.r && layer >= 1 && layer <= DbLayers() &&
        g_maze.mazeIndex[layer] && g_maze.rows)
        return;
    CheckCellFailed(x, y, layer, codes);
}

const ErrCode kGetCodes[4] = {kErrGetX, kErrGetY, kErrGetLayer, kErrGetEnabled};
const ErrCode kSetCodes[4] = {kErrSetX, kErrSetY, kErrSetLayer, kErrSetEnabled};
const ErrCode kCostCodes[4] = {kErrCostX, kErrCostY, kErrCostLayer, kErrCostEnabled};

uint8_t ViaByte(int32_t col, int32_t row, int32_t m) {
    if (col < 0 || col > g_mzGrid.nx || row < 0 || row > g_mzGrid.ny) return 0;
    return g_maze.via[row][(m - 1) * (g_mzGrid.nx + 1) + col];
}

// Fresh states for a maze of the given rows: every row counts as wholly
// written, and no span of written cells is kept.
void NewRowStates(uint8_t** reset, int32_t** lo, int32_t** hi, int32_t rows) {
    *reset = new uint8_t[size_t(rows)];
    std::memset(*reset, kMazeRowWritten, size_t(rows));
    *lo = new int32_t[size_t(rows)];
    *hi = new int32_t[size_t(rows)];
    std::fill(*lo, *lo + rows, INT32_MAX);
    std::fill(*hi, *hi + rows, INT32_MIN);
}

// Copies the states of the rows a save or restore copies (1 .. r - 2).
void CopyRowStates(const uint8_t* reset, const int32_t* lo, const int32_t* hi, uint8_t* toReset,
                   int32_t* toLo, int32_t* toHi) {
    const int32_t y1 = std::min(g_mzGrid.r - 2, g_maze.rowCount - 1);
    for (int32_t y = 1; y <= y1; ++y) {
        toReset[y] = reset[y];
        toLo[y] = lo[y];
        toHi[y] = hi[y];
    }
}

} // namespace

MazeState g_maze;

bool MazeActive() {
    return g_router.mazeNeeded != 0;
}

int32_t MazeAlloc() {
    const Sweep& s = CurSweep();
    bool active = MazeActive();
    if (g_verbose) {
        if (active)
            DebugPrint("MazeAlloc: %d active layers", int(s.usedLayers));
        else
            DebugPrint("MazeAlloc: maze not active");
    }
    const MzGridState& m = g_mzGrid;
    if (m.nx < kMazeMinN || m.nx > kMazeMaxNx) ErrReport(kErrNx, m.nx);
    if (m.ny < kMazeMinN || m.ny > kMazeMaxNy) ErrReport(kErrNy, m.ny);
    int32_t enabled = s.usedLayers;
    if (enabled < 0 || enabled > kMaxLayers) ErrReport(kErrLayerCount, enabled);

    MazeForget();
    for (int32_t l = 0; l < g_layerRecCount; ++l)
        g_layerRecs[l].mazeIndex = g_layerRecs[l].mazeOwner = 0;
    int32_t layers = 0;
    for (int32_t l = 1; l <= DbLayers(); ++l) {
        if ((LayerRef(l)->flags & kLayerNotRoutable) || !s.enable[l]) continue;
        ++layers;
        g_maze.mazeIndex[l] = layers;
        g_maze.mazeOwner[layers] = l;
        if (LayerRec* r = LayerRecOf(l)) r->mazeIndex = int16_t(layers);
        if (LayerRec* r = LayerRecOf(layers)) r->mazeOwner = int16_t(l);
    }
    g_maze.layers = layers;
    if (int64_t(enabled) * m.w >= kMazeRowLimit) return 0;
    if (int64_t(enabled) * (m.nx + 1) >= kMazeRowLimit) ErrReport(kErrViaRow, enabled);

    g_maze.rowCount = m.r;
    g_maze.viaRowCount = m.ny + 1;
    g_maze.rows = new uint8_t*[size_t(m.r)]();
    g_maze.saved = new uint8_t*[size_t(m.r)]();
    NewRowStates(&g_maze.rowReset, &g_maze.cellsLo, &g_maze.cellsHi, m.r);
    NewRowStates(&g_maze.savedReset, &g_maze.savedLo, &g_maze.savedHi, m.r);
    g_maze.via = new uint8_t*[size_t(m.ny + 1)]();
    if (!active || layers == 0) return 1;
    int32_t rowBytes = layers * m.w;
    if (!AllocRows(g_maze.rows, m.r, rowBytes, kErrRowAlloc)) return 0;
    if (!AllocRows(g_maze.saved, m.r, rowBytes, kErrSavedAlloc)) return 0;
    if (!AllocRows(g_maze.via, m.ny + 1, layers * (m.nx + 1), kErrViaAlloc)) return 0;
    return 1;
}

void MazeForget() {
    delete[] g_maze.rows;
    delete[] g_maze.saved;
    delete[] g_maze.rowReset;
    delete[] g_maze.cellsLo;
    delete[] g_maze.cellsHi;
    delete[] g_maze.savedReset;
    delete[] g_maze.savedLo;
    delete[] g_maze.savedHi;
    delete[] g_maze.via;
    g_maze = MazeState{};
}

void MazeTestReset() {
    MazeForget();
    g_mzGrid = MzGridState{};
}

void MazeBorder() {
    if (!MazeActive()) ErrReport(kErrBorderInactive, 0);
    if (!g_maze.rows || !g_maze.rows[0]) return;
    const int32_t w = g_mzGrid.w, r = g_mzGrid.r;
    MazeRowsWritten(0, r - 1);
    for (int32_t m = 1; m <= g_maze.layers; ++m) {
        for (int32_t y = 0; y < r; ++y) {
            uint8_t* row = g_maze.rows[y] + (m - 1) * w;
            bool inner = y >= kMazeBorder && y <= r - 1 - kMazeBorder;
            if (!inner) {
                std::memset(row, kCellBorder, size_t(w));
                continue;
            }
            std::memset(row, kCellBorder, kMazeBorder);
            std::memset(row + kMazeBorder, kCellFree, size_t(w - 2 * kMazeBorder));
            std::memset(row + w - kMazeBorder, kCellBorder, kMazeBorder);
        }
        int32_t slab = g_mzGrid.nx + 1;
        for (int32_t j = 0; j <= g_mzGrid.ny; ++j)
            std::memset(g_maze.via[j] + (m - 1) * slab, 0, size_t(slab));
    }
}

int32_t MazeGet(int32_t x, int32_t y, int32_t layer) {
    if (!MazeActive()) return 0;
    CheckCell(x, y, layer, kGetCodes);
    return MazeCellRead(x, y, g_maze.mazeIndex[layer]);
}

void MazeSet(int32_t x, int32_t y, int32_t layer, int32_t value) {
    if (!MazeActive()) return;
    CheckCell(x, y, layer, kSetCodes);
    *MazeCellPtr(x, y, g_maze.mazeIndex[layer]) = uint8_t(value);
}

namespace {

// MazeCellClass of a cell inside the maze on maze layer m.
int32_t CellClassAt(int32_t x, int32_t y, int32_t m) {
    int32_t c = MazeCellRead(x, y, m) & kCellMarks;
    int32_t cx = x >> 1, cy = y >> 1;
    bool oddX = x & 1, oddY = y & 1;
    if (oddX && oddY) {
        c |= ViaByte(cx, cy, m);
    } else if (oddY) {
        c |= ViaByte(cx - 1, cy, m) | ViaByte(cx, cy, m);
    } else if (oddX) {
        c |= ViaByte(cx, cy - 1, m) | ViaByte(cx, cy, m);
    } else {
        c |= ViaByte(cx - 1, cy - 1, m) | ViaByte(cx, cy - 1, m) | ViaByte(cx - 1, cy, m) |
             ViaByte(cx, cy, m);
    }
    return c;
}

} // namespace

int32_t MazeCellClass(int32_t x, int32_t y, int32_t layer) {
    if (!MazeActive() || !g_maze.rows || layer < 1 || layer > kMaxLayers) return 0;
    int32_t m = g_maze.mazeIndex[layer];
    if (!m || x < 0 || x >= g_mzGrid.w || y < 0 || y >= g_mzGrid.r) return 0;
    return CellClassAt(x, y, m);
}

int32_t MazeCellCost(int32_t x, int32_t y, int32_t layer, int32_t kind) {
    if (!MazeActive()) return 0;
    CheckCell(x, y, layer, kCostCodes);
    // The check leaves the cell inside the maze on an enabled layer.
    int32_t c = CellClassAt(x, y, g_maze.mazeIndex[layer]);
    const LayerRec* r = LayerRecOf(layer);
    if (kind >= kMoveViaFirst && kind <= kMoveViaLast) {
        int32_t to = kind <= g_maze.layers ? g_maze.mazeOwner[kind] : 0;
        return ViaCost(g_viaPair[layer][to]);
    }
    if (!r) return kCostUnknownMove;
    switch (kind) {
    case kMoveYPlus:
    case kMoveYMinus:
        return r->vert[c];
    case kMoveXPlus:
    case kMoveXMinus:
        return r->horz[c];
    case kMoveSeed:
        return 0;
    default:
        if (kind >= kMoveDiagFirst && kind <= kMoveDiagLast) return r->vert[c] + r->horz[c];
        return kCostUnknownMove;
    }
}

void MazeTranslate(uint8_t* bytes, const uint8_t* table, int32_t count) {
    // Eight cells a turn, read as one word: eight of one value (a stretch
    // of free or blocked cells) take one look-up, others are all looked up
    // before any is stored (a store could otherwise be the table's byte,
    // which the next look-up would read again).
    constexpr uint64_t kEachByte = 0x0101010101010101ull;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        const uint64_t first = word & 0xFF;
        if (word == first * kEachByte) {
            const uint64_t to = table[first] * kEachByte;
            std::memcpy(bytes + i, &to, sizeof to);
            continue;
        }
        uint8_t to[8];
        for (int32_t k = 0; k < 8; ++k)
            to[k] = table[bytes[i + k]];
        std::memcpy(bytes + i, to, sizeof to);
    }
    for (; i < count; ++i)
        bytes[i] = table[bytes[i]];
}

MazeResetRule MazeResetRuleFor(int32_t dropTemporary, int32_t dropRuleMarks) {
    const MzGoal* goal = Goal();
    const int32_t pass = goal ? std::clamp<int32_t>(goal->pass, 0, 4) : 0;
    MazeResetRule rule;
    rule.dropTemporary = dropTemporary != 0;
    rule.dropRuleMarks = dropRuleMarks != 0;
    rule.hops = CurSweep().retry[pass] < 100 && !(goal && goal->savedCopy);
    return rule;
}

void MazeResetTable(const MazeResetRule& rule, uint8_t table[256]) {
    for (int32_t i = 0; i < 256; ++i) {
        int32_t code = i & kCellCodeMask;
        int32_t out = 0;
        if (code == kCellRuleMark && !rule.dropTemporary && !rule.dropRuleMarks)
            out = kCellRuleMark;
        if (code == kCellTempMark && !rule.dropTemporary) out = kCellTempMark;
        if (code == kCellBlocked || code == kCellBorder) {
            table[i] = uint8_t(code); // 0x1D and 0x1F whole
            continue;
        }
        int32_t marks = i & kCellMarks;
        if (marks == kCellMarks && rule.dropRuleMarks) marks = kCellMark2;
        if (marks == kCellMark1) {
            if (rule.dropRuleMarks || (i & kCellLow6) == kCellOtherNet)
                out = kCellMark1 | kCellOtherNet;
            else
                out |= kCellMark1;
        } else if (marks == kCellMarks) {
            out |= kCellMarks;
        } else if (marks == kCellMark2) {
            if (rule.hops)
                out |= kCellMark2;
            else
                out = kCellMark2 | kCellOtherNet;
        }
        table[i] = uint8_t(out);
    }
}

namespace {

// Sixteen cells at a time: the reset's table written as byte-wise masks
// (each lane gives exactly the table's entry for its byte).
typedef uint8_t Cells16 __attribute__((vector_size(kResetLanes)));

Cells16 Splat(int32_t v) {
    Cells16 r;
    for (int32_t i = 0; i < kResetLanes; ++i)
        r[i] = uint8_t(v);
    return r;
}

// Lanes where the mask is set take a, the others b.
Cells16 Select(Cells16 mask, Cells16 a, Cells16 b) {
    return (a & mask) | (b & ~mask);
}

Cells16 Equal(Cells16 a, Cells16 b) {
    return reinterpret_cast<Cells16>(a == b);
}

// The reset's lanes for one rule, given as template arguments so that the
// masks a rule fixes fold away (each rule has its own loop).
template <bool kDropTemp, bool kDropRule, bool kHops> struct ResetLanes {
    // A cell keeps its kept code (a rule or temporary mark) and its mark
    // bits, with three exceptions: a first-kind mark alone turns the cell
    // into an other-net cell when rule marks go or the cell already is one;
    // without hop re-routes a second-kind mark does so too; blocked and
    // border cells keep their code whole.
    __attribute__((always_inline)) static Cells16 Translate(Cells16 v) {
        const Cells16 code = v & Splat(kCellCodeMask);
        Cells16 marks = v & Splat(kCellMarks);
        Cells16 base = Splat(0);
        if constexpr (!kDropTemp && !kDropRule)
            base = Equal(code, Splat(kCellRuleMark)) & Splat(kCellRuleMark);
        if constexpr (!kDropTemp) base |= Equal(code, Splat(kCellTempMark)) & Splat(kCellTempMark);
        // Both marks, with rule marks dropped, leave the second kind.
        if constexpr (kDropRule) marks ^= Equal(marks, Splat(kCellMarks)) & Splat(kCellMark1);
        Cells16 out = base | marks;
        if constexpr (kDropRule) {
            out = Select(Equal(marks, Splat(kCellMark1)), Splat(kCellMark1 | kCellOtherNet), out);
        } else {
            // (The first mark alone on an other-net cell has no kept code.)
            out |= Equal(v, Splat(kCellMark1 | kCellOtherNet)) & Splat(kCellOtherNet);
        }
        if constexpr (!kHops)
            out = Select(Equal(marks, Splat(kCellMark2)), Splat(kCellMark2 | kCellOtherNet), out);
        // Codes 29 and 31 are the two whose bits cover 0x1D.
        static_assert(kCellBlocked == 0x1D && kCellBorder == 0x1F);
        const Cells16 fixed = Equal(v & Splat(kCellBlocked), Splat(kCellBlocked));
        return Select(fixed, code, out);
    }

    static void Cells(uint8_t* bytes, int32_t count) {
        // The last lane, taken before the whole lanes overwrite any of its
        // cells, covers the cells after them.
        Cells16 tail;
        std::memcpy(&tail, bytes + count - kResetLanes, sizeof tail);
        tail = Translate(tail);
        for (int32_t i = 0; i + kResetLanes <= count; i += kResetLanes) {
            Cells16 v;
            std::memcpy(&v, bytes + i, sizeof v);
            v = Translate(v);
            std::memcpy(bytes + i, &v, sizeof v);
        }
        std::memcpy(bytes + count - kResetLanes, &tail, sizeof tail);
    }
};

template <int32_t kIndex> void ResetLaneCells(uint8_t* bytes, int32_t count) {
    ResetLanes<(kIndex & 1) != 0, (kIndex & 2) != 0, (kIndex & 4) != 0>::Cells(bytes, count);
}

} // namespace

void MazeResetCells(uint8_t* bytes, int32_t count, const MazeResetRule& rule,
                    const uint8_t table[256]) {
    if (count < kResetLanes) {
        MazeTranslate(bytes, table, count);
        return;
    }
    // One loop per rule, in the order of MazeResetRuleIndex.
    static void (*const kLoops[])(uint8_t*, int32_t) = {
        ResetLaneCells<0>, ResetLaneCells<1>, ResetLaneCells<2>, ResetLaneCells<3>,
        ResetLaneCells<4>, ResetLaneCells<5>, ResetLaneCells<6>, ResetLaneCells<7>};
    kLoops[MazeResetRuleIndex(rule)](bytes, count);
}

void MazeRowsWritten(int32_t y0, int32_t y1) {
    if (!g_maze.rowReset) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, g_maze.rowCount - 1);
    if (y0 > y1) return;
    std::memset(g_maze.rowReset + y0, kMazeRowWritten, size_t(y1 - y0 + 1));
    std::memset(g_maze.savedReset + y0, kMazeRowWritten, size_t(y1 - y0 + 1));
}

void MazeCellsWritten(int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    if (!g_maze.rowReset || x0 > x1) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, g_maze.rowCount - 1);
    // A row written whole has its columns ignored (and set anew by its next
    // reset), so the columns are widened whatever the row's state, in both
    // copies' row states while a save is open.
    for (int32_t copy = 0; copy < (g_maze.savedTracked ? 2 : 1); ++copy) {
        int32_t* const cellsLo = copy ? g_maze.savedLo : g_maze.cellsLo;
        int32_t* const cellsHi = copy ? g_maze.savedHi : g_maze.cellsHi;
        for (int32_t y = y0; y <= y1; ++y) {
            cellsLo[y] = std::min(cellsLo[y], x0);
            cellsHi[y] = std::max(cellsHi[y], x1);
        }
    }
}

int32_t MazeResetRuleIndex(const MazeResetRule& rule) {
    return (rule.dropTemporary ? 1 : 0) | (rule.dropRuleMarks ? 2 : 0) | (rule.hops ? 4 : 0);
}

namespace {

enum : int32_t { kResetRules = 8 };

// Which resets leave the results of which as they are: kept[a][b] when
// rule b maps every byte rule a can give to itself, so a row that holds
// rule a's results and was not written since needs no work under rule b.
struct ResetKeeps {
    bool kept[kResetRules][kResetRules] = {};
    ResetKeeps() {
        uint8_t tables[kResetRules][256];
        for (int32_t i = 0; i < kResetRules; ++i)
            MazeResetTable(MazeResetRule{(i & 1) != 0, (i & 2) != 0, (i & 4) != 0}, tables[i]);
        for (int32_t a = 0; a < kResetRules; ++a)
            for (int32_t b = 0; b < kResetRules; ++b) {
                bool keeps = true;
                for (int32_t v = 0; v < 256 && keeps; ++v) {
                    const uint8_t out = tables[a][v];
                    keeps = tables[b][out] == out;
                }
                kept[a][b] = keeps;
            }
    }
};

const ResetKeeps& Keeps() {
    static const ResetKeeps keeps;
    return keeps;
}

} // namespace

void MazeReset(int32_t dropTemporary, int32_t dropRuleMarks) {
    if (!MazeActive() || !g_maze.rows || !g_maze.layers) return;
    if (g_verbose) DebugPrint("MazeReset: Reseting");
    const MazeResetRule rule = MazeResetRuleFor(dropTemporary, dropRuleMarks);
    const int32_t index = MazeResetRuleIndex(rule);
    const ResetKeeps& keeps = Keeps();
    uint8_t table[256];
    MazeResetTable(rule, table);
    const int32_t w = g_mzGrid.w;
    // The inner columns 1 .. w - 2 are reset; a row's written columns are
    // widened to a whole lane where the row has room, as a kept cell
    // translates to itself.
    const int32_t first = 1, last = w - 2;
    for (int32_t y = 1; y <= g_mzGrid.r - 2; ++y) {
        const bool tracked = g_maze.rowReset && y < g_maze.rowCount;
        int32_t x0 = first, x1 = last;
        if (tracked && g_maze.rowReset[y] != kMazeRowWritten &&
            keeps.kept[g_maze.rowReset[y]][index]) {
            x0 = std::max(g_maze.cellsLo[y], first);
            x1 = std::min(g_maze.cellsHi[y], last);
            if (x0 > x1) continue;
            if (x1 - x0 + 1 < kResetLanes) {
                x1 = std::min(x0 + kResetLanes - 1, last);
                x0 = std::max(x1 - kResetLanes + 1, first);
            }
        }
        for (int32_t m = 0; m < g_maze.layers; ++m)
            MazeResetCells(g_maze.rows[y] + m * w + x0, x1 - x0 + 1, rule, table);
        if (tracked) {
            g_maze.rowReset[y] = uint8_t(index);
            g_maze.cellsLo[y] = INT32_MAX;
            g_maze.cellsHi[y] = INT32_MIN;
        }
    }
    if (g_verbose) DebugPrint("MazeReset: Complete");
}

void MazeSave(int32_t save) {
    if (!g_maze.saved || !g_maze.saved[0]) ErrReport(kErrSaveNoCopy, save);
    if (!MazeActive()) ErrReport(kErrSaveInactive, save);
    if (!g_maze.layers) ErrReport(kErrSaveNoLayers, save);
    MzGoal* goal = Goal();
    size_t bytes = size_t(g_maze.layers) * size_t(g_mzGrid.w);
    if (save) {
        if (goal) goal->savedGoalObj = goal->objIndex;
        for (int32_t y = 1; y <= g_mzGrid.r - 2; ++y)
            std::memcpy(g_maze.saved[y], g_maze.rows[y], bytes);
        if (g_maze.rowReset) {
            CopyRowStates(g_maze.rowReset, g_maze.cellsLo, g_maze.cellsHi, g_maze.savedReset,
                          g_maze.savedLo, g_maze.savedHi);
            g_maze.savedTracked = true;
        }
    } else {
        if (goal) goal->savedGoalObj = 0;
        for (int32_t y = 1; y <= g_mzGrid.r - 2; ++y)
            std::swap(g_maze.saved[y], g_maze.rows[y]);
        // The rows' states go with them; those of the rows now saved are
        // no longer kept.
        if (g_maze.rowReset) {
            CopyRowStates(g_maze.savedReset, g_maze.savedLo, g_maze.savedHi, g_maze.rowReset,
                          g_maze.cellsLo, g_maze.cellsHi);
            std::memset(g_maze.savedReset, kMazeRowWritten, size_t(g_maze.rowCount));
            g_maze.savedTracked = false;
        }
    }
}

void MazeUnmarkRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t layer) {
    if (layer < 1 || layer > kMaxLayers || !g_maze.mazeIndex[layer])
        ErrReport(kErrUnmarkLayer, layer);
    if (!MazeActive() || !g_maze.rows || !g_maze.rows[0]) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, g_mzGrid.w - 1);
    y1 = std::min(y1, g_mzGrid.r - 1);
    const MzGoal* goal = Goal();
    bool both = goal && goal->savedCopy && g_maze.saved && g_maze.saved[0];
    MazeCellsWritten(x0, x1, y0, y1);
    int32_t base = (g_maze.mazeIndex[layer] - 1) * g_mzGrid.w;
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t copy = 0; copy < (both ? 2 : 1); ++copy) {
            uint8_t* row = (copy ? g_maze.saved[y] : g_maze.rows[y]) + base;
            for (int32_t x = x0; x <= x1; ++x)
                row[x] = (row[x] & kCellLow6) == kCellOtherNet ? uint8_t(kCellFree)
                                                               : uint8_t(row[x] & kCellLow6);
        }
}

void ViaBlockMarkRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t layer, int32_t bits) {
    if (layer < 1 || layer > DbLayers()) ErrReport(kErrViaMarkLayer, layer);
    int32_t m = g_maze.mazeIndex[layer];
    if (!MazeActive() || !m || !g_maze.via || !g_maze.via[0]) return;
    int32_t c0 = std::max(x0 / 2, 0), c1 = std::min(g_mzGrid.nx, (x1 - 1) >> 1);
    int32_t r0 = std::max(y0 / 2, 0), r1 = std::min(g_mzGrid.ny, (y1 - 1) >> 1);
    int32_t base = (m - 1) * (g_mzGrid.nx + 1);
    for (int32_t j = r0; j <= r1; ++j)
        for (int32_t i = c0; i <= c1; ++i)
            g_maze.via[j][base + i] = uint8_t(g_maze.via[j][base + i] | bits);
}

int32_t LayerMazeIndex(int32_t layer) {
    if (layer < 0 || layer > kMaxLayers) return 0;
    return g_maze.mazeIndex[layer];
}

int32_t MazeLayerDbLayer(int32_t index) {
    if (index < 1 || index > kMazeDbLayerMax) ErrReport(kErrDbLayerIndex, index);
    return g_maze.mazeOwner[index];
}
