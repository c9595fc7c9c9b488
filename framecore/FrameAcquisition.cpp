// The frame core's acquisition step: the input blocks read, analysed and
// turned into the second's record (and the seconds missed filled in).

#include "framecore/MainFrameCore.h"

#include "framecore/DAQFinders.h"
#include "framecore/Utility.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SoundDevices.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "records/DayHistory.h"
#include "records/StationAlerts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Seconds of the day that the gap fill may write (second 0 and the closing
// seconds belong to the day's rollover).
constexpr int kFirstFillableSecond = 1;
constexpr int kLastFillableSecond = 86395;

}  // namespace

// --- the acquisition step ---

bool MainFrameCore::ReadInputBlocks(SampleBuffer* left, SampleBuffer* right, bool /*atTrigger*/) {
    const std::int32_t n = m_ProcessingSettings.DecimationRatio * m_ProcessingSettings.FFTsize;
    if (!m_PSoundIn || n <= 0 || m_PSoundIn->GetRingBufferFill() < n) return false;
    SampleBuffer* buffers[2] = {left, right};
    for (std::size_t c = 0; c < 2; ++c) m_InputSamples[c].resize(buffers[c] ? static_cast<std::size_t>(n) : 0);
    const bool read = m_PSoundIn->ReadLatestSamples(n, left ? m_InputSamples[0].data() : nullptr,
                                                    right ? m_InputSamples[1].data() : nullptr);
    for (std::size_t c = 0; c < 2; ++c) {
        SampleBuffer* buffer = buffers[c];
        if (buffer == nullptr) continue;
        if (read) {
            buffer->SetSampleValues(m_InputSamples[c].data(), static_cast<std::uint32_t>(n));
        }
        buffer->DecimateSamples();
    }
    return read;
}

// The analysers of channel c take the block as the channel's sample buffer
// holds it (each sample less the format's mid value, uncalibrated). Without
// decimation those are the samples just read, held to the format's range as
// the buffer holds them: they are taken from there once for both analysers
// rather than read back from the buffer sample by sample for each.
void MainFrameCore::FillAnalysisInputs(int c) {
    const auto ci = static_cast<std::size_t>(c);
    const SampleBuffer* buffer = m_PSampleBuffer[ci].get();
    SpectralData* live = m_PSpectralData[ci].get();
    SpectralData* perSecond = m_PSpectralData[ci + 2].get();
    if (buffer == nullptr || (live == nullptr && perSecond == nullptr)) return;
    const std::uint32_t fft = static_cast<std::uint32_t>(std::max(0, m_ProcessingSettings.FFTsize));
    std::vector<float>& input = m_AnalysisInput[ci];
    input.resize(fft);
    const SampleFormat format = buffer->GetFormat();
    const std::vector<std::int32_t>& samples = m_InputSamples[ci];
    if (buffer->GetDecimationRatio() <= 1 && samples.size() >= fft) {
        for (std::uint32_t i = 0; i < fft; ++i) {
            const std::int32_t held = std::clamp(samples[i], format.MinValue, format.MaxValue);
            input[i] = static_cast<float>(static_cast<std::int64_t>(held) - format.ZeroValue);
        }
    } else {
        for (std::uint32_t i = 0; i < fft; ++i) input[i] = buffer->GetSampleValue(i, false);
    }
    for (SpectralData* analyser : {live, perSecond}) {
        if (analyser != nullptr) analyser->SetFrameSamples(input.data(), fft);
    }
}

bool MainFrameCore::AnalyzeBlock(SpectralData* a, SpectralData* b, float t, const SpectralData* doneA,
                                 const SpectralData* doneB) {
    if (a == nullptr) return false;
    if (m_ProcessingSettings.Format.NumChannels == 2 && b == nullptr) return false;
    a->SetResponseTime(t);
    if (b) b->SetResponseTime(t);
    auto analyse = [](SpectralData* x, TSmoothing* window, const SpectralData* done) {
        // The same block through the same window: the spectrum an analyser
        // of the channel made of it already serves where it scales alike.
        if (done == nullptr || !x->TakeSpectrumOf(*done)) {
            if (window) window->ApplyWindow(x->GetFrameBuffer());
            x->ComputeSpectrum();
        }
        x->AddSpectrumFrame(0);
        x->UpdatePeakHold();
    };
    analyse(a, m_PSmoothing[0].get(), doneA);
    // Two channels only when the second exists: a one-channel format has no
    // right-hand analyser, whatever ChannelProcessing says.
    if (m_ProcessingSettings.ChannelProcessing == 2 && b != nullptr) analyse(b, m_PSmoothing[1].get(), doneB);
    return true;
}

bool MainFrameCore::AcquisitionStep() {
    if (!m_bIsRunning) return false;
    const float t = GetTimeOfDaySeconds();
    bool analysed = false;
    if (ReadInputBlocks(m_PSampleBuffer[0].get(), m_PSampleBuffer[1].get(), false)) {
        FillAnalysisInputs(0);
        FillAnalysisInputs(1);
        // The per-second analysers take the live ones' spectra of the block.
        const bool live = AnalyzeBlock(m_PSpectralData[0].get(), m_PSpectralData[1].get(), t);
        analysed = AnalyzeBlock(m_PSpectralData[2].get(), m_PSpectralData[3].get(), t,
                                live ? m_PSpectralData[0].get() : nullptr, live ? m_PSpectralData[1].get() : nullptr);
        if (analysed) {
            RefreshSpectrumPlots(t);
            // A data log running across midnight starts the new day's files.
            m_DataLogger.StartNewDayIfNeeded();
            MakeSecondRecord(t);
            ++m_nUpdateCount;
        }
    }
    if (m_nUpdateCount == 0) analysed = false;
    UpdateStatusbar(StatusbarText);
    UpdateStatusbar(StatusbarMeters);
    RefreshUtilityWindows();
    return analysed;
}

void MainFrameCore::MakeSecondRecord(float t) {
    int second = 0;
    if (!IsNewSecond(t, &second)) return;

    SecondValues values;
    for (int c = 0; c < 2; ++c) {
        SpectralData* analyser = m_PSpectralData[static_cast<std::size_t>(2 + c)].get();
        if (analyser == nullptr) continue;
        const int lo = static_cast<int>(analyser->FrequencyToBin(m_Scaling[c].HistoryDataStartFreq));
        const int hi = static_cast<int>(analyser->FrequencyToBin(m_Scaling[c].HistoryDataStopFreq));
        ChannelValues& v = values.Channel[static_cast<std::size_t>(c)];
        v.PeakFrequency = analyser->GetPeakHoldPeakFrequency(lo, hi);
        const std::array<float, 4> levels = analyser->GetWeightedTotalPowers(lo, hi, 1);
        v.AvgLevel = levels[0];
        v.PeakLevel = analyser->GetPeakHoldTotalPower(lo, hi, 0);
        v.Velocity = analyser->GetCheckedMaxVelocityInRange(lo, hi);
        v.AvgLevelA = levels[1];
        v.AvgLevelB = levels[2];
        v.AvgLevelC = levels[3];
        v.TemperatureF = m_EnvSensors.GetTemperatureF();
        v.Humidity = m_EnvSensors.GetHumidity();
        v.Lux = m_EnvSensors.GetLightLux();
        v.Activity = m_History.m_nRunningActivities;
        analyser->ClearAverages();
        analyser->ClearPeakHold();
    }
    FillMissedSeconds(second, t, values);
    m_History.StoreSecondSample(second, &values);
    WriteDataLogRecord(0, second, values);
    WriteDataLogRecord(1, second, values);
}

// One or two seconds missed since the last record receive this second's
// values, straight into today's buffer.
void MainFrameCore::FillMissedSeconds(int second, float t, const SecondValues& values) {
    const float d = t - g_fLastSecondTime;
    g_fLastSecondTime = t;
    int missed = 0;
    if (d > 1.01f && d < 2.0f) {
        missed = 1;
    } else if (d > 2.0f && d < 3.0f) {
        missed = 2;
    }
    const HistoryRecord record = HistoryRecordOf(values, m_Calibration[1].RefUnits);
    for (int k = 1; k <= missed; ++k) {
        const int s = second - k;
        if (s >= kFirstFillableSecond && s <= kLastFillableSecond) {
            (*m_History.m_HistoryToday)[static_cast<std::size_t>(s)] = record;
        }
    }
}
