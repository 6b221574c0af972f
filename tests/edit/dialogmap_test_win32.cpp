// The forms on real dialogs under Wine, through the program's editing host
// and the toolbox's modal loop: a timer task plays the user, setting items
// through the Dlg* operations and pressing buttons, while the modal script
// logs every dialog and message box. "Track Width" refuses "abc" with its
// alert and stays open with the focus in "New Width:"; "Design Rules" and
// "Print View" store what their items say; a push button runs a nested
// form and the outer dialog comes back.
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "edit/checkdialogs.h"
#include "edit/dialog_map.h"
#include "edit/editstartup.h"
#include "edit/editstate.h"
#include "edit/forms.h"
#include "edit/support/dialogcases.h"
#include "edit/printview.h"
#include "edit/viaedit.h"
#include "router/urstate.h"
#include "rules/ruleadapt.h"
#include "shell/dialogs/winestart_win32.h"
#include "shell/dlglayer.h"
#include "shell/dlgtables.h"
#include "shell/dlgwin_win32.h"
#include "shell/shellstate.h"
#include "toolbox/core/timertask.h"
#include "toolbox/core/windowobject.h"
#include "toolbox/ui/dialog.h"
#include "toolbox/ui/dialogops.h"
#include "toolbox/ui/modalscript.h"

namespace {

enum : int32_t {
    kStepMs = 50,      // the user's pace
    kStuckMs = 10000,  // a dialog left this long without a step has hung
};

// The user: steps run in order from a timer task, each once the dialog it
// names (by template) is the one being run and no message box is up. A
// step is taken off before it acts, so that a nested dialog it opens gets
// the next one.
struct Player {
    struct Step {
        int32_t templateNumber;
        std::function<void(DlgWindow*)> act;
    };
    std::deque<Step> steps;
    TimerTask* task = nullptr;
    DWORD lastStep = 0;
};
Player g_player;

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpA(name, "#32770") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

bool MessageBoxUp() {
    bool up = false;
    EnumThreadWindows(GetCurrentThreadId(), &FindBox, reinterpret_cast<LPARAM>(&up));
    return up;
}

void PlayerTick(TimerTask*, void*) {
    if (MessageBoxUp()) return;
    DlgWindow* dialog = DlgTarget(nullptr);
    if (!dialog || !dialog->record) return;
    // A dialog that a nested one has just uncovered takes input once its
    // items are enabled again.
    if (!DialogItemGetState(DlgWindowObject(dialog), kItemOk)) return;
    if (g_player.steps.empty() ||
        dialog->record->templateNumber != g_player.steps.front().templateNumber) {
        // A dialog no step is for: cancelled once it has waited too long.
        if (GetTickCount() - g_player.lastStep > DWORD(kStuckMs)) {
            ADD_FAILURE() << "dialog " << dialog->record->templateNumber << " left waiting";
            g_player.lastStep = GetTickCount();
            DismissDialogWithItem(DlgWindowObject(dialog), kItemCancel);
        }
        return;
    }
    Player::Step step = g_player.steps.front();
    g_player.steps.pop_front();
    g_player.lastStep = GetTickCount();
    step.act(dialog);
}

// A press that opens a nested dialog is made from a system timer, so that
// the timer task is free to play the nested dialog's steps.
struct LaterPress {
    int32_t dialogId;
    int16_t item;
};
LaterPress g_later;

void CALLBACK PressNow(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (WindowObject* dialog = WindowObjectFromId(g_later.dialogId))
        PressDialogButton(dialog, g_later.item);
}

void PressLater(DlgWindow* dialog, int16_t item) {
    g_later = {DlgWindowObject(dialog)->sequence, item};
    SetTimer(nullptr, 0, 1, &PressNow);
}

void Press(DlgWindow* dialog, int16_t item) {
    PressDialogButton(DlgWindowObject(dialog), item);
}

int16_t Item(int32_t key) {
    bool found = false;
    return DlgFindItem(key, &found).item;
}

std::string Text(DlgWindow* dialog, int32_t key) {
    char text[256] = {};
    DlgGetItemText(dialog, key, text, sizeof text);
    return text;
}

ModalStep Dialog(int32_t number) {
    return {kModalToolboxDialog, number, {}, false, ""};
}
ModalStep Box() {
    return {kModalMessageBox, 0, {}, false, ""};
}

class WineDialogMapTest : public ::testing::Test {
  protected:
    AppWindow window{};
    MzGoal goal{};
    void SetUp() override {
        ASSERT_TRUE(StartWineLayers());
        ToolboxDialogUiInstall();
        EditStartup();
        ModalScriptReset();
        ModalScriptStart();
        g_player = Player{};
        g_player.lastStep = GetTickCount();
        ASSERT_EQ(InstallTimerTask(kStepMs, 0, &PlayerTick, nullptr, &g_player.task), 0);
        g_shell.curWin = &window;
        g_router.goal = &goal;
    }
    void TearDown() override {
        EXPECT_TRUE(g_player.steps.empty());
        EXPECT_EQ(ModalScriptPending(), 0);
        RemoveTimerTask(g_player.task);
        ModalScriptReset();
        DlgReset();
        g_shell.curWin = nullptr;
        g_router.goal = nullptr;
    }
    bool Logged(const std::string& part) {
        for (const std::string& l : ModalScriptLog())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    void Play(int32_t number, std::function<void(DlgWindow*)> act) {
        g_player.steps.push_back({number, std::move(act)});
    }
};

TEST_F(WineDialogMapTest, TrackWidthRefusesAbcAndStaysOpenWithTheFocusInNewWidth) {
    goal.goalWidth = 15;
    ModalScriptPush(Dialog(1014));
    ModalScriptPush(Box());
    Play(1014, [](DlgWindow* d) {
        EXPECT_EQ(Text(d, kItemNewWidth), "15");
        for (int32_t key : {kScopeSegment, kScopeConnection, kScopeNet})
            EXPECT_EQ(DlgGetItemValue(d, key), 0) << key;
        DlgSetText(kItemNewWidth, 0, "abc");
        Press(d, kItemOk);
    });
    Play(1014, [this](DlgWindow* d) {
        EXPECT_TRUE(Logged("Cannot convert width"));
        EXPECT_EQ(d->record->focusItem, Item(kItemNewWidth));
        EXPECT_FALSE(d->record->accepted);
        DlgSetText(kItemNewWidth, 0, "20");
        Press(d, kItemOk);
    });
    EXPECT_EQ(trackWidthDialog(), 1);
    EXPECT_EQ(goal.goalWidth, 20);
    EXPECT_TRUE(Logged("dialog 1014 \"Track Width\""));
}

TEST_F(WineDialogMapTest, DesignRulesStoresItsBoxesAndCancelKeepsTheWord) {
    g_edit.ruleOptions = kRuleContinuity | kRulePadExit;
    ModalScriptPush(Dialog(1006));
    Play(1006, [](DlgWindow* d) {
        EXPECT_EQ(DlgGetItemValue(d, kItemContinuity), 1);
        EXPECT_EQ(DlgGetItemValue(d, kItemViaLocation), 0);
        DlgSetButton(kDlgStyleCheckBox, kItemViaLocation, 0, 1, 1);
        DlgSetButton(kDlgStyleCheckBox, kItemPadExit, 0, 0, 1);
        Press(d, kItemOk);
    });
    EXPECT_EQ(drcSweepDialog(), 1);
    EXPECT_EQ(g_edit.ruleOptions, kRuleContinuity | kRuleViaLocation); // as natively
    EXPECT_EQ(CheckOptions, kRuleContinuity | kRuleViaLocation);
    ModalScriptPush(Dialog(1006));
    Play(1006, [](DlgWindow* d) {
        DlgSetButton(kDlgStyleCheckBox, kItemNetRules, 0, 1, 1);
        Press(d, kItemCancel);
    });
    EXPECT_EQ(drcSweepDialog(), 0);
    EXPECT_EQ(g_edit.ruleOptions, kRuleContinuity | kRuleViaLocation);
}

TEST_F(WineDialogMapTest, PrintViewTakesTheRatioAndTheTitle) {
    ModalScriptPush(Dialog(1081));
    Play(1081, [](DlgWindow* d) {
        EXPECT_EQ(DlgGetItemValue(d, kItemScreenPlot), 1);
        EXPECT_EQ(Text(d, kItemPlotRatio), "1/1");
        DlgSetText(kItemPlotTitle, 0, "Bottom");
        Press(d, Item(kItemDeviceSetup)); // nothing to set up; the dialog stays
        DlgSetButton(kDlgStyleRadio, kItemScaledPlot, 0, 1, 1);
        DlgSetText(kItemPlotRatio, 0, "1 1/2");
        Press(d, kItemOk);
    });
    EXPECT_EQ(printScaleDialog(), 1);
    EXPECT_DOUBLE_EQ(window.printScale, 1.5);
    EXPECT_STREQ(window.plotTitle, "Bottom");
}

TEST_F(WineDialogMapTest, AssignViaMarksTheTickedRowsOfItsList) {
    EditForm form;
    form.key = 64571;
    for (const char* l : {"V1   ", "V2   ", "V3   "}) FormCheck(form, l, l[1] != '2', 64590);
    ModalScriptPush(Dialog(1020));
    Play(1020, [](DlgWindow* d) {
        EXPECT_EQ(DlgIsEntrySelected(d, 64590, 1), 1);
        EXPECT_EQ(DlgIsEntrySelected(d, 64590, 2), 0);
        EXPECT_EQ(DlgIsEntrySelected(d, 64590, 3), 1);
        const int16_t list = Item(64590);
        d->SetEntryMark(list, 0, false); // the user's clicks on rows 1 and 2
        d->SetEntryMark(list, 1, true);
        Press(d, kItemOk);
    });
    EXPECT_EQ(DlgMapRunForm(&form, nullptr), 1);
    EXPECT_EQ(FormField(form, "V1   ").value, 0);
    EXPECT_EQ(FormField(form, "V2   ").value, 1);
    EXPECT_EQ(FormField(form, "V3   ").value, 1);
}

// The obstacle dialog's attachment button opens the attachment dialog,
// and the obstacle dialog is back when it closes.
std::string g_attachedTo;
void Attach(EditForm*) {
    EditForm nested;
    nested.key = 57650;
    FormText(nested, "Component name ", "");
    DlgMapRunForm(&nested, [](EditForm* f) {
        g_attachedTo = FormField(*f, "Component name ").text;
        return int32_t(kFormAccepted);
    });
}

TEST_F(WineDialogMapTest, ANestedFormReturnsToItsDialog) {
    EditForm form;
    form.key = 57646;
    FormText(form, "Obstacle name", "K1");
    FormButton(form, "Comp attachment..", &Attach);
    g_attachedTo.clear();
    ModalScriptPush(Dialog(1011));
    ModalScriptPush(Dialog(1083));
    Play(1011, [](DlgWindow* d) { PressLater(d, Item(57643)); });
    Play(1083, [](DlgWindow* d) {
        DlgSetText(57656, 0, "U1");
        Press(d, kItemOk);
    });
    Play(1011, [](DlgWindow* d) {
        EXPECT_EQ(Text(d, 57611), "K1");
        DlgSetText(57611, 0, "K2");
        Press(d, kItemOk);
    });
    EXPECT_EQ(DlgMapRunForm(&form, nullptr), 1);
    EXPECT_EQ(g_attachedTo, "U1");
    EXPECT_EQ(FormField(form, "Obstacle name").text, "K2");
}

// The object dialogs' shared runs, each once through the real modal loop,
// give the records of the native run on the fake dialog; the obstacle's
// "Comp attachment.." opens "Comp/Footprint Attachment" and the obstacle
// dialog is back when it closes.
TEST_F(WineDialogMapTest, TheObjectDialogsGiveTheSharedRecords) {
    for (const DialogCase& c : DialogCases()) {
        SCOPED_TRACE(c.name);
        ModalScriptReset();
        ModalScriptStart();
        for (int32_t key : DialogCaseOpens(c))
            ModalScriptPush(Dialog(DlgFindTemplate(key)));
        for (const DialogStep& step : c.steps)
            Play(DlgFindTemplate(step.dialogKey), [step](DlgWindow* d) {
                step.act(d);
                if (step.nests)
                    PressLater(d, DialogCaseItem(step.press));
                else
                    Press(d, DialogCaseItem(step.press));
            });
        EXPECT_EQ(DialogCaseRun(c), c.record);
        EXPECT_TRUE(g_player.steps.empty());
        g_player.steps.clear();
        EXPECT_EQ(ModalScriptPending(), 0);
        for (int32_t key : DialogCaseOpens(c))
            EXPECT_TRUE(Logged("dialog " + std::to_string(DlgFindTemplate(key)) + " ")) << key;
    }
}

} // namespace
