#pragma once
// The pages of a Station Viewer report, without windows: how many there are,
// which station, day and time-history plot goes into which image of which
// page, the header lines, and the image files in the Temp folder.
//
// A page is a header image (0) and up to six plot images (1-6) stacked. A
// monthly report covers one station, one page per day with all six plots; an
// event report one quantity: of one station six days a page, of several
// stations one day of up to six stations a page. Days are local calendar
// days: a report of 1 to 31 October has 31 pages whatever the clocks do.

#include "records/ReportSettings.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr int kReportImages = 7;       // 0 the header, 1-6 the plots
inline constexpr int kReportPlotsPerPage = 6;
inline constexpr int kReportHeaderHeight = 75;  // pixels: the side panel's logo

// One page of a report.
struct ReportPage {
    // Index 0 on monthly and one-station pages; the station's index in the
    // report's settings on several-station pages.
    std::array<std::int32_t, kReportStations> StationID{};
    std::array<std::string, kReportStations> StationName;
    std::int64_t Date = 0;        // the page's day; one-station event pages: the last day placed on it
    std::int32_t PageOfDay = 0;   // several stations: 1 for stations 1-6, 2 for 7-12 ...; one station: 1
    std::int32_t PagesOfDay = 0;  // several stations: pages a day; otherwise 0
    std::array<std::int32_t, kReportImages> Width{};   // pixels of image 0..6
    std::array<std::int32_t, kReportImages> Height{};
    std::array<std::filesystem::path, kReportImages> BitmapPath;  // empty: the slot holds nothing

    bool operator==(const ReportPage&) const = default;
};

// What the report builder does, in order.
struct ReportStep {
    enum Kind {
        Capture,     // show Station's Date on the plots and save Plot as image Image of Page
        Header,      // make image 0 of Page, as wide as its image 1
        EqualBands,  // images 2-6 of Page take the size of its image 1
    };
    Kind What = Capture;
    int Page = 0;
    int Image = 0;          // 1..6
    int Plot = 0;           // time-history plot 0 temperature .. 5 activity
    int Station = 0;        // index into the settings' stations
    std::int64_t Date = 0;  // the day shown
};

struct ReportPlan {
    std::vector<ReportPage> Pages;  // dates, stations and page numbers filled; no images yet
    std::vector<ReportStep> Steps;
};

// The number of pages of a report of settings (its ReportKind, StationCount,
// startDate and stopDate): monthly days, event of one station ceil(days / 6),
// of n stations days x ceil(n / 6); 0 for anything else.
int CountReportPages(const ReportSettings& settings);

// The pages and the steps that fill them.
ReportPlan PlanReport(const ReportSettings& settings);

// The plot of an event report: eventType held to 0..5.
int ReportEventPlot(const ReportSettings& settings);

// The three centred lines of a page's header.
std::array<std::string, 3> ReportHeaderLines(const ReportSettings& settings, const ReportPage& page);

// A rectangle of a page, in pixels of whatever it is drawn on.
struct ReportRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ReportRect&) const = default;
};

// Where a page's images go in an area: each image the whole width and a band
// of the height in proportion to its Height among the page's seven (an image
// without a file leaves its band blank); all empty when the heights add up
// to nothing.
std::array<ReportRect, kReportImages> ReportPageBands(const ReportPage& page, const ReportRect& area);

// "<Temp>/report_plot_<page>_<image>.bmp".
std::filesystem::path ReportImagePath(const std::filesystem::path& tempFolder, int page, int image);

// Deletes every image file the pages name and clears the names.
void RemoveReportImages(std::vector<ReportPage>& pages);

// "Page %d of %d" under the viewer's buttons (page from 0).
std::string ReportPageLabel(int page, int count);
