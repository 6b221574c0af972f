// Footprint selection and alternate assignment. A component's alternate
// slots are read from the attribute table and from attribute images in
// the journal, the journal's image winning, so that edits not yet
// committed are seen.
#include "edit/compsym.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/attrs.h"
#include "db/comps.h"
#include "db/dbheader.h"
#include "db/mirror.h"
#include "db/names.h"
#include "db/symbols.h"
#include "edit/compedit.h"
#include "edit/edithost.h"
#include "edit/forms.h"
#include "place/plaltattr.h"

namespace {

inline constexpr char kTextNoComps[] = "No components selected";
inline constexpr char kTextNoCommon[] = "No footprint is defined for all selected components";

enum : int32_t { kNameChars = 100 };

struct Slot {
    int32_t slot;
    NameId name;
};

// The component's alternate slots that name a footprint.
std::vector<Slot> Alternates(int32_t comp) {
    std::set<int32_t> keys;
    Attribute a{};
    AttrScanStart(kAttrAltFootprint, kRecComponent, comp, 0);
    while (AttrScanNext(&a))
        if (a.key1 == comp) keys.insert(a.key2);
    std::vector<uint8_t> image(kRecordImageMax);
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltItemHeader h{};
        AltGet(n, &h, image.data());
        if (h.type != kRecAttribute) continue;
        const auto* b = reinterpret_cast<const Attribute*>(image.data());
        if (b->kind == kAttrAltFootprint && b->key1Type == kRecComponent && b->key1 == comp)
            keys.insert(b->key2);
    }
    std::vector<Slot> out;
    keys.erase(0); // slots count from 1 on either side
    for (int32_t k : keys)
        if (AltAttrFind(kAttrAltFootprint, kRecComponent, comp, k, &a) && a.value1 != 0)
            out.push_back({k, NameId(a.value1)});
    return out;
}

// Writes slot k of the component (footprint 0: the slot is emptied).
void PutSlot(int32_t comp, int32_t k, int32_t symbol) {
    Attribute a{};
    a.kind = kAttrAltFootprint;
    a.key1Type = kRecComponent;
    a.key1 = int16_t(comp);
    a.key2 = int16_t(k);
    if (symbol >= 1 && symbol <= SymCount()) {
        SymbolInfo info{};
        SymInfoGet(symbol, &info);
        a.value1 = int32_t(info.name);
    }
    Attribute old{};
    const bool present = AltAttrFind(kAttrAltFootprint, kRecComponent, comp, k, &old);
    if (!present && a.value1 == 0) return;
    AltPut(kRecAttribute, PlAltAttrIndex(a), 0, &a);
}

NameId SymName(int32_t s) {
    SymbolInfo info{};
    SymInfoGet(s, &info);
    return info.name;
}

bool Qualifies(int32_t s, const Component& c, const std::vector<Slot>& alternates) {
    if (c.symbol == s || c.otherSymbol == s) return true;
    const NameId name = SymName(s);
    for (const Slot& a : alternates)
        if (a.name == name) return true;
    return false;
}

struct Selection {
    std::vector<int32_t> comps;
};

std::vector<int32_t> SelectedComps() {
    std::vector<int32_t> out;
    std::vector<uint8_t> image(kRecordImageMax);
    for (int32_t n = 1; n <= AltCount(); ++n) {
        AltItemHeader h{};
        AltGet(n, &h, image.data());
        if (h.type == kRecComponent && !(h.flags & kAltDeleted)) out.push_back(h.index);
    }
    return out;
}

int32_t SelectOk(EditForm* form) {
    const Selection& sel = *static_cast<Selection*>(form->context);
    const EditField& list = FormField(*form, kCompSymGroup);
    // Nothing chosen: a beep (a refusal without text), the dialog stays.
    if (list.value < 1 || list.value > int32_t(list.entries.size()))
        return FormRefuse(*form, "", kCompSymGroup);
    const std::string name = list.entries[size_t(list.value - 1)].substr(0, size_t(kNameChars));
    const int32_t s = SymFind(name.c_str());
    if (s <= 0) return FormRefuse(*form, "", kCompSymGroup);
    AltPush();
    for (auto it = sel.comps.rbegin(); it != sel.comps.rend(); ++it) {
        Component c{};
        AltSave(kRecComponent, *it, &c);
        if (c.symbol == s) continue;
        if (c.otherSymbol == s) {
            CompMirror(*it);
            continue;
        }
        assignAltSym(*it, &c, s);
        DbHdr().flags |= kHdrAttrKind3;
    }
    AltPop(true);
    return kFormAccepted;
}

} // namespace

void assignAltSym(int32_t comp, Component* record, int32_t newSym) {
    const std::vector<Slot> alternates = Alternates(comp);
    const NameId name = SymName(newSym);
    int32_t s = 0;
    bool found = false;
    for (const Slot& a : alternates)
        if (a.name == name) {
            s = a.slot;
            found = true;
            break;
        }
    if (!found || s == 0) ErrReport(kErrAltNoSlot, comp);
    // A twin named by the design file but missing from it is taken as no
    // twin: the file's content never stops the program.
    int32_t twin = 0;
    for (const Slot& a : alternates)
        if (a.slot == -s) twin = std::max(SymFind(NameText(a.name)), 0);
    const bool bottom = (record->flags & kCompBottomSide) != 0;
    const int32_t k = std::abs(s);
    const int32_t present = bottom ? -k : k;
    // The former footprints keep their sides; the opposite slot follows
    // the former twin, emptied when there is none so that it never pairs
    // the former footprint with the new one's twin.
    PutSlot(comp, present, record->symbol);
    PutSlot(comp, -present, record->otherSymbol);
    record->symbol = int16_t(newSym);
    record->otherSymbol = int16_t(twin);
    if (bottom == (s < 0)) {
        AltPut(kRecComponent, comp, 0, record);
        return;
    }
    std::swap(record->symbol, record->otherSymbol);
    AltPut(kRecComponent, comp, 0, record);
    CompMirror(comp);
}

int32_t UcCompSymSelect() {
    EditHost& host = EHost();
    Selection sel;
    sel.comps = SelectedComps();
    if (sel.comps.empty()) {
        host.alert(kTextNoComps);
        return 0;
    }
    EditForm form;
    form.key = kFormFootprintSelect;
    form.title = kCompSymTitle;
    form.context = &sel;
    EditField& list = FormList(form, kCompSymGroup);
    std::vector<Component> comps;
    std::vector<std::vector<Slot>> alternates;
    for (int32_t c : sel.comps) {
        Component r{};
        AltSave(kRecComponent, c, &r);
        comps.push_back(r);
        alternates.push_back(Alternates(c));
    }
    for (int32_t s = 1; s <= SymCount(); ++s) {
        bool all = true;
        for (size_t i = 0; i < comps.size() && all; ++i) all = Qualifies(s, comps[i], alternates[i]);
        if (all) list.entries.push_back(NameText(SymName(s)));
    }
    if (list.entries.empty()) {
        host.alert(kTextNoCommon);
        return 0;
    }
    return host.runForm(&form, &SelectOk) ? 1 : 0;
}
