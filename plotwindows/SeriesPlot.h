#pragma once
// TSeriesPlot: one of the six stacked time-history plots of a day ("Time
// History"): the day series of its index over the visible window, its time
// axis, the symbol strip on the left and the statistics panel on the right;
// the top plot also carries the header and the zoom buttons, the bottom
// (activity) plot the scroll bar and the axis title. All six show one window:
// the commands that change it hand the new window to the frame, which gives
// it to all six. What the plot computes is plots/SeriesPlotModel.h, how it
// looks plots/SeriesPlotScene.h. Window thread only.

#include "framecore/ViewHost.h"
#include "plots/SeriesPlotModel.h"
#include "plots/SeriesPlotScene.h"
#include "plotwindows/PlotBase.h"
#include "records/DayHistory.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct SeriesPlotOptions;
class SampleBuffer;
class TWaveData;
class CToolBtn;
class TSeriesPlot;

// What a time-history plot asks of the frame. The frame's own is made by
// Create when the program's main frame exists; tests may set another and
// override what they need (the defaults: stopped, two channels, nothing shown,
// commands ignored).
class SeriesPlotHost {
public:
    virtual ~SeriesPlotHost() = default;
    virtual bool IsMonitoringRunning() const { return false; }
    // Processing input channels (1 or 2).
    virtual int GetInputChannelCount() const { return 2; }
    // The accelerometer channel's calibration unit code.
    virtual std::int32_t GetAccelerometerRefUnits() const { return 0; }
    // What the top plot's header shows (its own record gives the units).
    virtual SeriesHeaderInputs GetHeaderInputs(const SeriesPlotOptions& topOptions);
    // The shown station and day, for the title lines of report images.
    virtual std::int32_t GetShownStationID() const { return 0; }
    virtual std::string GetShownStationName() const { return {}; }
    virtual std::int64_t GetShownDate() const { return 0; }
    // The name of an activity found in the shown day from start up to end
    // (seconds of the day); none when it is not there.
    virtual std::optional<std::string> FindActivityInWindow(std::int32_t /*bit*/, float /*start*/,
                                                            float /*end*/) const {
        return std::nullopt;
    }
    // The shown day's record of a second (zero outside the day).
    virtual HistoryRecord GetShownDayRecord(int /*second*/) const { return {}; }
    // The frame's window commands.
    virtual void SetHistoryTimeWindow(float /*start*/, float /*end*/) {}
    virtual void SyncHistoryPlotsZoomMode() {}
    virtual void RestartRevertToActivityTimer() {}
    virtual void ShowPreviousDay() {}
    virtual void ShowNextDay() {}
    virtual void ShowActivitiesView() {}
    virtual void RunPlotOptions() {}
    virtual void ShowHelpTopic(int /*context*/) {}
    virtual void InsertActivityFromPlot(int /*second*/) {}
    virtual void EditActivityFromPlot(std::int32_t /*bit*/, int /*second*/) {}
    virtual void DeleteActivityFromPlot(std::int32_t /*bit*/, int /*second*/) {}
    // The top plot (it shows the current values of the viewer's cursor).
    virtual TSeriesPlot* GetTopPlot() const { return nullptr; }
};

// The program's main frame as the plots' host; null while there is no frame.
inline SeriesPlotHost* GetFrameSeriesPlotHost() { return ViewHost<SeriesPlotHost>::Installed(); }

class TSeriesPlot : public TPlotBase {
public:
    // Commands of the plot: its tool buttons, the header's day buttons and the
    // context menus.
    enum SeriesCommand : int {
        IDC_ZOOM_IN = 401,
        IDC_ZOOM_FULL = 402,
        IDC_ZOOM_2X_IN = 403,
        IDC_ZOOM_2X_OUT = 404,
        IDC_PREVIOUS_DAY = 550,
        IDC_NEXT_DAY = 551,
        ID_AUTOSCALE = 820,
        ID_PULL_CURSOR_TO_TRACE = 870,
        ID_COPY_AS_TEXT = 903,
        ID_PROPERTIES = 1500,
        ID_PLOT_HELP = 1501,
        ID_COPY_AS_BITMAP = 1502,
        ID_COPY_CURSOR_VALUES = 1503,
        ID_WRITE_BITMAP_FILE = 1521,
        ID_INSERT_ACTIVITY = 1820,
        ID_EDIT_ACTIVITY = 1821,
        ID_DELETE_ACTIVITY = 1822,
    };
    static constexpr int kPlotHelpContext = 80;
    static constexpr const char* kCopyTextMemoryText =
        "Time History Plot - Insufficient memory available for clipboard operation";

    TSeriesPlot();
    ~TSeriesPlot() override;

    // options and the series belong to the frame and outlive the plot.
    bool Create(const char* title, long style, const wxRect& rect, SeriesPlotOptions* options, SampleBuffer* series,
                SampleBuffer* secondSeries, TWaveData* wave, int plotIndex, wxWindow* parent);
    void SetHost(SeriesPlotHost* host) { m_pHost = host; }
    void SetDataSeries(SampleBuffer* series, SampleBuffer* secondSeries);
    // The header's current values (the top plot shows them).
    void SetCurrentValues(HistoryRecord record);
    // The shown span, seconds of the day; the caller recalculates.
    void SetTimeWindow(float start, float end);

    void Recalculate() override;
    void RefreshData(float timeOfDay) override;
    void UpdateColors() override;

    SampleBuffer* GetSeries() const { return m_Model.GetSeries(); }
    const HistoryRecord& GetCurrentValues() const { return m_CurrentValues; }
    // The window's edge times, seconds of the day.
    float GetWindowStart() const { return m_Model.GetWindowStartTime(); }
    float GetWindowEnd() const { return m_Model.GetWindowEndTime(); }
    const SeriesPlotModel& GetModel() const { return m_Model; }
    const SeriesHeader& GetHeader() const { return m_Header; }
    // The texts of the last whole picture on the screen, where each was
    // drawn (client pixels): for checks that no two run into each other.
    const std::vector<SceneTextBox>& GetDrawnTexts() const { return m_DrawnTexts; }
    CToolBtn* GetToolButton(int id) const;
    bool IsTopPlot() const { return m_nPlotIndex == kTopHistoryPlot; }
    bool IsBottomPlot() const { return m_nPlotIndex == kBottomHistoryPlot; }

    // Runs a command as its button or menu entry does; point is where a
    // context menu was opened.
    void OnCommand(int id);
    // The context menu at a client point: the entries (id, text, checked) it
    // offers, and carrying out the chosen one.
    struct MenuEntry {
        int Id = 0;           // 0: a separator
        std::string Text;
        bool Checked = false;
    };
    std::vector<MenuEntry> ContextMenuEntries(PlotPoint point) const;
    void CarryOutContextCommand(int id, PlotPoint point);
    // A right click: the context menu, shown and carried out.
    void OnRightButtonDown(PlotPoint point);
    // The bottom plot's scroll bar: a scroll code and position.
    void OnPlotScroll(int code, int position);

    // Copies: the picture as a bitmap, the window's values as text.
    bool CopyBitmap();
    wxBitmap MakeCopyBitmap() const;
    bool CopyText();
    // The report images' title lines.
    void SetTitleLines(bool station, bool date);

protected:
    void UpdateScrollBar() override;
    void ZoomToRect(const PixelRect& rect) override;
    void ValidateVisibleRange() override;
    void UpdateScrollRange() override;
    void ClearZoomRect() override;
    float GetXValueAt(PlotPoint point) override;
    float GetYValueAt(PlotPoint point) override;
    void SnapCursorToTrace(PlotPoint& point) override;
    void InitPlotWindow() override;
    void Paint(wxDC& dc, int flag, const PixelRect& clip) override;
    void LayoutForPrinter(wxDC& dc, PrintOptions options, const PrintDevice& device) override;
    void GetSelectionRange(float& start, float& end) override;
    void OnPlotMouseMove(int keys, PlotPoint point) override;
    void PaintOverlay(wxDC& dc) override;
    void OnLeftButtonDown(int keys, PlotPoint point) override;
    void OnLeftButtonUp(int keys, PlotPoint point) override;

private:
    SeriesPaintContext MakePaintContext(const PixelRect& clip) const;
    // The host's header inputs with the current values and the shown date's
    // drawn width, which places the day buttons beside it.
    SeriesHeaderInputs HeaderInputs() const;
    void LayoutTools();
    void ShowDayButtons(bool show);
    // Redraws part of the picture in the backing bitmap: the region filled
    // with the background, then the scene.
    void RedrawRegion(const PixelRect& region, const PlotScene& scene);
    void RestartRevertTimer();
    void HandToAllPlots();
    void OnButton(wxCommandEvent& event);
    void OnScrollEvent(wxScrollEvent& event);
    void OnRightDown(wxMouseEvent& event);

    SeriesPlotHost* m_pHost = nullptr;
    SeriesPlotModel m_Model{nullptr, 0};
    SeriesPlotOptions* m_pOptions = nullptr;
    SampleBuffer* m_pSecondSeries = nullptr;
    int m_nPlotIndex = 0;
    bool m_bInitialising = false;
    bool m_bRecalculating = false;
    // The trace is behind the series: the plot was hidden when data came.
    bool m_bTraceStale = false;
    HistoryRecord m_CurrentValues;
    SeriesHeader m_Header;
    std::vector<SceneTextBox> m_DrawnTexts;
    mutable std::string m_MeasuredDate;  // the date last measured, and its width
    mutable int m_nMeasuredDateWidth = 0;
    // The statistics panel as drawn last: a second that changes none of its
    // texts does not draw it again.
    PlotScene m_LastStatistics;
    PixelRect m_rcSymbol;
    PixelRect m_rcStatistics;
    PlotPoint m_ptRightClick;
    int m_nScrollPosition = 0;  // the bottom plot's bar, 0..86400, as last set
    bool m_bShowStationTitle = false;
    bool m_bShowDateTitle = false;
    CToolBtn* m_PZoomInButton = nullptr;
    CToolBtn* m_PZoomFullButton = nullptr;
    CToolBtn* m_PZoom2xInButton = nullptr;
    CToolBtn* m_PZoom2xOutButton = nullptr;
    CToolBtn* m_PPrevDayButton = nullptr;
    CToolBtn* m_PNextDayButton = nullptr;
};
