/*
 * Reduces the second-by-second records of one day to a few figures per quantity and writes them,
 * with the time spent on activities, as one XML text. ComputeDailyMetrics feeds the records in
 * turn to an accumulator on its stack, whose Finish turns the running totals into the caller's
 * DailyMetrics. BuildExtrinsicVariablesReport formats such a summary. The two halves share no
 * state but that structure, so its array indexes must mean the same on both sides.
 */
#include "records/ZeverReport.h"

#include "platform/Text.h"
#include "records/DayHistory.h"
#include "records/DayHistoryStore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr double kReferencePascals = 20e-6;  // 0 dB SPL
// The position here is the index into ActivitySeconds, which the report reads by fixed numbers:
// a[0] goes out as CageChangeDuration, a[5] as OtherDuration. Reordering this table would still
// compile but send the seconds under the wrong element names.
constexpr std::uint32_t kActivityBits[kZeverActivityKinds] = {ActivityCageChanges, ActivityFoodWaterHealth,
                                                              ActivityCleaning,    ActivityBreedWean,
                                                              ActivityProcedures,  ActivityOther};

// Decibels are logarithmic, so noise is summed as pressure: 60 dB is 0.02 Pa and 80 dB is 0.2 Pa,
// with a mean of 0.11 Pa or about 74.8 dB, where averaging the decibels would give 70.
double DbToPascals(double db) { return kReferencePascals * std::pow(10.0, db / 20.0); }
double PascalsToDb(double pascals) { return 20.0 * std::log10(pascals / kReferencePascals); }

std::int32_t ToCount(std::int64_t count) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
}

// Content goes in as it is, so text that can hold markup characters must pass through
// EscapeXmlText first.
void AppendElement(std::string& out, const char* name, std::string_view content) {
    out += '<';
    out += name;
    out += '>';
    out += content;
    out += "</";
    out += name;
    out += '>';
}

std::string Fixed1(float value) { return platform::Format("%0.1f", static_cast<double>(value)); }
std::string Fixed2(float value) { return platform::Format("%0.2f", static_cast<double>(value)); }

// One pass over the seconds of a day. Sums are double: a float sum of 86400
// values drifts by a tenth of a degree.
class DailyMetricsAccumulator {
public:
    // Reads ThresholdMax and ThresholdMin of the six series, whether or not
    // they are switched on for display.
    explicit DailyMetricsAccumulator(const std::array<SeriesPlotOptions, kHistorySeries>& seriesOptions);

    // One second: temperature °F, humidity %, light lux, noise dB, vibration
    // milli-g and the activity word.
    void Add(float tempF, float rh, float lux, float spl, float vibMilliG, std::uint32_t activity);

    // Adds the counts of this pass to out (activity counters are added to,
    // everything else replaced).
    void Finish(DailyMetrics& out) const;

private:
    // min keeps 999 until a positive value below that arrives, which Finish recognises. counted is
    // the divisor of the mean and covers the positive seconds, not the whole day.
    struct Running {
        float max = -999.0f;
        float min = 999.0f;
        double sum = 0.0;  // noise: sum of sound pressures in Pa
        std::int64_t counted = 0;
        std::int64_t above = 0;
        std::int64_t below = 0;
    };
    std::array<float, kHistorySeries> m_thresholdMax{};
    std::array<float, kHistorySeries> m_thresholdMin{};
    std::array<Running, kHistorySeries> m_running{};
    std::array<std::int64_t, kZeverActivityKinds> m_activitySeconds{};
};


DailyMetricsAccumulator::DailyMetricsAccumulator(const std::array<SeriesPlotOptions, kHistorySeries>& seriesOptions) {
    for (int q = 0; q < kHistorySeries; ++q) {
        m_thresholdMax[q] = seriesOptions[q].ThresholdMax;
        m_thresholdMin[q] = seriesOptions[q].ThresholdMin;
    }
}

void DailyMetricsAccumulator::Add(float tempF, float rh, float lux, float spl, float vibMilliG,
                                  std::uint32_t activity) {
    // Overlapping activities each get the second: a word of 5 (bits 1 and 4) counts for cage
    // change and for cleaning, so the durations can add up to more than the time during which
    // something ran. Bits above the low 16 count for no kind but still zero the readings below.
    for (int a = 0; a < kZeverActivityKinds; ++a) {
        if ((activity & 0xFFFFu & kActivityBits[a]) != 0) ++m_activitySeconds[a];
    }
    // The sixth slot is a constant 0, which keeps the array in step with the six series and gives
    // the activity series a maximum, minimum and mean of 0.
    const float values[kHistorySeries] = {tempF, rh, lux, spl, vibMilliG, 0.0f};
    for (int q = 0; q < kHistorySeries; ++q) {
        // Seconds during which any activity runs are summarised as zero.
        const float v = activity != 0 ? 0.0f : values[q];
        Running& r = m_running[q];
        // The maximum and the above count come before the positive check, so zeros and negative
        // readings take part in them; a day of unbroken activity ends with a maximum of 0, not
        // -999.
        if (v > r.max) r.max = v;
        if (v > m_thresholdMax[q]) ++r.above;
        // The negated comparison skips NaN along with 0 and negative values. Without this exit the
        // zeros standing in for activity seconds would pull the minimum and the mean down and
        // count as below the threshold.
        if (!(v > 0.0f)) continue;
        if (v < r.min) r.min = v;
        if (v < m_thresholdMin[q]) ++r.below;
        ++r.counted;
        r.sum += q == HistorySeriesNoise ? DbToPascals(v) : static_cast<double>(v);
    }
}

void DailyMetricsAccumulator::Finish(DailyMetrics& out) const {
    for (int q = 0; q < kHistorySeries; ++q) {
        const Running& r = m_running[q];
        QuantityMetrics& m = out.Quantity[q];
        m.MaxValue = r.max;
        // Also turns the starting 999 of a day without a positive value into 0.
        m.MinValue = r.min >= 900.0f ? 0.0f : r.min;
        m.MeanValue = 0.0f;
        // Guards the division: without a positive value the mean stays 0. If 70 and 74 are the
        // values counted, the mean is 144 / 2 = 72, however many activity seconds the day has.
        if (r.counted > 0) {
            const double mean = r.sum / static_cast<double>(r.counted);
            m.MeanValue = static_cast<float>(q == HistorySeriesNoise ? PascalsToDb(mean) : mean);
        }
        m.SecondsAbove = ToCount(r.above);
        m.SecondsBelow = ToCount(r.below);
    }
    for (int a = 0; a < kZeverActivityKinds; ++a) {
        // The sum is formed in 64 bits before it is clamped, so it cannot wrap. A second pass into
        // the same DailyMetrics would add to these counters, while Quantity is simply rewritten.
        out.ActivitySeconds[a] = ToCount(out.ActivitySeconds[a] + m_activitySeconds[a]);
    }
}

}  // namespace

bool ComputeDailyMetrics(const HistoryRecord* records,
                         const std::array<SeriesPlotOptions, kHistorySeries>& seriesOptions,
                         DailyMetrics* out) {
    if (records == nullptr || out == nullptr) return false;
    DailyMetricsAccumulator accumulator(seriesOptions);
    // The pointer carries no length: the caller must supply kSecondsPerDay entries, because the
    // loop reads that many.
    for (int second = 0; second < kSecondsPerDay; ++second) {
        const HistoryRecord& r = records[second];
        accumulator.Add(r.TempF, r.Rh, r.Lux, r.Spl, r.VibMilliG, static_cast<std::uint32_t>(r.Activity));
    }
    accumulator.Finish(*out);
    return true;
}

std::string EscapeXmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the ampersand of an inserted entity is not escaped again. Bytes
    // of multi-byte UTF-8 characters are 0x80 or higher, match no case and pass through unchanged.
    for (char c : text) {
        switch (c) {
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '\'': out += "&apos;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c; break;
        }
    }
    return out;
}

std::string FormatZeverDuration(std::int32_t seconds) {
    // Widened first because the absolute value of INT32_MIN does not fit in 32 bits.
    std::int64_t s = std::llabs(static_cast<std::int64_t>(seconds));
    // The comparison is strict, so 86400 stays 24:00:00 while 86401 becomes 00:00:01. The sign
    // comes from the untouched argument: -3661 gives -01:01:01.
    if (s > kSecondsPerDay) s %= kSecondsPerDay;
    const int hours = static_cast<int>(s / 3600);
    const int minutes = static_cast<int>(s / 60 % 60);
    return platform::Format("%s%02d:%02d:%02d", seconds < 0 ? "-" : "", hours, minutes, static_cast<int>(s % 60));
}

std::string BuildExtrinsicVariablesReport(std::int32_t stationID, std::string_view stationName,
                                          const DailyMetrics& metrics) {
    const auto& q = metrics.Quantity;
    const auto& a = metrics.ActivitySeconds;
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?><ExtrinsicVariablesReport>";
    AppendElement(out, "StationId", platform::Format("%d", stationID));
    AppendElement(out, "StationRoom", EscapeXmlText(stationName));
    AppendElement(out, "StationDescription", "main room");
    AppendElement(out, "TempHigh", Fixed1(q[0].MaxValue));
    AppendElement(out, "TempLow", Fixed1(q[0].MinValue));
    AppendElement(out, "TempAverage", Fixed1(q[0].MeanValue));
    AppendElement(out, "TempExceedanceHi", FormatZeverDuration(q[0].SecondsAbove));
    AppendElement(out, "TempExceedanceLo", FormatZeverDuration(q[0].SecondsBelow));
    AppendElement(out, "HumidityHigh", Fixed1(q[1].MaxValue));
    AppendElement(out, "HumidityLow", Fixed1(q[1].MinValue));
    AppendElement(out, "HumidityAverage", Fixed1(q[1].MeanValue));
    AppendElement(out, "HumidityExceedanceHi", FormatZeverDuration(q[1].SecondsAbove));
    AppendElement(out, "HumidityExceedanceLo", FormatZeverDuration(q[1].SecondsBelow));
    AppendElement(out, "LightHigh", Fixed1(q[2].MaxValue));
    AppendElement(out, "LightLow", Fixed1(q[2].MinValue));
    AppendElement(out, "LightAverage", Fixed1(q[2].MeanValue));
    AppendElement(out, "LightExceedanceHi", FormatZeverDuration(q[2].SecondsAbove));
    AppendElement(out, "LightExceedanceLo", FormatZeverDuration(q[2].SecondsBelow));
    // Noise and vibration send one exceedance duration, the seconds above the maximum; their
    // SecondsBelow is not written.
    AppendElement(out, "NoiseHigh", Fixed1(q[3].MaxValue));
    AppendElement(out, "Noiselow", Fixed1(q[3].MinValue));  // lower-case l: the service's name
    AppendElement(out, "NoiseAverage", Fixed1(q[3].MeanValue));
    AppendElement(out, "NoiseExceedances", FormatZeverDuration(q[3].SecondsAbove));
    AppendElement(out, "VibrationHigh", Fixed2(q[4].MaxValue));
    AppendElement(out, "Vibrationlow", Fixed2(q[4].MinValue));
    AppendElement(out, "VibrationAverage", Fixed2(q[4].MeanValue));
    AppendElement(out, "VibrationExceedances", FormatZeverDuration(q[4].SecondsAbove));
    AppendElement(out, "CageChangeDuration", FormatZeverDuration(a[0]));
    AppendElement(out, "FoodH20HealthDuration", FormatZeverDuration(a[1]));  // digit zero in H20
    AppendElement(out, "CleaningDuration", FormatZeverDuration(a[2]));
    AppendElement(out, "BreedWeanDuration", FormatZeverDuration(a[3]));
    AppendElement(out, "ProceduresDuration", FormatZeverDuration(a[4]));
    AppendElement(out, "OtherDuration", FormatZeverDuration(a[5]));
    out += "</ExtrinsicVariablesReport>";
    return out;
}
