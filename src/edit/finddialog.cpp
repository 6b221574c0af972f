// The Find dialog: the form and its OK step.
#include "edit/finddialog.h"

#include <string>

#include "edit/edithost.h"
#include "edit/objquery.h"

// Runs the Find dialog as a one-field form whose OK step cuts the text to kFindItemMax characters,
// refuses it when empty, and accepts only if findObject resolves it.
int32_t findDialogOk(EditForm* form) {
    std::string text = FormField(*form, kFindItemLabel).text.substr(0, size_t(kFindItemMax));
    if (text.empty()) return FormRefuse(*form, kTextNoObjectName, kFindItemLabel);
    if (findObject(text, 0, 1)) return kFormAccepted;
    return FormRefuse(*form, kTextUnableToInterpret, kFindItemLabel);
}

int32_t findDialog() {
    EditForm form;
    form.key = kFormFind;
    form.title = kFindDialogTitle;
    FormText(form, kFindItemLabel, "", kFindItemKey);
    return EHost().runForm(&form, &findDialogOk) ? 1 : 0;
}
