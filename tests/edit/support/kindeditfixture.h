// The fixture of the object edit dialogs' tests: the sample board in the
// Design view with the Details window's handler answering the window
// commands (30048 selects its current object), a current object to set,
// Modify as the Details window runs it, and the selection made directly
// (records saved at an open journal level, as a table saves its rows).
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "db/altjournal.h"
#include "edit/objquery.h"
#include "edit/support/editfixture.h"
#include "shell/tableengine.h"

// The Details window as the front window: 30048 reaches its handler.
struct DetailsHost : RecordingEditHost {
    int32_t sendWindowCommand(int32_t command) override {
        Line("SEND %d", int(command));
        return detailsCommand(command);
    }
};

class KindEditTest : public EditTest {
  protected:
    DetailsHost details;
    TableRec* table = nullptr;

    void SetUp() override {
        EditTest::SetUp();
        EditHostInstall(&details);
        ASSERT_EQ(open(kKindDesign), 1);
        details.lines.clear();
    }
    void TearDown() override {
        AltAdjustDepth(0);
        if (table) {
            TableSetCurrent(nullptr);
            TableRecFree(table);
        }
        EditTest::TearDown();
    }
    // The Details window's current object.
    void current(int32_t kind, int32_t number, int32_t sub = 0) {
        win()->current = ObjRef{};
        win()->current.kind = uint8_t(kind);
        win()->current.number = int16_t(number);
        win()->current.sub = int16_t(sub);
    }
    int32_t modify() { return detailsCommand(kCmdModify); }
    // A calling table with these columns selected, serving the window.
    void columns(uint64_t selected) {
        if (!table) table = TableNew(8, 10, 3, 2);
        table->appWindow = win();
        table->columnUnion = selected;
        TableSetCurrent(table);
    }
    // Opens a level holding the records (an item flag 4 each, as the
    // tables select); answers nothing.
    static void select(int32_t type, const std::vector<int32_t>& indexes) {
        AltPush();
        std::vector<uint8_t> image(kRecordImageMax);
        for (int32_t n : indexes) {
            AltSave(type, n, image.data());
            const int32_t id = AltPut(type, n, 0, image.data());
            AltItemHeader h{};
            AltGet(id, &h, image.data());
            h.flags |= kJournalHighlight;
            AltItemPut(&h, image.data());
        }
    }
    // Commits every open level, as the handlers do after OK.
    static void commitAll() {
        while (AltDepth() > 0) AltPop(true);
    }
    // The refusal line of the recording host.
    static std::string refused(const std::string& text, const std::string& field) {
        return "REFUSE " + text + " @" + field;
    }
};
