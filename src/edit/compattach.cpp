// The shared owner part of the attachment dialogs. The remembered
// component lives in the journal item's second header word, so it follows
// the item through commit and reject like its image.
#include "edit/compattach.h"

#include <cctype>
#include <vector>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/names.h"
#include "db/records.h"

namespace {

Component CompOf(int32_t c) {
    Component r{};
    AltSave(kRecComponent, c, &r);
    return r;
}

// An owner below 0 is a negated component number, one above 0 a footprint. Owner -7 fits component
// 7 alone, while owner 12 fits each component whose symbol is 12. The range test comes first
// because a remembered number may be 0 or no longer exist.
bool Carries(int32_t c, int32_t owner) {
    if (c < 1 || c > CompCount()) return false;
    return owner == -c || (owner > 0 && CompOf(c).symbol == owner);
}

} // namespace

std::string AttachUpper(const std::string& text) {
    std::string u = text;
    for (char& ch : u) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return u;
}

// The remembered component goes first because several components can place the same footprint, and
// the search below would answer the lowest numbered one instead. A negated owner out of range
// gives 0 and never reaches that search.
int32_t AttachOwnerComp(int32_t owner, int32_t remembered) {
    if (owner == 0) return 0;
    if (Carries(remembered, owner)) return remembered;
    if (owner < 0) return Carries(-owner, owner) ? -owner : 0;
    for (int32_t c = 1; c <= CompCount(); ++c)
        if (CompOf(c).symbol == owner) return c;
    return 0;
}

int32_t AttachCompContaining(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
    for (int32_t c = 1; c <= CompCount(); ++c) {
        const Component r = CompOf(c);
        // Touching edges count as inside.
        if (r.minX <= minX && r.minY <= minY && r.maxX >= maxX && r.maxY >= maxY) return c;
    }
    return 0;
}

// The sign of the owner sets exactly one of the three buttons. With comp 0 the name field starts
// empty.
void AttachFormOwner(EditForm& form, int32_t owner, int32_t comp) {
    FormRadio(form, kAttachNone, kAttachGroupOwner, owner == 0, kItemAttachNone);
    FormRadio(form, kAttachComp, kAttachGroupOwner, owner < 0);
    FormRadio(form, kAttachFootprint, kAttachGroupOwner, owner > 0);
    FormText(form, kAttachCompName, comp ? NameText(CompOf(comp).name) : "");
}

// The choice is written even when the name is then refused, but comp stays 0 unless a component
// was found.
int32_t AttachReadOwner(EditForm& form, int32_t* choice, int32_t* comp) {
    const std::string set = FormRadioSet(form, kAttachGroupOwner);
    *choice = set == kAttachComp        ? kAttachChoiceComp
              : set == kAttachFootprint ? kAttachChoiceFootprint
                                        : kAttachChoiceNone;
    *comp = 0;
    // With "None" the name field isn't read, so a name left standing there can't cause a refusal.
    if (*choice == kAttachChoiceNone) return kFormAccepted;
    const std::string name = FormField(form, kAttachCompName).text;
    if (name.empty()) return FormRefuse(form, kTextCompNameMissing, kAttachCompName);
    int32_t c = CompFind(name.c_str());
    // Upper case is only the second try, so a name stored in mixed case is still found when typed
    // exactly.
    if (c <= 0) c = CompFind(AttachUpper(name).c_str());
    if (c <= 0) return FormRefuse(form, kTextCompNameNotFound, kAttachCompName);
    *comp = c;
    return kFormAccepted;
}

// For component 7 placing footprint 12 the answer is 12 or -7, depending on the choice. The
// footprint choice needs a valid component, which AttachReadOwner ensures when it accepts.
int16_t AttachOwnerValue(int32_t choice, int32_t comp) {
    if (choice == kAttachChoiceFootprint) return CompOf(comp).symbol;
    if (choice == kAttachChoiceComp) return int16_t(-comp);
    return 0;
}

int32_t AttachRemembered(int32_t n) {
    std::vector<uint8_t> image(kRecordImageMax);
    AltItemHeader h{};
    AltGet(n, &h, image.data());
    return h.word2;
}

// The item's present header is fetched first so that only its second word changes. The old image
// merely fills the buffer AltGet asks for and is dropped.
void AttachItemPut(int32_t n, const void* image, int32_t comp) {
    std::vector<uint8_t> old(kRecordImageMax);
    AltItemHeader h{};
    AltGet(n, &h, old.data());
    h.word2 = int16_t(comp);
    AltItemPut(&h, image);
}
