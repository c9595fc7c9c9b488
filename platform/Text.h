#pragma once
// Text on disk, the same on every machine: numbers with a decimal point
// whatever the process locale, English month and day names, CR LF line ends
// in every text file we write, and LF or CR LF accepted in every file we read.

#include <cstdarg>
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

// text cut to at most maxBytes without ending inside a UTF-8 character (a
// text that is not UTF-8 may lose up to three more bytes).
std::string_view CutToCharBoundary(std::string_view text, std::size_t maxBytes);

// "\n" becomes "\r\n"; an existing "\r\n" and a lone "\r" stay as they are.
std::string ToCrLf(std::string_view text);
// "\r\n" becomes "\n"; a lone "\r" stays.
std::string FromCrLf(std::string_view text);

// ASCII comparisons that ignore letter case (the Windows rules for section,
// key and registry names).
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view text);

}  // namespace platform
