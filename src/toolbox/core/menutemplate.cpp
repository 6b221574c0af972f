// Reads standard RT_MENU templates: a 4-byte header (version 0, header
// size 0), then items, each {flags 16-bit, id 16-bit unless a popup, text in
// UTF-16 to a zero}, little-endian; a popup's items follow it, the last
// item of every level carries the end flag. Texts become 8-bit (characters
// above 255 read as '?') and are cut to kMenuItemTextMax.
#include "toolbox/core/menutemplate.h"

#include <cctype>

namespace {

constexpr size_t kMenuTemplateHeaderSize = 4;

// A cursor over the template bytes. at never exceeds size: it starts at 4 only after the size
// check and moves only when two bytes are there.
struct Reader {
    const uint8_t* bytes;
    size_t size;
    size_t at;
    bool U16(uint16_t& v) {
        // Written as a subtraction so that nothing can overflow; with size 7 and at 6 one byte is
        // left, and the read is refused.
        if (size - at < 2) return false;
        v = uint16_t(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return true;
    }
    bool Text(std::string& out) {
        for (;;) {
            uint16_t c;
            if (!U16(c)) return false;
            if (c == 0) return true;
            // Characters beyond the limit are still consumed, since the next item starts only
            // after the terminating zero.
            if (out.size() < kMenuItemTextMax) out.push_back(c > 0xFF ? '?' : char(c));
        }
    }
};

// Reads one level, calling itself for each popup. On failure out may hold a partial level, which
// ParseMenuTemplate clears. The top level has depth 0, so depths 0 to 16 are read and 17 is
// refused, which bounds the recursion.
bool ReadLevel(Reader& r, int depth, std::vector<MenuTemplateItem>& out) {
    if (depth > kMenuTemplateDepthMax) return false;
    for (;;) {
        MenuTemplateItem item;
        if (!r.U16(item.flags)) return false;
        bool popup = item.flags & kMenuTemplatePopup;
        if (!popup && !r.U16(item.id)) return false;
        if (!r.Text(item.text)) return false;
        // The popup's own items come first in the bytes; its end flag, tested next, concerns the
        // level the popup stands in.
        if (popup && !ReadLevel(r, depth + 1, item.items)) return false;
        bool last = item.flags & kMenuTemplateEnd;
        out.push_back(std::move(item));
        if (last) return true;
    }
}

} // namespace

bool ParseMenuTemplate(const uint8_t* bytes, size_t size, std::vector<MenuTemplateItem>& out) {
    out.clear();
    if (!bytes || size < kMenuTemplateHeaderSize) return false;
    if (bytes[0] | bytes[1] | bytes[2] | bytes[3]) return false;
    Reader r{bytes, size, kMenuTemplateHeaderSize};
    if (!ReadLevel(r, 0, out)) {
        out.clear();
        return false;
    }
    return true;
}

MenuResourceForm MenuResourceFormOf(const std::vector<MenuTemplateItem>& top) {
    if (top.empty()) return MenuResourceForm::kMalformed;
    if (top[0].flags & kMenuTemplatePopup) return MenuResourceForm::kMenu;
    if (top[0].text.empty()) return MenuResourceForm::kBar;
    return MenuResourceForm::kMalformed;
}

bool IsMenuSeparatorText(const std::string& text) {
    return text.empty() || text == "-";
}

MenuSourceItem MenuSourceItemOf(const MenuTemplateItem& item) {
    MenuSourceItem s;
    s.command = item.id;
    s.checked = item.flags & kMenuTemplateChecked;
    s.greyed = item.flags & kMenuTemplateGrayed;
    // A separator returns early: it keeps its command id but is greyed, unchecked and without a
    // key, whatever its flags say.
    if (IsMenuSeparatorText(item.text)) {
        s.kind = MenuSourceKind::kSeparator;
        s.text = "-";
        s.greyed = true;
        s.checked = false;
        return s;
    }
    // "Open`o" gives the text "Open" and the key 'o'. Without a mark, find answers npos and substr
    // keeps the whole text; a mark at the very end gives key 0.
    size_t mark = item.text.find(kMenuKeyMark);
    s.text = item.text.substr(0, mark);
    uint16_t key = 0;
    if (mark != std::string::npos && mark + 1 < item.text.size())
        key = uint8_t(item.text[mark + 1]);
    // The submenu's id is already in command. Returning here drops any key parsed above. An item
    // both disabled and greyed is an ordinary text item.
    if ((item.flags & kMenuTemplateDisabled) && !(item.flags & kMenuTemplateGrayed)) {
        s.kind = MenuSourceKind::kSubmenu;
        return s;
    }
    s.key = key;
    return s;
}

// 'k' gives "Ctrl+K", 0x161 (kMenuPlainKey with 'a') gives "A" and 0x17F gives "Del". A key above
// 0xFF without the plain bit, such as 0x241, shows as "Ctrl+?".
std::string MenuCommandKeyText(uint16_t key) {
    if (key == 0) return "";
    if (key & kMenuPlainKey) {
        const uint8_t plain = uint8_t(key);
        if (plain == kMenuPlainKeyDelete) return "Del";
        return std::string(1, char(std::toupper(int(plain))));
    }
    char c = key < 0x100 ? char(std::toupper(int(key))) : '?';
    return std::string("Ctrl+") + c;
}
