/*
 * Carries the alert settings between the stored records and the page's fields, exchanges
 * thresholds with the plots and sends a test e-mail. One row number selects the same quantity in
 * the fields, the alert records and the plot options, so the row order must agree in all of them.
 * Thresholds travel as text: ThresholdText writes it and NumberOf reads it back. The alert record
 * after the five rows is touched only by SetEmailAlertDefaults.
 */
#include "framecore/EmailAlertsPage.h"

#include "framecore/MainFrameState.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

constexpr int kVibrationRow = 4;

// Both thresholds of the vibration row show three decimals, so that a
// minimum of 0.025 milli-g is seen as such; every value reads back as stored.
std::string ThresholdText(float value, int row) {
    return platform::FormatShownNumber(0, row == kVibrationRow ? 3 : 1, value);
}

// Durations and hold-offs pass through here as well as times of day. A stop time of 86400 becomes
// 86399, and that is what ValidateEmailAlertsPage stores if the field is left alone.
std::int32_t PickerTime(std::int32_t seconds) { return std::clamp<std::int32_t>(seconds, 0, kLatestPickerTime); }

std::string AddressText(const std::array<std::string, 10>& list) {
    std::string text;
    // The edit's own line end; an address never holds one.
    for (const std::string& address : list)
        if (!address.empty()) text += address + "\n";
    return text;
}

float NumberOf(const std::string& text) { return static_cast<float>(platform::ParseDouble(text)); }

}  // namespace

EmailAlertFields FillEmailAlertFields(const EmailAlertSettings& email,
                                      const std::array<AlertChannelConfig, kAlertChannels>& alerts) {
    EmailAlertFields fields;
    fields.To = AddressText(email.ToAddress);
    fields.Cc = AddressText(email.CcAddress);
    for (int row = 0; row < kAlertRows; ++row) {
        const AlertChannelConfig& a = alerts[row];
        fields.Enable[row] = a.Enable != 0;
        fields.ThresholdMax[row] = ThresholdText(a.ThresholdMax, row);
        fields.ThresholdMin[row] = ThresholdText(a.ThresholdMin, row);
        fields.Duration[row] = PickerTime(a.ThresholdDurationSecs);
        fields.HoldOff[row] = PickerTime(a.HoldOffSecs);
        fields.ActiveStart[row] = PickerTime(a.ActiveStartTime);
        fields.ActiveStop[row] = PickerTime(a.ActiveStopTime);
    }
    // One check box serves both noise and vibration. It is ticked when either record has the
    // option, and ValidateEmailAlertsPage then gives both the same value.
    fields.DisableDuringActivity = alerts[3].DisableDuringActivity != 0 || alerts[4].DisableDuringActivity != 0;
    return fields;
}

void ReadAddressLines(std::string_view text, std::array<std::string, 10>& list) {
    // Clearing first keeps old addresses from surviving when the new text has fewer lines.
    for (std::string& entry : list) entry.clear();
    std::size_t start = 0;
    for (int line = 0; line < kAddressLines; ++line) {
        // For "one\r\ntwo" the first end is 4, the line loses its '\r' and start becomes 5; the
        // next search finds no line end, so "two" is taken and the loop stops. After a closing
        // line end start equals the text's length, which substr accepts, giving an empty line.
        const std::size_t end = text.find('\n', start);
        std::string_view content = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
        // Blank lines keep their place as empty entries, and longer lines are cut without a
        // message.
        list[static_cast<std::size_t>(line)] = std::string(content.substr(0, kAddressChars));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

bool ValidateEmailAlertsPage(const EmailAlertFields& fields, EmailAlertSettings& email,
                             std::array<AlertChannelConfig, kAlertChannels>& alerts) {
    ReadAddressLines(fields.To, email.ToAddress);
    ReadAddressLines(fields.Cc, email.CcAddress);
    // Collects the result over all rows, so that several short hold-offs give one message.
    bool raised = false;
    for (int row = 0; row < kAlertRows; ++row) {
        AlertChannelConfig& a = alerts[row];
        a.Enable = fields.Enable[row] ? 1 : 0;
        a.ThresholdMax = NumberOf(fields.ThresholdMax[row]);
        a.ThresholdMin = NumberOf(fields.ThresholdMin[row]);
        a.ThresholdDurationSecs = fields.Duration[row];
        a.HoldOffSecs = fields.HoldOff[row];
        // A hold-off of 120 seconds is stored as 300, and the message below then names 5 minutes.
        if (a.HoldOffSecs < kMinimumHoldOffSecs) {
            a.HoldOffSecs = kMinimumHoldOffSecs;
            raised = true;
        }
    }
    if (raised) {
        platform::ShowMessageBox(platform::Format(kHoldOffMinimumMessage, kMinimumHoldOffSecs / 60), kAlertsCaption,
                                 platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Information);
        // By now the addresses, enable flags, thresholds, durations and raised hold-offs are
        // stored. The fields are not changed, so they hold the short hold-off until the caller
        // fills them again.
        return false;
    }
    // A loop of its own, reached only when no hold-off was raised, so a refused page leaves these
    // values as they were.
    for (int row = 0; row < kAlertRows; ++row) {
        alerts[row].ActiveStartTime = fields.ActiveStart[row];
        alerts[row].ActiveStopTime = fields.ActiveStop[row];
        // Only noise and vibration are ever quiet during activities.
        alerts[row].DisableDuringActivity = row >= 3 && fields.DisableDuringActivity ? 1 : 0;
    }
    return true;
}

void CopyActiveTimesToAllRows(EmailAlertFields& fields) {
    for (int row = 1; row < kAlertRows; ++row) {
        fields.ActiveStart[row] = fields.ActiveStart[0];
        fields.ActiveStop[row] = fields.ActiveStop[0];
    }
}

void ApplyThresholdsToPlots(const EmailAlertFields& fields, MainFrameState& frame) {
    for (int row = 0; row < kAlertRows; ++row) {
        const float max = NumberOf(fields.ThresholdMax[row]);
        const float min = NumberOf(fields.ThresholdMin[row]);
        // The thresholds are kept twice in the frame, and both copies are written together so that
        // they agree. CopyThresholdsFromPlots reads only the series options.
        frame.m_SeriesOptions[row].ThresholdMax = max;
        frame.m_SeriesOptions[row].ThresholdMin = min;
        frame.m_HistoryOptionsPage.ThresholdMax[row] = max;
        frame.m_HistoryOptionsPage.ThresholdMin[row] = min;
    }
}

void CopyThresholdsFromPlots(const MainFrameState& frame, EmailAlertFields& fields) {
    for (int row = 0; row < kAlertRows; ++row) {
        // Only the fields change here; the alert records follow when the page is validated.
        fields.ThresholdMax[row] = ThresholdText(frame.m_SeriesOptions[row].ThresholdMax, row);
        fields.ThresholdMin[row] = ThresholdText(frame.m_SeriesOptions[row].ThresholdMin, row);
    }
}

void SetEmailAlertDefaults(std::array<AlertChannelConfig, kAlertChannels>& alerts) {
    // The first pass gives every record a disabled state with a hold-off of 300 seconds. The
    // second enables the five rows and shortens their duration from 3600 seconds to 1; it does not
    // set the hold-off, so the value from the first pass stays.
    for (AlertChannelConfig& a : alerts) {
        a.Enable = 0;
        a.ActiveStartTime = 0;
        a.ActiveStopTime = 86400;
        a.ThresholdDurationSecs = 3600;
        a.ThresholdMax = 999.0f;
        a.ThresholdMin = -999.0f;
        a.HoldOffSecs = kMinimumHoldOffSecs;
        a.DisableDuringActivity = 0;
    }
    struct RowDefaults {
        float max, min;
        std::uint8_t disableDuringActivity;
    };
    // Columns are maximum, minimum and the activity option. The option is set for rows 3 and 4
    // only, the same rows for which ValidateEmailAlertsPage can store it.
    constexpr RowDefaults kRows[kAlertRows] = {
        {79.0f, 68.0f, 0}, {70.0f, 30.0f, 0}, {325.0f, -999.0f, 0}, {70.0f, -999.0f, 1}, {25.0f, -999.0f, 1}};
    for (int row = 0; row < kAlertRows; ++row) {
        AlertChannelConfig& a = alerts[row];
        a.Enable = 1;
        a.ActiveStartTime = 0;
        a.ActiveStopTime = 86400;
        a.ThresholdDurationSecs = 1;
        a.ThresholdMax = kRows[row].max;
        a.ThresholdMin = kRows[row].min;
        a.DisableDuringActivity = kRows[row].disableDuringActivity;
    }
}

int SendTestEmail(const EmailAlertFields& fields, EmailAlertSettings& email, const MainFrameState& frame,
                  bool showSender, const TestEmailOptions& options) {
    // The addresses stay in the working settings whatever the outcome of the sending; no other
    // field of the page is read.
    ReadAddressLines(fields.To, email.ToAddress);
    ReadAddressLines(fields.Cc, email.CcAddress);

    AlertRecord record;
    record.Type = AlertTypeTest;
    record.Time = platform::CurrentTime();
    record.ShowSender = showSender ? 1 : 0;

    // Monitoring names the error log when it starts; a test sent before that
    // still leaves its failure where the alerts' failures go.
    EmailAlertSettings settings = email;
    // The path goes into the local copy only, so the working settings still name no error log
    // afterwards.
    if (settings.ErrorLogPath.empty()) settings.ErrorLogPath = (frame.m_Paths.LogFolder / kEmailAlertErrorLogName).string();

    AlertEmailQueue queue;
    // Overrides are passed on only when given; otherwise the queue keeps its own sender path and
    // waits.
    if (!options.SenderPath.empty()) queue.SetSenderPath(options.SenderPath);
    if (options.Timing) queue.SetTiming(*options.Timing);
    queue.Configure(frame.m_Station, settings, frame.m_Paths.TempFolder);
    return queue.SendTestEmail(record);
}
