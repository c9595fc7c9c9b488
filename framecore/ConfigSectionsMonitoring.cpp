// Configuration sections of the e-mail recipients, the six alert channels,
// the Station Viewer's composite alerts and reports, the advanced data
// logging, the Zadu@rov upload dates, the Activities screen and the PPE notes.

#include "framecore/ConfigSections.h"

#include "platform/Text.h"

// Bounds of the return to the Activities screen. A time-out of 0 or less would
// arm the timer with no period at all; more than a day is no time-out.
inline constexpr std::int32_t kMinRevertToActivitySecs = 10;
inline constexpr std::int32_t kMaxRevertToActivitySecs = 86400;

// The rule given to Section covers each key below it, so loading a species file leaves the
// station's recipients untouched.
template <class V>
void MainFrameState::VisitAlertAddress(V& v) {
    v.Section("AlertAddress", KeyNotForSpecies);
    for (int j = 0; j < 10; ++j) {
        v.Text(platform::Format("ToAddress_%d", j), m_EmailSettings.ToAddress[j], 260, "");
        v.Text(platform::Format("CcAddress_%d", j), m_EmailSettings.CcAddress[j], 260, "");
    }
}

namespace {

// Key defaults of the thresholds and the activity switch of channels 0 to 4:
// ThresholdMax, ThresholdMin, DisableDuringActivity.
constexpr const char* kAlertDefaults[5][3] = {
    {"79", "68", "0"},  // temperature
    {"70", "30", "0"},  // humidity
    {"325", "0", "0"},  // light
    {"70", "0", "1"},   // noise
    {"25", "0", "1"},   // vibration
};

}  // namespace

// Takes channels 0 to 5, with default rows for 0 to 4 only. The thresholds, their duration and the
// activity switch are the keys that channel 5 writes without reading.
template <class V>
void MainFrameState::VisitAlert(V& v, int channel) {
    AlertChannelConfig& a = m_AlertConfig[channel];
    // Channel 5 is never evaluated: only its switch, window and hold-off are
    // read back.
    const bool unused = channel == 5;
    const unsigned rule = unused ? KeyWriteOnly : KeyReadWrite;
    // Returns null for channel 5 before the table is indexed, which also makes the defaults
    // visitor skip the key. For channel 3 the columns give "70", "0" and "1".
    auto channelDefault = [&](int k) { return unused ? nullptr : kAlertDefaults[channel][k]; };
    v.Section(platform::Format("Alert_%d", channel), KeyNotForSpecies);
    v.Flag("Enable", a.Enable, "0");
    v.Integer("ActiveStartTime", a.ActiveStartTime, "0");
    v.Integer("ActiveStopTime", a.ActiveStopTime, "86400");
    v.Integer("ThresholdDurationSecs", a.ThresholdDurationSecs, unused ? nullptr : "1", rule);
    v.Real("ThresholdMax", a.ThresholdMax, channelDefault(0), rule);
    v.Real("ThresholdMin", a.ThresholdMin, channelDefault(1), rule);
    v.Integer("HoldOffSecs", a.HoldOffSecs, "300");
    v.Flag("DisableDuringActivity", a.DisableDuringActivity, channelDefault(2), rule);
    if constexpr (V::kApplyReadRules) {
        // A species file sets none of this section's keys, so the corrections are skipped too and
        // the channel stays exactly as it was.
        if (!v.IsSpeciesFile()) {
            // Temperature may be negative in Celsius; the others may not.
            if (channel >= 1 && channel <= 4 && a.ThresholdMin < 0.0f) a.ThresholdMin = 0.0f;
            // The floor equals the key default: 0 becomes 300 and 600 stays. It also covers
            // channel 5, whose hold-off is read.
            if (a.HoldOffSecs < 300) a.HoldOffSecs = 300;
        }
    }
}

// Fills three kinds of section: the common settings, the master station, and one section for each
// of eight substations. No rule is given, so a species file can set them all.
template <class V>
void MainFrameState::VisitComposite(V& v) {
    CompositeAlertSettings& c = m_CompositeAlerts;
    v.Section("CompositeAlerts");
    v.Flag("Enable", c.Enable, "0");
    v.Integer("ActiveStartTime", c.ActiveStartTime, "0");
    v.Integer("ActiveStopTime", c.ActiveStopTime, "86400");
    v.Flag("DisableDuringActivity", c.DisableDuringActivity, "1");
    v.Integer("AlertType", c.AlertType, "9");
    // Unlike the hold-off of the single channels, this one may be 0 and has no floor.
    v.Integer("HoldOffSecs", c.HoldOffSecs, "0");
    if constexpr (V::kApplyReadRules) {
        // Only 8 and 9 are accepted; anything else read from the file falls back to the default of
        // 9.
        if (c.AlertType != 8 && c.AlertType != 9) c.AlertType = 9;
        // Neither this field nor the master's Enable has a key, so a read fixes both at 1. The
        // defaults visitor and the writer do not touch them.
        c.IntervalMinutes = 1;
        c.Sentry.Enable = 1;
    }
    v.Section("CompositeMasterStation");
    v.Integer("StationID", c.Sentry.StationID, "0");
    v.Real("Threshold", c.Sentry.Threshold, "100");
    for (int n = 0; n < 8; ++n) {
        CompositeStationSettings& s = c.Secondary[n];
        // The visitor keeps the current section name, so Section must be called before the keys
        // that belong to it. The same three keys then repeat under "CompositeSubStation_0" to
        // "CompositeSubStation_7".
        v.Section(platform::Format("CompositeSubStation_%d", n));
        v.Flag("Enable", s.Enable, "0");
        v.Integer("StationID", s.StationID, "0");
        v.Real("Threshold", s.Threshold, "100");
    }
}

template <class V>
void MainFrameState::VisitLogging(V& v) {
    DataLogSettings& d = m_DataLog;
    v.Section("Logging");
    v.Flag("OverwriteFlag", d.OverwriteFlag, "0");
    v.Integer("FilenameFormat", d.FilenameFormat, "1");
    v.Flag("IncludeHeaderFlag", d.IncludeHeaderFlag, "1");
    v.Flag("IncludeTimeStampFlag", d.IncludeTimeStampFlag, "1");
    v.Text("LogViewerProgram", d.LogViewerProgram, 260, "Notepad.exe");
    for (int c = 0; c < 2; ++c) {
        DataLogChannel& channel = d.Channel[c];
        v.Section(platform::Format("LoggingOpts_%d", c));
        v.Flag("Enable", channel.Enable, "0");
        v.Text("LogFileName", channel.LogFileName, 260, "");
        // An item's key is just its position, so reordering or inserting items would change what
        // existing files switch on.
        for (int k = 0; k < kDataLogItems; ++k) {
            v.Flag(platform::Format("DataItem_%d", k), channel.DataItem[k], "0");
        }
    }
    // Every load switches logging on; starting monitoring then resumes it.
    if constexpr (V::kApplyReadRules) d.Active = 1;
}

template <class V>
void MainFrameState::VisitReport(V& v) {
    ReportSettings& r = m_Report;
    v.Section("Report");
    for (int k = 0; k < kReportStations; ++k) {
        v.Integer(platform::Format("StationID_%d", k), r.StationID[k], "0");
    }
    v.Integer("eventType", r.eventType, "4");
    // Dates are 64-bit fields, but the writer keeps the low 32 bits and the reader widens them
    // with their sign. A date returns unchanged from a save and load only if it fits in a signed
    // 32-bit integer.
    v.Date("startDate", r.startDate, "0");
    v.Date("stopDate", r.stopDate, "0");
    v.Integer("startTime", r.startTime, "0");
    // Here the default end of day is its last second, 86399, whereas the alert windows stop at
    // 86400.
    v.Integer("stopTime", r.stopTime, "86399");
}

template <class V>
void MainFrameState::VisitZever(V& v) {
    v.Section("Zever");
    v.Flag("AutoUpload", m_Zever.AutoUpload, "0");
    v.Date("startDate", m_Zever.startDate, "0");
    v.Date("stopDate", m_Zever.stopDate, "0");
}

template <class V>
void MainFrameState::VisitActivity(V& v) {
    v.Section("Activity", KeyNotForSpecies);
    v.Flag("EnableRevertToActivity", m_bEnableRevertToActivity, "1");
    v.Integer("RevertToActivityTimeoutSecs", m_nRevertToActivityTimeoutSecs, "30");
    v.Text("OtherLabel", m_szOtherLabel, 16, "OTHER");
    if constexpr (V::kApplyReadRules) {
        // The time-out was not read from a species file, so its limits are not applied then
        // either.
        if (!v.IsSpeciesFile()) {
            // Both limits are themselves allowed: 0 becomes 10, 30 stays, and 90000 becomes 86400.
            if (m_nRevertToActivityTimeoutSecs < kMinRevertToActivitySecs) {
                m_nRevertToActivityTimeoutSecs = kMinRevertToActivitySecs;
            } else if (m_nRevertToActivityTimeoutSecs > kMaxRevertToActivitySecs) {
                m_nRevertToActivityTimeoutSecs = kMaxRevertToActivitySecs;
            }
        }
    }
}

template <class V>
void MainFrameState::VisitPPE(V& v) {
    // These labels and notes belong to the station: the section rule keeps a species file from
    // changing them.
    PPESettings& p = m_PPE;
    v.Section("PPE", KeyNotForSpecies);
    v.Text("GenericLabel", p.GenericLabel, 16, "GENERIC");
    // Note and contact keys count from 1, so NotesLine[0] is "NotesLine1", while the Require keys
    // below use the array index unchanged.
    for (int k = 0; k < 10; ++k) {
        v.Text(platform::Format("NotesLine%d", k + 1), p.NotesLine[k], 80, "");
    }
    for (int k = 0; k < 2; ++k) {
        v.Text(platform::Format("ContactLine%d", k + 1), p.ContactLine[k], 80, "");
    }
    for (int k = 0; k < 10; ++k) {
        // Only the first requirement is on by default.
        v.Flag(platform::Format("Require_%d", k), p.Require[k], k == 0 ? "1" : "0");
    }
}

// As the bodies are templates in a source file, a new section needs its own line here to be usable
// elsewhere. VisitAlert takes a channel and therefore uses the indexed form.
VANTOREL_CONFIG_SECTION(VisitAlertAddress)
VANTOREL_CONFIG_SECTION_INDEXED(VisitAlert)
VANTOREL_CONFIG_SECTION(VisitComposite)
VANTOREL_CONFIG_SECTION(VisitLogging)
VANTOREL_CONFIG_SECTION(VisitReport)
VANTOREL_CONFIG_SECTION(VisitZever)
VANTOREL_CONFIG_SECTION(VisitActivity)
VANTOREL_CONFIG_SECTION(VisitPPE)
