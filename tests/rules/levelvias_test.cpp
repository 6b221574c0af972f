// The router's level check keeps the vias of one net apart as the
// full-board check does: an installation that put a via of a net too near
// another via of the same net would leave copper the full check reports.
#include "db/altjournal.h"
#include "db/conns.h"
#include "rules/drcboard.h"
#include "rules/ruleadapt.h"
#include "rulefixture.h"

namespace {

class LevelViasTest : public RuleTest {
  protected:
    void SetUp() override {
        RuleTest::SetUp();
        OpenBoard("", 1);
    }
    void TearDown() override {
        while (AltDepth() > 0)
            AltPop(false);
        RuleTest::TearDown();
    }
};

TEST_F(LevelViasTest, ASameNetViaTooNearAnotherFailsTheInstallCheckOnly) {
    // two connections of net 1, each ending on a via (pad radius 300, via
    // spacing 600); in the level B's via moves to 1,100 from A's (500
    // between the pads: too near), then to 1,300 (700 between them)
    const int32_t a = StoreConn(1, {{20000, 40000, 1}, {30000, 40000, 0, 1}});
    const int32_t b = StoreConn(1, {{45000, 40000, 1}, {36000, 40000, 0, 1}});
    AddConn(a);
    AddConn(b);
    ASSERT_EQ(MapAll(), 1);
    for (const int32_t at : {31100, 31300}) {
        AltPush();
        Conn c;
        ConnGet(b, &c);
        c.crn[1].x = at;
        AltPut(kRecConn, b, 0, &c);
        CheckOptions = 0;
        // the check the router used before: same-net copper always passes
        EXPECT_EQ(DrcCheckAltRules(0), 1) << at;
        EXPECT_EQ(DrcCheckAltInstall(0), at == 31100 ? 0 : 1) << at;
        // the option word is the caller's again afterwards
        EXPECT_EQ(CheckOptions, 0);
        AltPop(false);
    }
}

} // namespace
