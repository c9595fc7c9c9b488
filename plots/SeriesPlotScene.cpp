/*
 * Turns a plot's model and a paint context into a PlotScene, an ordered list of drawing steps in
 * which later items lie over earlier ones; nothing is drawn here. Each builder produces one layer
 * and returns an empty scene when its layer does not apply. BuildSeriesPlotScene stacks the layers
 * for a full paint and can add the header, whose button and value rectangles go back to the
 * caller. BuildSeriesRefreshScene replaces the previous trace with the current one, and
 * BuildSeriesColumnsScene redraws just a strip of columns. All three share the same layer
 * builders, so a change to one layer shows in each path that uses it.
 */
#include "plots/SeriesPlotScene.h"

#include "engine/Units.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

// A temperature shown in Celsius when its units say so.
float ShownTemperatureOf(float tempF, int units) { return units == 1 ? FahrenheitToCelsius(tempF) : tempF; }

constexpr std::int32_t kAccelerometerMetresPerSecondSquared = 18;  // RefUnits m/s^2
// The previous-day button's left edge, left of the identity's centre.
constexpr int kPreviousDayButtonOffset = 106;
// The narrowest the station name is cut to, however little room is left.
constexpr int kMinNameWidth = 60;

// The plots stand one under the other, each a window of its own only a few
// pixels taller than its area: the top value label (half above the area)
// and the time labels under it would be cut by the window's edge, so they
// are kept inside it. Paper has room.
void HoldInsideWindow(PlotScene& scene, const SeriesPaintContext& context, int left = 0) {
    if (context.Printing) return;
    PixelRect within = context.Client;
    within.left = std::max(within.left, left);
    // The item just appended must be a SceneText, since std::get throws on another alternative;
    // call this directly after scene.Text.
    std::get<SceneText>(scene.Items.back()).Within = within;
}

}  // namespace

// Matches one whole bit value against the band table, so a word with several bits set finds no
// band. An unmatched value gives 0, which is black as a COLORREF.
COLORREF ActivityColor(std::int32_t bit) {
    for (std::size_t band = 0; band < kActivityBandBits.size(); ++band) {
        if (kActivityBandBits[band] == bit) return kActivityColors[band];
    }
    return 0;
}

// Lays the header out from the right: the values rectangle first, then the identity or a message
// in the room left of it, then the circles. The day buttons are flagged only when an identity and
// a date are both drawn.
SeriesHeader BuildSeriesHeader(const PixelRect& area, int rightMargin, const SeriesHeaderInputs& in) {
    SeriesHeader header;
    PlotScene& scene = header.Scene;
    const int mr = rightMargin;
    const int circles = 5;
    // Reserves the right margin plus 165 pixels, doubled, ending at the margin's outer edge. With
    // area.right 1000 and a margin of 100 it runs from 570 to 1100.
    header.ValuesRect = {area.right + mr - 2 * (mr + 33 * circles), 4, area.right + mr, 65};
    const int yc = 4 + (65 - 4) / 2;
    const auto big = [&](std::string text, int x, int y) {
        scene.Text(std::move(text), {x, y}, kSceneWhite, SceneFont::HeaderBig, SceneAlign::Center);
    };

    if (!in.StationViewer) big(in.Running ? "Running" : "Stopped", header.ValuesRect.right - mr / 2, yc - 10);

    // The identity, centred between the zoom buttons and the values.
    const int xl = area.left + 308;
    // Uses the wide rectangle computed above. In the viewer its left edge is moved later, beside
    // the circles, and that move must stay after this line or the identity's centre shifts.
    const int xr = in.StationViewer ? header.ValuesRect.left + mr : header.ValuesRect.left - mr;
    // The day buttons sit beside the date as it is drawn (at fixed offsets
    // when its width is not known).
    const int before = in.ShownDateWidth > 0 ? in.ShownDateWidth / 2 + 8 + 16 : kPreviousDayButtonOffset;
    // An odd width gives its spare pixel to the right half. For a date 81 wide, before is 40 + 24
    // = 64 and after is 41 + 8 = 49, which leaves 8 pixels between the date and each 16-pixel
    // button.
    const int after = in.ShownDateWidth > 0 ? in.ShownDateWidth - in.ShownDateWidth / 2 + 8 : 90;
    // Mirrors the three message cases in the chain below: it is true exactly when the final else
    // branch runs. A new message case needs adding in both places, or day buttons would appear
    // beside a message.
    const bool identity = !(in.StationViewer && (in.NetworkFolderEmpty || in.StationCount == 0 || in.StationID == 0));
    // In a plot narrower than about 1300 pixels that middle lies so far left
    // that the date and its previous-day button would go under the zoom
    // buttons: the identity keeps right of them.
    int x = std::max(xl + (xr - xl) / 2, kSeriesZoomButtonsRight + kPreviousDayButtonOffset);
    // Puts the previous-day button's left edge, x - before, at least 4 pixels right of the zoom
    // buttons. A wide date makes before larger and so pushes the whole identity right.
    if (identity && !in.ShownDate.empty()) x = std::max(x, kSeriesZoomButtonsRight + 4 + before);
    // The order matters: a missing folder is reported before an empty station list, and that
    // before an unselected station, so the user sees the first thing to put right.
    if (in.StationViewer && in.NetworkFolderEmpty) {
        big("The Network Storage Location is not defined", x, yc - 20);
        big("Click the <File><File Storage Location> menu", x, yc);
    } else if (in.StationViewer && in.StationCount == 0) {
        if (in.ReadingStationFiles) {
            big("Reading Station Files", x, yc - 20);
            big("Please wait...", x, yc);
        } else {
            big("There are no Station files in the data folder", x, yc - 20);
            big("Check the <File><Set Storage Location> menu", x, yc);
        }
    } else if (in.StationViewer && in.StationID == 0) {
        big("Please select a Station", x, yc - 10);
    } else {
        big(platform::Format("Station ID %d", in.StationID), x, yc - 30);
        big(in.StationName, x, yc - 10);
        // A long name is cut to the room between the zoom buttons and the
        // current values (the station's "Current Values" label, the viewer's
        // leftmost circle).
        const int valuesLeft = in.StationViewer ? area.right + mr - 62 - 4 * 66 : header.ValuesRect.left + 10;
        // Applies to the name, which must still be the last item, so this stays ahead of the date.
        // The name is centred on x, so the narrower side sets the limit: 200 free on the left and
        // 150 on the right give 2 * 150 - 8 = 292. Negative room falls back to the minimum.
        std::get<SceneText>(scene.Items.back()).MaxWidth =
            std::max(kMinNameWidth, 2 * std::min(x - kSeriesZoomButtonsRight, valuesLeft - x) - 8);
        big(in.ShownDate, x, yc + 10);
    }
    if (identity && !in.ShownDate.empty()) {
        header.ShowDayButtons = true;
        // Both buttons are 16 pixels square and share a top edge, 2 pixels below the y given to
        // the date's text.
        header.PreviousDayButton = {x - before, yc + 12, x - before + 16, yc + 12 + 16};
        header.NextDayButton = {x + after, yc + 12, x + after + 16, yc + 12 + 16};
    }

    if (!in.StationViewer) {
        const int cx = header.ValuesRect.left + 10 + mr / 2;
        big("Current", cx, yc - 20);
        big("Values", cx, yc);
    }

    // Five circles, vibration rightmost, then noise, light, humidity, temperature.
    PixelRect circle{area.right - 62, 4, area.right, 65};
    if (in.StationViewer) {
        // Into the right margin, short of the window's edge by the header's
        // top gap so the last circle is drawn whole.
        circle.left += mr - 4;
        circle.right += mr - 4;
        // Five circles at a pitch of 66 take 330 pixels, so the rectangle starts 4 pixels left of
        // the leftmost circle. It must be worked out here, while circle is still the rightmost
        // one.
        header.ValuesRect.left = circle.right - 330;
    }
    // The viewer shows its values whether or not anything is running; elsewhere a stopped station
    // shows dashes.
    const bool showValues = in.StationViewer || in.Running;
    const HistoryRecord& v = in.Values;
    const bool celsius = in.TemperatureUnits == 1;
    const bool metresPerSecondSquared = in.AccelerometerRefUnits == kAccelerometerMetresPerSecondSquared;
    // Runs from 4 down to 0 because the circle starts at the right and steps left. The index picks
    // both the value and its colour, so the cases must keep the order of kQuantityColors.
    for (int i = 4; i >= 0; --i) {
        std::string value;
        std::string unit;
        switch (i) {
        case 0:
            value = platform::Format("%0.1f", static_cast<double>(ShownTemperatureOf(v.TempF, in.TemperatureUnits)));
            unit = celsius ? "C" : "F";
            break;
        case 1:
            value = platform::Format("%0.1f", static_cast<double>(v.Rh));
            unit = "%";
            break;
        case 2:
            value = platform::Format("%0.0f", static_cast<double>(v.Lux));
            unit = "Lux";
            break;
        case 3:
            value = platform::Format("%0.1f", static_cast<double>(v.Spl));
            unit = "SPL";
            break;
        default:
            if (in.VibrationDisplayMode == 1) {
                value = platform::Format("%0.2f", static_cast<double>(v.VelUms));
                unit = "micro-m/s";
            } else {
                // The record holds milli-g, and conversion happens only for display. The number
                // and the unit text test the same flag, so they cannot disagree.
                const float a = metresPerSecondSquared ? MilliGToMetersPerSecSquared(v.VibMilliG) : v.VibMilliG;
                value = platform::Format("%0.2f", static_cast<double>(a));
                unit = metresPerSecondSquared ? "m/s^2" : "milli-g";
            }
            break;
        }
        // Replaces the number only; the unit is still drawn under the dashes.
        if (!showValues) value = "---";
        scene.Items.emplace_back(SceneEllipse{circle, kQuantityColors[static_cast<std::size_t>(i)]});
        const int cx = circle.left + circle.Width() / 2;
        big(std::move(value), cx, yc - 16);
        scene.Text(std::move(unit), {cx, yc + 8}, kSceneWhite, SceneFont::HeaderNormal, SceneAlign::Center);
        // Moves the 62-pixel circle by 66, leaving a gap of 4 between neighbours.
        circle.left -= 66;
        circle.right -= 66;
    }
    return header;
}

// Left out on paper, where the plot keeps the page's own background.
PlotScene BuildPlotAreaFill(const SeriesPlotModel& model, const SeriesPaintContext& context) {
    PlotScene scene;
    if (!context.Printing && model.GetArea().Intersects(context.Clip)) {
        scene.Fill(model.GetArea(), model.Options().BackgroundColor);
    }
    return scene;
}

PlotScene BuildValueLabels(const SeriesPlotModel& model, const SeriesPaintContext& context) {
    PlotScene scene;
    const PixelRect& area = model.GetArea();
    // The labels lie left of the area, so a clip that starts right of area.left cannot touch them
    // and they are skipped. Activity plots have no value scale to label.
    if (model.GetValueTicks().empty() || area.left < context.Clip.left || model.GetSeries() == nullptr ||
        model.IsActivityPlot()) {
        return scene;
    }
    for (const AxisTick& tick : model.GetValueTicks()) {
        const int y = area.top + tick.Offset;
        scene.Line({area.left, y}, {area.left - 3, y}, kSceneWhite);
        if (!tick.Label.empty()) {
            // Ends the label 3 pixels beyond the tick mark and raises it by half the font height,
            // so its middle sits level with the tick.
            scene.Text(tick.Label, {area.left - 6, y - context.FontHeight / 2}, kSceneWhite, SceneFont::Readout,
                       SceneAlign::Right);
            HoldInsideWindow(scene, context);
        }
    }
    return scene;
}

PlotScene BuildTimeAxis(const SeriesPlotModel& model, const SeriesPaintContext& context) {
    PlotScene scene;
    const PixelRect& area = model.GetArea();
    const TimeAxis& axis = model.GetTimeAxis();
    // The axis lies under the area, so a clip that ends above area.bottom needs none of it. This
    // return also skips the title.
    if (axis.Ticks.empty() || context.Clip.bottom < area.bottom || model.GetSeries() == nullptr) return scene;
    // A scroll bar under the plot pushes the ticks and labels down by its height; the tick
    // positions along x are unaffected.
    const int y = area.bottom + context.ScrollBarHeight;
    for (const AxisTick& tick : axis.Ticks) {
        const int x = area.left + tick.Offset;
        scene.Line({x, y}, {x, y + 3}, kSceneWhite);
        if (!tick.Label.empty()) {
            scene.Text(tick.Label, {x, y + 3}, kSceneWhite, SceneFont::Readout, SceneAlign::Center);
            // The first label, centred under the area's left edge, would
            // run into the bottom value label, which ends 6 pixels left of
            // that edge: it starts just right of it.
            HoldInsideWindow(scene, context, area.left - 4);
        }
    }
    // Only the lowest plot of the stack carries the axis title, on the last text line of the
    // client area.
    if (context.BottomPlot) {
        scene.Text(axis.Title, {context.Client.Width() / 2, context.Client.bottom - context.FontHeight}, kSceneWhite,
                   SceneFont::Readout, SceneAlign::Center);
    }
    return scene;
}

PlotScene BuildTimeGrid(const SeriesPlotModel& model) {
    PlotScene scene;
    const SeriesPlotOptions& options = model.Options();
    if (options.GridXEnabled == 0 || model.GetTimeAxis().Ticks.empty() || model.IsActivityPlot()) return scene;
    const PixelRect& area = model.GetArea();
    for (const AxisTick& tick : model.GetTimeAxis().Ticks) {
        const int x = area.left + tick.Offset;
        scene.Line({x, area.top}, {x, area.bottom}, options.GridColor);
    }
    return scene;
}

PlotScene BuildValueGrid(const SeriesPlotModel& model) {
    PlotScene scene;
    const SeriesPlotOptions& options = model.Options();
    if (options.GridYEnabled == 0 || model.GetValueTicks().empty() || model.IsActivityPlot()) return scene;
    const PixelRect& area = model.GetArea();
    for (const AxisTick& tick : model.GetValueTicks()) {
        const int y = area.top + tick.Offset;
        // The area is passed as the line's clip. For a strip redraw KeepInStrip replaces it with
        // the strip, which itself lies inside the area.
        scene.Line({area.left, y}, {area.right, y}, options.GridColor, 1, ScenePen::Solid, area);
    }
    return scene;
}

// Covers the space from the window's left edge to 8 pixels short of the area, over the area's full
// height. BuildSymbol tests it against the clip to decide whether to draw.
PixelRect SymbolRect(const SeriesPlotModel& model, const SeriesPaintContext& /*context*/) {
    const PixelRect& area = model.GetArea();
    return {0, area.top, area.left - 8, area.bottom};
}

PlotScene BuildSymbol(const SeriesPlotModel& model, const SeriesPaintContext& context) {
    PlotScene scene;
    if (!SymbolRect(model, context).Intersects(context.Clip)) return scene;
    // Clamping keeps the lookups in both tables valid: an index of -1 shows the first symbol and
    // one above 5 the last.
    const std::size_t index = static_cast<std::size_t>(std::clamp(model.GetSeriesIndex(), 0, 5));
    const PixelRect& area = model.GetArea();
    const int x = area.left - context.LeftMargin + 8;
    // Centres the bitmap and its name as one block, counting 18 pixels for the name, then lowers
    // it by 3. With the area's top at 0, a height of 200 and a symbol 32 high, y is 100 + 3 - 25 =
    // 78 and the name starts at 110.
    const int y = area.top + area.Height() / 2 + 3 - (context.SymbolHeight + 18) / 2;
    scene.Items.emplace_back(SceneBitmap{kSeriesSymbolBitmaps[index], {x, y}});
    scene.Text(kSeriesNames[index], {x + context.SymbolWidth / 2, y + context.SymbolHeight}, kSceneWhite,
               SceneFont::Readout, SceneAlign::Center);
    return scene;
}

PixelRect StatisticsRect(const SeriesPlotModel& model, const SeriesPaintContext& context) {
    const PixelRect& area = model.GetArea();
    return {area.right, area.top, area.right + context.RightMargin, area.bottom};
}

// Chooses the name together with its unit, so it has to follow the same settings as the values
// shown. For index 4 the velocity mode is tested first, and the accelerometer's units matter only
// without it. Other indices give an empty name.
std::string StatisticsName(int seriesIndex, const SeriesPlotOptions& options, std::int32_t accelerometerRefUnits) {
    switch (seriesIndex) {
    case 0: return options.TemperatureUnits == 1 ? "TEMP C" : "TEMP F";
    case 1: return "HUMIDITY %";
    case 2: return "LIGHT Lux";
    case 3: return "NOISE SPL";
    case 4:
        if (options.VibrationDisplayMode == 1) return "VELOCITY micro-m/s";
        return accelerometerRefUnits == kAccelerometerMetresPerSecondSquared ? "ACCEL m/s^2" : "ACCEL milli-g";
    default: return {};
    }
}

PlotScene BuildStatisticsPanel(const SeriesPlotModel& model, const SeriesPaintContext& context) {
    PlotScene scene;
    const PixelRect panel = StatisticsRect(model, context);
    if (!panel.Intersects(context.Clip)) return scene;
    const PixelRect& area = model.GetArea();
    const int index = model.GetSeriesIndex();
    const int x = area.right + 4;

    if (model.IsActivityPlot()) {
        scene.Fill(panel, kSceneBlack);
        // Divides the height into sixths and stacks the names upwards from the bottom by band. At
        // a height of 120 the baselines lie 5, 25 and 45 pixels above the bottom for bands 0, 1
        // and 2; a band without a name leaves its place empty.
        const int h = area.Height() / 6;
        bool any = false;
        for (std::size_t band = 0; band < kActivityBandBits.size(); ++band) {
            const auto& name = context.ActivitiesInWindow[band];
            if (!name) continue;
            any = true;
            scene.Text(*name, {x, area.bottom - 5 - static_cast<int>(band) * h}, kActivityColors[band],
                       SceneFont::Readout, SceneAlign::Left, SceneAnchor::Baseline);
        }
        if (!any) {
            scene.Text("No Activity", {x, h + area.Height() / 2}, kSceneWhite, SceneFont::Readout, SceneAlign::Left,
                       SceneAnchor::Baseline);
        }
        return scene;
    }
    // Guards the colour lookup below, which is indexed without a check of its own.
    if (index < 0 || index > 4) return scene;

    scene.Fill(panel, kQuantityColors[static_cast<std::size_t>(index)]);
    // Six lines (the name and five values) of 15 pixels centred on the panel;
    // a panel lower than that sets them closer, so "EX LO" stays inside it.
    const int step = std::clamp((area.Height() - 15) / 5, 10, 15);
    // Centres the block of five steps and one 15-pixel line: a height of 100 leaves 25 - 15 = 10
    // spare, so the name starts 5 below the top. The max keeps the first line from rising above
    // the area in a low panel.
    const int y0 = area.top + std::max(0, (area.Height() - (5 * step + 15)) / 2);
    const SeriesStatistics& stats = model.GetStatistics();
    const int decimals = index == kVibrationHistoryPlot ? 2 : 1;
    const auto text = [&](std::string s, int atX, int line) {
        scene.Text(std::move(s), {atX, y0 + step * line}, kSceneWhite, SceneFont::Readout);
    };
    text(StatisticsName(index, model.Options(), context.AccelerometerRefUnits), x, 0);
    text("HI", x, 1);
    text("AVG", x, 2);
    text("LO", x, 3);
    text("EX HI", x, 4);
    text("EX LO", x, 5);
    // The precision is passed as an argument for the star in the format, so vibration shows two
    // decimals and the other quantities one.
    text(platform::Format("%0.*f", decimals, static_cast<double>(stats.Max)), area.right + 38, 1);
    text(platform::Format("%0.*f", decimals, static_cast<double>(stats.Mean)), area.right + 38, 2);
    text(platform::Format("%0.*f", decimals, static_cast<double>(stats.Min)), area.right + 38, 3);
    text(platform::FormatElapsedTime(static_cast<float>(stats.SecondsAbove), false, true, false), area.right + 52, 4);
    text(platform::FormatElapsedTime(static_cast<float>(stats.SecondsBelow), false, true, false), area.right + 52, 5);
    return scene;
}

// Takes the points and colour as arguments so that the same code draws the current trace, erases
// the previous one and draws the part near a strip.
PlotScene BuildTrace(const SeriesPlotModel& model, const std::vector<PlotPoint>& points, COLORREF color) {
    PlotScene scene;
    if (model.IsActivityPlot() || points.empty()) return scene;
    const PixelRect& area = model.GetArea();
    const int width = model.Options().DrawThickTrace != 0 ? 2 : 1;
    // Markers appear only when there is less than one point per four pixels. In an area 800 wide,
    // 199 points get them and 200 do not. The wider type keeps the product from overflowing.
    const bool markers = 4 * static_cast<long long>(points.size()) < area.Width();
    std::size_t from = 0;
    while (true) {
        // Splits a long trace into pieces of at most kMaxPolylinePoints. With a limit of 1000,
        // 2500 points give the index ranges 0-999, 999-1998 and 1998-2499.
        const std::size_t to = std::min(points.size(), from + kMaxPolylinePoints);
        ScenePolyline line;
        line.Points.assign(points.begin() + static_cast<std::ptrdiff_t>(from),
                           points.begin() + static_cast<std::ptrdiff_t>(to));
        line.Color = color;
        line.Width = width;
        line.Clip = area;
        line.Markers = markers;
        scene.Items.emplace_back(std::move(line));
        if (to >= points.size()) break;
        // Starts the next piece on the last point of this one; without the shared point a gap
        // would show at each joint. The limit must be at least 2, or the loop would never advance.
        from = to - 1;
    }
    return scene;
}

PlotScene BuildThresholds(const SeriesPlotModel& model) {
    PlotScene scene;
    const SeriesPlotOptions& options = model.Options();
    if (options.EnableThresholds == 0 || model.IsActivityPlot()) return scene;
    const PixelRect& area = model.GetArea();
    // ThresholdY may yield no position, and then that line is left out while the other is still
    // considered. The two pens tell maximum from minimum, as both use the grid colour.
    if (const auto y = ThresholdY(options, area, options.ThresholdMax)) {
        scene.Line({area.left + 2, *y}, {area.right - 2, *y}, options.GridColor, 1, ScenePen::Dot);
    }
    if (const auto y = ThresholdY(options, area, options.ThresholdMin)) {
        scene.Line({area.left + 2, *y}, {area.right - 2, *y}, options.GridColor, 1, ScenePen::DashDotDot);
    }
    return scene;
}

PlotScene BuildTitleLines(const SeriesPlotModel& model, const SeriesPaintContext& context) {
    PlotScene scene;
    const PlotPoint at{model.GetArea().left + 4, model.GetArea().top};
    const auto line = [&](std::string text) {
        scene.Items.emplace_back(SceneText{std::move(text), at, kSceneBlack, SceneFont::Default, SceneAlign::Left,
                                           SceneAnchor::Top, true});
    };
    if (context.ShowStationTitle) {
        line(platform::Format("Station ID %d %s", context.TitleStationID, context.TitleStationName.c_str()));
    }
    if (context.ShowDateTitle) line(context.TitleDate);
    return scene;
}

PlotScene BuildActivityBands(const SeriesPlotModel& model) {
    PlotScene scene;
    if (!model.IsActivityPlot() || model.GetSeries() == nullptr) return scene;
    const PixelRect& area = model.GetArea();
    // Holds one word per pixel column, with index 0 at the area's left edge. Several bits may be
    // set in a word, so each band scans the whole list for its own bit.
    const std::vector<std::int32_t> words = model.GetColumnActivityWords();
    const int width = static_cast<int>(words.size());
    // Each band as runs of neighbouring columns: the same pixels as one
    // vertical line per column, in far fewer steps.
    for (std::size_t band = 0; band < kActivityBandBits.size(); ++band) {
        const std::int32_t bit = kActivityBandBits[band];
        const BandRows rows = ActivityBandRows(area, static_cast<int>(band));
        // An area too low to give this band a row yields Top below Bottom; the band is skipped
        // rather than filled with an inverted rectangle.
        if (rows.Top > rows.Bottom) continue;
        int k = 0;
        while (k < width) {
            if ((words[static_cast<std::size_t>(k)] & bit) == 0) {
                ++k;
                continue;
            }
            const int first = k;
            while (k < width && (words[static_cast<std::size_t>(k)] & bit) != 0) ++k;
            // Here k is the first column after the run, which suits the exclusive right edge,
            // while rows.Bottom is inclusive and needs the added 1. A run over columns 3 to 5
            // fills from area.left + 3 to area.left + 6.
            scene.Fill({area.left + first, rows.Top, area.left + k, rows.Bottom + 1}, kActivityColors[band]);
        }
    }
    return scene;
}

// The order of the appends is the stacking order: backgrounds first, the trace over the grid, and
// thresholds, titles and bands over the trace. The header argument may be null, and it is left
// untouched when no header is built.
PlotScene BuildSeriesPlotScene(const SeriesPlotModel& model, const SeriesPaintContext& context,
                               SeriesHeader* header) {
    PlotScene scene;
    if (model.GetPointCapacity() == 0) return scene;
    // Comes before the series check, so a plot without a series still clears its window. With no
    // point capacity not even that happens.
    if (!context.Printing) scene.Fill(context.Client, kPlotBackgroundColor);
    if (model.GetSeries() == nullptr) return scene;
    scene.Append(BuildPlotAreaFill(model, context));
    scene.Append(BuildValueLabels(model, context));
    scene.Append(BuildTimeAxis(model, context));
    if (model.GetArea().Intersects(context.Clip)) {
        scene.Append(BuildTimeGrid(model));
        scene.Append(BuildValueGrid(model));
    }
    scene.Append(BuildSymbol(model, context));
    scene.Append(BuildStatisticsPanel(model, context));
    if (model.GetArea().Intersects(context.Clip)) {
        scene.Append(BuildTrace(model, model.GetPoints(), model.Options().LineColor));
    }
    scene.Append(BuildThresholds(model));
    scene.Append(BuildTitleLines(model, context));
    scene.Append(BuildActivityBands(model));
    if (context.Header && !context.Printing) {
        SeriesHeader built = BuildSeriesHeader(model.GetArea(), context.RightMargin, *context.Header);
        scene.Append(std::move(built.Scene));
        // The drawing steps have already been moved into the scene, so the caller should use only
        // the rectangles and the button flag of this header, not its Scene.
        if (header != nullptr) *header = std::move(built);
    }
    return scene;
}

// Erases the previous trace by redrawing it in the background colour, which also cuts through
// whatever it crossed; the grid, thresholds and bands are therefore drawn again. The new trace
// comes last, so here it lies over them, unlike in the full picture. The thickness option must not
// have changed since the old trace was drawn, or the erasing width would not match.
PlotScene BuildSeriesRefreshScene(const SeriesPlotModel& model) {
    PlotScene scene;
    scene.Append(BuildTrace(model, model.GetPreviousPoints(), model.Options().BackgroundColor));
    scene.Append(BuildTimeGrid(model));
    scene.Append(BuildValueGrid(model));
    scene.Append(BuildThresholds(model));
    scene.Append(BuildActivityBands(model));
    scene.Append(BuildTrace(model, model.GetPoints(), model.Options().LineColor));
    return scene;
}

namespace {

// Only the steps of a scene that touch a strip, each clipped to it.
void KeepInStrip(PlotScene& scene, const PixelRect& strip) {
    std::vector<SceneItem> kept;
    for (SceneItem& item : scene.Items) {
        if (auto* line = std::get_if<SceneLine>(&item)) {
            // The extra pixel turns inclusive end points into a rectangle with exclusive edges.
            // Without it a vertical or horizontal line would have a box of no width or height and
            // could not be tested properly.
            const PixelRect box = PixelRect{std::min(line->From.x, line->To.x), std::min(line->From.y, line->To.y),
                                          std::max(line->From.x, line->To.x) + 1,
                                          std::max(line->From.y, line->To.y) + 1};
            if (!box.Intersects(strip)) continue;
            // Only solid lines take the strip as their clip; the dotted and dash-dotted threshold
            // lines keep their full length.
            if (line->Pen == ScenePen::Solid) line->Clip = strip;
        } else if (auto* fill = std::get_if<SceneFillRect>(&item)) {
            const PixelRect r{std::max(fill->Rect.left, strip.left), std::max(fill->Rect.top, strip.top),
                             std::min(fill->Rect.right, strip.right), std::min(fill->Rect.bottom, strip.bottom)};
            if (r.IsEmpty()) continue;
            fill->Rect = r;
        } else if (auto* polyline = std::get_if<ScenePolyline>(&item)) {
            // Polylines are kept without an overlap test, and the clip alone hides what lies
            // outside the strip.
            polyline->Clip = strip;
        }
        kept.push_back(std::move(item));
    }
    scene.Items = std::move(kept);
}

}  // namespace

// Columns count from 0 at the area's left edge, and both ends are inclusive. The redrawn strip is
// wider than asked for, so the caller gets its real extent through strip, which may be null and is
// not written when no column lies in the area.
PlotScene BuildSeriesColumnsScene(const SeriesPlotModel& model, int firstColumn, int lastColumn, PixelRect* strip) {
    PlotScene scene;
    const PixelRect& area = model.GetArea();
    const int reach = model.Options().DrawThickTrace != 0 ? 2 : 1;
    // Widens the range by the trace's reach so that pixels of a thick line beside the changed
    // columns are renewed too. For columns 10 to 12 with a thick trace this gives 8 to 14, held
    // within the area.
    const int from = std::max(firstColumn - reach, 0);
    const int to = std::min(lastColumn + reach, area.Width() - 1);
    if (to < from) return scene;
    const PixelRect band{area.left + from, area.top, area.left + to + 1, area.bottom};
    if (strip != nullptr) *strip = band;
    // Clears the strip first, since everything in it is built anew below.
    scene.Fill(band, model.Options().BackgroundColor);

    // In the whole picture's order: the thresholds and the bands lie over
    // the trace.
    PlotScene parts;
    parts.Append(BuildTimeGrid(model));
    parts.Append(BuildValueGrid(model));
    // The trace's points of the columns that can reach into the strip: a
    // segment from a point left or right of it may cross it.
    const std::vector<PlotPoint>& points = model.GetPoints();
    // The binary searches need the points sorted by ascending x. For a strip from 108 to 115
    // (exclusive) and a reach of 2, they select the points with x from 106 to 116.
    const auto first = std::lower_bound(points.begin(), points.end(), band.left - reach,
                                        [](const PlotPoint& p, int x) { return p.x < x; });
    const auto last = std::upper_bound(points.begin(), points.end(), band.right - 1 + reach,
                                       [](int x, const PlotPoint& p) { return x < p.x; });
    // One more point each side, so the segments entering the strip are drawn.
    const auto begin = first == points.begin() ? first : first - 1;
    const auto end = last == points.end() ? last : last + 1;
    const std::vector<PlotPoint> near(begin, end);
    PlotScene trace = BuildTrace(model, near, model.Options().LineColor);
    // The markers' decision is the whole trace's.
    const bool markers = 4 * static_cast<long long>(points.size()) < area.Width();
    // BuildTrace judged by the few points near the strip and would nearly always choose markers: 8
    // points in an 800-pixel area pass its test although a full trace of 600 does not. The choice
    // is overwritten so the strip matches its surroundings.
    for (SceneItem& item : trace.Items) {
        if (auto* polyline = std::get_if<ScenePolyline>(&item)) polyline->Markers = markers;
    }
    parts.Append(std::move(trace));
    parts.Append(BuildThresholds(model));
    parts.Append(BuildActivityBands(model));
    KeepInStrip(parts, band);
    scene.Append(std::move(parts));
    return scene;
}
