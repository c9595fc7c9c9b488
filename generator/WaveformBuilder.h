#pragma once
// The waveform builder: before each playback the whole signal of both
// channels is built into one TWaveData on a worker thread, which the output
// port then plays, looping or once. At most one build runs; ending a build
// sets the abort flag, which the builders test before every frame, and joins
// the thread. Each build has a number, carried by its completion, so that a
// completion that arrives after a newer build started is known as stale.
//
// The lengths are worked out in 64 bits and the waveform's size is held to
// kMaxWaveformBytes before anything is allocated: the system over-commits
// memory, so an allocation too large for it would not fail here but kill the
// program later.

#include "engine/SampleFormat.h"
#include "engine/SoundPort.h"
#include "generator/SigGenSettings.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class PinkWave;
class TWaveData;

inline constexpr const char* kSigGenBuildFailedMessage =
    "Signal Generator - insufficient memory available to build selected waveform.";
inline constexpr const char* kSigGenBuildFailedCaption = "Vantorel";

// The most sample memory a waveform may take (1 GiB): a ten-minute sweep at
// 192000 Hz, two channels of four bytes, fits; anything larger is refused.
inline constexpr std::uint64_t kMaxWaveformBytes = std::uint64_t{1} << 30;

// The generator's format: rate (Hz), bits per sample and channel count.
struct GeneratorFormat {
    std::int32_t rate = 48000;
    std::int32_t bits = 16;
    std::int32_t channels = 1;
};

// Taken from the processing format; the driver port (PORT_ASIO) never builds
// below 48000 Hz, and the lock makes one channel.
GeneratorFormat SetupGeneratorFormat(const SampleFormat& processing, SoundPortType portType, bool lockChannels);

// Length helpers, in frames, r being the format's rate. ExtendToOneSecond:
// r for n of 0 or less, n for n of r or more, else the first multiple of n
// above r.
std::int64_t ExtendToOneSecond(std::int64_t n, const SampleFormat& format);
// n cut to a whole number of periods of frequency Hz (at least one period),
// made even; n when that cuts nothing or the frequency is 0.1 Hz or less.
std::int64_t RoundToWholePeriods(std::int64_t n, const SampleFormat& format, double frequency);
// Frames one channel's signal needs; pinkBytes is the size of the pink
// source (0: none, so pink noise needs nothing). 0 for an unknown type.
std::int64_t GetSignalLength(const SigGenChannelSettings& settings, const SampleFormat& format,
                             std::size_t pinkBytes);
// The waveform's frames per channel: the left length, or the right one when
// it is longer and the right channel has a signal of its own; made even.
std::int64_t GetWaveLength(const std::array<SigGenChannelSettings, 2>& channels, const SampleFormat& format,
                           bool lockChannels, std::size_t pinkBytes);
// Whether a waveform of that many frames in that format stays within
// kMaxWaveformBytes.
bool WaveformFits(std::int64_t frames, const SampleFormat& format);

// Everything a build reads, copied when it starts.
struct WaveformBuildJob {
    SampleFormat format;  // of the waveform: rate, 1 or 2 channels, bytes per sample
    bool lockChannels = false;
    std::array<SigGenChannelSettings, 2> channels{};
    std::array<double, 2> levelFactors{1.0, 1.0};  // GetLevelFactor of each channel
    std::shared_ptr<const PinkWave> pink;          // null: no pink source
};

class WaveformBuilder {
public:
    // Called on the builder thread; each only hands its news on to the
    // window thread. progress: percent 0 to 99 of the channel being built.
    // built: the waveform of that build is complete. failed: the waveform
    // could not be had; show kSigGenBuildFailedMessage.
    struct Events {
        std::function<void(std::uint64_t build, int percent)> progress;
        std::function<void(std::uint64_t build)> built;
        std::function<void(std::uint64_t build)> failed;
    };

    explicit WaveformBuilder(Events events);
    // Ends a running build.
    ~WaveformBuilder();
    WaveformBuilder(const WaveformBuilder&) = delete;
    WaveformBuilder& operator=(const WaveformBuilder&) = delete;

    // Ends a running build, frees the waveform and starts building job on a
    // new thread. Returns the new build's number (1, 2, ...). Window thread.
    std::uint64_t StartWaveformBuild(WaveformBuildJob job);
    // Sets the abort flag and waits until the builder thread has finished;
    // what it wrote so far is not offered. The builder never waits for the
    // window thread, so this cannot deadlock. Window thread.
    void EndWaveformBuild();
    // Waits up to limit for a running build to end; true when none runs.
    // Window thread.
    bool WaitForWaveformBuild(std::chrono::milliseconds limit);

    bool IsBuildingWaveform() const;
    // The number of the latest build started; 0 before the first.
    std::uint64_t CurrentBuild() const;
    // The latest build's waveform once it is complete; null while it runs
    // and after an abort or a failure. Window thread.
    TWaveData* GetWaveform();
    // Frames per channel of the latest complete waveform (even); 0 without.
    std::uint32_t GetWaveLength() const;

private:
    enum class Outcome { None, Built, Aborted, Failed };
    // The build itself, on the builder thread.
    void AfxBuildWaveform(std::uint64_t build, WaveformBuildJob job);
    void EndOfBuild(std::uint64_t build, Outcome outcome);

    const Events m_events;
    // Written by the window thread only; read by the builder before every frame.
    std::atomic<bool> m_bAbortBuild{false};

    // Guards the state below. The window thread reads the waveform only when
    // no build runs, which it learns under this mutex, after the builder's
    // last write.
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_bIsBuildingWaveform = false;
    Outcome m_outcome = Outcome::None;
    std::uint64_t m_nBuild = 0;
    std::unique_ptr<TWaveData> m_PWaveform;
    std::uint32_t m_nWaveLength = 0;

    std::thread m_thread;  // joined by EndWaveformBuild and the next start
};
