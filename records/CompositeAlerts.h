#pragma once
// The Station Viewer's composite alerts: an e-mail when a Sentry Station
// exceeds its noise or vibration threshold and enough of up to eight
// Secondary Stations exceed theirs within 2 s of it, read from the day files
// that the stations copy to the shared folder; and system-error e-mails when
// a station's file is missing or stops growing. Also the rules of the
// dialog that edits the settings, without the dialog.
//
// Window thread only: the passes run from the frame's timer; what they post
// goes to the e-mail thread through the queue.

#include "records/AlertEmailQueue.h"
#include "records/AlertRecord.h"
#include "records/AlertSettings.h"
#include "records/StationAlerts.h"
#include "records/StationInfo.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kCompositeAlertLogName = "Composite Alert Test Log.txt";

// An error e-mail needs more than this many counted passes with its
// condition ...
inline constexpr std::int32_t kCompositeErrorCount = 15;
// ... and more than this many seconds since the last e-mail of its counter.
inline constexpr std::int32_t kCompositeErrorIntervalSecs = 14400;

// Where a pass reads and writes, and how it shows temperatures.
struct CompositeAlertPlaces {
    std::filesystem::path NetworkLogFolder;  // the stations' day files
    std::filesystem::path LogFolder;         // kCompositeAlertLogName is appended here
    int TemperatureUnits = 0;                // the temperature plot's: 1 Celsius
};

// Whether a pass has anything to watch: composite alerts on and a Sentry
// Station chosen (station IDs start at 1; a fresh Viewer's Sentry is 0).
bool IsCompositeAlertWatchArmed(const CompositeAlertSettings& settings);

// One pass over the Sentry's and the Secondary Stations' files of today
// (the timer of the composite alerts, every IntervalMinutes). Does nothing
// (reads, logs and posts nothing, and moves no run state) unless
// IsCompositeAlertWatchArmed. Moves the run state of settings (the last
// processed second, the hold-off, the error counters) and posts composite
// and system-error records to poster. Appends what it found to the log in
// the Log folder and traces it.
void ProcessCompositeAlerts(CompositeAlertSettings& settings, const CompositeAlertPlaces& places,
                            AlertPoster& poster);

// The dialog's OK: the edited records become the frame's; with composite
// alerts on, the Sentry's missing-file counter and the Secondary Stations'
// stale-data counters start again.
void AcceptCompositeAlertSettings(const CompositeAlertSettings& edited, const EmailAlertSettings& editedEmail,
                                  CompositeAlertSettings& settings, EmailAlertSettings& email);

// Sends the composite e-mails from now on: the error log in the Log folder,
// the queue given the station and the recipients, and the e-mail thread
// started. A queue whose thread already runs keeps what it holds (only
// the settings change); an idle queue is emptied first. False when the
// thread cannot be started.
bool StartCompositeAlertEmails(AlertEmailQueue& queue, const StationInfo& station, EmailAlertSettings& email,
                               const std::filesystem::path& logFolder, const std::filesystem::path& tempFolder);

// --- the composite alerts dialog, without its window ---

// Message box texts of the dialog's OK (caption "Vantorel", error icon).
inline constexpr const char* kRequiredNotPositiveText =
    "The number of required secondary stations must be greater than zero.";
inline constexpr const char* kRequiredAboveEnabledText =
    "The number of required secondary stations cannot be greater than the number of enabled stations.";
inline constexpr const char* kSentryIDZeroText = "The Sentry Station ID must be greater than zero.";
inline constexpr const char* kSecondaryIDZeroText = "The Secondary Station ID must be greater than zero.";

// Stations in the dialog's rows: 0 the Sentry, 1..8 Secondary Stations 1..8.
inline constexpr int kCompositeDialogStations = 9;

// What the dialog's controls hold, as text where the user types.
struct CompositeAlertsDialogFields {
    std::string To;  // one address a line
    std::string Cc;
    bool Enable = false;
    std::array<bool, kCompositeDialogStations> StationEnable{};  // [0], the Sentry, always set
    std::array<std::string, kCompositeDialogStations> StationID;
    std::array<std::string, kCompositeDialogStations> Threshold;
    std::int32_t ActiveStartTime = 0;  // seconds of the day 0..86399, as the time pickers show them
    std::int32_t ActiveStopTime = 0;
    std::int32_t HoldOffSecs = 0;
    bool DisableDuringActivity = false;
    bool Vibration = true;  // "Vibration" checked, else "Noise"
    std::string Required;   // "Number of secondary stations required for alert"

    bool operator==(const CompositeAlertsDialogFields&) const = default;
};

// The column title over the thresholds for an alert type.
std::string_view CompositeThresholdTitle(std::int16_t alertType);

// The dialog's first view of the records. Any alert type but 9 shows
// "Noise", and settings.AlertType becomes 8 or 9 accordingly. Addresses each
// followed by lineEnd; numbers "%d" and "%0.1f"; times held to 0..86399.
CompositeAlertsDialogFields FillCompositeAlertsDialog(const EmailAlertSettings& email,
                                                      CompositeAlertSettings& settings,
                                                      std::string_view lineEnd = "\n");

// The addresses of a multi-line edit: its first 10 lines (CR LF or LF), each
// at most 259 characters; entries without a line are empty.
std::array<std::string, 10> ReadAddressLines(std::string_view text);

// The dialog's OK: reads the fields into the two records in the dialog's
// order and checks them. None: the dialog closes. A text: the message to
// show while the dialog stays open; the addresses, enable flags, required
// number and station IDs read before the refusing check stay in the records.
// No check runs while alerts are disabled.
std::optional<std::string> AcceptCompositeAlertsDialog(const CompositeAlertsDialogFields& fields,
                                                       EmailAlertSettings& email, CompositeAlertSettings& settings);

// The composite test e-mail: a Type 1 composite record of now through a
// local queue (which the caller makes with stationViewer set) configured
// with the station, the dialog's recipients and the Temp folder; the
// outcome shows in message boxes. Returns the sender's result (1 sent).
int SendCompositeTestEmail(AlertEmailQueue& queue, const StationInfo& station, const EmailAlertSettings& email,
                           const std::filesystem::path& tempFolder, bool showSender);
