/*
 * Checks the OS event queue by putting events in and reading them back. Events enter directly
 * through PostOsEvent and PostOsEventRecord, or by way of the key and mouse button message
 * translators, and the tests take them out with FindQueuedOsEvent, whose last argument says
 * whether the found entry is removed. Pointer position, modifiers, button states and the clock
 * come from FakeInput(), so a test sets these before it posts. The queue, the system event mask
 * and the held-key state outlast a single call, which is why loops over several cases reset them
 * between rounds.
 */
#include "toolbox/core/oseventqueue.h"

#include <gtest/gtest.h>

#include <vector>

#include "loop_fixture.h"

namespace {

using OsQueue = LoopTest;

TEST_F(OsQueue, PostingMapsCodesToBitsAndRefusesOthers) {
    struct Row {
        uint16_t what;
        int32_t result;
        uint16_t bit; // 0: nothing queued
    } rows[] = {
        {kOsWhatMouseDown, kOsPostOk, 0x2}, {kOsWhatMouseUp, kOsPostOk, 0x4},
        {kOsWhatKeyDown, kOsPostOk, 0x8},   {kOsWhatKeyUp, kOsPostNotQueued, 0},
        {kOsWhatAutoKey, kOsPostOk, 0x20},  {kOsWhatWheel, kOsPostOk, 0x4000},
        {kOsWhatUpdate, kOsPostRefused, 0}, {kOsWhatActivate, kOsPostRefused, 0},
        {kOsWhatNull, kOsPostRefused, 0},   {kOsWhatHighLevel, kOsPostRefused, 0},
    };
    // The mask at the start lacks only 0x10, the bit between key down (0x8) and auto key (0x20).
    // That is why a key up is reported as not queued in the table, which is a different answer
    // from the refusal of updates or activates.
    EXPECT_EQ(GetSystemEventMask(), 0xFFEF);
    for (const Row& row : rows) {
        OsEventQueueReset();
        // Cleared for each row, so an entry pointer left by the row before cannot satisfy the null
        // check below.
        OsEventEntry* entry = nullptr;
        EXPECT_EQ(PostOsEventRecord(row.what, 7, &entry), row.result) << row.what;
        EXPECT_EQ(OsEventQueueCount(), row.bit ? 1 : 0) << row.what;
        if (row.bit) {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->maskBit, row.bit);
            EXPECT_EQ(entry->entryType, kOsEntryType);
        }
    }
    // With every bit open the same key up is accepted. The last table row queued nothing, so the
    // count of 1 is this event alone.
    SetSystemEventMask(0xFFFF);
    EXPECT_EQ(PostOsEvent(kOsWhatKeyUp, 1), kOsPostOk);
    EXPECT_EQ(OsEventQueueCount(), 1);
}

TEST_F(OsQueue, RecordCarriesPointModifiersButtonUpAndTime) {
    // The first number is the vertical one. 70000 does not fit in 16 bits, so whereV has to keep
    // the full width.
    FakeInput().mouse = Point32{70000, -3};
    FakeInput().modifiers = kModShift;
    // The record counts time in sixtieths of a second: 1000 ms must come back as 60 in `when`.
    FakeInput().ms = 1000;
    PostOsEvent(kOsWhatMouseDown, 1);
    OsEventRecord r;
    ASSERT_TRUE(FindQueuedOsEvent(kOsMaskEvery, &r, 0, false, true));
    EXPECT_EQ(r.what, kOsWhatMouseDown);
    EXPECT_EQ(r.message, 1u);
    EXPECT_EQ(r.whereV, 70000);
    EXPECT_EQ(r.whereH, -3);
    // No fake button is held yet, so the button-up bit joins the shift bit; once buttons[0] is
    // set, the second press carries shift alone.
    EXPECT_EQ(r.modifiers, kModShift | kModButtonUp);
    EXPECT_EQ(r.when, 60u);
    FakeInput().buttons[0] = true;
    PostOsEvent(kOsWhatMouseDown, 0);
    ASSERT_TRUE(FindQueuedOsEvent(kOsMaskEvery, &r, 0, false, true));
    EXPECT_EQ(r.modifiers, kModShift);
}

TEST_F(OsQueue, TwentyFirstEventDropsTheOldest) {
    // Messages 0 to 20 go into a queue of 20. Posting still succeeds when it is full, and message
    // 0 makes room, leaving 1 to 20 in order.
    for (uint32_t i = 0; i < 21; ++i)
        ASSERT_EQ(PostOsEvent(kOsWhatKeyDown, i), kOsPostOk);
    EXPECT_EQ(OsEventQueueCount(), kOsEventQueueLimit);
    std::vector<uintptr_t> seen;
    OsEventRecord r;
    while (FindQueuedOsEvent(kOsMaskEvery, &r, 0, false, true))
        seen.push_back(r.message);
    ASSERT_EQ(seen.size(), 20u);
    EXPECT_EQ(seen.front(), 1u);
    EXPECT_EQ(seen.back(), 20u);
    EXPECT_FALSE(FindQueuedOsEvent(kOsMaskEvery, &r, 0, false, true));
    // A failed search still writes the record, as a null event, so callers do not see the last
    // event found again.
    EXPECT_EQ(r.what, kOsWhatNull);
}

TEST_F(OsQueue, FindByMaskAndButtonWithoutRemoving) {
    PostOsEvent(kOsWhatKeyDown, 'a');
    PostOsEvent(kOsWhatMouseDown, kOsButtonRight);
    PostOsEvent(kOsWhatMouseDown, kOsButtonLeft);
    OsEventRecord r;
    // The button filter is the button number plus one, which leaves 0 free to mean either button.
    // The left press is found although the right one is older, and the entry stays because the
    // last argument is false.
    ASSERT_TRUE(FindQueuedOsEvent(kOsMaskMouseDown, &r, kOsButtonLeft + 1, false, false));
    EXPECT_EQ(r.message, uintptr_t(kOsButtonLeft));
    EXPECT_EQ(OsEventQueueCount(), 3);
    ASSERT_TRUE(FindQueuedOsEvent(kOsMaskMouseDown, &r, 0, false, true));
    EXPECT_EQ(r.message, uintptr_t(kOsButtonRight));
    EXPECT_FALSE(FindQueuedOsEvent(kOsMaskWheel, &r, 0, false, false));
}

// The first mask says what to remove and the second where to stop. Key 1 and the mouse down go,
// the wheel event ends the flush, and key 3 behind it survives although its kind is in the first
// mask.
TEST_F(OsQueue, FlushStopsAtTheFirstEntryOfTheStopMask) {
    PostOsEvent(kOsWhatKeyDown, 1);
    PostOsEvent(kOsWhatMouseDown, 0);
    PostOsEvent(kOsWhatKeyDown, 2);
    PostOsEvent(kOsWhatWheel, 120);
    PostOsEvent(kOsWhatKeyDown, 3);
    FlushOsEvents(kOsMaskKeyDown | kOsMaskMouseDown, kOsMaskWheel);
    std::vector<uint16_t> left;
    OsEventRecord r;
    while (FindQueuedOsEvent(kOsMaskEvery, &r, 0, false, true))
        left.push_back(r.what);
    EXPECT_EQ(left, (std::vector<uint16_t>{kOsWhatWheel, kOsWhatKeyDown}));
}

TEST_F(OsQueue, KeyMessagesPostDownsAutoKeysAndUps) {
    // Key ups are masked out at the start, so the mask must be opened for the fourth message to be
    // queued.
    SetSystemEventMask(0xFFFF);
    // Empties the queue in order, so each call returns just what was posted since the one before.
    auto take = [] {
        std::vector<std::pair<uint16_t, uintptr_t>> out;
        OsEventRecord r;
        while (FindQueuedOsEvent(kOsMaskEvery, &r, 0, false, true))
            out.push_back({r.what, r.message});
        return out;
    };
    KeyMessageToOsEvent(nullptr, kOsMsgChar, 'a');
    KeyMessageToOsEvent(nullptr, kOsMsgChar, 'a'); // held: repeated without key up
    KeyMessageToOsEvent(nullptr, kOsMsgChar, 'b');
    KeyMessageToOsEvent(nullptr, kOsMsgKeyUp, 'B');
    KeyMessageToOsEvent(nullptr, kOsMsgChar, 'b'); // second real press
    auto got = take();
    ASSERT_EQ(got.size(), 5u);
    // A key event's message holds the virtual key in the second byte and the character in the low
    // byte: 'a' gives 0x4161.
    EXPECT_EQ(got[0], (std::pair<uint16_t, uintptr_t>{kOsWhatKeyDown, ('A' << 8) | 'a'}));
    EXPECT_EQ(got[1].first, kOsWhatAutoKey);
    EXPECT_EQ(got[2], (std::pair<uint16_t, uintptr_t>{kOsWhatKeyDown, ('B' << 8) | 'b'}));
    // The key up message names only virtual key 'B', yet the event carries the lower case
    // character of the press.
    EXPECT_EQ(got[3], (std::pair<uint16_t, uintptr_t>{kOsWhatKeyUp, ('B' << 8) | 'b'}));
    EXPECT_EQ(got[4].first, kOsWhatKeyDown);

    // Key-down messages post an event only for the codes listed here; for the others, such as
    // letters, the event comes from the character message. Both resets are needed so that neither
    // a queued event nor a held key carries over to the next code.
    for (uint32_t vk = 0; vk < 256; ++vk) {
        OsEventQueueReset();
        ResetKeyMessageState();
        KeyMessageToOsEvent(nullptr, kOsMsgKeyDown, vk);
        // Execute (43) too: the key table turns it into the dialogs' Execute key.
        bool expected = vk == 12 || (vk >= 33 && vk <= 40) || vk == 43 || vk == 46 || vk == 47 ||
                        (vk >= 112 && vk <= 135);
        EXPECT_EQ(OsEventQueueCount(), expected ? 1 : 0) << vk;
    }
    OsEventQueueReset();
    KeyMessageToOsEvent(nullptr, kOsMsgKeyDown, 37);
    auto arrow = take();
    ASSERT_EQ(arrow.size(), 1u);
    // An arrow key has no character, so the low byte stays 0.
    EXPECT_EQ(arrow[0].second, uintptr_t(37 << 8));
}

TEST_F(OsQueue, ButtonMessagesCaptureAndPost) {
    struct Row {
        uint32_t message;
        int32_t button;
        bool down;
    } rows[] = {
        {0x201, 0, true}, {0x202, 0, false}, {0x203, 0, true},  {0x204, 1, true}, {0x205, 1, false},
        {0x206, 1, true}, {0x207, 2, true},  {0x208, 2, false}, {0x209, 2, true}, {0xA1, 0, true},
        {0xA2, 0, false}, {0xA4, 1, true},   {0xA8, 2, false},  {0xA9, 2, true},
    };
    int window = 0;
    for (const Row& row : rows) {
        OsEventQueueReset();
        FakeInput().captures.clear();
        FakeInput().releases = 0;
        MouseButtonMessage(&window, row.message);
        OsEventRecord r;
        ASSERT_TRUE(FindQueuedOsEvent(kOsMaskEvery, &r, 0, false, true)) << row.message;
        EXPECT_EQ(r.what, row.down ? kOsWhatMouseDown : kOsWhatMouseUp) << row.message;
        EXPECT_EQ(r.message, uintptr_t(row.button)) << row.message;
        // A press captures the mouse once and a release lets it go once, so the pair stays
        // balanced over a drag.
        EXPECT_EQ(FakeInput().captures.size(), row.down ? 1u : 0u);
        EXPECT_EQ(FakeInput().releases, row.down ? 0 : 1);
    }
    OsEventQueueReset();
    MouseButtonMessage(&window, 0x200); // a move is not a button message
    EXPECT_EQ(OsEventQueueCount(), 0);
}

// A press keeps the point its message was made at, not where the pointer
// reads when the event is posted (a late report can still show the old one).
TEST_F(OsQueue, AButtonEventTakesThePointItsMessageWasMadeAt) {
    int window = 0;
    FakeInput().mouse = Point32{40, 50}; // the pointer as last reported
    const Point32 made{300, 606};
    for (uint32_t message : {0x204u, 0x205u}) {
        OsEventQueueReset();
        MouseButtonMessage(&window, message, &made);
        OsEventRecord r;
        ASSERT_TRUE(FindQueuedOsEvent(kOsMaskEvery, &r, 0, false, true)) << message;
        EXPECT_EQ(r.whereV, 300) << message;
        EXPECT_EQ(r.whereH, 606) << message;
        // The record holds the point twice, in whereV and whereH and in `where`, and both must
        // agree.
        EXPECT_EQ(r.where.v, 300) << message;
        EXPECT_EQ(r.where.h, 606) << message;
    }
    // Without a point the event takes the pointer's.
    OsEventQueueReset();
    MouseButtonMessage(&window, 0x201);
    OsEventRecord r;
    ASSERT_TRUE(FindQueuedOsEvent(kOsMaskEvery, &r, 0, false, true));
    EXPECT_EQ(r.whereH, 50);
}

TEST_F(OsQueue, PollingSeesQueuedButtonEventsBeforeTheState) {
    FakeInput().buttons[0] = true;
    EXPECT_EQ(MouseButtonDown(0), kMouseButtonIsDown);
    EXPECT_EQ(MouseButtonDown(1), 0);
    EXPECT_TRUE(PollMouseStillDown(0));
    EXPECT_TRUE(MouseButtonStillDown(0));
    // The fake button still reads as down, so only the queued mouse up can make the next poll
    // answer false.
    PostOsEvent(kOsWhatMouseUp, kOsButtonLeft);
    EXPECT_FALSE(PollMouseStillDown(0));
    EXPECT_TRUE(PollMouseStillDown(1) == false); // right button is up
    // Polling left the mouse up in the queue; this call consumes it, so asking again answers
    // false.
    EXPECT_TRUE(PollMouseReleased(0));
    EXPECT_EQ(OsEventQueueCount(), 0);
    EXPECT_FALSE(PollMouseReleased(0));
    PostOsEvent(kOsWhatMouseDown, kOsButtonRight);
    // A queued press of the right button does not end the hold of the left one.
    EXPECT_TRUE(PollMouseStillDown(0));
}

} // namespace
