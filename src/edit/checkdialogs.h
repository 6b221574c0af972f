// The two option forms the "Auto" menu's check runs show before they
// start: "Design Rules" picks the checks of the design-rule sweep from the
// option word, "Test Point Rules" sets the test-point rules. Both leave
// their result in the check-mode word the check sweeps read.
//
// Guarantees: Cancel changes nothing; OK of "Design Rules" stores the word
// of its five boxes alone (every other bit 0); "Test Point Rules" opens
// only on a design that can take test points, refuses a pitch it cannot
// read or outside 0..200 user units without storing anything, and on OK
// fills the per-layer test-point via table from the flagged via types.
#pragma once
#include <cstdint>

enum : int32_t {
    kFormDesignRules = 63101,   // "Design Rules"
    kFormTestPointRules = 63103, // "Test Point Rules"
    kItemNetRules = 63143,
    kItemViaLocation = 63125,
    kItemContinuity = 63128,
    kItemSmtDispersion = 63131,
    kItemPadExit = 63140,
    kItemTpFromVias = 63150,
    kItemTpUnderComps = 63152,
    kItemTpThruPins = 63154,
    kItemTpPitch = 63156,
    kRuleViaLocation = 0x08, // the option word's bits
    kRuleContinuity = 0x02,
    kRuleSmtDispersion = 0x04,
    kRulePadExit = 0x20,
    kRuleNetRules = 0x40,
    kCheckModeTestPoints = 17,    // the check-mode word of the test-point sweep
    kThruTestPoint = 0x0001,      // a via type's flag: usable as a test point
    kNetTestPoint = 0x4000,       // a net's flag: it takes test points
    kTestPointPitchMax = 200,     // user units
    kTestPointTextMax = 100,      // characters of the pitch text read
};

// The design header's flag: thru-hole pins are valid as test points.
enum : uint16_t { kHdrThruPinsTestPoints = 0x0800 };

inline constexpr char kLabelViaLocation[] = "Via Location Errors  ";
inline constexpr char kLabelContinuity[] = "Copper Continuity    ";
inline constexpr char kLabelSmtDispersion[] = "SMT &Dispersion      ";
inline constexpr char kLabelPadExit[] = "Pad Exit Errors      ";
inline constexpr char kLabelNetRules[] = "Net Rule Violations  ";
inline constexpr char kLabelTpFromVias[] = "Generate test points from vias      ";
inline constexpr char kLabelTpUnderComps[] = "Test points allowed under components";
inline constexpr char kLabelTpThruPins[] = "Thru-hole pins valid as test points ";
inline constexpr char kLabelTpPitch[] = "Test Point Pitch ";

// The flags word of a thru code (the first of its two words).
int32_t ThruFlagsOf(int32_t thru);
// 1 for OK, else 0.
int32_t drcSweepDialog();
int32_t testPointDialog();
