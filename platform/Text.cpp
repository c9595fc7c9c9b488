/*
 * Text helpers whose results don't depend on the user's locale: printf-style and time formatting,
 * number parsing, UTF-8 checks and cuts, line-end conversion and ASCII case handling. Formatting
 * and floating-point parsing go through one shared "C" locale, while integer parsing and case
 * handling work on bytes directly. The narrower integer parsers clamp the result of the 64-bit
 * one, and the elapsed-time text is built with Format.
 */
#include "platform/Text.h"

#include <cctype>
#include <cmath>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace platform {
namespace {

// The "C" locale, made once; uselocale() switches only the calling thread.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches the calling thread to the "C" locale for the life of the object and then restores the
// previous one, so a decimal point stays a point even where the user's locale writes a comma.
class CLocaleScope {
public:
    CLocaleScope() : m_previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = FormatV(format, args);
    va_end(args);
    return result;
}

// Runs vsnprintf twice, first to measure and then to write. The measuring pass consumes its
// argument list, hence the copy. A formatting error gives a negative length and so an empty
// string.
std::string FormatV(const char* format, va_list args) {
    CLocaleScope scope;
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    if (length > 0) {
        result.resize(static_cast<std::size_t>(length));
        // The extra byte is for the terminator, which lands on the string's own closing null.
        std::vsnprintf(result.data(), result.size() + 1, format, args);
    }
    return result;
}

std::string FormatTime(const char* format, const std::tm& time) {
    std::string result(64, '\0');
    for (;;) {
        const std::size_t n = strftime_l(result.data(), result.size(), format, &time, CLocale());
        // strftime returns 0 both when the buffer is too small and when the text is empty, so
        // growth needs a limit. The buffer doubles from 64 to 8192 bytes, and a result still 0
        // there comes back as an empty string.
        if (n > 0 || result.size() > 4096) {
            result.resize(n);
            return result;
        }
        result.resize(result.size() * 2);
    }
}

// Reads as atoi does: leading blanks, one optional sign, then digits up to the first other
// character. Text without digits gives 0, and values out of range stop at the nearest limit.
std::int64_t ParseInt64(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a negative number, which reaches the minimum exactly.
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool saturated = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        if (saturated) continue;
        // Tests for overflow before multiplying. With value -922337203685477580, digit 8 still
        // fits and gives exactly the minimum, while digit 9 saturates.
        if (value < (min + digit) / 10) {
            saturated = true;
            value = min;
        } else {
            value = value * 10 - digit;
        }
    }
    if (negative) return value;
    // The minimum has no positive counterpart, so 9223372036854775808 without a minus becomes the
    // maximum instead of overflowing in the negation.
    if (saturated || value == min) return std::numeric_limits<std::int64_t>::max();
    return -value;
}

std::int32_t ParseInt32(std::string_view text) {
    const std::int64_t value = ParseInt64(text);
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Negative input gives 0 rather than wrapping round to a large number.
std::uint32_t ParseUInt32(std::string_view text) {
    const std::int64_t value = ParseInt64(text);
    if (value < 0) return 0;
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

double ParseDouble(std::string_view text) {
    // strtod_l needs a terminated string; a number is never very long, but
    // copy everything so that long digit strings still convert as atof would.
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, CLocale());
}

// Takes each lead byte to learn how many continuation bytes follow, gathers the code point and
// then checks its range. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
    auto isContinuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            // C0 and C1 are left out because they could only start overlong forms of ASCII
            // characters.
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            point = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            point = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            point = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid, and this check keeps the reads
        // below in bounds.
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (!isContinuation(next)) return false;
            point = (point << 6) | (next & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, surrogates and points past the Unicode range. E0 80 80, for
        // example, decodes to 0, below the 0x800 a three-byte form must reach.
        if (point < smallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Limits text to maxBytes without splitting a character: "aé" is 3 bytes, and a limit of 2 gives
// "a". Text that is not valid UTF-8 is cut at exactly maxBytes.
std::string CutText(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::size_t cut = maxBytes;
    if (IsValidUtf8(text)) {
        // Back to the first byte of the character the cut falls into.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    return std::string(text.substr(0, cut));
}

std::string ToCrLf(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A line feed already preceded by a carriage return is left alone, so converting twice
        // changes nothing more.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result.push_back('\r');
        result.push_back(text[i]);
    }
    return result;
}

std::string FromCrLf(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops a carriage return only directly before a line feed; a lone one is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        result.push_back(text[i]);
    }
    return result;
}

// Leading zero units are omitted unless forceHours is set: 75.5 seconds gives "1:15", or
// "1:15.500" with milliseconds. Fractions are cut, not rounded. hoursAndMinutesOnly matters only
// without milliseconds and when hours are shown.
std::string FormatElapsedTime(float seconds, bool withMilliseconds, bool forceHours, bool hoursAndMinutesOnly,
                              bool /*unused*/) {
    const bool negative = seconds < 0.0f;
    const double a = std::fabs(static_cast<double>(seconds));
    long long whole = static_cast<long long>(a);
    // Longer times drop whole days: 90061 seconds become 3661, shown as "01:01:01".
    if (a > 86400.0) whole %= 86400;
    const int h = static_cast<int>(whole / 3600);
    const int m = static_cast<int>((whole / 60) % 60);
    const int s = static_cast<int>(whole % 60);
    const int ms = static_cast<int>((a - std::floor(a)) * 1000.0);
    const char* sign = negative ? "-" : "";

    if (withMilliseconds) {
        if (h == 0 && !forceHours) {
            if (m == 0) return Format("%s%d.%03d", sign, s, ms);
            return Format("%s%d:%02d.%03d", sign, m, s, ms);
        }
        return Format("%s%02d:%02d:%02d.%03d", sign, h, m, s, ms);
    }
    if (h == 0 && !forceHours) {
        if (m == 0) return Format("%s%d", sign, s);
        return Format("%s%d:%02d", sign, m, s);
    }
    if (hoursAndMinutesOnly) return Format("%s%02d:%02d", sign, h, m);
    return Format("%s%02d:%02d:%02d", sign, h, m, s);
}

// Folds only A to Z, so the bytes of non-ASCII characters must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca == cb) continue;
        const auto la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
        const auto lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
        if (la != lb) return false;
    }
    return true;
}

std::string ToLowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return result;
}

}  // namespace platform
