// The Station Viewer's monthly and event reports: the setup dialog on a copy
// of the report settings, then each page's images made by showing each day
// and station on the frame's time-history plots, then the report viewer.

#include "app/MainFrame.h"
#include "app/Sidebar.h"
#include "platform/Clock.h"
#include "platform/Edition.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"
#include "plotwindows/SeriesPlot.h"
#include "records/ReportPages.h"
#include "records/ReportSetup.h"
#include "recordwindows/ReportWindows.h"
#include "widgets/Bitmaps.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <new>
#include <optional>

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaption = "Vantorel";
constexpr const char* kNoMemoryText = "Failure allocating memory for report data.";

}  // namespace

namespace {

// The title lines of a plot for as long as a report is built; off again
// afterwards.
class TitleLines {
public:
    TitleLines(TSeriesPlot* plot, bool station, bool date) : m_plot(plot) {
        if (m_plot != nullptr) m_plot->SetTitleLines(station, date);
    }
    ~TitleLines() {
        if (m_plot != nullptr) m_plot->SetTitleLines(false, false);
    }
    TitleLines(const TitleLines&) = delete;
    TitleLines& operator=(const TitleLines&) = delete;

private:
    TSeriesPlot* m_plot;
};

// Builds the report's pages by showing each day and station on the main
// window's time-history plots and saving them as images.
class ReportBuilder {
public:
    ReportBuilder(CMainFrame& frame, const ReportSettings& settings, ReportPlan& plan)
        : m_frame(frame), m_settings(settings), m_plan(plan) {}

    // False when the shared folder did not answer for a day (the user has
    // been told): the pages are not whole.
    bool Build() {
        wxBusyCursor wait;
        const bool monthly = m_settings.ReportKind == kReportMonthlyKind;
        if (monthly && m_frame.m_Sidebar != nullptr) m_frame.m_Sidebar->SelectStation(m_settings.StationID[0]);
        // An event report's images name their day (one station) or their
        // station (several); the plot shows no title lines otherwise.
        TitleLines titles(monthly ? nullptr : m_frame.m_PHistoryPlot[static_cast<std::size_t>(ReportEventPlot(m_settings))],
                          m_settings.StationCount > 1, m_settings.StationCount <= 1);
        for (const ReportStep& step : m_plan.Steps) {
            if (m_bFolderSilent) return false;
            if (step.Page < 0 || step.Page >= static_cast<int>(m_plan.Pages.size())) continue;
            ReportPage& page = m_plan.Pages[static_cast<std::size_t>(step.Page)];
            switch (step.What) {
                case ReportStep::Capture: Capture(step, page, monthly); break;
                case ReportStep::Header: RenderReportPage(step.Page, page); break;
                case ReportStep::EqualBands:
                    for (std::size_t i = 2; i < page.Width.size(); ++i) {
                        page.Width[i] = page.Width[1];
                        page.Height[i] = page.Height[1];
                    }
                    break;
            }
        }
        return !m_bFolderSilent;
    }

private:
    void Capture(const ReportStep& step, ReportPage& page, bool monthly) {
        const auto station = static_cast<std::size_t>(std::clamp(step.Station, 0, kReportStations - 1));
        const bool otherStation = !monthly && m_settings.StationID[station] != m_frame.m_nCurrentStationID;
        if (otherStation) {
            m_frame.m_nCurrentStationID = m_settings.StationID[station];
            m_frame.m_szCurrentStationName = m_settings.StationName[station];
        }
        if (otherStation || !m_shown || !IsSameLocalDate(*m_shown, step.Date)) {
            // The pages need the day now: its read is waited for, a bounded
            // time, as the shared folder may not answer.
            if (!m_frame.ShowHistoryDateAndWait(step.Date)) {
                m_bFolderSilent = true;
                return;
            }
            m_shown = step.Date;
            if (g_nReportPauseMs > 0) wxMilliSleep(static_cast<unsigned long>(g_nReportPauseMs));
        }
        m_frame.SetHistoryTimeWindow(static_cast<float>(m_settings.startTime), static_cast<float>(m_settings.stopTime));
        TSeriesPlot* plot = m_frame.m_PHistoryPlot[static_cast<std::size_t>(std::clamp(step.Plot, 0, 5))];
        if (plot == nullptr) return;
        const fs::path path = ReportImagePath(m_frame.m_Paths.TempFolder, step.Page, step.Image);
        if (!plot->SaveAsBitmap(&path)) return;
        const auto image = static_cast<std::size_t>(step.Image);
        page.BitmapPath[image] = path;
        platform::TraceF("%s\n", path.c_str());
        if (const wxImage loaded = ReadImageFile(path, wxBITMAP_TYPE_BMP); loaded.IsOk()) {
            page.Width[image] = loaded.GetWidth();
            page.Height[image] = loaded.GetHeight();
        }
    }

    void RenderReportPage(int index, ReportPage& page) {
        const wxBitmap header = RenderReportHeader(ReportHeaderLines(m_settings, page), page.Width[1]);
        if (!header.IsOk()) return;
        page.Width[0] = header.GetWidth();
        page.Height[0] = header.GetHeight();
        const fs::path path = ReportImagePath(m_frame.m_Paths.TempFolder, index, 0);
        if (WriteImageFile(header.ConvertToImage(), path, wxBITMAP_TYPE_BMP)) page.BitmapPath[0] = path;
    }

    CMainFrame& m_frame;
    const ReportSettings& m_settings;
    ReportPlan& m_plan;
    std::optional<std::int64_t> m_shown;
    bool m_bFolderSilent = false;
};

// The image files go with the pages, whatever ends the report.
class ReportImagesGuard {
public:
    explicit ReportImagesGuard(std::vector<ReportPage>& pages) : m_pages(pages) {}
    ~ReportImagesGuard() { RemoveReportImages(m_pages); }
    ReportImagesGuard(const ReportImagesGuard&) = delete;
    ReportImagesGuard& operator=(const ReportImagesGuard&) = delete;

private:
    std::vector<ReportPage>& m_pages;
};

}  // namespace

namespace {

void RunReport(CMainFrame& frame, int kind) {
    if (!IsStationViewer()) return;
    frame.m_Report.ReportKind = kind;
    ReportSettings edited = frame.m_Report;
    edited.startTime = static_cast<std::int32_t>(frame.m_fHistoryWindowStart);
    edited.stopTime = static_cast<std::int32_t>(frame.m_fHistoryWindowEnd);
    StationScanCache* cache = frame.m_Sidebar != nullptr ? &frame.m_Sidebar->GetStationScanCache() : nullptr;
    {
        CReportsConfigDialog setup(&frame, &edited, frame.m_Paths.NetworkLogFolder,
                                   {frame.m_fHistoryWindowStart, frame.m_fHistoryWindowEnd}, cache);
        if (setup.ShowModal() != wxID_OK) return;
    }
    frame.m_Report = edited;

    ReportPlan plan;
    try {
        plan = PlanReport(frame.m_Report);
    } catch (const std::bad_alloc&) {
        platform::ShowMessageBox(kNoMemoryText, kCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
        return;
    }
    ReportImagesGuard images(plan.Pages);
    const std::int32_t station = frame.m_nCurrentStationID;
    const std::string stationName = frame.m_szCurrentStationName;
    const std::int64_t shown = frame.m_History.m_tHistoryShown;
    const bool built = ReportBuilder(frame, frame.m_Report, plan).Build();
    // Back to what was shown; the plots keep the report's time window.
    frame.m_nCurrentStationID = station;
    frame.m_szCurrentStationName = stationName;
    if (frame.m_Sidebar != nullptr) frame.m_Sidebar->SelectStation(station);
    frame.ShowHistoryDate(shown);
    if (!built) return;

    CViewReportDlg viewer(&frame, frame.m_Report, plan.Pages);
    viewer.ShowModal();
}

}  // namespace

void CMainFrame::OnMonthlyReport() { RunReport(*this, kReportMonthlyKind); }
void CMainFrame::OnEventReport() { RunReport(*this, kReportEventKind); }
