// The wavefront queue (bucket queue of node stacks in pieces, with a bitmap
// of non-empty buckets), seeding one cell, and the expansion routines
// FastRun and WaveRun. The queue keeps its entry count equal to the nodes
// held in buckets; every piece is in one bucket's stack, on the free list
// or not yet used. The expansion reads cells through the maze's row
// pointers (the 12-cell border keeps every neighbour of a cell it can reach
// inside the maze) and never allocates.
#include "router/wave.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "db/dbheader.h"
#include "db/pool.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "router/costs.h"
#include "router/layertab.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/mzinit.h"
#include "router/objtable.h"
#include "router/seedtable.h"
#include "router/urstate.h"
#include "router/viamap.h"

namespace {

enum : ErrCode {
    kAllocQuiet = 0, // a failed allocation answers null without an alert
    kErrNodeX = 2170040,
    kErrNodeY = 2170042,
    kErrNodeLayer = 2170046,
    kErrNodeMaze = 2170048,
    kErrNoQueueSeed = 2170056,
    kErrResetLeft = 2170060,
    kErrNotLoaded = 2170080,
    kErrNoQueueRun = 2170081,
    kErrNoChunk = 2170084,
    kErrWaveRunCell = 2170092,
    kErrFastRunCell = 2170093,
};

enum : int32_t {
    kBitmapWords = kWaveBuckets / 64,
    kRunShift = 8,
    kPassFast = 0x0400, // pass flag of a FAST pass
    kPassLast = 4,
    // Via-map bits that keep a via off a point.
    kViaAllowSeen = kViaOnPad | kViaTemp | kViaEdgeReach,
};
static_assert((kWaveBuckets & kWaveBucketMask) == 0);
static_assert(kWaveChunksPerRun == 1 << kRunShift);

// A piece of one bucket's stack (128 bytes): the bucket's last-queued node
// is the top node of its top piece, and every piece below the top is full.
struct WaveChunk {
    WaveChunk* below; // the piece under this one, null at the bottom
    uint32_t count;   // nodes held, 1..kWaveChunkNodes while in a bucket
    uint32_t spare;
    WaveNode node[kWaveChunkNodes];
};
static_assert(sizeof(WaveChunk) == 128);

struct WaveQueue {
    bool ready = false;
    WaveChunk** tops = nullptr; // 4,096 bucket tops: each bucket's top piece, or null
    WaveChunk** runs = nullptr; // piece runs
    int32_t nodeCount = 0;      // nodes the queue holds at most
    int32_t chunkCount = 0;     // pieces made
    WaveChunk* freeChunk = nullptr;
    int32_t freshChunk = 0; // pieces from this index on were never used
    int32_t entries = 0;
    int32_t current = 0; // bucket index, not wrapped
    int16_t lastSteal = 0;
    uint64_t bitmap[kBitmapWords] = {};
    int64_t pops = 0;
    bool boundCut = false; // the last expansion refused a move over the cost bound
    bool seeding = false;  // the seed table may be active (started, not stopped here since)
};
WaveQueue q;
int64_t s_stepsTotal = 0; // nodes popped since the program started

inline void StartSeeds() {
    SeedTableStart();
    q.seeding = true;
}
inline void StopSeeds() {
    if (!q.seeding) return;
    SeedTableStop();
    q.seeding = false;
}

inline WaveChunk* Chunk(int32_t i) {
    return &q.runs[i >> kRunShift][i & (kWaveChunksPerRun - 1)];
}

inline void BucketSet(int32_t b) {
    q.bitmap[b >> 6] |= uint64_t(1) << (b & 63);
}
inline void BucketClear(int32_t b) {
    q.bitmap[b >> 6] &= ~(uint64_t(1) << (b & 63));
}

// The first non-empty bucket after word w of the bitmap (cyclic, w itself
// last), as an offset from b; -1 when all are empty.
int32_t NextBucketOffsetAfter(int32_t b, int32_t w) {
    for (int32_t i = 0; i < kBitmapWords; ++i) {
        w = (w + 1) & (kBitmapWords - 1);
        if (uint64_t word = q.bitmap[w]) {
            int32_t found = ((w << 6) | std::countr_zero(word));
            return (found - b) & kWaveBucketMask;
        }
    }
    return -1;
}

// The first non-empty bucket at or after b (cyclic), as an offset from b;
// -1 when all are empty.
inline int32_t NextBucketOffset(int32_t b) {
    int32_t w = b >> 6;
    uint64_t word = q.bitmap[w] & (~uint64_t(0) << (b & 63));
    if (!word) return NextBucketOffsetAfter(b, w);
    int32_t found = ((w << 6) | std::countr_zero(word));
    return (found - b) & kWaveBucketMask;
}

// A piece for the top of a bucket: the last one released, else a new one.
// The pieces made cover every bucket's partly filled top piece beside the
// full ones all nodes can fill.
inline WaveChunk* TakeChunk() {
    WaveChunk* k = q.freeChunk;
    if (k) {
        q.freeChunk = k->below;
        return k;
    }
    if (q.freshChunk >= q.chunkCount) ErrReport(kErrNoChunk, q.chunkCount);
    return Chunk(q.freshChunk++);
}

// Releases the top piece of bucket b, which the last node has left (out of
// the line of the node taking, which seldom empties a piece).
void DropTop(int32_t b) {
    WaveChunk* k = q.tops[b];
    q.tops[b] = k->below;
    k->below = q.freeChunk;
    q.freeChunk = k;
    if (!q.tops[b]) BucketClear(b);
}

// Unlinks the top node of non-empty bucket b.
inline WaveNode BucketTake(int32_t b) {
    WaveChunk* k = q.tops[b];
    WaveNode n = k->node[--k->count];
    if (k->count == 0) DropTop(b);
    return n;
}

constexpr uint8_t ClassOf(int32_t side, int32_t byte) {
    int32_t low = byte & kCellLow6;
    if ((low & kCellCodeMask) == kCellReMark) return kClassFree;
    if (low == 0 || low == kDirSide) return kClassFree;
    if (low >= 0x01 && low <= 0x1A) return side ? kClassMeet : kClassOwn;
    if (low >= 0x21 && low <= 0x3A) return side ? kClassOwn : kClassMeet;
    if (low == 0x1D || low >= 0x3B) return kClassBad;
    return kClassBlocked;
}

struct ClassTables {
    uint8_t t[2][256];
    constexpr ClassTables() : t() {
        for (int32_t s = 0; s < 2; ++s)
            for (int32_t b = 0; b < 256; ++b)
                t[s][b] = ClassOf(s, b);
    }
};
constexpr ClassTables kClassTables;

int32_t LayerCount() {
    return std::clamp<int32_t>(DbHdr().layerCount, 0, kMaxLayers);
}

void CheckNode(int32_t x, int32_t y, int32_t layer) {
    if (x < 2 || x > g_mzGrid.w - 2) ErrReport(kErrNodeX, x);
    if (y < 2 || y > g_mzGrid.r - 2) ErrReport(kErrNodeY, y);
    if (layer < 1 || layer > LayerCount()) ErrReport(kErrNodeLayer, layer);
    if (!g_maze.mazeIndex[layer]) ErrReport(kErrNodeMaze, layer);
}

// A node on top of bucket (current + cost) mod 4,096. With every node
// queued, the top node of a bucket found from a moving probe is stolen.
inline WaveNode& Push(int32_t cost) {
    if (q.entries >= q.nodeCount) {
        int32_t from = (q.lastSteal + kWaveStealStride) & kWaveBucketMask;
        int32_t b = (from + NextBucketOffset(from)) & kWaveBucketMask;
        q.lastSteal = int16_t(b);
        StopSeeds(); // the stolen node may have been a recorded seed
        BucketTake(b);
        --q.entries;
    }
    int32_t b = (q.current + cost) & kWaveBucketMask;
    WaveChunk* k = q.tops[b];
    if (!k || k->count == kWaveChunkNodes) {
        WaveChunk* top = k;
        k = TakeChunk();
        k->below = top;
        k->count = 0;
        q.tops[b] = k;
        BucketSet(b);
    }
    ++q.entries;
    return k->node[k->count++];
}

// Takes the top node of the first non-empty bucket from the current one on;
// the caller stops the seed table and counts the node.
inline bool TakeNext(WaveNode* out) {
    if (--q.entries < 0) {
        q.entries = 0;
        return false;
    }
    int32_t off = NextBucketOffset(q.current & kWaveBucketMask);
    if (off < 0) { // the count and the buckets disagree: nothing to take
        q.entries = 0;
        return false;
    }
    q.current += off;
    *out = BucketTake(q.current & kWaveBucketMask);
    return true;
}

// Counts nodes taken into the queue's figures.
inline void CountTaken(int64_t count) {
    q.pops += count;
    s_stepsTotal += count;
}

inline bool Pop(WaveNode* out) {
    if (!TakeNext(out)) return false;
    StopSeeds(); // the expansion has begun
    CountTaken(1);
    return true;
}

// ---- expansion ---------------------------------------------------------------

// A via a node may take from its layer.
struct ViaStep {
    int32_t layer, cellBase, type, cost; // cellBase: the offset of its maze layer in a row
};
struct LayerSteps {
    int32_t count = 0;
    ViaStep step[kLayerSlots];
};

// The layer context of the expansion: per database layer its maze index,
// cost tables, the vias it may change by and the offsets of its maze layer
// in a maze row and in a via-block row, with the maze's row tables.
struct RunContext {
    const LayerRec* rec[kLayerSlots] = {};
    int32_t maze[kLayerSlots] = {};
    int32_t cellBase[kLayerSlots] = {};
    int32_t viaBase[kLayerSlots] = {};
    LayerSteps vias[kLayerSlots];
    uint8_t* const* rows = nullptr;
    uint8_t* const* via = nullptr;
};

// The offsets of maze layer m in a maze row and in a via-block row.
inline int32_t CellBase(int32_t m) {
    return (m - 1) * g_mzGrid.w;
}
inline int32_t ViaBase(int32_t m) {
    return (m - 1) * (g_mzGrid.nx + 1);
}

void BuildContext(RunContext* c) {
    const MzGoal& g = *Goal();
    int32_t layers = LayerCount();
    c->rows = g_maze.rows;
    c->via = g_maze.via;
    for (int32_t l = 1; l <= layers; ++l) {
        c->rec[l] = LayerRecOf(l);
        c->maze[l] = g_maze.mazeIndex[l];
        c->cellBase[l] = CellBase(c->maze[l]);
        c->viaBase[l] = ViaBase(c->maze[l]);
        c->vias[l].count = 0;
        if (!c->maze[l]) continue;
        for (int32_t i = 1; i <= layers; ++i) {
            int32_t t = g_viaPair[l][i];
            if (!t || !g_maze.mazeIndex[i] || !g.layerAllowed[i]) continue;
            c->vias[l].step[c->vias[l].count++] = {i, CellBase(g_maze.mazeIndex[i]), t, ViaCost(t)};
        }
    }
}

// One maze layer around a node as the expansion reads it: the layer's cells
// in the node's row and the rows next to it (two rows either side at a full
// point), and its via-block bytes. The row pointers are taken once per node,
// so the stores of the expansion do not make them read again.
struct LayerView {
    uint8_t* row[5]; // maze rows y - 2 .. y + 2 at the layer's first cell
    uint8_t* const* via;
    int32_t viaBase; // the offset of the layer in a via-block row
    int32_t y;

    // A cell at most one row from the node's, or two at a full point.
    uint8_t* Cell(int32_t cx, int32_t cy) const { return row[cy - y + 2] + cx; }
    // The cost class of a cell: its two mark bits with the via-block bytes
    // of the grid squares it touches.
    int32_t CostClass(int32_t x, int32_t cy, uint8_t cell) const {
        int32_t cls = cell & kCellMarks;
        int32_t cx = x >> 1, vy = cy >> 1;
        const uint8_t* r0 = via[vy] + viaBase;
        if (x & 1) {
            if (cy & 1) return cls | r0[cx];
            const uint8_t* r1 = via[vy - 1] + viaBase;
            return cls | r0[cx] | r1[cx];
        }
        if (cy & 1) return cls | r0[cx - 1] | r0[cx];
        const uint8_t* r1 = via[vy - 1] + viaBase;
        return cls | r0[cx - 1] | r0[cx] | r1[cx - 1] | r1[cx];
    }
};

// One of the four moves: the offset it makes and its code.
struct Move {
    int32_t dx, dy;
    uint8_t code;
    bool alongY;
};
constexpr Move kMoves[4] = {
    {0, -1, kMoveToYMinus, true},
    {-1, 0, kMoveToXMinus, false},
    {0, 1, kMoveToYPlus, true},
    {1, 0, kMoveToXPlus, false},
};

inline int32_t StepCost(const LayerView& v, const LayerRec* r, const Move& mv, int32_t x, int32_t y,
                        uint8_t cell) {
    int32_t cls = v.CostClass(x, y, cell);
    return mv.alongY ? r->vert[cls] : r->horz[cls];
}

inline void PushNode(int32_t cost, int32_t x, int32_t y, int32_t layer, int32_t dir, int32_t vias) {
    const WaveNode n{int16_t(x), int16_t(y), uint8_t(layer), uint8_t(dir), uint8_t(vias), 0};
    // The top piece of the bucket takes the node when it has room and the
    // queue is not full; else Push steals or opens a piece.
    WaveChunk* k = q.tops[(q.current + cost) & kWaveBucketMask];
    if (k && k->count < kWaveChunkNodes && q.entries < q.nodeCount) {
        k->node[k->count++] = n;
        ++q.entries;
        return;
    }
    Push(cost) = n;
}

// Queues a move that stays within the cost bound (room), else notes that
// the bound cut the expansion short.
inline void Offer(int32_t cost, int32_t room, int32_t x, int32_t y, int32_t layer, int32_t dir,
                  int32_t vias) {
    if (cost <= room)
        PushNode(cost, x, y, layer, dir, vias);
    else
        q.boundCut = true;
}

enum class Routine { kFast, kWave };

// The full points: grid points, where x and y are both even.
inline bool FullPoint(int32_t x, int32_t y) {
    return ((x | y) & 1) == 0;
}

// The node an expansion took, as its moves read it.
struct NodeAt {
    LayerView view;
    const LayerRec* rec;
    const uint8_t* table; // the cell classes of the node's side
    int32_t x, y, layer, side, vias, room;
};

// The move M from a half cell to the next cell (a FAST expansion does not
// take it from a cell between four full points).
template <Routine R, Move M> inline void HalfCellMove(const NodeAt& at) {
    const int32_t nx = at.x + M.dx, ny = at.y + M.dy;
    const uint8_t* c = at.view.Cell(nx, ny);
    if (at.table[*c] > kClassFree) return;
    int32_t cost = StepCost(at.view, at.rec, M, nx, ny, *c);
    cost = R == Routine::kFast ? 2 * cost : cost + 1;
    Offer(cost, at.room, nx, ny, at.layer, at.side | M.code, at.vias);
}

// The move M from a full point over its half cell to the next full point:
// the half cell is marked and the full point queued when both are free;
// the half cell alone is queued where the two sides meet on it or (WAVE)
// where the full point is taken by neither side's marks.
template <Routine R, Move M> inline void FullPointMove(const NodeAt& at) {
    const int32_t hx = at.x + M.dx, hy = at.y + M.dy;
    uint8_t* h = at.view.Cell(hx, hy);
    const int32_t hc = at.table[*h];
    if (hc > kClassFree) return;
    const int32_t cost = StepCost(at.view, at.rec, M, hx, hy, *h);
    const int32_t code = at.side | M.code;
    if (hc == kClassMeet) {
        Offer(cost, at.room, hx, hy, at.layer, code, at.vias);
        return;
    }
    const int32_t fx = hx + M.dx, fy = hy + M.dy;
    const uint8_t* f = at.view.Cell(fx, fy);
    bool far;
    if (R == Routine::kFast) {
        far = at.table[*f] <= kClassFree;
    } else {
        far = *f == 0;
        if (!far && at.table[*f] != kClassOwn) {
            Offer(cost, at.room, hx, hy, at.layer, code, at.vias);
            return;
        }
    }
    *h = uint8_t((*h & kCellMarks) | code);
    if (!far) return;
    const int32_t sum = cost + StepCost(at.view, at.rec, M, fx, fy, *f);
    Offer(sum, at.room, fx, fy, at.layer, code, at.vias);
}

// The rows an expansion wrote: those of the cells it took from the queue
// and the rows next to them; handed to the maze's row states when the
// expansion ends, however it ends.
struct WrittenRows {
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    void Take(int32_t y) {
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    ~WrittenRows() {
        if (lo <= hi) MazeRowsWritten(lo - 1, hi + 1);
    }
};

// The end of an expansion that took count nodes, the last one n: they are
// counted into the queue's figures and n is left in g_waveCur.
inline void EndTaken(int64_t count, const WaveNode& n) {
    CountTaken(count);
    if (count) g_waveCur = {n.x, n.y, n.layer, n.dir, n.vias};
}

template <Routine R> int32_t Expand(int32_t budget) {
    MzGoal& g = *Goal();
    g.meetDir[0] = g.meetDir[1] = 0;
    q.boundCut = false;
    RunContext ctx;
    BuildContext(&ctx);
    const uint8_t(*cls)[256] = kClassTables.t;
    WrittenRows written;
    int64_t taken = 0;
    WaveNode n{};
    uint8_t* const* const allRows = ctx.rows;
    uint8_t* const* const viaRows = ctx.via;
    for (;;) {
        if (--budget <= 0 || (budget % kWaveAbortPoll == 0 && UserAbort())) {
            EndTaken(taken, n);
            return 0;
        }
        if (!TakeNext(&n)) {
            CountTaken(taken);
            g_waveCur = {};
            if (R == Routine::kFast && g_verbose) DebugPrint("Wavefront empty");
            g.meetDir[0] = g.meetDir[1] = 0;
            return 1;
        }
        StopSeeds(); // the expansion has begun
        ++taken;
        const int32_t x = n.x, y = n.y, layer = n.layer, dir = n.dir;
        written.Take(y);
        const int32_t side = dir & kDirSide;
        const uint8_t* table = cls[side ? 1 : 0];
        const int32_t m = ctx.maze[layer];
        const int32_t cellBase = ctx.cellBase[layer];
        uint8_t* const* const rows = allRows + y;
        LayerView view{
            {nullptr, rows[-1] + cellBase, rows[0] + cellBase, rows[1] + cellBase, nullptr},
            viaRows,
            ctx.viaBase[layer],
            y};
        uint8_t* p = view.Cell(x, y);
        switch (table[*p]) {
        case kClassFree:
            *p = uint8_t((*p & kCellMarks) | dir);
            break;
        case kClassOwn:
            continue;
        case kClassMeet:
            if (side) {
                g.meetDir[0] = uint8_t(dir);
                g.meetDir[1] = uint8_t(*p & kCellLow6);
            } else {
                g.meetDir[0] = uint8_t(*p & kCellLow6);
                g.meetDir[1] = uint8_t(dir);
            }
            g.meetX = int16_t(x);
            g.meetY = int16_t(y);
            g.meetLayer = int16_t(layer);
            EndTaken(taken, n);
            return 1;
        default:
            EndTaken(taken, n);
            taken = 0;
            DebugPrint(R == Routine::kFast ? "FastRun: [%d,%d] dir=%02x, status=%02x"
                                           : "WaveRun: [%d,%d] dir=%02x, status=%02x",
                       x, y, dir, int(*p));
            ErrReport(R == Routine::kFast ? kErrFastRunCell : kErrWaveRunCell, x);
        }
        const int32_t room = std::min<int32_t>(g.costLimit - q.current, kWaveCostMax);
        const int32_t vias = n.vias;
        NodeAt at{view, ctx.rec[layer], table, x, y, layer, side, vias, room};
        if (!FullPoint(x, y)) {
            if (R == Routine::kFast && (x & y & 1)) continue;
            HalfCellMove<R, kMoves[0]>(at);
            HalfCellMove<R, kMoves[1]>(at);
            HalfCellMove<R, kMoves[2]>(at);
            HalfCellMove<R, kMoves[3]>(at);
            continue;
        }
        at.view.row[0] = rows[-2] + cellBase;
        at.view.row[4] = rows[2] + cellBase;
        FullPointMove<R, kMoves[0]>(at);
        FullPointMove<R, kMoves[1]>(at);
        FullPointMove<R, kMoves[2]>(at);
        FullPointMove<R, kMoves[3]>(at);
        if (vias <= 0) continue;
        const LayerSteps& steps = ctx.vias[layer];
        for (int32_t k = 0; k < steps.count; ++k) {
            const ViaStep& v = steps.step[k];
            if (ViaMapGet(x, y, v.type) & kViaAllowSeen) continue;
            if (table[rows[0][v.cellBase + x]] > kClassFree) continue;
            Offer(v.cost, room, x, y, v.layer, side | m, vias - 1);
        }
    }
}

} // namespace

WaveCurrent g_waveCur;
int32_t g_waveTrace = 0;

bool WaveBoundCut() {
    return q.boundCut;
}

bool WaveQueueReady() {
    return q.ready;
}
int32_t WaveEntryCount() {
    return q.entries;
}
int32_t WaveCurrentBucket() {
    return q.current;
}
int32_t WaveNodeCount() {
    return q.nodeCount;
}
int64_t WavePopCount() {
    return q.pops;
}
int64_t WaveStepsTotal() {
    return s_stepsTotal;
}

void WavePopCountClear() {
    q.pops = 0;
}

int32_t WavePoolAlloc() {
    if (!g_router.mazeNeeded) return 1;
    if (q.ready) WavePoolRelease();
    const int32_t pool = MzZonePool(1);
    auto* tops = static_cast<WaveChunk**>(
        PoolAlloc(int32_t(kWaveBuckets * sizeof(WaveChunk*)), pool, kAllocQuiet));
    if (!tops) return 0;
    std::fill(tops, tops + kWaveBuckets, nullptr);
    int64_t count = std::max<int64_t>(int64_t(g_mzGrid.nx) * g_mzGrid.ny / 3, kWaveNodesMin) *
                    std::max<int32_t>(g_maze.layers, 1);
    // Every bucket's top piece may be partly filled beside the full pieces.
    int64_t chunks = count / kWaveChunkNodes + kWaveBuckets + 1;
    int32_t runCount = int32_t((chunks + kWaveChunksPerRun - 1) / kWaveChunksPerRun);
    auto* runs = static_cast<WaveChunk**>(
        PoolAlloc(int32_t(runCount * sizeof(WaveChunk*)), pool, kAllocQuiet));
    if (!runs) return 0;
    q.tops = tops;
    q.runs = runs;
    for (int32_t r = 0; r < runCount; ++r) {
        int32_t k =
            int32_t(std::min<int64_t>(kWaveChunksPerRun, chunks - int64_t(r) * kWaveChunksPerRun));
        auto* run =
            static_cast<WaveChunk*>(PoolAlloc(int32_t(k * sizeof(WaveChunk)), pool, kAllocQuiet));
        if (!run) {
            q = WaveQueue{};
            return 0;
        }
        runs[r] = run;
    }
    q.nodeCount = int32_t(count);
    q.chunkCount = int32_t(chunks);
    q.freeChunk = nullptr;
    q.freshChunk = 0;
    q.entries = 0;
    q.current = 0;
    q.lastSteal = 0;
    std::memset(q.bitmap, 0, sizeof q.bitmap);
    q.ready = true;
    StartSeeds();
    return 1;
}

void WavePoolRelease() {
    q = WaveQueue{};
    SeedTableRelease();
}

WaveNode* wavePush(int32_t cost) {
    StopSeeds(); // the caller fills the node in: its cell is not known here
    return &Push(cost);
}

int32_t wavePop() {
    WaveNode n;
    if (!Pop(&n)) return 0;
    g_waveCur = {n.x, n.y, n.layer, n.dir, n.vias};
    return 1;
}

int32_t waveAddSeed(int32_t x, int32_t y, int32_t layer, int32_t dir, int32_t cost,
                    int32_t limitVias) {
    if (!q.ready) ErrReport(kErrNoQueueSeed, 0);
    cost = std::min<int32_t>(cost, kWaveCostMax);
    int32_t cell = MazeGet(x, y, layer);
    if ((cell & kCellCodeMask) > kWaveSeedCodeMax) return 0;
    const int32_t side = dir & kDirSide;
    // Duplicates are looked for in buckets 0..cost, as queued while seeding.
    if ((cell & kCellLow6) && SeedTableActive() && q.current == 0) {
        if (SeedTableHas(x, y, layer, side, cost)) return 0;
    } else if (cell & kCellLow6) {
        for (int32_t b = 0; b <= cost; ++b)
            for (const WaveChunk* k = q.tops[b]; k; k = k->below) {
                for (uint32_t j = 0; j < k->count; ++j) {
                    const WaveNode& n = k->node[j];
                    if (n.x == x && n.y == y && n.layer == layer && ((n.dir ^ dir) & kDirSide) == 0)
                        return 0;
                }
            }
    }
    const MzGoal& g = *Goal();
    int32_t vias = !g.viasAllowed ? 0 : limitVias ? kWaveViasLimited : kWaveViasFree;
    if (q.current != 0) StopSeeds();
    PushNode(cost, x, y, layer, dir, vias);
    SeedTableNote(x, y, layer, side, (q.current + cost) & kWaveBucketMask);
    CheckNode(x, y, layer);
    return 1;
}

void WaveReset() {
    if (!q.ready) return;
    if (q.entries > 0) {
        if (g_waveTrace) {
            DebugPrint("WaveReset: erasing %d entries", int(q.entries));
            while (wavePop()) {
            }
        } else {
            for (int32_t w = 0; w < kBitmapWords; ++w)
                for (uint64_t word = q.bitmap[w]; word; word &= word - 1) {
                    const int32_t b = (w << 6) | std::countr_zero(word);
                    while (q.tops[b]) {
                        q.entries -= int32_t(q.tops[b]->count);
                        DropTop(b);
                    }
                }
        }
    }
    if (q.entries != 0) ErrReport(kErrResetLeft, q.entries);
    q.current = 0;
    StartSeeds();
}

int32_t WaveRunPass(int32_t budget) {
    if (!ObjTableValid()) ErrReport(kErrNotLoaded, 0);
    if (!q.ready) ErrReport(kErrNoQueueRun, 0);
    const MzGoal& g = *Goal();
    int32_t pass = std::clamp<int32_t>(g.pass, 0, kPassLast);
    if ((CurSweep().passFlags[pass] & kPassFast) || g.forceFast) return FastRun(budget);
    return WaveRun(budget);
}

int32_t FastRun(int32_t budget) {
    return Expand<Routine::kFast>(budget);
}

int32_t WaveRun(int32_t budget) {
    return Expand<Routine::kWave>(budget);
}
