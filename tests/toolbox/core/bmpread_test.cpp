/*
 * Checks the BMP reader against files built in memory: refused headers, colour tables, row
 * lengths, row order and failing reads or memory. MakeFile writes the bytes, and BmpRead takes the
 * headers and the table through the BmpReadFrom callback, stopping before the pixels.
 * BmpReadPixels then goes on with the same source through info_, so that source must outlive both
 * calls. The callback's call count shows how far a read went.
 */
#include "toolbox/core/bmpread.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "toolbox/core/heap.h"
#include "toolbox/core/memblock.h"
#include "toolbox/core/tryframe.h"

namespace {

// A file in memory; counts the callback's calls and fails from a given one.
struct BmpSource {
    std::vector<uint8_t> bytes;
    size_t at = 0;
    int32_t calls = 0;
    // Counted from 0; -1 never matches, so by default no call fails on purpose.
    int32_t failAtCall = -1;
    int32_t failCode = 0;
};

int32_t BmpReadFrom(void* user, void* dest, int32_t count) {
    auto* s = static_cast<BmpSource*>(user);
    // A failing call is counted too, but takes no bytes.
    if (s->calls++ == s->failAtCall) return s->failCode;
    if (s->at + size_t(count) > s->bytes.size()) return 38;
    if (dest) std::copy_n(s->bytes.begin() + long(s->at), count, static_cast<uint8_t*>(dest));
    s->at += size_t(count);
    return 0;
}

// Keeps the low 16 bits and drops the rest, which lets Put32 pass its whole value for the lower
// half.
void Put16(std::vector<uint8_t>* b, uint32_t v) {
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>* b, uint32_t v) {
    Put16(b, v);
    Put16(b, v >> 16);
}

// The tests fill this by position, so the order of the fields matters.
struct Header {
    uint32_t size = 40;
    int32_t width = 2, height = 2;
    uint16_t planes = 1, bits = 24;
    uint32_t compression = 0, clrUsed = 0;
};

// A file: file header (when asked), info header, extra header bytes,
// `colours` table entries, then the pixel bytes.
BmpSource MakeFile(const Header& h, bool fileHeader, uint32_t colours,
                   const std::vector<uint8_t>& pixels) {
    BmpSource s;
    std::vector<uint8_t>& b = s.bytes;
    if (fileHeader) {
        // Of the 14 header bytes only the type is filled in; the sizes and the pixel offset stay
        // 0, and the tests still expect such a file to be read.
        Put16(&b, 0x4D42);
        Put32(&b, 0);
        Put32(&b, 0);
        Put32(&b, 0);
    }
    Put32(&b, h.size);
    Put32(&b, uint32_t(h.width));
    Put32(&b, uint32_t(h.height));
    Put16(&b, h.planes);
    Put16(&b, h.bits);
    Put32(&b, h.compression);
    for (int i = 0; i < 3; ++i)
        Put32(&b, 0);
    Put32(&b, h.clrUsed);
    Put32(&b, 0);
    // Filler for headers longer than 40 bytes. A smaller size adds nothing, and the 40 bytes are
    // written all the same.
    b.resize(b.size() + (h.size > 40 ? h.size - 40 : 0), 0xEE);
    // Entries count up from 0x00010203, so a colour tells which entry it came from.
    for (uint32_t i = 0; i < colours; ++i)
        Put32(&b, 0x00010203 + i);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return s;
}

class Bmp : public ::testing::Test {
  protected:
    void SetUp() override {
        MemInit(0, -1);
        InitTryFrames(0);
        SetHeapErrorHandler(&SilentHeapErrorHandler);
    }
    BmpInfo info_;
};

TEST_F(Bmp, WrongTypeReadsNothingMore) {
    BmpSource s = MakeFile(Header{}, true, 0, std::vector<uint8_t>(16));
    s.bytes[0] = 'X';
    EXPECT_EQ(BmpRead(&BmpReadFrom, &s, true, &info_), kBmpMalformed);
    // One call means that the type was refused before the info header was asked for.
    EXPECT_EQ(s.calls, 1);
}

TEST_F(Bmp, UntrustworthyHeadersAreRefused) {
    // Each case spoils one thing in the 40 header bytes. 17 colours are one more than 4 bits can
    // index, and INT_MIN has no positive counterpart. 0x10000 pixels of 4 bytes make rows of 256
    // KB, so 0x401 rows are one row more than 256 MB.
    struct Case {
        const char* what;
        Header h;
    } cases[] = {
        {"planes", {40, 2, 2, 2, 24, 0, 0}},
        {"compression", {40, 2, 2, 1, 8, 1, 0}},
        {"small size", {39, 2, 2, 1, 24, 0, 0}},
        {"zero width", {40, 0, 2, 1, 24, 0, 0}},
        {"negative width", {40, -3, 2, 1, 24, 0, 0}},
        {"zero height", {40, 2, 0, 1, 24, 0, 0}},
        {"INT_MIN height", {40, 2, INT_MIN, 1, 24, 0, 0}},
        {"bit count 2", {40, 2, 2, 1, 2, 0, 0}},
        {"bit count 0", {40, 2, 2, 1, 0, 0, 0}},
        {"too many colours", {40, 2, 2, 1, 4, 0, 17}},
        {"image above 256 MB", {40, 0x10000, 0x401, 1, 32, 0, 0}},
    };
    for (const Case& c : cases) {
        BmpSource s = MakeFile(c.h, false, 0, {});
        EXPECT_EQ(BmpRead(&BmpReadFrom, &s, false, &info_), kBmpMalformed) << c.what;
        // The refusal comes from the header alone, before a table or pixel is read.
        EXPECT_EQ(s.calls, 1) << c.what;
    }
    // Just at the limit is accepted.
    BmpSource s = MakeFile(Header{40, 0x10000, -0x400, 1, 32, 0, 0}, false, 0, {});
    // 0x400 rows make exactly 256 MB. The file holds no pixels, so success also shows that BmpRead
    // does not touch them.
    EXPECT_EQ(BmpRead(&BmpReadFrom, &s, false, &info_), 0);
}

TEST_F(Bmp, ColourTables) {
    // 8 bits with no count: 256 entries.
    BmpSource s = MakeFile(Header{40, 4, 1, 1, 8, 0, 0}, true, 256, {1, 2, 3, 4});
    ASSERT_EQ(BmpRead(&BmpReadFrom, &s, true, &info_), 0);
    // The header's count was 0; the reader puts in the real number of entries.
    EXPECT_EQ(info_.header.biClrUsed, 256u);
    // The sum is 0x00010302, stored as 02 03 01 00.
    EXPECT_EQ(info_.colours[255][0], 0x02); // 0x00010203 + 255, little-endian
    EXPECT_EQ(info_.colours[255][1], 0x03);
    EXPECT_EQ(s.at, 14u + 40 + 1024);
    // A longer header is skipped; a 24-bit file's table of 300 entries too,
    // and its count is cleared.
    BmpSource t = MakeFile(Header{52, 1, 1, 1, 24, 0, 300}, false, 300, {9, 9, 9, 0});
    ASSERT_EQ(BmpRead(&BmpReadFrom, &t, false, &info_), 0);
    EXPECT_EQ(info_.header.biClrUsed, 0u);
    EXPECT_EQ(info_.header.biSize, 52u);
    // The 12 extra header bytes and 300 entries of 4 bytes are passed over, which leaves the
    // source at the first pixel.
    EXPECT_EQ(t.at, 52u + 1200);
    // The callback's error is the answer, as it is.
    BmpSource u = MakeFile(Header{40, 4, 1, 1, 4, 0, 0}, false, 16, {});
    // Call 0 reads the info header, so call 1 is the colour table.
    u.failAtCall = 1;
    u.failCode = -39;
    EXPECT_EQ(BmpRead(&BmpReadFrom, &u, false, &info_), -39);
}

TEST_F(Bmp, RowLengths) {
    // Source rows are padded to 4 bytes, 1-bit destination rows to 2: 33 pixels need 5 bytes,
    // which become 8 in the file and 6 in memory.
    struct Case {
        int32_t width;
        uint16_t bits;
        int32_t source, destination;
    } cases[] = {{20, 1, 4, 4}, {17, 1, 4, 4}, {33, 1, 8, 6}, {3, 24, 12, 12}, {5, 4, 4, 4}};
    for (const Case& c : cases) {
        BmpInfoHeader h{40, c.width, 1, 1, c.bits, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(BmpSourceRowBytes(&h), c.source) << c.width;
        EXPECT_EQ(BmpDestinationRowBytes(&h), c.destination) << c.width;
    }
}

TEST_F(Bmp, PixelsArriveTopRowFirst) {
    // A bottom-up 24-bit image of 1 x 3 pixels: rows of 4 bytes.
    std::vector<uint8_t> pixels = {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0};
    BmpSource s = MakeFile(Header{40, 1, 3, 1, 24, 0, 0}, false, 0, pixels);
    ASSERT_EQ(BmpRead(&BmpReadFrom, &s, false, &info_), 0);
    // Leaves the header reads out of the count.
    int32_t before = s.calls;
    std::vector<uint8_t> out(12);
    ASSERT_EQ(BmpReadPixels(&info_, out.data(), false), 0);
    // One read for each row, since the rows must be put down in reverse.
    EXPECT_EQ(s.calls - before, 3);
    EXPECT_EQ(out, (std::vector<uint8_t>{3, 3, 3, 0, 2, 2, 2, 0, 1, 1, 1, 0}));

    // Kept in file order (or top-down) and equal lengths: one read.
    BmpSource t = MakeFile(Header{40, 1, -3, 1, 24, 0, 0}, false, 0, pixels);
    ASSERT_EQ(BmpRead(&BmpReadFrom, &t, false, &info_), 0);
    before = t.calls;
    ASSERT_EQ(BmpReadPixels(&info_, out.data(), false), 0);
    EXPECT_EQ(t.calls - before, 1);
    EXPECT_EQ(out, pixels);

    // 1 bit, 33 pixels: source rows of 8 bytes, destination rows of 6.
    std::vector<uint8_t> mono;
    // Each byte names its row and column: row 1 holds 16 to 23.
    for (uint8_t r = 0; r < 2; ++r)
        for (uint8_t i = 0; i < 8; ++i)
            mono.push_back(uint8_t(r * 16 + i));
    BmpSource m = MakeFile(Header{40, 33, 2, 1, 1, 0, 0}, false, 2, mono);
    ASSERT_EQ(BmpRead(&BmpReadFrom, &m, false, &info_), 0);
    std::vector<uint8_t> rows(12);
    // With true the rows keep the file's order although the height is positive. The last two bytes
    // of each source row, 6 and 7 or 22 and 23, are dropped.
    ASSERT_EQ(BmpReadPixels(&info_, rows.data(), true), 0);
    EXPECT_EQ(rows, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 16, 17, 18, 19, 20, 21}));

    // A failing read stops the rows and is returned.
    BmpSource f = MakeFile(Header{40, 1, 3, 1, 24, 0, 0}, false, 0, pixels);
    ASSERT_EQ(BmpRead(&BmpReadFrom, &f, false, &info_), 0);
    before = f.calls;
    // Aims at the second row; a count of 2 below shows that the third was not tried.
    f.failAtCall = before + 1;
    f.failCode = 77;
    EXPECT_EQ(BmpReadPixels(&info_, out.data(), false), 77);
    EXPECT_EQ(f.calls - before, 2);
}

TEST_F(Bmp, WideRowsWithoutMemoryAnswer8) {
    // Bottom-up rows of 1,000 bytes go through a row block.
    BmpSource s =
        MakeFile(Header{40, 8000, 1, 1, 1, 0, 0}, false, 2, std::vector<uint8_t>(1000, 5));
    ASSERT_EQ(BmpRead(&BmpReadFrom, &s, false, &info_), 0);
    HeapPool* pool = PointerBlockPool();
    // With the ceiling at what the pool already holds it cannot grow, and the loop below uses up
    // the free room until a block of 1,000 bytes is refused.
    int32_t old = SetPoolCeiling(pool, int32_t(PoolBytesHeld(pool)));
    std::vector<void*> held;
    while (void* p = NewPointerBlock(nullptr, 1000))
        held.push_back(p);
    std::vector<uint8_t> out(1000);
    int32_t result = BmpReadPixels(&info_, out.data(), false);
    // The ceiling and the blocks are given back before the result is checked, so the second
    // attempt has memory again.
    SetPoolCeiling(pool, old);
    for (void* p : held)
        FreeHeapBlock(p);
    EXPECT_EQ(result, kBmpNoMemory);
    // The source holds just one row, so this success also shows that the failed attempt had
    // consumed no pixels.
    ASSERT_EQ(BmpReadPixels(&info_, out.data(), false), 0);
    EXPECT_EQ(out[999], 5);
}

} // namespace
