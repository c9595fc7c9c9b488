#pragma once
// The rules of the "Create Report" set-up of the Station Viewer, without its
// window: the month and time-span choices, the stations ticked when it
// opens, and the checks of its OK. Days are local calendar days: a month
// has its real number of days whatever the daylight-saving rules do.

#include "records/ReportSettings.h"
#include "records/StationFolder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

inline constexpr int kReportMonthlyKind = 1;
inline constexpr int kReportEventKind = 2;
// A report covers at most this many days.
inline constexpr int kMaxReportDays = 100;

// Message box texts of the OK (caption "Vantorel", error icon).
inline constexpr const char* kSelectStationText = "Please select a Station.";
inline constexpr const char* kOnlyOneStationText = "Please select only 1 station.";
inline constexpr const char* kEndBeforeStartText = "The end date cannot be earlier than the start date.";
inline constexpr const char* kTooManyDaysText = "You cannot select more than 100 days.";
inline constexpr const char* kStartAfterStopText = "The Start time cannot be greater than the Stop time.";

// The quantities of an event report, in the order of their time-history
// plots (the entry's data is its index).
inline constexpr std::array<const char*, 5> kReportEventTypeNames = {"Temperature", "Humidity", "Light", "Noise",
                                                                     "Vibration"};

// Number of local calendar days from start's date to stop's date, both
// counted: 1 for the same date, 0 or less when stop's date is earlier.
int ReportDayCount(std::int64_t start, std::int64_t stop);

// One month of the monthly report's choice.
struct ReportMonth {
    std::string Text;       // "%B %Y", English
    std::int64_t FirstDay;  // local midnight of its first day
};
// The twelve months up to now's, the oldest first.
std::vector<ReportMonth> ReportMonthChoices(std::int64_t now);
// The first and the last day (local midnights) of the month of firstDay.
std::pair<std::int64_t, std::int64_t> ReportMonthDays(std::int64_t firstDay);

// The time window as the set-up shows it: a start outside 0..86399 becomes 0,
// a stop outside 1..86399 becomes 86399, and a start not below the stop
// gives the whole day.
std::pair<std::int32_t, std::int32_t> HoldReportTimes(std::int32_t startTime, std::int32_t stopTime);
// "All 24 Hours".
inline constexpr std::pair<std::int32_t, std::int32_t> kWholeDayTimeSpan{0, 86399};
// "Displayed Time Span": the plots' window (seconds of the day) in whole
// seconds; a start outside 0..86399 becomes 0, an end outside 1..86399 86399.
std::pair<std::int32_t, std::int32_t> DisplayedTimeSpan(float windowStart, float windowEnd);

// Indexes into stations of the rows ticked when the set-up opens: every
// station among settings' StationID; a monthly report only the first.
std::vector<std::size_t> ReportStationsToTick(const std::vector<StationFileHeader>& stations,
                                              const ReportSettings& settings);

// What the set-up's controls hold at OK.
struct ReportSetupFields {
    bool HaveStations = false;               // the list holds stations (not "No stations found")
    std::int32_t EventSelection = 0;         // event reports: the data of the chosen quantity
    std::vector<const StationFileHeader*> Ticked;  // the ticked rows in their shown order
    std::int64_t StartDate = 0;
    std::int64_t StopDate = 0;
    std::int32_t StartTime = 0;  // seconds of the day of the time pickers
    std::int32_t StopTime = 0;
};

// The OK: reads the fields into settings (whose ReportKind the command has
// set) and checks them. Accepted: the dialog closes. Otherwise Message is
// shown (none: nothing happens) and the dialog stays open.
struct ReportSetupOutcome {
    bool Accepted = false;
    std::string Message;
};
ReportSetupOutcome AcceptReportSetup(const ReportSetupFields& fields, ReportSettings& settings);
