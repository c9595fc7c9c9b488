// The main frame as the time-history plots' host: what the plots read of the
// frame (monitoring, the shown station and day, units) and the commands they
// hand to it (the common time window, day steps, activity edits).

#include "app/FrameViewHosts.h"
#include "app/MainFrame.h"
#include "app/Sidebar.h"
#include "framecore/PlotOptionsCopies.h"
#include "platform/Clock.h"
#include "platform/Edition.h"
#include "platform/Text.h"
#include "plotwindows/SeriesPlot.h"
#include "records/ActivityLog.h"
#include "records/DayFile.h"
#include "records/StationFolder.h"
#include "recordwindows/ActivityDialog.h"

#include <filesystem>
#include <system_error>

namespace {

// The header's date while the Station Viewer reads that day.
constexpr const char* kReadingDayText = "Reading %s...";

// The activity edits' view of the frame.
class FrameActivityViews final : public ActivityEditViews {
public:
    // Created anew for each edit by FrameSeriesPlotHost::Edit, so the reference is held only while
    // that edit runs.
    explicit FrameActivityViews(CMainFrame& frame) : m_Frame(frame) {}
    bool HasActivitySeries() const override { return m_Frame.HasDaySeries(HistorySeriesActivity); }
    void SetActivitySeriesValue(int second, std::int32_t bits) override {
        m_Frame.SetDaySeriesValue(HistorySeriesActivity, second, bits);
    }
    void RecalculateActivityPlot() override {
        // The activity plot may not exist at the moment; the day's series is changed all the same
        // and only the redraw is left out.
        if (TSeriesPlot* plot = m_Frame.m_PHistoryPlot[HistorySeriesActivity]) plot->Recalculate();
    }
    bool IsMonitoringRunning() const override { return m_Frame.m_bIsRunning; }
    bool IsShownDayReadCompletely() const override { return m_Frame.IsShownDayReadCompletely(); }
    // The dialog works directly on edit through the pointer, and the return value tells whether OK
    // was pressed. It is also told whether the shown day is today.
    bool RunActivityDialog(ActivityEdit& edit) override {
        CInsertActivityDialog dialog(&m_Frame, &edit, IsToday(m_Frame.m_History.m_tHistoryShown));
        return dialog.ShowModal() == wxID_OK;
    }

private:
    CMainFrame& m_Frame;
};

// No frame pointer is stored: each query asks for the main frame again and gives a neutral answer
// when there is none, such as one input channel, ID 0 or an empty name. Commands then do nothing.
// The plots can therefore call the host before the frame exists or after it has gone.
class FrameSeriesPlotHost final : public SeriesPlotHost {
public:
    bool IsMonitoringRunning() const override { return Frame() != nullptr && Frame()->m_bIsRunning; }

    int GetInputChannelCount() const override {
        return Frame() != nullptr ? Frame()->m_ProcessingSettings.Format.NumChannels : 1;
    }

    std::int32_t GetAccelerometerRefUnits() const override {
        return Frame() != nullptr ? Frame()->m_Calibration[1].RefUnits : 0;
    }

    // Gathers what the plot header shows. The units and the vibration mode come from the top
    // plot's options, not from the frame. The Station Viewer takes the station from its current
    // selection and returns early; the station edition goes on with its own identity.
    SeriesHeaderInputs GetHeaderInputs(const SeriesPlotOptions& top) override {
        SeriesHeaderInputs in;
        CMainFrame* frame = Frame();
        if (frame == nullptr) return in;
        in.StationViewer = IsStationViewer();
        in.Running = frame->m_bIsRunning;
        in.TemperatureUnits = top.TemperatureUnits;
        in.VibrationDisplayMode = top.VibrationDisplayMode;
        in.AccelerometerRefUnits = frame->m_Calibration[1].RefUnits;
        const DayHistoryStore& history = frame->m_History;
        in.ShownDate = FormatShownDate(history.m_tHistoryShown);
        if (IsStationViewer()) {
            // The day chosen is still being read from the shared folder: the
            // plots are empty until then (a new copy of the day shown keeps
            // its curves), so the header may name it.
            if (frame->IsReadingSharedFolder()) in.ShownDate = platform::Format(kReadingDayText, in.ShownDate.c_str());
            in.StationID = frame->m_nCurrentStationID;
            in.StationName = frame->m_szCurrentStationName;
            in.NetworkFolderEmpty = frame->m_Paths.NetworkLogFolder.empty();
            // Without a sidebar the header is told of 0 stations and no reading in progress.
            in.StationCount = frame->m_Sidebar != nullptr ? frame->m_Sidebar->GetStationCount() : 0;
            in.ReadingStationFiles = frame->m_Sidebar != nullptr && frame->m_Sidebar->IsReadingStationFiles();
            return in;
        }
        in.StationID = frame->m_Station.StationID;
        in.StationName = frame->m_Station.Name;
        // A past day names the system that recorded it.
        if (history.m_tHistoryShown < history.m_tHistoryToday &&
            !IsSameLocalDate(history.m_tHistoryShown, history.m_tHistoryToday) &&
            history.HistoryFileExists(history.m_tHistoryShown)) {
            // Reached only for an earlier day that has a file. The local dates are compared as
            // well as the times, because two times can lie on one day: shown 08:00 against today
            // 14:00 is not a past day, and the station's present name stays.
            in.StationName = SystemNameOf(history.GetHistoryFileName(history.m_tHistoryShown));
            // This query also changes the frame: the name found for the past day becomes its
            // current station name.
            frame->m_szCurrentStationName = in.StationName;
        }
        return in;
    }

    std::int32_t GetShownStationID() const override {
        if (Frame() == nullptr) return 0;
        // The viewer answers with the station selected in it, the station edition with its own.
        return IsStationViewer() ? Frame()->m_nCurrentStationID : Frame()->m_Station.StationID;
    }

    std::string GetShownStationName() const override {
        if (Frame() == nullptr) return {};
        return IsStationViewer() ? Frame()->m_szCurrentStationName : Frame()->m_Station.Name;
    }

    std::int64_t GetShownDate() const override {
        return Frame() != nullptr ? Frame()->m_History.m_tHistoryShown : 0;
    }

    // Returns nullopt when the activity does not occur between start and end, so a caller gets a
    // name only for one that is present.
    std::optional<std::string> FindActivityInWindow(std::int32_t bit, float start, float end) const override {
        if (Frame() == nullptr || !Frame()->m_History.HasActivityInSpan(bit, start, end)) return std::nullopt;
        return Frame()->m_History.GetActivityName(bit);
    }

    // Without a frame the caller gets a default record, not an error.
    HistoryRecord GetShownDayRecord(int second) const override {
        HistoryRecord record;
        if (Frame() != nullptr) Frame()->m_History.GetShownDayRecord(second, &record);
        return record;
    }

    void SetHistoryTimeWindow(float start, float end) override {
        if (Frame() != nullptr) Frame()->SetHistoryTimeWindow(start, end);
    }

    void SyncHistoryPlotsZoomMode() override {
        if (Frame() == nullptr) return;
        // Starts at 1, so series 0 is not sent the command. Plots that do not exist are skipped.
        for (int i = 1; i < kHistorySeries; ++i) {
            if (TSeriesPlot* plot = Frame()->m_PHistoryPlot[static_cast<std::size_t>(i)]) {
                plot->OnCommand(TSeriesPlot::IDC_ZOOM_IN);
            }
        }
    }

    void RestartRevertToActivityTimer() override {
        if (Frame() != nullptr) Frame()->RestartRevertToActivityTimer();
    }

    void ShowPreviousDay() override {
        // The sidebar carries out the day step, so without one the command does nothing.
        if (Frame() != nullptr && Frame()->m_Sidebar != nullptr) Frame()->m_Sidebar->OnPreviousDay();
    }

    void ShowNextDay() override {
        if (Frame() != nullptr && Frame()->m_Sidebar != nullptr) Frame()->m_Sidebar->OnNextDay();
    }

    void ShowActivitiesView() override {
        if (Frame() != nullptr) Frame()->ShowActivitiesView();
    }

    // The sheet opens on its "Data Log Plots" page whatever the view.
    void RunPlotOptions() override {
        if (Frame() != nullptr) Frame()->RunPlotOptions(PlotOptionsHistory, 0);
    }

    void ShowHelpTopic(int context) override {
        if (Frame() != nullptr) Frame()->ShowHelpTopic(context);
    }

    void InsertActivityFromPlot(int second) override {
        // The three activity commands differ only in the call they pass to Edit, which supplies a
        // log bound to the shown history.
        Edit([second](ActivityLog& log) { log.InsertActivityFromPlot(second); });
    }
    void EditActivityFromPlot(std::int32_t bit, int second) override {
        Edit([bit, second](ActivityLog& log) { log.EditActivityFromPlot(bit, second); });
    }
    void DeleteActivityFromPlot(std::int32_t bit, int second) override {
        Edit([bit, second](ActivityLog& log) { log.DeleteActivityFromPlot(bit, second); });
    }

    TSeriesPlot* GetTopPlot() const override {
        // The frame keeps ownership of the plot, and the pointer may be null.
        return Frame() != nullptr ? Frame()->m_PHistoryPlot[kTopHistoryPlot] : nullptr;
    }

private:
    static CMainFrame* Frame() { return GetMainFrame(); }

    // Runs one edit on a log built for the occasion. views is declared before log because log
    // refers to it and must be destroyed first. Without a frame the edit is dropped silently.
    template <class F>
    void Edit(F&& edit) {
        CMainFrame* frame = Frame();
        if (frame == nullptr) return;
        FrameActivityViews views(*frame);
        ActivityLog log(frame->m_History, views);
        edit(log);
    }

    // The header is repainted every second: a day file's name is read again
    // only when the file changed.
    std::string SystemNameOf(const std::filesystem::path& path) {
        // With the error code a missing or unreadable file is reported here instead of throwing
        // during a repaint.
        std::error_code error;
        const auto time = std::filesystem::last_write_time(path, error);
        // The name is read again for another path, a changed write time, or when the time could
        // not be read; in that last case nothing can show that the stored name still holds.
        // Otherwise the repaint costs one query of the file's time.
        if (path != m_NamePath || error || time != m_NameTime) {
            m_NamePath = path;
            m_NameTime = time;
            m_Name = ReadStationName(path);
        }
        return m_Name;
    }

    // Path, time and name describe the same file and must change together; updating one alone
    // would pair a name with the wrong day.
    std::filesystem::path m_NamePath;
    std::filesystem::file_time_type m_NameTime;
    std::string m_Name;
};

}  // namespace

// The caller owns the host. It needs no frame argument, because it looks the frame up at each
// call.
std::unique_ptr<SeriesPlotHost> MakeFrameSeriesPlotHost() { return std::make_unique<FrameSeriesPlotHost>(); }
