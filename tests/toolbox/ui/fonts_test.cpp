// The name heap, the font list over an injected set of families, the font
// cache with injected creation, logical fonts, theme kinds and text
// styles.
#include <gtest/gtest.h>

#include <string>

#include <cstring>
#include <utility>
#include <vector>

#include "toolbox/core/memblock.h"
#include "toolbox/ui/drawsetters.h"
#include "toolbox/ui/drawstate.h"
#include "toolbox/ui/fontcache.h"
#include "toolbox/ui/fontlist.h"
#include "toolbox/ui/logfont.h"
#include "toolbox/ui/nameheap.h"
#include "toolbox/ui/textstyle.h"

namespace {

// The font list and the standard faces as a case found them (in the Win32
// build the system's, made once a process), put back after it for the
// cases that draw text.
struct SavedFontList {
    std::vector<std::pair<std::string, bool>> families; // in number order
    bool sorted = false;
    std::string systemFace, applicationFace, fixedFace;

    // Walks the list by index but stores each family under its number, because the index order
    // changes once the list is sorted. PutBack needs number order, since appending is what hands
    // out the numbers.
    void Take() {
        families.assign(size_t(FontCount()), {});
        for (int32_t i = 0; i < FontCount(); ++i) {
            const FontListEntry* entry = FontEntryAt(i);
            char name[kFontNameCapacity];
            FontNameAt(i, name, sizeof name);
            // The subtraction turns a number into a slot, so the first listed number lands in slot
            // 0. It relies on the numbers running without gaps from kFirstListedFont, as the
            // vector has just FontCount() slots.
            families[size_t(entry->number - kFirstListedFont)] = {name, entry->scalable != 0};
        }
        sorted = FontListSorted();
        systemFace = SystemFaceName();
        applicationFace = ApplicationFaceName();
        fixedFace = FixedFaceName();
    }
    // Appends in the saved number order, so each family gets its old number back. The list must be
    // emptied first, or the test's families would take up the low numbers.
    void PutBack() const {
        FontListReset();
        for (const auto& [name, scalable] : families)
            FontListAppend(name.c_str(), scalable);
        // Sorting comes after the last append and only changes the index order; the numbers stay
        // as they were given out.
        if (sorted) FontListSort();
        SetSystemFaceName(systemFace.c_str());
        SetApplicationFaceName(applicationFace.c_str());
        SetFixedFaceName(fixedFace.c_str());
    }
};

// Gives each case the same four families whatever the system has. Append order makes Tahoma 2,
// arial 3 and Courier New 4, and the cases below rely on these numbers.
class FontsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MemInit(0, -1);
        // Has to come before the reset, or TearDown would put back an empty list. GoogleTest runs
        // TearDown even when an ASSERT in SetUp fails, so the saved list is put back then too.
        saved_.Take();
        FontListReset();
        for (const char* name : {"Tahoma", "arial", "Courier New", "Microsoft Sans Serif"})
            ASSERT_TRUE(FontListAppend(name, true));
        FontListSort();
        SetSystemFaceName("Tahoma");
        SetApplicationFaceName("Microsoft Sans Serif");
        SetFixedFaceName("Courier New");
    }
    void TearDown() override { saved_.PutBack(); }
    SavedFontList saved_;
};

// A name's reference packs its offset above bit 10 and its length below. Geneva at offset 0 gives
// 6, and Monaco, starting right after it at offset 6, gives 6 * 1024 + 6 = 6150.
TEST_F(FontsTest, NameHeapStoresEachStringOnce) {
    RelocatableBlock heap = NewNameHeap(0, 16);
    ASSERT_NE(heap, nullptr);
    // The head pointer holds only while the block is locked. Adding a name may grow and move the
    // block, so the test unlocks before the adds and fetches the pointer again afterwards.
    auto* head = static_cast<NameHeapHead*>(HeapHandleLock(heap));
    EXPECT_EQ(head->mark, kNameHeapMark);
    EXPECT_GE(head->capacity, 64);
    HeapHandleUnlock(heap);
    uint32_t a = NameHeapAdd(heap, "Geneva", 6);
    uint32_t b = NameHeapAdd(heap, "Monaco", 6);
    EXPECT_EQ(a, (0u << 10) | 6u);
    EXPECT_EQ(b, (6u << 10) | 6u);
    // A name already stored gives back its first reference and takes no new room.
    EXPECT_EQ(NameHeapAdd(heap, "Geneva", 6), a);
    // Growing past the capacity in whole steps keeps what was stored.
    std::string longName(100, 'x');
    // Twelve characters are stored by now, so 100 more need 112 and do not fit a capacity of 64.
    // Growth goes in steps of 16, the second argument of NewNameHeap.
    uint32_t c = NameHeapAdd(heap, longName.c_str(), 100);
    ASSERT_NE(c, 0u);
    head = static_cast<NameHeapHead*>(HeapHandleLock(heap));
    EXPECT_EQ((head->capacity - 64) % 16, 0);
    HeapHandleUnlock(heap);
    // Five bytes leave room for four characters and the NUL. The result counts what was copied, 4,
    // and not the stored length of 6.
    char out[5];
    EXPECT_EQ(NameHeapRead(heap, b, out, sizeof out), 4);
    EXPECT_STREQ(out, "Mona");
    // An empty name gives 0. No stored name can share that value, since its length of at least 1
    // sits in the low bits.
    EXPECT_EQ(NameHeapAdd(heap, "", 0), 0u);
    DisposeNameHeap(heap);
}

// Index and number are two different keys. Arial sorts first and has index 0 but number 3, while
// Tahoma sorts last with index 3 and has number 2. The lower-case arial coming first also shows
// that the order ignores case.
TEST_F(FontsTest, NumbersInReportOrderIndexSortedByName) {
    EXPECT_EQ(FontCount(), 4);
    char name[kFontNameCapacity];
    EXPECT_STREQ(FontNameAt(0, name, sizeof name), "arial");
    EXPECT_STREQ(FontNameAt(3, name, sizeof name), "Tahoma");
    // This form of the name has its length in the first byte and the characters from the second
    // on, so the string is built from the count and not from a NUL.
    uint8_t counted[kFontNameCapacity];
    int16_t style = -1;
    uint8_t usable = 0;
    EXPECT_EQ(FontNameAt(3, counted, &style, &usable), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(counted + 1), counted[0]), "Tahoma");
    EXPECT_EQ(style, 0);
    EXPECT_EQ(usable, 1);
    // Index 4 is one past the end. The outputs are cleared as well as the error returned, so a
    // caller does not go on with the previous name.
    EXPECT_EQ(FontNameAt(4, counted, nullptr, &usable), kFontUnknownNumber);
    EXPECT_EQ(counted[0], 0);
    EXPECT_EQ(usable, 0);
    EXPECT_EQ(FontNameAt(-1, counted, nullptr, nullptr), kFontUnknownNumber);
    EXPECT_EQ(FontNumberFromName("Tahoma"), 2);
    EXPECT_EQ(FontNumberFromName("ARIAL"), 3);
    EXPECT_EQ(FontNumberFromName("courier new"), 4);
    // An unknown name gives 0, the same number that stands for the system font below.
    EXPECT_EQ(FontNumberFromName("Helvetica"), 0);
    EXPECT_EQ(FontNameFromNumber(3, name, sizeof name), 0);
    EXPECT_STREQ(name, "arial");
    // Number 0 and the application number are not entries of the list; they resolve through the
    // standard face names set in SetUp.
    EXPECT_EQ(FontNameFromNumber(0, name, sizeof name), 0);
    EXPECT_STREQ(name, "Tahoma");
    EXPECT_EQ(FontNameFromNumber(kApplicationFontNumber, name, sizeof name), 0);
    EXPECT_STREQ(name, "Microsoft Sans Serif");
    EXPECT_EQ(FontNameFromNumber(99, name, sizeof name), kFontUnknownNumber);
    EXPECT_STREQ(name, "");
}

// Records what the cache asked of the injected maker. Fonts are told apart by size, so a case has
// to give each font it creates a size of its own.
struct MakerLog {
    std::vector<int16_t> created, deleted;
    bool fail = false;
};
// Global because the maker consists of plain function pointers, which cannot carry a log with
// them. The case that uses it resets it first.
MakerLog g_log;
void* MakeFont(const FontKey* key) {
    if (g_log.fail) return nullptr;
    g_log.created.push_back(key->size);
    // The size itself serves as the font handle. It must not be 0, as that would look like a
    // failed creation.
    return reinterpret_cast<void*>(uintptr_t(key->size));
}
void DeleteMadeFont(void* font) {
    g_log.deleted.push_back(int16_t(reinterpret_cast<uintptr_t>(font)));
}

TEST(FontCache, KeepsFiveUnusedAndTakesThemBack) {
    g_log = MakerLog{};
    FontMaker maker{&MakeFont, &DeleteMadeFont};
    SetFontMaker(&maker);
    void* fonts[6];
    for (int i = 0; i < 6; ++i)
        fonts[i] = FontCreateCached(1, int16_t(10 + i), 0, 0);
    EXPECT_EQ(FontCreateCached(1, 10, 0, 96), fonts[0]); // resolution 0 is 96
    // Font 0 was created twice, the second time as a cache hit, so it has two uses. This release
    // takes away one and leaves it in use.
    ReleaseCachedFont(fonts[0]);
    EXPECT_EQ(CachedFontsUnused(), 0);
    // Sizes 10 to 15 become unused in turn. The sixth release exceeds the limit of five, and the
    // one that has been unused longest, size 10, is deleted.
    for (void* f : fonts)
        ReleaseCachedFont(f);
    EXPECT_EQ(CachedFontsUnused(), 5);
    ASSERT_EQ(g_log.deleted.size(), 1u);
    EXPECT_EQ(g_log.deleted[0], 10); // the first released
    size_t made = g_log.created.size();
    EXPECT_EQ(FontCreateCached(1, 12, 0, 0), fonts[2]); // taken back
    EXPECT_EQ(g_log.created.size(), made);
    EXPECT_EQ(CachedFontsUnused(), 4);
    // A handle the cache does not know is passed straight on to the maker's delete function.
    ReleaseCachedFont(reinterpret_cast<void*>(uintptr_t(77))); // not cached
    EXPECT_EQ(g_log.deleted.back(), 77);
    g_log.fail = true;
    // A failed creation must leave no entry behind, so both counts are compared with their values
    // from before it.
    int32_t inUse = CachedFontsInUse(), unused = CachedFontsUnused();
    EXPECT_EQ(FontCreateCached(2, 30, 0, 0), nullptr);
    EXPECT_EQ(CachedFontsInUse(), inUse);
    EXPECT_EQ(CachedFontsUnused(), unused);
    // Size 12 was taken back above and is the last of the six still in use. It is released while
    // the maker is still set, as the maker is a local of this test.
    ReleaseCachedFont(fonts[2]);
    SetFontMaker(nullptr);
}

TEST_F(FontsTest, LogFontForSizesWeightsAndAngles) {
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels. The minus sign makes Windows
    // match the character height and not the cell height.
    LogFontSpec spec = LogFontFor(3, 12, 0, 0, 96);
    EXPECT_EQ(spec.height, -16);
    EXPECT_EQ(spec.weight, 400);
    EXPECT_EQ(spec.escapement, 0); // horizontal text: no escapement
    EXPECT_STREQ(spec.faceName, "arial");
    // Size 0 falls back to 8 points and resolution 0 to 96, which gives 768 / 72 = 10 in whole
    // numbers, so the height is -10.
    spec = LogFontFor(3, 0, kFaceBold | kFaceItalic | kFaceUnderline, 90, 0);
    EXPECT_EQ(spec.height, -(8 * 96 / 72));
    EXPECT_EQ(spec.weight, 700);
    EXPECT_EQ(spec.italic, 1);
    EXPECT_EQ(spec.underline, 1);
    // Windows counts tenths of a degree counter-clockwise, while the angle here runs the other
    // way: 90 becomes 360 - 90 = 270 degrees, and -90 becomes 90.
    EXPECT_EQ(spec.escapement, 2700);
    EXPECT_EQ(spec.orientation, 2700);
    EXPECT_EQ(LogFontFor(3, 10, 0, -90, 0).escapement, 900);
    EXPECT_STREQ(LogFontFor(500, 10, 0, 0, 0).faceName, "");
}

TEST_F(FontsTest, ThemeKindsFollowTheTable) {
    SetApplicationFaceStyle(8, 0);
    int16_t fixed = FontNumberFromName("Courier New");
    // Kinds 0 to 5 alternate between the system and the fixed font at sizes 8, 10 and 12. Kinds 6
    // and 7 take the application font, and an unknown kind such as 42 ends up like kind 0.
    struct Case {
        int32_t kind;
        int16_t number, size;
    } cases[] = {
        {0, kSystemFontNumber, 8},      {1, fixed, 8},
        {2, kSystemFontNumber, 10},     {3, fixed, 10},
        {4, kSystemFontNumber, 12},     {5, fixed, 12},
        {6, kApplicationFontNumber, 8}, {7, kApplicationFontNumber, 8},
        {42, kSystemFontNumber, 8},
    };
    for (const Case& c : cases) {
        TextStyleRecord style{};
        TextStyleForKind(&style, c.kind);
        EXPECT_EQ(style.fontNumber, c.number) << c.kind;
        EXPECT_EQ(style.size, c.size) << c.kind;
        EXPECT_EQ(style.face, 0) << c.kind;
    }
    // Only kind 6 follows the application face style; kind 7 stays plain at the same font and
    // size.
    SetApplicationFaceStyle(8, kFaceBold);
    TextStyleRecord style{};
    TextStyleForKind(&style, 6);
    EXPECT_EQ(style.face, kFaceBold);
    TextStyleForKind(&style, 7);
    EXPECT_EQ(style.face, 0);
    // The fixture saves the face names but not this style, so the case sets it back by hand.
    SetApplicationFaceStyle(8, 0);
}

TEST_F(FontsTest, StylesFromControlFonts) {
    SetApplicationFaceStyle(8, kFaceBold);
    TextStyleRecord style{};
    ControlStyleBlock font{};
    font.font = kSmallSystemFont;
    TextStyleFromControlFont(&font, nullptr, &style);
    EXPECT_EQ(style.face, 0); // kind 7
    font.font = kSystemFont;
    // The size flag lets the block's own size replace the one from the kind, while the bold face
    // still comes from kind 6.
    font.flags = kStyleSize;
    font.size = 14;
    TextStyleFromControlFont(&font, nullptr, &style);
    EXPECT_EQ(style.face, kFaceBold); // kind 6
    EXPECT_EQ(style.size, 14);
    // With an ordinary font number the name passed beside it decides: Tahoma gives 2, not 5. A
    // name that is not listed gives the system font, and the flag tells this apart from a real
    // choice of it.
    font.font = 5;
    font.flags = 0;
    TextStyleFromControlFont(&font, "Tahoma", &style);
    EXPECT_EQ(style.fontNumber, 2);
    TextStyleFromControlFont(&font, "Nowhere", &style);
    EXPECT_EQ(style.fontNumber, kSystemFontNumber);
    EXPECT_TRUE(style.flags & kStyleNameUnknown);
    SetApplicationFaceStyle(8, 0);
}

TEST_F(FontsTest, CopyTextStyleParts) {
    TextStyleRecord from{}, to{};
    from.fontNumber = 3;
    from.size = 20;
    from.face = kFaceItalic;
    to.face = kFaceItalic | kFaceBold;
    // Only the parts named in the mask are copied, so the font number stays 0. The face is toggled
    // bit by bit: italic and bold against italic leaves bold. The new size makes any metrics held
    // for the old one stale.
    CopyTextStyle(&from, &to, kCopyStyleSize | kCopyStyleToggleFace);
    EXPECT_EQ(to.fontNumber, 0);
    EXPECT_EQ(to.size, 20);
    EXPECT_EQ(to.face, kFaceBold);
    EXPECT_TRUE(to.flags & kStyleMetricsStale);
}

} // namespace

namespace {

// Adds a drawing state to the font fixture. The base class goes first in SetUp because MemInit
// runs there, and last in TearDown, so the state is gone before the font list is swapped.
class TextStylePoolTest : public FontsTest {
  protected:
    void SetUp() override {
        FontsTest::SetUp();
        // The new state also becomes the current one: the setters in the cases take no state, and
        // their effect is read from state_->settings.
        state_ = NewDrawingState();
    }
    void TearDown() override {
        DisposeDrawingState(state_);
        FontsTest::TearDown();
    }
    DrawingState* state_ = nullptr;
};

TEST_F(TextStylePoolTest, SaveApplyAndRestoreThroughThePool) {
    SetTextFontNumber(3);
    SetTextPointSize(14);
    SetTextFaceStyle(kFaceBold);
    TextStyleRecord* saved = SaveTextStyle();
    ASSERT_NE(saved, nullptr);
    SelectThemeFontKind(4);
    EXPECT_EQ(state_->settings.fontNumber, kSystemFontNumber);
    EXPECT_EQ(state_->settings.pointSize, 12);
    // Restoring also hands the record back to the pool, so saved must not be read as a style after
    // this. Its address is only compared below.
    RestoreTextStyle(saved);
    EXPECT_EQ(state_->settings.fontNumber, 3);
    EXPECT_EQ(state_->settings.pointSize, 14);
    EXPECT_EQ(state_->settings.faceStyle, kFaceBold);
    TextStyleRecord* again = AcquireTextStyle(); // the pooled record, reset to kind 2
    EXPECT_EQ(again, saved);
    EXPECT_EQ(again->size, 10);
    ReleaseTextStyle(again);
}

TEST_F(TextStylePoolTest, FromPortAndHeapRecords) {
    // Zero for font and size means nothing was chosen; the style then comes out with the system
    // font at size 10.
    SetTextFontNumber(0);
    SetTextPointSize(0);
    TextStyleRecord style{};
    TextStyleFromPort(&style);
    EXPECT_EQ(style.fontNumber, kSystemFontNumber);
    EXPECT_EQ(style.size, 10);
    EXPECT_TRUE(style.flags & kStyleMetricsStale);
    FontMetricsRecord metrics;
    // Working out the metrics clears the stale flag, so they need not be measured again until the
    // style changes.
    TextStyleMetrics(&style, &metrics);
    EXPECT_FALSE(style.flags & kStyleMetricsStale);
    style.size = 20;
    TextStyleRecord* copy = NewTextStyleRecord(nullptr, &style);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size, 20);
    DisposeTextStyleRecord(copy);
    // Without a source record the new one starts from the default style, which has size 10.
    TextStyleRecord* plain = NewTextStyleRecord(nullptr, nullptr);
    EXPECT_EQ(plain->size, 10);
    DisposeTextStyleRecord(plain);
}

} // namespace
