// The edit forms: the user's edits of each kind of field, the look-up of a
// missing label, and the recording host's scripted runs (edits, a button's
// nested form, a refusal that keeps the form open, cancel).
#include <gtest/gtest.h>

#include "edit/forms.h"
#include "edit/support/editfixture.h"

namespace {

class FormsTest : public EditTest {};

// A form of every field kind, on no dialog (the script road alone).
constexpr int32_t kSampleForm = 99901;

EditForm Sample() {
    EditForm f;
    f.key = kSampleForm;
    f.title = "Track Width";
    FormText(f, "New Width:", "15");
    FormRadio(f, "Segment", 1, true);
    FormRadio(f, "Connection", 1, false);
    FormCheck(f, "Locked", false);
    EditField& p = FormPopup(f, "Select Via Type");
    p.entries = {"VIA24", "VIA30"};
    p.value = 1;
    FormCheck(f, "Off", false).enabled = false;
    return f;
}

TEST_F(FormsTest, EachKindOfFieldTakesWhatTheUserCanEnter) {
    struct Case {
        const char* label;
        const char* value;
        int32_t taken;
    };
    const Case cases[] = {
        {"New Width:", "0.5", 1}, {"Locked", "1", 1}, {"Locked", "2", 0},
        {"Select Via Type", "VIA30", 1}, {"Select Via Type", "7", 1},
        {"Select Via Type", "VIA99", 0}, {"Off", "1", 0}, {"Nowhere", "1", 0},
    };
    for (const Case& c : cases) {
        EditForm f = Sample();
        EXPECT_EQ(FormSet(f, c.label, c.value), c.taken) << c.label << "=" << c.value;
    }
    EditForm f = Sample();
    FormSet(f, "Select Via Type", "VIA30");
    EXPECT_EQ(FormField(f, "Select Via Type").value, 2);
    FormSet(f, "Connection", "1");
    EXPECT_EQ(FormField(f, "Segment").value, 0);
    EXPECT_EQ(FormRadioSet(f, 1), "Connection");
    EXPECT_FATAL(FormField(f, "Missing:"), kErrFormNoField);
}

int32_t s_okCalls = 0;
int32_t WidthOk(EditForm* f) {
    ++s_okCalls;
    if (FormField(*f, "New Width:").text == "bad")
        return FormRefuse(*f, "Cannot convert width", "New Width:");
    return kFormAccepted;
}
int32_t s_nested = 0;
void RunNested(EditForm*) {
    EditForm inner;
    inner.key = 64571;
    s_nested = EHost().runForm(&inner, nullptr);
}

TEST_F(FormsTest, AScriptedRunRefusesThenAcceptsAndRunsNestedForms) {
    s_okCalls = 0;
    EditForm f = Sample();
    FormButton(f, "More", &RunNested);
    edit.script(kSampleForm, {"New Width:=bad"});
    edit.script(kSampleForm, {"New Width:=20", "press More"});
    edit.script(64571, {});
    EXPECT_EQ(edit.runForm(&f, &WidthOk), 1);
    EXPECT_EQ(s_okCalls, 2);
    EXPECT_EQ(s_nested, 1);
    EXPECT_TRUE(edit.Has("REFUSE Cannot convert width @New Width:"));
    EXPECT_EQ(FormField(f, "New Width:").text, "20");

    edit.script(kSampleForm, {"New Width:=30", "cancel"});
    EXPECT_EQ(edit.runForm(&f, &WidthOk), 0);
    EXPECT_EQ(s_okCalls, 2);
}

} // namespace
