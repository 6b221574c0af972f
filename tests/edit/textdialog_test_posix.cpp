// The text edit dialog and its attachment dialog from the Details window
// and directly over texts saved at an open level: the fields shown, an
// edit that one Undo takes back, each refusal leaving every text as it
// was, the layer text, the aspect bounds, and a text's position moving
// into a component's frame.
#include <gtest/gtest.h>

#include <cstring>

#include "db/layers.h"
#include "db/value.h"
#include "edit/compattach.h"
#include "edit/forms.h"
#include "edit/kindmodify.h"
#include "edit/textdialog.h"
#include "edit/support/objdialogfixture.h"

namespace {

// Each case queues scripts on details and then opens the text dialog, either with modify() on the
// current object or with editTextDialog() on texts the case has saved at a journal level. SetUp
// makes text 1 current after the base fixture has opened the board, so a case that needs another
// text must call current() again before modify().
class TextDialogTest : public ObjDialogTest {
  protected:
    void SetUp() override {
        ObjDialogTest::SetUp();
        current(kQueryText, 1); // "PELVANE SAMPLE" on TOP
    }
    // Returns a copy, so a text read before an edit keeps its old values for comparison
    // afterwards.
    static BoardText Text(int32_t t) {
        BoardText r{};
        TextGet(t, &r);
        return r;
    }
    // The host splits a step at its last "=", so the value must not contain one, while the label
    // may.
    static std::string Set(const std::string& label, const std::string& value) {
        return label + "=" + value;
    }
    // The new text inherits everything else from text 1, its layer, size and owner included. The
    // record id and name are zeroed so that they are not carried over from text 1.
    static int32_t AddText(int32_t x, int32_t y) {
        BoardText r = Text(1);
        r.x = x;
        r.y = y;
        r.recordId = 0;
        r.name = 0;
        const int32_t t = TextAdd();
        TextPut(t, &r);
        return t;
    }
};

TEST_F(TextDialogTest, TheFieldsShowTheFirstText) {
    // The host copies the form into formsSeen before it runs the script, so cancelling at once
    // leaves the fields as they were first shown.
    details.script(kFormEditText, {"cancel"});
    modify();
    ASSERT_EQ(details.formsSeen.size(), 1u);
    EditForm& f = details.formsSeen[0];
    EXPECT_EQ(f.title, "Text Edit");
    EXPECT_EQ(FormField(f, kTextLabelString).text, "PELVANE SAMPLE");
    EXPECT_EQ(FormRadioSet(f, kTextKindGroup), "Static          ");
    // The record holds 600 and 4500 in database units. The form holds text, so the expected values
    // go through the same formatter.
    EXPECT_EQ(FormField(f, kTextLabelWidth).text, ValueFormat(600));
    EXPECT_EQ(FormField(f, kTextLabelHeight).text, ValueFormat(4500));
    EXPECT_EQ(FormField(f, kTextLabelRotation).text, "0");
    EXPECT_EQ(FormField(f, kTextLabelAspect).text, "100");
    EXPECT_EQ(FormField(f, kTextLabelMirrored).value, 0);
    EXPECT_EQ(FormField(f, kTextLabelLayer).text, "TOP");
    EXPECT_TRUE(details.Has("RESULT No modifications"));
}

TEST_F(TextDialogTest, AnEditIsStoredAndOneUndoTakesItBack) {
    const std::string before = EditDump();
    details.script(kFormEditText,
                   {Set(kTextLabelString, "HELLO"), Set(kTextLabelHeight, "50"),
                    Set(kTextLabelRotation, "90"), Set(kTextLabelCharRot, "45"),
                    Set(kTextLabelAspect, "1000"), Set(kTextLabelMirrored, "1"),
                    Set(kTextLabelLayer, "bottom"), Set("Comp Name       ", "1")});
    EXPECT_EQ(modify(), 1);
    EXPECT_TRUE(details.Has("RESULT Modifications completed"));
    const BoardText t = Text(1);
    EXPECT_STREQ(TextRef(1)->text, "HELLO");
    EXPECT_EQ(t.height, 50 * DbHdr().userUnit);
    // Angles are stored in sixtieths of a degree: 90 becomes 90 * 60 = 5400, and the character
    // rotation of 45 becomes 2700.
    EXPECT_EQ(t.angle, 5400);
    EXPECT_EQ(t.value50, 2700);
    EXPECT_EQ(t.ratio, 1000);
    EXPECT_EQ(t.flags & kTextFlagMirrored, kTextFlagMirrored);
    EXPECT_EQ(t.layer, 2); // "BOTTOM" is found by its upper case
    EXPECT_EQ(t.kind, kTextCompName);
    // A single undo has to cover all eight fields, which shows that the edit was stored as one
    // step.
    undo();
    EXPECT_EQ(EditDump(), before);
}

TEST_F(TextDialogTest, TheLayerTextAndTheAspectBounds) {
    details.script(kFormEditText, {Set(kTextLabelLayer, "0"), Set(kTextLabelAspect, "1")});
    modify();
    EXPECT_EQ(Text(1).layer, 0);
    EXPECT_EQ(Text(1).ratio, 1);
    // There is no undo in between, so this form opens on the text as the first edit left it, with
    // layer 0 and aspect 1.
    details.script(kFormEditText, {Set(kTextLabelLayer, "2"), Set(kTextLabelMirrored, "0")});
    modify();
    EXPECT_EQ(Text(1).layer, 2);
    EXPECT_EQ(Text(1).flags & kTextFlagMirrored, 0);
}

TEST_F(TextDialogTest, RefusalsKeepTheDialogOpenAndChangeNothing) {
    struct Case {
        const char* label;
        const char* value;
        const char* refusal;
    };
    // The label is both the field edited and the field the refusal must name. "NOPE" is no layer
    // name and "99" is a number without a layer, so they are refused with different texts.
    const Case cases[] = {
        {kTextLabelLayer, "NOPE", "A valid layer (or 0) must be entered."},
        {kTextLabelLayer, "99", "Layer number out of range."},
        {kTextLabelString, "", "No text string"},
        {kTextLabelWidth, "abc", "Cannot convert Width"},
        {kTextLabelWidth, "-1", "Cannot convert Width"},
        {kTextLabelHeight, "x", "Cannot convert Height"},
        {kTextLabelRadius, "-3", "Cannot convert Radius"},
        {kTextLabelRotation, "zz", "Cannot convert Rotation"},
        {kTextLabelCharRot, "zz", "Cannot convert Character Rotation"},
        {kTextLabelAspect, "0", "Aspect ratio must be between 1 and 1000"},
        {kTextLabelAspect, "1001", "Aspect ratio must be between 1 and 1000"},
    };
    for (const Case& c : cases) {
        const std::string before = EditDump();
        details.lines.clear();
        // The string changes too: a refusal keeps no part of the edit.
        std::vector<std::string> steps = {Set(kTextLabelString, "CHANGED")};
        // Steps run in order, so in the empty string case this one overwrites "CHANGED" and the
        // form is left with no string.
        steps.push_back(Set(c.label, c.value));
        details.script(kFormEditText, steps);
        // A refusal makes the host take the next script for the same form. Without this one the
        // queue would be empty and the test would fail.
        details.script(kFormEditText, {"cancel"});
        modify();
        const std::string line = std::string("REFUSE ") + c.refusal + " @" + c.label;
        EXPECT_TRUE(details.Has(line)) << line;
        EXPECT_TRUE(details.Has("RESULT No modifications")) << line;
        EXPECT_EQ(AltDepth(), 0);
        EXPECT_EQ(EditDump(), before) << line;
    }
}

TEST_F(TextDialogTest, ThreeTextsWithAnEmptyStringKeepTheirStrings) {
    // The dialog is called directly here, so the case opens the level itself. Saving and putting
    // back unchanged images is what hands texts 1 to 3 to the dialog.
    AltPush();
    for (int32_t t = 1; t <= 3; ++t) {
        BoardText r{};
        AltSave(kRecBoardText, t, &r);
        AltPut(kRecBoardText, t, 0, &r);
    }
    // Slot 0 stays unused so that the index equals the text number.
    std::string strings[4];
    for (int32_t t = 1; t <= 3; ++t) strings[t] = TextRef(t)->text;
    // An empty string is refused for one text but means "keep" for several.
    details.script(kFormEditText, {Set(kTextLabelString, "")});
    EXPECT_EQ(editTextDialog(kEditColumnsAll), 1);
    // The dialog leaves the level open, so the caller commits it before the table is read.
    AltPop(true);
    for (int32_t t = 1; t <= 3; ++t) EXPECT_EQ(strings[t], TextRef(t)->text);
    EXPECT_TRUE(details.With("REFUSE").empty());
    EXPECT_TRUE(details.With("ALERT").empty());
    // The texts disagree on mirroring: the box is left undecided.
    EXPECT_EQ(FormField(details.formsSeen.back(), kTextLabelMirrored).value, 2);
    // The undecided box must leave text 2 mirrored and text 1 not.
    EXPECT_EQ(Text(2).flags & kTextFlagMirrored, kTextFlagMirrored);
    EXPECT_EQ(Text(1).flags & kTextFlagMirrored, 0);
}

TEST_F(TextDialogTest, OnlyTheSelectedColumnsChange) {
    AltPush();
    BoardText r{};
    AltSave(kRecBoardText, 1, &r);
    AltPut(kRecBoardText, 1, 0, &r);
    const BoardText before = Text(1);
    // Column 3 only: the layer changes, the rest is shown but closed.
    details.script(kFormEditText, {Set(kTextLabelLayer, "2")});
    // The argument is a mask with one bit per column.
    EXPECT_EQ(editTextDialog(1 << kTextColumnLayer), 1);
    AltPop(true);
    EditForm f = details.formsSeen.back();
    EXPECT_FALSE(FormField(f, kTextLabelString).enabled);
    EXPECT_FALSE(FormField(f, kTextLabelAttach).enabled);
    EXPECT_FALSE(FormField(f, "Static          ").enabled);
    EXPECT_TRUE(FormField(f, kTextLabelLayer).enabled);
    const BoardText after = Text(1);
    EXPECT_EQ(after.layer, 2);
    EXPECT_STREQ(after.text, before.text);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(after.kind, before.kind);
}

TEST_F(TextDialogTest, AttachingMakesThePositionRelativeToTheComponent) {
    const int32_t c1 = CompFind("C1");
    // The component is moved directly in the table, so this must come before the dump that Undo is
    // compared with.
    MoveComp(c1, 1000, 300, 0);
    const int32_t t = AddText(1200, 300);
    current(kQueryText, t);
    const std::string before = EditDump();
    // The button's action opens the attachment form while the text form is still running. The
    // scripts are queued by form key, so both must be ready before modify().
    details.script(kFormEditText, {"press Comp Attachment.."});
    details.script(kFormCompAttach, {"Attach to Component=1", "Component name =C1"});
    modify();
    // A negative owner is a component number, a positive one is a footprint and 0 is none. The
    // position becomes 1200 - 1000 = 200 and 300 - 300 = 0.
    EXPECT_EQ(Text(t).owner, -c1);
    EXPECT_EQ(Text(t).x, 200);
    EXPECT_EQ(Text(t).y, 0);
    undo();
    EXPECT_EQ(EditDump(), before);

    // On a turned component, attaching and detaching give back the
    // position and the angle the text had.
    MoveComp(c1, 1000, 300, 5400);
    details.script(kFormEditText, {"press Comp Attachment.."});
    details.script(kFormCompAttach, {"Attach to Footprint=1", "Component name =c1"});
    modify();
    // The owner is now the component's footprint, and the lower case "c1" found the same
    // component.
    EXPECT_EQ(Text(t).owner, CompRef(c1)->symbol);
    details.script(kFormEditText, {"press Comp Attachment.."});
    details.script(kFormCompAttach, {"None               =1"});
    modify();
    EXPECT_EQ(Text(t).owner, 0);
    EXPECT_EQ(Text(t).x, 1200);
    EXPECT_EQ(Text(t).y, 300);
    EXPECT_EQ(Text(t).angle, 0);
}

} // namespace
