// The object dialogs' fixture: the sample board, the Details window as the
// front window (30048 reaches its handler), a current object of a kind,
// and builders for the obstacles, texts and component positions a case
// needs. The header's flag 4 (set by any rename or alternate assignment
// and kept by Undo) is set from the start, so that a dump after Undo
// equals the dump before the edit.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/altjournal.h"
#include "db/attrs.h"
#include "db/comps.h"
#include "db/dbheader.h"
#include "db/names.h"
#include "db/obstacles.h"
#include "db/texts.h"
#include "edit/objquery.h"
#include "edit/support/editfixture.h"

struct DetailsFrontHost : RecordingEditHost {
    int32_t sendWindowCommand(int32_t command) override {
        Line("SEND %d", int(command));
        return detailsCommand(command);
    }
};

class ObjDialogTest : public EditTest {
  protected:
    DetailsFrontHost details;
    void SetUp() override {
        EditTest::SetUp();
        EditHostInstall(&details);
        ASSERT_EQ(open(kKindDesign), 1);
        DbHdr().flags |= kHdrAttrKind3;
        details.lines.clear();
    }
    void TearDown() override {
        AltAdjustDepth(0);
        EditTest::TearDown();
    }
    void current(int32_t kind, int32_t number) {
        win()->current = ObjRef{};
        win()->current.kind = uint8_t(kind);
        win()->current.number = int16_t(number);
    }
    int32_t modify() { return detailsCommand(kCmdModify); }

    // A board obstacle of the kind on the layer through the points.
    static int32_t AddObstacle(uint8_t kind, uint8_t layer, int16_t net,
                               const std::vector<std::pair<int32_t, int32_t>>& points,
                               int16_t owner = 0) {
        Obstacle r{};
        r.head.kind = kind;
        r.head.layer = layer;
        r.head.net = net;
        r.head.owner = owner;
        r.head.width = DbHdr().userUnit;
        r.head.count = int16_t(points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            r.pt[i].x = points[i].first;
            r.pt[i].y = points[i].second;
        }
        const int32_t o = ObsAppend();
        ObsPut(o, &r);
        return o;
    }
    static Obstacle Obs(int32_t o) {
        Obstacle r{};
        ObsGet(o, &r);
        return r;
    }
    static void MoveComp(int32_t c, int32_t x, int32_t y, int16_t angle) {
        Component r{};
        CompGet(c, &r);
        r.x = x;
        r.y = y;
        r.angle = angle;
        CompPut(c, &r);
    }
};
