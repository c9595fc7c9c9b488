// The analysers of the monitoring chain, block after block, against the
// values they gave before their per-bin loops were made fast: every readout
// a second is built from, the overall level, and a sample of the bins of
// every spectrum the plots draw. dB values must agree within 0.001 dB,
// linear values within the same share (1.2e-4), frequencies and bins exactly.
//
// VANTOREL_WRITE_MONITORING_REFERENCE=<file> writes the values instead, a
// line each: the kind and the value (the test names them in the same order).

#include "engine/SpectralData.h"

#include "engine/Smoothing.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kRate = 192000;
constexpr std::int32_t kFFT = 8192;
constexpr int kBinStride = 257;

struct Value {
    std::string name;
    char kind;  // 'd' dB, 'l' linear, 'x' exact
    double value;
};

struct Chain {
    const char* name;
    std::int16_t ampScale;
    std::int16_t freqScale;
    std::int16_t standardWeighting;
    std::int16_t totalWeighting;
    std::int32_t refUnits;  // 0: uncalibrated
    bool density;
};

const Chain kChains[] = {
    {"microphone dB SPL A", 1, 0, 0, 1, 2, false},
    {"microphone bands", 1, 2, 0, 1, 2, false},
    {"microphone A built in", 1, 1, 1, 3, 2, false},
    {"accelerometer milli-g", 0, 0, 0, 0, 20, false},
    {"uncalibrated log magnitude", 2, 0, 0, 2, 0, false},
    {"uncalibrated density", 1, 0, 0, 0, 0, true},
};

// The block of a second: tone and noise, noise, silence, a loud tone.
std::vector<float> Block(int index) {
    std::mt19937 gen(static_cast<unsigned>(100 + index));
    std::normal_distribution<float> noise(0.0f, 20000.0f);
    std::vector<float> block(kFFT);
    for (std::int32_t i = 0; i < kFFT; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        if (index == 0 || index == 4) v = 2e6 * std::sin(2.0 * 3.14159265358979 * 1000.0 * t) + noise(gen);
        if (index == 1) v = noise(gen);
        if (index == 3) v = 8e6 * std::sin(2.0 * 3.14159265358979 * 3150.0 * t + 0.4);
        block[static_cast<std::size_t>(i)] = static_cast<float>(v);
    }
    return block;
}

// The weighted totals of every analyser and range the chains read, taken
// one weighting at a time and all four in one pass.
struct WeightedTotals {
    std::string name;
    std::array<float, 4> separate;
    std::array<float, 4> onePass;
};

std::vector<WeightedTotals>& OnePassTotals() {
    static std::vector<WeightedTotals> totals;
    return totals;
}

void CollectWeightedTotals(const std::string& prefix, SpectralData& a, int lo, int hi) {
    // The history range, one whose bins end in a tail of less than eight,
    // an empty one, ones beyond either end, and a single bin.
    const int ranges[][2] = {{lo, hi}, {lo + 1, lo + 12}, {hi, lo}, {-5, 3}, {hi - 2, 1 << 20}, {lo, lo}};
    for (const auto& range : ranges) {
        WeightedTotals t;
        t.name = prefix + " " + std::to_string(range[0]) + ".." + std::to_string(range[1]);
        for (int w = 0; w <= 3; ++w) t.separate[static_cast<std::size_t>(w)] = a.GetTotalPower(range[0], range[1], 1, w);
        t.onePass = a.GetWeightedTotalPowers(range[0], range[1], 1);
        OnePassTotals().push_back(t);
        // And in rms.
        t.name += " rms";
        for (int w = 0; w <= 3; ++w) t.separate[static_cast<std::size_t>(w)] = a.GetTotalPower(range[0], range[1], 0, w);
        t.onePass = a.GetWeightedTotalPowers(range[0], range[1], 0);
        OnePassTotals().push_back(t);
    }
}

void Collect(std::vector<Value>& out, const std::string& prefix, SpectralData& a, int lo, int hi) {
    CollectWeightedTotals(prefix, a, lo, hi);
    const bool db = a.GetAmpScaleType() == 1;
    const char kind = db ? 'd' : 'l';
    out.push_back({prefix + " overall", kind, a.GetOverallLevel()});
    out.push_back({prefix + " peak bin", 'x', static_cast<double>(a.GetPeakBin())});
    out.push_back({prefix + " peak frequency", 'x', a.GetPeakHoldPeakFrequency(lo, hi)});
    for (int w = -1; w <= 3; ++w) {
        const float total = a.GetTotalPower(lo, hi, 1, w);
        // A total with a scale of 1 is in dB whatever the analyser shows.
        out.push_back({prefix + " total " + std::to_string(w), 'd', total});
    }
    for (int w = 0; w <= 3; ++w) out.push_back({prefix + " held total " + std::to_string(w), kind, a.GetPeakHoldTotalPower(lo, hi, w)});
    out.push_back({prefix + " max velocity", 'l', a.GetCheckedMaxVelocityInRange(lo, hi)});
    out.push_back({prefix + " max amplitude", kind, a.GetMaxAmplitudeInRange(lo, hi)});
    out.push_back({prefix + " held max", kind, a.GetPeakHoldMaxInRange(lo, hi)});
    const int entries = a.GetFreqScaleType() == 2 ? static_cast<int>(a.GetNumBands()) : static_cast<int>(a.GetNumBins());
    const int stride = a.GetFreqScaleType() == 2 ? 3 : kBinStride;
    for (int i = 1; i < entries; i += stride) {
        const std::string at = prefix + " [" + std::to_string(i) + "]";
        out.push_back({at + " amplitude", kind, a.GetAmplitudeInUnits(i, 0)});
        out.push_back({at + " latest", kind, a.GetAmplitudeInUnits(i, 1)});
        out.push_back({at + " held", kind, a.GetPeakHoldValue(i)});
        if (a.GetFreqScaleType() != 2) out.push_back({at + " power", 'l', a.GetAveragedPower()[i]});
    }
}

std::vector<Value> RunChains() {
    platform::SettableClock clock(1714640000);
    platform::ScopedClock installed(clock);
    std::vector<Value> out;
    for (const Chain& chain : kChains) {
        ProcessingSettings p;
        p.Format = SampleFormat(kRate, 1, 3);
        p.FFTsize = kFFT;
        p.DecimationRatio = 1;
        p.SpanFactor = 1.0f;
        p.AverageType[0] = 0;
        p.AverageBlocks[0] = 4;
        p.SmoothingWindow[0] = TSmoothing::Hanning;
        ScalingSettings s;
        s.AmpScaleType = chain.ampScale;
        s.FreqScaleType = chain.freqScale;
        s.OctaveNumber = 3;
        s.StandardWeighting = chain.standardWeighting;
        s.TotalPowerWeighting = chain.totalWeighting;
        s.SpectralDensityFlag = chain.density ? 1 : 0;
        s.SpectralDensityType = 1;
        s.HistoryDataStartFreq = 20.0f;
        s.HistoryDataStopFreq = 90000.0f;
        CalibrationRecord record;
        record.IsEnabled = chain.refUnits != 0 ? 1 : 0;
        record.RefUnits = chain.refUnits;
        record.CalRatio = chain.refUnits == 20 ? 50000.0f : 2.835f;
        record.LabelType = 1;

        SpectralData live(&p, &s, 0, false);
        live.SetEngineeringUnits(&record);
        live.SetPeakHoldMode(2);
        SpectralData second(&p, &s, 0, false);
        second.SetEngineeringUnits(&record);
        second.SetPeakHoldMode(4);
        second.SetAveragingSpeed(4, 100000.0f);
        const TSmoothing window(kFFT, TSmoothing::Hanning,
                                chain.freqScale == 2 || chain.density ? TSmoothing::EnergyCorrection
                                                                      : TSmoothing::AmplitudeCorrection);
        const int lo = static_cast<int>(second.FrequencyToBin(s.HistoryDataStartFreq));
        const int hi = static_cast<int>(second.FrequencyToBin(s.HistoryDataStopFreq));
        for (int b = 0; b < 5; ++b) {
            const std::vector<float> block = Block(b);
            for (SpectralData* a : {&live, &second}) {
                a->SetFrameSamples(block.data(), static_cast<std::uint32_t>(block.size()));
                window.ApplyWindow(a->GetFrameBuffer());
                a->ComputeSpectrum();
                a->AddSpectrumFrame(0);
                a->UpdatePeakHold();
            }
            const std::string prefix = std::string(chain.name) + " block " + std::to_string(b);
            Collect(out, prefix + " live", live, lo, hi);
            Collect(out, prefix + " second", second, lo, hi);
            if (b == 1) {
                // A second ends: the per-second analyser starts again.
                second.ClearAverages();
                second.ClearPeakHold();
            }
            clock.Advance(b == 2 ? 6000 : 100);  // after block 2 the live hold decays
        }
    }
    return out;
}

const std::vector<Value>& ChainValues() {
    static const std::vector<Value> values = RunChains();
    return values;
}

double ValueNamed(const std::string& name) {
    for (const Value& v : ChainValues()) {
        if (v.name == name) return v.value;
    }
    ADD_FAILURE() << "no value " << name;
    return 0.0;
}

// The reference above holds what the chain gave; these values are worked out
// here from the samples alone, so that a reference written from a wrong chain
// does not pass: a plain transform with a Hann window scaled to a mean of 1,
// the calibration to pascals (or milli-g) rms, and dB SPL re 20 micro-Pa.
TEST(SpectralDataMonitoring, ChainAgreesWithLevelsWorkedOutFromTheSamples) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kFullScale = 8388608.0;  // 24-bit samples
    constexpr double kPascalRms = 2.835 / kFullScale / 1.4142135623730951;
    constexpr double kMilliGRms = 50000.0 / kFullScale / 1.4142135623730951;
    const double dbSpl20uPa = 20.0 * std::log10(1.0 / 20e-6);
    const std::vector<float> block = Block(0);
    // Peak amplitude of the tone seen in bin k.
    auto binAmplitude = [&](int k) {
        double re = 0.0, im = 0.0;
        for (std::int32_t i = 0; i < kFFT; ++i) {
            const double w = 1.0 - std::cos(2.0 * kPi * i / kFFT);
            const double phase = 2.0 * kPi * static_cast<double>((static_cast<std::int64_t>(k) * i) % kFFT) / kFFT;
            re += w * block[static_cast<std::size_t>(i)] * std::cos(phase);
            im -= w * block[static_cast<std::size_t>(i)] * std::sin(phase);
        }
        return 2.0 * std::hypot(re, im) / kFFT;
    };
    double peak = 0.0;
    int peakBin = 0;
    for (int k = 38; k <= 48; ++k) {
        if (const double a = binAmplitude(k); a > peak) {
            peak = a;
            peakBin = k;
        }
    }
    ASSERT_EQ(peakBin, 43);  // 1000 Hz lies at bin 42.67 of 23.4375 Hz
    double meanSquare = 0.0;
    for (const float x : block) meanSquare += static_cast<double>(x) * x;
    meanSquare /= kFFT;

    const std::string mic = "microphone dB SPL A block ";
    EXPECT_EQ(ValueNamed(mic + "0 live peak frequency"), 43 * 192000.0 / 8192.0);
    EXPECT_NEAR(ValueNamed(mic + "0 live max amplitude"), 20.0 * std::log10(peak * kPascalRms) + dbSpl20uPa, 0.01);
    EXPECT_NEAR(ValueNamed("accelerometer milli-g block 0 live max amplitude"), peak * kMilliGRms,
                1e-3 * peak * kMilliGRms);
    // The whole band holds the block's power; the window's noise bandwidth
    // is taken as -1.755 dB, 0.009 dB off Hann's 1.5 bins.
    EXPECT_NEAR(ValueNamed(mic + "0 live total -1"), 10.0 * std::log10(meanSquare * kPascalRms * kPascalRms * 2.0) + dbSpl20uPa,
                0.02);
    // The per-second analyser starts again after block 1: block 3's tone
    // (8e6, 3150 Hz) is averaged with the silent block 2, half its power.
    const double tone = 8e6 * kPascalRms;
    EXPECT_NEAR(ValueNamed(mic + "3 second total -1"), 20.0 * std::log10(tone) + dbSpl20uPa - 10.0 * std::log10(2.0),
                0.02);
}

TEST(SpectralDataMonitoring, WeightedTotalsInOnePassAreTheSeparateTotals) {
    ASSERT_FALSE(ChainValues().empty());
    ASSERT_GE(OnePassTotals().size(), 6u * 5u * 2u * 12u);
    bool someLevel = false;
    for (const WeightedTotals& t : OnePassTotals()) {
        for (std::size_t w = 0; w < 4; ++w) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(t.onePass[w]), std::bit_cast<std::uint32_t>(t.separate[w]))
                << t.name << ", weighting " << w << ": " << t.onePass[w] << " against " << t.separate[w];
            someLevel |= t.separate[w] != SpectralData::kEmptyWeightedTotal;
        }
    }
    EXPECT_TRUE(someLevel);
}

TEST(SpectralDataMonitoring, ChainGivesWhatItGaveBefore) {
    const std::vector<Value>& values = ChainValues();
    if (const char* file = std::getenv("VANTOREL_WRITE_MONITORING_REFERENCE")) {
        std::ofstream out(file);
        for (const Value& v : values) {
            char number[64];
            std::snprintf(number, sizeof number, "%.9g", v.value);
            out << v.kind << '\t' << number << '\n';
        }
        GTEST_SKIP() << "reference written to " << file;
    }
    std::ifstream in(std::string(VANTOREL_TEST_DATA_DIR) + "/monitoring-reference.txt");
    ASSERT_TRUE(in.good());
    std::size_t i = 0;
    double worstDb = 0.0;
    for (std::string line; std::getline(in, line); ++i) {
        ASSERT_LT(i, values.size());
        std::istringstream fields(line);
        std::string kind, number;
        std::getline(fields, kind, '\t');
        std::getline(fields, number, '\t');
        const double expected = std::strtod(number.c_str(), nullptr);
        const Value& v = values[i];
        SCOPED_TRACE(v.name);
        if (kind == "d") {
            ASSERT_NEAR(v.value, expected, 0.001);
            worstDb = std::max(worstDb, std::fabs(v.value - expected));
        } else if (kind == "l") {
            ASSERT_NEAR(v.value, expected, 1.2e-4 * std::fabs(expected) + 1e-30);
        } else {
            ASSERT_EQ(v.value, expected);
        }
    }
    EXPECT_EQ(i, values.size());
    RecordProperty("worst_db_difference", std::to_string(worstDb));
}

}  // namespace
