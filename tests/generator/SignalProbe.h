#pragma once
// Measurements of a built signal, made independently of the builders: tone
// amplitudes by correlation over whole periods, peak frequencies and power
// spectra by FFT (Hann window), instantaneous frequencies from zero
// crossings.

#include "engine/FFT.h"
#include "engine/WaveData.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace vantorel::test {

// The stored values of frames [first, first + count) of a channel.
inline std::vector<double> ChannelValues(const TWaveData& wave, int channel, std::uint32_t first, std::uint32_t count) {
    std::vector<double> out;
    out.reserve(count);
    for (std::uint32_t f = first; f < first + count; ++f)
        out.push_back(wave.GetSample(f, static_cast<std::uint16_t>(channel), false));
    return out;
}

inline std::vector<double> ChannelValues(const TWaveData& wave, int channel) {
    return ChannelValues(wave, channel, 0, wave.GetNumFrames());
}

// The peak amplitude of the component at f Hz: 2/N |sum x e^(-j w n)|; exact
// for a sine that fits the block a whole number of times.
inline double ToneAmplitude(const std::vector<double>& x, double rate, double f, std::size_t first = 0,
                            std::size_t count = 0) {
    if (count == 0) count = x.size() - first;
    double re = 0.0, im = 0.0;
    const double w = 2.0 * M_PI * f / rate;
    for (std::size_t n = 0; n < count; ++n) {
        re += x[first + n] * std::cos(w * static_cast<double>(n));
        im -= x[first + n] * std::sin(w * static_cast<double>(n));
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(count);
}

inline double Hann(std::size_t n, std::size_t size) {
    return 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(n) / static_cast<double>(size));
}

// Power per bin (bins 0 to size/2 - 1) of Hann-windowed blocks of size
// frames, half overlapped, averaged; size a power of two.
inline std::vector<double> WelchPower(const std::vector<double>& x, std::uint32_t size) {
    std::vector<double> power(size / 2, 0.0);
    std::vector<float> block(size);
    const TFFT fft(size);
    int blocks = 0;
    for (std::size_t start = 0; start + size <= x.size(); start += size / 2) {
        for (std::uint32_t n = 0; n < size; ++n) block[n] = static_cast<float>(x[start + n] * Hann(n, size));
        fft.Forward(block.data());
        for (std::uint32_t k = 1; k < size / 2; ++k)
            power[k] += static_cast<double>(block[2 * k]) * block[2 * k] + static_cast<double>(block[2 * k + 1]) * block[2 * k + 1];
        ++blocks;
    }
    for (double& p : power) p /= blocks > 0 ? blocks : 1;
    return power;
}

// The frequency of the largest peak of a block (its first power-of-two
// frames), interpolated on the log magnitudes of the three top bins.
inline double PeakFrequency(const std::vector<double>& x, double rate) {
    std::uint32_t size = 4;
    while (size * 2 <= x.size() && size < (1u << 20)) size *= 2;
    const std::vector<double> p = WelchPower(std::vector<double>(x.begin(), x.begin() + size), size);
    std::size_t top = 1;
    for (std::size_t k = 1; k + 1 < p.size(); ++k)
        if (p[k] > p[top]) top = k;
    const double a = std::log(p[top - 1]), b = std::log(p[top]), c = std::log(p[top + 1]);
    const double shift = 0.5 * (a - c) / (a - 2.0 * b + c);
    return (static_cast<double>(top) + shift) * rate / size;
}

// The mean frequency over frames [first, first + count) from the upward zero
// crossings (positions interpolated), or 0 with fewer than two.
inline double CrossingFrequency(const std::vector<double>& x, double rate, std::size_t first, std::size_t count) {
    double firstCrossing = -1.0, lastCrossing = -1.0;
    int crossings = 0;
    for (std::size_t n = first + 1; n < first + count && n < x.size(); ++n) {
        if (x[n - 1] < 0.0 && x[n] >= 0.0) {
            const double at = static_cast<double>(n - 1) + (-x[n - 1]) / (x[n] - x[n - 1]);
            if (crossings == 0) firstCrossing = at;
            lastCrossing = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * rate / (lastCrossing - firstCrossing);
}

// The least-squares line through (x, y): slope and intercept.
struct Line {
    double slope = 0.0;
    double intercept = 0.0;
};
inline Line FitLine(const std::vector<double>& x, const std::vector<double>& y) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double n = static_cast<double>(x.size());
    Line line;
    line.slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    line.intercept = (sy - line.slope * sx) / n;
    return line;
}

}  // namespace vantorel::test
