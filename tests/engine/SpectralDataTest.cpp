#include "engine/SpectralData.h"

#include "engine/Smoothing.h"
#include "engine/Units.h"
#include "platform/Clock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

ProcessingSettings Settings(std::int32_t fftSize, std::int32_t rate, std::uint16_t bytes = 2) {
    ProcessingSettings p;
    p.Format = SampleFormat(rate, 1, bytes);
    p.FFTsize = fftSize;
    p.DecimationRatio = 1;
    p.SpanFactor = 1.0f;
    for (int c = 0; c < 2; ++c) {
        p.AverageType[c] = 0;
        p.AverageMode[c] = 0;
        p.AverageBlocks[c] = 1;
        p.AverageSpeed[c] = 0;
        p.SmoothingWindow[c] = TSmoothing::Hanning;
    }
    return p;
}

ScalingSettings Scaling(std::int16_t ampScale, std::int16_t freqScale = 0, std::int16_t octaveNumber = 3) {
    ScalingSettings s;
    s.AmpScaleType = ampScale;
    s.FreqScaleType = freqScale;
    s.OctaveNumber = octaveNumber;
    s.HistoryDataStartFreq = 20.0f;
    s.HistoryDataStopFreq = 20000.0f;
    return s;
}

// Puts a spectrum value straight into the frame, as ComputeSpectrum would
// leave it, so averaging is seen without a transform.
void AddBinPower(SpectralData& a, std::uint32_t bin, float power) {
    float* frame = a.GetFrameBuffer();
    std::fill(frame, frame + a.GetFFTSize(), 0.0f);
    frame[2 * bin] = std::sqrt(power);
    a.AddSpectrumFrame(0);
}

// The same power in each of several bins of one frame.
void AddBinsPower(SpectralData& a, std::initializer_list<std::uint32_t> bins, float power) {
    float* frame = a.GetFrameBuffer();
    std::fill(frame, frame + a.GetFFTSize(), 0.0f);
    for (const std::uint32_t bin : bins) frame[2 * bin] = std::sqrt(power);
    a.AddSpectrumFrame(0);
}

// One block as the acquisition step analyses it.
void Analyse(SpectralData& a, const TSmoothing& window, const std::vector<std::int32_t>& samples,
             std::int32_t zero = 0) {
    a.SetFrameSamples(samples.data(), static_cast<std::uint32_t>(samples.size()), zero);
    window.ApplyWindow(a.GetFrameBuffer());
    a.ComputeSpectrum();
    a.AddSpectrumFrame(0);
    a.UpdatePeakHold();
}

std::vector<std::int32_t> Sine(std::size_t n, double rate, double hz, double amplitude, double phase = 0.3) {
    std::vector<std::int32_t> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<std::int32_t>(std::lround(amplitude * std::sin(2.0 * kPi * hz * i / rate + phase)));
    return s;
}

// ---- set-up ---------------------------------------------------------------

TEST(SpectralDataSetUp, BinsRangeAndTitle) {
    const ProcessingSettings p = Settings(4096, 48000);
    const ScalingSettings s = Scaling(1);
    SpectralData a(&p, &s, 0, false);
    ASSERT_FALSE(a.IsFailed());
    EXPECT_EQ(a.GetNumBins(), 2048u);
    EXPECT_FLOAT_EQ(a.GetMaxFrequency(), 24000.0f);
    EXPECT_FLOAT_EQ(a.GetBinWidth(), 24000.0f / 2048.0f);
    EXPECT_FLOAT_EQ(a.GetStartFrequency(), 3.0f * a.GetBinWidth());
    EXPECT_FLOAT_EQ(a.GetStopFrequency(), 0.99f * 24000.0f);
    EXPECT_EQ(a.GetFirstBin(), 3u);
    EXPECT_STREQ(a.GetTitle(), "Spectrum");
    EXPECT_EQ(a.GetOverallLevel(), -999.9f);
    EXPECT_EQ(a.GetPeakHoldOverallLevel(), -999.9f);
    a.SetTitle(std::string(100, 'x').c_str());
    EXPECT_EQ(std::string(a.GetTitle()), std::string(79, 'x'));
    for (const std::size_t length : {78u, 79u, 80u}) {
        a.SetTitle(std::string(length, 'y').c_str());
        EXPECT_EQ(std::string(a.GetTitle()), std::string(std::min<std::size_t>(length, 79), 'y')) << length;
    }
    a.SetTitle("");
    EXPECT_STREQ(a.GetTitle(), "Spectrum");
    EXPECT_EQ(a.GetSpectralUnitName(false), "Relative Amplitude (dBr)");

    ProcessingSettings decimated = Settings(4096, 48000);
    decimated.DecimationRatio = 4;
    EXPECT_FLOAT_EQ(SpectralData(&decimated, &s, 1, false).GetMaxFrequency(), 6000.0f);
}

// The range starts 3 bins up; an analyser of fewer than 8 points has no
// range (it starts at the highest frequency).
TEST(SpectralDataSetUp, RangeStartsThreeBinsUpFromEightPoints) {
    struct Case {
        std::int32_t fftSize;
        float start;
    };
    const Case cases[] = {
        {4, 3200.0f},   // 6400 Hz sampled: 3200 Hz highest
        {8, 2400.0f},   // 3 x 3200 / 4
        {16, 1200.0f},  // 3 x 3200 / 8
    };
    const ScalingSettings s = Scaling(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fftSize);
        const ProcessingSettings p = Settings(c.fftSize, 6400);
        const SpectralData a(&p, &s, 0, false);
        ASSERT_FALSE(a.IsFailed());
        EXPECT_FLOAT_EQ(a.GetStartFrequency(), c.start);
    }
}

// A channel index past either end takes the nearer channel's settings.
TEST(SpectralDataSetUp, ChannelIndexHeldToTheTwoChannels) {
    ProcessingSettings p = Settings(64, 6400);
    p.AverageBlocks[0] = 3;
    p.AverageBlocks[1] = 7;
    const ScalingSettings s = Scaling(1);
    const std::pair<int, float> cases[] = {{-1, 3.0f}, {0, 3.0f}, {1, 7.0f}, {2, 7.0f}};
    for (const auto& [channel, averages] : cases) {
        EXPECT_EQ(SpectralData(&p, &s, channel, false).GetNumAverages(), averages) << channel;
    }
}

// The scale of each bin: the record's detector, the integration of an
// acceleration (not at 0.0001 Hz and below) and the spectral density, seen
// as the amplitude of a flat spectrum (an impulse) against the same analyser
// without them.
TEST(SpectralDataSetUp, BinScaleOfDetectorIntegrationAndDensity) {
    struct Case {
        const char* name;
        std::int32_t rate;
        std::int32_t fftSize;
        std::int32_t labelType;
        std::int32_t integrationType;
        std::int16_t densityFlag;
        int bin;
        double ratio;
    };
    const Case cases[] = {
        {"rms", 6400, 64, 1, 0, 0, 10, 0.70710678},
        {"peak to peak", 6400, 64, 2, 0, 0, 10, 2.0},
        {"velocity at 1 kHz", 6400, 64, 0, 1, 0, 10, 1.5915494e-4},       // 1 / (2 pi 1000)
        {"displacement at 1 kHz", 6400, 64, 0, 2, 0, 10, 2.5330296e-8},   // 1 / (2 pi 1000)^2
        {"velocity at 0 Hz", 6400, 64, 0, 1, 0, 0, 1.0},
        // 1 Hz sampled in 16384 points: bins of 1 / 16384 Hz.
        {"velocity at 0.000061 Hz", 1, 16384, 0, 1, 0, 1, 1.0},
        {"velocity at 0.000122 Hz", 1, 16384, 0, 1, 0, 2, 1303.7972},     // 16384 / (2 pi 2)
        {"density in 100 Hz bins", 6400, 64, 0, 0, 1, 10, 0.1},           // 1 / sqrt(100)
        {"density flag 2", 6400, 64, 0, 0, 2, 10, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessingSettings p = Settings(c.fftSize, c.rate);
        ScalingSettings s = Scaling(0);
        CalibrationRecord r;
        r.IsEnabled = 1;
        r.RefUnits = 20;
        r.CalRatio = 1.0f;
        SpectralData plain(&p, &s, 0, false);
        plain.SetEngineeringUnits(&r);
        s.SpectralDensityFlag = c.densityFlag;
        s.SpectralDensityType = 1;  // units per root hertz
        r.LabelType = c.labelType;
        r.IntegrationType = c.integrationType;
        SpectralData scaled(&p, &s, 0, false);
        scaled.SetEngineeringUnits(&r);
        for (SpectralData* a : {&plain, &scaled}) {
            a->GetFrameBuffer()[0] = 1000.0f;
            a->ComputeSpectrum();
            a->AddSpectrumFrame(0);
        }
        const double shown = plain.GetAmplitudeInUnits(c.bin, 0);
        ASSERT_GT(shown, 0.0);
        EXPECT_NEAR(scaled.GetAmplitudeInUnits(c.bin, 0) / shown, c.ratio, 1e-5 * c.ratio);
    }
}

TEST(SpectralDataSetUp, UnusableFFTSizeFailsQuietly) {
    vantorel::test::MessageBoxRecorder boxes;
    const ScalingSettings s = Scaling(1);
    for (std::int32_t size : {0, 1000, -4096}) {
        const ProcessingSettings p = Settings(size, 48000);
        SpectralData a(&p, &s, 0, false);
        EXPECT_TRUE(a.IsFailed()) << size;
        EXPECT_EQ(a.GetFrameBuffer(), nullptr);
        a.ComputeSpectrum();
        a.AddSpectrumFrame(0);
        a.UpdatePeakHold();
        EXPECT_EQ(a.GetPeakHoldValue(3), -999.9f);
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(SpectralDataSetUp, EngineeringUnitsSetTheCalibrationFactor) {
    const ProcessingSettings p = Settings(1024, 48000);
    const ScalingSettings s = Scaling(0);
    SpectralData a(&p, &s, 0, false);
    CalibrationRecord r;
    r.IsEnabled = 1;
    r.CalRatio = 0.001f;
    r.ConversionType = 3;
    r.RefUnits = 20;
    a.SetEngineeringUnits(&r);
    EXPECT_NEAR(a.GetCalibrationFactor(), 9.8066352f, 1e-5f);
    EXPECT_EQ(a.GetSpectralUnitName(true), "milli-g");
    r.IsEnabled = 0;
    a.SetEngineeringUnits(&r);
    EXPECT_EQ(a.GetCalibrationFactor(), 1.0f);
    EXPECT_EQ(a.GetEngineeringUnits().RefUnits, 4);
    EXPECT_EQ(a.GetSpectralUnitName(true), "Pct FS");
}

// ---- averaging --------------------------------------------------------------

TEST(SpectralDataAveraging, RunningLinearAndVectorAverages) {
    struct Case {
        const char* name;
        std::int16_t type;
        std::int32_t blocks;
        std::vector<float> powers;
        std::vector<float> averages;
    };
    std::vector<Case> cases = {
        {"exponential 4", 0, 4, {1, 2, 3, 4, 5}, {1, 1.5f, 2, 2.5f, 3.125f}},
        {"linear 3", 1, 3, {1, 2, 3, 4}, {1, 1.5f, 2, 3}},
        {"linear 2", 1, 2, {4, 2, 6, 10}, {4, 3, 4, 8}},
    };
    // 1000 linear averages keep 999 frames and sum the first 998 of them,
    // divided by the frames seen (at most 1000); the 1000th frame lands in
    // the last slot, and frame 1001 replaces the first.
    Case thousand{"linear 1000", 1, 1000, std::vector<float>(1001, 1.0f), std::vector<float>(1001, 1.0f)};
    thousand.averages[998] = 998.0f / 999.0f;
    thousand.averages[999] = 998.0f / 1000.0f;
    thousand.powers[1000] = 3.0f;
    thousand.averages[1000] = (3.0f + 997.0f) / 1000.0f;
    cases.push_back(thousand);
    // 999 linear averages keep and sum 999 frames: the 1000th frame replaces
    // the first, the 1001st the second.
    Case nineHundredNinetyNine{"linear 999", 1, 999, std::vector<float>(1001, 1.0f), std::vector<float>(1001, 1.0f)};
    nineHundredNinetyNine.powers[1000] = 3.0f;
    nineHundredNinetyNine.averages[1000] = (3.0f + 998.0f) / 999.0f;
    cases.push_back(nineHundredNinetyNine);
    // Above 1000 the average runs like the exponential one, over all frames seen.
    Case thousandAndOne{"linear 1001", 1, 1001, std::vector<float>(1001, 1.0f), std::vector<float>(1001, 1.0f)};
    thousandAndOne.powers[1000] = 3.0f;
    thousandAndOne.averages[1000] = (3.0f + 1000.0f) / 1001.0f;
    cases.push_back(thousandAndOne);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessingSettings p = Settings(64, 6400);  // 32 bins
        p.AverageType[0] = c.type;
        p.AverageBlocks[0] = c.blocks;
        const ScalingSettings s = Scaling(1);
        SpectralData a(&p, &s, 0, false);
        for (std::size_t i = 0; i < c.powers.size(); ++i) {
            // The highest averaged bin (N/2 - 2) and the last (N/2 - 1) get
            // the same power as bin 10.
            AddBinsPower(a, {10, 30, 31}, c.powers[i]);
            EXPECT_NEAR(a.GetAveragedPower()[10], c.averages[i], 1e-5) << i;
            EXPECT_NEAR(a.GetAveragedPower()[30], c.averages[i], 1e-5) << i;
            ASSERT_EQ(a.GetAveragedPower()[31], 0.0f) << i;  // the last bin is never averaged
        }
        EXPECT_NEAR(a.GetAmplitudeInUnits(30, 0), 10.0 * std::log10(c.averages.back()), 1e-4);
        EXPECT_EQ(a.GetAmplitudeInUnits(31, 0), -999.9f);
    }

    // Vector averaging cancels opposite phases.
    ProcessingSettings p = Settings(64, 6400);
    p.AverageType[0] = 2;
    p.AverageBlocks[0] = 2;
    const ScalingSettings s = Scaling(1);
    SpectralData vector(&p, &s, 0, false);
    AddBinPower(vector, 10, 1.0f);
    vector.GetFrameBuffer()[20] = -1.0f;
    vector.AddSpectrumFrame(0);
    EXPECT_NEAR(vector.GetAveragedPower()[10], 0.0f, 1e-7);
    // Two frames (0.5, 0) and (1.5, 0) in the highest averaged bin: their
    // mean (1, 0) has power 1; the last bin holds nothing.
    SpectralData top(&p, &s, 0, false);
    for (const float re : {0.5f, 1.5f}) {
        float* frame = top.GetFrameBuffer();
        std::fill(frame, frame + top.GetFFTSize(), 0.0f);
        frame[2 * 30] = re;
        frame[2 * 31] = re;
        top.AddSpectrumFrame(0);
    }
    EXPECT_NEAR(top.GetAveragedPower()[30], 1.0f, 1e-6);
    EXPECT_EQ(top.GetAveragedPower()[31], 0.0f);
}

TEST(SpectralDataAveraging, AveragingByTimeForeverWeighsEveryFrameEqually) {
    ProcessingSettings p = Settings(64, 6400);
    p.AverageMode[0] = 1;
    p.AverageSpeed[0] = 4;
    const ScalingSettings s = Scaling(1);
    SpectralData a(&p, &s, 0, false);
    a.SetResponseTime(10.0f);
    EXPECT_EQ(a.GetNumAverages(), 100000.0f);
    const float powers[] = {1, 5, 3, 7, 4};
    for (float power : powers) AddBinPower(a, 12, power);
    EXPECT_NEAR(a.GetAveragedPower()[12], 4.0f, 1e-5);

    a.SetAveragingSpeed(1, 1.0f);
    a.SetResponseTime(10.1f);  // 0.1 s later: Fast is 1.8 frames
    EXPECT_NEAR(a.GetNumAverages(), 1.8f, 1e-3);
}

// Averaging by time: the number of averages from the time since the last
// call (0.001 s when that is not positive) and the speed.
TEST(SpectralDataAveraging, ResponseTimeSetsTheNumberOfAverages) {
    struct Case {
        const char* name;
        std::int32_t speed;
        float now;  // seconds after the analyser's start (time 0)
        bool crossSpectrum;
        float averages;
    };
    const Case cases[] = {
        {"Fast 0.1 s", 1, 0.1f, false, 1.8f},  // 1.8 x 0.1 / 0.1
        {"Medium 0.1 s", 2, 0.1f, false, 2.7097f},
        {"Slow 0.1 s", 3, 0.1f, false, 11.365f},
        {"Forever", 4, 0.1f, false, 100000.0f},
        {"none", 0, 0.1f, false, 1.0f},
        {"none, cross spectrum", 0, 0.1f, true, 1.1f},
        {"another speed", 5, 0.1f, false, 1.0f},
        {"Fast 0.002 s", 1, 0.002f, false, 90.0f},  // 1.8 x 0.1 / 0.002
        {"Fast no time", 1, 0.0f, false, 180.0f},   // 1.8 x 0.1 / 0.001
        {"Fast back in time", 1, -5.0f, false, 180.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessingSettings p = Settings(64, 6400);
        p.AverageMode[0] = 1;
        p.AverageSpeed[0] = c.speed;
        p.AverageBlocks[0] = 7;
        const ScalingSettings s = Scaling(1);
        SpectralData a(&p, &s, 0, false);
        if (c.crossSpectrum) {
            const std::vector<float> x(64, 0.0f);
            a.ComputeCrossSpectrum(x.data(), x.data());
        }
        a.SetResponseTime(c.now);
        EXPECT_NEAR(a.GetNumAverages(), c.averages, 1e-4f * c.averages);
    }
    // Averaging by frames keeps its number.
    const ProcessingSettings frames = Settings(64, 6400);
    const ScalingSettings s = Scaling(1);
    SpectralData a(&frames, &s, 0, false);
    a.SetResponseTime(0.1f);
    EXPECT_EQ(a.GetNumAverages(), 1.0f);
}

// The peak bin lies above the start bin (3 here) and among the averaged bins
// (up to N/2 - 2).
TEST(SpectralDataAveraging, PeakBinLiesAboveTheStartBinAndBelowTheLast) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{3, 0}, {4, 4}, {30, 30}, {31, 0}};
    const ProcessingSettings p = Settings(64, 6400);
    const ScalingSettings s = Scaling(1);
    for (const auto& [bin, peak] : cases) {
        SpectralData a(&p, &s, 0, false);
        ASSERT_EQ(a.GetFirstBin(), 3u);
        AddBinPower(a, bin, 1.0f);
        EXPECT_EQ(a.GetPeakBin(), peak) << bin;
    }
}

TEST(SpectralDataAveraging, PeakBinAndClearing) {
    const ProcessingSettings p = Settings(64, 6400);
    const ScalingSettings s = Scaling(1);
    SpectralData a(&p, &s, 0, false);
    float* frame = a.GetFrameBuffer();
    frame[2 * 8] = 1.0f;
    frame[2 * 12] = 1.0f;  // a tie keeps the lower bin
    a.AddSpectrumFrame(0);
    EXPECT_EQ(a.GetPeakBin(), 8u);
    EXPECT_NEAR(a.GetAmplitudeInUnits(8, 0), 0.0f, 1e-4);  // 0 dB re full scale

    a.ClearAverages();
    EXPECT_EQ(a.GetFrameCount(), 0);
    EXPECT_EQ(a.GetOverallLevel(), -999.9f);
    a.AddSpectrumFrame(0);  // a frame of silence
    EXPECT_EQ(a.GetPeakBin(), 8u);
    for (int k = 0; k < 32; ++k) ASSERT_EQ(a.GetAmplitudeInUnits(k, 0), -999.9f) << k;
}

// ---- peak hold --------------------------------------------------------------

class SpectralDataPeakHold : public testing::Test {
protected:
    // 10:00:00 local time today, whatever the time zone.
    static std::int64_t LocalClock(int hour, int minute, int second) {
        std::tm t = platform::LocalTime(1700000000);
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        t.tm_isdst = -1;
        return platform::LocalToTime(t);
    }

    SpectralDataPeakHold() : m_settings(Settings(64, 6400)), m_scaling(Scaling(1)) {}

    void Feed(SpectralData& a, float power) {
        AddBinPower(a, 10, power);
        a.UpdatePeakHold();
    }

    ProcessingSettings m_settings;
    ScalingSettings m_scaling;
};

TEST_F(SpectralDataPeakHold, HoldsThenDecaysByStepNotBelowTheCurrentLevel) {
    platform::SettableClock clock(LocalClock(10, 0, 0));
    platform::ScopedClock scoped(clock);
    SpectralData a(&m_settings, &m_scaling, 0, false);
    a.SetPeakHoldMode(2);  // Medium: 5 s, then 5 dB per frame
    Feed(a, 1.0f);         // 0 dB
    EXPECT_FLOAT_EQ(a.GetPeakHoldValue(10), 0.0f);
    clock.Advance(4900);
    Feed(a, 1e-4f);  // -40 dB
    EXPECT_FLOAT_EQ(a.GetPeakHoldValue(10), 0.0f);
    clock.Advance(200);
    Feed(a, 1e-4f);
    EXPECT_FLOAT_EQ(a.GetPeakHoldValue(10), -5.0f);
    Feed(a, 1e-4f);
    EXPECT_FLOAT_EQ(a.GetPeakHoldValue(10), -10.0f);

    a.SetPeakHoldMode(1);  // Fast: 1 s, then 50 dB per frame
    EXPECT_EQ(a.GetPeakHoldValue(10), -999.9f);
    Feed(a, 1.0f);
    clock.Advance(1100);
    Feed(a, 1e-4f);
    EXPECT_FLOAT_EQ(a.GetPeakHoldValue(10), -40.0f);  // not below the current level
}

// Each mode holds for its time, to the millisecond, and then decays by its
// step per frame, not below the current level.
TEST_F(SpectralDataPeakHold, EachModeHoldsForItsTimeThenDecaysByItsStep) {
    struct Case {
        const char* name;
        std::uint16_t mode;
        std::int64_t holdMs;
        float step;  // dB
    };
    const Case cases[] = {
        {"Fast", 1, 1000, 50.0f},
        {"Medium", 2, 5000, 5.0f},
        {"Slow", 3, 10000, 1.0f},
        {"Forever", 4, 100000000, 2.0f},  // 100000 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SettableClock clock(LocalClock(10, 0, 0));
        platform::ScopedClock scoped(clock);
        SpectralData a(&m_settings, &m_scaling, 0, false);
        a.SetPeakHoldMode(c.mode);
        Feed(a, 1.0f);  // 0 dB
        clock.Advance(c.holdMs);
        Feed(a, 1e-6f);  // -60 dB
        EXPECT_FLOAT_EQ(a.GetPeakHoldValue(10), 0.0f);
        clock.Advance(1);
        Feed(a, 1e-6f);
        EXPECT_FLOAT_EQ(a.GetPeakHoldValue(10), std::max(-c.step, -60.0f));
        Feed(a, 1e-6f);
        EXPECT_FLOAT_EQ(a.GetPeakHoldValue(10), std::max(-2.0f * c.step, -60.0f));
    }
}

TEST_F(SpectralDataPeakHold, HoldStartedBeforeMidnightDecaysAfterIt) {
    platform::SettableClock clock(LocalClock(23, 59, 59));
    platform::ScopedClock scoped(clock);
    SpectralData a(&m_settings, &m_scaling, 0, false);
    a.SetPeakHoldMode(1);
    Feed(a, 1.0f);
    clock.Advance(1500);  // 00:00:00.5 of the next day
    Feed(a, 1e-4f);
    EXPECT_FLOAT_EQ(a.GetPeakHoldValue(10), -40.0f);
}

TEST_F(SpectralDataPeakHold, ReadoutsOfTheHeldValues) {
    SpectralData a(&m_settings, &m_scaling, 0, false);
    a.SetPeakHoldMode(4);
    AddBinPower(a, 10, 1.0f);
    a.GetFrameBuffer()[2 * 11] = 2.0f;
    a.AddSpectrumFrame(0);
    a.UpdatePeakHold();
    // Two neighbours: the frequency of the last one without comparing.
    EXPECT_FLOAT_EQ(a.GetPeakHoldPeakFrequency(10, 11), a.BinToFrequency(11));
    EXPECT_FLOAT_EQ(a.GetPeakHoldPeakFrequency(5, 20), a.BinToFrequency(11));
    EXPECT_EQ(a.GetPeakHoldPeakFrequency(20, 5), 0.0f);
    EXPECT_EQ(a.GetPeakHoldMaxInRange(20, 5), -999999.0f);
    EXPECT_NEAR(a.GetPeakHoldMaxInRange(5, 20), 20.0 * std::log10(2.0), 1e-4);
    a.ClearPeakHold();
    EXPECT_EQ(a.GetPeakHoldValue(11), -999.9f);
    EXPECT_EQ(a.GetPeakHoldTotalPower(5, 20, 0), -999999.0f);
}

TEST_F(SpectralDataPeakHold, ClearedHoldTotalsAreEmptyOnEveryScale) {
    for (std::int16_t ampScale : {0, 1, 2}) {
        for (std::int16_t freqScale : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "AmpScaleType " << ampScale << ", FreqScaleType " << freqScale);
            const ScalingSettings scaling = Scaling(ampScale, freqScale);
            SpectralData a(&m_settings, &scaling, 0, false);
            a.SetPeakHoldMode(4);
            AddBinPower(a, 10, 1.0f);
            a.UpdatePeakHold();
            if (freqScale == 0) {
                EXPECT_NE(a.GetPeakHoldTotalPower(5, 20, 0), -999999.0f);  // something held
            }
            a.ClearPeakHold();
            EXPECT_EQ(a.GetPeakHoldTotalPower(5, 20, 0), -999999.0f);  // the analyser's own weighting
            if (freqScale == 0) {
                EXPECT_EQ(a.GetPeakHoldTotalPower(5, 20, 1), -999.0f);
            }
            a.ApplyLevelOffset(3.0f, nullptr);  // the empty mark moved by an offset is still empty
            EXPECT_EQ(a.GetPeakHoldTotalPower(5, 20, 0), -999999.0f);
        }
    }
}

// ---- bands, weighting, compensation -----------------------------------------

TEST(SpectralDataBands, OctaveBandsNominalCentres) {
    const ProcessingSettings p = Settings(8192, 48000);
    const ScalingSettings s = Scaling(1, 2, 1);
    SpectralData a(&p, &s, 0, false);
    const float expected[] = {1, 2, 4, 8, 16, 31.5f, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    ASSERT_EQ(a.GetNumBands(), 15u);
    for (int b = 0; b < 15; ++b) EXPECT_FLOAT_EQ(a.GetBandNominalCentre(b), expected[b]) << b;
    EXPECT_NEAR(a.GetBandCentre(14), 15849.0f, 1.0f);
    EXPECT_FLOAT_EQ(a.GetBandLowerEdge(3), a.GetBandUpperEdge(2));
    EXPECT_EQ(a.BinToFrequency(10), 1000.0f);
    EXPECT_EQ(a.FrequencyToBin(900.0f), 10u);
    EXPECT_EQ(a.FrequencyToBin(-5.0f), 0u);
    EXPECT_EQ(a.FrequencyToBin(30000.0f), 14u);
}

// Bands go up to the first whose exact centre is not below the highest
// frequency; 0 bands per octave count as 1.
TEST(SpectralDataBands, BandCountReachesTheHighestFrequency) {
    struct Case {
        std::int32_t rate;
        std::int16_t octaveNumber;
        std::uint32_t bands;
    };
    const Case cases[] = {
        {1999, 1, 10},   // 999.5 Hz: band 9 (501 Hz) and band 10 (1000 Hz) not below
        {2000, 1, 10},   // 1000 Hz: band 10's centre 10^(0.3 x 10) is not below it
        {2001, 1, 11},   // 1000.5 Hz: band 10 is below, band 11 (1995 Hz) not
        {48000, 0, 15},  // as octave bands: up to 10^(0.3 x 15) = 31623 Hz
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.octaveNumber << " per octave");
        const ProcessingSettings p = Settings(1024, c.rate);
        const ScalingSettings s = Scaling(1, 2, c.octaveNumber);
        const SpectralData a(&p, &s, 0, false);
        EXPECT_EQ(a.GetNumBands(), c.bands);
    }
}

// Up to 24 bands per octave the nominal centre is the preferred mantissa
// nearest to the centre (the first of two as near), above that the centre
// cut to four digits.
TEST(SpectralDataBands, NominalCentresOfMantissasUpTo24BandsPerOctave) {
    struct Case {
        std::int16_t octaveNumber;
        int band;
        float nominal;
    };
    const Case cases[] = {
        {10, 3, 1.21f},   // 10^0.09 = 1.2303: 123 lies between 121 and 125
        {23, 1, 1.03f},   // 10^(0.3 / 23) = 1.03049
        {24, 1, 1.03f},   // 10^0.0125 = 1.02920
        {25, 1, 1.028f},  // 10^0.012 = 1.028016
    };
    const ProcessingSettings p = Settings(1024, 48000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.octaveNumber);
        const ScalingSettings s = Scaling(1, 2, c.octaveNumber);
        const SpectralData a(&p, &s, 0, false);
        EXPECT_FLOAT_EQ(a.GetBandNominalCentre(c.band), c.nominal);
    }
}

TEST(SpectralDataBands, ThirdOctaveBandsNominalCentres) {
    const ProcessingSettings p = Settings(8192, 48000);
    const ScalingSettings s = Scaling(1, 2, 3);
    SpectralData a(&p, &s, 0, false);
    const float expected[] = {1, 1.25f, 1.6f, 2, 2.5f, 3.15f, 4, 5, 6.3f, 8, 10, 12.5f};
    for (int b = 0; b < 12; ++b) EXPECT_FLOAT_EQ(a.GetBandNominalCentre(b), expected[b]) << b;
    EXPECT_FLOAT_EQ(a.GetBandNominalCentre(30), 1000.0f);
    EXPECT_NEAR(a.GetBandCentre(30), 1000.0f, 0.01f);
    EXPECT_FLOAT_EQ(a.GetBandNominalCentre(43), 20000.0f);
}

TEST(SpectralDataBands, EdgeWeightsStayWithinOneBin) {
    // 40 kHz: the top octave band's upper edge (22.4 kHz) lies beyond 20 kHz.
    for (std::int16_t r : {1, 3}) {
        const ProcessingSettings p = Settings(1024, 40000);
        const ScalingSettings s = Scaling(1, 2, r);
        SpectralData a(&p, &s, 0, false);
        ASSERT_GT(a.GetBandUpperEdge(static_cast<int>(a.GetNumBands()) - 1), a.GetMaxFrequency());
        for (int b = 0; b < static_cast<int>(a.GetNumBands()); ++b) {
            const SpectralData::BandBins map = a.GetBandBins(b);
            ASSERT_GE(map.firstWeight, 0.0f) << b;
            ASSERT_LE(map.firstWeight, 1.0f) << b;
            ASSERT_GE(map.lastWeight, 0.0f) << b;
            ASSERT_LE(map.lastWeight, 1.0f) << b;
        }
        // The top band holds the whole last bin.
        EXPECT_EQ(a.GetBandBins(static_cast<int>(a.GetNumBands()) - 1).lastWeight, 1.0f);
    }
}

// The range of band mode starts at the first band whose last bin lies at
// least two above its first.
TEST(SpectralDataBands, RangeStartsAtTheFirstBandTwoBinsWide) {
    const ProcessingSettings p = Settings(1024, 51200);  // 50 Hz bins
    const ScalingSettings s = Scaling(1, 2, 1);
    const SpectralData a(&p, &s, 0, false);
    // Band 6, 44.7 to 89.2 Hz: bins 1 and 2. Band 7, 89.2 to 178.0 Hz
    // (10^1.8 x 2^0.5, 10^2.1 x 2^0.5): bins 2 to 4.
    EXPECT_EQ(a.GetBandBins(6).last, a.GetBandBins(6).first + 1);
    EXPECT_EQ(a.GetBandBins(7).last, a.GetBandBins(7).first + 2);
    EXPECT_EQ(a.GetFirstBin(), 7u);
    EXPECT_NEAR(a.GetStartFrequency(), 89.2308f, 1e-3f);
}

// Peaks and a level offset of band mode leave out the bands below the first
// two bins wide, and the peak search stops before the last band of its range.
TEST(SpectralDataBands, PeaksAndOffsetFromTheFirstBandTwoBinsWide) {
    const ProcessingSettings p = Settings(1024, 51200);  // 50 Hz bins
    const ScalingSettings s = Scaling(1, 2, 1);
    SpectralData a(&p, &s, 0, false);
    float* frame = a.GetFrameBuffer();
    for (std::uint32_t k = 0; k < a.GetNumBins(); ++k) frame[2 * k] = 1.0f;  // wider bands are louder
    frame[2 * 1] = 10.0f;  // bin 1 (50 Hz): bands 5 and 6 louder than any other
    a.AddSpectrumFrame(0);
    struct Case {
        int first, last;
        float frequency;
    };
    const Case cases[] = {{0, 9, 250.0f}, {7, 12, 2000.0f}, {10, 10, 1000.0f}};
    for (const Case& c : cases) {
        float frequency = -1.0f, amplitude = 0.0f;
        a.FindPeaks(c.first, c.last, &frequency, &amplitude, 0);
        EXPECT_EQ(frequency, c.frequency) << c.first << ".." << c.last;
    }
    const float band6 = a.GetAmplitudeInUnits(6, 0), band7 = a.GetAmplitudeInUnits(7, 0);
    a.ApplyLevelOffset(3.0f, nullptr);
    EXPECT_EQ(a.GetAmplitudeInUnits(6, 0), band6);
    EXPECT_NEAR(a.GetAmplitudeInUnits(7, 0), band7 + 3.0f, 1e-5f);
}

TEST(SpectralDataBands, BandLevelHoldsTheBinsPowerAndNormalizingDividesByWidth) {
    const ProcessingSettings p = Settings(1024, 51200);  // 50 Hz bins
    const ScalingSettings s = Scaling(1, 2, 1);
    SpectralData a(&p, &s, 0, false);
    float* frame = a.GetFrameBuffer();
    for (std::uint32_t k = 0; k < a.GetNumBins(); ++k) frame[2 * k] = 1.0f;  // power 1 in every bin
    a.AddSpectrumFrame(0);
    const int band = 10;  // 1 kHz: 707 to 1414 Hz, about 14 bins
    const SpectralData::BandBins map = a.GetBandBins(band);
    // The lower edge 10^2.7 x 2^0.5 = 708.786 Hz lies in bin 14 (675 to 725
    // Hz), 0.3243 of it above the edge; the upper edge 1000 x 2^0.5 =
    // 1414.214 Hz in bin 28 (1375 to 1425 Hz), 0.7843 of it below.
    EXPECT_EQ(map.first, 14u);
    EXPECT_NEAR(map.firstWeight, 0.32428, 1e-4);
    EXPECT_EQ(map.last, 28u);
    EXPECT_NEAR(map.lastWeight, 0.78427, 1e-4);
    const double width = map.last - map.first - 1.0 + map.firstWeight + map.lastWeight;
    EXPECT_NEAR(a.GetAmplitudeInUnits(band, 0), 10.0 * std::log10(width), 1e-3);
    a.ComputeBandLevels(1, 0);
    EXPECT_NEAR(a.GetAmplitudeInUnits(band, 0), 0.0, 1e-3);
}

TEST(SpectralDataWeighting, TablesHoldTheStandardValues) {
    std::uint32_t count = 0;
    auto levelAt = [](int type, float hz) {
        std::uint32_t n = 0;
        const SplinePoint* table = SpectralData::WeightingTable(type, &n);
        for (std::uint32_t i = 0; i < n; ++i)
            if (std::fabs(table[i].x - hz) < 0.01f * hz) return table[i].y;
        ADD_FAILURE() << "no point at " << hz;
        return 0.0f;
    };
    ASSERT_NE(SpectralData::WeightingTable(1, &count), nullptr);
    EXPECT_EQ(count, 37u);
    SpectralData::WeightingTable(3, &count);
    EXPECT_EQ(count, 37u);
    EXPECT_EQ(SpectralData::WeightingTable(0, &count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_FLOAT_EQ(levelAt(1, 1000), 0.0f);
    EXPECT_FLOAT_EQ(levelAt(1, 100), -19.1f);
    EXPECT_FLOAT_EQ(levelAt(1, 10000), -2.5f);
    EXPECT_FLOAT_EQ(levelAt(1, 10), -70.4f);
    EXPECT_FLOAT_EQ(levelAt(1, 19950), -9.3f);
    EXPECT_FLOAT_EQ(levelAt(3, 31.62f), -3.0f);
    EXPECT_FLOAT_EQ(levelAt(3, 10), -14.3f);
    EXPECT_FLOAT_EQ(levelAt(3, 19950), -11.2f);
    // B: the 25 points as given, from (10, -37.0) to (20000, -10.0).
    const SplinePoint* b = SpectralData::WeightingTable(2, &count);
    ASSERT_EQ(count, 25u);
    const float bTable[25][2] = {{10, -37.0f},  {20, -24.0f},   {30, -17.0f},   {40, -13.0f},   {50, -11.5f},
                                 {60, -10.0f},  {70, -8.5f},    {80, -7.2f},    {90, -6.3f},    {100, -5.4f},
                                 {200, -2.0f},  {300, -0.8f},   {400, -0.5f},   {500, 0.0f},    {700, 0.0f},
                                 {1000, 0.0f},  {2000, 0.0f},   {3000, 0.0f},   {4000, -0.5f},  {5000, -0.8f},
                                 {6000, -1.2f}, {7000, -2.0f},  {8000, -3.0f},  {10000, -5.0f}, {20000, -10.0f}};
    for (std::uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(b[i].x, bTable[i][0]) << i;
        EXPECT_EQ(b[i].y, bTable[i][1]) << i;
    }
    // Ascending frequencies, as the spline needs.
    for (int type = 1; type <= 3; ++type) {
        const SplinePoint* table = SpectralData::WeightingTable(type, &count);
        for (std::uint32_t i = 1; i < count; ++i) ASSERT_GT(table[i].x, table[i - 1].x) << type << " " << i;
    }
}

TEST(SpectralDataWeighting, CurvesOnTheBins) {
    const ProcessingSettings p = Settings(1024, 51200);  // 50 Hz bins: 100 Hz is bin 2, 1 kHz bin 20
    ScalingSettings s = Scaling(1);
    s.StandardWeighting = 1;
    SpectralData a(&p, &s, 0, false);
    ASSERT_NE(a.GetWeightingCurve(), nullptr);
    EXPECT_NEAR(a.GetWeightingCurve()[20], 1.0f, 1e-4f);
    EXPECT_NEAR(a.GetWeightingCurve()[2], std::pow(10.0, -19.1 / 20.0), 1e-4);
    EXPECT_NEAR(a.GetWeightingCurve()[200], std::pow(10.0, -2.5 / 20.0), 1e-4);  // 10 kHz
    // The weighted total of a flat spectrum undoes the built-in A and applies C.
    float* frame = a.GetFrameBuffer();
    for (std::uint32_t k = 0; k < a.GetNumBins(); ++k) frame[2 * k] = a.GetWeightingCurve()[k];
    a.AddSpectrumFrame(0);
    const int bin1k = 20;
    EXPECT_NEAR(a.GetTotalPower(bin1k, bin1k, 1, 0), 10.0 * std::log10(WindowNoiseBandwidthFactor(4)), 1e-3);
    // The table point is at 199.5 Hz.
    EXPECT_NEAR(a.GetTotalPower(4, 4, 1, 1), -10.9 + 10.0 * std::log10(WindowNoiseBandwidthFactor(4)), 0.05);

    s.StandardWeighting = 0;
    SpectralData plain(&p, &s, 0, false);
    EXPECT_EQ(plain.GetWeightingCurve(), nullptr);

    // Flat beyond the table's ends: its first level from 0 Hz to 10 Hz, its
    // last from 39810 Hz to 96 kHz.
    const ProcessingSettings wide = Settings(8192, 192000);  // bins of 23.4375 Hz
    s.StandardWeighting = 1;
    SpectralData a192(&wide, &s, 0, false);
    ASSERT_NE(a192.GetWeightingCurve(), nullptr);
    EXPECT_NEAR(a192.GetWeightingCurve()[0], 3.019952e-4f, 1e-9f);  // 10^(-70.4 / 20)
    const std::uint32_t at39810 = 1699;                               // 39810 / 23.4375 = 1698.6
    for (const std::uint32_t bin : {at39810, at39810 + 1, a192.GetNumBins() - 1}) {
        EXPECT_NEAR(a192.GetWeightingCurve()[bin], 0.1f, 1e-6f) << bin;  // -20 dB
    }
}

class SpectralDataCompensation : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = m_folder.Path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    SpectralData Make(const std::string& path) {
        m_scaling.MicCompEnable = 1;
        m_scaling.MicCompFilename = path;
        return SpectralData(&m_settings, &m_scaling, 0, true);
    }

    vantorel::test::TempFolder m_folder;
    vantorel::test::MessageBoxRecorder m_boxes;
    ProcessingSettings m_settings = Settings(1024, 51200);  // 50 Hz bins
    ScalingSettings m_scaling = Scaling(1);
};

TEST_F(SpectralDataCompensation, LinearCurveBetweenThePointsFlatOutside) {
    const std::string path = Write("mic.txt", "; microphone 1234\r\n;Spline Off\r\n100\t0\r\n1000 2\r\n10000\t0\r\n");
    const SpectralData a = Make(path);
    ASSERT_NE(a.GetMicCompensation(), nullptr);
    EXPECT_TRUE(m_boxes.Shown().empty());
    auto db = [&](int bin) { return 20.0 * std::log10(a.GetMicCompensation()[bin]); };
    EXPECT_NEAR(db(1), 0.0, 1e-4);     // 50 Hz
    EXPECT_NEAR(db(11), 1.0, 1e-4);    // 550 Hz, half way up
    EXPECT_NEAR(db(20), 2.0, 1e-4);    // 1 kHz
    EXPECT_NEAR(db(110), 1.0, 1e-4);   // 5.5 kHz, half way down
    EXPECT_NEAR(db(300), 0.0, 1e-4);   // 15 kHz
}

TEST_F(SpectralDataCompensation, RefusedFilesLeaveNoCompensation) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    } cases[] = {
        {"title.txt", "Microphone response\n100 0\n1000 2\n10000 0\n", "INSUFFICIENT_TABLE_ENTRIES"},
        {"two.txt", "100 0\n1000 2\n", "INSUFFICIENT_TABLE_ENTRIES"},
        {"back.txt", "1000 0\n100 2\n10000 0\n", "TABLE_NOT_ASCENDING"},
        {"negative.txt", "-10 0\n100 2\n10000 0\n", "TABLE_NOT_ASCENDING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = m_boxes.Shown().size();
        const SpectralData a = Make(Write(c.name, c.text));
        EXPECT_EQ(a.GetMicCompensation(), nullptr);
        ASSERT_EQ(m_boxes.Shown().size(), before + 1);
        EXPECT_EQ(m_boxes.Shown().back().text, c.message);
        EXPECT_EQ(m_boxes.Shown().back().caption, "Vantorel");
    }
    const std::string missing = (m_folder.Path() / "none%s.txt").string();
    const SpectralData a = Make(missing);
    EXPECT_EQ(a.GetMicCompensation(), nullptr);
    ASSERT_FALSE(m_boxes.Shown().empty());
    EXPECT_EQ(m_boxes.Shown().back().text, "Failure opening mic compensation file: " + missing);
}

// "nan" and "inf" read as numbers: a frequency that is not finite or a level
// that is not a number ends the table like text; an infinite level is held
// to 240 dB. No bin is left without a finite factor.
TEST_F(SpectralDataCompensation, NumbersWithoutAValueEndTheTable) {
    struct Case {
        const char* name;
        const char* text;
        bool accepted;
    } cases[] = {
        {"nan-frequency.txt", "100 0\n1000 2\n10000 0\nnan 3\n20000 1\n", true},
        {"inf-frequency.txt", "100 1\n200 2\n1000 3\ninf 5\n", true},
        {"first-nan.txt", "nan 1\n100 2\n1000 3\n10000 4\n", false},
        {"nan-level.txt", "100 nan\n1000 2\n10000 0\n20000 1\n", false},
        {"inf-level.txt", "100 0\n1000 inf\n10000 -inf\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpectralData a = Make(Write(c.name, c.text));
        if (!c.accepted) {
            EXPECT_EQ(a.GetMicCompensation(), nullptr);
            continue;
        }
        ASSERT_NE(a.GetMicCompensation(), nullptr);
        for (std::uint32_t k = 0; k < a.GetNumBins(); ++k) {
            const float factor = a.GetMicCompensation()[k];
            ASSERT_TRUE(std::isfinite(factor) && factor > 0.0f) << k;
            ASSERT_LE(std::fabs(20.0 * std::log10(factor)), 240.001) << k;
        }
    }
}

TEST_F(SpectralDataCompensation, LineOver127CharactersGoesOnAsTheNextLine) {
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        // The rest of a long comment is read as a line of text: the table ends.
        {"long-comment.txt", "100 0\n1000 2\n;" + std::string(140, 'c') + "\n10000 0\n", false},
        // A point padded to 127 characters is read whole.
        {"127.txt", "100 0\n1000 2\n10000" + std::string(127 - 7, ' ') + "0\n", true},
        // Its level past the 127th character is read as a line of its own, and
        // only one number is there: the point is lost and the table ends.
        {"128.txt", "100 0\n1000 2\n10000" + std::string(127 - 5, ' ') + "0\n20000 1\n", false},
        // A comment whose rest holds two numbers: they are a point.
        {"split-point.txt", "100 0\n1000 2\n;" + std::string(126, 'c') + "10000 0\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpectralData a = Make(Write(c.name, c.text));
        EXPECT_EQ(a.GetMicCompensation() != nullptr, c.accepted);
    }
}

// A level beyond 240 dB either way is held there; a first point at 0 Hz
// is no negative frequency.
TEST_F(SpectralDataCompensation, LevelsHeldTo240DecibelsFromZeroHertz) {
    struct Case {
        float level;
        double db;
    };
    const Case cases[] = {{239.0f, 239.0}, {240.0f, 240.0}, {250.0f, 240.0}, {-250.0f, -240.0}, {-240.0f, -240.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const std::string level = std::to_string(c.level);
        const SpectralData a = Make(Write("limit.txt", "0 0\n1000 " + level + "\n10000 " + level + "\n"));
        ASSERT_NE(a.GetMicCompensation(), nullptr);
        EXPECT_NEAR(20.0 * std::log10(a.GetMicCompensation()[300]), c.db, 1e-3);  // 15 kHz
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// The reading stops after 524288 points: a point after them is not read.
TEST_F(SpectralDataCompensation, ReadsAtMost524288Points) {
    struct Case {
        std::size_t pointsBefore;  // at 1 Hz, 0 dB, before (10000 Hz, 20 dB)
        double db;                 // at 15 kHz
    };
    const Case cases[] = {{524287, 20.0}, {524288, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointsBefore);
        std::string text = ";spline off\n";
        text.reserve(c.pointsBefore * 4 + 32);
        for (std::size_t i = 0; i < c.pointsBefore; ++i) text += "1 0\n";
        text += "10000 20\n";
        const SpectralData a = Make(Write("many.txt", text));
        ASSERT_NE(a.GetMicCompensation(), nullptr);
        EXPECT_NEAR(20.0 * std::log10(a.GetMicCompensation()[300]), c.db, 1e-4);
    }
}

TEST_F(SpectralDataCompensation, RepeatedFrequencyIsAccepted) {
    const SpectralData a = Make(Write("repeat.txt", "100 0\n1000 2\n1000 3\n10000 0\n"));
    ASSERT_NE(a.GetMicCompensation(), nullptr);
    for (std::uint32_t k = 0; k < a.GetNumBins(); ++k) ASSERT_TRUE(std::isfinite(a.GetMicCompensation()[k])) << k;
}

// ---- dual-channel results ---------------------------------------------------

TEST(SpectralDataDual, CoherenceAndTransferFunctions) {
    const ProcessingSettings p = Settings(64, 6400);
    ScalingSettings s = Scaling(0);
    SpectralData x(&p, &s, 0, false), y(&p, &s, 1, false), cross(&p, &s, 0, false), coherence(&p, &s, 0, false),
        powers(&p, &s, 0, false);
    for (std::uint32_t k = 1; k < 31; ++k) {
        x.GetFrameBuffer()[2 * k] = 0.1f * k;
        x.GetFrameBuffer()[2 * k + 1] = -0.05f * k;
        y.GetFrameBuffer()[2 * k] = 0.2f * k;  // Y = 2 X
        y.GetFrameBuffer()[2 * k + 1] = -0.1f * k;
    }
    x.AddSpectrumFrame(0);
    y.AddSpectrumFrame(0);
    cross.ComputeCrossSpectrum(x.GetComplexSpectrum(), y.GetComplexSpectrum());
    cross.AddSpectrumFrame(0);
    EXPECT_TRUE(cross.IsCrossSpectrum());
    cross.ComputeTransferFunctionFromCross(x.GetAveragedPower());
    EXPECT_NEAR(cross.GetAveragedPower()[5], 4.0f, 1e-4f);

    coherence.ComputeCrossSpectrum(x.GetComplexSpectrum(), y.GetComplexSpectrum());
    coherence.AddSpectrumFrame(1);
    coherence.ComputeCoherence(x.GetAveragedPower(), y.GetAveragedPower());
    EXPECT_NEAR(coherence.GetAveragedPower()[5], 1.0f, 1e-4f);
    EXPECT_EQ(coherence.GetAveragedPower()[0], 0.0f);  // no power: no coherence

    powers.ComputeTransferFunctionFromPowers(x.GetAveragedPower(), y.GetAveragedPower());
    EXPECT_NEAR(powers.GetAveragedPower()[5], 0.25f, 1e-5f);
    EXPECT_TRUE(powers.IsTransferFunction());

    SpectralData average(&p, &s, 0, false);
    std::vector<float> a(64, 0.0f), b(64, 0.0f);
    a[2 * 3] = 1.0f;      // (1, 0)
    b[2 * 3 + 1] = 1.0f;  // (0, 1)
    average.AverageChannelSpectra(a.data(), b.data());
    EXPECT_NEAR(std::hypot(average.GetComplexSpectrum()[6], average.GetComplexSpectrum()[7]), 1.0, 1e-6);
    EXPECT_NEAR(std::atan2(average.GetComplexSpectrum()[7], average.GetComplexSpectrum()[6]), kPi / 4, 1e-6);
}

// Each ratio only where its divisor allows: the power ratio where Gyy is
// above 0 (elsewhere the bin keeps its value), the cross transfer function
// where Gxx is above 0 (elsewhere no transfer, 0), the coherence where Gxx
// Gyy is not 0 (elsewhere none, 0). The bin's averaged cross spectrum is
// (3, 4), |Gxy|^2 = 25, and its power before the ratio 5.
TEST(SpectralDataDual, RatiosOnlyWhereTheirDivisorAllows) {
    enum Kind { Powers, Cross, Coherence };
    struct Case {
        const char* name;
        Kind kind;
        float gxx;
        float gyy;
        float ratio;
    };
    const Case cases[] = {
        {"Gxx / Gyy", Powers, 2.0f, 0.5f, 4.0f},
        {"Gyy 0", Powers, 2.0f, 0.0f, 5.0f},
        {"Gyy negative", Powers, 2.0f, -1.0f, 5.0f},
        {"Gyy the smallest", Powers, 2.0f, 1e-30f, 2e30f},
        {"|Gxy|^2 / Gxx^2", Cross, 2.5f, 0.0f, 4.0f},  // 25 / 6.25
        {"Gxx 0", Cross, 0.0f, 0.0f, 0.0f},
        {"Gxx negative", Cross, -1.0f, 0.0f, 0.0f},
        {"Gxx the smallest", Cross, 1e-10f, 0.0f, 2.5e21f},  // 25 / 1e-20
        {"|Gxy|^2 / (Gxx Gyy)", Coherence, 5.0f, 5.0f, 1.0f},
        {"Gxx 0, coherence", Coherence, 0.0f, 5.0f, 0.0f},
        {"Gyy 0, coherence", Coherence, 5.0f, 0.0f, 0.0f},
        {"Gxx Gyy negative", Coherence, -5.0f, 5.0f, -1.0f},
    };
    const ProcessingSettings p = Settings(64, 6400);
    const ScalingSettings s = Scaling(1);
    const std::uint32_t bin = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpectralData result(&p, &s, 0, false);
        result.GetFrameBuffer()[2 * bin] = 3.0f;
        result.GetFrameBuffer()[2 * bin + 1] = 4.0f;
        result.AddSpectrumFrame(0);
        ASSERT_FLOAT_EQ(result.GetAveragedPower()[bin], 25.0f);
        result.GetAveragedPower()[bin] = 5.0f;
        std::vector<float> gxx(32, 1.0f), gyy(32, 1.0f);
        gxx[bin] = c.gxx;
        gyy[bin] = c.gyy;
        switch (c.kind) {
        case Powers: result.ComputeTransferFunctionFromPowers(gxx.data(), gyy.data()); break;
        case Cross: result.ComputeTransferFunctionFromCross(gxx.data()); break;
        case Coherence: result.ComputeCoherence(gxx.data(), gyy.data()); break;
        }
        EXPECT_NEAR(result.GetAveragedPower()[bin], c.ratio, 1e-5f * std::fabs(c.ratio));
    }
}

TEST(SpectralDataDual, HeldCoherenceKeepsTheLargestRatioAndNeverExceedsOne) {
    const ProcessingSettings p = Settings(64, 6400);
    ScalingSettings s = Scaling(0);
    SpectralData coherence(&p, &s, 0, false);
    coherence.SetPeakHoldMode(4);
    std::vector<float> x(64, 0.0f), y(64, 0.0f), gxx(32, 0.0f), gyy(32, 0.0f);
    // Large cross magnitudes (100) that are no ratio.
    x[10] = 10.0f;
    y[10] = 10.0f;
    gxx[5] = 100.0f;
    gyy[5] = 100.0f;
    coherence.ComputeCrossSpectrum(x.data(), y.data());
    coherence.AddSpectrumFrame(1);
    coherence.ComputeCoherence(gxx.data(), gyy.data());
    EXPECT_NEAR(coherence.GetAveragedPower()[5], 1.0f, 1e-5f);
    gyy[5] = 400.0f;  // a lower ratio next: the held one stays
    coherence.ComputeCoherence(gxx.data(), gyy.data());
    EXPECT_NEAR(coherence.GetAveragedPower()[5], 1.0f, 1e-5f);
    coherence.ClearPeakHold();
    coherence.ComputeCoherence(gxx.data(), gyy.data());
    EXPECT_NEAR(coherence.GetAveragedPower()[5], 0.25f, 1e-5f);
}

TEST(SpectralDataAveraging, ASpectrumTakenFromAnotherAnalyserOfTheBlockAveragesAsItsOwn) {
    // The per-second analyser of a channel takes the spectrum its live
    // analyser made of the same block instead of transforming the block
    // again: it must end with exactly the values it computes itself, on its
    // own amplitude scale, and refuse a spectrum scaled another way.
    constexpr std::uint32_t n = 1024;
    const ProcessingSettings p = Settings(n, 48000);
    const TSmoothing window(n, TSmoothing::Hanning, TSmoothing::AmplitudeCorrection);
    CalibrationRecord microphone;
    microphone.IsEnabled = 1;
    microphone.RefUnits = 2;
    microphone.CalRatio = 0.5f;
    SetFieldText(microphone.LabelLog, "dB SPL");
    const ScalingSettings live = Scaling(2);
    const ScalingSettings perSecond = Scaling(1, 1);
    for (const bool calibrated : {false, true}) {
        SCOPED_TRACE(calibrated ? "calibrated" : "uncalibrated");
        SpectralData source(&p, &live, 0, false);
        SpectralData own(&p, &perSecond, 0, false);
        SpectralData taking(&p, &perSecond, 0, false);
        for (SpectralData* a : {&source, &own, &taking}) {
            a->SetPeakHoldMode(2);
            if (calibrated) a->SetEngineeringUnits(&microphone);
        }
        for (int block = 0; block < 3; ++block) {
            const std::vector<std::int32_t> samples = Sine(n, 48000, 1000.0 + 700.0 * block, 3000.0 * (block + 1));
            Analyse(source, window, samples);
            Analyse(own, window, samples);
            taking.SetFrameSamples(samples.data(), n, 0);
            ASSERT_TRUE(taking.TakeSpectrumOf(source));
            taking.AddSpectrumFrame(0);
            taking.UpdatePeakHold();
        }
        const float* taken = taking.GetAveragedPower();
        const float* computed = own.GetAveragedPower();
        ASSERT_TRUE(taken != nullptr && computed != nullptr);
        EXPECT_EQ(std::vector<float>(taken, taken + n / 2), std::vector<float>(computed, computed + n / 2));
        for (const int bin : {0, 21, 64, 300, 511}) {
            EXPECT_EQ(taking.GetAmplitudeInUnits(bin, 0), own.GetAmplitudeInUnits(bin, 0)) << bin;
            EXPECT_EQ(taking.GetPeakHoldValue(bin), own.GetPeakHoldValue(bin)) << bin;
        }
    }
    // Scaled otherwise: another size, other units, itself.
    SpectralData plain(&p, &perSecond, 0, false);
    const ProcessingSettings half = Settings(n / 2, 48000);
    SpectralData smaller(&half, &perSecond, 0, false);
    SpectralData calibratedOne(&p, &perSecond, 0, false);
    calibratedOne.SetEngineeringUnits(&microphone);
    std::vector<float> before(plain.GetFrameBuffer(), plain.GetFrameBuffer() + n);
    before[7] = 3.0f;
    plain.GetFrameBuffer()[7] = 3.0f;
    EXPECT_FALSE(plain.TakeSpectrumOf(smaller));
    EXPECT_FALSE(plain.TakeSpectrumOf(calibratedOne));
    EXPECT_FALSE(plain.TakeSpectrumOf(plain));
    EXPECT_EQ(std::vector<float>(plain.GetFrameBuffer(), plain.GetFrameBuffer() + n), before);
}

// ---- readouts -----------------------------------------------------------------

TEST(SpectralDataReadouts, FullScaleSineReadsOneHundredPercent) {
    constexpr std::uint32_t n = 1024;
    const ProcessingSettings p = Settings(n, 48000);
    const ScalingSettings s = Scaling(0);
    SpectralData a(&p, &s, 0, false);
    const TSmoothing window(n, TSmoothing::Hanning, TSmoothing::AmplitudeCorrection);
    const std::uint32_t bin = 100;
    Analyse(a, window, Sine(n, 48000, bin * a.GetBinWidth(), 32767.0));
    // The Hanning table spans N - 1 intervals, so its mean is 0.5 (N - 1) / N.
    EXPECT_NEAR(a.GetAmplitudeInUnits(bin, 0), 100.0f, 0.15f);
    EXPECT_NEAR(a.GetMaxAmplitudeInRange(0, 511), 100.0f, 0.15f);
    EXPECT_EQ(a.GetMaxAmplitudeInRange(20, 10), -999999.0f);
    EXPECT_EQ(a.GetAmplitudeInUnits(-1, 0), 0.0f);
    EXPECT_EQ(a.GetAmplitudeInUnits(512, 0), 0.0f);
    float frequency = 0, amplitude = 0;
    a.FindPeaks(0, 511, &frequency, &amplitude, 0);
    EXPECT_FLOAT_EQ(frequency, bin * a.GetBinWidth());
    EXPECT_NEAR(amplitude, 100.0f, 0.15f);
}

TEST(SpectralDataReadouts, CalibratedMicrophoneBinReadsDbSpl) {
    const ProcessingSettings p = Settings(64, 6400);
    CalibrationRecord r;
    r.IsEnabled = 1;
    r.RefUnits = 2;
    r.CalRatio = 1.0f;
    SetFieldText(r.LabelLog, "dB SPL");
    for (std::int16_t scale : {1, 0}) {
        const ScalingSettings s = Scaling(scale);
        SpectralData a(&p, &s, 0, false);
        a.SetEngineeringUnits(&r);
        AddBinPower(a, 10, 1.0f);  // 1 Pa^2
        EXPECT_NEAR(a.GetAmplitudeInUnits(10, 0), scale == 1 ? 93.9794f : 1.0f, 1e-4f);
        EXPECT_EQ(a.GetSpectralUnitName(true), scale == 1 ? "SPL" : "PA");
    }
}

// 1 unit (1 Pa, 1 V, 1 g) reads as its level re the reference of the
// channel's unit in dB, in a bin and in a band, and as 1 unit in linear
// units: the dB offset and the linear value of a band level undo each other.
TEST(SpectralDataReadouts, OneUnitReadsItsLevelReEachReference) {
    struct Case {
        const char* name;
        bool calibrated;
        std::int32_t refUnits;
        float db;
        float linear;
        const char* shortDb;
        const char* shortLinear;
    };
    const Case cases[] = {
        {"dB SPL", true, 2, 93.9794f, 1.0f, "SPL", "PA"},  // 20 log10(1 Pa / 20e-6 Pa)
        {"Pa, dB SPL", true, 8, 93.9794f, 1.0f, "SPL", "PA"},
        {"hydrophone dB re 1 uPa", true, 10, 120.0f, 1.0f, "SPL", "PA"},  // 20 log10(1 Pa / 1e-6 Pa)
        {"hydrophone Pa", true, 11, 120.0f, 1.0f, "SPL", "PA"},
        {"dB re 2.9e-9", true, 9, 170.752f, 1.0f, "log label", "linear label"},  // 180 - 20 log10(2.9)
        {"dBu", true, 7, 2.213966f, 1.0f, "log label", "linear label"},          // 20 log10(1 / 0.775)
        {"g", true, 3, 0.0f, 1.0f, "dB re 1 g", "g"},
        {"milli-g", true, 20, 0.0f, 1.0f, "dB re 1 milli-g", "milli-g"},
        {"m/s^2", true, 18, 0.0f, 1.0f, "dB re 1 m/s^2", "m/s^2"},
        {"dBV", true, 5, 0.0f, 1.0f, "log label", "linear label"},
        {"uncalibrated", false, 4, 0.0f, 100.0f, "dBr", "Pct FS"},  // percent of full scale
    };
    // Narrowband: power 1 in bin 10. Octave bands of 50 Hz bins: power 1 in
    // bin 20 (1 kHz), inside band 10.
    const ProcessingSettings narrow = Settings(64, 6400);
    const ProcessingSettings wide = Settings(1024, 51200);
    for (const Case& c : cases) {
        for (const std::int16_t freqScale : {0, 2}) {
            for (const std::int16_t ampScale : {1, 0}) {
                SCOPED_TRACE(testing::Message() << c.name << (freqScale == 2 ? ", bands" : ", bins")
                                                << (ampScale == 1 ? ", dB" : ", linear"));
                const ScalingSettings s = Scaling(ampScale, freqScale, 1);
                SpectralData a(freqScale == 2 ? &wide : &narrow, &s, 0, false);
                CalibrationRecord r;
                r.IsEnabled = c.calibrated ? 1 : 0;
                r.RefUnits = c.refUnits;
                r.CalRatio = 1.0f;
                SetFieldText(r.LabelLinear, "linear label");
                SetFieldText(r.LabelLog, "log label");
                a.SetEngineeringUnits(&r);
                AddBinPower(a, freqScale == 2 ? 20 : 10, 1.0f);
                const int index = 10;  // the bin, or the band
                if (ampScale == 1) {
                    EXPECT_NEAR(a.GetAmplitudeInUnits(index, 0), c.db, 1e-4f);
                    EXPECT_EQ(a.GetSpectralUnitName(true), c.shortDb);
                } else {
                    EXPECT_NEAR(a.GetAmplitudeInUnits(index, 0), c.linear, 1e-5f * c.linear);
                    EXPECT_EQ(a.GetSpectralUnitName(true), c.shortLinear);
                }
            }
        }
    }
}

TEST(SpectralDataReadouts, LargestOfARangeIsTheLargestBinShownOnEveryScale) {
    // The largest amplitude of a range, read in one pass over the stored
    // values, must be the largest that the bins show one by one: on the
    // linear, dB and logarithmic scales, calibrated or not, with empty bins
    // and after no frame at all.
    constexpr std::uint32_t n = 256;
    const ProcessingSettings p = Settings(n, 25600);
    CalibrationRecord microphone;
    microphone.IsEnabled = 1;
    microphone.RefUnits = 2;
    microphone.CalRatio = 0.5f;
    SetFieldText(microphone.LabelLog, "dB SPL");
    const TSmoothing window(n, TSmoothing::Hanning, TSmoothing::AmplitudeCorrection);
    std::vector<std::int32_t> samples = Sine(n, 25600, 3000.0, 9000.0);
    for (std::size_t i = 0; i < n; ++i) samples[i] += static_cast<std::int32_t>((i * 7919u) % 61u) - 30;
    const std::pair<int, int> ranges[] = {{0, 127}, {3, 40}, {17, 17}, {17, 18}, {-1, 9}, {50, 20}, {100, 127},
                                          {0, 126},  {120, 200}};
    for (const std::int16_t scale : {0, 1, 2}) {
        for (const bool calibrated : {false, true}) {
            for (const int density : {-1, 0, 1}) {  // none, power density, its root
                for (const bool analysed : {true, false}) {
                    SCOPED_TRACE(::testing::Message() << "scale " << scale << (calibrated ? " calibrated" : "")
                                                      << " density " << density << (analysed ? "" : " no frame"));
                    ScalingSettings s = Scaling(scale);
                    s.SpectralDensityFlag = density >= 0 ? 1 : 0;
                    s.SpectralDensityType = static_cast<std::int16_t>(density > 0 ? 1 : 0);
                    SpectralData a(&p, &s, 0, false);
                    if (calibrated) a.SetEngineeringUnits(&microphone);
                    if (analysed) Analyse(a, window, samples);
                    for (const auto& [first, last] : ranges) {
                        float shown = SpectralData::kEmptyRange;
                        if (last == first + 1 || first < 0) {
                            shown = a.GetAmplitudeInUnits(last, 0);
                        } else {
                            for (int i = first; i <= last; ++i) shown = std::max(shown, a.GetAmplitudeInUnits(i, 0));
                        }
                        EXPECT_EQ(a.GetMaxAmplitudeInRange(first, last), shown) << first << ".." << last;
                    }
                }
            }
        }
    }
}

TEST(SpectralDataReadouts, SilenceAndEmptyRanges) {
    const ProcessingSettings p = Settings(64, 6400);
    const ScalingSettings s = Scaling(1);
    SpectralData a(&p, &s, 0, false);
    a.AddSpectrumFrame(0);
    for (int weighting = 0; weighting <= 3; ++weighting) EXPECT_EQ(a.GetTotalPower(3, 30, 1, weighting), -999.0f);
    EXPECT_EQ(a.GetTotalPower(3, 30, 1, -1), 0.0f);
    EXPECT_EQ(SpectralData::PowerToDb(0.0f), -999.9f);
    EXPECT_EQ(SpectralData::AmplitudeToDb(-1.0f), -999.9f);
    EXPECT_EQ(a.FrequencyToBin(-10.0f), 0u);
    EXPECT_EQ(a.FrequencyToBin(1e6f), 31u);
    EXPECT_EQ(a.GetSpectralUnitName(true), "dBr");
}

TEST(SpectralDataReadouts, FindPeaksOrderAndLimits) {
    const ProcessingSettings p = Settings(128, 6400);  // 64 bins
    const ScalingSettings s = Scaling(1);
    SpectralData a(&p, &s, 0, false);
    float* frame = a.GetFrameBuffer();
    frame[2 * 2] = 5.0f;   // below bin 5: never a peak
    frame[2 * 20] = 1.0f;
    frame[2 * 40] = 2.0f;
    frame[2 * 60] = 9.0f;  // above N/2 - 6: never a peak
    a.AddSpectrumFrame(0);
    float frequency = -1, amplitude = 0;
    a.FindPeaks(0, 63, &frequency, &amplitude, 0);
    EXPECT_FLOAT_EQ(frequency, 40 * a.GetBinWidth());
    a.FindPeaks(0, 63, &frequency, &amplitude, 1);
    EXPECT_FLOAT_EQ(frequency, 20 * a.GetBinWidth());
    a.FindPeaks(0, 63, &frequency, &amplitude, 2);
    EXPECT_FLOAT_EQ(frequency, 0.0f);  // no third peak
    frequency = -1;
    a.FindPeaks(0, 63, &frequency, &amplitude, 11);
    EXPECT_FLOAT_EQ(frequency, -1.0f);
}

// A peak is a bin from 5 (and the start bin) to N/2 - 6 whose power is
// strictly above each of the five bins on either side; bin 0 when there is
// none, and index 10 is the 11th peak.
TEST(SpectralDataReadouts, FindPeaksLimitsAndNeighbours) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, float>> powers;
        int index;
        std::uint32_t bin;
    };
    const std::vector<Case> cases = {
        {"bin 5", {{5, 1.0f}}, 0, 5},
        {"bin 4", {{4, 1.0f}}, 0, 0},
        {"bin 58, N/2 - 6", {{58, 1.0f}}, 0, 58},
        {"bin 59", {{59, 1.0f}}, 0, 0},
        {"an equal bin 5 away", {{20, 1.0f}, {25, 1.0f}}, 0, 0},
        {"a lower bin 5 away", {{20, 1.0f}, {25, 0.5f}}, 1, 0},
        {"a lower bin 6 away", {{20, 1.0f}, {26, 0.5f}}, 1, 26},
        {"index 10 of one peak", {{20, 1.0f}}, 10, 0},
    };
    const ProcessingSettings p = Settings(128, 6400);  // 64 bins of 50 Hz
    const ScalingSettings s = Scaling(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpectralData a(&p, &s, 0, false);
        for (const auto& [bin, power] : c.powers) a.GetFrameBuffer()[2 * bin] = std::sqrt(power);
        a.AddSpectrumFrame(0);
        float frequency = -1.0f, amplitude = 0.0f;
        a.FindPeaks(0, 63, &frequency, &amplitude, c.index);
        EXPECT_FLOAT_EQ(frequency, 50.0f * static_cast<float>(c.bin));
    }
}

// Frequencies to bins: the nearest bin, 0 below 0 Hz, the last bin at the top
// (N/2 - 1 for anything above (N/2 - 1/2) bins); in band mode, the band
// from its lower edge up to its upper edge.
TEST(SpectralDataReadouts, FrequencyToBinNearestAndWithinTheRange) {
    const ProcessingSettings p = Settings(64, 6400);  // 32 bins of 100 Hz
    const ScalingSettings s = Scaling(1);
    const SpectralData a(&p, &s, 0, false);
    const std::pair<float, std::uint32_t> cases[] = {
        {-1.0f, 0},   {0.0f, 0},    {249.0f, 2},  {251.0f, 3},    {3149.0f, 31},
        {3160.0f, 31}, {3200.0f, 31}, {3201.0f, 31}, {100000.0f, 31},
    };
    for (const auto& [hz, bin] : cases) EXPECT_EQ(a.FrequencyToBin(hz), bin) << hz;

    const ProcessingSettings wide = Settings(8192, 48000);
    const ScalingSettings octaves = Scaling(1, 2, 1);
    const SpectralData bands(&wide, &octaves, 0, false);
    const float edge = bands.GetBandLowerEdge(10);  // 708.8 Hz, band 9's upper edge
    ASSERT_NEAR(edge, 708.786f, 1e-2f);             // 10^2.7 x 2^0.5
    EXPECT_EQ(bands.FrequencyToBin(edge), 10u);
    EXPECT_EQ(bands.FrequencyToBin(std::nextafter(edge, 0.0f)), 9u);
    const float bottom = bands.GetBandLowerEdge(0);  // 0.7071 Hz
    EXPECT_EQ(bands.FrequencyToBin(bottom), 0u);
    EXPECT_EQ(bands.FrequencyToBin(std::nextafter(bottom, 0.0f)), 0u);
    const float top = bands.GetBandUpperEdge(14);
    EXPECT_EQ(bands.FrequencyToBin(top), 14u);
    EXPECT_EQ(bands.FrequencyToBin(std::nextafter(top, 0.0f)), 14u);
}

// Held values of -99999.9 and below never count for the peak frequency.
TEST(SpectralDataReadouts, PeakHoldFrequencyIgnoresHeldValuesAtTheFloor) {
    const ProcessingSettings p = Settings(64, 6400);
    const ScalingSettings s = Scaling(1);
    SpectralData a(&p, &s, 0, false);
    a.SetPeakHoldMode(4);  // every held value -999.9
    a.ApplyLevelOffset(-99000.0f, nullptr);  // -99999.9
    ASSERT_EQ(a.GetPeakHoldValue(5), -99999.9f);
    EXPECT_EQ(a.GetPeakHoldPeakFrequency(5, 20), 0.0f);
    a.ApplyLevelOffset(0.01f, nullptr);  // -99999.89: the first of them counts
    EXPECT_EQ(a.GetPeakHoldPeakFrequency(5, 20), 500.0f);
}

// Velocity stops at the last bin of the range (bin 507 of 512 here): from
// there on it is 0. The analyser holds peaks, as the per-second ones do.
TEST(SpectralDataReadouts, VelocityEndsAtTheLastBinOfTheRange) {
    const ProcessingSettings p = Settings(1024, 51200);  // 50 Hz bins; the range ends at 25344 Hz
    const ScalingSettings s = Scaling(0);
    SpectralData a(&p, &s, 0, false);
    CalibrationRecord r;
    r.IsEnabled = 1;
    r.RefUnits = 20;  // milli-g
    r.CalRatio = 1.0f;
    a.SetEngineeringUnits(&r);
    a.SetPeakHoldMode(4);
    ASSERT_EQ(a.GetLastBin(), 507u);
    a.GetFrameBuffer()[2 * 506] = 1.0f;  // 1 milli-g
    a.GetFrameBuffer()[2 * 507] = 2.0f;
    a.AddSpectrumFrame(0);
    a.UpdatePeakHold();
    // 9.80665e-3 m/s^2 / (2 pi 25300 Hz) = 0.0616908 micrometres per second.
    EXPECT_NEAR(a.GetCheckedVelocityAtBin(506), 0.0616908f, 1e-6f);
    EXPECT_EQ(a.GetCheckedVelocityAtBin(507), 0.0f);
    EXPECT_EQ(a.GetVelocityAtBin(-1), 0.0f);
    EXPECT_NEAR(a.GetCheckedMaxVelocityInRange(500, 511), 0.0616908f, 1e-6f);
    // With the Hanning window's noise bandwidth, 10^-0.1755.
    EXPECT_NEAR(a.GetTotalVelocity(500, 511, 0), 0.0504046f, 1e-6f);
}

// Overall levels sum from the start bin (3 here) on, never below it.
TEST(SpectralDataReadouts, TotalsStartAtTheStartBin) {
    struct Case {
        std::uint32_t bin;
        int weighting;
        float total;
    };
    const Case cases[] = {
        {2, 0, -999.0f},   {3, 0, -1.755f}, {30, 0, -1.755f},  // 1 x 10^-0.1755 (Hanning)
        {2, -1, 0.0f},     {3, -1, -1.755f}, {30, -1, -1.755f},
    };
    const ProcessingSettings p = Settings(64, 6400);
    const ScalingSettings s = Scaling(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bin " << c.bin << ", weighting " << c.weighting);
        SpectralData a(&p, &s, 0, false);
        AddBinPower(a, c.bin, 1.0f);
        EXPECT_NEAR(a.GetTotalPower(0, 100, 1, c.weighting), c.total, 1e-4f);
    }
}

// The smallest amplitude from the start bin on, the lower bin of two equal;
// in band mode over bands first up to, not including, last.
TEST(SpectralDataReadouts, MinimumFromTheStartBinAndBeforeTheLastBand) {
    const ProcessingSettings p = Settings(64, 6400);
    const ScalingSettings s = Scaling(1);
    SpectralData a(&p, &s, 0, false);
    float* frame = a.GetFrameBuffer();
    for (std::uint32_t k = 0; k < 32; ++k) frame[2 * k] = 1.0f;
    frame[2 * 2] = 0.01f;  // below the start bin
    frame[2 * 20] = 0.5f;
    frame[2 * 25] = 0.5f;
    a.AddSpectrumFrame(0);
    struct Case {
        int first, last;
        float frequency;
    };
    const Case cases[] = {{0, 30, 2000.0f}, {21, 30, 2500.0f}, {0, 31, 3100.0f}};  // bin 31 holds no power
    for (const Case& c : cases) {
        float frequency = -1.0f, amplitude = 0.0f;
        a.FindMinimumInRange(c.first, c.last, &frequency, &amplitude);
        EXPECT_EQ(frequency, c.frequency) << c.first << ".." << c.last;
    }

    const ProcessingSettings wide = Settings(1024, 51200);  // 50 Hz bins
    const ScalingSettings octaves = Scaling(1, 2, 1);
    SpectralData bands(&wide, &octaves, 0, false);
    float* bins = bands.GetFrameBuffer();
    for (std::uint32_t k = 0; k < 512; ++k) bins[2 * k] = (k >= 14 && k <= 28) ? 0.0f : 1.0f;  // band 10 empty
    bands.AddSpectrumFrame(0);
    float frequency = -1.0f, amplitude = 0.0f;
    bands.FindMinimumInRange(9, 11, &frequency, &amplitude);
    EXPECT_EQ(frequency, 1000.0f);
    EXPECT_EQ(amplitude, -999.9f);
    bands.FindMinimumInRange(9, 10, &frequency, &amplitude);
    EXPECT_EQ(frequency, 500.0f);
}

// The smoothing width is held to 1 .. 15 bins: a bin's power reaches 7 bins
// either side at most.
TEST(SpectralDataReadouts, SmoothingWidthHeldToFifteenBins) {
    struct Case {
        int width;
        std::uint32_t reach;
    };
    const Case cases[] = {{-5, 0}, {0, 0}, {1, 0}, {3, 1}, {14, 6}, {15, 7}, {16, 7}, {17, 7}, {40, 7}};
    const ProcessingSettings p = Settings(64, 6400);
    const ScalingSettings s = Scaling(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        SpectralData a(&p, &s, 0, false);
        AddBinPower(a, 8, 1.0f);
        a.SmoothSpectrum(c.width);
        // The mean of 2 reach + 1 amplitudes of which one is 1.
        EXPECT_NEAR(a.GetAmplitudeInUnits(static_cast<int>(8 + c.reach), 0), -20.0 * std::log10(2.0 * c.reach + 1.0),
                    1e-4);
        EXPECT_EQ(a.GetAmplitudeInUnits(static_cast<int>(8 + c.reach + 1), 0), -999.9f);
    }
}

TEST(SpectralDataReadouts, GaussianWindowPeaksReadTheFrequencyBetweenBins) {
    // With the Gaussian window a peak's frequency comes from the log slope of
    // the power from its bin to the next: k df + df/2 + (u(P[k+1]) - u(P[k]))
    // df/2, u(x) = 2.5 ln x (1 for no power). No peak reads bin 4.
    ProcessingSettings p = Settings(128, 6400);  // 64 bins of 50 Hz
    p.SmoothingWindow[0] = TSmoothing::Gaussian;
    const ScalingSettings s = Scaling(1);
    SpectralData a(&p, &s, 0, false);
    ASSERT_FALSE(a.IsFailed());
    const double df = a.GetBinWidth();
    auto u = [](double x) { return x > 0.0 ? 2.5 * std::log(x) : 1.0; };
    struct Case {
        int index;
        double expected;
    } cases[] = {{0, 20 * df + df / 2.0 + (u(9.0) - u(16.0)) * df / 2.0},
                 {1, 40 * df + df / 2.0 + (u(0.0) - u(4.0)) * df / 2.0},
                 {2, 4 * df + df / 2.0}};
    float* frame = a.GetFrameBuffer();
    frame[2 * 19] = 2.0f;  // powers 4, 16, 9 about the larger peak
    frame[2 * 20] = 4.0f;
    frame[2 * 21] = 3.0f;
    frame[2 * 40] = 2.0f;
    a.AddSpectrumFrame(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        float frequency = -1, amplitude = 0;
        a.FindPeaks(0, 63, &frequency, &amplitude, c.index);
        EXPECT_FLOAT_EQ(frequency, static_cast<float>(c.expected));
    }
}

// ---- the per-second readouts end to end -----------------------------------------

class SpectralDataPerSecond : public testing::Test {
protected:
    static constexpr std::uint32_t kFFT = 8192;
    static constexpr std::int32_t kRate = 48000;

    // The per-second analyser of a channel as the processing chain builds it.
    std::unique_ptr<SpectralData> Make(std::int16_t ampScale, const CalibrationRecord* record) {
        m_scaling = Scaling(ampScale, ampScale == 1 ? 1 : 0);
        auto a = std::make_unique<SpectralData>(&m_settings, &m_scaling, 0, true);
        a->SetPeakHoldMode(4);
        a->SetAveragingSpeed(4, 100000.0f);
        if (record) a->SetEngineeringUnits(record);
        return a;
    }

    void Run(SpectralData& a, double hz, double fractionOfFullScale, int blocks = 4) {
        const TSmoothing window(kFFT, TSmoothing::Hanning, TSmoothing::AmplitudeCorrection);
        for (int b = 0; b < blocks; ++b)
            Analyse(a, window, Sine(kFFT, kRate, hz, 32767.0 * fractionOfFullScale, 0.7 * b));
    }

    ProcessingSettings m_settings = Settings(kFFT, kRate);
    ScalingSettings m_scaling;
};

TEST_F(SpectralDataPerSecond, CalibratedMicrophoneReadsDbSpl) {
    CalibrationRecord mic;
    mic.IsEnabled = 1;
    mic.CalCreateMode = 0;
    mic.RefUnits = 2;
    mic.RefLevel = 94.0f;
    mic.RefType = 1;
    mic.LabelType = 1;
    mic.PctFullScale = 0.5f;
    ComputeCalibrationRatio(&mic);
    const auto aOwner = Make(1, &mic);
    SpectralData& a = *aOwner;
    Run(a, 1000.0, 0.5);  // the calibrator's own level
    const int lo = static_cast<int>(a.FrequencyToBin(m_scaling.HistoryDataStartFreq));
    const int hi = static_cast<int>(a.FrequencyToBin(m_scaling.HistoryDataStopFreq));
    EXPECT_NEAR(a.GetTotalPower(lo, hi, 1, 0), 94.0f, 0.1f);
    EXPECT_NEAR(a.GetTotalPower(lo, hi, 1, 1), 94.0f, 0.1f);  // A is 0 dB at 1 kHz
    EXPECT_NEAR(a.GetTotalPower(lo, hi, 1, 3), 94.0f, 0.1f);
    EXPECT_NEAR(a.GetPeakHoldTotalPower(lo, hi, 0), 94.0f, 0.1f);
    EXPECT_NEAR(a.GetPeakHoldPeakFrequency(lo, hi), 1000.0f, a.GetBinWidth());

    // 100 Hz, 20 dB lower: A-weighting takes 19.1 dB more off.
    a.ClearAverages();
    a.ClearPeakHold();
    Run(a, 100.0, 0.05);
    EXPECT_NEAR(a.GetTotalPower(lo, hi, 1, 0), 74.0f, 0.1f);
    EXPECT_NEAR(a.GetTotalPower(lo, hi, 1, 1), 74.0f - 19.1f, 0.15f);
}

TEST_F(SpectralDataPerSecond, UncalibratedChannelReadsPercentOfFullScale) {
    const auto aOwner = Make(0, nullptr);
    SpectralData& a = *aOwner;
    const double hz = 250 * (kRate / 2.0 / (kFFT / 2));  // on a bin
    Run(a, hz, 0.5);
    const int lo = static_cast<int>(a.FrequencyToBin(m_scaling.HistoryDataStartFreq));
    const int hi = static_cast<int>(a.FrequencyToBin(m_scaling.HistoryDataStopFreq));
    EXPECT_NEAR(a.GetMaxAmplitudeInRange(lo, hi), 50.0f, 0.05f);
    EXPECT_NEAR(a.GetTotalPower(lo, hi, 0, -1), 50.0f, 0.2f);
    EXPECT_NEAR(a.GetPeakHoldMaxInRange(lo, hi), 50.0f, 0.05f);
}

TEST_F(SpectralDataPerSecond, AccelerometerReadsVelocity) {
    CalibrationRecord accelerometer;
    accelerometer.IsEnabled = 1;
    accelerometer.RefUnits = 20;  // milli-g
    accelerometer.CalRatio = 1000.0f;
    accelerometer.LabelType = 0;
    const auto aOwner = Make(0, &accelerometer);
    SpectralData& a = *aOwner;
    const float hz = 27 * static_cast<float>(kRate / 2.0 / (kFFT / 2));  // on a bin, about 158 Hz
    Run(a, hz, 0.5);                                                      // 500 milli-g peak
    const int lo = static_cast<int>(a.FrequencyToBin(m_scaling.HistoryDataStartFreq));
    const int hi = static_cast<int>(a.FrequencyToBin(m_scaling.HistoryDataStopFreq));
    EXPECT_NEAR(a.GetCheckedMaxVelocityInRange(lo, hi), AccelerationToVelocity(500.0f, hz), 2.0f);
    EXPECT_NEAR(AccelerationToVelocity(500.0f, hz), 4935.0f, 5.0f);
    EXPECT_NEAR(a.GetPeakHoldTotalPower(lo, hi, 0), 500.0f, 2.0f);

    accelerometer.RefUnits = 18;  // m/s^2: converted to milli-g first
    accelerometer.CalRatio = 9.80665f;
    const auto metricOwner = Make(0, &accelerometer);
    SpectralData& metric = *metricOwner;
    Run(metric, hz, 0.5);
    EXPECT_NEAR(metric.GetCheckedMaxVelocityInRange(lo, hi), AccelerationToVelocity(500.0f, hz), 2.0f);
}

}  // namespace
