// The driver's answers to modal dialogs, queued on the modal script before
// the dialog comes:
//   answer box                       a message box: OK
//   answer dialog N [set ITEM "TEXT"] [value ITEM V] [key ITEM CODE]
//                   press ITEM       a toolbox dialog of template N (0: any)
//   answer open PATH|cancel          the open chooser
//   answer save PATH|cancel          the save chooser
#include <string>

#include "tests/shell/driver/driver.h"
#include "toolbox/ui/modalscript.h"

namespace {

// Turns each answer line into one ModalStep and pushes it on the modal script, where it waits for
// its dialog. A handler checks the whole line before it pushes, so a failed line queues nothing.
// The open and save commands differ only in the kind of step and share one routine. The objects at
// the end register the handlers when they are constructed.
const char kCancelWord[] = "cancel";

DriverStatus AnswerBox(const DriverLine& line, DriverCall&) {
    if (line.words.size() != 2) {
        DriverFail(line, "expected: answer box");
        return kDriverFailed;
    }
    ModalStep step{};
    step.kind = kModalMessageBox;
    ModalScriptPush(step);
    return kDriverDone;
}

// Here at is the index of the keyword, with the item and the number in the two words after it. The
// size test comes first, so a line cut short is never read past its end.
bool ItemAndNumber(const DriverLine& line, size_t at, int32_t* item, int32_t* number) {
    return at + 2 < line.words.size() && DriverParseInt(line.words[at + 1], item) &&
           DriverParseInt(line.words[at + 2], number);
}

DriverStatus AnswerDialog(const DriverLine& line, DriverCall&) {
    const char* usage =
        "expected: answer dialog N [set ITEM \"TEXT\"] [value ITEM V] [key ITEM CODE] press ITEM";
    ModalStep step{};
    step.kind = kModalToolboxDialog;
    // Five words is the shortest valid line: answer dialog N press ITEM.
    if (line.words.size() < 5 || !DriverParseInt(line.words[2], &step.templateNumber)) {
        DriverFail(line, "%s", usage);
        return kDriverFailed;
    }
    size_t at = 3;
    bool pressed = false;
    while (at < line.words.size()) {
        const std::string& word = line.words[at];
        int32_t item = 0, number = 0;
        if (word == "set" && at + 2 < line.words.size() &&
            DriverParseInt(line.words[at + 1], &item)) {
            // Actions are kept in the order of the line.
            step.actions.push_back({kModalSetText, int16_t(item), 0, line.words[at + 2]});
            at += 3;
        } else if (word == "value" && ItemAndNumber(line, at, &item, &number)) {
            step.actions.push_back({kModalSetValue, int16_t(item), number, ""});
            at += 3;
        } else if (word == "key" && ItemAndNumber(line, at, &item, &number)) {
            step.actions.push_back({kModalSendKey, int16_t(item), number, ""});
            at += 3;
        } else if (word == "press" && !pressed && at + 2 == line.words.size() &&
                   DriverParseInt(line.words[at + 1], &item)) {
            // Accepted only as the last two words, so no action can follow the press.
            step.actions.push_back({kModalPress, int16_t(item), 0, ""});
            pressed = true;
            at += 2;
        } else {
            // Also reached by a known keyword with an argument missing or not a number.
            DriverFail(line, "%s", usage);
            return kDriverFailed;
        }
    }
    // Catches a line such as answer dialog 0 set 3 x, which is long enough and parses but never
    // dismisses the dialog.
    if (!pressed) {
        DriverFail(line, "%s", usage);
        return kDriverFailed;
    }
    ModalScriptPush(step);
    return kDriverDone;
}

DriverStatus AnswerChooser(const DriverLine& line, ModalDialogKind kind) {
    // The path must arrive as a single word.
    if (line.words.size() != 3) {
        DriverFail(line, "expected: %s %s PATH|cancel", line.words[0].c_str(),
                   line.words[1].c_str());
        return kDriverFailed;
    }
    ModalStep step{};
    step.kind = kind;
    // Only this exact word cancels; anything else is taken as a path.
    step.cancel = line.words[2] == kCancelWord;
    // A cancelled step leaves its text empty.
    if (!step.cancel) step.text = DriverPath(line.words[2]);
    ModalScriptPush(step);
    return kDriverDone;
}

DriverStatus AnswerOpen(const DriverLine& line, DriverCall&) {
    return AnswerChooser(line, kModalOpenChooser);
}

DriverStatus AnswerSave(const DriverLine& line, DriverCall&) {
    return AnswerChooser(line, kModalSaveChooser);
}

const DriverCommandRegistration kAnswerBox("answer box", &AnswerBox);
const DriverCommandRegistration kAnswerDialog("answer dialog", &AnswerDialog);
const DriverCommandRegistration kAnswerOpen("answer open", &AnswerOpen);
const DriverCommandRegistration kAnswerSave("answer save", &AnswerSave);

} // namespace
