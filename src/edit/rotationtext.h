// Angles between text and minutes of arc: the rotation text the Details
// reports and the edit dialogs show, and the parse of what the user types
// into a rotation field.
//
// Guarantees: a refused text leaves the caller's angle as it was and says
// why in one alert; every accepted angle lies in 0..21,600 minutes.
#pragma once
#include <cstdint>
#include <string>

enum : int32_t {
    kMinutesPerDegree = 60,
    kDegreesPerTurn = 360,
    kMinutesPerTurn = 21600,
    kAngleDigitsMax = 9, // digits in one number of a rotation text
};

inline constexpr char kTextAngleCharacter[] = "Unexpected character in angle";
inline constexpr char kTextDegreesRange[] = "Degrees entry out of range. Must be 0-360.";
inline constexpr char kTextMinutesRange[] = "Minutes entry out of range. Must be 0-60.";
inline constexpr char kTextMinutesTurnRange[] = "Minutes entry out of range. Must be 0-21600.";

// "90" for 5,400 minutes, "90 30'" for 5,430.
std::string formatRotation(int32_t minutes);
// Reads "90", "90 30", "90 30'", "90.5" or "45'" into minutes; 1 on
// success, 0 after an alert (the angle unchanged).
int32_t ParseRotation(const char* text, int16_t* angle);
