// Key and mouse-button message rules over the low-level queue; the
// virtual key of a character comes from the input source's key scan.
#include "toolbox/core/inputmessage.h"

#include "toolbox/core/oseventqueue.h"
#include "toolbox/core/osinput.h"

namespace {
// The last key value posted (key code << 8 | character); 0 after a key up.
uint32_t g_lastKey = 0;
// Tells "no key yet" from a posted value of 0, which g_lastKey alone could not.
bool g_haveLastKey = false;

constexpr uint32_t kNcButtonFirst = kOsMsgNcLeftDown;
constexpr uint32_t kClientButtonFirst = kOsMsgLeftDown;
constexpr uint32_t kMessagesPerButton = 3; // down, up, double-click

void PostKey(uint32_t value) {
    // Key code 65 with character 97 makes 16737: the first post is a key down, the same value
    // again an auto key. Another key's value in between makes the next one a key down again.
    uint16_t what = (g_haveLastKey && g_lastKey == value) ? kOsWhatAutoKey : kOsWhatKeyDown;
    g_lastKey = value;
    g_haveLastKey = true;
    PostOsEvent(what, value);
}

} // namespace

bool KeyDownPosts(uint32_t vk) {
    // Other keys are left to their character message; posting here too would give two events for
    // one press.
    return vk == kVkClear || (vk >= kVkPageUp && vk <= kVkDown) || vk == kVkExecute || vk == kVkDelete ||
           vk == kVkHelp || (vk >= kVkF1 && vk <= kVkF24);
}

void KeyMessageToOsEvent(void*, uint32_t message, uint32_t key) {
    switch (message) {
    case kOsMsgChar: {
        // Only the low byte is kept, since higher bits would spill above the key-code byte of the
        // value.
        uint32_t code = uint32_t(OsKeyScan(uint8_t(key))) & 0xFF;
        PostKey((code << 8) | (key & 0xFF));
        break;
    }
    case kOsMsgKeyDown:
        // The character byte stays 0: page up, 33, posts 0x2100.
        if (KeyDownPosts(key)) PostKey((key & 0xFF) << 8);
        break;
    case kOsMsgKeyUp:
        // The released key is not consulted, so a second key up in a row posts 0.
        PostOsEvent(kOsWhatKeyUp, g_lastKey);
        g_lastKey = 0;
        g_haveLastKey = false;
        break;
    default:
        break;
    }
}

bool MouseMessageButton(uint32_t message, int32_t* button, bool* down) {
    uint32_t first;
    if (message >= kOsMsgLeftDown && message <= kOsMsgMiddleDouble)
        first = kClientButtonFirst;
    else if (message >= kOsMsgNcLeftDown && message <= kOsMsgNcMiddleDouble)
        first = kNcButtonFirst;
    else
        return false;
    // Offset 4 is button 1 with remainder 1, an up; offset 5 is its double-click, which counts as
    // a down.
    uint32_t offset = message - first;
    *button = int32_t(offset / kMessagesPerButton);
    *down = offset % kMessagesPerButton != 1;
    return true;
}

void MouseButtonMessage(void* window, uint32_t message, const Point32* where) {
    int32_t button;
    bool down;
    if (!MouseMessageButton(message, &button, &down)) return;
    if (down)
        OsCaptureMouse(window);
    else
        OsReleaseMouse();
    OsEventEntry* entry = nullptr;
    PostOsEventRecord(down ? kOsWhatMouseDown : kOsWhatMouseUp, uintptr_t(button), &entry);
    // Posting may yield no entry, and then there is nothing to place. Otherwise the 32-bit and
    // 16-bit positions are both replaced, to keep them in step.
    if (entry && where) {
        entry->record.whereV = where->v;
        entry->record.whereH = where->h;
        entry->record.where = Point16{int16_t(where->v), int16_t(where->h)};
    }
}

void ResetKeyMessageState() {
    g_lastKey = 0;
    g_haveLastKey = false;
}

int32_t MouseButtonDown(int32_t button) {
    return OsButtonDown(button) ? kMouseButtonIsDown : 0;
}

bool PollMouseStillDown(int32_t button) {
    // Waiting native messages must become queue entries first, or the search below would miss
    // them.
    if (OsButtonMessageQueued()) MessagePump();
    // A queued change ends the press being tracked, even if the button has since gone down again.
    if (FindQueuedOsEvent(kOsMaskMouseDown | kOsMaskMouseUp, nullptr, button + 1, false, false))
        return false;
    return OsButtonDown(button);
}

bool PollMouseReleased(int32_t button) {
    if (OsButtonMessageQueued()) MessagePump();
    // Unlike PollMouseStillDown, only an up counts here; a queued down does not answer the
    // question.
    if (FindQueuedOsEvent(kOsMaskMouseUp, nullptr, button + 1, false, true)) return true;
    return !OsButtonDown(button);
}

bool MouseButtonStillDown(int32_t button) {
    return PollMouseStillDown(button);
}
