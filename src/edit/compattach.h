// The part of the "Comp/Footprint Attachment" dialog that obstacles and
// texts share: the component shown for a record, the owner choice ("None",
// "Attach to Component", "Attach to Footprint") with the component's name,
// the name's look-up, and the remembered component of a journal item.
//
// Guarantees: the component answered for an owned record always carries
// that owner (the component itself, or one placing the owner footprint),
// so placing the record back on it is sound; a name that names no
// component is a refusal, never a guess.
#pragma once
#include <cstdint>
#include <string>

#include "edit/forms.h"

enum : int32_t {
    kFormCompAttach = 57650, // the dialog's catalogue key ("Comp/Footprint Attachment")
    kAttachGroupOwner = 1,   // radio group of the owner choice
    kAttachGroupPin = 2,     // radio group of the pin choice (obstacles)
    kItemAttachNone = 57652,    // the owner choice's "None"
    kItemAttachPinNone = 57658, // the pin choice's "None"
};

enum AttachChoice : int32_t {
    kAttachChoiceNone = 0,
    kAttachChoiceComp = 1,
    kAttachChoiceFootprint = 2,
};

inline constexpr char kAttachTitle[] = "Comp/Footprint Attachment";
inline constexpr char kAttachNone[] = "None               ";
inline constexpr char kAttachComp[] = "Attach to Component";
inline constexpr char kAttachFootprint[] = "Attach to Footprint";
inline constexpr char kAttachCompName[] = "Component name ";
inline constexpr char kTextCompNameMissing[] = "A Component name must be entered.";
inline constexpr char kTextCompNameNotFound[] = "Component name not found.";

// The component an owned record belongs to: the remembered component when
// it carries the owner, else the negated owner, else the first component
// placing the owner footprint; 0 for the board or when none places it.
int32_t AttachOwnerComp(int32_t owner, int32_t remembered);
// The first component whose box contains the box; 0 when none.
int32_t AttachCompContaining(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);
// Appends the owner radio buttons (set from the owner's sign) and the
// component name.
void AttachFormOwner(EditForm& form, int32_t owner, int32_t comp);
// Reads the owner choice and, for a component or footprint choice, finds
// the component by its name as typed, then upper-cased. kFormAccepted or a
// refusal on the name field.
int32_t AttachReadOwner(EditForm& form, int32_t* choice, int32_t* comp);
// The owner for the choice: the component's footprint, the negated
// component or the board.
int16_t AttachOwnerValue(int32_t choice, int32_t comp);
// The component remembered by journal item n (0 none).
int32_t AttachRemembered(int32_t n);
// Writes the image into journal item n at the open level and remembers the
// component there.
void AttachItemPut(int32_t n, const void* image, int32_t comp);
// Upper case of a text.
std::string AttachUpper(const std::string& text);
