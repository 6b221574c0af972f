/*
 * Tests the edit text control through its single entry point, EditTextDefProc, which takes a
 * message and a packed or pointer argument. The text record and the edge drawing behind it are
 * replaced by procedure tables that keep text, selection and setting in a FakeText and write other
 * calls to the log. A test sends messages, then checks the answer, the FakeText and the order of
 * the log. The tables are global and must be in place from the initialise message until the
 * dispose message.
 */
#include "toolbox/core/edittextdef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_log.h"
#include "heap_fixture.h"
#include "toolbox/core/edges.h"
#include "toolbox/core/looptimer.h"
#include "toolbox/core/region.h"
#include "toolbox/core/systemtimes.h"
#include "toolbox/core/timertask.h"

namespace {

// A recording text record: one line per call, and the text and selection.
struct FakeText {
    std::string text;
    int32_t start = 0, end = 0;
    int32_t setting = 1;
};

FakeText* T(void* text) {
    return static_cast<FakeText*>(text);
}

// Entries are matched to the table's fields by position, so their order must follow
// TextRecordProcs. The first makes the FakeText and the second deletes it.
const TextRecordProcs kRecording = {
    [](const Rect16*) -> void* { return new FakeText; },
    [](void* t) { delete T(t); },
    [](void* t, const char* d, int32_t n) { T(t)->text.assign(d, size_t(n)); },
    [](void* t, char* out, int32_t room) {
        int32_t n = int32_t(T(t)->text.size());
        // At most room characters are copied, but the full length is returned, so a caller can
        // learn the size it needs, also with a null buffer.
        if (out) T(t)->text.copy(out, size_t(std::min(n, room)));
        return n;
    },
    [](void* t, int32_t s, int32_t e) {
        T(t)->start = s;
        T(t)->end = e;
    },
    [](void* t, int32_t* s, int32_t* e) {
        *s = T(t)->start;
        *e = T(t)->end;
    },
    [](void*, bool on) { Calls().push_back(on ? "caret on" : "caret off"); },
    [](void*) { Calls().push_back("blink"); },
    [](void*, uint16_t c, bool shift) {
        Calls().push_back("key " + std::string(1, char(c)) + (shift ? " shift" : ""));
    },
    [](void*, const OsEventRecord*) { Calls().push_back("click"); },
    [](void*, int32_t f, bool) { Calls().push_back("feature " + std::to_string(f)); },
    [](void*, uint32_t tag, const char*, int32_t) {
        // The tag's characters are taken from the highest byte down, which makes it readable in
        // the log.
        char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
        Calls().push_back(std::string("edit ") + name);
    },
    [](void*, const Rect16*) {},
    [](void*, int32_t p) { Calls().push_back("scroll " + std::to_string(p)); },
    [](void*, const EditFontBlock*) { Calls().push_back("font"); },
    [](void* t) { return T(t)->setting; },
    [](void* t, int32_t s) { T(t)->setting = s; },
    [](void* t, const Rect16*) { Calls().push_back("draw " + std::to_string(T(t)->setting)); },
};

// The sunken edge as drawn: the rectangle grown by 2.
const EdgeDrawProcs kEdges = {
    [](const Rect16* r, int32_t) {
        // For the fixture's bounds, with top 10 and left 20, this logs "edge 8,18". The other two
        // entries are null, so these tests cannot exercise drawing that calls them.
        Rect16 g = GrownRect(*r, kEdgeOuterGrow);
        Calls().push_back("edge " + std::to_string(g.top) + "," + std::to_string(g.left));
    },
    nullptr,
    nullptr,
};

class EditText : public HeapTest {
  protected:
    // The tables are set before the initialise message because that message creates the text
    // record through them. The log is cleared just before it, so the calls made by initialisation
    // stay visible to the test.
    void SetUp() override {
        HeapTest::SetUp();
        SetTextRecordProcs(&kRecording);
        SetEdgeDrawProcs(&kEdges);
        Calls().clear();
        control_.bounds = {10, 20, 30, 120};
        control_.flags = kVisible | kEnabled;
        EditTextDefProc(2, &control_, kControlInitialise, 0);
    }
    // Dispose runs while the recording table is still set, so the FakeText is deleted by the same
    // table that created it.
    void TearDown() override {
        EditTextDefProc(0, &control_, kControlDispose, 0);
        SetTextRecordProcs(nullptr);
        SetEdgeDrawProcs(nullptr);
        HeapTest::TearDown();
    }
    // Sends one tagged value as a set-data message and returns the control's answer. The request
    // lives on the stack for the length of the call.
    int32_t Set(uint32_t tag, const void* data, int32_t size) {
        ControlDataRequest r{tag, const_cast<void*>(data), size, 0};
        return EditTextDefProc(0, &control_, kControlSetData, intptr_t(&r));
    }
    FakeText* Text() { return T(Data()->text); }
    EditTextData* Data() { return EditTextDataOf(&control_); }
    static constexpr uint8_t kVisible = 1, kEnabled = 2;
    ToolboxControlRecord control_{};
};

TEST_F(EditText, AnswersOfTheSimpleMessages) {
    // These lines come from the initialise message in SetUp.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"font", "feature 1", "feature 8"}));
    auto hit = [&](int16_t v, int16_t h) {
        return EditTextDefProc(0, &control_, kControlHitTest, PackControlPoint({v, h}));
    };
    EXPECT_EQ(hit(15, 50), 5);
    // The bottom of the bounds is 30 and is exclusive, so a point on that row misses. Highlight
    // 255 or a missing enabled flag also makes the field answer 0.
    EXPECT_EQ(hit(30, 50), 0);
    control_.highlight = 255;
    EXPECT_EQ(hit(15, 50), 0);
    control_.highlight = 0;
    control_.flags = kVisible;
    EXPECT_EQ(hit(15, 50), 0);
    control_.flags = kVisible | kEnabled;
    // The field tracks its own clicks (0x20) and takes keys through 17.
    EXPECT_EQ(EditTextDefProc(0, &control_, kControlFeatures, 0), 380);
    // 380 is 0x17C, which includes the bit 0x20.
    EXPECT_TRUE(kEditTextFeatures & kFeatureTracksItself);
    Calls().clear();
    EXPECT_EQ(EditTextDefProc(0, &control_, kControlKey, PackControlKey(kEditShiftBit, 0, 'a')), 5);
    ControlTrackRequest click{{15, 50}, 0, nullptr};
    EXPECT_EQ(EditTextDefProc(0, &control_, kControlTrack, intptr_t(&click)), 5);
    // Static, so that the filter below can read it without a capture; a lambda with captures would
    // not convert to a plain function pointer.
    static int32_t s_filter = 0;
    EditFilterProc filter = [](ToolboxControlRecord*, int16_t*, int16_t*, uint16_t*) {
        return s_filter;
    };
    EXPECT_EQ(Set(kTagFilter, &filter, sizeof filter), 0);
    // A filter answer of 0 swallows the click: tracking returns 0 and no further "click" is
    // logged. With 1 the click goes through to the text record.
    EXPECT_EQ(EditTextDefProc(0, &control_, kControlTrack, intptr_t(&click)), 0);
    s_filter = 1;
    EXPECT_EQ(EditTextDefProc(0, &control_, kControlTrack, intptr_t(&click)), 5);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"key a shift", "click", "edge 8,18", "draw 1", "click"}));
    RegionRecord* region = NewRegion();
    EditTextDefProc(0, &control_, kControlMoved, intptr_t(region));
    Rect16 bounds{};
    RegionBounds(region, &bounds);
    // The region is the bounds grown by 4: 10 - 4 = 6 at the top and 120 + 4 = 124 at the right.
    // The sized message leaves the same region empty.
    EXPECT_EQ(bounds.top, 6);
    EXPECT_EQ(bounds.right, 124);
    EditTextDefProc(0, &control_, kControlSized, intptr_t(region));
    EXPECT_TRUE(IsRegionEmpty(region));
    DisposeRegion(region);
    // An inactive field draws with the display setting 257, then restores it.
    control_.highlight = 255;
    Calls().clear();
    EditTextDefProc(0, &control_, kControlDraw, 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"edge 8,18", "draw 257"}));
    // The earlier setting must be back after drawing, or the field would keep its inactive look.
    EXPECT_EQ(Text()->setting, 1);
}

TEST_F(EditText, FocusSelectsAllAndRunsTheCaretTask) {
    EXPECT_EQ(EditTextDefProc(0, &control_, kControlFocus, 1), 5);
    EXPECT_EQ(Text()->start, 0);
    EXPECT_EQ(Text()->end, kSelectAllEnd);
    // An assertion that ends the test here, since the next line goes through this pointer.
    ASSERT_NE(Data()->caretTimer, nullptr);
    // The timer runs at half the caret blink time, halved in ticks before the conversion to
    // milliseconds.
    EXPECT_EQ(Data()->caretTimer->timer->intervalMs, uint32_t(CaretBlinkTicks() / 2 * kTicksMs));
    // Selecting all left the start at 0, so a different value shows that the scroll on losing
    // focus goes to the selection start. The caret is switched off before that scroll.
    Text()->start = 3;
    EXPECT_EQ(EditTextDefProc(0, &control_, kControlFocus, 0), 0);
    EXPECT_EQ(Data()->caretTimer, nullptr);
    EXPECT_EQ(Calls().back(), "scroll 3");
    EXPECT_EQ(Calls()[Calls().size() - 2], "caret off");
}

TEST_F(EditText, TaggedData) {
    EXPECT_EQ(Set(kTagText, "0123456789", 10), 0);
    EXPECT_EQ(Text()->text, "0123456789");
    char buffer[4];
    ControlDataRequest get{kTagText, buffer, 4, 0};
    // A buffer that is too small is an error but still gets the first 4 characters, and actualSize
    // reports the 10 that are needed.
    EXPECT_EQ(EditTextDefProc(0, &control_, kControlGetData, intptr_t(&get)), kControlErrWrongSize);
    EXPECT_EQ(get.actualSize, 10);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // The first two values are start and end, which make up the valid size of 4 bytes.
    int16_t sel[4] = {2, 5, 0, 0};
    // 'sele' of 8 bytes is refused; of 4 applies only while active and focused.
    int32_t before = Text()->end;
    EXPECT_EQ(Set(kTagSelection, sel, 8), kControlErrWrongSize);
    EXPECT_EQ(Set(kTagSelection, sel, 4), 0);
    // An unfocused field answers success yet leaves the selection as it was, so the result alone
    // does not tell whether it was applied.
    EXPECT_EQ(Text()->end, before);
    // Set directly, because the focus message would also select all and start the caret timer.
    Data()->focused = 1;
    EXPECT_EQ(Set(kTagSelection, sel, 4), 0);
    EXPECT_EQ(Text()->start, 2);
    EXPECT_EQ(Text()->end, 5);
    Data()->focused = 0;
    EXPECT_EQ(Set(kTagTextHandle, nullptr, 0), kControlErrUnknownTag);
    EXPECT_EQ(Set(FourCC("zzzz"), nullptr, 0), kControlErrUnknownTag);
    EditFontBlock font{};
    EXPECT_EQ(Set(kTagFont, &font, 20), kControlErrWrongSize);
    EXPECT_EQ(Set(kTagFont, &font, 24), 0);
    // 9 bytes matches the size of a function pointer on neither 32-bit nor 64-bit builds.
    EXPECT_EQ(Set(kTagFilter, &font, 8 + 1), kControlErrWrongSize);
    Calls().clear();
    for (uint32_t tag : {kTagClear, kTagCopy, kTagCut, kTagInsert, kTagPaste})
        EXPECT_EQ(Set(tag, "x", 1), 0);
    // Keeps just the lines that begin with "edit", so any redraw or other call logged in between
    // does not disturb the comparison.
    std::vector<std::string> edits;
    for (const std::string& c : Calls())
        if (c.rfind("edit", 0) == 0) edits.push_back(c);
    EXPECT_EQ(edits, (std::vector<std::string>{"edit CLER", "edit COPY", "edit CUT ", "edit ISRT",
                                               "edit PAST"}));
    void* handle = nullptr;
    // This tag can be read but not set, and it yields the text record pointer itself rather than a
    // copy of the text.
    ControlDataRequest than{kTagTextHandle, &handle, sizeof handle, 0};
    EXPECT_EQ(EditTextDefProc(0, &control_, kControlGetData, intptr_t(&than)), 0);
    EXPECT_EQ(handle, Data()->text);
}

} // namespace
