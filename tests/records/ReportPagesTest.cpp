// The report's pages: how many, which station, day and plot goes where,
// header lines, and the image files.

#include "records/ReportPages.h"

#include "records/DayHistory.h"
#include "records/ReportSetup.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using vantorel::test::LocalDate;
using vantorel::test::ScopedTimeZone;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

namespace {

constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

ReportSettings Report(int kind, int stations, std::int64_t start, std::int64_t stop, int eventType = 3) {
    ReportSettings r;
    r.ReportKind = kind;
    r.eventType = eventType;
    r.StationCount = stations;
    for (int i = 0; i < stations; ++i) {
        r.StationID[static_cast<std::size_t>(i)] = 10 + i;
        r.StationName[static_cast<std::size_t>(i)] = "Room " + std::to_string(10 + i);
    }
    r.startDate = start;
    r.stopDate = stop;
    return r;
}

std::vector<ReportStep> StepsOfPage(const ReportPlan& plan, int page) {
    std::vector<ReportStep> steps;
    for (const ReportStep& s : plan.Steps) {
        if (s.Page == page) steps.push_back(s);
    }
    return steps;
}

// One page a calendar day, also over the end of summer time, each with the
// six plots of its day and then its header.
TEST(ReportPlanMonthly, OnePagePerCalendarDay) {
    ScopedTimeZone zone(kCentralEurope);
    const ReportSettings r = Report(kReportMonthlyKind, 1, LocalDate(2026, 10, 1, 0), LocalDate(2026, 10, 31, 0));
    EXPECT_EQ(CountReportPages(r), 31);
    const ReportPlan plan = PlanReport(r);
    ASSERT_EQ(plan.Pages.size(), 31u);
    for (int p = 0; p < 31; ++p) {
        SCOPED_TRACE(p);
        const ReportPage& page = plan.Pages[static_cast<std::size_t>(p)];
        EXPECT_TRUE(IsSameLocalDate(page.Date, LocalDate(2026, 10, 1 + p)));
        EXPECT_EQ(page.StationID[0], 10);
        EXPECT_EQ(page.PageOfDay, 0);
        EXPECT_EQ(page.PagesOfDay, 0);
        const std::vector<ReportStep> steps = StepsOfPage(plan, p);
        ASSERT_EQ(steps.size(), 7u);
        for (int image = 1; image <= 6; ++image) {
            const ReportStep& s = steps[static_cast<std::size_t>(image - 1)];
            EXPECT_EQ(s.What, ReportStep::Capture);
            EXPECT_EQ(s.Image, image);
            EXPECT_EQ(s.Plot, image - 1);
            EXPECT_EQ(s.Station, 0);
            EXPECT_EQ(s.Date, page.Date);
        }
        EXPECT_EQ(steps[6].What, ReportStep::Header);
    }
    EXPECT_EQ(ReportHeaderLines(r, plan.Pages[30]),
              (std::array<std::string, 3>{"Station ID 10", "Room 10", "October 31, 2026"}));
    EXPECT_EQ(ReportHeaderLines(r, plan.Pages[0])[2], "October 01, 2026");
    EXPECT_EQ(ReportPageLabel(0, 31), "Page 1 of 31");
}

// 13 days of one station: 6, 6 and 1 days; each page's bands are made equal
// right after its header, so the last page keeps five blank bands of the
// same size.
TEST(ReportPlanEvent, OneStationSixDaysAPage) {
    ScopedTimeZone zone(kCentralEurope);
    const ReportSettings r = Report(kReportEventKind, 1, LocalDate(2026, 3, 20, 0), LocalDate(2026, 4, 1, 0), 4);
    EXPECT_EQ(CountReportPages(r), 3);
    const ReportPlan plan = PlanReport(r);
    ASSERT_EQ(plan.Pages.size(), 3u);
    EXPECT_EQ(ReportEventPlot(r), 4);
    const std::vector<ReportStep> first = StepsOfPage(plan, 0);
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first[0].What, ReportStep::Capture);
    EXPECT_EQ(first[1].What, ReportStep::Header);
    EXPECT_EQ(first[2].What, ReportStep::EqualBands);
    EXPECT_EQ(first[7].Image, 6);
    EXPECT_EQ(first[7].Plot, 4);
    EXPECT_TRUE(IsSameLocalDate(first[7].Date, LocalDate(2026, 3, 25)));
    const std::vector<ReportStep> last = StepsOfPage(plan, 2);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0].Image, 1);
    EXPECT_TRUE(IsSameLocalDate(last[0].Date, LocalDate(2026, 4, 1)));
    // The page's date is the last day placed on it.
    EXPECT_TRUE(IsSameLocalDate(plan.Pages[1].Date, LocalDate(2026, 3, 31)));
    EXPECT_EQ(plan.Pages[1].PageOfDay, 1);
    EXPECT_EQ(plan.Pages[1].PagesOfDay, 0);
    EXPECT_EQ(ReportHeaderLines(r, plan.Pages[1]), (std::array<std::string, 3>{"Station ID 10", "Room 10", ""}));
}

TEST(ReportPlanEvent, SixStationsADayFitOnePage) {
    const ReportSettings r = Report(kReportEventKind, 6, LocalDate(2026, 5, 4, 0), LocalDate(2026, 5, 6, 0));
    const ReportPlan plan = PlanReport(r);
    ASSERT_EQ(plan.Pages.size(), 3u);
    for (const ReportPage& page : plan.Pages) {
        EXPECT_EQ(page.PagesOfDay, 1);
        EXPECT_EQ(ReportHeaderLines(r, page)[2], "");
    }
    EXPECT_EQ(ReportHeaderLines(r, plan.Pages[2])[1], "May 06, 2026");
    EXPECT_EQ(ReportHeaderLines(r, plan.Pages[2])[0], "");
}

// Seven stations over three days: two pages a day; the second holds one
// plot and five blank bands of its size.
TEST(ReportPlanEvent, SevenStationsTakeTwoPagesADay) {
    const ReportSettings r = Report(kReportEventKind, 7, LocalDate(2026, 5, 4, 0), LocalDate(2026, 5, 6, 0), 9);
    EXPECT_EQ(CountReportPages(r), 6);
    const ReportPlan plan = PlanReport(r);
    ASSERT_EQ(plan.Pages.size(), 6u);
    for (int p = 0; p < 6; ++p) {
        SCOPED_TRACE(p);
        const ReportPage& page = plan.Pages[static_cast<std::size_t>(p)];
        EXPECT_TRUE(IsSameLocalDate(page.Date, LocalDate(2026, 5, 4 + p / 2)));
        EXPECT_EQ(page.PageOfDay, p % 2 + 1);
        EXPECT_EQ(page.PagesOfDay, 2);
        EXPECT_EQ(ReportHeaderLines(r, page)[2], p % 2 == 0 ? "(page 1 of 2)" : "(page 2 of 2)");
    }
    // Stations keep their place in the report: the seventh is index 6.
    EXPECT_EQ(plan.Pages[1].StationID[6], 16);
    EXPECT_EQ(plan.Pages[1].StationName[6], "Room 16");
    EXPECT_EQ(plan.Pages[1].StationID[0], 0);
    const std::vector<ReportStep> second = StepsOfPage(plan, 1);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].What, ReportStep::Capture);
    EXPECT_EQ(second[0].Station, 6);
    EXPECT_EQ(second[0].Image, 1);
    EXPECT_EQ(second[0].Plot, 5);  // the quantity held to 0..5
    EXPECT_EQ(second[1].What, ReportStep::Header);
    EXPECT_EQ(second[2].What, ReportStep::EqualBands);
    const std::vector<ReportStep> first = StepsOfPage(plan, 0);
    ASSERT_EQ(first.size(), 7u);  // six captures and the header after the first
    EXPECT_EQ(first[1].What, ReportStep::Header);
}

TEST(ReportPages, CountsOfEveryKind) {
    const std::int64_t start = LocalDate(2026, 1, 1, 0);
    const std::int64_t tenth = LocalDate(2026, 1, 10, 0);
    struct CountCase {
        int kind, stations;
        std::int64_t stop;
        int pages;
    };
    for (const CountCase c : {CountCase{kReportMonthlyKind, 1, tenth, 10}, CountCase{kReportEventKind, 1, tenth, 2},
                              CountCase{kReportEventKind, 1, start, 1}, CountCase{kReportEventKind, 12, tenth, 20},
                              CountCase{kReportEventKind, 13, tenth, 30}, CountCase{kReportEventKind, 24, tenth, 40},
                              CountCase{kReportEventKind, 0, tenth, 0}, CountCase{0, 1, tenth, 0},
                              CountCase{kReportEventKind, 3, start - 86400 * 3, 0}}) {
        const ReportSettings r = Report(c.kind, c.stations, start, c.stop);
        EXPECT_EQ(CountReportPages(r), c.pages) << c.kind << " " << c.stations;
        EXPECT_EQ(PlanReport(r).Pages.size(), static_cast<std::size_t>(c.pages));
    }
}

// The header's 75 pixels and six plots of 150 stacked into a printable
// area: each band in proportion, the whole area covered without a gap.
TEST(ReportPages, BandsShareTheHeightInProportion) {
    ReportPage page;
    page.Height = {75, 150, 150, 150, 150, 150, 150};
    const auto bands = ReportPageBands(page, {50, 25, 1000, 975});
    EXPECT_EQ(bands[0], (ReportRect{50, 25, 1000, 75}));
    EXPECT_EQ(bands[1], (ReportRect{50, 100, 1000, 150}));
    EXPECT_EQ(bands[6].y + bands[6].height, 1000);
    for (std::size_t i = 1; i < bands.size(); ++i) EXPECT_EQ(bands[i].y, bands[i - 1].y + bands[i - 1].height);
    // Scaled down, rounding never leaves a gap or runs past the area.
    const auto small = ReportPageBands(page, {0, 0, 300, 100});
    EXPECT_EQ(small[0].y, 0);
    EXPECT_EQ(small[6].y + small[6].height, 100);
    EXPECT_EQ(small[0].height, 7);
    // Without heights there is nothing to draw.
    EXPECT_EQ(ReportPageBands(ReportPage{}, {0, 0, 300, 100})[0], ReportRect{});
}

TEST(ReportPages, ImageFilesAreNamedAndRemoved) {
    TempFolder temp;
    EXPECT_EQ(ReportImagePath(temp.Path(), 12, 0), temp.Path() / "report_plot_12_0.bmp");
    std::vector<ReportPage> pages(2);
    for (int p = 0; p < 2; ++p) {
        for (int image = 0; image < 7; image += 3) {
            const fs::path path = ReportImagePath(temp.Path(), p, image);
            WriteBytes(path, "BM");
            pages[static_cast<std::size_t>(p)].BitmapPath[static_cast<std::size_t>(image)] = path;
        }
    }
    WriteBytes(temp.Path() / "keep.txt", "not ours");
    RemoveReportImages(pages);
    for (const ReportPage& page : pages) {
        for (const fs::path& path : page.BitmapPath) EXPECT_TRUE(path.empty());
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);
}

}  // namespace
