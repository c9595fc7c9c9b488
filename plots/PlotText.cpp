/*
 * Turns floats into short display texts, choosing a printf pattern from the value's magnitude or
 * from a type code. The buffer form of FormatAxisNumber copies what the string form returns, so
 * both give the same label.
 */
#include "plots/PlotText.h"

#include "platform/Text.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

// The pattern is chosen before rounding, so 99.999 still takes two decimals and prints "100.00".
// NaN fails each comparison and falls through to the last pattern.
std::string FormatAxisNumber(float value) {
    const double v = value;
    const double m = std::fabs(v);
    if (m < 1e-7) return "0.0";
    if (m < 0.001) return platform::Format("%3.1e", v);
    if (m < 0.01) return platform::Format("%1.3f", v);
    if (m < 0.1) return platform::Format("%1.2f", v);
    if (m < 100) return platform::Format("%3.2f", v);
    if (m < 1000) return platform::Format("%3.1f", v);
    if (m < 10000) return platform::Format("%3.0f", v);
    return platform::Format("%3.1e", v);
}

void FormatAxisNumber(float value, char* output, std::size_t size) {
    if (output == nullptr || size < 10) return;
    const std::string text = FormatAxisNumber(value);
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(output, text.data(), n);
    output[n] = '\0';
}

std::string FormatReadout(float value, int typeCode, std::string_view units) {
    const double v = value;
    const std::string u(units);
    std::string text;
    switch (typeCode) {
    case ReadoutInteger: {
        // A float beyond the range of long saturates; truncating it would be undefined.
        constexpr double limit = 9.2e18;
        // NaN enters none of the branches and stays 0; infinities are caught by the two limit
        // tests.
        long whole = 0;
        if (v >= limit) {
            whole = std::numeric_limits<long>::max();
        } else if (v <= -limit) {
            whole = std::numeric_limits<long>::min();
        } else if (std::isfinite(v)) {
            whole = static_cast<long>(v);
        }
        text = platform::Format("%ld%s", whole, u.c_str());
        break;
    }
    case ReadoutDecimals1:
    case ReadoutDecimals2:
    case ReadoutDecimals3:
    case ReadoutDecimals4:
    case ReadoutDecimals5:
    case ReadoutDecimals6:
        // The type code doubles as the number of decimals: code 3 with 1.5 and "mm" gives
        // "1.500mm".
        text = platform::Format("%4.*f%s", typeCode, v, u.c_str());
        break;
    case ReadoutExponent:
        text = platform::Format("%4.1e%s", v, u.c_str());
        break;
    case ReadoutElapsedTime:
        text = platform::FormatElapsedTime(value, false, false, false);
        break;
    default: {
        const double m = std::fabs(v);
        const int decimals = m < 1 ? 3 : m < 10 ? 2 : m < 100 ? 1 : 0;
        text = platform::Format("%4.*f%s", decimals, v, u.c_str());
        break;
    }
    }
    // The cut counts the unit text too, so a long unit loses its end.
    if (text.size() > 19) text.resize(19);
    return text;
}
