// The driver's answer to the save question and a way to have a changed
// design for it:
//   answer prompt save|discard|cancel   presses item 1, 3 or 2 of template 1042
//   touch                               moves the first component by one
//                                       routing grid pitch through the journal
#include <string>

#include "db/altjournal.h"
#include "db/comps.h"
#include "db/conns.h"
#include "db/dbheader.h"
#include "db/pool.h"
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
    if (CompCount() >= 1) {
        const int32_t pitch = DbHdr().routeGrid > 0 ? DbHdr().routeGrid : 1;
        Component c;
        AltPush();
        AltSave(kRecComponent, 1, &c);
        c.x += pitch;
        c.minX += pitch;
        c.maxX += pitch;
        AltPut(kRecComponent, 1, 0, &c);
        // The connections' ends on its pins go with it.
        for (int32_t n = 1; n <= ConnCount(); ++n) {
            const Conn* stored = ConnRef(n);
            if (!stored || stored->head.count < 1) continue;
            if (stored->head.fromComp != 1 && stored->head.toComp != 1) continue;
            auto* k = static_cast<Conn*>(ScratchPush());
            AltSave(kRecConn, n, k);
            if (k->head.fromComp == 1) k->crn[0].x += pitch;
            if (k->head.toComp == 1) k->crn[k->head.count - 1].x += pitch;
            ConnBox(k);
            AltPut(kRecConn, n, 0, k);
            ScratchPop(k);
        }
        AltPop(true);
    }
    DbSetModified();
    return kDriverDone;
}

const DriverCommandRegistration kAnswerPrompt("answer prompt", &AnswerPrompt);
const DriverCommandRegistration kTouch("touch", &Touch);

} // namespace
