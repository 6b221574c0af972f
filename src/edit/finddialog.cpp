// The Find dialog: the form record, its OK step and the installed runner.
#include "edit/finddialog.h"

#include "edit/edithost.h"
#include "edit/objquery.h"

namespace {

FindFormRunner s_runner = nullptr;

} // namespace

int32_t findDialogOk(FindForm* form) {
    std::string text = form->text.substr(0, size_t(form->maxChars));
    if (text.empty()) {
        EHost().alert(kTextNoObjectName);
        return 0;
    }
    if (findObject(text, 0, 1)) return 1;
    EHost().alert(kTextUnableToInterpret);
    return 0;
}

void FindFormRunnerInstall(FindFormRunner runner) {
    s_runner = runner;
}

int32_t findDialog() {
    if (!s_runner) return 0;
    FindForm form;
    return s_runner(&form, &findDialogOk);
}
