#pragma once
// What the analysis viewer windows show, as plain tables: the peak frequency,
// peak level and average level of each shown spectrum plot's analysis band,
// or the environmental readings, with the window titles, the cells' text
// colours, the clipboard text and the window's size rule. Values are read
// through the SpectralData accessors and the sensor getters when a table is
// built.

#include "records/PlotSettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SpectralData;
struct ScalingSettings;

// The analysis views by their window slot type (UtilityWindowType).
enum AnalysisViewType : int {
    UTILITY_PEAK_FREQUENCY = 7,
    UTILITY_PEAK_LEVEL = 8,
    UTILITY_AVERAGE_LEVEL = 9,
    UTILITY_ENVIRONMENTAL = 10,
};

// The title a view starts with: "Frequency", "Peak Level", "Average Level",
// "Environment" (empty for other types).
const char* AnalysisViewStartTitle(int viewType);

// What the level views read of the frame: the analysers shown by spectrum
// plots 0 and 1 (null: none), their plot options and scaling records, and the
// vibration series' display mode (1: velocity).
struct AnalysisViewSources {
    std::array<SpectralData*, 2> plots{};
    std::array<const SpectrumPlotOptions*, 2> options{};
    std::array<const ScalingSettings*, 2> scaling{};
    bool velocityDisplay = false;
};

// The environmental readings (deg F, %, lux) and the temperature unit (1: C).
struct EnvironmentReadings {
    float temperatureF = 0.0f;
    float humidity = 0.0f;
    float lightLux = 0.0f;
    int temperatureUnits = 0;
};

// A table of a view: rows by columns of texts and their text colours
// (black, 0, unless set); the title when the view sets one.
struct AnalysisTable {
    int rows = 0;
    int columns = 2;
    std::vector<std::vector<std::string>> text;      // [row][column]
    std::vector<std::vector<COLORREF>> textColor;    // [row][column]
    std::optional<std::string> title;
};

// How many spectrum plots show an analyser (0, 1 or 2).
int CountShownPlots(const AnalysisViewSources& sources);
// Whether the level views carry a peak-hold column: one plot shown with
// record 0's PeakHold on, or two with either record's on.
bool HasPeakHoldColumn(const AnalysisViewSources& sources);

// The level a level view shows: a level below -500 (a band without signal)
// shows as -999.
float ShownAnalysisLevel(float level);

// The table of a level view (types 7, 8, 9): one row per shown plot, value,
// peak hold ("Off" where the row's plot has none) and unit; the title
// "Frequency %s %s", "Peak Level %s %s" or "Avg Level %s %s" with the bands
// "(L: %dHz to %dHz)" and "(R: %dHz to %dHz)".
AnalysisTable LevelViewTable(int viewType, const AnalysisViewSources& sources);

// The environmental view's table: 3 rows of value ("%0.1f") and label
// ("Temp (F)" or "Temp (C)", "Humidity (%)", "Lux").
AnalysisTable EnvironmentViewTable(const EnvironmentReadings& readings);

// The size rule of a view for its outer size: the row height (client height
// / rows, held to 16..48) and, when the window is narrower than its columns
// need ((3 x row height + 20) x columns) or lower than its rows, the outer
// size it springs back to.
struct AnalysisViewSize {
    int rowHeight = 16;
    std::optional<std::pair<int, int>> resizeTo;  // outer width, height
};
AnalysisViewSize AnalysisViewSizeRule(int outerWidth, int outerHeight, int clientHeight, int gridRows, int gridColumns,
                                      bool environmental);

inline constexpr int kAnalysisMinRowHeight = 16;
inline constexpr int kAnalysisMaxRowHeight = 48;
