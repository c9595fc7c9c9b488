// SpectralData: levels and readouts in display units, frequency and bin
// conversions, velocity, unit names, level offset and smoothing.

#include "engine/SpectralData.h"

#include "engine/Smoothing.h"
#include "engine/SpectralLoops.h"
#include "engine/Units.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// The linear value of a dB value, in single precision like the spectra: an
// empty dB value (-999.9, also after a reference offset) becomes exactly 0, so
// sums over empty bins stay empty.
double Linear20(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

// The largest valueOf(i) for i in first..last; a range of two (last is first
// + 1) or a negative first reads last alone, and first above last gives the
// empty range mark.
template <typename ValueOf>
float MaxInRange(int first, int last, ValueOf valueOf) {
    if (last == first + 1 || first < 0) return valueOf(last);
    float best = SpectralData::kEmptyRange;
    // std::max keeps its first argument when the comparison fails, so a NaN entry is passed over
    // here, while the single-entry case above returns it as it is.
    for (int i = first; i <= last; ++i) best = std::max(best, valueOf(i));
    return best;
}

}  // namespace

float SpectralData::PowerToDb(float x) { return DbOfPower(x); }

float SpectralData::AmplitudeToDb(float x) { return DbOfAmplitude(x); }

float SpectralData::GetWindowNoiseBandwidthFactor() const {
    // The totals multiply their narrowband sum by this factor, so a density spectrum keeps its sum
    // unchanged.
    if (m_bSpectralDensity) return 1.0f;
    return static_cast<float>(WindowNoiseBandwidthFactor(m_nWindowType));
}

float SpectralData::DbOffset() const {
    // Each offset is -20 log10 of the reference that LinearFromBandLevel multiplies by, for
    // example 20e-6 for 93.9794 and 0.775 for 2.213966. The two tables must change together, or
    // calibrated bands read wrongly on a linear scale.
    switch (m_EngineeringUnits.RefUnits) {
    case 2:
    case 8: return 93.9794f;  // dB SPL re 20 uPa from dB re 1 Pa
    case 10:
    case 11: return 120.0f;  // dB re 1 uPa
    case 9: return 170.752f;
    case 7: return 2.213966f;  // dBu
    default: return 0.0f;
    }
}

// Takes a level that already carries DbOffset and returns the plain linear value. With RefUnits
// 10, a stored 0 dB arrives as 120, Linear20 makes it 1e6, and the factor 1e-6 brings it back to
// 1.
float SpectralData::LinearFromBandLevel(float level) const {
    const double v = Linear20(level);
    switch (m_EngineeringUnits.RefUnits) {
    case 2:
    case 8: return static_cast<float>(20e-6 * v);
    case 10:
    case 11: return static_cast<float>(1e-6 * v);
    case 9: return static_cast<float>(2.9e-9 * v);
    case 7: return static_cast<float>(0.775 * v);
    default: return static_cast<float>(v);
    }
}

std::uint32_t SpectralData::FrequencyToNarrowbandBin(float hz) const {
    if (m_nBins == 0) return 0;
    const std::uint32_t lastBin = m_nBins - 1;
    if (hz < 0.0f || !(m_fBinWidth > 0.0f)) return 0;
    if (hz > m_fMaxFrequency) return lastBin;
    // Rounds to the nearest bin, halves upwards: with bins 2.5 Hz wide, 6.3 Hz is 2.52 bins and
    // gives bin 3.
    const double bin = std::floor(hz / static_cast<double>(m_fBinWidth) + 0.5);
    // The limit is applied while the value is still a double, so a quotient too large for 32 bits
    // never reaches the cast.
    return bin >= lastBin ? lastBin : static_cast<std::uint32_t>(bin);
}

std::uint32_t SpectralData::FrequencyToBin(float hz) const {
    if (!IsBandMode()) return FrequencyToNarrowbandBin(hz);
    if (m_nBands == 0) return 0;
    if (hz < GetBandLowerEdge(0)) return 0;
    if (hz >= GetBandUpperEdge(static_cast<int>(m_nBands) - 1)) return m_nBands - 1;
    // A band owns its lower edge but not its upper one, so a frequency on a shared edge belongs to
    // the higher band. A frequency between two bands that don't quite touch matches none and gives
    // band 0.
    for (std::uint32_t band = 0; band < m_nBands; ++band)
        if (GetBandLowerEdge(static_cast<int>(band)) <= hz && hz < GetBandUpperEdge(static_cast<int>(band)))
            return band;
    return 0;
}

float SpectralData::BinToFrequency(int index) const {
    if (IsBandMode()) return GetBandNominalCentre(index);
    if (index < 0) return 0.0f;
    if (static_cast<std::uint32_t>(index) >= m_nBins) return m_fMaxFrequency;
    return static_cast<float>(index * static_cast<double>(m_fBinWidth));
}

std::uint32_t SpectralData::FirstUsableBand() const {
    // A band is usable when its last bin number is at least two above its first: 4 and 6 qualify,
    // 4 and 5 don't. When no band qualifies the answer is 0, the same as when the very first one
    // does.
    for (std::uint32_t band = 0; band < m_pBandBinMap.size(); ++band)
        if (m_pBandBinMap[band].last >= m_pBandBinMap[band].first + 2) return band;
    return 0;
}

void SpectralData::ClampToBins(int& first, int& last) const {
    const int lastBin = m_nBins > 0 ? static_cast<int>(m_nBins) - 1 : 0;
    // first is raised to the start bin, but last is only ever lowered. A range that lies wholly
    // below the start bin therefore comes out empty: with start bin 3, the range 0 to 2 becomes 3
    // to 2. Callers rely on first > last to see this.
    first = std::min(std::max(first, static_cast<int>(m_nStartBin)), lastBin);
    last = std::min(last, lastBin);
}

void SpectralData::ClampToEntries(int& first, int& last) const {
    if (!IsBandMode()) {
        ClampToBins(first, last);
        return;
    }
    // Bands get no lower limit here, so a negative first passes through. A caller that indexes an
    // array directly has to raise it to 0 itself, as GetPeakHoldTotalPower does.
    first = std::min(first, LastBand());
    last = std::min(last, LastBand());
}

std::uint32_t SpectralData::GetFirstBin() const { return IsBandMode() ? FirstUsableBand() : m_nStartBin; }

float SpectralData::GetStartFrequency() const {
    return IsBandMode() ? GetBandLowerEdge(static_cast<int>(FirstUsableBand())) : m_fStartFrequency;
}

std::uint32_t SpectralData::GetLastBin() const {
    return IsBandMode() ? static_cast<std::uint32_t>(LastBand()) : m_nStopBin;
}

float SpectralData::GetStopFrequency() const {
    if (IsBandMode()) return m_nBands > 0 ? GetBandUpperEdge(static_cast<int>(m_nBands) - 1) : 0.0f;
    return m_fStopFrequency;
}

// The reference for what a shown value is: the faster paths in GetMaxAmplitudeInRange and
// FillAmplitudes must give the same result as this method. Scale types 0 and 2 are linear and 1 is
// dB. A failed object, a negative index or an index past the array reads 0.
float SpectralData::GetAmplitudeInUnits(int index, std::uint8_t latest) const {
    if (m_bFailed || index < 0) return 0.0f;
    const auto i = static_cast<std::size_t>(index);
    const bool calibrated = IsCalibrated();
    const bool addOffset = calibrated && !IsRatioObject();
    if (IsBandMode()) {
        if (i >= m_pBandLevels.size()) return 0.0f;
        float level = (latest && i < m_pLatestBandLevels.size()) ? m_pLatestBandLevels[i] : m_pBandLevels[i];
        if (addOffset) level += DbOffset();
        // Band levels are stored in dB, so a dB scale returns them directly. Coherence goes on to
        // the linear conversion whatever the scale type is.
        if (m_nAmpScaleType != 0 && m_nAmpScaleType != 2 && !m_bCoherence) return level;
        if (!calibrated || IsRatioObject())
            return static_cast<float>(Linear20(level) * ((!calibrated && !m_bCoherence) ? 100.0 : 1.0));
        return LinearFromBandLevel(level);
    }
    if (i >= m_pAveragedPower.size()) return 0.0f;
    // Asking for the latest values quietly falls back to the averaged ones when no latest entry
    // exists for this bin.
    const bool fromLatest = latest && i < m_pLatestPower.size();
    const float p = fromLatest ? m_pLatestPower[i] : m_pAveragedPower[i];
    if (m_nAmpScaleType == 0 || m_nAmpScaleType == 2) return LinearAmplitudeOfPower(p);
    if (m_nAmpScaleType == 1) {
        // The stored value is the squared ratio, so its root is shown: 0.81 reads as 0.9. This
        // holds on the dB scale too, where coherence still reads as a plain number.
        if (m_bCoherence) return p > 0.0f ? std::sqrt(p) : 0.0f;
        float level;
        // The stored dB arrays are not used for a density spectrum. Its level is worked out from
        // the power on each call, either from the root or from the power itself, as m_bDensityRoot
        // chooses.
        if (m_bSpectralDensity) {
            level = m_bDensityRoot ? AmplitudeToDb(p > 0.0f ? std::sqrt(p) : 0.0f) : AmplitudeToDb(p);
        } else {
            const std::vector<float>& db = (latest && !m_pLatestDb.empty()) ? m_pLatestDb : m_pAveragedDb;
            level = i < db.size() ? db[i] : kEmptyDb;
        }
        // The offset also moves the mark of an empty bin, so a result can't be tested for being
        // empty by comparing it with kEmptyDb.
        if (addOffset) level += DbOffset();
        return level;
    }
    return 0.0f;
}

// The result must never fall as p rises, because GetMaxAmplitudeInRange converts only the largest
// stored power. An uncalibrated value is a percentage: a power of 0.04 has the root 0.2 and reads
// 20, while a density shown without its root reads 4.
float SpectralData::LinearAmplitudeOfPower(float p) const {
    float v;
    if (!m_bSpectralDensity || m_bDensityRoot)
        v = p > 0.0f ? std::sqrt(p) : 0.0f;
    else
        v = p;
    if (m_bCoherence) return v;
    return IsCalibrated() ? v : v * 100.0f;
}

float SpectralData::GetMaxAmplitudeInRange(int first, int last) const {
    // Narrowband, a shown value never falls as its stored value rises (the
    // dB value plus the reference offset, the root of the power): the
    // largest stored value of the range, found in one pass over its array,
    // gives the largest shown. A trace reads every bin of its range this way.
    if (!m_bFailed && !IsBandMode() && first >= 0 && first < last && last != first + 1) {
        const auto from = static_cast<std::size_t>(first);
        const auto to = static_cast<std::size_t>(last);
        constexpr float kNone = -std::numeric_limits<float>::infinity();
        // The power array is checked as well as the dB array because GetAmplitudeInUnits reads 0
        // for an index past the powers. A range that reaches beyond either array has to go through
        // the slow path to get the same answer.
        if (m_nAmpScaleType == 1 && !m_bCoherence && !m_bSpectralDensity && to < m_pAveragedPower.size() &&
            to < m_pAveragedDb.size()) {
            // Starting from minus infinity lets the offset be added to a real stored value.
            // kEmptyRange is compared only afterwards, in shown units, just as MaxInRange does.
            float level = spectral::Largest(m_pAveragedDb.data(), from, to, kNone);
            if (IsCalibrated() && !IsRatioObject()) level += DbOffset();
            return std::max(kEmptyRange, level);
        }
        if ((m_nAmpScaleType == 0 || m_nAmpScaleType == 2) && to < m_pAveragedPower.size()) {
            return std::max(kEmptyRange, LinearAmplitudeOfPower(spectral::Largest(m_pAveragedPower.data(), from, to, kNone)));
        }
    }
    // Takes what the single pass can't: band mode, density and coherence on the dB scale, one- and
    // two-entry ranges, and indexes outside the arrays.
    return MaxInRange(first, last, [this](int i) { return GetAmplitudeInUnits(i, 0); });
}

void SpectralData::FindMinimumInRange(int first, int last, float* frequency, float* amplitude) const {
    // The smallest amplitude of the bins or bands begin..end - 1; found keeps
    // its start value when none is smaller than the empty mark.
    float smallest = 1e14f;
    auto scan = [&](int begin, int end, int found) {
        for (int i = begin; i < end; ++i) {
            const float a = GetAmplitudeInUnits(i, 0);
            // A strict comparison, so the lowest index wins among equal amplitudes.
            if (a < smallest) {
                smallest = a;
                found = i;
            }
        }
        return found;
    };
    if (IsBandMode()) {
        // For bands, last is the end and is not scanned itself: 2 to 5 looks at bands 2, 3 and 4.
        // The narrowband case below includes last. An empty range gives band 0 with the amplitude
        // still at 1e14.
        const int found = scan(std::max(first, 0), std::min(last, static_cast<int>(m_nBands)), 0);
        if (frequency) *frequency = GetBandNominalCentre(found);
        if (amplitude) *amplitude = smallest;
        return;
    }
    ClampToBins(first, last);
    const int found = scan(first, last + 1, first);
    if (frequency) *frequency = BinToFrequency(found);
    if (amplitude) *amplitude = smallest;
}

// Finds the peak of rank index, 0 being the largest, by repeating the search and leaving out the
// peaks already found. With an index outside 0 to 10, a failed object or too little data it
// returns without touching the outputs, so callers should set them beforehand.
void SpectralData::FindPeaks(int first, int last, float* frequency, float* amplitude, int index) {
    if (index < 0 || index > 10 || m_bFailed) return;
    int found[11] = {};
    if (IsBandMode()) {
        if (m_pBandLevels.empty()) return;
        int peak;
        if (first == last) {
            peak = first;
        } else {
            first = std::max(first, static_cast<int>(FirstUsableBand()));
            const int end = std::min(last, static_cast<int>(m_nBands));
            for (int j = 0; j <= index; ++j) {
                // 0 stands for no band found. The search starts at band 1 at the lowest, so it
                // can't be mistaken for a real result.
                int best = 0;
                float bestLevel = kEmptyDb;
                for (int band = std::max(first, 1); band < end; ++band) {
                    const float level = m_pBandLevels[static_cast<std::size_t>(band)];
                    // Comparing stored levels is enough, since the offset added for display is the
                    // same for each band. Of equal levels the lowest band is taken first, and the
                    // next one in the following round.
                    if (level <= bestLevel || std::find(found, found + j, band) != found + j) continue;
                    bestLevel = level;
                    best = band;
                }
                found[j] = best;
            }
            peak = found[index];
        }
        if (frequency) *frequency = GetBandNominalCentre(peak);
        if (amplitude) *amplitude = GetAmplitudeInUnits(peak, 0);
        return;
    }
    // The limits below keep five neighbours on both sides inside the array. With 12 bins the
    // candidates are 5 and 6, whose neighbours reach from bin 0 to bin 11.
    if (m_pAveragedPower.empty() || m_nBins < 12) return;
    const float* p = m_pAveragedPower.data();
    first = std::max({first, static_cast<int>(m_nStartBin), 5});
    last = std::min(last, static_cast<int>(m_nBins) - 6);
    for (int j = 0; j <= index; ++j) {
        int best = 0;
        float bestPower = 0.0f;
        bool any = false;
        for (int k = first; k <= last; ++k) {
            bool isPeak = true;
            // A peak must be strictly above all five bins on each side, so a flat top of two equal
            // bins counts as none.
            for (int d = 1; d <= 5 && isPeak; ++d) isPeak = p[k] > p[k - d] && p[k] > p[k + d];
            if (!isPeak || std::find(found, found + j, k) != found + j) continue;
            if (!any || p[k] > bestPower) {
                any = true;
                bestPower = p[k];
                best = k;
            }
        }
        // When fewer peaks exist than index asks for, the remaining ranks hold 0 and the outputs
        // describe bin 0.
        found[j] = best;
    }
    const int peak = found[index];
    if (amplitude) *amplitude = GetAmplitudeInUnits(peak, 0);
    if (!frequency) return;
    // The finer estimate needs window type 9 and a frequency array with one entry per bin;
    // otherwise the frequency is that of the bin itself.
    if (m_nWindowType != 9 || m_pPeakFrequencies.size() != m_nBins) {
        *frequency = static_cast<float>(peak * static_cast<double>(m_fBinWidth));
        return;
    }
    // Gaussian window: the peak between bins from the log slope of the power,
    // worked out for the bin of the largest amplitude next to the peak (its
    // neighbour above is always a bin: the peak lies at most N/2 - 6).
    int best = std::max(peak - 1, 4);
    for (int k = best + 1; k <= peak + 1 && k + 1 < static_cast<int>(m_nBins); ++k)
        if (GetAmplitudeInUnits(k, 0) > GetAmplitudeInUnits(best, 0)) best = k;
    const double df = m_fBinWidth;
    auto u = [](float x) { return x > 0.0f ? 2.5 * std::log(static_cast<double>(x)) : 1.0; };
    const auto k = static_cast<std::size_t>(best);
    // The estimate starts midway between bins k and k + 1 and moves half a bin for each unit of
    // slope. With k = 10 and 1 Hz bins, equal powers give 10.5 Hz. An upper power about 1.49 times
    // the lower one gives a slope of 1 and so 11 Hz. The result is also stored, which is why this
    // method isn't const.
    m_pPeakFrequencies[k] = static_cast<float>(k * df + df / 2.0 + (u(p[k + 1]) - u(p[k])) * df / 2.0);
    *frequency = m_pPeakFrequencies[k];
}

float SpectralData::GetPeakHoldValue(int index) const {
    if (m_pPeakHold.empty()) return kEmptyDb;
    const int lastEntry = static_cast<int>(m_pPeakHold.size()) - 1;
    // Any index is accepted, and one outside the entries reads the nearest end. Coherence is held
    // in dB but returned as a plain value, so a held -20 comes back as 0.1.
    const float v = m_pPeakHold[static_cast<std::size_t>(std::clamp(index, 0, lastEntry))];
    return m_bCoherence ? static_cast<float>(Linear20(v)) : v;
}

float SpectralData::GetPeakHoldPeakFrequency(int first, int last) const {
    if (m_pPeakHold.empty()) return kEmptyDb;
    // The same rule for short ranges as in MaxInRange, so this frequency belongs to the value
    // GetPeakHoldMaxInRange returns for the same range.
    if (last == first + 1 || first < 0) return BinToFrequency(last);
    if (last < first) return 0.0f;
    // Indexes past the entries read the last entry.
    const int lastEntry = static_cast<int>(m_pPeakHold.size()) - 1;
    first = std::min(first, lastEntry);
    last = std::min(last, lastEntry);
    std::ptrdiff_t bestIndex = -1;
    // kNoPeakHoldTotal is a limit on the returned value. Coherence must be converted before it is
    // compared, so it can't use the search over the raw array. Both ways return the first of equal
    // values.
    if (!m_bCoherence) {
        bestIndex = spectral::FirstLargestAbove(m_pPeakHold.data(), static_cast<std::size_t>(first),
                                                static_cast<std::size_t>(last), kNoPeakHoldTotal);
    } else {
        float best = kNoPeakHoldTotal;
        for (int i = first; i <= last; ++i) {
            const float v = GetPeakHoldValue(i);
            if (v > best) {
                best = v;
                bestIndex = i;
            }
        }
    }
    return bestIndex < 0 ? 0.0f : BinToFrequency(static_cast<int>(bestIndex));
}

float SpectralData::GetPeakHoldMaxInRange(int first, int last) const {
    if (m_pPeakHold.empty()) return kEmptyDb;
    if (m_bCoherence || last == first + 1 || first < 0 || first > last) {
        return MaxInRange(first, last, [this](int i) { return GetPeakHoldValue(i); });
    }
    // Limiting both indexes here does for the raw array what GetPeakHoldValue does for single
    // entries: a range wholly past the end reads the last entry.
    const int lastEntry = static_cast<int>(m_pPeakHold.size()) - 1;
    return spectral::Largest(m_pPeakHold.data(), static_cast<std::size_t>(std::min(first, lastEntry)),
                             static_cast<std::size_t>(std::min(last, lastEntry)), kEmptyRange);
}

const std::vector<float>* SpectralData::CurveFor(int weighting) {
    std::vector<float>* slot = weighting == 1 ? &m_pWeightingA : weighting == 2 ? &m_pWeightingB
                               : weighting == 3 ? &m_pWeightingC
                                                : nullptr;
    if (!slot) return nullptr;
    // A curve is built on first use and kept until the number of bins changes. The size is checked
    // again afterwards, so a curve that wasn't fully built is never handed out. The pointer refers
    // to a member, and the caller must not keep it across a rebuild.
    if (slot->size() != m_nBins) BuildWeightingCurve(*slot, weighting);
    return slot->size() == m_nBins ? slot : nullptr;
}

const float* SpectralData::TotalPowerFactors(int weighting) {
    if (weighting < 0 || weighting > 3) return nullptr;
    std::vector<float>& factors = m_TotalPowerFactors[weighting];
    // The length is the only sign that the factors are current. Code that changes
    // m_pWeightingCurve or one of the weighting curves without changing m_nBins must also clear
    // these arrays, or totals go on using the old factors.
    if (factors.size() == m_nBins) return factors.data();
    const std::vector<float>* curve = CurveFor(weighting);
    const bool standard = m_pWeightingCurve.size() == m_nBins;
    // Null tells the summing loops to use a factor of 1 for each bin.
    if (!curve && !standard) return nullptr;
    try {
        factors.resize(m_nBins);
    } catch (const std::bad_alloc&) {
        factors.clear();
        ReportNoMemory();
        return nullptr;
    }
    for (std::uint32_t k = 0; k < m_nBins; ++k) {
        // The factor applies to power, so both curves enter squared. A built-in weight of 0.5 and
        // a wanted weight of 0.8 give 0.64 / 0.25 = 2.56. A built-in weight of 0 can't be undone
        // and is left out of the division.
        double factor = 1.0;
        if (standard) {
            // Undoes the weighting built into the spectrum.
            const double s = m_pWeightingCurve[k];
            if (s != 0.0) factor /= s * s;
        }
        if (curve) {
            const double w = (*curve)[k];
            factor *= w * w;
        }
        factors[k] = static_cast<float>(factor);
    }
    return factors.data();
}

// Writes the values of GetAmplitudeInUnits for a whole range. It reads the narrowband arrays
// without testing for band mode, so the caller must rule that out and keep last below m_nBins.
// Values go to out[k], not out[k - first], so out needs last + 1 entries.
void SpectralData::FillAmplitudes(std::uint8_t latest, std::uint32_t first, std::uint32_t last, float* out) const {
    const bool fromLatest = latest && m_pLatestPower.size() == m_nBins;
    if ((m_nAmpScaleType == 0 || m_nAmpScaleType == 2) && !m_bFailed) {
        const float* p = fromLatest ? m_pLatestPower.data() : m_pAveragedPower.data();
        const bool squared = m_bSpectralDensity && !m_bDensityRoot;
        const float scale = m_bCoherence || IsCalibrated() ? 1.0f : 100.0f;
        for (std::uint32_t k = first; k <= last; ++k) {
            const float v = squared ? p[k] : p[k] > 0.0f ? std::sqrt(p[k]) : 0.0f;
            out[k] = v * scale;
        }
        return;
    }
    if (m_nAmpScaleType == 1 && !m_bFailed && !m_bCoherence && !m_bSpectralDensity &&
        m_pAveragedDb.size() == m_nBins) {
        const float* db = latest && !m_pLatestDb.empty() ? m_pLatestDb.data() : m_pAveragedDb.data();
        const float offset = IsCalibrated() && !IsRatioObject() ? DbOffset() : 0.0f;
        for (std::uint32_t k = first; k <= last; ++k) out[k] = db[k] + offset;
        return;
    }
    for (std::uint32_t k = first; k <= last; ++k) out[k] = GetAmplitudeInUnits(static_cast<int>(k), latest);
}

float SpectralData::GetTotalPower(int first, int last, std::int16_t scale, int weighting) {
    if (m_bFailed) return weighting == -1 ? 0.0f : kEmptyWeightedTotal;
    const double nbw = GetWindowNoiseBandwidthFactor();
    // Weighting -1 totals the values as shown, in display units and over bands or bins. The other
    // weightings total the stored narrowband powers.
    if (weighting == -1) {
        ClampToEntries(first, last);
        double sum = 0.0;
        for (int i = first; i <= last; ++i) {
            double v = GetAmplitudeInUnits(i, 0);
            if (m_nAmpScaleType == 1) v = Linear20(v);
            sum += v * v;
        }
        // Only a sum over bins takes the window's noise bandwidth. Two bins showing 3 and 4 on a
        // linear scale with a factor of 1.5 give 25 x 1.5 = 37.5, and a linear total of about
        // 6.12.
        if (!IsBandMode()) sum *= nbw;
        // Written as a negated test so that a NaN sum also ends here instead of reaching the
        // logarithm or the root.
        if (!(sum > 0.0)) return 0.0f;
        return static_cast<float>(scale == 1 ? 10.0 * std::log10(sum) : std::sqrt(sum));
    }
    double sum = 0.0;
    if (WeightedTotalBins(first, last)) {
        sum = spectral::SumPowers(m_pAveragedPower.data(), TotalPowerFactors(weighting),
                                  static_cast<std::size_t>(first), static_cast<std::size_t>(last));
    }
    return FinishWeightedTotal(sum, scale);
}

std::array<float, 4> SpectralData::GetWeightedTotalPowers(int first, int last, std::int16_t scale) {
    std::array<float, 4> totals;
    if (m_bFailed) {
        totals.fill(kEmptyWeightedTotal);
        return totals;
    }
    double sums[4] = {0.0, 0.0, 0.0, 0.0};
    // The range is converted in place once and then shared by the four sums. Each total equals
    // that of GetTotalPower with the same weighting, for a single pass over the powers.
    if (WeightedTotalBins(first, last)) {
        const float* const factors[4] = {TotalPowerFactors(0), TotalPowerFactors(1), TotalPowerFactors(2),
                                         TotalPowerFactors(3)};
        spectral::SumPowersFour(m_pAveragedPower.data(), factors, static_cast<std::size_t>(first),
                                static_cast<std::size_t>(last), sums);
    }
    for (std::size_t w = 0; w < 4; ++w) totals[w] = FinishWeightedTotal(sums[w], scale);
    return totals;
}

bool SpectralData::WeightedTotalBins(int& first, int& last) const {
    if (IsBandMode()) {
        // In band mode the arguments arrive as band numbers and leave as bin numbers, because
        // weighting works per bin. Calling this twice on the same pair would take bins for bands.
        first = static_cast<int>(FrequencyToNarrowbandBin(GetBandLowerEdge(std::clamp(first, 0, LastBand()))));
        last = static_cast<int>(FrequencyToNarrowbandBin(GetBandUpperEdge(std::clamp(last, 0, LastBand()))));
    }
    ClampToBins(first, last);
    return first <= last;
}

float SpectralData::FinishWeightedTotal(double sum, std::int16_t scale) const {
    if (!IsBandMode()) sum *= GetWindowNoiseBandwidthFactor();
    if (!(sum > 0.0)) return kEmptyWeightedTotal;
    if (scale == 1) {
        double level = 10.0 * std::log10(sum);
        // Powers are stored without the display reference, so it is added only to a dB total. A
        // sum of 1 with RefUnits 2 reads 93.9794; on a linear scale it reads 1.
        if (IsCalibrated() && !IsRatioObject()) level += DbOffset();
        return static_cast<float>(level);
    }
    return static_cast<float>(std::sqrt(sum));
}

float SpectralData::GetPeakHoldTotalPower(int first, int last, int weighting) {
    if (m_pPeakHold.empty()) return kNoPeakHoldTotal;
    const double nbw = GetWindowNoiseBandwidthFactor();
    // A held value in linear units is an amplitude; below 0 it is the empty
    // mark of a cleared hold (moved by a level offset perhaps), which holds
    // nothing. dB values turn the mark into 0 by themselves.
    const bool linearUnits = !m_bCoherence && m_nAmpScaleType != 1;
    auto linearHeld = [this, linearUnits](std::size_t i) {
        double v = m_pPeakHold[i];
        if (m_bCoherence) v = Linear20(v);
        if (m_nAmpScaleType == 1) v = Linear20(v);
        return linearUnits && v < 0.0 ? 0.0 : v;
    };
    // The sum of the squared held values first .. last, each times factor
    // when given.
    auto sumHeld = [&](int from, int to, const float* factor) {
        // This must come before the casts: a negative end would turn into a huge unsigned index.
        if (from > to) return 0.0;
        const auto a = static_cast<std::size_t>(from), b = static_cast<std::size_t>(to);
        if (!m_bCoherence) {
            return m_nAmpScaleType == 1 ? spectral::SumPowersOfDb(m_pPeakHold.data(), factor, a, b)
                                        : spectral::SumSquares(m_pPeakHold.data(), factor, a, b);
        }
        double sum = 0.0;
        for (std::size_t i = a; i <= b; ++i) {
            const double v = linearHeld(i);
            sum += v * v * (factor ? factor[i] : 1.0);
        }
        return sum;
    };
    auto finish = [this](double sum, float empty) {
        if (!(sum > 0.0)) return empty;
        return static_cast<float>(m_nAmpScaleType == 1 ? 10.0 * std::log10(sum) : std::sqrt(sum));
    };
    // For this weighting the held values are summed as they stand, without factors. An empty sum
    // is marked with kEmptyRange here, and with kEmptyWeightedTotal on the paths below.
    if (weighting == m_nTotalPowerWeighting) {
        ClampToEntries(first, last);
        double sum = sumHeld(std::max(first, 0), last, nullptr);
        if (!IsBandMode()) sum *= nbw;
        return finish(sum, kEmptyRange);
    }
    const float* factors = TotalPowerFactors(weighting);
    if (IsBandMode()) {
        // Held per band, weighted per bin: each band takes the curves' factor
        // at its centre.
        first = std::clamp(first, 0, LastBand());
        last = std::min(last, LastBand());
        double sum = 0.0;
        for (int band = first; band <= last; ++band) {
            const double v = linearHeld(static_cast<std::size_t>(band));
            sum += v * v * (factors ? factors[FrequencyToNarrowbandBin(GetBandCentre(band))] : 1.0);
        }
        return finish(sum, kEmptyWeightedTotal);
    }
    ClampToBins(first, last);
    return finish(sumHeld(first, last, factors) * nbw, kEmptyWeightedTotal);
}

float SpectralData::VelocityOf(int bin) const {
    // The last bin counts as the end, so it has no velocity itself. GetMaxVelocityInRange passes
    // the same bin as its stop bin, and the two must agree.
    if (bin < 0 || bin >= static_cast<int>(GetLastBin())) return 0.0f;
    float a = GetAmplitudeInUnits(bin, 0);
    if (m_EngineeringUnits.RefUnits == 18) a = MetersPerSecSquaredToMilliG(a);
    return AccelerationToVelocity(a, static_cast<float>(bin * static_cast<double>(m_fBinWidth)));
}

float SpectralData::GetVelocityAtBin(int bin) const { return VelocityOf(bin); }

float SpectralData::GetCheckedVelocityAtBin(int bin) const {
    if (m_pPeakHold.empty()) return kEmptyDb;
    return VelocityOf(bin);
}

float SpectralData::GetMaxVelocityInRange(int first, int last) const {
    // Raising first comes before the test for short ranges, so the raised value decides. With
    // start bin 3, the range 0 to 4 becomes 3 to 4 and reads bin 4 alone.
    first = std::max(first, static_cast<int>(m_nStartBin));
    if (IsBandMode() || m_bFailed || last == first + 1 || first < 0 || first > last) {
        return MaxInRange(first, last, [this](int k) { return VelocityOf(k); });
    }
    // The amplitudes of the bins that have a velocity (below the last bin),
    // then the velocities and the largest of them.
    const std::uint32_t stop = GetLastBin();
    const auto from = static_cast<std::uint32_t>(first);
    // Although the method is const, it overwrites the shared buffer m_Scratch[0], so nothing
    // needed later may be left there. When first is at or past the stop bin nothing is filled, and
    // LargestVelocity then reads none of the buffer.
    if (from < stop) FillAmplitudes(0, from, std::min(static_cast<std::uint32_t>(last), stop - 1), m_Scratch[0].data());
    return spectral::LargestVelocity(m_Scratch[0].data(), from, static_cast<std::size_t>(last), stop, m_fBinWidth,
                                     m_EngineeringUnits.RefUnits == 18, kEmptyRange);
}

float SpectralData::GetCheckedMaxVelocityInRange(int first, int last) const {
    return m_pPeakHold.empty() ? kEmptyDb : GetMaxVelocityInRange(first, last);
}

float SpectralData::GetTotalVelocity(int first, int last, std::int16_t scale) const {
    ClampToBins(first, last);
    double sum = 0.0;
    for (int k = first; k <= last; ++k) {
        double v = GetVelocityAtBin(k);
        if (m_nAmpScaleType == 1) v = Linear20(v);
        sum += v * v;
    }
    sum *= GetWindowNoiseBandwidthFactor();
    if (!(sum > 0.0)) return 0.0f;
    return static_cast<float>(scale == 1 ? 10.0 * std::log10(sum) : std::sqrt(sum));
}

std::string SpectralData::GetSpectralUnitName(bool shortName) const {
    const bool db = m_nAmpScaleType == 1;
    const std::string longName(db ? FieldText(m_EngineeringUnits.LabelLog) : FieldText(m_EngineeringUnits.LabelLinear));
    if (!shortName) return longName;
    // "Pct FS" matches the factor of 100 that the amplitude readouts apply to uncalibrated values.
    if (!IsCalibrated()) return db ? "dBr" : "Pct FS";
    switch (m_EngineeringUnits.RefUnits) {
    case 2:
    case 8:
    case 10:
    case 11: return db ? "SPL" : "PA";
    case 3: return db ? "dB re 1 g" : "g";
    case 20: return db ? "dB re 1 milli-g" : "milli-g";
    case 18: return db ? "dB re 1 m/s^2" : "m/s^2";
    default: return longName;
    }
}

void SpectralData::ApplyLevelOffset(float offsetDb, const CalibrationRecord* record) {
    if (IsBandMode()) {
        // Bands below the first usable one keep their levels. Each array's length is tested by
        // itself, since any of them may be shorter than the number of bands.
        for (std::uint32_t band = FirstUsableBand(); band < m_nBands; ++band) {
            if (band < m_pBandLevels.size()) m_pBandLevels[band] += offsetDb;
            if (band < m_pLatestBandLevels.size()) m_pLatestBandLevels[band] += offsetDb;
            if (band < m_pPeakHold.size()) m_pPeakHold[band] += offsetDb;
        }
    } else {
        // Powers are scaled while dB values are shifted, so both stay in step: 10 dB multiplies a
        // power by 10, and 3 dB by about 1.995.
        const auto factor = static_cast<float>(std::pow(10.0, offsetDb / 10.0));
        for (float& p : m_pAveragedPower) p *= factor;
        for (float& p : m_pLatestPower) p *= factor;
        for (float& v : m_pAveragedDb) v += offsetDb;
        for (float& v : m_pLatestDb) v += offsetDb;
        for (float& held : m_pPeakHold) held += offsetDb;
    }
    m_fOverallLevel += offsetDb;
    m_fPeakHoldOverallLevel += offsetDb;
    // Only the two label texts are taken from the record; without one the labels stay as they are.
    if (record) {
        std::copy(std::begin(record->LabelLinear), std::end(record->LabelLinear), m_EngineeringUnits.LabelLinear);
        std::copy(std::begin(record->LabelLog), std::end(record->LabelLog), m_EngineeringUnits.LabelLog);
    }
}

void SpectralData::SmoothSpectrum(int width) {
    if (IsBandMode() || m_pAveragedDb.size() != m_nBins || m_pAveragedPower.size() != m_nBins) return;
    width = std::clamp(width, 1, 15);
    // h is the number of neighbours on each side, so an even width acts like the odd one below it:
    // 4 averages three bins, and 2 changes nothing.
    const int h = (width - 1) / 2;
    const int bins = static_cast<int>(m_nBins);
    // Means over the unsmoothed values: work from copies.
    const std::vector<float> power = m_pAveragedPower;
    const std::vector<float> held = m_pPeakHold;
    const bool smoothHeld = held.size() == m_nBins;
    for (int k = 0; k < bins; ++k) {
        double sumAmplitude = 0.0, sumHeld = 0.0;
        int count = 0;
        // At the ends the window is cut short and the mean taken over the bins left. With h = 1,
        // bin 0 averages bins 0 and 1.
        for (int j = std::max(k - h, 0); j <= std::min(k + h, bins - 1); ++j) {
            const float p = power[static_cast<std::size_t>(j)];
            // Amplitudes are averaged, not powers or dB values: powers 1 and 9 give (1 + 3) / 2 =
            // 2.
            sumAmplitude += p > 0.0f ? std::sqrt(p) : 0.0;
            if (smoothHeld) sumHeld += Linear20(held[static_cast<std::size_t>(j)]);
            ++count;
        }
        // The averaged power is left unsmoothed, so linear readouts and totals don't change, and a
        // second call gives the same dB values again. The peak hold is replaced by its own mean,
        // so each further call smooths it more.
        m_pAveragedDb[static_cast<std::size_t>(k)] = AmplitudeToDb(static_cast<float>(sumAmplitude / count));
        if (smoothHeld) m_pPeakHold[static_cast<std::size_t>(k)] = AmplitudeToDb(static_cast<float>(sumHeld / count));
    }
}
