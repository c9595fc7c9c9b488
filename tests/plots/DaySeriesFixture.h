#pragma once
// Day series as the frame makes them (86400 samples, one a second, 24 bits,
// values x 100 with a calibration factor of 0.01; the activity series holds
// the bits unscaled), and the settings records of the six plots.

#include "engine/CalibrationRecord.h"
#include "engine/SampleBuffer.h"
#include "records/PlotSettings.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace vantorel::test {

inline std::unique_ptr<SampleBuffer> MakeDaySeries(bool activity = false, std::uint32_t length = 86400) {
    auto series = std::make_unique<SampleBuffer>(length, SampleFormat(1, 1, 3), 1, 0);
    if (!activity) {
        CalibrationRecord record;
        record.IsEnabled = 1;
        record.RefLevel = 1.0f;
        record.RefUnits = 4;
        std::strcpy(record.LabelLinear, "Temp (C)");
        record.PctFullScale = 0.1414214f;
        record.CalRatio = 0.01f;
        series->SetEngineeringUnits(record);
    }
    return series;
}

// Stores value (display units) as the day store does: x 100, truncated.
inline void SetDayValue(SampleBuffer& series, int second, float value) {
    series.SetSampleValue(static_cast<std::uint32_t>(second), static_cast<std::int32_t>(value * 100.0f));
}

inline void FillDayValues(SampleBuffer& series, int from, int to, float value) {
    for (int s = from; s < to; ++s) SetDayValue(series, s, value);
}

inline void SetActivityBits(SampleBuffer& series, int from, int to, std::int32_t bits) {
    for (int s = from; s < to; ++s) {
        const auto old = static_cast<std::int32_t>(series.GetSampleValue(static_cast<std::uint32_t>(s), false));
        series.SetSampleValue(static_cast<std::uint32_t>(s), old | bits);
    }
}

// The record of series index as the frame starts with it.
inline SeriesPlotOptions DefaultSeriesOptions(int index) {
    struct Row {
        float top, bottom, max, min;
        COLORREF line;
    };
    const Row rows[6] = {
        {85, 60, 79, 68, 0x202DD2}, {80, 20, 70, 30, 0xAE5F00}, {500, 0, 325, 0, 0x2173F3},
        {90, 30, 70, 0, 0x3BCC9F},  {50, 0, 25, 0, 0x8D4068},   {100, 0, 25, 0, 0xAFB700},
    };
    const Row& row = rows[index];
    SeriesPlotOptions options;
    options.ShowToolbar = index == 0 ? 1 : 0;
    options.PlotTop = row.top;
    options.PlotBottom = row.bottom;
    options.ThresholdMax = row.max;
    options.ThresholdMin = row.min;
    options.LineColor = row.line;
    options.GridColor = 0x646464;
    options.DataSource = 1;
    options.WindowEnd = 86400.0f;
    options.IntervalSecs = 0.02f;
    options.EnableThresholds = index < 5 ? 1 : 0;
    return options;
}

}  // namespace vantorel::test
