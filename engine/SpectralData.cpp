// SpectralData: set-up, frames, averaging and peak hold.

#include "engine/SpectralData.h"

#include "engine/FFT.h"
#include "engine/SpectralLoops.h"
#include "engine/Units.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// 1 / sqrt(2), which turns the peak amplitude of a sine into its rms value.
constexpr double kSqrtHalf = 0.7071067811865;

// Longest linear average kept as stored frames; longer ones run as a running
// mean.
constexpr std::int32_t kMaxStoredFrames = 999;

void CopyLabel(char (&field)[60], const char* text) {
    // Up to 60 characters, the field padded with zeros (it may end without one).
    std::size_t i = 0;
    for (; i < sizeof field && text[i] != '\0'; ++i) field[i] = text[i];
    // Overwriting the whole rest of the field leaves nothing of a longer earlier label behind.
    for (; i < sizeof field; ++i) field[i] = '\0';
}

}  // namespace

// The order of the steps matters. Sizes and frequencies come first because the curves, the
// averaging store and the band table are built from them, and the scale factors come last because
// they combine everything set before and need their array allocated. Settings that cannot be used
// set m_bFailed and end the set-up early; the frame methods then do nothing.
SpectralData::SpectralData(const ProcessingSettings* settings, const ScalingSettings* scaling, int channel,
                           bool loadCompensation) {
    SetUncalibratedDefaults();
    SetTitle(nullptr);
    if (!settings || !scaling) {
        m_bFailed = true;
        return;
    }
    // Any channel number is held to 0 or 1, since it indexes the settings kept per channel.
    const int c = channel > 1 ? 1 : channel < 0 ? 0 : channel;
    m_fFullScale = static_cast<float>(settings->Format.FullScaleAmplitude());
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    if (settings->FFTsize < 0 || !TFFT::IsSupportedSize(static_cast<std::uint32_t>(settings->FFTsize))) {
        m_bFailed = true;
        return;
    }
    m_nFFTSize = static_cast<std::uint32_t>(settings->FFTsize);
    m_nBins = m_nFFTSize / 2;
    // A span factor or decimation ratio that is zero or negative counts as 1, which also keeps the
    // division below defined.
    const double span = settings->SpanFactor > 0.0f ? settings->SpanFactor : 1.0;
    const double decimation = settings->DecimationRatio > 0 ? settings->DecimationRatio : 1.0;
    // At 48000 Hz with span 1 and decimation 4 the highest frequency is 6000 Hz. An FFT of 4096
    // points has 2048 bins, so each is about 2.93 Hz wide.
    m_fMaxFrequency = static_cast<float>(settings->Format.SamplingRate * span * 0.5 / decimation);
    m_fBinWidth = m_fMaxFrequency / static_cast<float>(m_nBins);
    // The range normally starts three bins up, clear of 0 Hz. An FFT below 8 points has at most
    // three bins, so three bins up would reach or pass the top, and the start is set to the
    // highest frequency instead.
    m_fStartFrequency = m_nFFTSize < 8 ? m_fMaxFrequency : 3.0f * m_fBinWidth;
    m_fStopFrequency = 0.99f * m_fMaxFrequency;
    m_nStartBin = FrequencyToNarrowbandBin(m_fStartFrequency);
    m_nStopBin = FrequencyToNarrowbandBin(m_fStopFrequency);

    m_nAverageType = static_cast<std::uint16_t>(settings->AverageType[c]);
    m_nAverageMode = settings->AverageMode[c];
    m_nAverageSpeed = static_cast<std::uint32_t>(settings->AverageSpeed[c]);
    m_fNumAverages = static_cast<float>(settings->AverageBlocks[c]);
    m_nWindowType = static_cast<std::uint16_t>(settings->SmoothingWindow[c]);
    // Has to follow the average type, mode and count as well as the FFT size, which together
    // decide whether frames are stored and how many.
    AllocAveragingBuffers();

    m_nPeakHoldMode = 0;
    m_fOverallLevel = kEmptyDb;
    m_fPeakHoldOverallLevel = kEmptyDb;

    m_nAmpScaleType = static_cast<std::uint32_t>(scaling->AmpScaleType);
    m_nFreqScaleType = static_cast<std::uint32_t>(scaling->FreqScaleType);
    m_nOctaveNumber = scaling->OctaveNumber;
    m_nStandardWeighting = scaling->StandardWeighting;
    m_nTotalPowerWeighting = static_cast<std::uint16_t>(scaling->TotalPowerWeighting);
    m_fHistoryDataStartFreq = scaling->HistoryDataStartFreq;
    m_fHistoryDataStopFreq = scaling->HistoryDataStopFreq;

    if (loadCompensation) LoadMicCompensation(scaling->MicCompFilename, scaling->MicCompEnable != 0);
    BuildWeightingCurve(m_pWeightingCurve, m_nStandardWeighting);

    m_bSpectralDensity = scaling->SpectralDensityFlag != 0;
    m_bDensityRoot = scaling->SpectralDensityType != 0;
    // The factor divides amplitudes, so its square root form divides power by the bin width: with
    // 4 Hz bins the amplitude is halved and the power falls to a quarter. In band mode it stays 1.
    m_fPsdFactor = (scaling->SpectralDensityFlag == 1 && !IsBandMode()) ? std::sqrt(m_fBinWidth) : 1.0f;

    AllocSpectralData();
    ComputeBinScaleFactors();
}

SpectralData::~SpectralData() = default;

void SpectralData::SetUncalibratedDefaults() {
    SetUncalibratedUnits(m_EngineeringUnits, "Relative Amplitude (dBr)");
    m_fCalibrationFactor = 1.0f;
}

// Besides telling the user, this marks the object as failed, after which ComputeSpectrum,
// AddSpectrumFrame and UpdatePeakHold return at once.
void SpectralData::ReportNoMemory() {
    platform::ShowMessageBox(kNoWorkingMemoryMessage, kCaption, platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Error);
    m_bFailed = true;
}

// Allocates the buffers for frames, averages and peak hold. The peak hold arrays have one entry
// per displayed value, which is a band in band mode and a bin otherwise. When memory runs out the
// object is marked failed, and some buffers may be left empty.
void SpectralData::AllocSpectralData() {
    try {
        // Holds the m_nFFTSize samples first and, after the transform, m_nBins pairs of real and
        // imaginary parts in the same space.
        m_pFrame.assign(m_nFFTSize, 0.0f);
        m_pComplexAverage.assign(m_nFFTSize, 0.0f);
        m_pAveragedPower.assign(m_nBins, 0.0f);
        m_pLatestPower.assign(m_nBins, 0.0f);
        m_pScaleFactors.assign(m_nBins, 0.0f);
        if (m_nWindowType == 9) m_pPeakFrequencies.assign(m_nBins, 0.0f);
        // The dB arrays exist only for this amplitude scale; AddSpectrumFrame and UpdatePeakHold
        // check their size before using them.
        if (m_nAmpScaleType == 1) {
            m_pAveragedDb.assign(m_nBins, kEmptyDb);
            m_pLatestDb.assign(m_nBins, kEmptyDb);
        }
        std::uint32_t entries = m_nBins;
        if (IsBandMode()) {
            // The table has to come before the map and the level arrays, because it sets m_nBands
            // and the band edges.
            BuildOctaveBandTable();
            MapBandsToBins();
            m_pBandLevels.assign(m_nBands, kEmptyDb);
            m_pLatestBandLevels.assign(m_nBands, 0.0f);
            entries = m_nBands;
        }
        m_pPeakHold.assign(entries, kEmptyDb);
        m_PeakHoldUntilMs.assign(entries, 0);
        // Sized for the larger of the two counts, so UpdatePeakHold can fill them by bin or by
        // band.
        for (std::vector<float>& scratch : m_Scratch) scratch.assign(std::max(m_nBins, m_nBands), 0.0f);
    } catch (const std::bad_alloc&) {
        ReportNoMemory();
    }
}

// An enabled record is copied and gives a new calibration factor, and a disabled one restores the
// uncalibrated defaults. A null pointer only clears the enabled flag; the labels and the
// calibration factor stay as they were. The scale factors are recomputed in each case, as they
// contain the calibration, the label type and the integration.
void SpectralData::SetEngineeringUnits(const CalibrationRecord* record) {
    if (!record) {
        m_EngineeringUnits.IsEnabled = 0;
    } else if (record->IsEnabled) {
        m_EngineeringUnits = *record;
        m_fCalibrationFactor = static_cast<float>(record->CalRatio * ConversionTypeFactor(record->ConversionType));
    } else {
        SetUncalibratedDefaults();
    }
    ComputeBinScaleFactors();
}

void SpectralData::SetTitle(const char* title) {
    const char* text = (title && title[0] != '\0') ? title : "Spectrum";
    std::size_t n = std::strlen(text);
    // A title that is too long is cut to leave room for the terminating zero.
    if (n > sizeof m_szTitle - 1) n = sizeof m_szTitle - 1;
    std::memcpy(m_szTitle, text, n);
    m_szTitle[n] = '\0';
}

// A null argument leaves that label alone. The labels are part of the units record, so a later
// SetEngineeringUnits with an enabled record replaces them.
void SpectralData::SetAxisLabels(const char* linearLabel, const char* logLabel) {
    if (linearLabel) CopyLabel(m_EngineeringUnits.LabelLinear, linearLabel);
    if (logLabel) CopyLabel(m_EngineeringUnits.LabelLog, logLabel);
}

// The number of averages fixes the size of the frame store, so the store is rebuilt and the frames
// in it are dropped.
void SpectralData::SetAveragingSpeed(std::uint16_t speed, float numAverages) {
    m_nAverageSpeed = speed;
    m_fNumAverages = numAverages;
    AllocAveragingBuffers();
}

// Held values from the previous mode are cleared, even when the same mode is set again.
void SpectralData::SetPeakHoldMode(std::uint16_t mode) {
    m_nPeakHoldMode = mode;
    ClearPeakHold();
}

// Folds every correction into one factor per bin, which ComputeSpectrum then applies in a single
// pass. It must run again whenever the calibration, units, weighting or compensation changes, or
// the next spectra keep the old scaling.
void SpectralData::ComputeBinScaleFactors() {
    if (m_pScaleFactors.empty()) return;
    // Undoes the growth of the transform with its length and relates the result to full scale: for
    // 1024 points, a full scale of 32768 and both other factors 1, b is 1 / 33554432.
    double b = m_fCalibrationFactor / (static_cast<double>(m_nFFTSize) * m_fFullScale) / m_fPsdFactor;
    if (m_EngineeringUnits.LabelType == 1) b *= kSqrtHalf;  // rms
    if (m_EngineeringUnits.LabelType == 2) b *= 2.0;        // peak to peak
    // A curve that is switched off or could not be loaded is empty, fails this test and is left
    // out.
    const bool weighted = m_pWeightingCurve.size() == m_nBins;
    const bool compensated = m_pMicCompensation.size() == m_nBins;
    for (std::uint32_t k = 0; k < m_nBins; ++k) {
        double factor = b;
        if (weighted) factor *= m_pWeightingCurve[k];
        // The weighting is applied, but the compensation is taken out: a level of +20 dB in the
        // file lowers that bin's amplitude tenfold.
        if (compensated) factor /= m_pMicCompensation[k];
        const double f = k * static_cast<double>(m_fBinWidth);
        // Bin 0 lies at 0 Hz, where the integration would divide by zero, so it is left
        // unintegrated.
        if (f > 0.0001) {
            // Dividing by 2 pi f integrates once in the frequency domain, and dividing by its
            // square integrates twice. At 10 Hz the divisors are about 62.8 and 3948.
            if (m_EngineeringUnits.IntegrationType == 1) factor /= 6.283185308 * f;
            if (m_EngineeringUnits.IntegrationType == 2) factor /= (6.283185308 * f) * (6.283185308 * f);
        }
        m_pScaleFactors[k] = static_cast<float>(factor);
    }
}

void SpectralData::SetFrameSample(std::uint32_t index, float value) {
    if (index < m_pFrame.size()) m_pFrame[index] = value;
}

// Samples beyond the FFT size are dropped, and a short frame is filled up with zeros so that
// nothing of the previous frame or its spectrum remains.
void SpectralData::SetFrameSamples(const float* samples, std::uint32_t count) {
    if (m_pFrame.empty() || !samples) return;
    const std::uint32_t n = std::min(count, m_nFFTSize);
    std::copy(samples, samples + n, m_pFrame.begin());
    std::fill(m_pFrame.begin() + n, m_pFrame.end(), 0.0f);
}

void SpectralData::SetFrameSamples(const std::int32_t* samples, std::uint32_t count, std::int32_t zeroValue) {
    if (m_pFrame.empty() || !samples) return;
    const std::uint32_t n = std::min(count, m_nFFTSize);
    // The zero level is subtracted in 64 bits, since the difference of two 32-bit values can
    // overflow. With a zero level of 128, a sample of 130 becomes 2.
    for (std::uint32_t i = 0; i < n; ++i)
        m_pFrame[i] = static_cast<float>(static_cast<std::int64_t>(samples[i]) - zeroValue);
    std::fill(m_pFrame.begin() + n, m_pFrame.end(), 0.0f);
}

// Works in place: the samples in m_pFrame are replaced by scaled pairs of real and imaginary
// parts. A new frame must be set before each call, or the old spectrum would be transformed as if
// it were samples.
void SpectralData::ComputeSpectrum() {
    if (m_bFailed || m_pFrame.empty()) return;
    TFFT(m_nFFTSize).Forward(m_pFrame.data());
    spectral::ScaleBins(m_pFrame.data(), m_pScaleFactors.data(), m_nBins);
}

// Saves a transform by copying a spectrum the other object has already computed. Equal sizes and
// scale factors are checked, but not the input: the caller must know that both objects were given
// the same samples and that the other has run ComputeSpectrum. On false nothing is copied and the
// caller has to compute the spectrum itself.
bool SpectralData::TakeSpectrumOf(const SpectralData& other) {
    if (&other == this || m_bFailed || other.m_bFailed || m_pFrame.empty() || m_pFrame.size() != other.m_pFrame.size() ||
        m_nBins != other.m_nBins || m_pScaleFactors != other.m_pScaleFactors) {
        return false;
    }
    std::copy(other.m_pFrame.begin(), other.m_pFrame.end(), m_pFrame.begin());
    return true;
}

// Drops the stored frames and allocates new ones if linear averaging (type 1) needs them. A store
// of 0 frames makes AddSpectrumFrame use the running average.
void SpectralData::AllocAveragingBuffers() {
    m_nRingIndex = 0;
    // In mode 1 SetResponseTime changes the number of averages as it goes, without rebuilding the
    // store, so averaging over a fixed set of frames is not used there.
    if (m_nAverageMode == 1 && m_nAverageType == 1) m_nAverageType = 0;
    auto count = static_cast<std::int32_t>(m_fNumAverages);
    if (count <= 0) count = 1;
    if (count > kMaxStoredFrames) count = kMaxStoredFrames;
    // The old memory is given up before the new is requested, so that both need not exist at once.
    m_pPowerFrames.clear();
    m_pPowerFrames.shrink_to_fit();
    m_pComplexFrames.clear();
    m_pComplexFrames.shrink_to_fit();
    m_nStoredFrames = 0;
    if (m_nAverageType != 1 || m_bFailed || m_nBins == 0) return;
    try {
        // The store grows with both settings: 100 averages at 4096 points take 100 * 2048 powers
        // and 100 * 4096 complex parts, 614400 floats or about 2.5 MB.
        m_pPowerFrames.assign(static_cast<std::size_t>(count) * m_nBins, 0.0f);
        m_pComplexFrames.assign(static_cast<std::size_t>(count) * m_nFFTSize, 0.0f);
        // Set only once both arrays exist, so a count above 0 vouches for the two of them.
        m_nStoredFrames = count;
    } catch (const std::bad_alloc&) {
        m_pPowerFrames.clear();
        m_pComplexFrames.clear();
        platform::ShowMessageBox(kNoLinearAveragingMemoryMessage, kCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
        m_bFailed = true;
    }
}

// Takes the spectrum in m_pFrame into the averages, then updates the peak bin, the dB values, the
// band levels and the overall level, each from the result before it. ComputeSpectrum or a
// successful TakeSpectrumOf must come first and, in mode 1, SetResponseTime, which sets the number
// of averages used here.
void SpectralData::AddSpectrumFrame(std::uint8_t normalizeBands) {
    if (m_bFailed || m_pFrame.empty()) return;
    const auto whole = static_cast<std::int32_t>(m_fNumAverages);
    const bool running = m_nAverageType != 1 || m_fNumAverages > 1000.0f || m_nStoredFrames == 0;

    if (m_nAverageType == 1) {
        // While the store fills, the frame count gives the slot; after that the slot goes round
        // and the oldest frame is overwritten. With 4 averages the slots are 0, 1, 2, 3, 0, 1 and
        // so on.
        if (whole > m_nFrameCount) {
            m_nRingIndex = m_nFrameCount;
            ++m_nFrameCount;
        } else {
            ++m_nRingIndex;
            m_nFrameCount = whole;
            if (m_nRingIndex >= whole) m_nRingIndex = 0;
        }
    } else {
        // The count rises to the number of averages and stays there. With 4 averages, n runs 1, 2,
        // 3, 4, 4, so the new frame's weight 1/n starts at 1, falls to 1/4 and then holds.
        ++m_nFrameCount;
        if (m_nFrameCount > whole) m_nFrameCount = whole;
    }
    // A number of averages below 1 truncates to 0, and n is a divisor further down.
    if (m_nFrameCount < 1) m_nFrameCount = 1;
    const double n = m_nFrameCount;

    // Linear averaging sums the stored frames; the slot and the number summed
    // are held to the frames that exist.
    std::int32_t summed = whole < 1 ? 1 : whole == 1000 ? 998 : whole;
    summed = std::min(summed, m_nStoredFrames);
    const std::int32_t slot = std::clamp(m_nRingIndex, 0, std::max(m_nStoredFrames - 1, 0));

    const float* x = m_pFrame.data();
    const bool hold = m_nPeakHoldMode != 0;
    const bool db = m_nAmpScaleType == 1 && !m_pAveragedDb.empty();
    // Every bin but the last is averaged.
    const std::size_t averaged = m_nBins - 1;

    // Each bin into the running average, or into the frame's slot of the
    // stored frames; then the peak bin and the dB values from the averages.
    if (running) {
        spectral::AverageFrame(x, m_pComplexAverage.data(), m_pAveragedPower.data(),
                               hold ? m_pLatestPower.data() : nullptr, averaged, (n - 1.0) / n, 1.0 / n,
                               m_nAverageType == 2, m_bCrossSpectrum);
    } else {
        float* powerSlot = m_pPowerFrames.data() + static_cast<std::size_t>(slot) * m_nBins;
        float* complexSlot = m_pComplexFrames.data() + static_cast<std::size_t>(slot) * m_nFFTSize;
        for (std::size_t k = 0; k < averaged; ++k) {
            const float re = x[2 * k], im = x[2 * k + 1];
            float p = re * re + im * im;
            // In a cross spectrum the magnitude itself is kept, not its square: the pair 3, 4
            // gives 5 instead of 25.
            if (m_bCrossSpectrum) p = std::sqrt(p);
            powerSlot[k] = p;
            complexSlot[2 * k] = re;
            complexSlot[2 * k + 1] = im;
            if (hold) m_pLatestPower[k] = p;
        }
        // Slots not yet filled hold zeros from the allocation and add nothing to the sum, so
        // dividing by the frames counted so far gives their mean: after 2 of 4 frames, four slots
        // are summed and divided by 2.
        AverageStoredFrames(summed, n);
    }

    // The first bin above the start bin with the largest power; silence
    // leaves the peak where it was.
    if (const std::ptrdiff_t peak = spectral::PeakBin(m_pAveragedPower.data(), m_nStartBin, averaged); peak >= 0)
        m_nPeakBin = static_cast<std::uint32_t>(peak);
    // The conversion follows the averaging because a mean of dB values is not the dB value of the
    // mean: powers 1 and 100 average to 50.5, about 17 dB, while their levels of 0 and 20 dB
    // average to 10.
    if (db) {
        spectral::PowersToDb(m_pAveragedPower.data(), m_pAveragedDb.data(), averaged);
        if (hold) spectral::PowersToDb(m_pLatestPower.data(), m_pLatestDb.data(), averaged);
    }

    int first, last;
    if (IsBandMode()) {
        // The band levels are brought up to date before the total is taken, and the limits then
        // count bands instead of bins.
        ComputeBandLevels(normalizeBands, 0);
        first = static_cast<int>(FirstUsableBand());
        last = LastBand();
    } else {
        first = static_cast<int>(m_nStartBin);
        last = static_cast<int>(m_nStopBin);
    }
    m_fOverallLevel = GetTotalPower(first, last, static_cast<std::int16_t>(m_nAmpScaleType), m_nTotalPowerWeighting);
    // A second pass for the newest frame alone, which only the peak hold needs.
    if (IsBandMode() && hold) ComputeBandLevels(normalizeBands, 1);
}

void SpectralData::AverageStoredFrames(std::int32_t summed, double n) {
    // Frame by frame over a block of bins at a time, so that each stored frame
    // is read in order; every bin still adds its frames from the first on.
    constexpr std::uint32_t kBlock = 512;
    // The sums are kept in double because adding up to 999 floats in single precision would lose
    // low digits. The three blocks take 12 KB of stack.
    double sumP[kBlock], sumR[kBlock], sumI[kBlock];
    const std::uint32_t bins = m_nBins - 1;  // the bins AddSpectrumFrame averages
    for (std::uint32_t begin = 0; begin < bins; begin += kBlock) {
        const std::uint32_t count = std::min(kBlock, bins - begin);
        std::fill_n(sumP, count, 0.0);
        std::fill_n(sumR, count, 0.0);
        std::fill_n(sumI, count, 0.0);
        for (std::int32_t f = 0; f < summed; ++f) {
            const float* power = m_pPowerFrames.data() + static_cast<std::size_t>(f) * m_nBins + begin;
            // Complex values come in pairs, so the offset within the frame is doubled: the block
            // from bin 512 starts at float 1024.
            const float* complex = m_pComplexFrames.data() + static_cast<std::size_t>(f) * m_nFFTSize + 2 * begin;
            for (std::uint32_t i = 0; i < count; ++i) {
                sumP[i] += power[i];
                sumR[i] += complex[2 * i];
                sumI[i] += complex[2 * i + 1];
            }
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t k = begin + i;
            m_pAveragedPower[k] = static_cast<float>(sumP[i] / n);
            m_pComplexAverage[2 * k] = static_cast<float>(sumR[i] / n);
            m_pComplexAverage[2 * k + 1] = static_cast<float>(sumI[i] / n);
        }
    }
}

void SpectralData::SetResponseTime(float now) {
    if (m_nAverageMode != 1) return;
    float dt = now - m_fLastUpdateTime;
    // A clock that stood still or ran back, or a NaN, gives no usable interval; a small positive
    // one stands in and keeps the division defined.
    if (!(dt > 0.0f)) dt = 0.001f;
    m_fLastUpdateTime = now;
    const double r = 0.1 / dt;
    switch (m_nAverageSpeed) {
    case 1: m_fNumAverages = static_cast<float>(1.8 * r); break;
    case 2: m_fNumAverages = static_cast<float>(2.7097 * r); break;
    case 3: m_fNumAverages = static_cast<float>(11.365 * r); break;
    // Speeds 4 and 0 do not depend on the interval: 4 averages over so many frames that it acts as
    // a mean since the last clearing, while 0 follows each frame.
    case 4: m_fNumAverages = 100000.0f; break;
    case 0: m_fNumAverages = (m_bCoherence || m_bTransferFunctionCross || m_bCrossSpectrum) ? 1.1f : 1.0f; break;
    default: m_fNumAverages = 1.0f; break;
    }
}

// Compares the current display values with the held ones and lets UpdateHeld raise or release
// them. It belongs after AddSpectrumFrame, whose averages and latest values it reads. Modes other
// than 1 to 4 leave the held values alone.
void SpectralData::UpdatePeakHold() {
    if (m_bFailed || m_pPeakHold.empty()) return;
    std::int64_t holdMs;
    float decay;
    switch (m_nPeakHoldMode) {
    case 1: holdMs = 1000; decay = 50.0f; break;
    case 2: holdMs = 5000; decay = 5.0f; break;
    case 3: holdMs = 10000; decay = 1.0f; break;
    // 100000000 ms is more than 27 hours, in practice a hold until it is cleared.
    case 4: holdMs = 100000000; decay = 2.0f; break;
    default: return;
    }
    // The hold ends are stored as times, so a clock that cannot be set back or forward is used; a
    // change of the system time would otherwise end or prolong them.
    const std::int64_t now = platform::MonotonicMilliseconds();
    const std::size_t count = m_pPeakHold.size();
    // The larger of each entry's latest and averaged display value. In dB
    // narrowband those are the dB values plus the reference offset, read
    // straight from their arrays.
    const bool dbValues = !IsBandMode() && m_nAmpScaleType == 1 && !m_bSpectralDensity && !m_bCoherence &&
                          m_pAveragedDb.size() == count;
    // The scratch arrays are filled only in the last two branches below; in the first the pointers
    // are moved to the stored dB values and no copy is made.
    const float* latest = m_Scratch[0].data();
    const float* averaged = m_Scratch[1].data();
    float offset = 0.0f;
    if (dbValues) {
        latest = m_pLatestDb.empty() ? m_pAveragedDb.data() : m_pLatestDb.data();
        averaged = m_pAveragedDb.data();
        // The offset is handed to UpdateHeld beside the arrays, so the stored dB values themselves
        // stay without it.
        if (IsCalibrated() && !IsRatioObject()) offset = DbOffset();
    } else if (!IsBandMode()) {
        FillAmplitudes(1, 0, m_nBins - 1, m_Scratch[0].data());
        FillAmplitudes(0, 0, m_nBins - 1, m_Scratch[1].data());
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            m_Scratch[0][i] = GetAmplitudeInUnits(static_cast<int>(i), 1);
            m_Scratch[1][i] = GetAmplitudeInUnits(static_cast<int>(i), 0);
        }
    }
    spectral::UpdateHeld(m_pPeakHold.data(), m_PeakHoldUntilMs.data(), latest, averaged, offset, count, now, holdMs,
                         decay);
}

// Restarts the averaging but keeps the settings, scale factors and held peaks.
void SpectralData::ClearAverages() {
    // With the count at 0 the next linear frame goes to slot 0, so the ring index needs no reset,
    // and a running average starts again with n = 1.
    m_nFrameCount = 0;
    std::fill(m_pFrame.begin(), m_pFrame.end(), 0.0f);
    std::fill(m_pComplexAverage.begin(), m_pComplexAverage.end(), 0.0f);
    std::fill(m_pAveragedPower.begin(), m_pAveragedPower.end(), 0.0f);
    // Levels are emptied to kEmptyDb and not to 0, because 0 dB is a real level.
    std::fill(m_pAveragedDb.begin(), m_pAveragedDb.end(), kEmptyDb);
    std::fill(m_pBandLevels.begin(), m_pBandLevels.end(), kEmptyDb);
    // AverageStoredFrames sums slots that are not refilled yet as well, so old frames left here
    // would go into the new averages.
    std::fill(m_pPowerFrames.begin(), m_pPowerFrames.end(), 0.0f);
    std::fill(m_pComplexFrames.begin(), m_pComplexFrames.end(), 0.0f);
    std::fill(m_HeldRatio.begin(), m_HeldRatio.end(), 0.0f);
    m_fOverallLevel = kEmptyDb;
}

void SpectralData::ClearPeakHold() {
    if (IsBandMode()) {
        std::fill(m_pLatestBandLevels.begin(), m_pLatestBandLevels.end(), kEmptyDb);
    } else {
        std::fill(m_pLatestPower.begin(), m_pLatestPower.end(), kEmptyDb);
    }
    std::fill(m_pPeakHold.begin(), m_pPeakHold.end(), kEmptyDb);
    // An end time of 0 leaves no hold running for the emptied entries.
    std::fill(m_PeakHoldUntilMs.begin(), m_PeakHoldUntilMs.end(), 0);
    std::fill(m_HeldRatio.begin(), m_HeldRatio.end(), 0.0f);
    m_fPeakHoldOverallLevel = kEmptyDb;
}

// Clears averages and held peaks together for a fresh start; the units, curves and scale factors
// stay in force.
void SpectralData::ClearSpectrum() {
    ClearAverages();
    ClearPeakHold();
}
