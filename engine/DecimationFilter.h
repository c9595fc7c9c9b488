#pragma once
// The low-pass kernel that wave data and sample buffers apply before they
// decimate: a windowed sinc (Hanning window, no correction) whose length
// follows from the decimation ratio.

#include <cstdint>
#include <vector>

// Taps of the decimation low-pass filter for a ratio: 99 for 2 and below,
// 50 x ratio - 1 for 3 to 9, 499 for 10 and above. Shared with the shell and
// the sound ports, which size their buffers with it.
std::int32_t GetDecimationFilterLength(std::int32_t decimationRatio);

// A kernel of taps coefficients (odd, at least 1): sin(k wc) / (k pi) around
// the centre (taps - 1) / 2, wc / pi at the centre, then multiplied by a
// Hanning window of the same length. cutoff wc in radians per input sample.
// Symmetric about the centre; not normalised.
std::vector<float> MakeWindowedSincLowPass(std::int32_t taps, float cutoff);

// pi as the filter design takes it.
inline constexpr float kFilterPi = 3.141592654f;
