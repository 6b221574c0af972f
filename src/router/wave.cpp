// The wavefront queue (bucket queue of node stacks in pieces, with a bitmap
// of non-empty buckets), seeding one cell, and the expansion routines
// FastRun and WaveRun. The queue keeps its entry count equal to the nodes
// held in buckets; every piece is in one bucket's stack, on the free list
// or not yet used. The expansion reads cells through the maze's row
// pointers (the 12-cell border keeps every neighbour of a cell it can reach
// inside the maze) and never allocates. A directed search keys a node by
// its cost plus a lower bound of the cost left to the other end (the bound
// of a move never exceeds the move's cost, so keys never fall below the
// current bucket), and the cost bound is checked against the cost alone.
#include "router/wave.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "db/dbheader.h"
#include "db/pool.h"
#include "db/records.h"
#include "db/shellsvc.h"
#include "router/costs.h"
#include "router/layertab.h"
#include "router/loopstate.h"
#include "router/maze.h"
#include "router/mzgrid.h"
#include "router/mzinit.h"
#include "router/objtable.h"
#include "router/seedtable.h"
#include "router/txnphase.h"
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
    kRunShift = 7,
    kPassFast = 0x0400, // pass flag of a FAST pass
    kPassLast = 4,
    // Via-map bits that keep a via off a point.
    kViaAllowSeen = kViaOnPad | kViaTemp | kViaEdgeReach,
};
static_assert((kWaveBuckets & kWaveBucketMask) == 0);
static_assert(kWaveChunksPerRun == 1 << kRunShift);

// A piece of one bucket's stack (256 bytes): the bucket's last-queued node
// is the top node of its top piece, and every piece below the top is full.
struct WaveChunk {
    WaveChunk* below; // the piece under this one, null at the bottom
    uint32_t count;   // nodes held, 1..kWaveChunkNodes while in a bucket
    uint32_t spare;
    WaveNode node[kWaveChunkNodes];
};
static_assert(sizeof(WaveChunk) == 256);

// The box of the cells an end holds, in maze cells (empty when x1 > x2).
struct EndBox {
    int32_t x1 = INT32_MAX, y1 = INT32_MAX, x2 = INT32_MIN, y2 = INT32_MIN;
    bool Empty() const { return x1 > x2; }
};

struct WaveQueue {
    bool ready = false;
    WaveChunk** tops = nullptr; // 4,096 bucket tops: each bucket's top piece, or null
    WaveChunk** runs = nullptr; // piece runs
    int32_t nodeCount = 0;      // nodes the queue holds at most
    int32_t chunkCount = 0;     // pieces made
    WaveChunk* freeChunk = nullptr;
    int32_t freeCount = 0;  // pieces on the free list
    int32_t freshChunk = 0; // pieces from this index on were never used
    int32_t entries = 0;
    int32_t current = 0; // bucket index, not wrapped
    int16_t lastSteal = 0;
    uint64_t bitmap[kBitmapWords] = {};
    int64_t pops = 0;
    bool boundCut = false; // the last expansion refused a move over the cost bound
    bool seeding = false;  // the seed table may be active (started, not stopped here since)
    EndBox ends[2];        // the ends' cells noted, by side (0, kDirSide)
    bool directed = false; // the queued seeds were keyed by the direction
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
        --q.freeCount;
        return k;
    }
    if (q.freshChunk >= q.chunkCount) ErrReport(kErrNoChunk, q.chunkCount);
    return Chunk(q.freshChunk++);
}

// Releases the top piece of the bucket of index i (wrapped here), which the
// last node has left (out of the line of the node taking, which seldom
// empties a piece).
void DropTop(int32_t i) {
    const int32_t b = i & kWaveBucketMask;
    WaveChunk* k = q.tops[b];
    q.tops[b] = k->below;
    k->below = q.freeChunk;
    q.freeChunk = k;
    ++q.freeCount;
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
// The class table of a side is found as the side's bit (0 or kDirSide) times
// this from the first.
constexpr int32_t kClassTableStride = 256 / kDirSide;
static_assert(kDirSide * kClassTableStride == sizeof kClassTables.t[0]);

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
struct RunLayer {
    const LayerRec* rec = nullptr;
    int32_t cellBase = 0, viaBase = 0;
};
struct RunContext {
    RunLayer layer[kLayerSlots];
    int32_t maze[kLayerSlots] = {};
    LayerSteps vias[kLayerSlots];
    uint8_t* const* rows = nullptr;
    uint8_t* const* via = nullptr;
    ViaMapView viaMap;
    int32_t viaKeepOff = kViaAllowSeen; // via-map bits that keep a via off its point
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
    c->viaMap = ViaMapViewOf();
    // A connection of the fine round's takes, until one of its
    // installations has failed, changes layers only where no pad of a tight
    // row is within a via's reach: the finer grid offers via points clear
    // of such rows, while a via laid within such a reach the clearing can
    // seldom move clear and the take's few tries go to it. Once one has
    // failed, the tries lay them there again, as the clearing may still
    // move one to a point between the grid's.
    if (TxnPhaseFine() && g_loop.failedInstalls == 0) c->viaKeepOff |= kViaTightReach;
    for (int32_t l = 1; l <= layers; ++l) {
        c->maze[l] = g_maze.mazeIndex[l];
        c->layer[l] = {LayerRecOf(l), CellBase(c->maze[l]), ViaBase(c->maze[l])};
        c->vias[l].count = 0;
        if (!c->maze[l]) continue;
        for (int32_t i = 1; i <= layers; ++i) {
            int32_t t = g_viaPair[l][i];
            if (!t || !g_maze.mazeIndex[i] || !g.layerAllowed[i]) continue;
            c->vias[l].step[c->vias[l].count++] = {i, CellBase(g_maze.mazeIndex[i]), t, ViaCost(t)};
        }
    }
}

// A node as one 64-bit word (the layout of WaveNode: x in bits 0..15, y in
// 16..31, layer in 32..39, direction in 40..47, vias in 48..55), so the
// expansion reads a node with one load and makes a neighbour's node by one
// addition to its own.
constexpr int32_t kWordLayerShift = 32, kWordDirShift = 40, kWordViasShift = 48;
constexpr uint64_t kWordDirBits = uint64_t(0xFF) << kWordDirShift;
constexpr uint64_t kWordSpareBits = uint64_t(0xFF) << 56;
static_assert(std::endian::native == std::endian::little);

inline uint64_t WordOf(const WaveNode& n) {
    uint64_t w;
    std::memcpy(&w, &n, sizeof w);
    return w;
}
inline WaveNode NodeOf(uint64_t w) {
    WaveNode n;
    std::memcpy(&n, &w, sizeof n);
    return n;
}
inline uint64_t WordOf(int32_t x, int32_t y, int32_t layer, int32_t dir, int32_t vias) {
    return WordOf(WaveNode{int16_t(x), int16_t(y), uint8_t(layer), uint8_t(dir), uint8_t(vias), 0});
}
// What a move by (dx, dy) with code adds to the word of a node whose
// direction byte is clear (every cell a wavefront holds lies well inside the
// maze, so no coordinate crosses zero).
constexpr uint64_t MoveDelta(int32_t dx, int32_t dy, uint8_t code) {
    return uint64_t(int64_t(dx) + int64_t(dy) * 65536) + (uint64_t(code) << kWordDirShift);
}

// One maze layer around a node as the expansion reads it: the layer's cells
// in the node's row and the rows next to it (two rows either side at a full
// point), and its via-block rows. The maze row pointers are taken once per
// node, so the stores of the expansion do not make them read again; the
// via-block rows are looked up where a cost is read (most moves read one or
// two of them, many read none), which costs less than taking all four.
struct LayerView {
    uint8_t* row[5];    // maze rows y - 2 .. y + 2 at the layer's first cell
    uint8_t* const* vr; // the via-block row table at row y / 2
    int32_t viaBase;    // the layer's first byte in a via-block row

    // The cell at (x + dx, y + dy) for a node at (x, y).
    template <int32_t Dy> uint8_t* Cell(int32_t cx) const { return row[Dy + 2] + cx; }
    // The cost class of the cell (cx, y + Dy) for a node at (x, y) whose y
    // parity is YOdd: the cell's two mark bits with the via-block bytes of
    // the grid squares it touches. Which squares those are follows from the
    // cell's parities, which every move knows from the node's.
    template <bool XOdd, bool YOdd, int32_t Dy> int32_t CostClass(int32_t cx, uint8_t cell) const {
        constexpr int32_t sy = int32_t(YOdd) + Dy; // the cell's y less the node's even y
        constexpr bool cellYOdd = (sy & 1) != 0;
        constexpr int32_t v = (sy >> 1) + 2; // its via-block row: vr[v - 2]
        const int32_t cls = cell & kCellMarks;
        const int32_t vx = cx >> 1;
        const uint8_t* r0 = vr[v - 2] + viaBase;
        if constexpr (XOdd && cellYOdd) {
            return cls | r0[vx];
        } else if constexpr (XOdd) {
            const uint8_t* r1 = vr[v - 3] + viaBase;
            return cls | r0[vx] | r1[vx];
        } else if constexpr (cellYOdd) {
            return cls | r0[vx - 1] | r0[vx];
        } else {
            const uint8_t* r1 = vr[v - 3] + viaBase;
            return cls | r0[vx - 1] | r0[vx] | r1[vx - 1] | r1[vx];
        }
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

// The cost of move M into the cell (cx, y + Dy) of x parity XOdd, from a
// node of y parity YOdd.
template <Move M, bool XOdd, bool YOdd, int32_t Dy>
inline int32_t StepCost(const LayerView& v, const LayerRec* r, int32_t cx, uint8_t cell) {
    const int32_t cls = v.template CostClass<XOdd, YOdd, Dy>(cx, cell);
    return M.alongY ? r->vert[cls] : r->horz[cls];
}

// The queue's current bucket and entry count as an expansion keeps them:
// in its own variables while it runs (a store into the maze would otherwise
// make them read again from the queue after every cell written), handed
// back to the queue before anything else reads it.
struct Cursor {
    WaveChunk* const* tops;
    int32_t current, entries, nodeCount;
    // The goal's cost bound, and the bound less the current bucket (it
    // changes only where the bucket does): a node whose direction bound is
    // b has cost bucket - b, so a move from it may cost base + b at most.
    int32_t costLimit, base;
    bool cut = false; // a move was left out over the cost bound

    explicit Cursor(int32_t limit)
        : tops(q.tops), current(q.current), entries(q.entries), nodeCount(q.nodeCount),
          costLimit(limit), base(limit - current) {}
    // The most a move may cost from a node of direction bound b.
    int32_t Room(int32_t b) const { return std::min<int32_t>(base + b, kWaveCostMax); }
    void Save() const {
        q.current = current;
        q.entries = entries;
        q.boundCut = cut;
    }

    // Takes the top node of the first non-empty bucket from the current
    // one on, as TakeNext does. A bucket holds nodes exactly when it has a
    // top piece (and its bit in the bitmap), so the bitmap is searched only
    // once the current bucket is empty; the entry count agrees with the
    // buckets, so it too is looked at only there.
    bool Take(uint64_t* out) {
        int32_t b = current & kWaveBucketMask;
        WaveChunk* k = tops[b];
        if (!k) {
            if (entries <= 0) {
                entries = 0;
                return false;
            }
            const int32_t off = NextBucketOffset(b);
            if (off < 0) { // the count and the buckets disagree: nothing to take
                entries = 0;
                return false;
            }
            current += off;
            base = costLimit - current;
            b = current & kWaveBucketMask;
            k = tops[b];
        }
        --entries;
        const uint32_t left = --k->count;
        std::memcpy(out, &k->node[left], sizeof *out);
        if (left == 0) DropTop(current);
        return true;
    }

    // Queues the node of word w, a move of the cost that changes the
    // direction bound by toward, when the cost stays within the bound
    // (room), else notes that the bound cut the expansion short. Its key is
    // the cost with the change (never below 0: no move's bound change
    // exceeds its cost; at most the largest key). The top piece of the
    // bucket takes the node when it has room and the queue is not full;
    // else Push steals or opens a piece (as in PushNode).
    void Offer(int32_t cost, int32_t toward, int32_t room, uint64_t w) {
        if (cost > room) {
            cut = true;
            return;
        }
        const int32_t key = std::clamp<int32_t>(cost + toward, 0, kWaveCostMax);
        WaveChunk* k = tops[(current + key) & kWaveBucketMask];
        if (k && k->count < kWaveChunkNodes && entries < nodeCount) [[likely]] {
            std::memcpy(&k->node[k->count++], &w, sizeof w);
            ++entries;
            return;
        }
        Save();
        Push(key) = NodeOf(w);
        entries = q.entries;
    }
};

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

// ---- goal direction ----------------------------------------------------------

constexpr int32_t kSideShift = std::countr_zero(uint32_t(kDirSide)); // side bit -> 0 or 1

// The lower bound of the cost left from a node to the other end, as a part
// by x and a part by y for each side: a node of side s at (x, y) is bound
// by byX[s][x] + byY[s][y]. Tables of zeros leave the search undirected.
struct Direction {
    const int32_t* byX[2];
    const int32_t* byY[2];
    bool any = false;
};
std::vector<int32_t> s_towardX[2], s_towardY[2]; // by side; grown, never shrunk

// The cheapest cost of a one-cell move along x and along y over every maze
// layer and cost class (a move of the expansion costs at least this per
// cell it crosses).
void CheapestSteps(int32_t* alongX, int32_t* alongY) {
    int32_t hx = kWaveCostMax, hy = kWaveCostMax;
    for (int32_t l = 1; l <= LayerCount(); ++l) {
        const LayerRec* r = g_maze.mazeIndex[l] ? LayerRecOf(l) : nullptr;
        if (!r) continue;
        for (int32_t k = 0; k < kCostClasses; ++k) {
            hx = std::min<int32_t>(hx, r->horz[k]);
            hy = std::min<int32_t>(hy, r->vert[k]);
        }
    }
    *alongX = std::max(hx, 0);
    *alongY = std::max(hy, 0);

}

// The cells from v to the range lo..hi (0 inside it).
inline int32_t CellsTo(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo - v : v > hi ? v - hi : 0;
}

// The direction of the search at hand: each side toward the box of the
// other side's end cells; a side whose other end noted no cell, or a
// search with g_waveDirected off, is undirected.
Direction BuildDirection() {
    Direction d;
    int32_t hx = 0, hy = 0;
    if (g_waveDirected) CheapestSteps(&hx, &hy);
    const int32_t w = std::max(g_mzGrid.w, 0), r = std::max(g_mzGrid.r, 0);
    for (int32_t s = 0; s < 2; ++s) {
        const EndBox& b = q.ends[1 - s];
        const bool on = !b.Empty() && (hx > 0 || hy > 0);
        std::vector<int32_t>& tx = s_towardX[s];
        std::vector<int32_t>& ty = s_towardY[s];
        tx.assign(size_t(w), 0);
        ty.assign(size_t(r), 0);
        if (on) {
            for (int32_t x = 0; x < w; ++x)
                tx[size_t(x)] = hx * CellsTo(x, b.x1, b.x2);
            for (int32_t y = 0; y < r; ++y)
                ty[size_t(y)] = hy * CellsTo(y, b.y1, b.y2);
            d.any = true;
        }
        d.byX[s] = tx.data();
        d.byY[s] = ty.data();
    }
    return d;
}

// Keys the queued seeds by the direction: each is queued again at its
// cost from the current bucket plus its bound.
void DirectSeeds(const Direction& d) {
    static std::vector<std::pair<WaveNode, int32_t>> held; // grown, never shrunk
    held.clear();
    StopSeeds();
    const int32_t start = q.current;
    WaveNode n;
    while (TakeNext(&n))
        held.push_back({n, q.current - start});
    q.current = start;
    // (In reverse: nodes of one bucket and one bound keep their order.)
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        const auto& [node, cost] = *it;
        const int32_t s = (node.dir & kDirSide) >> kSideShift;
        const int32_t key = cost + d.byX[s][node.x] + d.byY[s][node.y];
        PushNode(std::min<int32_t>(key, kWaveCostMax), node.x, node.y, node.layer, node.dir,
                 node.vias);
    }
}

enum class Routine { kFast, kWave };

// The node an expansion took, as its moves read it.
struct NodeAt {
    LayerView view;
    const LayerRec* rec;
    const uint8_t* table; // the cell classes of the node's side
    uint64_t word;        // the node's word with its side as the direction
    int32_t x, y, room;
    // The direction bound of its side by x and by y, and the node's own.
    const int32_t *byX, *byY;
    int32_t boundX, boundY;

    // The change of the direction bound over a move of n times (dx, dy).
    template <Move M, int32_t N> int32_t Toward() const {
        return M.alongY ? byY[y + N * M.dy] - boundY : byX[x + N * M.dx] - boundX;
    }
};

// The move M from a half cell (of parities XOdd, YOdd) to the next cell (a
// FAST expansion does not take it from a cell between four full points).
template <Routine R, Move M, bool XOdd, bool YOdd>
inline void HalfCellMove(Cursor& c, const NodeAt& at) {
    const int32_t nx = at.x + M.dx;
    const uint8_t* cell = at.view.template Cell<M.dy>(nx);
    if (at.table[*cell] > kClassFree) return;
    int32_t cost = StepCost<M, XOdd != (M.dx != 0), YOdd, M.dy>(at.view, at.rec, nx, *cell);
    cost = R == Routine::kFast ? 2 * cost : cost + 1;
    c.Offer(cost, at.template Toward<M, 1>(), at.room, at.word + MoveDelta(M.dx, M.dy, M.code));
}

template <Routine R, bool XOdd, bool YOdd> inline void HalfCellMoves(Cursor& c, const NodeAt& at) {
    HalfCellMove<R, kMoves[0], XOdd, YOdd>(c, at);
    HalfCellMove<R, kMoves[1], XOdd, YOdd>(c, at);
    HalfCellMove<R, kMoves[2], XOdd, YOdd>(c, at);
    HalfCellMove<R, kMoves[3], XOdd, YOdd>(c, at);
}

// The move M from a full point over its half cell to the next full point:
// the half cell is marked and the full point queued when both are free;
// the half cell alone is queued where the two sides meet on it or (WAVE)
// where the full point is taken by neither side's marks.
template <Routine R, Move M> inline void FullPointMove(Cursor& c, const NodeAt& at) {
    const int32_t hx = at.x + M.dx;
    uint8_t* h = at.view.template Cell<M.dy>(hx);
    const uint8_t hb = *h; // (read once: no store reaches it before the marking)
    const int32_t hc = at.table[hb];
    if (hc > kClassFree) return;
    // (The half cell's cost is read only where a node is queued.)
    const auto cost = [&] { return StepCost<M, M.dx != 0, false, M.dy>(at.view, at.rec, hx, hb); };
    const uint64_t halfWord = at.word + MoveDelta(M.dx, M.dy, M.code);
    const uint8_t mark = uint8_t((hb & kCellMarks) | uint8_t(halfWord >> kWordDirShift));
    if (hc == kClassMeet) {
        c.Offer(cost(), at.template Toward<M, 1>(), at.room, halfWord);
        return;
    }
    const int32_t fx = hx + M.dx;
    const uint8_t fb = *at.view.template Cell<2 * M.dy>(fx);
    bool far;
    if (R == Routine::kFast) {
        far = at.table[fb] <= kClassFree;
    } else {
        far = fb == 0;
        if (!far && at.table[fb] != kClassOwn) {
            c.Offer(cost(), at.template Toward<M, 1>(), at.room, halfWord);
            return;
        }
    }
    if (!far) {
        *h = mark;
        return;
    }
    // Both costs are read before the half cell is marked: a byte stored
    // into the maze would make the via-block rows and the cost tables read
    // again.
    const int32_t sum = cost() + StepCost<M, false, false, 2 * M.dy>(at.view, at.rec, fx, fb);
    *h = mark;
    c.Offer(sum, at.template Toward<M, 2>(), at.room, halfWord + MoveDelta(M.dx, M.dy, 0));
}

// The cells an expansion wrote: the box of the free cells it took from the
// queue, widened by one cell on every side (such a node writes its own cell
// and the half cells next to it); handed to the maze's row states when the
// expansion ends, however it ends.
// The box is kept as two pairs of 16-bit lanes (x, y), the low half of a
// node's word, so a node widens it by one lane-wise minimum and maximum.
struct WrittenCells {
    typedef int16_t Pair __attribute__((vector_size(4)));
    Pair lo = {INT16_MAX, INT16_MAX}, hi = {INT16_MIN, INT16_MIN};
    void Take(uint64_t w) {
        Pair xy;
        const uint32_t low = uint32_t(w);
        std::memcpy(&xy, &low, sizeof xy);
        lo = xy < lo ? xy : lo;
        hi = xy > hi ? xy : hi;
    }
    ~WrittenCells() {
        if (lo[1] <= hi[1]) MazeCellsWritten(lo[0] - 1, hi[0] + 1, lo[1] - 1, hi[1] + 1);
    }
};

// The end of an expansion that took count nodes, the last one of word w:
// they are counted into the queue's figures and the node is left in
// g_waveCur.
inline void EndTaken(int64_t count, uint64_t w) {
    CountTaken(count);
    const WaveNode n = NodeOf(w);
    if (count) g_waveCur = {n.x, n.y, n.layer, n.dir, n.vias};
}

// The vias a full point's node of word w may take, on its maze row, each
// costing room at most (a via leaves the direction bound as it is).
[[gnu::always_inline]] inline void ViaMoves(Cursor& c, const RunContext& ctx, const uint8_t* row,
                                            const uint8_t* classes, uint64_t w, int32_t room) {
    const int32_t vias = uint8_t(w >> kWordViasShift);
    if (vias <= 0) return;
    const int32_t x = int16_t(w), y = int16_t(w >> 16);
    const int32_t layer = uint8_t(w >> kWordLayerShift);
    const int32_t side = uint8_t(w >> kWordDirShift) & kDirSide;
    const uint8_t* table = classes + side * kClassTableStride;
    const int32_t m = ctx.maze[layer];
    const LayerSteps& steps = ctx.vias[layer];
    const uint8_t* point = ctx.viaMap.Point(x, y); // the same for every via
    for (int32_t k = 0; k < steps.count; ++k) {
        const ViaStep& v = steps.step[k];
        // (A type the map lacks goes to ViaMapGet, which reports it.)
        const int32_t bits = v.type > ctx.viaMap.types ? ViaMapGet(x, y, v.type)
                             : point                   ? point[(v.type - 1) * ctx.viaMap.rowBytes]
                                                       : 0;
        if (bits & ctx.viaKeepOff) continue;
        if (table[row[v.cellBase + x]] > kClassFree) continue;
        c.Offer(v.cost, 0, room, WordOf(x, y, v.layer, side | m, vias - 1));
    }
}

// Notes where the two sides met: the node of word w reached a cell of the
// other side, whose byte is cell.
[[gnu::cold, gnu::noinline]] void NoteMeet(MzGoal* g, uint64_t w, uint8_t cell) {
    const WaveNode n = NodeOf(w);
    if (n.dir & kDirSide) {
        g->meetDir[0] = n.dir;
        g->meetDir[1] = uint8_t(cell & kCellLow6);
    } else {
        g->meetDir[0] = uint8_t(cell & kCellLow6);
        g->meetDir[1] = n.dir;
    }
    g->meetX = n.x;
    g->meetY = n.y;
    g->meetLayer = n.layer;
}

// Reports a node taken on a cell its side may not enter.
template <Routine R> [[noreturn, gnu::cold, gnu::noinline]] void BadCell(uint64_t w, uint8_t cell) {
    const WaveNode n = NodeOf(w);
    DebugPrint(R == Routine::kFast ? "FastRun: [%d,%d] dir=%02x, status=%02x"
                                   : "WaveRun: [%d,%d] dir=%02x, status=%02x",
               int(n.x), int(n.y), int(n.dir), int(cell));
    ErrReport(R == Routine::kFast ? kErrFastRunCell : kErrWaveRunCell, n.x);
}

template <Routine R> int32_t Expand(int32_t budget) {
    MzGoal& g = *Goal();
    g.meetDir[0] = g.meetDir[1] = 0;
    RunContext ctx;
    BuildContext(&ctx);
    // The seeds queued before the search's first expansion are keyed by
    // the direction once (an expansion resumed after its budget ran out
    // finds them keyed).
    const Direction toward = BuildDirection();
    if (!q.directed) {
        q.directed = true;
        if (toward.any) DirectSeeds(toward);
    }
    const uint8_t(*cls)[256] = kClassTables.t;
    WrittenCells written;
    // Nodes taken: each turn of the loop spends one of the budget and, but
    // for the last, takes one node, so the count is read off the budget.
    int32_t start = budget;
    uint64_t w = 0; // the word of the last node taken
    uint8_t* const* const allRows = ctx.rows;
    uint8_t* const* const viaRows = ctx.via;
    Cursor c(g.costLimit); // (the maze's stores would read the bound again)
    // The expansion begins with the first node taken: the seed table stops
    // here rather than at every node taken. (Where no node is taken after
    // all, the table stops early, which changes no answer: the scan that
    // replaces it answers alike.)
    if (c.entries > 0) StopSeeds();
    for (;;) {
        // About half the nodes taken are of cells their side has reached
        // since they were queued: they are passed over in a loop of their
        // own, which reads no more of the node than its cell needs.
        uint8_t* p;
        int32_t cellClass;
        for (;;) {
            if (--budget <= 0 || (budget % kWaveAbortPoll == 0 && (c.Save(), UserAbort()))) {
                c.Save();
                EndTaken(start - budget - 1, w);
                return 0;
            }
            if (!c.Take(&w)) {
                c.Save();
                CountTaken(start - budget - 1);
                g_waveCur = {};
                if (R == Routine::kFast && g_verbose) DebugPrint("Wavefront empty");
                g.meetDir[0] = g.meetDir[1] = 0;
                return 1;
            }
            p = allRows[int16_t(w >> 16)] + ctx.layer[uint8_t(w >> kWordLayerShift)].cellBase +
                int16_t(w);
            const uint8_t* sideTable =
                cls[0] + (uint8_t(w >> kWordDirShift) & kDirSide) * kClassTableStride;
            cellClass = sideTable[*p];
            if (cellClass != kClassOwn) break;
        }
        // The node's fields are read again from its word below: without this
        // the compiler keeps those of the loop above and stores them aside
        // on every node passed over.
        asm("" : "+r"(w));
        if (cellClass != kClassFree) {
            c.Save();
            EndTaken(start - budget, w);
            if (cellClass == kClassMeet) {
                NoteMeet(&g, w, *p);
                return 1;
            }
            BadCell<R>(w, *p);
        }
        // The node's moves write only here.
        written.Take(w);
        const int32_t dir = uint8_t(w >> kWordDirShift);
        *p = uint8_t((*p & kCellMarks) | dir);
        const int32_t x = int16_t(w), y = int16_t(w >> 16);
        const int32_t layer = uint8_t(w >> kWordLayerShift);
        const int32_t side = dir & kDirSide;
        const uint8_t* table = cls[0] + side * kClassTableStride;
        const RunLayer& info = ctx.layer[layer];
        const int32_t cellBase = info.cellBase;
        uint8_t* const* const rows = allRows + y;
        // The direction bound of the node's side, and the most a move from
        // the node may cost.
        const int32_t* const byX = toward.byX[side >> kSideShift];
        const int32_t* const byY = toward.byY[side >> kSideShift];
        const int32_t boundX = byX[x], boundY = byY[y];
        const int32_t room = c.Room(boundX + boundY);
        const int32_t viaBase = info.viaBase;
        uint8_t* const* const vr = viaRows + (y >> 1);
        // The node's view is made where its parities are known: each kind
        // of node reads only some of the rows, and made there the view
        // need not load the others.
        const auto nodeAt = [&] {
            return NodeAt{{{rows[-2] + cellBase, rows[-1] + cellBase, rows[0] + cellBase,
                            rows[1] + cellBase, rows[2] + cellBase},
                           vr,
                           viaBase},
                          info.rec,
                          table,
                          (w & ~(kWordDirBits | kWordSpareBits)) |
                              (uint64_t(side) << kWordDirShift),
                          x,
                          y,
                          room,
                          byX,
                          byY,
                          boundX,
                          boundY};
        };
        // The node's parities fix those of every cell its moves reach.
        // (x's low bit is the word's bit 0, y's its bit 16.)
        switch (uint32_t(w) & 0x10001) {
        case 0x00001:
            HalfCellMoves<R, true, false>(c, nodeAt());
            continue;
        case 0x10000:
            HalfCellMoves<R, false, true>(c, nodeAt());
            continue;
        case 0x10001:
            if (R == Routine::kWave) HalfCellMoves<R, true, true>(c, nodeAt());
            continue;
        default:
            break;
        }
        const NodeAt at = nodeAt();
        FullPointMove<R, kMoves[0]>(c, at);
        FullPointMove<R, kMoves[1]>(c, at);
        FullPointMove<R, kMoves[2]>(c, at);
        FullPointMove<R, kMoves[3]>(c, at);
        // The vias read the node's fields from its word afresh: kept from
        // above, they would be stored aside for every node.
        asm("" : "+r"(w));
        ViaMoves(c, ctx, allRows[int16_t(w >> 16)], cls[0], w, room);
    }
}

} // namespace

WaveCurrent g_waveCur;
int32_t g_waveTrace = 0;
bool g_waveDirected = true;

void WaveEndNote(int32_t x, int32_t y, int32_t dir) {
    EndBox& b = q.ends[(dir & kDirSide) >> kSideShift];
    b.x1 = std::min(b.x1, x - 1);
    b.y1 = std::min(b.y1, y - 1);
    b.x2 = std::max(b.x2, x + 1);
    b.y2 = std::max(b.y2, y + 1);
}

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
    q.freeCount = 0;
    q.freshChunk = 0;
    q.entries = 0;
    q.current = 0;
    q.lastSteal = 0;
    std::memset(q.bitmap, 0, sizeof q.bitmap);
    q.ends[0] = q.ends[1] = EndBox{};
    q.directed = false;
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
    WaveEndNote(x, y, dir);
    SeedTableNote(x, y, layer, side, (q.current + cost) & kWaveBucketMask);
    CheckNode(x, y, layer);
    return 1;
}

void WaveReset() {
    if (!q.ready) return;
    if (q.entries > 0 && g_waveTrace) {
        DebugPrint("WaveReset: erasing %d entries", int(q.entries));
        while (wavePop()) {
        }
    }
    // The pieces not on the free list are those of the buckets, and every
    // piece below a bucket's top is full: the nodes the buckets hold are
    // counted from the top pieces alone, and no piece is walked.
    int64_t held = int64_t(q.freshChunk - q.freeCount) * kWaveChunkNodes;
    for (int32_t w = 0; w < kBitmapWords; ++w) {
        for (uint64_t word = q.bitmap[w]; word; word &= word - 1) {
            const int32_t b = (w << 6) | std::countr_zero(word);
            held -= kWaveChunkNodes - int32_t(q.tops[b]->count);
            q.tops[b] = nullptr;
        }
        q.bitmap[w] = 0;
    }
    if (q.entries > 0) q.entries -= int32_t(held);
    if (q.entries != 0) ErrReport(kErrResetLeft, q.entries);
    // Every piece is free again: the next search takes them afresh from the
    // first, in the order they lie in memory.
    q.freeChunk = nullptr;
    q.freeCount = 0;
    q.freshChunk = 0;
    q.current = 0;
    q.ends[0] = q.ends[1] = EndBox{};
    q.directed = false;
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
