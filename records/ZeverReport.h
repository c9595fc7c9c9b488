#pragma once
// The Zadu@rov daily summary: metrics of one day of history records and the
// ExtrinsicVariablesReport document that carries them, plus the XML escaping
// of text placed into the report or into the web-service request.
//
// Runs on the thread that performs the upload; reads nothing shared.

#include "records/PlotSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct HistoryRecord;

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

// Summarises the 86400 records of one day (indexed by the second since local
// midnight) into out, which the caller has cleared. Returns false, changing
// nothing, when records or out is null.
bool ComputeDailyMetrics(const HistoryRecord* records,
                         const std::array<SeriesPlotOptions, kHistorySeries>& seriesOptions,
                         DailyMetrics* out);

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
