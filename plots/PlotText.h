#pragma once
// The numbers both plots write: axis labels by magnitude and the readouts of
// the measurement cursor. Locale-free (a decimal point always).

#include <cstddef>
#include <string>
#include <string_view>

// The axis label of a value: "0.0" below 1e-7 in magnitude, else by the
// magnitude "%3.1e" (below 0.001), "%1.3f", "%1.2f", "%3.2f" (below 100),
// "%3.1f", "%3.0f" (below 10000), "%3.1e". Exponents carry a sign and two
// digits: 0.0005 -> "5.0e-04", 999.96 -> "1000.0".
std::string FormatAxisNumber(float value);

// The same into a caller's buffer of size characters; nothing is written when
// the buffer is missing or smaller than 10 characters.
void FormatAxisNumber(float value, char* output, std::size_t size);

// Type codes of the readout labels.
enum ReadoutFormat : int {
    ReadoutInteger = 0,        // "%ld%s", the value truncated toward zero
    ReadoutDecimals1 = 1,      // "%4.1f%s" ... "%4.6f%s" for 1 to 6
    ReadoutDecimals2 = 2,
    ReadoutDecimals3 = 3,
    ReadoutDecimals4 = 4,
    ReadoutDecimals5 = 5,
    ReadoutDecimals6 = 6,
    ReadoutExponent = 100,     // "%4.1e%s"
    ReadoutByMagnitude = 101,  // 3, 2, 1 or 0 decimals below 1, 10, 100 and above
    ReadoutElapsedTime = 201,  // "%02d:%02d:%02d", "%d:%02d" or "%d", no unit text
};

// The readout text of a value (at most 19 characters are shown), the unit
// text following the number directly. An unknown code reads as 101.
std::string FormatReadout(float value, int typeCode, std::string_view units);
