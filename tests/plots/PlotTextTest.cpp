/*
 * Pins the exact text the plots show for a float, so a change in decimals, padding or exponent
 * form fails a test. Two tests walk case tables, where SCOPED_TRACE names a failing row by its
 * expected text. The rest cover a comma locale, the smallest buffer accepted and the longest
 * readout.
 */
#include "plots/PlotText.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FormatAxisNumber, ByMagnitude) {
    struct Case {
        float value;
        const char* text;
    };
    // The form is chosen before rounding: 999.96 keeps the one decimal of the hundreds and reads
    // 1000.0, while 5000 has none. Tiny values of either sign read 0.0, without a minus.
    const Case cases[] = {
        {0.0f, "0.0"},          {0.00000005f, "0.0"},   {-0.00000005f, "0.0"},  {0.0005f, "5.0e-04"},
        {-0.0005f, "-5.0e-04"}, {0.005f, "0.005"},      {0.05f, "0.05"},        {0.5f, "0.50"},
        {5.0f, "5.00"},         {-12.5f, "-12.50"},     {85.0f, "85.00"},       {250.0f, "250.0"},
        {999.96f, "1000.0"},    {5000.0f, "5000"},      {12345.0f, "1.2e+04"},  {1000000.0f, "1.0e+06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatAxisNumber(c.value), c.text);
    }
}

TEST(FormatAxisNumber, DecimalPointUnderADecimalCommaLocale) {
    vantorel::test::ScopedDecimalCommaLocale locale;
    EXPECT_EQ(FormatAxisNumber(-12.5f), "-12.50");
}

TEST(FormatAxisNumber, BufferSmallerThanTenIsLeftUntouched) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    FormatAxisNumber(12.5f, buffer, 9);
    EXPECT_EQ(buffer[0], 'x');
    // The size is sufficient here, so only the null check can stop the write.
    FormatAxisNumber(12.5f, nullptr, 16);
    FormatAxisNumber(12.5f, buffer, 10);
    EXPECT_STREQ(buffer, "12.50");
}

TEST(FormatReadout, TypeCodes) {
    struct Case {
        float value;
        int code;
        const char* units;
        const char* text;
    };
    // Integers are truncated, so 12.7 gives 12. Elapsed time drops the units: 3725 s is 1 h, 2 min
    // and 5 s.
    const Case cases[] = {
        {12.7f, ReadoutInteger, " Hz", "12 Hz"},
        {-12.7f, ReadoutInteger, "", "-12"},
        {3.14159f, ReadoutDecimals1, "", " 3.1"},
        {3.14159f, ReadoutDecimals2, " dB", "3.14 dB"},
        {3.14159f, ReadoutDecimals4, " Hz", "3.1416 Hz"},
        {3.14159f, ReadoutDecimals6, "", "3.141590"},
        {0.004f, ReadoutExponent, "", "4.0e-03"},
        {0.5f, ReadoutByMagnitude, "", "0.500"},
        {-5.5f, ReadoutByMagnitude, "", "-5.50"},
        {55.5f, ReadoutByMagnitude, " g", "55.5 g"},
        {555.5f, ReadoutByMagnitude, "", " 556"},
        {3725.0f, ReadoutElapsedTime, " sec", "01:02:05"},
        {65.0f, ReadoutElapsedTime, " sec", "1:05"},
        {-5.0f, ReadoutElapsedTime, " sec", "-5"},
        {2.5f, 77, "", "2.50"},  // an unknown code reads by magnitude
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatReadout(c.value, c.code, c.units), c.text);
    }
}

TEST(FormatReadout, AtMostNineteenCharacters) {
    // 1e30 has 31 digits before the point, so the cut loses the decimals and the units.
    EXPECT_EQ(FormatReadout(1e30f, ReadoutDecimals6, " units").size(), 19u);
    EXPECT_EQ(FormatReadout(1e30f, ReadoutInteger, ""), "9223372036854775807");  // saturated
}

}  // namespace
