#pragma once
// SpectralData: the spectral analyser of one input channel, or of one
// dual-channel result. For each frame of N samples the caller fills the frame
// buffer (samples relative to the format's zero value, uncalibrated), windows
// it (TSmoothing::ApplyWindow) and calls ComputeSpectrum, AddSpectrumFrame and
// UpdatePeakHold in that order; readouts (levels, peaks, velocities, units)
// come from the averaged spectrum, the latest frame and the peak hold.
//
// Bins: N/2 of them, bin k at k times the bin width (highest frequency /
// (N/2)); the highest frequency is SamplingRate x 0.5 / DecimationRatio. In
// band mode (FreqScaleType 2) readout indexes are fractional-octave bands.
//
// Display units: dB when AmpScaleType is 1 (dB SPL re 20 uPa, dB re 1 uPa,
// dBu, dB re 1 unit, or dBr re full scale for an uncalibrated channel), else
// linear (the record's units, or percent of full scale when uncalibrated).
// Empty dB values are -999.9.
//
// Threads: every operation runs on the window thread (the acquisition step);
// nothing here locks.

#include "engine/AnalysisSettings.h"
#include "engine/CalibrationRecord.h"
#include "engine/SplineTable.h"
#include "engine/Units.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class SpectralData {
public:
    static constexpr const char* kCaption = "Vantorel";
    static constexpr const char* kNoWorkingMemoryMessage =
        "SpectralData - Insufficient memory available for working memory";
    static constexpr const char* kNoLinearAveragingMemoryMessage =
        "Insufficient memory for linear averaging - try using exponential average";
    static constexpr const char* kNoCompensationTableMessage =
        "SpectralData - Insufficient memory available for compensation data table";
    static constexpr const char* kCompensationOpenFailure = "Failure opening mic compensation file: %s";
    static constexpr const char* kInsufficientTableEntries = "INSUFFICIENT_TABLE_ENTRIES";
    static constexpr const char* kTableNotAscending = "TABLE_NOT_ASCENDING";

    static constexpr float kEmptyDb = kNoDbValue;         // an empty dB value
    static constexpr float kEmptyWeightedTotal = -999.0f;  // nothing to sum in a weighted total
    static constexpr float kEmptyRange = -999999.0f;       // an empty range of a maximum
    static constexpr float kNoPeakHoldTotal = -99999.9f;   // peak-hold total without a peak hold

    // From the acquisition settings, the channel's scaling settings, the
    // channel (0 or 1; others held to that range) and whether to load the
    // microphone compensation named in the scaling settings. An FFT size that
    // is not a power of two from 4 to 2^21 (0 included) leaves the object
    // failed without a message; a failed allocation shows
    // kNoWorkingMemoryMessage. A failed object does nothing and reads empty.
    SpectralData(const ProcessingSettings* settings, const ScalingSettings* scaling, int channel,
                 bool loadCompensation);
    ~SpectralData();
    SpectralData(const SpectralData&) = delete;
    SpectralData& operator=(const SpectralData&) = delete;

    bool IsFailed() const { return m_bFailed; }

    // ---- set-up -------------------------------------------------------------
    // A record with IsEnabled set is copied whole and sets the calibration
    // factor (CalRatio times the ConversionType factor); one with IsEnabled
    // clear restores the uncalibrated defaults; null only clears IsEnabled.
    void SetEngineeringUnits(const CalibrationRecord* record);
    const CalibrationRecord& GetEngineeringUnits() const { return m_EngineeringUnits; }
    float GetCalibrationFactor() const { return m_fCalibrationFactor; }
    // null or empty: "Spectrum"; longer than 79 characters is cut.
    void SetTitle(const char* title);
    const char* GetTitle() const { return m_szTitle; }
    // Copies up to 60 characters of each label that is given (not null).
    void SetAxisLabels(const char* linearLabel, const char* logLabel);
    // speed 0 none, 1 Fast, 2 Medium, 3 Slow, 4 Forever; numAverages frames.
    // Reallocates the stored frames of linear averaging.
    void SetAveragingSpeed(std::uint16_t speed, float numAverages);
    // 0 off, 1 Fast, 2 Medium, 3 Slow, 4 Forever; clears the peak hold.
    void SetPeakHoldMode(std::uint16_t mode);
    std::uint16_t GetPeakHoldMode() const { return m_nPeakHoldMode; }

    // ---- frames -------------------------------------------------------------
    // The frame buffer (N floats) for the caller to fill and window; null when
    // failed.
    float* GetFrameBuffer() { return m_pFrame.empty() ? nullptr : m_pFrame.data(); }
    // Stores one sample when index is below N.
    void SetFrameSample(std::uint32_t index, float value);
    // Fills the frame from count samples (values relative to the zero value,
    // uncalibrated); a short block leaves the rest of the frame 0.
    void SetFrameSamples(const float* samples, std::uint32_t count);
    // The same from integer samples of a format whose silence is zeroValue.
    void SetFrameSamples(const std::int32_t* samples, std::uint32_t count, std::int32_t zeroValue);
    std::uint32_t GetFFTSize() const { return m_nFFTSize; }
    // Transforms the frame in place and scales every bin to display units.
    void ComputeSpectrum();
    // Takes the spectrum another analyser computed from the same windowed
    // frame, in place of ComputeSpectrum on this one, where the two scale
    // their bins the same way (same size, units, weighting): the window and
    // the transform are then done once for both. False, and nothing taken,
    // where they differ.
    bool TakeSpectrumOf(const SpectralData& other);
    // Averages the frame in; dB values, peak bin, band levels, overall level.
    // normalizeBands divides band sums by their width in bins.
    void AddSpectrumFrame(std::uint8_t normalizeBands);
    // now: seconds (time of day). With averaging by time, sets the number of
    // averages from the time since the previous call and the speed.
    void SetResponseTime(float now);
    // Holds each bin's or band's largest display value; after the hold time a
    // held value decays per call. Timed on the monotonic clock, so a hold
    // that began before midnight decays after it.
    void UpdatePeakHold();
    void ClearAverages();
    void ClearPeakHold();
    void ClearSpectrum();

    // ---- buffers for the dual-channel operations ----------------------------
    float* GetComplexSpectrum() { return m_pFrame.empty() ? nullptr : m_pFrame.data(); }  // N/2 pairs
    float* GetAveragedPower() { return m_pAveragedPower.empty() ? nullptr : m_pAveragedPower.data(); }
    float* GetCrossSpectrumAverage() { return m_pComplexAverage.empty() ? nullptr : m_pComplexAverage.data(); }

    // ---- stored settings ----------------------------------------------------
    std::uint16_t GetAmpScaleType() const { return static_cast<std::uint16_t>(m_nAmpScaleType); }
    std::int16_t GetFreqScaleType() const { return static_cast<std::int16_t>(m_nFreqScaleType); }
    std::uint16_t GetTotalPowerWeighting() const { return m_nTotalPowerWeighting; }
    float GetOverallLevel() const { return m_fOverallLevel; }
    float GetPeakHoldOverallLevel() const { return m_fPeakHoldOverallLevel; }
    std::uint32_t GetNumBins() const { return m_nBins; }
    std::uint32_t GetNumBands() const { return m_nBands; }
    float GetBinWidth() const { return m_fBinWidth; }
    float GetMaxFrequency() const { return m_fMaxFrequency; }
    std::uint32_t GetPeakBin() const { return m_nPeakBin; }
    std::int32_t GetFrameCount() const { return m_nFrameCount; }
    float GetNumAverages() const { return m_fNumAverages; }
    bool IsBandMode() const { return m_nFreqScaleType == 2; }

    // ---- bands, weighting, compensation -------------------------------------
    // Band table of band mode: exact centre, nominal centre, lower and upper
    // edge in Hz; 0 for a band past the table.
    float GetBandCentre(int band) const { return BandValue(band, 0); }
    float GetBandNominalCentre(int band) const { return BandValue(band, 1); }
    float GetBandLowerEdge(int band) const { return BandValue(band, 2); }
    float GetBandUpperEdge(int band) const { return BandValue(band, 3); }
    // First and last bin of a band and the share of each inside the band
    // (0..1).
    struct BandBins {
        std::uint32_t first = 0;
        float firstWeight = 0.0f;
        std::uint32_t last = 0;
        float lastWeight = 0.0f;
    };
    BandBins GetBandBins(int band) const;
    // Linear factor of the StandardWeighting curve per bin, or null without one.
    const float* GetWeightingCurve() const { return m_pWeightingCurve.empty() ? nullptr : m_pWeightingCurve.data(); }
    // Linear factor of the microphone compensation per bin, or null when off.
    const float* GetMicCompensation() const {
        return m_pMicCompensation.empty() ? nullptr : m_pMicCompensation.data();
    }
    // The weighting tables, (Hz, dB) pairs: type 1 A, 2 B, 3 C; null (count 0)
    // for other types.
    static const SplinePoint* WeightingTable(int type, std::uint32_t* count);

    void BuildOctaveBandTable();
    void MapBandsToBins();
    // normalize: divide by the band's width in bins. latest: from the latest
    // frame's power into the latest band levels (when peak hold is on).
    void ComputeBandLevels(std::uint8_t normalize, std::uint8_t latest);
    // Makes the linear per-bin curve of weighting type (1 A, 2 B, 3 C) into
    // slot; type 0 leaves it empty.
    void BuildWeightingCurve(std::vector<float>& slot, int type);
    // Puts a (Hz, dB) table on the bins: flat beyond its ends, cubic spline or
    // linear between, held to -240..+240 dB. out: N/2 dB values.
    void InterpolateTableOntoBins(const SplinePoint* points, std::uint32_t count, float* out, std::uint8_t linear);
    // Loads the compensation curve from path when enable is set; without it,
    // or when the file is refused, the object has no compensation.
    void LoadMicCompensation(const std::string& path, bool enable);
    // Reads a compensation file into out (N/2 dB values); false (after a
    // message box) when it cannot be opened or is refused.
    bool ReadMicCompensationFile(const std::string& path, float* out);

    // ---- dual-channel results -----------------------------------------------
    // X, Y: complex spectra (N/2 pairs) of two channel objects; Gxx, Gyy their
    // averaged powers (N/2 floats). Each does nothing when an input or this
    // object's buffers are missing.
    void AverageChannelSpectra(const float* x, const float* y);
    void ComputeCrossSpectrum(const float* x, const float* y);
    void ComputeTransferFunctionFromPowers(const float* gxx, const float* gyy);
    void ComputeTransferFunctionFromCross(const float* gxx);
    void ComputeCoherence(const float* gxx, const float* gyy);
    bool IsTransferFunction() const { return m_bTransferFunction; }
    bool IsCrossSpectrum() const { return m_bCrossSpectrum; }
    bool IsCoherence() const { return m_bCoherence; }

    // ---- readouts (ranges are first..last, both included) -------------------
    std::uint32_t FrequencyToNarrowbandBin(float hz) const;
    // Narrowband: the nearest bin; band mode: the band whose edges hold hz.
    std::uint32_t FrequencyToBin(float hz) const;
    // Narrowband: Hz of the bin; band mode: the band's nominal centre.
    float BinToFrequency(int index) const;
    std::uint32_t GetFirstBin() const;
    float GetStartFrequency() const;
    std::uint32_t GetLastBin() const;
    float GetStopFrequency() const;
    // The amplitude of a bin or band in display units; latest 1 reads the
    // latest frame. 0 for an index outside the bins or bands.
    float GetAmplitudeInUnits(int index, std::uint8_t latest) const;
    // Largest averaged amplitude; -999999 when first is above last.
    float GetMaxAmplitudeInRange(int first, int last) const;
    void FindMinimumInRange(int first, int last, float* frequency, float* amplitude) const;
    // The index-th largest peak (0 the largest, up to 10); bin 0 when there is
    // none. An index above 10 leaves the outputs alone.
    void FindPeaks(int first, int last, float* frequency, float* amplitude, int index);
    float GetPeakHoldValue(int index) const;
    float GetPeakHoldPeakFrequency(int first, int last) const;
    float GetPeakHoldMaxInRange(int first, int last) const;
    // Overall level of the range. weighting -1: the displayed values
    // unweighted (0 when empty); 0 none, 1 A, 2 B, 3 C from the averaged power
    // (-999.0 when empty). scale 1: dB (with the reference offset), else rms.
    float GetTotalPower(int first, int last, std::int16_t scale, int weighting);
    // GetTotalPower of weightings 0, 1, 2 and 3 (none, A, B, C) of the range,
    // the same values, in one pass over the bins.
    std::array<float, 4> GetWeightedTotalPowers(int first, int last, std::int16_t scale);
    // The same from the held values (weighting 0..3).
    float GetPeakHoldTotalPower(int first, int last, int weighting);
    // Vibration velocity in micrometres per second from an acceleration
    // spectrum in milli-g (or m/s^2). The checked forms read -999.9 without
    // a peak hold.
    float GetVelocityAtBin(int bin) const;
    float GetCheckedVelocityAtBin(int bin) const;
    float GetMaxVelocityInRange(int first, int last) const;
    float GetCheckedMaxVelocityInRange(int first, int last) const;
    float GetTotalVelocity(int first, int last, std::int16_t scale) const;
    // short: "Pct FS", "dBr", "PA", "SPL", "g", ...; otherwise the record's
    // LabelLinear or LabelLog by the amplitude scale.
    std::string GetSpectralUnitName(bool shortName) const;
    // Shifts every displayed level by offsetDb and takes record's two labels.
    void ApplyLevelOffset(float offsetDb, const CalibrationRecord* record);
    // Moving average of the displayed dB spectrum and peak hold over width
    // bins (1..15); narrowband objects in dB only.
    void SmoothSpectrum(int width);
    static float PowerToDb(float x);      // 10 log10 x; -999.9 when x is not positive
    static float AmplitudeToDb(float x);  // 20 log10 x; -999.9 when x is not positive
    // Inverse noise bandwidth of the channel's window in bins; 1 for spectral
    // density.
    float GetWindowNoiseBandwidthFactor() const;

private:

    void SetUncalibratedDefaults();
    void AllocSpectralData();
    void AllocAveragingBuffers();
    // Linear averaging: the mean of each bin (but the last) over the first
    // summed stored frames, divided by n, into the averaged power and the
    // complex average.
    void AverageStoredFrames(std::int32_t summed, double n);
    void ComputeBinScaleFactors();
    void ReportNoMemory();
    float BandValue(int band, int column) const;
    std::uint32_t FirstUsableBand() const;
    int LastBand() const { return m_nBands > 0 ? static_cast<int>(m_nBands) - 1 : 0; }
    // Hold a range to the start bin .. the last bin; ClampToEntries does so
    // in narrowband and holds a range of bands to the last band.
    void ClampToBins(int& first, int& last) const;
    void ClampToEntries(int& first, int& last) const;
    bool IsCalibrated() const { return m_EngineeringUnits.IsEnabled != 0; }
    bool IsRatioObject() const { return m_bTransferFunction || m_bTransferFunctionCross || m_bCoherence; }
    float DbOffset() const;
    // A narrowband power in display units on the linear and logarithmic
    // scales: its root (or the density itself), by 100 while uncalibrated.
    // Never smaller for a larger power.
    float LinearAmplitudeOfPower(float p) const;
    float LinearFromBandLevel(float level) const;
    const std::vector<float>* CurveFor(int weighting);
    // The factor of each bin that turns the averaged power into the power of
    // a weighting (0 none, 1 A, 2 B, 3 C): that curve's factor squared over
    // the built-in StandardWeighting's squared. Null when every factor is 1.
    const float* TotalPowerFactors(int weighting);
    // The bins a weighted total sums for the range first .. last (bands in
    // band mode); false when none.
    bool WeightedTotalBins(int& first, int& last) const;
    // A weighted total from its sum of powers over the bins.
    float FinishWeightedTotal(double sum, std::int16_t scale) const;
    // GetAmplitudeInUnits of the bins first .. last (narrowband, within the
    // bins) into out[first .. last].
    void FillAmplitudes(std::uint8_t latest, std::uint32_t first, std::uint32_t last, float* out) const;
    float VelocityOf(int bin) const;
    void HoldLargestRatio(std::uint32_t bin, float ratio);
    void StoreRatioDb(std::uint32_t bin);

    bool m_bFailed = false;
    std::vector<float> m_pFrame;           // N floats; after ComputeSpectrum N/2 scaled pairs
    std::vector<float> m_pComplexAverage;  // N/2 pairs
    std::vector<float> m_pAveragedPower;   // N/2
    std::vector<float> m_pAveragedDb;      // N/2, AmpScaleType 1 only
    std::vector<float> m_pBandTable;       // 6 per band
    std::vector<float> m_pBandLevels;      // dB per band
    std::vector<BandBins> m_pBandBinMap;
    std::vector<float> m_pWeightingCurve;   // StandardWeighting, linear per bin
    std::vector<float> m_pMicCompensation;  // linear per bin
    std::vector<float> m_pScaleFactors;     // N/2
    std::vector<float> m_pPeakFrequencies;  // N/2, Gaussian window only; set for the bins FindPeaks reads
    std::vector<float> m_pLatestPower;      // N/2
    std::vector<float> m_pLatestDb;         // N/2, AmpScaleType 1 only
    std::vector<float> m_pLatestBandLevels;
    // The peak hold's pairs per bin, or per band in band mode, as two arrays:
    // the held value in display units, and when its hold ends (monotonic
    // milliseconds).
    std::vector<float> m_pPeakHold;
    std::vector<std::int64_t> m_PeakHoldUntilMs;
    // Work space of the per-bin loops, one entry per bin or band; the frame
    // and readout paths allocate nothing.
    mutable std::vector<float> m_Scratch[2];
    // TotalPowerFactors of each weighting, made on first use.
    std::vector<float> m_TotalPowerFactors[4];
    std::vector<float> m_pWeightingA, m_pWeightingB, m_pWeightingC;
    std::vector<float> m_HeldRatio;  // largest coherence / cross transfer ratio per bin under peak hold
    char m_szTitle[80] = {};
    // Linear averaging: m_nStoredFrames frames of N/2 powers and N/2 pairs.
    std::vector<float> m_pPowerFrames;
    std::vector<float> m_pComplexFrames;
    std::int32_t m_nStoredFrames = 0;

    std::uint16_t m_nAverageType = 0;  // 0 exponential, 1 linear, 2 vector
    std::uint32_t m_nAverageSpeed = 0;
    std::int16_t m_nAverageMode = 0;  // 0 by frames, 1 by time
    float m_fNumAverages = 1.0f;
    float m_fLastUpdateTime = 0.0f;  // seconds
    std::int32_t m_nFrameCount = 0;
    std::int32_t m_nRingIndex = 0;
    std::uint32_t m_nFFTSize = 0;
    float m_fFullScale = 1.0f;
    std::uint32_t m_nBins = 0;
    std::uint32_t m_nBands = 0;
    float m_fMaxFrequency = 0.0f;  // Hz
    float m_fStartFrequency = 0.0f;
    float m_fStopFrequency = 0.0f;
    std::uint32_t m_nStartBin = 0;  // the bins of m_fStartFrequency and m_fStopFrequency
    std::uint32_t m_nStopBin = 0;
    float m_fBinWidth = 0.0f;
    std::uint32_t m_nAmpScaleType = 0;
    std::uint32_t m_nFreqScaleType = 0;
    std::int32_t m_nOctaveNumber = 1;
    std::int16_t m_nStandardWeighting = 0;
    std::uint16_t m_nTotalPowerWeighting = 0;
    float m_fHistoryDataStartFreq = 0.0f;
    float m_fHistoryDataStopFreq = 0.0f;
    std::uint16_t m_nWindowType = 0;
    float m_fPsdFactor = 1.0f;
    bool m_bSpectralDensity = false;
    bool m_bDensityRoot = false;
    float m_fCalibrationFactor = 1.0f;
    CalibrationRecord m_EngineeringUnits;
    std::uint32_t m_nPeakBin = 0;
    std::uint16_t m_nPeakHoldMode = 0;
    float m_fOverallLevel = kEmptyDb;
    float m_fPeakHoldOverallLevel = kEmptyDb;
    bool m_bTransferFunction = false;
    bool m_bTransferFunctionCross = false;
    bool m_bCrossSpectrum = false;
    bool m_bCoherence = false;
};
