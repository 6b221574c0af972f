// The manual route tool's entry checks: each bad goal raises its own
// internal error, first failing check first; a good goal passes with and
// without the map.
#include <gtest/gtest.h>

#include "edit/manualcheck.h"

namespace {

MzGoal GoodGoal() {
    MzGoal g{};
    g.conn = 7;
    g.crn1Index = 2;
    g.crn2Index = 3;
    g.objIndex = 4;
    return g;
}

// 0 when the checks pass, else the internal error raised.
ErrCode Check(const MzGoal* goal, bool mapInUse) {
    ErrTrapScope trap;
    try {
        manualInitCheck(goal, mapInUse);
    } catch (const ErrTrapped& e) {
        return e.code;
    }
    return 0;
}

TEST(ManualInitCheck, Table) {
    struct Row {
        const char* what;
        int16_t conn, crn1, crn2, obj;
        bool map;
        ErrCode want;
    };
    const Row rows[] = {
        {"a good gap, map in use", 7, 2, 3, 4, true, 0},
        {"no map: no object index needed", 7, 2, 3, 0, false, 0},
        {"no connection in hand", 0, 2, 3, 4, true, kErrManualNoConn},
        {"corners equal", 7, 3, 3, 4, true, kErrManualCrnOrder},
        {"corners reversed", 7, 4, 3, 4, false, kErrManualCrnOrder},
        {"no object index with the map", 7, 2, 3, 0, true, kErrManualNoMapObj},
        {"no connection comes first", 0, 4, 3, 0, true, kErrManualNoConn},
        {"corner order before the map", 7, 4, 3, 0, true, kErrManualCrnOrder},
    };
    for (const Row& r : rows) {
        MzGoal g = GoodGoal();
        g.conn = r.conn;
        g.crn1Index = r.crn1;
        g.crn2Index = r.crn2;
        g.objIndex = r.obj;
        EXPECT_EQ(Check(&g, r.map), r.want) << r.what;
    }
    EXPECT_EQ(Check(nullptr, false), kErrManualNoConn) << "no goal record";
}

} // namespace
