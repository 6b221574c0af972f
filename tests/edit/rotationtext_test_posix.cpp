// Rotation text: minutes written as degrees and minutes, and the parse of
// what the user types, with its refusals.
#include <gtest/gtest.h>

#include "edit/rotationtext.h"
#include "edit/support/editfixture.h"

namespace {

using RotationTextTest = EditTest;

TEST_F(RotationTextTest, MinutesAreWrittenAsDegreesAndMinutes) {
    EXPECT_EQ(formatRotation(5400), "90");
    EXPECT_EQ(formatRotation(5430), "90 30'");
    EXPECT_EQ(formatRotation(0), "0");
    EXPECT_EQ(formatRotation(45), "0 45'");
}

TEST_F(RotationTextTest, TextsAreParsedOrRefusedLeavingTheAngle) {
    struct {
        const char* text;
        int32_t result;
        int16_t angle; // when accepted
        const char* alert;
    } cases[] = {
        {"90", 1, 5400, nullptr},
        {"90 30", 1, 5430, nullptr},
        {"90 30'", 1, 5430, nullptr},
        {"  90 30'  ", 1, 5430, nullptr},
        {"90.5", 1, 5430, nullptr},
        {"90.25", 1, 5415, nullptr},
        {"90.30'", 1, 5430, nullptr},
        {"45'", 1, 45, nullptr},
        {"21600'", 1, 21600, nullptr},
        {"360", 1, 21600, nullptr},
        {"", 1, 0, nullptr},
        {"'", 1, 0, nullptr},
        {"361", 0, 0, kTextDegreesRange},
        {"21601'", 0, 0, kTextMinutesTurnRange},
        {"90 61", 0, 0, kTextMinutesRange},
        {"361 0", 0, 0, kTextDegreesRange},
        {"12a", 0, 0, kTextAngleCharacter},
        {"-90", 0, 0, kTextAngleCharacter},
        {"90  30", 0, 0, kTextAngleCharacter},
        {"90.5.5", 0, 0, kTextAngleCharacter},
        // Beyond a turn in the other forms, and digit strings too long to
        // hold, are refused rather than wrapped.
        {"1000.5", 0, 0, kTextDegreesRange},
        {"360.5", 0, 0, kTextDegreesRange},
        {"360 60", 0, 0, kTextDegreesRange},
        {"99999999999999999999", 0, 0, kTextAngleCharacter},
    };
    for (const auto& c : cases) {
        edit.lines.clear();
        int16_t angle = 1234;
        EXPECT_EQ(ParseRotation(c.text, &angle), c.result) << c.text;
        EXPECT_EQ(angle, c.result ? c.angle : 1234) << c.text;
        if (c.alert)
            EXPECT_EQ(edit.lines, std::vector<std::string>{std::string("ALERT ") + c.alert}) << c.text;
        else
            EXPECT_TRUE(edit.lines.empty()) << c.text;
    }
}

} // namespace
