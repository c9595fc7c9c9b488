/*
 * Turns analyser results and sensor readings into tables of formatted text, and works out how
 * large a view's window must be. LevelViewTable first sizes the table from the number of shown
 * plots, then colours it, then fills one row per plot from that plot's frequency band and builds
 * the title from the bands. EnvironmentViewTable does the same job for three fixed readings.
 * Nothing is kept between calls, so a table is a snapshot of the moment it was built.
 */
#include "plots/AnalysisViewValues.h"

#include "engine/AnalysisSettings.h"
#include "engine/SpectralData.h"
#include "engine/Units.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

// A value with one or two decimals ("%0.1f", "%0.2f"), or four ("%0.4f")
// when the scale is not dB.
std::string RowNumber(int decimals, float value, bool wide) {
    const double v = value;
    if (wide) return platform::Format("%0.4f", v);
    return decimals == 2 ? platform::Format("%0.2f", v) : platform::Format("%0.1f", v);
}

AnalysisTable EmptyTable(int rows, int columns) {
    AnalysisTable table;
    table.rows = rows;
    table.columns = columns;
    // Both grids get their full size here, so the builders can assign to cells by index without
    // growing anything.
    table.text.assign(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(columns)));
    table.textColor.assign(static_cast<std::size_t>(rows), std::vector<COLORREF>(static_cast<std::size_t>(columns), 0));
    return table;
}

bool PeakHoldOn(const SpectrumPlotOptions* options) { return options && options->PeakHold != 0; }

}  // namespace

// The comparison is strict: -500.0 is shown as it is, while -500.1 becomes -999.
float ShownAnalysisLevel(float level) { return level < -500.0f ? -999.0f : level; }

const char* AnalysisViewStartTitle(int viewType) {
    switch (viewType) {
    case UTILITY_PEAK_FREQUENCY: return "Frequency";
    case UTILITY_PEAK_LEVEL: return "Peak Level";
    case UTILITY_AVERAGE_LEVEL: return "Average Level";
    case UTILITY_ENVIRONMENTAL: return "Environment";
    default: return "";
    }
}

int CountShownPlots(const AnalysisViewSources& sources) {
    return (sources.plots[0] ? 1 : 0) + (sources.plots[1] ? 1 : 0);
}

bool HasPeakHoldColumn(const AnalysisViewSources& sources) {
    switch (CountShownPlots(sources)) {
    case 1: return PeakHoldOn(sources.options[0]);
    case 2: return PeakHoldOn(sources.options[0]) || PeakHoldOn(sources.options[1]);
    default: return false;
    }
}

AnalysisTable LevelViewTable(int viewType, const AnalysisViewSources& sources) {
    const bool peakColumn = HasPeakHoldColumn(sources);
    // The unit is the last column, so it moves from 1 to 2 when the peak-hold column is present.
    const int unitColumn = peakColumn ? 2 : 1;
    AnalysisTable table = EmptyTable(CountShownPlots(sources), peakColumn ? 3 : 2);

    // Text colours: the live colour of each row's record in column 0, its
    // peak colour in the peak-hold column.
    for (int r = 0; r < std::min(table.rows, 2); ++r) {
        const SpectrumPlotOptions* options = sources.options[static_cast<std::size_t>(r)];
        if (!options) continue;
        table.textColor[static_cast<std::size_t>(r)][0] = options->LineColor;
        if (peakColumn) table.textColor[static_cast<std::size_t>(r)][1] = options->PeakColor;
    }

    // Bands are indexed by plot, whereas row counts the rows filled so far; the two differ when
    // only plot 1 is shown, whose values then go to row 0.
    std::string bands[2];
    int row = 0;
    for (int i = 0; i < 2; ++i) {
        SpectralData* s = sources.plots[static_cast<std::size_t>(i)];
        const ScalingSettings* scaling = sources.scaling[static_cast<std::size_t>(i)];
        // A plot without a scaling record is skipped even when it has an analyser. It was counted
        // in table.rows, so a row without text then remains at the end.
        if (!s || !scaling || row >= table.rows) continue;
        // Only plot 1 can show velocity; plot 0 shows its spectral level whatever the flag says.
        const bool velocity = i == 1 && sources.velocityDisplay;
        const bool rowPeakHold = PeakHoldOn(sources.options[static_cast<std::size_t>(i)]);
        // The band limits are stored as frequencies and converted with this analyser's own bin
        // mapping, so the same limits may give different bins for the two plots.
        const int b0 = static_cast<int>(s->FrequencyToBin(scaling->HistoryDataStartFreq));
        const int b1 = static_cast<int>(s->FrequencyToBin(scaling->HistoryDataStopFreq));
        const bool wide = scaling->AmpScaleType != 1;
        const auto ampScale = static_cast<std::int16_t>(scaling->AmpScaleType);

        // "Off" survives when this plot holds no peaks but the other one does, since the column is
        // then shared by both rows.
        std::string value, peak = "Off", unit;
        switch (viewType) {
        case UTILITY_PEAK_FREQUENCY: {
            float frequency = 0.0f, amplitude = 0.0f;
            s->FindPeaks(b0, b1, &frequency, &amplitude, 0);
            value = platform::Format("%0.1f", static_cast<double>(frequency));
            if (rowPeakHold) peak = platform::Format("%0.1f", static_cast<double>(s->GetPeakHoldPeakFrequency(b0, b1)));
            unit = "Hz";
            break;
        }
        case UTILITY_PEAK_LEVEL: {
            float level, held;
            if (velocity) {
                level = s->GetMaxVelocityInRange(b0, b1);
                held = s->GetCheckedMaxVelocityInRange(b0, b1);
                unit = "micro-m/s";
            } else {
                float frequency = 0.0f;
                level = 0.0f;
                s->FindPeaks(b0, b1, &frequency, &level, 0);
                held = s->GetPeakHoldMaxInRange(b0, b1);
                unit = s->GetSpectralUnitName(true);
            }
            // Velocities get two decimals and levels one, unless the scale calls for four in both
            // cases.
            value = RowNumber(velocity ? 2 : 1, ShownAnalysisLevel(level), wide);
            if (rowPeakHold) peak = RowNumber(1, held, wide);
            break;
        }
        case UTILITY_AVERAGE_LEVEL: {
            float level, held;
            if (velocity) {
                level = s->GetTotalVelocity(b0, b1, ampScale);
                // The velocity total has no separate held value, so both columns show the same
                // quantity; on the dB scale 12.34 reads "12.34" as the value and "12.3" as the
                // peak.
                held = level;
                unit = "micro-m/s";
            } else {
                const int weighting = s->GetTotalPowerWeighting();
                level = s->GetTotalPower(b0, b1, ampScale, weighting);
                // The larger of the two is taken, so the held total never reads lower than the
                // current one.
                held = std::max(level, s->GetPeakHoldTotalPower(b0, b1, weighting));
                unit = s->GetSpectralUnitName(true);
            }
            value = RowNumber(velocity ? 2 : 1, ShownAnalysisLevel(level), wide);
            if (rowPeakHold) peak = RowNumber(1, held, wide);
            break;
        }
        // Another view type returns the table with its size and colours but without texts or a
        // title.
        default: return table;
        }
        // The limits lose their fraction in the title: 99.9 Hz reads 99Hz. The values above still
        // use the unrounded limits.
        bands[i] = platform::Format(i == 0 ? "(L: %dHz to %dHz)" : "(R: %dHz to %dHz)",
                                    static_cast<int>(scaling->HistoryDataStartFreq),
                                    static_cast<int>(scaling->HistoryDataStopFreq));
        auto& cells = table.text[static_cast<std::size_t>(row)];
        cells[static_cast<std::size_t>(unitColumn)] = unit;
        cells[0] = value;
        if (peakColumn) cells[1] = peak;
        ++row;
    }
    // "Frequency %s %s", "Peak Level %s %s", "Avg Level %s %s".
    const char* name = viewType == UTILITY_PEAK_FREQUENCY ? "Frequency"
                       : viewType == UTILITY_PEAK_LEVEL   ? "Peak Level"
                                                          : "Avg Level";
    // A plot that is not shown leaves its band empty but keeps its space: plot 1 alone gives
    // "Frequency", two spaces, then "(R: 100Hz to 2000Hz)". With no row filled the title stays
    // unset.
    if (row > 0) table.title = std::string(name) + " " + bands[0] + " " + bands[1];
    return table;
}

AnalysisTable EnvironmentViewTable(const EnvironmentReadings& readings) {
    AnalysisTable table = EmptyTable(3, 2);
    const bool celsius = readings.temperatureUnits == 1;
    // Readings arrive in Fahrenheit and are converted only for display; a unit value other than 1
    // shows them unchanged.
    const float temperature = celsius ? FahrenheitToCelsius(readings.temperatureF) : readings.temperatureF;
    table.text[0] = {platform::Format("%0.1f", static_cast<double>(temperature)), celsius ? "Temp (C)" : "Temp (F)"};
    table.text[1] = {platform::Format("%0.1f", static_cast<double>(readings.humidity)), "Humidity (%)"};
    table.text[2] = {platform::Format("%0.1f", static_cast<double>(readings.lightLux)), "Lux"};
    return table;
}

AnalysisViewSize AnalysisViewSizeRule(int outerWidth, int outerHeight, int clientHeight, int gridRows, int gridColumns,
                                      bool environmental) {
    // An empty grid is treated as one row by two columns, which also keeps the division below from
    // dividing by zero.
    int rows = gridRows > 0 ? gridRows : 1;
    int columns = gridColumns > 0 ? gridColumns : 2;
    if (environmental) {
        rows = 3;
        columns = 2;
    }
    AnalysisViewSize size;
    size.rowHeight = std::clamp(clientHeight / rows, kAnalysisMinRowHeight, kAnalysisMaxRowHeight);
    const int minWidth = (3 * size.rowHeight + 20) * columns;
    // The difference between outer and client height is the window's own frame. This exceeds the
    // outer height only when the row height was raised to the minimum. For 3 rows by 2 columns, a
    // client height of 30 in an outer height of 60 gives 16-pixel rows, a needed height of 48 + 30
    // = 78 and a minimum width of (48 + 20) x 2 = 136.
    const int neededHeight = rows * size.rowHeight + (outerHeight - clientHeight);
    if (outerWidth < minWidth) {
        // Both dimensions are corrected in one step when the width is too small; a window that
        // fits leaves resizeTo empty.
        size.resizeTo = std::make_pair(minWidth, outerHeight < neededHeight ? neededHeight : outerHeight);
    } else if (outerHeight < neededHeight) {
        size.resizeTo = std::make_pair(outerWidth, neededHeight);
    }
    return size;
}
