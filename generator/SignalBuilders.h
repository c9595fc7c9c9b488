#pragma once
// The signal builders: each writes one channel of the generator's waveform
// for one signal type, frame by frame, at the channel's level factor (the
// fraction of digital full scale, in (0, 1]). They run on the waveform
// builder's thread and leave at once when the build is aborted; the samples
// written so far stay.
//
// Sine-based signals peak at A = (max - zero) x factor x 0.99999 and carry
// triangular dither; every sample is held to the format's range, so full
// scale with dither never wraps round. The phase of a sine of f Hz at its
// frame counter j is (j + 1) x 2 pi f / rate: a signal's first frame is one
// sample into the period.

#include "generator/SigGenSettings.h"

#include <atomic>
#include <cstdint>
#include <functional>

class PinkWave;
class TWaveData;

// 2 pi as the builders take it.
inline constexpr double kSigGenTwoPi = 6.283185308;

// Uniform integers 0 to 32767, the source of the noise and of the dither.
// One per build, so that builds never share state.
class SignalRandom {
public:
    explicit SignalRandom(std::uint32_t seed = 1) : m_state(seed) {}
    int Next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

private:
    std::uint32_t m_state;
};

// What a builder reads and reports while it writes: the abort flag (set by
// the window thread), the progress of the channel being built, and the random
// source. Builder thread.
class SignalBuildContext {
public:
    using Progress = std::function<void(int percent)>;
    SignalBuildContext(const std::atomic<bool>& abort, Progress progress, SignalRandom& random)
        : m_abort(abort), m_progress(std::move(progress)), m_random(random) {}

    // The step before frame m of a channel of total frames: the abort test,
    // the progress (100 m / total, 0 to 99) at every 1000th frame when it
    // changed, and the abort test again. False when the build is to stop.
    bool BeforeFrame(std::uint64_t m, std::uint64_t total);
    bool Aborted() const { return m_abort.load(std::memory_order_acquire); }
    SignalRandom& Random() { return m_random; }

private:
    const std::atomic<bool>& m_abort;
    Progress m_progress;
    SignalRandom& m_random;
    int m_lastPercent = -1;
};

// A frame count worked out in single precision, cut toward zero; 0 for
// nothing, less or NaN, and held below 2^62 so that doubling it cannot
// overflow.
std::int64_t TruncFrames(float frames);
// Frames of ms milliseconds at rate Hz: rate x ms / 1000 in single
// precision, by TruncFrames.
std::int64_t DurationFrames(double rate, std::int32_t ms);

// The number of steps of a frequency step signal (at least 1, at most
// INT32_MAX); *firstBand receives the first band index of the octave step
// type (-1 when none), when given.
std::int32_t GetFrequencyStepCount(SigGenChannelSettings settings, std::int32_t* firstBand = nullptr);

// The builders. Each writes channel of wave, whose capacity is the frame
// count N; nothing when N is 0. factor is the channel's level factor.
void Build1kHzTone(TWaveData& wave, SigGenChannelSettings settings, int channel, double factor,
                   SignalBuildContext& context);
// Each enabled tone peaks at A x LinearFactor / (number of enabled tones).
void BuildMultipleTones(TWaveData& wave, SigGenChannelSettings settings, int channel, double factor,
                        SignalBuildContext& context);
// Steps of DwellTimeMs each; with StepBack the pattern returns in reverse.
// The pattern repeats to fill the wave when it fits at least twice.
void BuildFreqStep(TWaveData& wave, SigGenChannelSettings settings, int channel, double factor,
                   SignalBuildContext& context);
// A linear or logarithmic sweep of SweepTimeMs; the frequencies are held to
// half the rate. The pattern repeats as the step signal's does.
void BuildFreqSweep(TWaveData& wave, SigGenChannelSettings settings, int channel, double factor,
                    SignalBuildContext& context);
// A sine whose level runs from StartLevel to StopLevel (dB re the channel's
// level) over each sweep of SweepTimeMs, then starts again.
void BuildLevelSweep(TWaveData& wave, SigGenChannelSettings settings, int channel, double factor,
                     SignalBuildContext& context);
// Uniform noise peaking at half of full scale times factor.
void BuildWhiteNoise(TWaveData& wave, int channel, double factor, SignalBuildContext& context);
// The pink source's values, scaled by factor, cycling through its
// CycleValues; nothing when there is no source.
void BuildPinkNoise(TWaveData& wave, int channel, double factor, const PinkWave* pink, SignalBuildContext& context);

// The builder of settings.SignalType; an unknown type writes nothing.
void BuildSignal(TWaveData& wave, const SigGenChannelSettings& settings, int channel, double factor,
                 const PinkWave* pink, SignalBuildContext& context);
