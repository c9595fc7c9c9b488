#include "engine/CalibratorLevel.h"

#include "engine/AnalysisSettings.h"
#include "engine/SampleBuffer.h"
#include "engine/Smoothing.h"
#include "engine/SpectralData.h"
#include "engine/WaveData.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <utility>

namespace {

// Where a calibrator's tone is looked for, Hz.
constexpr float kToneLowHz = 800.0f;
constexpr float kToneHighHz = 1200.0f;

// The run starts 4 s in, once the calibrator and the input have settled. It
// has two blocks per 8192 frames past the first 5 s, less 8, so the last
// block ends at least 1 s + 28672 frames before the end of the recording.
constexpr std::int64_t kLeadInSeconds = 4;
constexpr std::int64_t kTailSeconds = 5;
constexpr std::int64_t kBlocksLeftOut = 8;

// More frames than a run has, so every block weighs the same in the
// exponential average.
constexpr std::int32_t kAverages = 1000;

ProcessingSettings CalibratorProcessing(const SampleFormat& format) {
    ProcessingSettings p;
    p.Format = format;
    p.FFTsize = static_cast<std::int32_t>(kCalibratorBlockFrames);
    p.DecimationRatio = 1;
    p.ApplyLowPassFilter = 0;
    p.SpanFactor = 1.0f;
    for (int c = 0; c < 2; ++c) {
        p.AverageType[c] = 0;  // exponential
        p.AverageMode[c] = 0;  // by number of frames
        p.AverageBlocks[c] = kAverages;
        p.AverageSpeed[c] = 0;
        p.SmoothingWindow[c] = TSmoothing::Flattop;
    }
    return p;
}

// Linear (percent of full scale), narrowband, no weighting, density or
// compensation.
ScalingSettings CalibratorScaling() {
    ScalingSettings s;
    s.AmpScaleType = 0;
    s.FreqScaleType = 0;
    s.OctaveNumber = 3;
    s.SpectralDensityFlag = 0;
    s.SpectralDensityType = 0;
    s.StandardWeighting = 0;
    s.TotalPowerWeighting = 0;
    s.MicCompEnable = 0;
    return s;
}

// One channel's work objects and what it has seen.
struct CalibratorChannel {
    std::unique_ptr<SampleBuffer> series;
    std::unique_ptr<SpectralData> spectrum;
    int largestPeakPercent = 0;  // 0..100, the sample buffer's peak meter

    bool Ready() const { return series && spectrum; }
};

// A work object made without throwing. One that could not be had, or came out
// without its memory, counts as not made: null, after its message in a box.
template <typename T, typename... Args>
std::unique_ptr<T> MakeOrReport(const char* message, Args&&... args) {
    std::unique_ptr<T> object(new (std::nothrow) T(std::forward<Args>(args)...));
    if (object && object->IsFailed()) object.reset();
    if (!object)
        platform::ShowMessageBox(message, kCalibratorLevelCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
    return object;
}

}  // namespace

void MeasureCalibratorLevel(TWaveData* recording, int /*ignored1*/, int /*ignored2*/, CalibrationRecord* left,
                            CalibrationRecord* right) {
    if (recording == nullptr) return;

    const SampleFormat format(recording->GetSampleRate(), recording->GetChannels(), recording->GetBytesPerSample());
    const ProcessingSettings processing = CalibratorProcessing(format);
    const ScalingSettings scaling = CalibratorScaling();

    std::array<CalibratorChannel, 2> channels;
    channels[0].series = MakeOrReport<SampleBuffer>(kNoLeftSeriesMessage, kCalibratorBlockFrames, format, 1, 0);
    channels[1].series = MakeOrReport<SampleBuffer>(kNoRightSeriesMessage, kCalibratorBlockFrames, format, 1, 0);

    // Amplitude correction: a sine's bin then reads its peak.
    const auto window = MakeOrReport<TSmoothing>(kNoWindowMessage, kCalibratorBlockFrames, TSmoothing::Flattop,
                                                 TSmoothing::AmplitudeCorrection);

    channels[0].spectrum = MakeOrReport<SpectralData>(kNoLeftSpectrumMessage, &processing, &scaling, 0, false);
    channels[1].spectrum = MakeOrReport<SpectralData>(kNoRightSpectrumMessage, &processing, &scaling, 1, false);

    // Signed 64 bits: a recording shorter than 5 s must give no block, not a
    // wrapped count.
    const std::int64_t frames = recording->GetNumFrames();
    const std::int64_t rate = std::max<std::int64_t>(recording->GetSampleRate(), 0);
    const std::int64_t pastTail = frames - kTailSeconds * rate;
    const std::int64_t steps = pastTail > 0 ? 2 * (pastTail / kCalibratorBlockFrames) - kBlocksLeftOut : 0;

    if (window) {
        for (std::int64_t step = 0; step < steps; ++step) {
            const auto start = static_cast<std::uint32_t>(kLeadInSeconds * rate + step * kCalibratorHopFrames);
            for (std::uint16_t c = 0; c < 2; ++c) {
                CalibratorChannel& channel = channels[c];
                if (!channel.Ready()) continue;
                SampleBuffer& series = *channel.series;
                // The buffer's memory is kCalibratorBlockFrames samples of the
                // recording's width, one after the other: the layout that one
                // channel of ReadFrames writes.
                if (!recording->ReadFrames(series.GetSamplePointer(0), start, kCalibratorBlockFrames, c)) continue;
                channel.largestPeakPercent = std::max(channel.largestPeakPercent, series.GetPeakPercentFullScale());

                SpectralData& spectrum = *channel.spectrum;
                float* frame = spectrum.GetFrameBuffer();
                for (std::uint32_t i = 0; i < kCalibratorBlockFrames; ++i)
                    frame[i] = series.GetSampleValue(i, false);  // relative to the zero value, uncalibrated
                window->ApplyWindow(frame);
                spectrum.ComputeSpectrum();
                spectrum.AddSpectrumFrame(0);
            }
        }
    }

    CalibrationRecord* records[2] = {left, right};
    for (int c = 0; c < 2; ++c) {
        CalibrationRecord* record = records[c];
        if (record == nullptr) continue;
        CalibratorChannel& channel = channels[static_cast<std::size_t>(c)];
        // A channel that could not be analysed reads as no tone, so the caller
        // refuses the calibration rather than keeping a stale level.
        float percentOfFullScale = 0.0f;
        if (channel.spectrum) {
            SpectralData& spectrum = *channel.spectrum;
            float frequency = 0.0f;
            spectrum.FindPeaks(static_cast<int>(spectrum.FrequencyToBin(kToneLowHz)),
                               static_cast<int>(spectrum.FrequencyToBin(kToneHighHz)), &frequency,
                               &percentOfFullScale, 0);
        }
        record->PctFullScale = channel.largestPeakPercent >= 100 ? 1.0f : percentOfFullScale / 100.0f;
    }
}
