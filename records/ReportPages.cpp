/*
 * Turns report settings into a list of pages and the ordered steps that fill them, then supplies
 * the header texts, print bands, image paths and page labels for those pages. The layout is worked
 * out afresh from the settings by the counting, planning and header code, so all three must be
 * given the same settings. Nothing is drawn here: the plan only says which plot, station and date
 * go into which image of which page. Image files are named per page and image, and are deleted
 * through the paths that the pages hold.
 */
#include "records/ReportPages.h"

#include "records/DayHistory.h"
#include "records/ReportSetup.h"
#include "platform/Clock.h"
#include "platform/Text.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

enum class Layout { None, Monthly, OneStation, SeveralStations };

// An unknown report kind or a station count below 1 gives None, which leads to zero pages and an
// empty plan.
Layout LayoutOf(const ReportSettings& s) {
    if (s.ReportKind == kReportMonthlyKind) return s.StationCount >= 1 ? Layout::Monthly : Layout::None;
    if (s.ReportKind != kReportEventKind || s.StationCount < 1) return Layout::None;
    return s.StationCount == 1 ? Layout::OneStation : Layout::SeveralStations;
}

// A negative day count becomes 0, so the plan is then empty; a long range is cut at
// kMaxReportDays.
int DaysOf(const ReportSettings& s) { return std::clamp(ReportDayCount(s.startDate, s.stopDate), 0, kMaxReportDays); }

int StationsOf(const ReportSettings& s) { return std::clamp(s.StationCount, 0, kReportStations); }

// Rounds up for a not negative and b positive: 8 stations at 6 per page need (8 + 5) / 6 = 2
// pages, and 0 needs none.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

int CountReportPages(const ReportSettings& s) {
    const int days = DaysOf(s);
    switch (LayoutOf(s)) {
        case Layout::Monthly: return days;
        case Layout::OneStation: return CeilDiv(days, kReportPlotsPerPage);
        case Layout::SeveralStations: return days * CeilDiv(StationsOf(s), kReportPlotsPerPage);
        case Layout::None: break;
    }
    return 0;
}

int ReportEventPlot(const ReportSettings& s) { return std::clamp(s.eventType, 0, 5); }

// The page indexes computed below must stay within CountReportPages, since the pages are allocated
// once here and never grown.
ReportPlan PlanReport(const ReportSettings& s) {
    ReportPlan plan;
    plan.Pages.resize(static_cast<std::size_t>(CountReportPages(s)));
    const int days = DaysOf(s);
    auto capture = [&plan](int page, int image, int plot, int station, std::int64_t date) {
        plan.Steps.push_back({ReportStep::Capture, page, image, plot, station, date});
    };
    auto step = [&plan](ReportStep::Kind what, int page) { plan.Steps.push_back({what, page, 0, 0, 0, 0}); };

    switch (LayoutOf(s)) {
        case Layout::Monthly:
            for (int p = 0; p < days; ++p) {
                ReportPage& page = plan.Pages[static_cast<std::size_t>(p)];
                page.Date = AddCalendarDays(s.startDate, p);
                page.StationID[0] = s.StationID[0];
                page.StationName[0] = s.StationName[0];
                for (int image = 1; image <= kReportPlotsPerPage; ++image) capture(p, image, image - 1, 0, page.Date);
                step(ReportStep::Header, p);
            }
            break;
        case Layout::OneStation:
            for (int k = 0; k < days; ++k) {
                const int p = k / kReportPlotsPerPage;
                ReportPage& page = plan.Pages[static_cast<std::size_t>(p)];
                // Each day overwrites the date, so the page ends with that of its last day; the
                // header of this layout shows no date.
                page.Date = AddCalendarDays(s.startDate, k);
                page.StationID[0] = s.StationID[0];
                page.StationName[0] = s.StationName[0];
                page.PageOfDay = 1;
                page.PagesOfDay = 0;
                capture(p, k % kReportPlotsPerPage + 1, ReportEventPlot(s), 0, page.Date);
                // A page of fewer than six days keeps six bands of one size.
                if (k % kReportPlotsPerPage == 0) {
                    step(ReportStep::Header, p);
                    step(ReportStep::EqualBands, p);
                }
            }
            break;
        case Layout::SeveralStations: {
            const int n = StationsOf(s);
            const int pagesOfDay = CeilDiv(n, kReportPlotsPerPage);
            for (int k = 0; k < days; ++k) {
                const std::int64_t date = AddCalendarDays(s.startDate, k);
                for (int j = 0; j < n; ++j) {
                    // Every day starts on a new page. With 8 stations and 6 plots per page,
                    // station index 7 on day index 1 goes to page 1 * 2 + 7 / 6 = 3, as image 7 %
                    // 6 + 1 = 2.
                    const int p = k * pagesOfDay + j / kReportPlotsPerPage;
                    ReportPage& page = plan.Pages[static_cast<std::size_t>(p)];
                    page.Date = date;
                    // The slot is the station's index in the whole report, not its place on the
                    // page, so it matches the station number in the capture step.
                    page.StationID[static_cast<std::size_t>(j)] = s.StationID[static_cast<std::size_t>(j)];
                    page.StationName[static_cast<std::size_t>(j)] = s.StationName[static_cast<std::size_t>(j)];
                    page.PageOfDay = j / kReportPlotsPerPage + 1;
                    page.PagesOfDay = pagesOfDay;
                    capture(p, j % kReportPlotsPerPage + 1, ReportEventPlot(s), j, date);
                    if (j % kReportPlotsPerPage == 0) step(ReportStep::Header, p);
                }
                // Only the day's last page can be partly filled, so it alone gets this step, after
                // all its captures.
                step(ReportStep::EqualBands, k * pagesOfDay + (n - 1) / kReportPlotsPerPage);
            }
            break;
        }
        case Layout::None: break;
    }
    return plan;
}

std::array<std::string, 3> ReportHeaderLines(const ReportSettings& s, const ReportPage& page) {
    const std::string date = FormatShownDate(page.Date);
    switch (LayoutOf(s)) {
        case Layout::Monthly:
            return {platform::Format("Station ID %d", page.StationID[0]), page.StationName[0], date};
        case Layout::OneStation: return {platform::Format("Station ID %d", page.StationID[0]), page.StationName[0], ""};
        case Layout::SeveralStations:
            return {"", date,
                    page.PagesOfDay > 1 ? platform::Format("(page %d of %d)", page.PageOfDay, page.PagesOfDay) : ""};
        case Layout::None: break;
    }
    return {};
}

// Splits the area in proportion to the image heights, counting negative ones as 0. All bands stay
// empty when there is no height or no area to share.
std::array<ReportRect, kReportImages> ReportPageBands(const ReportPage& page, const ReportRect& area) {
    std::array<ReportRect, kReportImages> bands{};
    std::int64_t total = 0;
    for (const std::int32_t height : page.Height) total += std::max(height, 0);
    if (total <= 0 || area.width <= 0 || area.height <= 0) return bands;
    std::int64_t above = 0;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        // Both edges are rounded from the running sum, so each band starts where the previous one
        // ends and rounding leaves no gaps. Three equal heights in 100 units give edges 0, 33, 66
        // and 100, thus bands of 33, 33 and 34.
        const int top = area.y + static_cast<int>(above * area.height / total);
        above += std::max(page.Height[i], 0);
        const int bottom = area.y + static_cast<int>(above * area.height / total);
        bands[i] = {area.x, top, area.width, bottom - top};
    }
    return bands;
}

fs::path ReportImagePath(const fs::path& tempFolder, int page, int image) {
    return tempFolder / platform::Format("report_plot_%d_%d.bmp", page, image);
}

void RemoveReportImages(std::vector<ReportPage>& pages) {
    for (ReportPage& page : pages) {
        for (fs::path& path : page.BitmapPath) {
            // Empty and very short paths are skipped. The error code keeps a missing or locked
            // file from throwing, and clearing the path makes a repeated call harmless.
            if (path.native().size() > 3) {
                std::error_code ec;
                fs::remove(path, ec);
            }
            path.clear();
        }
    }
}

// The page index counts from 0, so index 0 of 3 reads "Page 1 of 3".
std::string ReportPageLabel(int page, int count) { return platform::Format("Page %d of %d", page + 1, count); }
