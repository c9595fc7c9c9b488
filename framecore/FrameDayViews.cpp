// The frame core's day views: the time-history plots' day series, the day
// shown and its time window, and the steps from day to day.

#include "framecore/MainFrameCore.h"

#include "engine/Units.h"
#include "framecore/DAQFinders.h"
#include "framecore/Utility.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SoundDevices.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "records/DayHistory.h"
#include "records/StationAlerts.h"
#include "records/StationFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

// --- day series ---

void MainFrameCore::CreateHistorySeries() {
    ClearDayBuffer(*m_History.m_HistoryToday);
    ClearDayBuffer(*m_History.m_HistoryShown);
    static constexpr const char* kLabels[kHistorySeries] = {"Temp (C)", "Humidity (%)", "Lux",
                                                            "Noise (SPL)", "Vibration (milli-g)", ""};
    for (int i = 0; i < kHistorySeries; ++i) {
        auto& series = m_PHistorySeries[static_cast<std::size_t>(i)];
        if (series) continue;
        auto made = std::make_unique<SampleBuffer>(kSecondsPerDay, SampleFormat(1, 1, 3), 1, 0);
        if (made->IsFailed()) continue;
        if (i < HistorySeriesActivity) {
            CalibrationRecord calibration;
            calibration.IsEnabled = 1;
            calibration.RefLevel = 1.0f;
            calibration.RefType = 0;
            calibration.RefUnits = 4;
            std::snprintf(calibration.LabelLinear, sizeof(calibration.LabelLinear), "%s", kLabels[i]);
            calibration.LabelLog[0] = '\0';
            calibration.LabelType = 0;
            calibration.PctFullScale = 0.1414214f;
            calibration.CalRatio = 0.01f;
            made->SetEngineeringUnits(calibration);
        }
        series = std::move(made);
    }
}

bool MainFrameCore::HasDaySeries(int index) const {
    return index >= 0 && index < kHistorySeries && m_PHistorySeries[static_cast<std::size_t>(index)] != nullptr;
}

void MainFrameCore::SetDaySeriesValue(int index, int second, std::int32_t value) {
    if (!HasDaySeries(index) || second < 0) return;
    m_PHistorySeries[static_cast<std::size_t>(index)]->SetSampleValue(static_cast<std::uint32_t>(second), value);
}

void MainFrameCore::LoadDaySeries() {
    LoadDaySeries(m_History.m_HistoryToday.get());
    RedrawHistoryPlots();
}

bool MainFrameCore::LoadDaySeries(const HistoryDayBuffer* buffer) {
    if (buffer == nullptr) return false;
    const int vibrationMode = m_SeriesOptions[HistorySeriesVibration].VibrationDisplayMode;
    for (int s = 0; s < kSecondsPerDay; ++s) {
        const HistoryRecord& r = (*buffer)[static_cast<std::size_t>(s)];
        SetDaySeriesValue(HistorySeriesTemperature, s, DaySeriesValue(ShownTemperature(r.TempF, m_nTemperatureUnits)));
        SetDaySeriesValue(HistorySeriesHumidity, s, DaySeriesValue(r.Rh));
        SetDaySeriesValue(HistorySeriesLight, s, DaySeriesValue(r.Lux));
        SetDaySeriesValue(HistorySeriesNoise, s, DaySeriesValue(r.Spl));
        if (vibrationMode == 0) {
            // The acceleration in the accelerometer's own unit.
            const float acceleration = MilliGToAcceleration(r.VibMilliG, m_Calibration[1].RefUnits);
            SetDaySeriesValue(HistorySeriesVibration, s, DaySeriesValue(acceleration));
        } else if (vibrationMode == 1) {
            SetDaySeriesValue(HistorySeriesVibration, s, DaySeriesValue(r.VelUms));
        }
        SetDaySeriesValue(HistorySeriesActivity, s, r.Activity);
    }
    return true;
}

void MainFrameCore::RedrawHistoryPlots() {
    for (int index : {3, 4, 0, 1, 2, 5}) RecalculateHistoryPlot(index);
    if (IsStationViewer()) UpdateWindowTitle();
}

void MainFrameCore::SetHistoryTimeWindow(float start, float end) {
    for (int i = 0; i < kHistorySeries; ++i) SetHistoryPlotTimeWindow(i, start, end);
    m_fHistoryWindowStart = start;
    m_fHistoryWindowEnd = end;
}

void MainFrameCore::ShowWholeDay() { SetHistoryTimeWindow(0.0f, static_cast<float>(kSecondsPerDay)); }

// Reads the day of date of the shown station into the shown buffer and loads
// the series from it. Remembers whether the file was read whole.
bool MainFrameCore::ReadShownDay(std::int64_t date) {
    return TakeShownDay(date, ReadDayFile(m_History.GetHistoryFileName(date)));
}

MainFrameCore::DayFileRead MainFrameCore::ReadDayFile(const std::filesystem::path& path) {
    DayFileRead read;
    read.Day = MakeDayBuffer();
    read.Result = ::ReadHistoryDataFile(path, *read.Day);
    std::error_code error;
    read.Missing = !read.Result.Ok && !std::filesystem::exists(path, error) && !error;
    read.Exists = FileExists(path);
    if (read.Exists) read.StationName = ReadStationName(path);
    return read;
}

bool MainFrameCore::TakeShownDay(std::int64_t date, const DayFileRead& read) {
    m_History.TakeShownDay(*read.Day, read.Result);
    m_SeriesDay = {m_nCurrentStationID, date, m_History.m_Locations.NetworkLogFolder};
    // A day without a file is empty: writing it loses nothing.
    m_bShownDayReadCompletely = read.Result.Complete || read.Missing;
    LoadDaySeries(m_History.m_HistoryShown.get());
    return read.Result.Ok;
}

void MainFrameCore::ShowHistoryDate(std::int64_t date, ShownDayCheck check) {
    m_History.m_tHistoryShown = date;
    if (IsStationViewer()) {
        RequestShownDay(date, std::move(check));
        return;
    }
    BeginWaitCursor();
    if (IsToday(date)) {
        m_bShownDayReadCompletely = true;
        LoadDaySeries(m_History.m_HistoryToday.get());
        RedrawHistoryPlots();
        EndWaitCursor();
        return;
    }
    const DayFileRead read = ReadDayFile(m_History.GetHistoryFileName(date));
    if (!check || check(read)) ShowReadDay(date, read);
    EndWaitCursor();
}

// The file's name is found on the worker too: it looks for the older name in
// the folder. The day is shown only while it is still the one to show.
void MainFrameCore::RequestShownDay(std::int64_t date, ShownDayCheck check) {
    m_History.m_nCurrentStationID = m_nCurrentStationID;
    const std::filesystem::path folder = m_History.m_Locations.NetworkLogFolder;
    const std::int32_t station = m_nCurrentStationID;
    // The header names the day asked for at once, so the plots may not go on
    // showing another station's or day's curves under it: they are cleared
    // until the read comes (and nothing may write that day meanwhile). A new
    // copy of the day shown keeps its curves.
    if (!SeriesHoldDay(station, date, folder)) {
        ClearDayBuffer(*m_History.m_HistoryShown);
        m_bShownDayReadCompletely = false;
        LoadDaySeries(m_History.m_HistoryShown.get());
        m_SeriesDay = {station, date, folder};
    }
    m_ShownDayRead.Request<DayFileRead>(
        folder, [folder, station, date] { return ReadDayFile(::GetHistoryFileName(folder, station, date)); },
        [this, folder, station, date, check = std::move(check)](const DayFileRead& read) {
            UpdateStatusbar(StatusbarText);
            const bool stillShown = m_History.m_tHistoryShown == date && m_nCurrentStationID == station &&
                                    m_History.m_Locations.NetworkLogFolder == folder;
            if (stillShown && (!check || check(read))) {
                ShowReadDay(date, read);
            } else {
                RedrawHistoryPlots();  // the header no longer says that it reads
            }
        });
    // The header and the status bar say that the day is being read.
    UpdateStatusbar(StatusbarText);
    RedrawHistoryPlots();
}

bool MainFrameCore::ShowHistoryDateAndWait(std::int64_t date) {
    if (!IsStationViewer()) {
        ShowHistoryDate(date);
        return true;
    }
    m_History.m_tHistoryShown = date;
    m_History.m_nCurrentStationID = m_nCurrentStationID;
    const std::filesystem::path folder = m_History.m_Locations.NetworkLogFolder;
    const std::int32_t station = m_nCurrentStationID;
    BeginWaitCursor();
    const std::optional<DayFileRead> read = WaitForSharedFolder<DayFileRead>(
        folder, [folder, station, date] { return ReadDayFile(::GetHistoryFileName(folder, station, date)); });
    EndWaitCursor();
    if (!read) return false;
    ShowReadDay(date, *read);
    return true;
}

bool MainFrameCore::SeriesHoldDay(std::int32_t station, std::int64_t date,
                                  const std::filesystem::path& folder) const {
    return m_SeriesDay.StationID == station && m_SeriesDay.Folder == folder && m_SeriesDay.Date != 0 &&
           IsSameLocalDate(m_SeriesDay.Date, date);
}

void MainFrameCore::ShowReadDay(std::int64_t date, const DayFileRead& read) {
    TakeShownDay(date, read);
    RedrawHistoryPlots();
    if (IsStationViewer() && m_SeriesOptions[HistorySeriesVibration].VibrationDisplayMode == 1) {
        const HistoryDayBuffer& day = *m_History.m_HistoryShown;
        const bool vibration = std::any_of(day.begin(), day.end(), [](const HistoryRecord& r) { return r.VibMilliG > 0.01f; });
        const bool velocity = std::any_of(day.begin(), day.end(), [](const HistoryRecord& r) { return r.VelUms > 0.01f; });
        if (vibration && !velocity) {
            ShowTimedMessage(platform::Format(kVelocityNoteText, FormatShownDate(date).c_str()));
        }
    }
}

// The next and the previous day step by calendar date, so a daylight-saving
// change neither skips nor repeats a day; the Viewer always reads the file.
void MainFrameCore::ShowNextHistoryDay() { ShowHistoryDate(AddCalendarDays(m_History.m_tHistoryShown, 1)); }

void MainFrameCore::ShowPreviousHistoryDay() { ShowHistoryDate(AddCalendarDays(m_History.m_tHistoryShown, -1)); }
