/*
 * Turns one AlertRecord into the subject and body text of an e-mail. The station body is joined
 * from a header, the other readings, the current activities and a footer; the composite body
 * branches on system error or noise and vibration alert and then takes its own footer. Test
 * records leave both builders early with a short text and no footer. The helpers return pieces of
 * text and keep no state, so the result depends on the arguments and on local time. Lines end in a
 * plain line feed here, and the pieces rely on each other's line ends for their spacing.
 */
#include "records/AlertEmailText.h"

#include "engine/CalibrationRecord.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "records/DayHistory.h"

namespace {

// Carries its own line end, so the text joined after it starts on a new line.
constexpr const char* kRuler = "---------------------------------------------------------------------\n";

// Each set activity's name followed by "\n", indented by indent; bit 32 is
// otherLabel.
std::string ActivityLines(std::int32_t mask, const std::string& otherLabel, const char* indent) {
    // The loop doubles bit from 1 to 32, six steps in all, so a mask of 5 lists the names of bits
    // 1 and 4, lowest first. Higher bits add no line.
    std::string out;
    for (int bit = 1; bit <= 32; bit <<= 1) {
        if ((mask & bit) == 0) continue;
        out += indent;
        // The result is dereferenced at once, so GetActivityName must have a name for each of the
        // six bits.
        out += *GetActivityName(bit, otherLabel);
        out += "\n";
    }
    return out;
}

// Returns string literals, which live as long as the program, so StationHeader can keep the bare
// pointer. A new alert type needs a case here, in StationHeader, in StationParameters and in
// GetAlertSubject.
const char* StationCondition(int type) {
    switch (type) {
        case 2: return "Temperature is HIGH";
        case 3: return "Temperature is LOW";
        case 4: return "Humidity is HIGH";
        case 5: return "Humidity is LOW";
        case 6: return "Light level is HIGH";
        case 7: return "Light level is LOW";
        case 8: return "Noise level is HIGH";
        case 9: return "Vibration level is HIGH";
        case 10: return "Noise level is LOW";
        case 11: return "Vibration level is LOW";
        default: return "";
    }
}

// Each format takes the same seven arguments in the same order: date, ID, name, condition,
// threshold, reached value, duration. The cases differ in the label of the reached value and in
// the decimals, so an edited format must keep its conversions in that order. A type outside 2 to
// 11 gives an empty header.
std::string StationHeader(const AlertRecord& r, const std::string& date, const StationInfo& station) {
    const char* name = station.Name.c_str();
    const char* condition = StationCondition(r.Type);
    const double threshold = r.Threshold;
    // Low alerts report the lowest value reached, high ones the highest. The numbers don't
    // alternate all the way: 8 and 9 are both high, 10 and 11 both low, so odd or even can't
    // decide it.
    const double reached = (r.Type == 3 || r.Type == 5 || r.Type == 7 || r.Type == 10 || r.Type == 11) ? r.MinReached
                                                                                                      : r.MaxReached;
    // Kept in a named string because span points into it until the format call; the text of a
    // temporary would be gone by then.
    const std::string duration = FormatAlertDuration(r.Count);
    const int id = station.StationID;
    const char* d = date.c_str();
    const char* span = duration.c_str();
    switch (r.Type) {
        case 2:
            return platform::Format("<< Vantorel ALERT >>\n\n   Date: %s\n   Station ID: %d\n   Station Name: %s\n\n   Alert Condition: %s\n   Alert Threshold Level: %1.1f\n   Max Temperature Reached: %1.1f\n   Duration: %s\n", d, id, name, condition, threshold, reached, span);
        case 3:
            return platform::Format("<< Vantorel ALERT >>\n\n   Date: %s\n   Station ID: %d\n   Station Name: %s\n\n   Alert Condition: %s\n   Alert Threshold Level: %1.1f\n   Min Temperature Reached: %1.1f\n   Duration: %s\n", d, id, name, condition, threshold, reached, span);
        case 4:
            return platform::Format("<< Vantorel ALERT >>\n\n   Date: %s\n   Station ID: %d\n   Station Name: %s\n\n   Alert Condition: %s\n   Alert Threshold Level: %1.1f\n   Max Humidity Reached: %1.1f\n   Duration: %s\n", d, id, name, condition, threshold, reached, span);
        case 5:
            return platform::Format("<< Vantorel ALERT >>\n\n   Date: %s\n   Station ID: %d\n   Station Name: %s\n\n   Alert Condition: %s\n   Alert Threshold Level: %1.1f\n   Min Humidity Reached: %1.1f\n   Duration: %s\n", d, id, name, condition, threshold, reached, span);
        case 6:
            return platform::Format("<< Vantorel ALERT >>\n\n   Date: %s\n   Station ID: %d\n   Station Name: %s\n\n   Alert Condition: %s\n   Alert Threshold Level: %1.1f\n   Max Level Reached: %1.1f\n   Duration: %s\n", d, id, name, condition, threshold, reached, span);
        case 7:
            return platform::Format("<< Vantorel ALERT >>\n\n   Date: %s\n   Station ID: %d\n   Station Name: %s\n\n  Alert Condition: %s\n   Alert Threshold Level: %1.1f\n   Min Level Reached: %1.1f\n   Duration: %s\n", d, id, name, condition, threshold, reached, span);
        case 8:
            return platform::Format("<< Vantorel ALERT >>\n\n   Date: %s\n   Station ID: %d\n   Station Name: %s\n\n   Alert Condition: %s\n   Alert Threshold Level: %1.1f\n   Max SPL Reached: %1.1f\n   Duration: %s\n", d, id, name, condition, threshold, reached, span);
        case 9:
            // Vibration is given two decimals in threshold and reached value, the other readings
            // one: 1.27 stays 1.27 here, where %1.1f would show 1.3.
            return platform::Format("<< Vantorel ALERT >>\n\n   Date: %s\n   Station ID: %d\n   Station Name: %s\n\n   Alert Condition: %s\n   Alert Threshold Level: %1.2f\n   Max Vibration Level Reached: %1.2f\n   Duration: %s\n", d, id, name, condition, threshold, reached, span);
        case 10:
            return platform::Format("<< Vantorel ALERT >>\n\n   Date: %s\n   Station ID: %d\n   Station Name: %s\n\n   Alert Condition: %s\n   Alert Threshold Level: %1.1f\n   Min SPL Reached: %1.1f\n   Duration: %s\n", d, id, name, condition, threshold, reached, span);
        case 11:
            return platform::Format("<< Vantorel ALERT >>\n\n   Date: %s\n   Station ID: %d\n   Station Name: %s\n\n   Alert Condition: %s\n   Alert Threshold Level: %1.2f\n   Min Vibration Level Reached: %1.2f\n   Duration: %s\n", d, id, name, condition, threshold, reached, span);
        default: return "";
    }
}

// Lists the readings that did not cause the alert, since the header already shows the one that
// did. The text opens with a line end, which leaves a blank line after the header's Duration line.
std::string StationParameters(const AlertRecord& r) {
    const double t = r.Temperature, h = r.Humidity, l = r.Light, spl = r.Spl, v = r.Vibration;
    switch (r.Type) {
        // High and low alerts of one reading leave out the same value, here the temperature.
        case 2:
        case 3:
            return platform::Format("\n   Additional Parameters: \n   Humidity: %1.1f\n   Light: %1.1f\n", h, l) +
                   platform::Format("   SPL: %1.1f\n   Vibration: %1.2f\n", spl, v);
        case 4:
            return platform::Format("\n   Additional Parameters: \n   Temperature: %1.1f\n   Light: %1.1f\n", t, l) +
                   platform::Format("   SPL: %1.1f\n  Vibration: %1.2f\n", spl, v);
        case 5:
            return platform::Format("\n   Additional Parameters: \n  Temperature: %1.1f\n   Light: %1.1f\n", t, l) +
                   platform::Format("   SPL: %1.1f\n   Vibration: %1.2f\n", spl, v);
        case 6:
        case 7:
            return platform::Format("\n   Additional Parameters: \n   Temperature: %1.1f\n   Humidity: %1.1f\n", t, h) +
                   platform::Format("   SPL: %1.1f\n   Vibration: %1.2f\n", spl, v);
        case 8:
        case 10:
            // Noise alerts leave out SPL and keep vibration; the vibration alerts below do the
            // reverse.
            return platform::Format("\n   Additional Parameters: \n   Temperature: %1.1f\n   Humidity: %1.1f\n   Light: %1.1f\n   Vibration: %1.2f\n", t, h, l, v);
        case 9:
        case 11:
            return platform::Format("\n   Additional Parameters: \n   Temperature: %1.1f\n   Humidity: %1.1f\n   Light: %1.1f\n   SPL: %1.1f\n", t, h, l, spl);
        default: return "";
    }
}

std::string StationFooter() {
    // The first ruler is made a std::string so that + joins text; two plain character pointers
    // can't be added.
    return std::string(kRuler) + "If you do not want to receive these messages please remove \n" +
           "your email address from the alert list in Vantorel. \n" +
           "To do this click the [Settings] button on the left of the \n" +
           "data plots and go to the Email Alerts tab. \n\n" +
           "Please do NOT mark this email as Spam or it may block \n" + "other users from receiving them.\n" + kRuler;
}

std::string CompositeFooter() {
    // Brings its own two leading line ends, unlike StationFooter, whose caller adds them.
    return std::string("\n\n") + kRuler + "If you do not want to receive these messages please remove \n" +
           "your email address from the alert list in the Vantorel \n" + "Station Viewer application.\n" + "\n" +
           "To do this click the <Settings><Composite Email Alerts> menu.\n" + "\n" +
           "Please do NOT mark this email as Spam or it may block other \n" + "users from receiving them.\n" + kRuler;
}

// The limit counts bytes of the std::string. Text is dropped from the end, and shorter text passes
// through unchanged. Taking the text by value lets callers move a large body in without a copy.
std::string Cut(std::string text, std::size_t maxChars) {
    if (text.size() > maxChars) text.resize(maxChars);
    return text;
}

// The Sentry's or a Secondary Station's activities: the names unindented,
// "   Current Activities: NONE" (with emptyEnd after it) for none.
std::string CompositeActivities(std::int32_t mask, const char* emptyEnd) {
    // emptyEnd makes up for the line end that a listed activity brings with it and NONE lacks. A
    // Secondary Station's format ends in one line end, so it passes another to get a blank line
    // after NONE; the Sentry's format already ends in two, so it passes an empty text.
    if (mask == 0) return std::string("   Current Activities: NONE") + emptyEnd;
    // A composite station result has no label field of its own, so bit 32 is shown as the fixed
    // word OTHER.
    return "   Current Activities: \n" + ActivityLines(mask, "OTHER", "");
}

}  // namespace

// Day and time are padded with zeros: where local time is UTC, 0 gives "January 01 1970 00:00:00".
std::string FormatAlertDate(std::int64_t t) { return platform::FormatTime("%B %d %Y %H:%M:%S", platform::LocalTime(t)); }

std::string FormatAlertDuration(std::int32_t count) {
    // Adding a day before the second remainder brings a negative count into 0 to 86399 as well.
    // 90061 leaves 3661 and is shown as 01:01:01; -1 becomes 86399 and is shown as 23:59:59.
    const int inDay = static_cast<int>(((static_cast<std::int64_t>(count) % 86400) + 86400) % 86400);
    return platform::Format("%02d:%02d:%02d", inDay / 3600, inDay / 60 % 60, inDay % 60);
}

std::string GetAlertSubject(const AlertRecord& record, bool stationViewer) {
    // Both conditions are needed: a record marked Composite still gets the plain subject in the
    // station edition.
    const bool composite = stationViewer && record.Composite != 0;
    const char* what = nullptr;
    switch (record.Type) {
        case 1: what = "TEST Alert"; break;
        case 2: what = "High Temperature Alert"; break;
        case 3: what = "Low Temperature Alert"; break;
        case 4: what = "High Humidity Alert"; break;
        case 5: what = "Low Humidity Alert"; break;
        case 6: what = "High Light Level Alert"; break;
        case 7: what = "Low Light Level Alert"; break;
        case 8: what = "High Noise Alert"; break;
        case 9: what = "High Vibration Alert"; break;
        case 10: what = "Low Noise Alert"; break;
        case 11: what = "Low Vibration Alert"; break;
        case 99: what = "Alert - System Error Condition"; break;
        // Leaves before the prefix is added, so an unknown type gives a wholly empty subject and
        // not a lone "Vantorel ".
        default: return "";
    }
    // The subjects are all fixed texts far shorter than 255, so the cut takes effect only if a
    // much longer one is added.
    return Cut(std::string(composite ? "Vantorel Composite " : "Vantorel ") + what, kMaxAlertSubjectChars);
}

std::string BuildStationAlertBody(const AlertRecord& record, const StationInfo& station) {
    const std::string date = FormatAlertDate(record.Time);
    // A test has no measured values, so it shows just the date and the station's identity.
    if (record.Type == AlertTypeTest) {
        return Cut(platform::Format("<< Vantorel Alert TEST >>\n\n   Date: %s\n   Station ID: %d\n   Station Name: "
                                    "%s\n\n   Alert Condition: TEST\n",
                                    date.c_str(), station.StationID, station.Name.c_str()),
                   kMaxAlertBodyChars);
    }
    // For a type outside 2 to 11 both parts are empty and the body begins with the activities.
    std::string body = StationHeader(record, date, station) + StationParameters(record);
    if (record.Activities != 0) {
        // OtherLabel may fill all 16 bytes without a terminating zero, so it goes through
        // FieldText and is not read as a C string.
        body += "\n   Current Activities: \n" + ActivityLines(record.Activities, std::string(FieldText(record.OtherLabel)), "  ");
    } else {
        body += "\n   Current Activities: NONE";
    }
    // NONE has no line end of its own, so these two finish its line and leave one blank line. A
    // list already ends its last line and gets two blank lines.
    body += "\n\n" + StationFooter();
    // The footer stands last, so a body over the limit loses the footer's end first. The station
    // name is a std::string with no bound set here, unlike the fixed-size names in the composite
    // record.
    return Cut(std::move(body), kMaxAlertBodyChars);
}

std::string BuildCompositeAlertBody(const AlertRecord& record, bool stationViewer) {
    // An empty result means that the record is not for this builder; the station edition gets it
    // even for a record marked Composite.
    if (!stationViewer || record.Composite == 0) return "";
    const std::string date = FormatAlertDate(record.Time);
    if (record.Type == AlertTypeTest) {
        // Returned without Cut, as the fixed text and one date stay far below the body limit.
        return platform::Format("<< Vantorel Composite Alert Email TEST >>\n\nDate: %s\n\nAlert Condition: TEST\n",
                                date.c_str());
    }
    // Stays empty for a type that is neither system error, high noise nor high vibration; such a
    // record gets the footer alone.
    std::string body;
    if (record.Type == AlertTypeSystemError) {
        body = platform::Format("<< Vantorel Composite Alert SYSTEM ERROR >>\n\n   Date: %s\n\n", date.c_str());
        const std::string sentryName(FieldText(record.Sentry.StationName));
        // The index must be within 0 to 7 before it reaches the array of eight. Anything else,
        // such as -1 or 8, falls back to the first Secondary Station. This runs for every
        // ErrorKind, though only 3 and 4 print the station.
        const int index = record.SecondaryIndex >= 0 && record.SecondaryIndex <= 7 ? record.SecondaryIndex : 0;
        const CompositeStationResult& secondary = record.Secondary[static_cast<std::size_t>(index)];
        const std::string secondaryName(FieldText(secondary.StationName));
        const std::string file(FieldText(record.FileName));
        // Kinds 1 and 2 concern the Sentry, 3 and 4 a Secondary Station; in each pair the first
        // means that the day file was not found and the second that it is not updating. Another
        // kind adds nothing between the title and the footer.
        switch (record.ErrorKind) {
            case 1:
            case 2:
                body += platform::Format("Sentry Station Information\n   Station ID: %d\n   Station Name: %s\n\n",
                                         record.Sentry.StationID, sentryName.c_str());
                body += record.ErrorKind == 1
                            ? platform::Format("Error Condition: Sentry Station data file not found!\nFilename: %s\n\n",
                                               file.c_str())
                            : platform::Format("Error Condition: Sentry Station is not updating!\nFilename: %s\n\n",
                                               file.c_str());
                body += "Please make sure that the Sentry Station is running.\n";
                break;
            case 3:
            case 4:
                body += platform::Format("Secondary Station Information\n   Station ID: %d\n   Station Name: %s\n\n",
                                         secondary.StationID, secondaryName.c_str());
                body += record.ErrorKind == 3
                            ? platform::Format(
                                  "Error Condition: Secondary Station data file not found!\nFilename: %s\n\n",
                                  file.c_str())
                            : platform::Format(
                                  "Error Condition: Secondary Station data file not updating!\nFilename: %s\n\n",
                                  file.c_str());
                body += "Please make sure that the Station is running.\n";
                break;
            default: break;
        }
    } else if (record.Type == AlertTypeHighNoise || record.Type == AlertTypeHighVibration) {
        // Only the two high alerts reach this branch, so one flag is enough to choose the wording,
        // the level's label and which readings are listed.
        const bool vibration = record.Type == AlertTypeHighVibration;
        const CompositeStationResult& sentry = record.Sentry;
        body = platform::Format("<< Vantorel Composite ALERT >>\n\nDate: %s\nAlert Condition: %s\n\n", date.c_str(),
                                vibration ? "Vibration level HIGH" : "Noise level is HIGH");
        body += platform::Format("Sentry Station Information\n   Station ID: %d\n   Station Name: %s\n", sentry.StationID,
                                 std::string(FieldText(sentry.StationName)).c_str());
        body += vibration ? platform::Format("   Alert Threshold Level: %1.2f\n   Max Vibration Level Reached: %1.2f\n",
                                             static_cast<double>(sentry.Threshold), static_cast<double>(sentry.Level))
                          : platform::Format("   Alert Threshold Level: %1.2f\n   Max Noise Level Reached: %1.2f\n",
                                             static_cast<double>(sentry.Threshold), static_cast<double>(sentry.Level));
        // Built before the format call because its text is passed in by pointer and must outlive
        // that call.
        const std::string sentryActivities = CompositeActivities(sentry.Activity, "");
        // As in a station alert, the reading behind the alert is left out here: SPL is listed for
        // vibration and vibration for noise.
        body += vibration ? platform::Format("   Temperature: %1.1f\n   Humidity: %1.1f\n   Light: %1.1f\n   SPL: %1.1f\n%s\n\n",
                                             static_cast<double>(sentry.Temperature), static_cast<double>(sentry.Humidity),
                                             static_cast<double>(sentry.Light), static_cast<double>(sentry.Spl),
                                             sentryActivities.c_str())
                          : platform::Format("   Temperature: %1.1f\n   Humidity: %1.1f\n   Light: %1.1f\n   Vibration: %1.2f\n%s\n\n",
                                             static_cast<double>(sentry.Temperature), static_cast<double>(sentry.Humidity),
                                             static_cast<double>(sentry.Light), static_cast<double>(sentry.Vibration),
                                             sentryActivities.c_str());
        // The two counts run separately over all eight entries, and found does not look at
        // Enabled. With five stations enabled and AlertFound set on two of them, the line reads "2
        // of 5".
        int found = 0;
        int enabled = 0;
        for (const CompositeStationResult& s : record.Secondary) {
            if (s.AlertFound) ++found;
            if (s.Enabled) ++enabled;
        }
        body += platform::Format("Alert condition detected on %d of %d Secondary Stations\n", found, enabled);
        body += "\n";
        // k is the number shown to the reader and k - 1 the array index. Disabled stations are
        // skipped without renumbering, so with only entries 0 and 2 enabled the text names
        // Secondary Station 1 and 3.
        for (int k = 1; k <= 8; ++k) {
            const CompositeStationResult& s = record.Secondary[static_cast<std::size_t>(k - 1)];
            if (!s.Enabled) continue;
            const std::string name(FieldText(s.StationName));
            const double threshold = s.Threshold;
            const double level = s.Level;
            // A station with an alert gets its readings and activities too; one without gets just
            // its identity, threshold and level.
            if (s.AlertFound) {
                body += vibration
                            ? platform::Format("Secondary Station %d Information\n   Station ID: %d\n   Station Name: %s\n   Alert Detected: YES\n   Alert Threshold Level: %1.2f\n   Max Vibration Level Reached: %1.2f\n",
                                               k, s.StationID, name.c_str(), threshold, level)
                            : platform::Format("Secondary Station %d Information\n   Station ID: %d\n   Station Name: %s\n   Alert Detected: YES\n   Alert Threshold Level: %1.2f\n   Max Noise Level Reached: %1.2f\n",
                                               k, s.StationID, name.c_str(), threshold, level);
                const std::string activities = CompositeActivities(s.Activity, "\n");
                body += vibration
                            ? platform::Format("   Temperature: %1.1f\n   Humidity: %1.1f\n   Light: %1.1f\n   SPL: %1.1f\n%s\n",
                                               static_cast<double>(s.Temperature), static_cast<double>(s.Humidity),
                                               static_cast<double>(s.Light), static_cast<double>(s.Spl), activities.c_str())
                            : platform::Format("   Temperature: %1.1f\n   Humidity: %1.1f\n   Light: %1.1f\n   Vibration: %1.1f\n%s\n",
                                               static_cast<double>(s.Temperature), static_cast<double>(s.Humidity),
                                               static_cast<double>(s.Light), static_cast<double>(s.Vibration),
                                               activities.c_str());
            } else {
                body += platform::Format("Secondary Station %d Information\n   Station ID: %d\n   Station Name: %s\n   Alert Detected: NO\n   Alert Threshold Level: %1.2f\n   Max Vibration Level Reached: %1.2f\n",
                                         k, s.StationID, name.c_str(), threshold, level);
                body += "\n";
            }
        }
    }
    // Added to every composite body except the test, which has already returned.
    body += CompositeFooter();
    return Cut(std::move(body), kMaxAlertBodyChars);
}
