// Rotation text. The parse reads at most two numbers: degrees (or minutes
// before a quote) and, after one blank or one point, minutes or a decimal
// fraction of a degree. Sums are taken in 64 bits and each number is at
// most nine digits, so no text can wrap the result past the range checks.
#include "edit/rotationtext.h"

#include <cctype>
#include <cstdio>

#include "edit/edithost.h"

std::string formatRotation(int32_t minutes) {
    char text[32];
    if (minutes % kMinutesPerDegree == 0)
        std::snprintf(text, sizeof text, "%d", int(minutes / kMinutesPerDegree));
    else
        std::snprintf(text, sizeof text, "%d %d'", int(minutes / kMinutesPerDegree),
                      int(minutes % kMinutesPerDegree));
    return text;
}

namespace {

int32_t Refuse(const char* text) {
    EHost().alert(text);
    return 0;
}

int64_t Number(const std::string& digits) {
    int64_t v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

} // namespace

int32_t ParseRotation(const char* text, int16_t* angle) {
    std::string s = text ? text : "";
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        *angle = 0;
        return 1;
    }
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);

    std::string whole, part; // the first and the second number
    bool quote = false, point = false, blank = false;
    std::string* current = &whole;
    for (char c : s) {
        if (c == '\'') {
            quote = true;
            break;
        }
        if (c == '.' || c == ' ') {
            if (point || blank) return Refuse(kTextAngleCharacter);
            (c == '.' ? point : blank) = true;
            current = &part;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c))) return Refuse(kTextAngleCharacter);
        if (current->size() >= size_t(kAngleDigitsMax)) return Refuse(kTextAngleCharacter);
        current->push_back(c);
    }
    if (whole.empty() && part.empty()) {
        *angle = 0;
        return 1;
    }

    const int64_t a = Number(whole), b = Number(part);
    int64_t minutes = 0;
    if (quote && !point && !blank) {
        if (a > kMinutesPerTurn) return Refuse(kTextMinutesTurnRange);
        minutes = a;
    } else if (point && !quote) {
        int64_t scale = 1;
        for (size_t i = 0; i < part.size(); ++i) scale *= 10;
        const int64_t m = b * kMinutesPerDegree / scale;
        if (m > kMinutesPerDegree) return Refuse(kTextMinutesRange);
        if (a > kDegreesPerTurn) return Refuse(kTextDegreesRange);
        minutes = a * kMinutesPerDegree + m;
    } else if (blank || point) {
        if (a > kDegreesPerTurn) return Refuse(kTextDegreesRange);
        if (b > kMinutesPerDegree) return Refuse(kTextMinutesRange);
        minutes = a * kMinutesPerDegree + b;
    } else {
        if (a > kDegreesPerTurn) return Refuse(kTextDegreesRange);
        minutes = a * kMinutesPerDegree;
    }
    if (minutes > kMinutesPerTurn) return Refuse(kTextDegreesRange);
    *angle = int16_t(minutes);
    return 1;
}
