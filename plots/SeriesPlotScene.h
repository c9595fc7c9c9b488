#pragma once
// The picture of a time-history plot as a scene (plots/PlotScene.h): the
// plot area's fill, the value and time axes, the grids, the symbol strip, the
// statistics panel, the trace, the thresholds, the title lines of report
// images, the activity bands and, on the top plot, the header with the
// station, the shown date and the current values. The same scene is drawn in
// the window, into exported bitmaps and on paper; the incremental scene
// redraws only what changes each second.

#include "plots/PlotScene.h"
#include "plots/SeriesPlotModel.h"
#include "records/DayHistory.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Colours of the five quantities (the default trace colours, the header's
// circles and the statistics panels), index = series index 0..4.
inline constexpr std::array<COLORREF, 5> kQuantityColors = {0x202DD2, 0xAE5F00, 0x2173F3, 0x3BCC9F, 0x8D4068};
// Colours of the activity bands, in band order (bits 1, 2, 4, 8, 16, 32).
inline constexpr std::array<COLORREF, 6> kActivityColors = {0x202DD2, 0xAE5F00, 0x2173F3,
                                                            0x3BCC9F, 0x8D4068, 0xDDDBDA};
// The colour of an activity bit; 0 for anything but one of the six bits.
COLORREF ActivityColor(std::int32_t bit);

// The symbol bitmap and name of each plot, index = series index.
inline constexpr std::array<const char*, 6> kSeriesSymbolBitmaps = {"SYMBOL_TEMP", "SYMBOL_RH",  "SYMBOL_LUX",
                                                                    "SYMBOL_SPL",  "SYMBOL_VIB", "SYMBOL_ACT"};
inline constexpr std::array<const char*, 6> kSeriesNames = {"TEMPERATURE", "HUMIDITY",  "LIGHT",
                                                            "NOISE",       "VIBRATION", "ACTIVITY"};

// What the header of the top plot shows.
struct SeriesHeaderInputs {
    bool StationViewer = false;
    bool Running = false;               // station edition: "Running" or "Stopped", and the values
    std::int32_t StationID = 0;         // station: its own; viewer: the station shown (0: none chosen)
    std::string StationName;            // station: its own, or the name in a past day's file
    std::string ShownDate;              // FormatShownDate of the shown day
    int ShownDateWidth = 0;             // its width in the header's big font (0: not measured)
    // Station Viewer only:
    bool NetworkFolderEmpty = false;    // no network storage location
    int StationCount = 0;               // station files found in the data folder
    bool ReadingStationFiles = false;   // the side panel is reading them
    // The current values and their units (the top plot's record, the accelerometer's RefUnits).
    HistoryRecord Values;
    std::uint16_t TemperatureUnits = 0;
    std::uint16_t VibrationDisplayMode = 0;
    std::int32_t AccelerometerRefUnits = 0;
};

struct SeriesHeader {
    PixelRect ValuesRect;  // repainted when the current values change
    bool ShowDayButtons = false;
    PixelRect PreviousDayButton;  // 16 x 16
    PixelRect NextDayButton;
    PlotScene Scene;
};

// The right edge of the zoom buttons at the plot's top left.
constexpr int kSeriesZoomButtonsRight = 308;

// The header over the top plot's area with the right margin Mr.
SeriesHeader BuildSeriesHeader(const PixelRect& area, int rightMargin, const SeriesHeaderInputs& inputs);

// Everything a full paint of one plot needs besides its model.
struct SeriesPaintContext {
    PixelRect Client;
    PixelRect Clip;             // the part repainted; the whole client for a full picture
    int LeftMargin = 150;
    int RightMargin = 136;     // Mr, the statistics panel's width
    int FontHeight = 15;       // F, the readout font's pixel height
    int ScrollBarHeight = 0;   // 18 under a shown scroll bar
    bool Printing = false;
    bool BottomPlot = false;   // draws the time-axis title
    int SymbolWidth = 0;       // size of the symbol bitmap (0: none)
    int SymbolHeight = 0;
    std::int32_t AccelerometerRefUnits = 0;
    // Activity plot: the names of the activities found in the shown window,
    // in band order (none: not found).
    std::array<std::optional<std::string>, 6> ActivitiesInWindow;
    // Report images: "Station ID %d %s" of the shown station, and the shown date.
    bool ShowStationTitle = false;
    bool ShowDateTitle = false;
    std::int32_t TitleStationID = 0;
    std::string TitleStationName;
    std::string TitleDate;
    // The top plot's header; none on the other plots and while printing.
    std::optional<SeriesHeaderInputs> Header;
};

// The pieces, in the order the plot is painted.
PlotScene BuildPlotAreaFill(const SeriesPlotModel& model, const SeriesPaintContext& context);
PlotScene BuildValueLabels(const SeriesPlotModel& model, const SeriesPaintContext& context);
PlotScene BuildTimeAxis(const SeriesPlotModel& model, const SeriesPaintContext& context);
PlotScene BuildTimeGrid(const SeriesPlotModel& model);
PlotScene BuildValueGrid(const SeriesPlotModel& model);
PixelRect SymbolRect(const SeriesPlotModel& model, const SeriesPaintContext& context);
PlotScene BuildSymbol(const SeriesPlotModel& model, const SeriesPaintContext& context);
PixelRect StatisticsRect(const SeriesPlotModel& model, const SeriesPaintContext& context);
PlotScene BuildStatisticsPanel(const SeriesPlotModel& model, const SeriesPaintContext& context);
PlotScene BuildTrace(const SeriesPlotModel& model, const std::vector<PlotPoint>& points, COLORREF color);
PlotScene BuildThresholds(const SeriesPlotModel& model);
PlotScene BuildTitleLines(const SeriesPlotModel& model, const SeriesPaintContext& context);
PlotScene BuildActivityBands(const SeriesPlotModel& model);

// A polyline is drawn in pieces of at most this many points, each piece
// starting at the last point of the one before.
inline constexpr std::size_t kMaxPolylinePoints = 8192;

// The whole plot: the window's background (not on paper), then the pieces.
// The header's geometry comes back through header when it is drawn.
PlotScene BuildSeriesPlotScene(const SeriesPlotModel& model, const SeriesPaintContext& context,
                               SeriesHeader* header = nullptr);
// What a new second redraws over the picture: the previous trace in the
// background colour, the grids, the thresholds, the bands, the new trace.
PlotScene BuildSeriesRefreshScene(const SeriesPlotModel& model);

// What a change of the columns first..last of the area redraws: a strip of
// the area around them (a column more each side, two for a thick trace) in
// the background colour, then the grids, thresholds, bands and the trace
// inside it. The strip comes back through strip.
PlotScene BuildSeriesColumnsScene(const SeriesPlotModel& model, int firstColumn, int lastColumn, PixelRect* strip);

// The statistics panel's name of a plot (for plots 0..4).
std::string StatisticsName(int seriesIndex, const SeriesPlotOptions& options, std::int32_t accelerometerRefUnits);
