// The driver's answer to the save question and a way to have a changed
// design for it:
//   answer prompt save|discard|cancel   presses item 1, 3 or 2 of template 1042
//   touch                               marks the design changed
#include <string>

#include "db/dbheader.h"
#include "shell/filemenu.h"
#include "shell/saveprompt.h"
#include "tests/shell/driver/driver.h"
#include "toolbox/ui/modalscript.h"

namespace {

DriverStatus AnswerPrompt(const DriverLine& line, DriverCall&) {
    struct Word {
        const char* word;
        int32_t item;
    } const words[] = {{"save", kPromptSave}, {"discard", kPromptDiscard}, {"cancel", kPromptCancel}};
    if (line.words.size() == 3) {
        for (const Word& w : words) {
            if (line.words[2] != w.word) continue;
            ModalStep step{};
            step.kind = kModalToolboxDialog;
            step.templateNumber = kSavePromptTemplate;
            step.actions.push_back({kModalPress, int16_t(w.item), 0, ""});
            ModalScriptPush(step);
            return kDriverDone;
        }
    }
    DriverFail(line, "expected: answer prompt save|discard|cancel");
    return kDriverFailed;
}

DriverStatus Touch(const DriverLine& line, DriverCall&) {
    if (!DbIsValid()) {
        DriverFail(line, "no design to change");
        return kDriverFailed;
    }
    DbSetModified();
    return kDriverDone;
}

const DriverCommandRegistration kAnswerPrompt("answer prompt", &AnswerPrompt);
const DriverCommandRegistration kTouch("touch", &Touch);

} // namespace
