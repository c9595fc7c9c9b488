#pragma once
// The Email Alerts page of the Processing Settings sheet without its window:
// the recipients, the alert settings of the five measured quantities (rows 0
// temperature, 1 humidity, 2 light, 3 noise, 4 vibration), the test e-mail
// and the exchange of thresholds with the time-history plots. Window thread.

#include "records/AlertEmailQueue.h"
#include "records/AlertSettings.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class MainFrameState;

inline constexpr int kAlertRows = 5;
inline constexpr const char* kAlertsCaption = "Vantorel";
inline constexpr const char* kHoldOffMinimumMessage = "The minimum Hold Off time is %d minutes.";
inline constexpr std::int32_t kMinimumHoldOffSecs = 300;
// The context menu's one item and its command.
inline constexpr const char* kDebugTestEmailItem = "Debug Send Test Email";
inline constexpr int kDebugTestEmailCommand = 501;
// Addresses an edit gives: lines, and characters a line.
inline constexpr int kAddressLines = 10;
inline constexpr std::size_t kAddressChars = 259;
// The latest time a picker holds (seconds of the day).
inline constexpr std::int32_t kLatestPickerTime = 86399;

// What the page's controls hold; times are seconds of the day (0..86399).
struct EmailAlertFields {
    std::string To;  // edit 2363, one address a line
    std::string Cc;  // edit 2364
    std::array<bool, kAlertRows> Enable{};                 // 2156..2160
    std::array<std::string, kAlertRows> ThresholdMax;      // 2365..2369
    std::array<std::string, kAlertRows> ThresholdMin;      // 2370, 2371, 2395, 2396, 2397
    std::array<std::int32_t, kAlertRows> Duration{};       // 2372..2376
    std::array<std::int32_t, kAlertRows> HoldOff{};        // 2390..2394
    std::array<std::int32_t, kAlertRows> ActiveStart{};    // 2377..2381
    std::array<std::int32_t, kAlertRows> ActiveStop{};     // 2382..2386
    bool DisableDuringActivity = false;                    // 2161
};

// The controls from the working copies: the non-empty addresses each ending
// "\r\n", maxima "%0.1f" (vibration "%0.3f"), minima "%0.1f" (vibration
// "%0.3f"), each shown so that it reads back as stored; times held to the
// pickers' range (an end of 86400 shows as 23:59:59).
EmailAlertFields FillEmailAlertFields(const EmailAlertSettings& email,
                                      const std::array<AlertChannelConfig, kAlertChannels>& alerts);

// An address edit's text into a list: its lines, at most ten, each cut to
// 259 characters; the other entries cleared.
void ReadAddressLines(std::string_view text, std::array<std::string, 10>& list);

// OK (and leaving the page): stores the fields into the working copies. A
// hold-off below 5 minutes is raised to 5 minutes in the working copy, the
// minimum is shown and false returned, the active times and the activity
// option not stored.
bool ValidateEmailAlertsPage(const EmailAlertFields& fields, EmailAlertSettings& email,
                             std::array<AlertChannelConfig, kAlertChannels>& alerts);

// "< Copy To All": row 0's active times into rows 1 to 4.
void CopyActiveTimesToAllRows(EmailAlertFields& fields);

// "Apply Thresholds to Plots": the maxima and minima of the edits go at once
// into the frame's time-history settings (series 0 to 4 and the plot
// options' copies), past the sheet's working copies: Cancel keeps them.
void ApplyThresholdsToPlots(const EmailAlertFields& fields, MainFrameState& frame);

// "Copy Thresholds from Plots": the time-history thresholds into the edits.
void CopyThresholdsFromPlots(const MainFrameState& frame, EmailAlertFields& fields);

// "&Defaults": the alert settings of all six records (the addresses stay);
// the controls are then filled again.
void SetEmailAlertDefaults(std::array<AlertChannelConfig, kAlertChannels>& alerts);

// How the test e-mail reaches its sender; the defaults are the station's.
struct TestEmailOptions {
    std::filesystem::path SenderPath;      // empty: vorsend beside the program
    std::optional<SenderTiming> Timing;  // the sender's waits
};

// "Send Test Email" (showSender false) and "Debug Send Test Email" (true):
// the addresses of the edits go into the working e-mail settings, then a
// short-lived queue sends one test alert at once on this thread through the
// sender, which shows its own outcome. The queue takes the station identity,
// the working settings and the Temp folder; a failure goes to the e-mail
// error log, in the Log folder when the working settings name none. Returns
// the sender's result (1 sent).
int SendTestEmail(const EmailAlertFields& fields, EmailAlertSettings& email, const MainFrameState& frame,
                  bool showSender, const TestEmailOptions& options = {});
