// The check that a form shown through the script road would also run on
// its dialog: for a form with a dialog table, every field binds to an
// item of the control table whose kind the field needs (a check field of
// "Assign Via" is one row of its list), and no two fields share an item
// key (captions that repeat are told apart by their control keys).
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "edit/dialog_map.h"
#include "edit/forms.h"
#include "shell/dlgtables.h"
#include "toolbox/ui/xdlg.h"

inline void ExpectFormOnItsDialog(const EditForm& form) {
    if (!DlgMapFor(form.key)) return;
    EXPECT_EQ(DlgMapDialogKey(form), form.key) << "form " << form.key;
    EXPECT_NE(DlgFindTemplate(form.key), 0) << "form " << form.key;
    std::map<int32_t, std::string> taken;
    for (const EditField& f : form.fields) {
        int32_t key = 0;
        int16_t kind = kItemNone;
        if (!DlgMapBind(form, f, &key, &kind)) {
            ADD_FAILURE() << "form " << form.key << ": \"" << f.label << "\" has no item";
            continue;
        }
        const bool listRow = f.kind == kFormFieldCheck && kind == kItemListBox;
        if (!listRow) {
            EXPECT_EQ(kind, DlgMapItemKindFor(f.kind))
                << "form " << form.key << ": \"" << f.label << "\" at " << key;
        }
        bool found = false;
        EXPECT_EQ(DlgFindItem(key, &found).kind, kind) << key;
        EXPECT_TRUE(found) << key;
        if (listRow) continue;
        const auto [at, fresh] = taken.emplace(key, f.label);
        EXPECT_TRUE(fresh) << "form " << form.key << ": \"" << f.label << "\" and \"" << at->second
                           << "\" share " << key;
    }
}
