#pragma once
// An analyser with a known spectrum for the plots' tests: its settings kept
// alive beside it, and frames put in either as bin powers (as the transform
// leaves them) or as a sampled tone through the real analysis chain.

#include "engine/AnalysisSettings.h"
#include "engine/Smoothing.h"
#include "engine/SpectralData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace vantorel::test {

struct SpectrumSetup {
    std::int32_t fftSize = 1024;
    std::int32_t rate = 48000;
    std::int16_t ampScale = 1;   // 0 linear, 1 dB, 2 logarithmic
    std::int16_t freqScale = 0;  // 0 linear, 2 bands
    std::int16_t octaveNumber = 3;
    std::uint16_t peakHold = 0;  // 0 off .. 4 forever
    float historyStart = 20.0f;  // Hz
    float historyStop = 20000.0f;
    int channel = 0;
};

class TestSpectrum {
public:
    explicit TestSpectrum(const SpectrumSetup& setup = {}) : m_setup(setup) {
        m_processing.Format = SampleFormat(setup.rate, 1, 2);
        m_processing.FFTsize = setup.fftSize;
        m_processing.DecimationRatio = 1;
        m_processing.SpanFactor = 1.0f;
        for (int c = 0; c < 2; ++c) {
            m_processing.AverageBlocks[c] = 1;
            m_processing.SmoothingWindow[c] = TSmoothing::Hanning;
        }
        m_scaling.AmpScaleType = setup.ampScale;
        m_scaling.FreqScaleType = setup.freqScale;
        m_scaling.OctaveNumber = setup.octaveNumber;
        m_scaling.HistoryDataStartFreq = setup.historyStart;
        m_scaling.HistoryDataStopFreq = setup.historyStop;
        m_data = std::make_unique<SpectralData>(&m_processing, &m_scaling, setup.channel, false);
        m_data->SetPeakHoldMode(setup.peakHold);
    }

    SpectralData& Data() { return *m_data; }
    const ScalingSettings& Scaling() const { return m_scaling; }
    const ProcessingSettings& Processing() const { return m_processing; }

    // One frame whose bins hold these powers (bin, power), everything else a
    // floor power, averaged in and held.
    void SetBinPowers(std::initializer_list<std::pair<std::uint32_t, float>> powers, float floor = 1e-8f) {
        float* frame = m_data->GetFrameBuffer();
        const std::uint32_t n = m_data->GetFFTSize();
        std::fill(frame, frame + n, 0.0f);
        for (std::uint32_t bin = 0; bin < n / 2; ++bin) frame[2 * bin] = std::sqrt(floor);
        for (const auto& [bin, power] : powers) frame[2 * bin] = std::sqrt(power);
        m_data->AddSpectrumFrame(0);
        m_data->UpdatePeakHold();
    }

    // Frames of a sampled sine of amplitude (full scale 32767) through the
    // window and the transform; with noise, white noise of up to that
    // amplitude added (the same for the same seed).
    void AnalyseTone(double hz, double amplitude, int frames = 1, double noise = 0.0, std::uint32_t seed = 1) {
        const TSmoothing window(m_data->GetFFTSize(), TSmoothing::Hanning, TSmoothing::AmplitudeCorrection);
        std::vector<std::int32_t> samples(m_data->GetFFTSize());
        for (int f = 0; f < frames; ++f) {
            for (std::size_t i = 0; i < samples.size(); ++i) {
                seed = seed * 1664525u + 1013904223u;
                const double white = noise * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0);
                samples[i] = static_cast<std::int32_t>(std::lround(
                    amplitude * std::sin(2.0 * 3.14159265358979323846 * hz * i / m_setup.rate + 0.3) + white));
            }
            m_data->SetFrameSamples(samples.data(), static_cast<std::uint32_t>(samples.size()), 0);
            window.ApplyWindow(m_data->GetFrameBuffer());
            m_data->ComputeSpectrum();
            m_data->AddSpectrumFrame(0);
            m_data->UpdatePeakHold();
        }
    }

private:
    SpectrumSetup m_setup;
    ProcessingSettings m_processing;
    ScalingSettings m_scaling;
    std::unique_ptr<SpectralData> m_data;
};

}  // namespace vantorel::test
