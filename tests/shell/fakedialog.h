// A dialog of the dialog layer's tests: items read from the packed
// template (number, kind, text), with values, maxima, enabled and shown
// states, the mixed tag, selection and entries kept in plain records; and
// a DialogUi that builds them, runs a queued script in place of the modal
// loop, and records message boxes, confirmations and choosers.
#pragma once
#include <algorithm>
#include <cctype>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/dlglayer.h"
#include "toolbox/core/windowevent.h"
#include "toolbox/ui/xdlg.h"

// Item setters other than Focus and ChooseRadio ignore a number the template lacks, and the
// getters answer it with a neutral value: kItemNone, empty text, 0 or false.
class FakeDialog : public DlgWindow {
  public:
    struct Entry {
        std::string text;
        int32_t value = 0;
        int32_t face = 0;
        bool mark = false;
    };
    struct Item {
        DialogItemKind kind = kItemNone;
        std::string text;
        // The default maximum of 1 limits an item to 0 or 1 through SetValue; Load replaces it for
        // scroll bars with the template's own maximum.
        int32_t value = 0, maximum = 1;
        bool enabled = true, shown = true, mixedTag = false, multiple = false;
        // -1 in both ends means that SelectText has not been called for the item.
        int32_t selStart = -1, selEnd = -1;
        uint32_t listOptions = 0;
        // Row index of the selection, -1 while nothing is selected.
        int32_t selected = -1;
        std::vector<Entry> entries;
    };
    int32_t templateNumber = 0;
    std::string title;
    // Item numbers in template order, which the map below loses because it sorts by number.
    std::vector<int16_t> order;
    std::map<int16_t, Item> items;
    int16_t focused = 0;

    // Reads the template's items; false when it is missing.
    bool Load(int32_t number) {
        templateNumber = number;
        XDlgTemplate* t = LoadDialogTemplate(number);
        if (!t) return false;
        TemplateItem parsed{};
        // Each call fills the same parsed record with the next item until the template has no
        // more, so everything needed is copied into a fresh Item on each turn.
        while (ReadTemplateItem(t, &parsed)) {
            Item item;
            item.kind = ItemKindForDefinition(parsed.definition);
            item.text = parsed.text;
            // Nonzero low four bits of the definition make a list box a multiple-selection one; on
            // any other kind the bits are ignored here.
            item.multiple = (parsed.definition & 0xF) != 0 && item.kind == kItemListBox;
            if (item.kind == kItemScrollBar) item.maximum = parsed.maximum;
            order.push_back(parsed.number);
            items[parsed.number] = item;
        }
        // The template can go now, because the items hold their own copies of its texts and
        // numbers.
        DisposeDialogTemplate(t);
        return true;
    }
    // Null for an unknown number. The pointer stays good while other items are added, since map
    // nodes do not move.
    Item* Find(int16_t n) {
        auto it = items.find(n);
        return it == items.end() ? nullptr : &it->second;
    }
    bool Has(int16_t n) { return Find(n) != nullptr; }
    // Tells whether the item can hold rows at all. The list methods ask this first, so a button or
    // an unknown number gives 0, -1 or empty text.
    bool Entries(int16_t n) {
        Item* i = Find(n);
        return i && (i->kind == kItemPopup || i->kind == kItemListBox);
    }

    std::vector<int16_t> Items() override { return order; }
    DialogItemKind Kind(int16_t n) override { return Has(n) ? Find(n)->kind : kItemNone; }
    void SetTitle(const char* t) override { title = t; }
    void SetText(int16_t n, const char* t) override {
        if (Item* i = Find(n)) i->text = t;
    }
    std::string Text(int16_t n) override { return Has(n) ? Find(n)->text : ""; }
    void SetValue(int16_t n, int32_t v) override {
        // Values are held to 0..maximum: with a maximum of 1, 5 becomes 1 and -3 becomes 0. The
        // inner max keeps the upper bound from falling below 0, which std::clamp requires.
        if (Item* i = Find(n)) i->value = std::clamp(v, 0, std::max(i->maximum, 0));
    }
    int32_t Value(int16_t n) override { return Has(n) ? Find(n)->value : 0; }
    void SetMaximum(int16_t n, int32_t m) override {
        // A value already set is not clamped again: with value 8, a new maximum of 5 leaves 8
        // until the next SetValue.
        if (Item* i = Find(n)) i->maximum = m;
    }
    int32_t Maximum(int16_t n) override { return Has(n) ? Find(n)->maximum : 0; }
    void SetEnabled(int16_t n, bool e) override {
        if (Item* i = Find(n)) i->enabled = e;
    }
    bool Enabled(int16_t n) override { return Has(n) && Find(n)->enabled; }
    void SetShown(int16_t n, bool s) override {
        if (Item* i = Find(n)) i->shown = s;
    }
    void SetMixedTag(int16_t n, bool on) override {
        if (Item* i = Find(n)) i->mixedTag = on;
    }
    bool MixedTag(int16_t n) override { return Has(n) && Find(n)->mixedTag; }
    // Selecting text also moves the focus, but only to an item that exists, whereas Focus stores
    // whatever number it is given.
    void SelectText(int16_t n, int32_t s, int32_t e) override {
        if (Item* i = Find(n)) {
            i->selStart = s;
            i->selEnd = e;
            focused = n;
        }
    }
    void Focus(int16_t n) override { focused = n; }
    // Item n must exist, since the loop uses Find without a null check. The group is found by
    // consecutive numbers: with radio items 5, 6 and 7, choosing 6 widens the run to 5..7 and sets
    // the values 0, 1, 0. A gap in the numbers or another kind of item ends the group.
    void ChooseRadio(int16_t n) override {
        // The group: the run of radio items around n.
        int16_t first = n, last = n;
        while (Kind(int16_t(first - 1)) == kItemRadioButton) --first;
        while (Kind(int16_t(last + 1)) == kItemRadioButton) ++last;
        for (int16_t k = first; k <= last; ++k) Find(k)->value = k == n ? 1 : 0;
    }
    void SetListOptions(int16_t n, uint32_t o) override {
        if (Item* i = Find(n)) i->listOptions = o;
    }
    // List settings are neither applied nor recorded.
    void ApplyListSetting(int16_t, int32_t) override {}
    int32_t EntryCount(int16_t n) override { return Entries(n) ? int32_t(Find(n)->entries.size()) : 0; }
    // Returns the index of the new row, or -1 for an item without rows. A sorted insert ignores
    // case and goes after equal texts: "BEE" put into Ant, bee, Cat lands at 2. The walk stops at
    // the first greater text, so it relies on the rows being in order already.
    int32_t InsertEntry(int16_t n, const char* text, bool sorted) override {
        if (!Entries(n)) return -1;
        auto& e = Find(n)->entries;
        auto lower = [](std::string s) {
            // The cast is needed because std::tolower is undefined for negative char values other
            // than EOF.
            for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        size_t at = e.size();
        if (sorted) {
            at = 0;
            while (at < e.size() && lower(e[at].text) <= lower(text)) ++at;
        }
        Entry entry;
        entry.text = text;
        e.insert(e.begin() + long(at), entry);
        return int32_t(at);
    }
    // Null when the item has no rows or k is out of range. Do not keep the pointer across
    // InsertEntry, which may move the rows in memory.
    Entry* EntryAt(int16_t n, int32_t k) {
        if (!Entries(n) || k < 0 || k >= int32_t(Find(n)->entries.size())) return nullptr;
        return &Find(n)->entries[size_t(k)];
    }
    std::string EntryText(int16_t n, int32_t k) override { return EntryAt(n, k) ? EntryAt(n, k)->text : ""; }
    void SetEntryValue(int16_t n, int32_t k, int32_t v) override {
        if (Entry* e = EntryAt(n, k)) e->value = v;
    }
    int32_t EntryValue(int16_t n, int32_t k) override { return EntryAt(n, k) ? EntryAt(n, k)->value : 0; }
    void SetEntryFace(int16_t n, int32_t k, int32_t f) override {
        if (Entry* e = EntryAt(n, k)) e->face = f;
    }
    int32_t EntryFace(int16_t n, int32_t k) override { return EntryAt(n, k) ? EntryAt(n, k)->face : 0; }
    void SelectEntry(int16_t n, int32_t k) override {
        // An index out of range clears the selection to -1 instead of keeping the old one.
        if (Entries(n)) Find(n)->selected = EntryAt(n, k) ? k : -1;
    }
    int32_t SelectedEntry(int16_t n) override { return Entries(n) ? Find(n)->selected : -1; }
    // Lists whose clicks cycle row marks (option 8) read their marks too.
    bool MultipleSelection(int16_t n) override {
        return Entries(n) && (Find(n)->multiple || (Find(n)->listOptions & 8) != 0);
    }
    void SetEntryMark(int16_t n, int32_t k, bool on) override {
        if (Entry* e = EntryAt(n, k)) e->mark = on;
    }
    bool EntryMark(int16_t n, int32_t k) override { return EntryAt(n, k) && EntryAt(n, k)->mark; }
};

// The fake windows side: dialogs built from the templates, the modal loop
// replaced by the queued script (each step acts on the dialog run), and
// message boxes, confirmations and choosers recorded.
class FakeDialogUi : public DialogUi {
  public:
    // One line per recorded call, in call order, so a test can check the sequence as well as the
    // texts.
    std::vector<std::string> lines;
    std::deque<std::function<void(FakeDialog*)>> runs; // one per modal run
    std::deque<bool> confirms;                          // answers; yes when empty
    std::deque<FileSpec> chosen;                        // chooser answers; cancel when empty
    // built counts dialogs handed out; discarded and freed count the two ways they end. When built
    // equals discarded plus freed, none is left over.
    int32_t built = 0, discarded = 0, freed = 0;
    bool foreground = true, escape = false;
    FakeDialog* lastRun = nullptr;
    std::string lastTitle, lastFilter, lastName;
    int32_t lastIndex = 0;

    // The caller owns the result and must end it with exactly one of Discard or RunModal. A
    // missing template gives null and is not counted in built.
    DlgWindow* Build(int32_t number, AppDialogRecord*) override {
        auto* d = new FakeDialog;
        if (!d->Load(number)) {
            delete d;
            return nullptr;
        }
        ++built;
        return d;
    }
    void Discard(DlgWindow* d) override {
        ++discarded;
        delete d;
    }
    void RunModal(DlgWindow* d) override {
        // The unchecked cast holds only for dialogs that came from Build.
        auto* fake = static_cast<FakeDialog*>(d);
        // Logged before the script step runs, so the title is the one set between Build and
        // RunModal.
        lines.push_back("run " + std::to_string(fake->templateNumber) + " " + fake->title);
        if (!runs.empty()) {
            auto step = runs.front();
            // Taken off the queue before it runs, so a step that opens another dialog gives that
            // one the next step in the queue. With no step queued the dialog ends at once.
            runs.pop_front();
            step(fake);
        }
        ++freed;
        // The dialog is gone after the run; callers must read its results from within the step or
        // the filter, not afterwards.
        delete d;
    }
    int32_t InfoBox(const char* text) override {
        lines.push_back(std::string("box ") + text);
        return 1;
    }
    bool Confirm(const char* text, bool yesNo) override {
        lines.push_back(std::string(yesNo ? "yesno " : "confirm ") + text);
        bool yes = confirms.empty() ? true : confirms.front();
        if (!confirms.empty()) confirms.pop_front();
        return yes;
    }
    std::deque<int32_t> prompts; // save question answers; Cancel (2) when empty
    // Builds template 1042 on the stack, puts the question into item 4 and logs the text of each
    // item in template order, as "prompt [..] [..]". This dialog is not counted in built or freed.
    int32_t SavePrompt(const char* text) override {
        FakeDialog prompt;
        std::string items;
        if (prompt.Load(1042)) {
            prompt.SetText(4, text);
            for (int16_t n : prompt.Items()) items += " [" + prompt.Text(n) + "]";
        }
        lines.push_back("prompt" + items);
        int32_t item = prompts.empty() ? 2 : prompts.front();
        if (!prompts.empty()) prompts.pop_front();
        return item;
    }
    void ProcessPendingEvents() override { lines.push_back("pending"); }
    bool InForeground() override { return foreground; }
    bool EscapeDown() override { return escape; }
    void Beep() override { lines.push_back("beep"); }
    // On cancel the spec is left as the caller passed it.
    bool Answer(FileSpec* spec) {
        if (chosen.empty()) return false;
        *spec = chosen.front();
        chosen.pop_front();
        return true;
    }
    bool ChooseOpen(const char* prompt, const std::string& filter, FileSpec* spec) override {
        // The folder is logged before Answer overwrites the spec, so it is the one the caller
        // proposed.
        lines.push_back(std::string("open ") + (prompt ? prompt : "") + " in " + spec->folder);
        lastFilter = filter;
        return Answer(spec);
    }
    bool ChooseSave(const char* prompt, const char* name, const std::string& filter,
                    int32_t* index, FileSpec* spec) override {
        lines.push_back(std::string("save ") + prompt + " in " + spec->folder);
        lastTitle = prompt;
        lastName = name;
        lastFilter = filter;
        // Only recorded; the caller's index is never changed, even when a file is chosen.
        lastIndex = *index;
        return Answer(spec);
    }
    void TimerSuspend(bool suspend) override { lines.push_back(suspend ? "timer off" : "timer on"); }
    void About() override { lines.push_back("about"); }
};

// Presses an item as the modal loop would: the filter first, then (when it
// lets the hit through) the default handling of OK and Cancel.
inline bool FakePress(FakeDialog* d, int16_t item, int32_t part = 0) {
    return DlgFilterItemHit(d, item, part);
}
