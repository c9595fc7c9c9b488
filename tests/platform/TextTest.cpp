/*
 * Checks the text helpers of platform/Text.h: number parsing, formatting, line-end conversion,
 * cutting by bytes and ASCII case folding. The table-driven tests stream the input into the
 * failure message, so a failing row can be told from its neighbours. The last two tests repeat
 * number and date checks under a process locale that a shared fixture holds for the whole suite.
 * Each first proves through the C library that the locale is in force, since without it the checks
 * would pass and show nothing.
 */
#include "platform/Text.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

using platform::ParseDouble;
using platform::ParseInt32;
using platform::ParseInt64;
using platform::ParseUInt32;

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Leading white space and one sign are accepted, and reading ends at the first character that is
// no digit. A second sign therefore leaves no digits, and "+-3" gives 0. Out-of-range values
// clamp: 2147483648, one above the maximum, gives 2147483647.
TEST(TextParse, Int32ReadsLikeAtoiAndSaturates) {
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"42", 42},
        {"+7", 7},
        {"  -12abc", -12},
        {"\t\n 9", 9},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"+-3", 0},
        {"2147483647", kInt32Max},
        {"2147483648", kInt32Max},
        {"-2147483648", kInt32Min},
        {"-2147483649", kInt32Min},
        // Wrapping through 32 bits would give 12.
        {"4294967308", kInt32Max},
        {"-99999999999", kInt32Min},
        {"99999999999999999999999999", kInt32Max},
        {"0000000000000000000000000012", 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseInt32(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(TextParse, Int64AndUInt32SaturateAtTheirLimits) {
    // The last row is -2^32, whose low 32 bits are all zero, so a parse that went through 32 bits
    // could not return it.
    const struct {
        const char* text;
        std::int64_t expected;
    } int64Cases[] = {
        {"9223372036854775807", kInt64Max},
        {"9223372036854775808", kInt64Max},
        {"-9223372036854775808", kInt64Min},
        {"-9223372036854775809", kInt64Min},
        {"123456789012345678901234567890", kInt64Max},
        {" -4294967296x", -4294967296LL},
    };
    for (const auto& c : int64Cases) {
        EXPECT_EQ(ParseInt64(c.text), c.expected) << '"' << c.text << '"';
    }

    // A negative number clamps to 0 instead of wrapping to 4294967295. 3000000000 lies above the
    // signed 32-bit maximum, so it must not be clamped there.
    const struct {
        const char* text;
        std::uint32_t expected;
    } uint32Cases[] = {
        {"4294967295", 4294967295U},
        {"4294967296", 4294967295U},
        {"-1", 0U},
        {"3000000000", 3000000000U},
        {"x", 0U},
    };
    for (const auto& c : uint32Cases) {
        EXPECT_EQ(ParseUInt32(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(TextParse, IntegerStopsAtTheEndOfTheViewNotAtATerminator) {
    const std::string text = "12345";
    // The view covers "12", but the buffer goes on with '3'. A parser that looked for a terminator
    // would return 12345.
    EXPECT_EQ(ParseInt32(std::string_view(text).substr(0, 2)), 12);
}

TEST(TextParse, DoubleReadsLikeAtof) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"  3.5e2x", 350.0}, {"abc", 0.0},     {"-0.5", -0.5}, {"+.25", 0.25},
        {"1,5", 1.0},        {"", 0.0},        {"7.", 7.0},    {"1e-3", 0.001},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ParseDouble(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(TextFormat, FormatsShortAndLongTexts) {
    EXPECT_EQ(platform::Format("%d-%s", 7, "x"), "7-x");
    // An empty result is a valid one and must not be taken for a formatting failure.
    EXPECT_EQ(platform::Format("%s", ""), "");
    const std::string longText(10000, 'q');
    EXPECT_EQ(platform::Format("<%s>", longText.c_str()), "<" + longText + ">");
}

TEST(TextFormat, FormatTimeUsesEnglishNames) {
    std::tm time{};
    // tm_year counts from 1900, tm_mon from 0 and tm_wday from Sunday as 0. The weekday is set by
    // hand because strftime reads it and does not work it out from the date.
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_wday = 2;
    EXPECT_EQ(platform::FormatTime("%B %d %Y %A", time), "March 05 2024 Tuesday");
    EXPECT_EQ(platform::FormatTime("%b %a", time), "Mar Tue");
    // strftime returns 0 both for an empty result and for a buffer that is too small, so a loop
    // that grows the buffer on 0 would never end here.
    EXPECT_EQ(platform::FormatTime("", time), "");
}

TEST(TextLineEnds, CrLfConversionsKeepLoneCarriageReturns) {
    const struct {
        const char* lf;
        const char* crlf;
    } cases[] = {
        {"", ""},
        {"a", "a"},
        {"\n", "\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"a\rb", "a\rb"},
        {"a\r", "a\r"},
        {"\rx\n", "\rx\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ToCrLf(c.lf), c.crlf) << c.lf;
        EXPECT_EQ(platform::FromCrLf(c.crlf), c.lf) << c.lf;
        // The round trip holds only for texts without CR LF: "a\r\nb" would pass ToCrLf unchanged
        // and come back as "a\nb".
        EXPECT_EQ(platform::FromCrLf(platform::ToCrLf(c.lf)), c.lf) << c.lf;
    }
    // Text that already has CR LF is not doubled, and a mixed text settles.
    EXPECT_EQ(platform::ToCrLf("a\r\nb\nc"), "a\r\nb\r\nc");
    // Only the CR directly before the LF goes. The result holds a new CR LF, which shows that the
    // conversion is a single pass.
    EXPECT_EQ(platform::FromCrLf("a\r\r\nb"), "a\r\nb");
}

TEST(TextCut, Utf8IsCutBeforeACharacterThatDoesNotFit) {
    // The limit counts bytes. Literals are split after some escapes because \x takes every hex
    // digit that follows, and the 'f' of "fig" is one.
    const struct {
        const char* text;
        std::size_t max;
        const char* cut;
    } cases[] = {
        {"OTHER", 15, "OTHER"},
        {"abcdefghijklmnopq", 15, "abcdefghijklmno"},
        {"Wiegen K\xC3\xA4" "fig 2", 9, "Wiegen K"},     // the 9th byte is the first of a-umlaut
        {"Wiegen K\xC3\xA4" "fig 2", 10, "Wiegen K\xC3\xA4"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},  // two euro signs, room for one
        {"\xF0\x9F\x90\x80x", 3, ""},                // a four-byte character does not fit at all
        {"Stra\xDF" "e mit Caf\xE9", 5, "Stra\xDF"},  // Windows-1252: cut at the byte
        {"caf\xC3", 4, "caf\xC3"},                    // not UTF-8 (cut sequence): at the byte
    };
    for (const auto& c : cases) EXPECT_EQ(platform::CutText(c.text, c.max), c.cut) << c.text << " " << c.max;
    EXPECT_TRUE(platform::IsValidUtf8("K\xC3\xA4" "fig \xE2\x82\xAC \xF0\x9F\x90\x80"));
    // In order: a lead byte alone, an overlong zero, a surrogate (U+D800), a value above U+10FFFF,
    // a continuation byte alone, and another lead byte alone.
    for (const char* bad : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xDF"})
        EXPECT_FALSE(platform::IsValidUtf8(bad)) << bad;
}

TEST(TextNames, CompareWithoutAsciiCaseOnly) {
    EXPECT_TRUE(platform::EqualsNoCase("Paths", "pATHS"));
    EXPECT_TRUE(platform::EqualsNoCase("", ""));
    EXPECT_FALSE(platform::EqualsNoCase("Path", "Paths"));
    EXPECT_FALSE(platform::EqualsNoCase("[", "{"));  // 0x5B and 0x7B differ by 32
    // These bytes also differ by 32, but they lie outside ASCII and must stay distinct.
    EXPECT_FALSE(platform::EqualsNoCase("\xC4", "\xE4"));
    EXPECT_EQ(platform::ToLowerAscii("SysID-\xC4Z"), "sysid-\xC4z");
}

// Numbers and dates under a process locale with a decimal comma and German
// month names, built for the test with localedef.
class TextUnderGermanLocale : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_locale = std::make_unique<vantorel::test::ScopedDecimalCommaLocale>(); }
    static void TearDownTestSuite() { s_locale.reset(); }

    // A fatal failure in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_STREQ(std::localeconv()->decimal_point, ","); }

    static inline std::unique_ptr<vantorel::test::ScopedDecimalCommaLocale> s_locale;
};

TEST_F(TextUnderGermanLocale, NumbersKeepTheDecimalPoint) {
    char local[32];
    std::snprintf(local, sizeof local, "%.1f", 3.5);
    ASSERT_STREQ(local, "3,5");  // the locale is in force

    EXPECT_EQ(platform::Format("%f", 3.5), "3.500000");
    EXPECT_EQ(platform::Format("%.2f;%g", -0.25, 1e-5), "-0.25;1e-05");
    EXPECT_DOUBLE_EQ(ParseDouble("3.5"), 3.5);
    EXPECT_DOUBLE_EQ(ParseDouble("  3.5e2x"), 350.0);
    EXPECT_DOUBLE_EQ(ParseDouble("-0.5"), -0.5);
    // The comma ends the number even where the locale makes it the decimal sign; atof would read
    // 3.5 here.
    EXPECT_DOUBLE_EQ(ParseDouble("3,5"), 3.0);
}

TEST_F(TextUnderGermanLocale, DatesKeepEnglishNames) {
    std::tm time{};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_wday = 2;
    char local[64];
    // Month names belong to a different locale category than the decimal point tested in SetUp, so
    // they need their own check.
    std::strftime(local, sizeof local, "%B", &time);
    ASSERT_STREQ(local, "M\xC3\xA4rz");  // the locale is in force

    EXPECT_EQ(platform::FormatTime("%B %d %Y %A", time), "March 05 2024 Tuesday");
}

}  // namespace
