#pragma once
// The Zadu@rov daily summary: metrics of one day of history records and the
// ExtrinsicVariablesReport document that carries them, plus the XML escaping
// of text placed into the report or into the web-service request.
//
// Runs on the thread that performs the upload; reads nothing shared.

#include "plots/PlotSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kZeverSecondsPerDay = 86400;
inline constexpr int kZeverActivityKinds = 6;

// The summary of one quantity, in the units of the history record (°F, % RH,
// lux, dB re 20 µPa, milli-g).
struct QuantityMetrics {
    float MaxValue = 0.0f;    // highest value; a second with a running activity counts as 0
    float MinValue = 0.0f;    // lowest positive value; 0 when none or when it is 900 or more
    float MeanValue = 0.0f;   // mean of the positive values; noise: level of the mean pressure
    std::int32_t SecondsAbove = 0;  // seconds above ThresholdMax
    std::int32_t SecondsBelow = 0;  // seconds positive and below ThresholdMin

    bool operator==(const QuantityMetrics&) const = default;
};

// One day's summary. Quantity is indexed like the six day series (0
// temperature, 1 humidity, 2 light, 3 noise, 4 vibration, 5 activity: always
// zero values, never reported). ActivitySeconds counts the seconds carrying
// activity bit 1, 2, 4, 8, 16 and 32 (cage change, food/water/health,
// cleaning, breeding/weaning, procedures, other).
struct DailyMetrics {
    std::array<QuantityMetrics, kHistorySeries> Quantity{};
    std::array<std::int32_t, kZeverActivityKinds> ActivitySeconds{};

    bool operator==(const DailyMetrics&) const = default;
};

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

// Summarises the 86400 records of one day (indexed by the second since local
// midnight) into out, which the caller has cleared. Record is any type with
// the float fields TempF, Rh, Lux, Spl, VibMilliG and the integer Activity.
// Returns false, changing nothing, when records or out is null.
template <class Record>
bool ComputeDailyMetrics(const Record* records, const std::array<SeriesPlotOptions, kHistorySeries>& seriesOptions,
                         DailyMetrics* out) {
    if (records == nullptr || out == nullptr) return false;
    DailyMetricsAccumulator accumulator(seriesOptions);
    for (int second = 0; second < kZeverSecondsPerDay; ++second) {
        const Record& r = records[second];
        accumulator.Add(r.TempF, r.Rh, r.Lux, r.Spl, r.VibMilliG, static_cast<std::uint32_t>(r.Activity));
    }
    accumulator.Finish(*out);
    return true;
}

// The report document: the XML declaration and ExtrinsicVariablesReport with
// its 32 elements, no white space between them. stationName (at most 80
// characters) is escaped. UTF-8 text.
std::string BuildExtrinsicVariablesReport(std::int32_t stationID, std::string_view stationName,
                                          const DailyMetrics& metrics);

// text with '"', '&', '\'', '<' and '>' replaced by their entities.
std::string EscapeXmlText(std::string_view text);

// seconds as "%02d:%02d:%02d" (hours always shown; above a day reduced
// modulo 86400, so a whole day is 24:00:00).
std::string FormatZeverDuration(std::int32_t seconds);
