#pragma once
// Text on disk, the same on every machine: numbers with a decimal point
// whatever the process locale, English month and day names, CR LF line ends
// in every text file we write, and LF or CR LF accepted in every file we read.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace platform {

// printf-style formatting under the "C" locale of the calling thread, so "%f"
// always writes a decimal point. Safe on any thread.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// strftime under the "C" locale: "%B" is "January", "%a" is "Mon".
std::string FormatTime(const char* format, const std::tm& time);

// The decimal integer at the start of text, as the C library's atoi reads it
// (leading blanks, an optional sign, digits up to the first other character;
// none gives 0), saturated at the limits of the result type.
std::int32_t ParseInt32(std::string_view text);
std::int64_t ParseInt64(std::string_view text);
// As ParseInt64, then held to 0..4294967295.
std::uint32_t ParseUInt32(std::string_view text);

// The floating-point number at the start of text as atof reads it (leading
// blanks, sign, digits, decimal point, exponent), always with a decimal point;
// no number gives 0.0.
double ParseDouble(std::string_view text);

// "\n" becomes "\r\n"; an existing "\r\n" and a lone "\r" stay as they are.
std::string ToCrLf(std::string_view text);
// "\r\n" becomes "\n"; a lone "\r" stays.
std::string FromCrLf(std::string_view text);

// Whether text is well-formed UTF-8: shortest forms only, no surrogates,
// nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// At most maxBytes bytes of text. UTF-8 text is cut before a character that
// would not fit whole, so the cut text is UTF-8 still; other text (older
// files in an 8-bit code page) is cut at the byte.
std::string CutText(std::string_view text, std::size_t maxBytes);

// An elapsed time as text: "%d", "%d:%02d", "%02d:%02d:%02d" or
// "%02d:%02d" (hours and minutes only) without milliseconds; "%d.%03d",
// "%d:%02d.%03d" or "%02d:%02d:%02d.%03d" with them; hours shown when there
// are any or when forced. Negative times get a leading "-". Whole seconds
// above 86400 are taken modulo 86400 (86400 itself reads 24 hours). The last
// flag changes nothing. Shared by the shell, the records and the plots.
std::string FormatElapsedTime(float seconds, bool withMilliseconds, bool forceHours, bool hoursAndMinutesOnly,
                              bool unused = false);

// ASCII comparisons that ignore letter case (the Windows rules for section,
// key and registry names).
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view text);

}  // namespace platform
