#include "generator/SignalBuilders.h"

#include "engine/SampleFormat.h"
#include "engine/WaveData.h"
#include "generator/PinkWave.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Writes one channel of a wave: values held to the format's range (a
// one-channel view of the wave's format), three-byte values packed.
class ChannelWriter {
public:
    ChannelWriter(TWaveData& wave, int channel, double factor)
        : m_wave(wave),
          m_channel(static_cast<std::uint16_t>(channel)),
          m_mono(wave.GetSampleRate(), 1, wave.GetBytesPerSample()),
          m_factor(factor) {}

    std::uint64_t Frames() const { return m_wave.GetNumFrames(); }
    double Rate() const { return m_mono.SamplingRate; }
    double Zero() const { return m_mono.ZeroValue; }
    // max - zero: the span from silence to full scale.
    double Span() const { return static_cast<double>(m_mono.MaxValue) - m_mono.ZeroValue; }
    double Factor() const { return m_factor; }
    // The peak of the sine-based signals.
    double Amplitude() const { return Span() * m_factor * 0.99999; }

    void Write(std::int64_t value, std::uint64_t frame) {
        if (frame >= Frames()) return;  // a mirrored or repeated write past the end
        value = std::clamp<std::int64_t>(value, m_mono.MinValue, m_mono.MaxValue);
        m_wave.SetSample(m_mono.Pack24(static_cast<std::int32_t>(value)), static_cast<std::uint32_t>(frame),
                         m_channel);
    }

    // A signal value with triangular dither: d from two successive random
    // values, each term and the sums in single precision, then cut toward
    // zero after adding one half.
    std::int64_t Dithered(double signal, SignalRandom& random) const {
        const int a = random.Next();
        const int b = random.Next();
        const float d = static_cast<float>(b / 32767.0 - 0.5) + static_cast<float>(a / 32767.0 - 0.5);
        const float v = static_cast<float>(signal);
        return static_cast<std::int64_t>(std::trunc(static_cast<double>(v + d + 0.5f)));
    }

    // The stored value of a frame of this channel, exactly (no float round
    // trip, so four-byte samples repeat unchanged).
    std::int32_t Read(std::uint64_t frame) const {
        const std::size_t at = (static_cast<std::size_t>(frame) * m_wave.GetChannels() + Index()) *
                               m_wave.GetBytesPerSample();
        return m_mono.DecodeStoredSample(m_wave.GetData() + at);
    }

private:
    std::uint16_t Index() const { return (m_channel == 1 && m_wave.GetChannels() == 2) ? 1 : 0; }

    TWaveData& m_wave;
    std::uint16_t m_channel;
    SampleFormat m_mono;
    double m_factor;
};

double Phase(std::uint64_t counter, double frequency, double rate) {
    return static_cast<double>(counter + 1) * kSigGenTwoPi * frequency / rate;
}

// After a pattern of the first pattern frames is written: when it fits the
// wave at least twice, it is copied after itself until the wave is full;
// otherwise the frames after it keep their silence.
void RepeatPattern(ChannelWriter& out, std::uint64_t pattern, SignalBuildContext& context) {
    const std::uint64_t n = out.Frames();
    if (pattern == 0 || pattern >= n || n / pattern <= 1) return;
    for (std::uint64_t f = pattern; f < n; ++f) {
        if (!context.BeforeFrame(f, n)) return;
        out.Write(out.Read(f % pattern), f);
    }
}

// The octave steps' centre frequency of band b: 10^(3b / (10 N)).
double BandCentre(std::int64_t band, std::int32_t fraction) {
    return std::pow(10.0, 3.0 * static_cast<double>(band) / (10.0 * fraction));
}

}  // namespace

std::int64_t TruncFrames(float frames) {
    if (!(frames > 0.0f)) return 0;
    return static_cast<std::int64_t>(std::min(static_cast<double>(frames), 4.0e18));
}

std::int64_t DurationFrames(double rate, std::int32_t ms) {
    return TruncFrames(static_cast<float>(rate) * static_cast<float>(ms) / 1000.0f);
}

bool SignalBuildContext::BeforeFrame(std::uint64_t m, std::uint64_t total) {
    if (Aborted()) return false;
    if (m % 1000 == 0 && m_progress && total > 0) {
        const int percent = static_cast<int>(std::min<std::uint64_t>(99, (100 * m) / total));
        if (percent != m_lastPercent) {
            m_lastPercent = percent;
            m_progress(percent);
        }
    }
    return !Aborted();
}

std::int32_t GetFrequencyStepCount(SigGenChannelSettings settings, std::int32_t* firstBand) {
    const FreqStepSettings& s = settings.FreqStep;
    const double lo = std::min(s.StartFreq, s.StopFreq);
    const double hi = std::max(s.StartFreq, s.StopFreq);
    constexpr double kMost = std::numeric_limits<std::int32_t>::max();
    double count = 1;
    std::int64_t first = -1;
    std::int64_t last = -1;
    if (s.StepType == 1) {
        const double step = s.StepSize > 0.0f ? s.StepSize : 1.0;
        count = std::trunc((hi - lo) / step + 1.0);
        if (!(count >= 1.0)) count = 1.0;
    } else if (s.StepType == 2) {
        const std::int32_t n = s.OctaveFraction > 0 ? s.OctaveFraction : 1;
        if (hi >= 0.0) {
            const double lowerEdge = std::pow(0.5, 0.5 / n);
            for (std::int64_t i = 1;; ++i) {
                const double edge = BandCentre(i, n) * lowerEdge;
                if (!std::isfinite(edge)) break;
                if (lo >= edge) first = i;
                if (hi >= edge) last = i;
                else break;
            }
        }
        count = last - first + 1 >= 0 ? static_cast<double>(last - first + 1) : 1.0;
        if (s.StartFreq > s.StopFreq) first = last;
    }
    if (firstBand) *firstBand = static_cast<std::int32_t>(std::clamp<std::int64_t>(first, -1, INT32_MAX));
    return static_cast<std::int32_t>(std::min(count, kMost));
}

void Build1kHzTone(TWaveData& wave, SigGenChannelSettings, int channel, double factor,
                   SignalBuildContext& context) {
    ChannelWriter out(wave, channel, factor);
    const std::uint64_t n = out.Frames();
    const double a = out.Amplitude();
    for (std::uint64_t m = 0; m < n; ++m) {
        if (!context.BeforeFrame(m, n)) return;
        const double v = std::sin(Phase(m, 1000.0, out.Rate())) * a + out.Zero();
        out.Write(out.Dithered(v, context.Random()), m);
    }
}

void BuildMultipleTones(TWaveData& wave, SigGenChannelSettings settings, int channel, double factor,
                        SignalBuildContext& context) {
    ChannelWriter out(wave, channel, factor);
    const std::uint64_t n = out.Frames();
    const double a = out.Amplitude();
    int enabled = 0;
    std::vector<const ToneSettings*> tones;
    for (const ToneSettings& t : settings.Tones) {
        if (t.Enabled != 0) ++enabled;
        if (t.Enabled == 1) tones.push_back(&t);
    }
    for (std::uint64_t m = 0; m < n; ++m) {
        if (!context.BeforeFrame(m, n)) return;
        double sum = 0.0;
        for (const ToneSettings* t : tones) sum += t->LinearFactor * std::sin(Phase(m, t->Frequency, out.Rate()));
        // With no tone on the channel stays silent.
        const double v = enabled != 0 ? a * sum / enabled + out.Zero() : out.Zero();
        out.Write(out.Dithered(v, context.Random()), m);
    }
}

void BuildFreqStep(TWaveData& wave, SigGenChannelSettings settings, int channel, double factor,
                   SignalBuildContext& context) {
    ChannelWriter out(wave, channel, factor);
    const std::uint64_t n = out.Frames();
    if (n == 0) return;
    const FreqStepSettings& s = settings.FreqStep;
    const auto dwell = static_cast<std::uint64_t>(DurationFrames(out.Rate(), s.DwellTimeMs));
    std::int32_t first = -1;
    const std::int32_t count = GetFrequencyStepCount(settings, &first);
    if (dwell == 0) return;
    // 64 bits: count x dwell passes 2^31 long before the waveform's cap;
    // held to 2^62 so that the mirrored frame numbers cannot wrap.
    constexpr std::uint64_t kLongest = std::uint64_t{1} << 62;
    const auto steps = static_cast<std::uint64_t>(count);
    const std::uint64_t pattern = dwell > kLongest / steps ? kLongest : steps * dwell;
    const bool downward = s.StartFreq > s.StopFreq;
    const std::int32_t fraction = s.OctaveFraction > 0 ? s.OctaveFraction : 1;
    auto frequency = [&](std::int64_t i) -> double {
        if (s.StepType == 1) return downward ? s.StartFreq - i * static_cast<double>(s.StepSize)
                                             : s.StartFreq + i * static_cast<double>(s.StepSize);
        if (s.StepType == 2) return BandCentre(downward ? first - i : first + i, fraction);
        return 0.0;
    };

    const double a = out.Amplitude();
    std::int64_t step = 0;
    std::uint64_t j = 0;
    double f = frequency(0);
    // A pattern at least as long as the wave is cut at its end, and then
    // none of its mirrored frames lands in the wave either.
    const std::uint64_t written = std::min(pattern, n);
    for (std::uint64_t m = 0; m < written; ++m) {
        if (!context.BeforeFrame(m, n)) return;
        const double v = std::sin(Phase(j, f, out.Rate())) * a + out.Zero();
        const std::int64_t sample = out.Dithered(v, context.Random());
        out.Write(sample, m);
        if (s.StepBack) out.Write(sample, 2 * pattern - 1 - m);
        if (++j == dwell) {
            j = 0;
            step = std::min<std::int64_t>(step + 1, count - 1);
            f = frequency(step);
        }
    }
    RepeatPattern(out, s.StepBack ? 2 * pattern : pattern, context);
}

void BuildFreqSweep(TWaveData& wave, SigGenChannelSettings settings, int channel, double factor,
                    SignalBuildContext& context) {
    ChannelWriter out(wave, channel, factor);
    const std::uint64_t n = out.Frames();
    if (n == 0) return;
    const FreqSweepSettings& s = settings.FreqSweep;
    const double r = out.Rate();
    const std::int64_t frames = DurationFrames(r, s.SweepTimeMs);
    if (frames <= 0) return;
    const auto sweep = static_cast<std::uint64_t>(frames);
    const double nyquist = r * 0.5;
    const double f1 = std::min<double>(nyquist, s.StartFreq);
    const double f2 = std::min<double>(nyquist, s.StopFreq);
    bool reverse = false;

    std::function<double(std::uint64_t)> frequency;
    if (s.SweepType == 1) {
        const double k = (f2 - f1) / static_cast<double>(sweep) * 0.5;
        frequency = [=](std::uint64_t i) { return f1 + k * static_cast<double>(i); };
    } else if (s.SweepType == 2) {
        double lo = std::max(1.0, f1) / 10.0;
        double hi = std::max(1.0, f2) / 10.0;
        if (lo > hi) {
            std::swap(lo, hi);
            reverse = true;
        }
        double k = 0.5 * (std::log10(hi * 0.5) - std::log10(lo * 0.5)) / static_cast<double>(sweep);
        // The term n x k grows the frequency faster than 10^(n k) alone, so k
        // is raised in small steps until a trial sweep a decade lower ends at
        // hi, measured over its last three periods.
        if (sweep >= 1000 && lo != hi) {
            const double logLo = std::log10(lo);
            for (int round = 1;; ++round) {
                std::int64_t crossings[7] = {};
                int found = 0;
                int previous = 0;
                for (std::int64_t i = static_cast<std::int64_t>(sweep) - 1; i >= 0 && found < 7; --i) {
                    if (context.Aborted()) return;
                    const double e = std::clamp(static_cast<double>(i) * k + logLo, -200.0, 200.0);
                    const int sign = std::sin(Phase(static_cast<std::uint64_t>(i), std::pow(10.0, e), r)) > 0.0 ? 1 : -1;
                    if (i < static_cast<std::int64_t>(sweep) - 1 && sign != previous) crossings[found++] = i;
                    previous = sign;
                }
                // Fewer than seven crossings count as none at either end: the
                // span is 0 and the measure infinite, which ends the
                // calibration with k as this round found it.
                if (found < 7) break;
                const double measured = 3.0 * r / static_cast<double>(crossings[0] - crossings[6]);
                if (measured >= hi || round > 10000) break;
                k *= 1.001;
                if (context.Aborted()) return;
            }
        }
        const double logStart = std::log10(lo * 10.0);
        frequency = [=](std::uint64_t i) {
            return std::pow(10.0, std::clamp(static_cast<double>(i) * k + logStart, -200.0, 200.0));
        };
    } else {
        frequency = [](std::uint64_t) { return 0.0; };
    }

    const double a = out.Amplitude();
    // A sweep longer than the wave is cut at its end: only the frames that
    // land in it are made (then no mirrored frame lands either).
    const std::uint64_t begin = reverse && sweep > n ? sweep - n : 0;
    const std::uint64_t end = !reverse && sweep > n ? n : sweep;
    for (std::uint64_t i = begin; i < end; ++i) {
        if (!context.BeforeFrame(i, n)) return;
        const double v = std::sin(Phase(i, frequency(i), r)) * a + out.Zero();
        const std::int64_t sample = out.Dithered(v, context.Random());
        out.Write(sample, reverse ? sweep - 1 - i : i);
        if (s.SweepBack) out.Write(sample, reverse ? sweep + i : 2 * sweep - 1 - i);
    }
    RepeatPattern(out, s.SweepBack ? 2 * sweep : sweep, context);
}

void BuildLevelSweep(TWaveData& wave, SigGenChannelSettings settings, int channel, double factor,
                     SignalBuildContext& context) {
    ChannelWriter out(wave, channel, factor);
    const std::uint64_t n = out.Frames();
    const LevelSweepSettings& s = settings.LevelSweep;
    // rate x ms in single precision, cut to whole frames (64 bits: 192000 Hz
    // x 600000 ms passes 2^31), then / 1000.
    const std::int64_t period = TruncFrames(static_cast<float>(out.Rate()) * static_cast<float>(s.SweepTimeMs)) / 1000;
    if (period <= 0) return;
    // Each sweep runs from StartLevel to StopLevel, however often it repeats.
    const double slope = (static_cast<double>(s.StopLevel) - s.StartLevel) / static_cast<double>(period);
    const double peak = out.Factor() * 0.99999 * out.Span();
    std::int64_t j = 0;
    for (std::uint64_t m = 0; m < n; ++m) {
        if (!context.BeforeFrame(m, n)) return;
        const double level = s.StartLevel + static_cast<double>(j) * slope;
        const double a = std::pow(10.0, level / 20.0) * peak;
        const double v = a * std::sin(Phase(static_cast<std::uint64_t>(j), s.Frequency, out.Rate())) + out.Zero();
        out.Write(out.Dithered(v, context.Random()), m);
        if (++j == period) j = 0;
    }
}

void BuildWhiteNoise(TWaveData& wave, int channel, double factor, SignalBuildContext& context) {
    ChannelWriter out(wave, channel, factor);
    const std::uint64_t n = out.Frames();
    for (std::uint64_t m = 0; m < n; ++m) {
        if (!context.BeforeFrame(m, n)) return;
        const int q = context.Random().Next();
        const double v = 0.5 * factor * (2.0 * q - 32768.0) / 32768.0 * out.Span();
        out.Write(static_cast<std::int64_t>(out.Zero()) + static_cast<std::int64_t>(std::trunc(v)), m);
    }
}

void BuildPinkNoise(TWaveData& wave, int channel, double factor, const PinkWave* pink, SignalBuildContext& context) {
    ChannelWriter out(wave, channel, factor);
    const std::uint64_t n = out.Frames();
    const std::uint32_t cycle = pink ? pink->CycleValues() : 0;
    if (cycle == 0) return;  // no source: the channel stays silent
    std::uint32_t i = 0;
    for (std::uint64_t m = 0; m < n; ++m) {
        if (!context.BeforeFrame(m, n)) return;
        const double v = pink->Value(i) * out.Span() / 32767.0 * factor;
        out.Write(static_cast<std::int64_t>(out.Zero()) + static_cast<std::int64_t>(std::trunc(v)), m);
        if (++i == cycle) i = 0;
    }
}

void BuildSignal(TWaveData& wave, const SigGenChannelSettings& settings, int channel, double factor,
                 const PinkWave* pink, SignalBuildContext& context) {
    switch (settings.SignalType) {
    case SIGGEN_WHITE_NOISE: BuildWhiteNoise(wave, channel, factor, context); break;
    case SIGGEN_PINK_NOISE: BuildPinkNoise(wave, channel, factor, pink, context); break;
    case SIGGEN_TONE_1KHZ: Build1kHzTone(wave, settings, channel, factor, context); break;
    case SIGGEN_MULTIPLE_TONES: BuildMultipleTones(wave, settings, channel, factor, context); break;
    case SIGGEN_FREQ_STEP: BuildFreqStep(wave, settings, channel, factor, context); break;
    case SIGGEN_FREQ_SWEEP: BuildFreqSweep(wave, settings, channel, factor, context); break;
    case SIGGEN_LEVEL_SWEEP: BuildLevelSweep(wave, settings, channel, factor, context); break;
    default: break;
    }
}
