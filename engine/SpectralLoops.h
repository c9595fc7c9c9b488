#pragma once
// The per-bin loops of SpectralData that run for every frame and every
// readout of a second: written so that the compiler runs them on vectors
// (an AVX2 clone is chosen at load time), and for sums with several partial
// sums, whose order of adding differs from one running sum only in the last
// bits of a double. Results agree with the plain per-bin formulas within a
// few float roundings (well under 0.001 dB). Internal to the analyser.

#include <cstddef>
#include <cstdint>

namespace spectral {

// db[k] = 10 log10 power[k] for k below n; -999.9 where the power is not
// positive (or not a number).
void PowersToDb(const float* power, float* db, std::size_t n);

// The sum over k = first .. last of power[k], times factor[k] when factor is
// given, in double precision; 0 for an empty range.
double SumPowers(const float* power, const float* factor, std::size_t first, std::size_t last);

// SumPowers of power with each of the four factor arrays (a null one sums
// the powers alone), in one pass over the powers: sums[i] has the bits
// SumPowers(power, factors[i], first, last) gives.
void SumPowersFour(const float* power, const float* const factors[4], std::size_t first, std::size_t last,
                   double sums[4]);

// The sum over k = first .. last of the power of each dB value,
// (10^(db[k]/20))^2, times factor[k] when given. Values at or below -903 dB
// (the empty -999.9 among them) add nothing, as their amplitude in single
// precision is 0.
double SumPowersOfDb(const float* db, const float* factor, std::size_t first, std::size_t last);

// The sum over k = first .. last of the square of each linear amplitude
// (one below 0, the empty mark, adds nothing), times factor[k] when given.
double SumSquares(const float* amplitude, const float* factor, std::size_t first, std::size_t last);

// The largest of start and value[first .. last], as std::max over them in
// order gives it.
float Largest(const float* value, std::size_t first, std::size_t last, float start);

// The first k of first .. last whose value is the largest of them and above
// floor; -1 when none is above floor.
std::ptrdiff_t FirstLargestAbove(const float* value, std::size_t first, std::size_t last, float floor);

// Exponential and vector averaging of bins 0 .. n-1 of an interleaved complex
// frame x into the complex average and the averaged power, with weights
// oldWeight = (frames - 1) / frames and newWeight = 1 / frames. The frame's
// power per bin, |x|^2 (|x| for a cross spectrum), goes to latest when given.
// vector: the power is that of the new complex average. In single precision
// (the weights rounded to float), as the frames and averages are stored.
void AverageFrame(const float* x, float* complexAverage, float* power, float* latest, std::size_t n,
                  double oldWeight, double newWeight, bool vector, bool crossSpectrum);

// Each bin k below n of an interleaved complex frame times scale[k].
void ScaleBins(float* x, const float* scale, std::size_t n);

// The first bin above start (and below n) whose power is the largest (and
// above 0); -1 when no power there is above 0.
std::ptrdiff_t PeakBin(const float* power, std::size_t start, std::size_t n);

// Peak hold over n entries: a = the larger of first[i] + offset and
// second[i] + offset. A held value not above a takes it and is held until
// now + holdMs; one above a decays by decay per call once now is past its
// hold time, never below a.
void UpdateHeld(float* held, std::int64_t* holdUntilMs, const float* first, const float* second, float offset,
                std::size_t n, std::int64_t now, std::int64_t holdMs, float decay);

// The velocity (micrometres per second) of the acceleration amplitude of
// each bin k = first .. last (in milli-g, or in m/s^2 when metresPerSecond2),
// bin k at k times binWidth Hz, 0 from stopBin on; the largest of them and
// start.
float LargestVelocity(const float* amplitude, std::size_t first, std::size_t last, std::size_t stopBin,
                      double binWidth, bool metresPerSecond2, float start);

}  // namespace spectral
