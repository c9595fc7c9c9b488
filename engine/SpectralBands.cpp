// SpectralData: fractional-octave bands, A/B/C weighting curves and the
// microphone compensation curve.

#include "engine/SpectralData.h"

#include "engine/Units.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>

namespace {

// Preferred mantissas of nominal band centres (x 0.01).
constexpr int kPreferredMantissas[81] = {
    100, 103, 106, 109, 112, 115, 118, 121, 125, 130, 133, 137, 140, 145, 150, 155, 160, 165, 170, 175, 180,
    185, 190, 195, 200, 206, 212, 218, 224, 230, 237, 244, 250, 257, 265, 272, 280, 290, 300, 307, 315, 325,
    335, 345, 355, 365, 375, 387, 400, 412, 425, 437, 450, 462, 475, 487, 500, 515, 530, 545, 560, 580, 600,
    615, 630, 650, 670, 690, 710, 730, 750, 775, 800, 825, 850, 875, 900, 925, 950, 975, 1000};

// Weighting curves in dB at 10^(k/10) Hz, k = 10 .. 46, to four significant
// digits: IEC 61672-1 A and C at the nominal third-octave frequencies 10 Hz to
// 20 kHz, then three points that carry each curve down above 20 kHz (beyond
// the last point the curve stays flat).
constexpr SplinePoint kWeightingA[37] = {
    {10.0f, -70.4f},   {12.59f, -63.4f},  {15.85f, -56.7f},  {19.95f, -50.5f},  {25.12f, -44.7f},
    {31.62f, -39.4f},  {39.81f, -34.6f},  {50.12f, -30.2f},  {63.1f, -26.2f},   {79.43f, -22.5f},
    {100.0f, -19.1f},  {125.9f, -16.1f},  {158.5f, -13.4f},  {199.5f, -10.9f},  {251.2f, -8.6f},
    {316.2f, -6.6f},   {398.1f, -4.8f},   {501.2f, -3.2f},   {631.0f, -1.9f},   {794.3f, -0.8f},
    {1000.0f, 0.0f},   {1259.0f, 0.6f},   {1585.0f, 1.0f},   {1995.0f, 1.2f},   {2512.0f, 1.3f},
    {3162.0f, 1.2f},   {3981.0f, 1.0f},   {5012.0f, 0.5f},   {6310.0f, -0.1f},  {7943.0f, -1.1f},
    {10000.0f, -2.5f}, {12590.0f, -4.3f}, {15850.0f, -6.6f}, {19950.0f, -9.3f}, {25120.0f, -10.0f},
    {31620.0f, -15.0f}, {39810.0f, -20.0f}};

// Uses the same 37 frequencies as kWeightingA, in rising order, which InterpolateTableOntoBins
// needs because it takes the first and last points as the ends of the curve.
constexpr SplinePoint kWeightingC[37] = {
    {10.0f, -14.3f},   {12.59f, -11.2f},  {15.85f, -8.5f},   {19.95f, -6.2f},   {25.12f, -4.4f},
    {31.62f, -3.0f},   {39.81f, -2.0f},   {50.12f, -1.3f},   {63.1f, -0.8f},    {79.43f, -0.5f},
    {100.0f, -0.3f},   {125.9f, -0.2f},   {158.5f, -0.1f},   {199.5f, 0.0f},    {251.2f, 0.0f},
    {316.2f, 0.0f},    {398.1f, 0.0f},    {501.2f, 0.0f},    {631.0f, 0.0f},    {794.3f, 0.0f},
    {1000.0f, 0.0f},   {1259.0f, 0.0f},   {1585.0f, -0.1f},  {1995.0f, -0.2f},  {2512.0f, -0.3f},
    {3162.0f, -0.5f},  {3981.0f, -0.8f},  {5012.0f, -1.3f},  {6310.0f, -2.0f},  {7943.0f, -3.0f},
    {10000.0f, -4.4f}, {12590.0f, -6.2f}, {15850.0f, -8.5f}, {19950.0f, -11.2f}, {25120.0f, -15.0f},
    {31620.0f, -18.0f}, {39810.0f, -20.0f}};

// B weighting: 25 points from 10 Hz to 20 kHz; flat beyond.
constexpr SplinePoint kWeightingB[25] = {
    {10.0f, -37.0f},   {20.0f, -24.0f},   {30.0f, -17.0f},   {40.0f, -13.0f},   {50.0f, -11.5f},
    {60.0f, -10.0f},   {70.0f, -8.5f},    {80.0f, -7.2f},    {90.0f, -6.3f},    {100.0f, -5.4f},
    {200.0f, -2.0f},   {300.0f, -0.8f},   {400.0f, -0.5f},   {500.0f, 0.0f},    {700.0f, 0.0f},
    {1000.0f, 0.0f},   {2000.0f, 0.0f},   {3000.0f, 0.0f},   {4000.0f, -0.5f},  {5000.0f, -0.8f},
    {6000.0f, -1.2f},  {7000.0f, -2.0f},  {8000.0f, -3.0f},  {10000.0f, -5.0f}, {20000.0f, -10.0f}};

// Reading stops once this many points are held, and the rest of the compensation file is left
// unread without a message.
constexpr std::uint32_t kMaxCompensationPoints = 524288;
constexpr std::size_t kMaxCompensationLineChars = 127;
// Bounds both the levels read from a file and the values the spline gives between points. At the
// limit the linear factor is 10^(240/20) = 1e12, or 1e-12 at the other end; a float holds both, so
// neither overflows nor comes out 0.
constexpr float kCurveLimitDb = 240.0f;

// The linear factor of each value of a dB curve; a factor that comes out 0
// (a level below the float range) counts as 1.
void ToLinearFactors(const std::vector<float>& db, std::vector<float>& factors) {
    // The result has one factor per input value. ComputeBinScaleFactors uses a curve only when its
    // length equals the number of bins.
    factors.resize(db.size());
    for (std::size_t k = 0; k < db.size(); ++k) {
        // Divided by 20, not 10, because the factors act on the real and imaginary parts before
        // these are squared: -20 dB gives 0.1, which lowers the power by 100.
        const float factor = static_cast<float>(std::pow(10.0, db[k] / 20.0));
        // The compensation factors are used as divisors, so a 0 here would make a bin's scale
        // factor infinite.
        factors[k] = factor == 0.0f ? 1.0f : factor;
    }
}

void ShowError(const std::string& text) {
    platform::ShowMessageBox(text, SpectralData::kCaption, platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Error);
}

// A number at text[pos], after blanks, as scanf's %f reads it (decimal point
// whatever the locale); false when there is none.
bool ReadNumber(const std::string& text, std::size_t& pos, float& value) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    // std::from_chars does not accept a leading plus sign, so it is stepped over by hand.
    if (pos < text.size() && text[pos] == '+') ++pos;
    const char* begin = text.data() + pos;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(begin, end, value);
    // A number outside the float range fails here too, so the caller treats it like text that is
    // no number.
    if (result.ec != std::errc()) return false;
    // Moves past the number only, so that a second call goes on from there: in "100 -3.5" the
    // first call leaves pos at 3, and the next skips the blank and reads -3.5. In "100,-3.5" the
    // second call meets the comma and fails.
    pos += static_cast<std::size_t>(result.ptr - begin);
    return true;
}

}  // namespace

// Types 1, 2 and 3 select the A, B and C curves. Any other type gives a null table and a count of
// 0, which BuildWeightingCurve takes to mean no weighting. count may be null.
const SplinePoint* SpectralData::WeightingTable(int type, std::uint32_t* count) {
    const SplinePoint* table = nullptr;
    std::uint32_t n = 0;
    switch (type) {
    case 1: table = kWeightingA; n = static_cast<std::uint32_t>(std::size(kWeightingA)); break;
    case 2: table = kWeightingB; n = static_cast<std::uint32_t>(std::size(kWeightingB)); break;
    case 3: table = kWeightingC; n = static_cast<std::uint32_t>(std::size(kWeightingC)); break;
    default: break;
    }
    if (count) *count = n;
    return table;
}

// The table is one flat array with six floats per band, in the row layout BuildOctaveBandTable
// writes. A band out of range gives 0; column is not checked and must be 0 to 5.
float SpectralData::BandValue(int band, int column) const {
    if (band < 0 || static_cast<std::uint32_t>(band) >= m_nBands) return 0.0f;
    return m_pBandTable[static_cast<std::size_t>(band) * 6 + static_cast<std::size_t>(column)];
}

// Checked against the map's own size, not m_nBands, because the map is filled in a later step than
// the band table. A band out of range gives a default BandBins.
SpectralData::BandBins SpectralData::GetBandBins(int band) const {
    if (band < 0 || static_cast<std::size_t>(band) >= m_pBandBinMap.size()) return {};
    return m_pBandBinMap[static_cast<std::size_t>(band)];
}

// Lays the bands out from a centre of 1 Hz upwards in steps of 10^(0.3/r), with r bands to the
// octave. With r = 3, band 30 is centred on 10^3 = 1000 Hz. m_fMaxFrequency must be set before the
// call, and MapBandsToBins must run after it, as the bin map follows from the edges computed here.
void SpectralData::BuildOctaveBandTable() {
    // The corrected value is stored in the member, so later readers of m_nOctaveNumber see 1 as
    // well.
    if (m_nOctaveNumber <= 0) m_nOctaveNumber = 1;
    const double r = m_nOctaveNumber;
    m_nBands = 0;
    m_pBandTable.clear();
    // Written as a negated comparison so that a NaN leaves the table empty too.
    if (!(m_fMaxFrequency > 0.0f)) return;
    // Counts the bands whose centre lies below the highest frequency, and keeps at least one. For
    // r = 1 and 24000 Hz, band 14 at 15849 Hz still fits and band 15 at 31623 Hz does not, which
    // gives 15 bands.
    std::uint32_t bands = 1;
    while (std::pow(10.0, 0.3 * bands / r) < m_fMaxFrequency) ++bands;
    m_pBandTable.assign(static_cast<std::size_t>(bands) * 6, 0.0f);
    m_nBands = bands;
    double previousUpper = 0.0;
    for (std::uint32_t k = 0; k < bands; ++k) {
        const double c = std::pow(10.0, 0.3 * k / r);
        const double upper = c * std::pow(2.0, 0.5 / r);
        // Each band starts exactly where the one below it ends. The centres step by powers of 10
        // and the half widths by powers of 2, so a lower edge computed afresh would not quite meet
        // its neighbour: for r = 1, band 1 would start at 1.4109 Hz while band 0 ends at 1.4142
        // Hz.
        const double lower = k == 0 ? c * std::pow(0.5, 0.5 / r) : previousUpper;
        previousUpper = upper;
        double nominal;
        if (c <= 1.0) {
            nominal = 1.0;
        } else if (c >= 1000000.0) {
            nominal = 1000000.0;
        } else {
            // Decade scale: the mantissa as a number from 100 to 1000.
            const double decade = c < 10.0 ? 100.0 : c < 100.0 ? 10.0 : c < 1000.0 ? 1.0 : c < 10000.0 ? 0.1
                                  : c < 100000.0                              ? 0.01
                                                                              : 0.001;
            // Above 24 bands per octave the preferred mantissas are too coarse to tell neighbours
            // apart, so the centre is cut to four significant digits instead: 123.456 Hz has
            // decade 1, f is 10, and floor(1234.56) / 10 gives 123.4.
            if (m_nOctaveNumber > 24) {
                const double f = decade * 10.0;
                nominal = std::floor(f * c) / f;
            } else {
                // For a centre of 1258.9 Hz the decade is 0.1, l is 126, the nearest mantissa is
                // 125, and the nominal centre becomes 125 / 0.1 = 1250 Hz. On a tie the lower
                // mantissa stays, since only a strictly smaller distance replaces it.
                const double l = std::round(decade * c);
                int best = kPreferredMantissas[0];
                for (int m : kPreferredMantissas)
                    if (std::fabs(m - l) < std::fabs(best - l)) best = m;
                nominal = best / decade;
            }
        }
        // Columns 0 to 3 are the exact centre, the nominal centre, the lower edge and the upper
        // edge. Columns 4 and 5 keep the zeros from the assign.
        float* row = &m_pBandTable[static_cast<std::size_t>(k) * 6];
        row[0] = static_cast<float>(c);
        row[1] = static_cast<float>(nominal);
        row[2] = static_cast<float>(lower);
        row[3] = static_cast<float>(upper);
    }
}

// Finds the bins each band covers and how much of its two edge bins belongs to it. Bin k is taken
// to reach half a bin width to either side of k * df. The band table must be built first.
void SpectralData::MapBandsToBins() {
    // Sized before the bin width is tested, so the map matches m_nBands, as ComputeBandLevels
    // requires, even when there is no usable bin width.
    m_pBandBinMap.assign(m_nBands, BandBins{});
    const double df = m_fBinWidth;
    if (!(df > 0.0)) return;
    for (std::uint32_t band = 0; band < m_nBands; ++band) {
        const double lower = GetBandLowerEdge(static_cast<int>(band));
        const double upper = GetBandUpperEdge(static_cast<int>(band));
        BandBins& map = m_pBandBinMap[band];
        map.first = FrequencyToNarrowbandBin(static_cast<float>(lower));
        map.last = FrequencyToNarrowbandBin(static_cast<float>(upper));
        // The share of each edge bin inside the band, never more than the whole
        // bin: the top band's edge may lie beyond the highest frequency.
        const double firstWeight = ((map.first * df + df / 2.0) - lower) / df;
        // With bins 10 Hz wide, a band from 112 to 141 Hz has its edges in bins 11 and 14. The
        // first weight is (115 - 112) / 10 = 0.3 and the last is (141 - 135) / 10 = 0.6; with the
        // whole bins 12 and 13 that makes 2.9 bins, the band's 29 Hz.
        const double lastWeight = (upper - (map.last * df - df / 2.0)) / df;
        map.firstWeight = static_cast<float>(std::clamp(firstWeight, 0.0, 1.0));
        map.lastWeight = static_cast<float>(std::clamp(lastWeight, 0.0, 1.0));
        if (map.first == map.last) {
            // Both edges in one bin: the band holds only its own share of it.
            const float share = static_cast<float>(std::clamp((upper - lower) / df, 0.0, 1.0));
            // A band from 112 to 114 Hz in 10 Hz bins gets 0.2. The edge formulas above would give
            // 0.3 and 0.9, counting parts of the bin outside the band.
            map.firstWeight = share;
            map.lastWeight = 0.0f;
        }
    }
}

// Adds up the power of each band's bins and stores it in dB. With normalize set, the sum is
// divided by the band's width in bins, which gives the mean power per bin. AddSpectrumFrame calls
// it for the averages first and, while peak hold is on, again for the latest frame.
void SpectralData::ComputeBandLevels(std::uint8_t normalize, std::uint8_t latest) {
    // The sizes differ when setting up the buffers broke off part way, and the loop below would
    // then index past the shorter array.
    if (m_pBandBinMap.size() != m_nBands || m_pBandLevels.size() != m_nBands) return;
    // Without peak hold no latest powers are kept, so a request for the latest frame falls back to
    // the averages.
    const bool fromLatest = latest && m_nPeakHoldMode != 0 && !m_pLatestPower.empty();
    const float* p = fromLatest ? m_pLatestPower.data() : m_pAveragedPower.data();
    float* out = fromLatest ? m_pLatestBandLevels.data() : m_pBandLevels.data();
    if (!p || !out) return;
    for (std::uint32_t band = 0; band < m_nBands; ++band) {
        const BandBins& map = m_pBandBinMap[band];
        double s = p[map.first] * static_cast<double>(map.firstWeight);
        double width = map.firstWeight;
        if (map.last != map.first) {
            s += p[map.last] * static_cast<double>(map.lastWeight);
            // The whole bins between the edges plus the two shares: for bins 11 to 14 with weights
            // 0.3 and 0.6 this is 14 - 11 - 1 + 0.9 = 2.9.
            width = static_cast<double>(map.last) - map.first - 1.0 + map.firstWeight + map.lastWeight;
        }
        if (map.last >= map.first + 2)
            for (std::uint32_t k = map.first + 1; k < map.last; ++k) s += p[k];
        // A band with no width at all is divided by 1, which avoids 0 / 0.
        if (normalize) s /= width != 0.0 ? width : 1.0;
        out[band] = DbOfPower(s);
    }
}

// Fills slot with one linear factor per bin. An empty slot means no weighting, because
// ComputeBinScaleFactors applies only a curve of exactly m_nBins values; that is also the result
// for a type without a table.
void SpectralData::BuildWeightingCurve(std::vector<float>& slot, int type) {
    slot.clear();
    std::uint32_t count = 0;
    const SplinePoint* table = WeightingTable(type, &count);
    if (!table || m_nBins == 0) return;
    try {
        std::vector<float> db(m_nBins);
        InterpolateTableOntoBins(table, count, db.data(), 0);
        ToLinearFactors(db, slot);
    } catch (const std::bad_alloc&) {
        // Empties a curve that was being filled, so that its length cannot make it pass for a
        // complete one.
        slot.clear();
        ReportNoMemory();
    }
}

// Samples the curve at each bin's frequency, k times the bin width, and writes m_nBins values to
// out. The points must be in ascending order of frequency. Outside the table the nearest end value
// is held and nothing is extrapolated: with the A curve, bins below 10 Hz get -70.4 dB.
void SpectralData::InterpolateTableOntoBins(const SplinePoint* points, std::uint32_t count, float* out,
                                            std::uint8_t linear) {
    if (!points || count == 0 || !out || m_nBins == 0) return;
    const std::uint32_t b = FrequencyToNarrowbandBin(points[0].x);
    const std::uint32_t e = FrequencyToNarrowbandBin(points[count - 1].x);
    const SplineTable spline(points, count, linear);
    for (std::uint32_t k = 0; k < m_nBins; ++k) {
        if (k <= b) {
            out[k] = points[0].y;
        } else if (k >= e) {
            out[k] = points[count - 1].y;
        } else {
            // A spline can swing beyond the levels of its points, so the result is held to the
            // same limit as the points read from a file.
            out[k] = std::clamp(spline.Interpolate(static_cast<float>(k * static_cast<double>(m_fBinWidth))),
                                -kCurveLimitDb, kCurveLimitDb);
        }
    }
}

// The old curve goes first, so when compensation is off, the path is empty or the file is refused,
// no compensation curve remains.
void SpectralData::LoadMicCompensation(const std::string& path, bool enable) {
    m_pMicCompensation.clear();
    if (!enable || path.empty() || m_nBins == 0) return;
    std::vector<float> db;
    try {
        db.assign(m_nBins, 0.0f);
    } catch (const std::bad_alloc&) {
        ReportNoMemory();
        return;
    }
    if (!ReadMicCompensationFile(path, db.data())) return;
    ToLinearFactors(db, m_pMicCompensation);
    // When the constructor calls this method the scale factors are not allocated yet and this call
    // returns at once; the constructor computes them at its end. On a later call it puts the new
    // curve into effect.
    ComputeBinScaleFactors();
}

// Reads one point per line, a frequency in Hz and a level in dB, and writes the curve to out,
// which must hold m_nBins floats. Lines starting with ';' are skipped, and the first other line
// without two numbers ends the table, a blank one included. On failure out is not written; an
// unreadable or unsuitable file is reported in a message box.
bool SpectralData::ReadMicCompensationFile(const std::string& path, float* out) {
    if (!out || path.empty()) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // The path is data, never part of the format.
        const std::string_view format = kCompensationOpenFailure;
        // The message constant must contain "%s"; its two characters are cut out and the path is
        // put in their place.
        const std::size_t at = format.find("%s");
        ShowError(std::string(format.substr(0, at)) + path + std::string(format.substr(at + 2)));
        return false;
    }
    std::vector<SplinePoint> points;
    try {
        points.reserve(64);
    } catch (const std::bad_alloc&) {
        ShowError(kNoCompensationTableMessage);
        return false;
    }
    std::uint8_t linear = 0;
    std::string fileLine;
    // Lines are read 127 characters at a time: the rest of a longer line is
    // read as the next line (which usually ends the reading).
    std::string line;
    std::size_t piece = 0;
    auto nextLine = [&]() {
        if (piece >= fileLine.size()) {
            if (!std::getline(file, fileLine)) return false;
            // The file is opened in binary, so the carriage return of a CR LF line end is still
            // there and is taken off here.
            if (!fileLine.empty() && fileLine.back() == '\r') fileLine.pop_back();
            piece = 0;
        }
        line = fileLine.substr(piece, kMaxCompensationLineChars);
        // piece is the offset of the next part within fileLine, and a new line is fetched once it
        // reaches the end. A line of 300 characters comes out in parts of 127, 127 and 46.
        piece += std::max<std::size_t>(line.size(), 1);
        return true;
    };
    while (points.size() < kMaxCompensationPoints && nextLine()) {
        if (!line.empty() && line[0] == ';') {
            // Only the first 11 characters are compared, so more text may follow the switch. It
            // applies to the whole table wherever it stands, provided it comes before the line
            // that ends the reading.
            if (platform::EqualsNoCase(std::string_view(line).substr(0, 11), ";SPLINE OFF")) linear = 1;
            continue;
        }
        std::size_t pos = 0;
        float frequency = 0.0f, level = 0.0f;
        // Whatever follows the second number on the line is ignored.
        if (!ReadNumber(line, pos, frequency) || !ReadNumber(line, pos, level)) break;
        // "nan" and "inf" read as numbers, but a frequency without end, or a
        // level that is not a number, is no point of a curve: the table ends
        // there as at any other text. An infinite level is held to the limit.
        if (!std::isfinite(frequency) || std::isnan(level)) break;
        points.push_back({frequency, std::clamp(level, -kCurveLimitDb, kCurveLimitDb)});
    }
    if (points.size() < 3) {
        ShowError(kInsufficientTableEntries);
        return false;
    }
    // The order is checked after reading, so one point out of place refuses the whole file. A
    // frequency of 0 is allowed, a negative one is not.
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Equal neighbours are accepted; the spline restarts there.
        if (points[i].x < 0.0f || (i > 0 && points[i].x < points[i - 1].x)) {
            ShowError(kTableNotAscending);
            return false;
        }
    }
    InterpolateTableOntoBins(points.data(), static_cast<std::uint32_t>(points.size()), out, linear);
    return true;
}
