/*
 * Works out how many frames the generator's waveform needs and fills them on a separate thread,
 * one build at a time. The free functions derive the frame count from the signal settings;
 * WaveformBuilder allocates that much, has BuildSignal write each channel and reports the end
 * through its events. Starting a build or destroying the builder first raises the abort flag and
 * joins the running thread. The mutex guards the wave pointer, its length, the outcome and the
 * build number, while the abort flag is atomic so that it can be read between frames.
 */
#include "generator/WaveformBuilder.h"

#include "engine/WaveData.h"
#include "generator/PinkWave.h"
#include "generator/SignalBuilders.h"
#include "platform/Trace.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <system_error>

namespace {

double FirstToneFrequency(const SigGenChannelSettings& settings) {
    for (const ToneSettings& t : settings.Tones)
        if (t.Enabled) return t.Frequency;
    return settings.Tones[0].Frequency;
}

}  // namespace

GeneratorFormat SetupGeneratorFormat(const SampleFormat& processing, SoundPortType portType, bool lockChannels) {
    GeneratorFormat f;
    f.rate = processing.SamplingRate;
    f.bits = processing.BitsPerSample;
    f.channels = processing.NumChannels;
    if (portType == PORT_ASIO && f.rate < 48000) f.rate = 48000;
    if (lockChannels) f.channels = 1;
    return f;
}

std::int64_t ExtendToOneSecond(std::int64_t n, const SampleFormat& format) {
    const std::int64_t r = format.SamplingRate;
    if (n <= 0) return r;
    if (n >= r) return n;
    // n is below r here, so the pattern is repeated at least twice and the result exceeds one
    // second: at 48000 Hz, 20000 frames become 20000 x (2 + 1) = 60000.
    return n * (r / n + 1);
}

std::int64_t RoundToWholePeriods(std::int64_t n, const SampleFormat& format, double frequency) {
    if (frequency <= 0.1) return n;
    const float period = static_cast<float>(format.SamplingRate) / static_cast<float>(frequency);
    // Counts the full periods in n and cuts the length to them, so that the end of the tone leads
    // back into its start. At 48000 Hz and 0.75 Hz a period is 64000 frames; 480000 frames hold
    // 7.5 of them, so the result is 7 x 64000 = 448000.
    const auto periods = std::max<std::int64_t>(1, TruncFrames(static_cast<float>(n) / period));
    std::int64_t m = TruncFrames(static_cast<float>(periods) * period);
    if (n - m <= 0) return n;
    if (m % 2 != 0) ++m;
    return m;
}

std::int64_t GetSignalLength(const SigGenChannelSettings& settings, const SampleFormat& format,
                             std::size_t pinkBytes) {
    const std::int64_t r = format.SamplingRate;
    if (r <= 0) return 0;
    const auto rate = static_cast<float>(r);
    switch (settings.SignalType) {
    case SIGGEN_WHITE_NOISE: return ExtendToOneSecond(60 * r, format);
    // The size is tested first because it is unsigned and the subtraction would wrap; 1044 bytes
    // give 1000 / 2 - 20 = 480 frames.
    case SIGGEN_PINK_NOISE:
        // The whole source once, at any rate; nothing without a source.
        return pinkBytes >= 44 ? std::max<std::int64_t>(0, static_cast<std::int64_t>((pinkBytes - 44) / 2) - 20) : 0;
    case SIGGEN_TONE_1KHZ: return RoundToWholePeriods(ExtendToOneSecond(10 * r, format), format, 1000.0);
    case SIGGEN_MULTIPLE_TONES:
        return RoundToWholePeriods(ExtendToOneSecond(10 * r, format), format, FirstToneFrequency(settings));
    case SIGGEN_FREQ_SWEEP: {
        const FreqSweepSettings& s = settings.FreqSweep;
        std::int64_t n = DurationFrames(r, s.SweepTimeMs);
        if (s.SweepBack) n *= 2;
        return s.SingleSweep ? n : ExtendToOneSecond(n, format);
    }
    case SIGGEN_LEVEL_SWEEP:
        return ExtendToOneSecond(DurationFrames(r, settings.LevelSweep.SweepTimeMs), format);
    case SIGGEN_FREQ_STEP: {
        const FreqStepSettings& s = settings.FreqStep;
        const auto steps = static_cast<float>(GetFrequencyStepCount(settings));
        std::int64_t n = TruncFrames(static_cast<float>(s.DwellTimeMs) * steps * rate / 1000.0f);
        if (s.StepBack) n *= 2;
        return s.SinglePass ? n : ExtendToOneSecond(n, format);
    }
    default: return 0;
    }
}

std::int64_t GetWaveLength(const std::array<SigGenChannelSettings, 2>& channels, const SampleFormat& format,
                           bool lockChannels, std::size_t pinkBytes) {
    std::int64_t n = GetSignalLength(channels[0], format, pinkBytes);
    if (format.NumChannels > 1 && !lockChannels) n = std::max(n, GetSignalLength(channels[1], format, pinkBytes));
    if (n % 2 != 0) ++n;
    return n;
}

bool WaveformFits(std::int64_t frames, const SampleFormat& format) {
    if (frames < 0) return false;
    const std::uint64_t frameBytes = static_cast<std::uint64_t>(format.NumChannels) * format.BytesPerSample;
    // Dividing the limit instead of multiplying the frames avoids overflow; the max guards against
    // a zero frame size.
    return static_cast<std::uint64_t>(frames) <= kMaxWaveformBytes / std::max<std::uint64_t>(1, frameBytes);
}

WaveformBuilder::WaveformBuilder(Events events) : m_events(std::move(events)) {}

WaveformBuilder::~WaveformBuilder() { EndWaveformBuild(); }

std::uint64_t WaveformBuilder::StartWaveformBuild(WaveformBuildJob job) {
    // The old thread has to be joined before m_PWaveform is reset, as it may still be writing
    // there, and because assigning to a joinable std::thread ends the program. Do not call this
    // from an event raised on the builder thread: it would join itself.
    EndWaveformBuild();
    std::uint64_t build = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_PWaveform.reset();
        m_nWaveLength = 0;
        m_outcome = Outcome::None;
        m_bIsBuildingWaveform = true;
        build = ++m_nBuild;
    }
    // Cleared only after the join; earlier, the old build could miss its abort.
    m_bAbortBuild.store(false, std::memory_order_release);
    try {
        m_thread = std::thread(&WaveformBuilder::AfxBuildWaveform, this, build, std::move(job));
    } catch (const std::system_error&) {
        EndOfBuild(build, Outcome::Failed);
        if (m_events.failed) m_events.failed(build);
    }
    return build;
}

void WaveformBuilder::EndWaveformBuild() {
    m_bAbortBuild.store(true, std::memory_order_release);
    if (m_thread.joinable()) m_thread.join();
}

// True means the build ended, whether built, failed or aborted. The built or failed event may
// still be on its way, since it follows EndOfBuild.
bool WaveformBuilder::WaitForWaveformBuild(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_ended.wait_for(lock, limit, [this] { return !m_bIsBuildingWaveform; });
}

bool WaveformBuilder::IsBuildingWaveform() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_bIsBuildingWaveform;
}

std::uint64_t WaveformBuilder::CurrentBuild() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_nBuild;
}

// The pointer stays owned by the builder and is valid until the next StartWaveformBuild or the
// destructor. An aborted build's partial samples are withheld.
TWaveData* WaveformBuilder::GetWaveform() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bIsBuildingWaveform || m_outcome != Outcome::Built) return nullptr;
    return m_PWaveform.get();
}

std::uint32_t WaveformBuilder::GetWaveLength() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_bIsBuildingWaveform || m_outcome != Outcome::Built ? 0 : m_nWaveLength;
}

void WaveformBuilder::EndOfBuild(std::uint64_t build, Outcome outcome) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (build != m_nBuild) return;
        m_outcome = outcome;
        m_bIsBuildingWaveform = false;
    }
    m_ended.notify_all();
}

void WaveformBuilder::AfxBuildWaveform(std::uint64_t build, WaveformBuildJob job) {
    platform::Trace("AfxBuildWaveform Starting\n");
    auto aborted = [this] { return m_bAbortBuild.load(std::memory_order_acquire); };
    if (aborted()) return EndOfBuild(build, Outcome::Aborted);

    const SampleFormat& format = job.format;
    const std::int64_t frames = ::GetWaveLength(job.channels, format, job.lockChannels, job.pink ? job.pink->Size() : 0);
    // Refused before the allocation: here a too large one would succeed and
    // the pages would fail only when written.
    std::unique_ptr<TWaveData> wave;
    if (WaveformFits(frames, format)) wave.reset(new (std::nothrow) TWaveData(static_cast<std::uint32_t>(frames), format));
    if (!wave || wave->m_bError) {
        EndOfBuild(build, Outcome::Failed);
        if (m_events.failed) m_events.failed(build);
        return;
    }
    wave->Silence();
    // Keeps access after the move below, which leaves the object where it is. The samples are
    // written without the lock because GetWaveform returns null until the build ends.
    TWaveData& target = *wave;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_PWaveform = std::move(wave);
        m_nWaveLength = static_cast<std::uint32_t>(frames);
    }
    if (aborted()) return EndOfBuild(build, Outcome::Aborted);

    // One source serves both channels, so the second continues the sequence rather than repeating
    // the first's noise.
    SignalRandom random;
    const int channels = format.NumChannels > 1 && !job.lockChannels ? 2 : 1;
    for (int c = 0; c < channels; ++c) {
        SignalBuildContext context(
            m_bAbortBuild,
            [this, build](int percent) {
                if (m_events.progress) m_events.progress(build, percent);
            },
            random);
        BuildSignal(target, job.channels[static_cast<std::size_t>(c)], c, job.levelFactors[static_cast<std::size_t>(c)],
                    job.pink.get(), context);
        if (aborted()) return EndOfBuild(build, Outcome::Aborted);
    }
    // The state is final before the event, so a built handler can already fetch the wave; an
    // aborted build raises no end event.
    EndOfBuild(build, Outcome::Built);
    if (m_events.built) m_events.built(build);
}
