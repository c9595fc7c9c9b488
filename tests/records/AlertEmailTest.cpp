// The e-mail texts over every alert type, the e-mail file, the sender's
// exit-code texts, the ring of slots and the e-mail thread with stand-in
// sender programs.

#include "records/AlertEmailQueue.h"
#include "records/AlertEmailText.h"

#include "engine/CalibrationRecord.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vantorel::test::FastSenderTiming;
using vantorel::test::LocalDate;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

namespace {

// A record in which no two quantities share a value, so a body that prints the wrong field fails.
// 81.25 shows the number of decimals as well: 81.2 with one, 81.25 with two.
AlertRecord Alert(std::int16_t type) {
    AlertRecord r;
    r.Type = type;
    r.Time = LocalDate(2024, 3, 9, 14, 5, 9);
    r.Threshold = 70.0f;
    r.MaxReached = 81.25f;
    r.MinReached = 12.5f;
    r.Count = 3725;
    r.Temperature = 71.4f;
    r.Humidity = 38.0f;
    r.Light = 312.5f;
    r.Spl = 41.27f;
    r.Vibration = 0.512f;
    return r;
}

// One alert type with its expected texts. The body is cut in two at the blank line before the
// additional parameters; the date block and the closing notice, the same for all the types, stay
// out of the table.
struct TextCase {
    std::int16_t type;
    const char* subject;
    const char* header;      // the lines after the station name
    const char* parameters;  // the additional parameters
};

// Must agree with the time set in Alert() and with station 4, "Room 4", which the test passes in.
const char* kDateBlock = "<< Vantorel ALERT >>\n\n   Date: March 09 2024 14:05:09\n   Station ID: 4\n   Station Name: Room 4\n\n";

class StationTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(StationTexts, SubjectAndBodyOfTheType) {
    const TextCase& c = GetParam();
    StationInfo station{4, "Room 4", "Co"};
    const AlertRecord record = Alert(c.type);
    EXPECT_EQ(GetAlertSubject(record, false), c.subject);
    // The whole body is compared, so each blank, indent and line end of the expected text counts.
    const std::string expected = std::string(kDateBlock) + c.header + c.parameters +
                                 "\n   Current Activities: NONE\n\n"
                                 "---------------------------------------------------------------------\n"
                                 "If you do not want to receive these messages please remove \n"
                                 "your email address from the alert list in Vantorel. \n"
                                 "To do this click the [Settings] button on the left of the \n"
                                 "data plots and go to the Email Alerts tab. \n\n"
                                 "Please do NOT mark this email as Spam or it may block \n"
                                 "other users from receiving them.\n"
                                 "---------------------------------------------------------------------\n";
    EXPECT_EQ(BuildStationAlertBody(record, station), expected);
}

// High types report the maximum, low types the minimum. The additional parameters leave out the
// quantity the alert is about, and the two vibration types print their threshold and extreme with
// two decimals where the others use one.
INSTANTIATE_TEST_SUITE_P(
    EachType, StationTexts,
    ::testing::Values(
        TextCase{2, "Vantorel High Temperature Alert",
                 "   Alert Condition: Temperature is HIGH\n   Alert Threshold Level: 70.0\n   Max Temperature Reached: 81.2\n   Duration: 01:02:05\n",
                 "\n   Additional Parameters: \n   Humidity: 38.0\n   Light: 312.5\n   SPL: 41.3\n   Vibration: 0.51\n"},
        TextCase{3, "Vantorel Low Temperature Alert",
                 "   Alert Condition: Temperature is LOW\n   Alert Threshold Level: 70.0\n   Min Temperature Reached: 12.5\n   Duration: 01:02:05\n",
                 "\n   Additional Parameters: \n   Humidity: 38.0\n   Light: 312.5\n   SPL: 41.3\n   Vibration: 0.51\n"},
        TextCase{4, "Vantorel High Humidity Alert",
                 "   Alert Condition: Humidity is HIGH\n   Alert Threshold Level: 70.0\n   Max Humidity Reached: 81.2\n   Duration: 01:02:05\n",
                 "\n   Additional Parameters: \n   Temperature: 71.4\n   Light: 312.5\n   SPL: 41.3\n  Vibration: 0.51\n"},
        TextCase{5, "Vantorel Low Humidity Alert",
                 "   Alert Condition: Humidity is LOW\n   Alert Threshold Level: 70.0\n   Min Humidity Reached: 12.5\n   Duration: 01:02:05\n",
                 "\n   Additional Parameters: \n  Temperature: 71.4\n   Light: 312.5\n   SPL: 41.3\n   Vibration: 0.51\n"},
        TextCase{6, "Vantorel High Light Level Alert",
                 "   Alert Condition: Light level is HIGH\n   Alert Threshold Level: 70.0\n   Max Level Reached: 81.2\n   Duration: 01:02:05\n",
                 "\n   Additional Parameters: \n   Temperature: 71.4\n   Humidity: 38.0\n   SPL: 41.3\n   Vibration: 0.51\n"},
        TextCase{7, "Vantorel Low Light Level Alert",
                 "  Alert Condition: Light level is LOW\n   Alert Threshold Level: 70.0\n   Min Level Reached: 12.5\n   Duration: 01:02:05\n",
                 "\n   Additional Parameters: \n   Temperature: 71.4\n   Humidity: 38.0\n   SPL: 41.3\n   Vibration: 0.51\n"},
        TextCase{8, "Vantorel High Noise Alert",
                 "   Alert Condition: Noise level is HIGH\n   Alert Threshold Level: 70.0\n   Max SPL Reached: 81.2\n   Duration: 01:02:05\n",
                 "\n   Additional Parameters: \n   Temperature: 71.4\n   Humidity: 38.0\n   Light: 312.5\n   Vibration: 0.51\n"},
        TextCase{9, "Vantorel High Vibration Alert",
                 "   Alert Condition: Vibration level is HIGH\n   Alert Threshold Level: 70.00\n   Max Vibration Level Reached: 81.25\n   Duration: 01:02:05\n",
                 "\n   Additional Parameters: \n   Temperature: 71.4\n   Humidity: 38.0\n   Light: 312.5\n   SPL: 41.3\n"},
        TextCase{10, "Vantorel Low Noise Alert",
                 "   Alert Condition: Noise level is LOW\n   Alert Threshold Level: 70.0\n   Min SPL Reached: 12.5\n   Duration: 01:02:05\n",
                 "\n   Additional Parameters: \n   Temperature: 71.4\n   Humidity: 38.0\n   Light: 312.5\n   Vibration: 0.51\n"},
        TextCase{11, "Vantorel Low Vibration Alert",
                 "   Alert Condition: Vibration level is LOW\n   Alert Threshold Level: 70.00\n   Min Vibration Level Reached: 12.50\n   Duration: 01:02:05\n",
                 "\n   Additional Parameters: \n   Temperature: 71.4\n   Humidity: 38.0\n   Light: 312.5\n   SPL: 41.3\n"}),
    [](const auto& param) { return "Type" + std::to_string(param.param.type); });

TEST(AlertTexts, SubjectsTestAndUnknownTypes) {
    EXPECT_EQ(GetAlertSubject(Alert(1), false), "Vantorel TEST Alert");
    // A type with no text of its own counts as a system error, but 0 gives an empty subject.
    EXPECT_EQ(GetAlertSubject(Alert(99), false), "Vantorel Alert - System Error Condition");
    EXPECT_EQ(GetAlertSubject(Alert(0), false), "");
    AlertRecord composite = Alert(8);
    composite.Composite = 1;
    EXPECT_EQ(GetAlertSubject(composite, true), "Vantorel Composite High Noise Alert");
    // The word Composite needs the second argument; the record's own flag does not bring it in.
    EXPECT_EQ(GetAlertSubject(composite, false), "Vantorel High Noise Alert");
    // A test body stops after its condition: no threshold, no duration, no parameters and no
    // closing notice.
    EXPECT_EQ(BuildStationAlertBody(Alert(1), StationInfo{4, "Room 4", ""}),
              "<< Vantorel Alert TEST >>\n\n   Date: March 09 2024 14:05:09\n   Station ID: 4\n   Station Name: "
              "Room 4\n\n   Alert Condition: TEST\n");
}

TEST(AlertTexts, NumbersAndDatesIgnoreTheProcessLocale) {
    // Under such a locale, formatting that follows the process would write 70,00 and might
    // translate the month.
    vantorel::test::ScopedDecimalCommaLocale comma;
    const std::string body = BuildStationAlertBody(Alert(9), StationInfo{4, "Room 4", ""});
    EXPECT_NE(body.find("   Date: March 09 2024 14:05:09\n"), std::string::npos);
    EXPECT_NE(body.find("   Alert Threshold Level: 70.00\n   Max Vibration Level Reached: 81.25\n"), std::string::npos);
    EXPECT_NE(body.find("   Light: 312.5\n   SPL: 41.3\n"), std::string::npos);
}

TEST(AlertTexts, ActivitiesAndDurations) {
    AlertRecord r = Alert(8);
    // Three bits give three lines, the last of them the record's own OtherLabel in place of a
    // fixed name. With none set, the body says NONE on the same line.
    r.Activities = 1 | 4 | 32;
    SetFieldText(r.OtherLabel, "WEIGH");
    const std::string body = BuildStationAlertBody(r, StationInfo{4, "Room 4", ""});
    EXPECT_NE(body.find("\n   Current Activities: \n  CAGE CHANGES\n  CLEANING\n  WEIGH\n\n\n---"), std::string::npos);
    // Reading must stop at the field's size; a search for a terminating zero would run on into
    // whatever follows the label in the record.
    std::memset(r.OtherLabel, 'Z', sizeof r.OtherLabel);  // no terminating zero
    EXPECT_NE(BuildStationAlertBody(r, StationInfo{}).find("  ZZZZZZZZZZZZZZZZ\n"), std::string::npos);
    EXPECT_EQ(FormatAlertDuration(3725), "01:02:05");
    // 90000 s is 25 hours; the hours wrap at 24, leaving 90000 - 86400 = 3600 s.
    EXPECT_EQ(FormatAlertDuration(90000), "01:00:00");
}

TEST(AlertTexts, CompositeNoiseAlertListsTheSecondaryStations) {
    AlertRecord r = Alert(8);
    r.Composite = 1;
    r.Sentry.StationID = 1;
    SetFieldText(r.Sentry.StationName, "Sentry");
    r.Sentry.Threshold = 60.0f;
    r.Sentry.Level = 66.5f;
    // Indices 0, 2 and 5 are enabled and only 0 and 2 report an alert, which gives the "2 of 3"
    // below. The gaps show that disabled stations are not counted.
    for (int k : {0, 2, 5}) {
        r.Secondary[static_cast<std::size_t>(k)].Enabled = 1;
        r.Secondary[static_cast<std::size_t>(k)].StationID = 10 + k;
    }
    r.Secondary[0].AlertFound = 1;
    r.Secondary[2].AlertFound = 1;
    const std::string body = BuildCompositeAlertBody(r, true);
    // rfind with position 0 can match only at the very start, so comparing it with 0 means "begins
    // with".
    EXPECT_EQ(body.rfind("<< Vantorel Composite ALERT >>\n\nDate: March 09 2024 14:05:09\nAlert Condition: Noise level is HIGH\n\n", 0), 0u);
    // Comes from r.Sentry, whose vibration was never set, and not from the 0.512 of the record
    // itself.
    EXPECT_NE(body.find("   Vibration: 0.00\n   Current Activities: NONE\n\n"), std::string::npos);
    EXPECT_NE(body.find("Alert condition detected on 2 of 3 Secondary Stations\n\n"), std::string::npos);
    EXPECT_NE(body.find("Secondary Station 1 Information\n   Station ID: 10\n   Station Name: \n   Alert Detected: YES\n   "
                        "Alert Threshold Level: 0.00\n   Max Noise Level Reached: 0.00\n"),
              std::string::npos);
    // Stations are numbered from 1 in the text, so index 5 is Secondary Station 6, with ID 10 + 5
    // = 15.
    EXPECT_NE(body.find("Secondary Station 6 Information\n   Station ID: 15\n   Station Name: \n   Alert Detected: NO\n   "
                        "Alert Threshold Level: 0.00\n   Max Vibration Level Reached: 0.00\n\n"),
              std::string::npos);
    EXPECT_EQ(BuildCompositeAlertBody(r, false), "");

    // A system error names the Secondary Station at its index 0 to 7; any
    // other index names the first.
    AlertRecord error = Alert(99);
    error.Composite = 1;
    error.ErrorKind = 3;
    // IDs 21 to 28 make the printed ID tell which index was used: 7 gives 28, while 8, 9 and -1
    // fall back to index 0 and its 21.
    for (int k = 0; k < 8; ++k) error.Secondary[static_cast<std::size_t>(k)].StationID = 21 + k;
    for (const auto& [index, station] : {std::pair{9, 21}, std::pair{8, 21}, std::pair{7, 28}, std::pair{0, 21},
                                         std::pair{1, 22}, std::pair{-1, 21}}) {
        error.SecondaryIndex = index;
        EXPECT_NE(BuildCompositeAlertBody(error, true)
                      .find("Secondary Station Information\n   Station ID: " + std::to_string(station) + "\n"),
                  std::string::npos)
            << index;
    }
}

TEST(SenderExitCodes, TextsOfEveryCode) {
    EXPECT_EQ(GetSenderErrorText(1), "");
    EXPECT_EQ(GetSenderErrorText(101), "The Email filename was not specified");
    EXPECT_EQ(GetSenderErrorText(102), "The Email file does not exist");
    EXPECT_EQ(GetSenderErrorText(103), "Missing Vantorel files");
    EXPECT_EQ(GetSenderErrorText(104), "The Email format is invalid");
    EXPECT_EQ(GetSenderErrorText(201), "Failure sending Email - error code 201. Please check that the email addresses "
                                       "are correctly formatted.");
    EXPECT_EQ(GetSenderErrorText(202),
              "Failure sending Email - error code 202. Timed out - please check the internet connection.");
    EXPECT_EQ(GetSenderErrorText(203),
              "Failure sending Email - error code 203. Azure exception - please check the internet connection");
    EXPECT_EQ(GetSenderErrorText(7), "Failure sending Email. Uknown error code: 7");
}

TEST(EmailFile, LinesAreSubjectToCcAndBody) {
    TempFolder folder;
    EmailAlertSettings settings;
    // Slots 0 and 3 are filled; the empty slots in between add no separator. With no Cc address
    // its line is still written, empty, which keeps the body starting on the fourth line.
    settings.ToAddress[0] = "a@example.org";
    settings.ToAddress[3] = "b@example.org";
    const fs::path path = folder.Path() / "mail.txt";
    ASSERT_TRUE(BuildEmailFile(path, "Subject", settings, "line 1\nline 2\n"));
    EXPECT_EQ(ReadBytes(path), "Subject\r\na@example.org;b@example.org\r\n\r\nline 1\r\nline 2\r\n\r\n");
    EXPECT_FALSE(BuildEmailFile("", "Subject", settings, "x"));
    EXPECT_FALSE(BuildEmailFile(folder.Path() / "none" / "mail.txt", "Subject", settings, "x"));

    // A subject over 255 bytes is cut before a character that would not fit.
    const std::string subject = std::string(254, 's') + "\xC3\xA4";
    ASSERT_TRUE(BuildEmailFile(path, subject, settings, "x"));
    EXPECT_EQ(ReadBytes(path).substr(0, 256), std::string(254, 's') + "\r\n");
}

TEST(AlertRing, The129thPostReplacesTheFirst) {
    AlertEmailQueue queue;
    // Posts 0 to 127 fill the 128 slots; post 128 lands in slot 0 again and leaves the write index
    // at 1. No thread runs, so nothing else touches the slots.
    for (int i = 0; i < 129; ++i) {
        AlertRecord r = Alert(8);
        r.Count = i;
        // Values as an earlier send would leave them. PostAlert must overwrite both, or a reused
        // record would look finished and never go out.
        r.Status = AlertQueueSent;
        r.SendResult = 5;
        queue.PostAlert(r);
    }
    EXPECT_EQ(queue.GetWriteIndex(), 1);
    EXPECT_EQ(queue.GetSlot(0).Count, 128);
    EXPECT_EQ(queue.GetSlot(0).Status, AlertQueueQueued);
    EXPECT_EQ(queue.GetSlot(0).SendResult, 0);
    EXPECT_EQ(queue.GetSlot(1).Count, 1);
    queue.ClearQueue();
    EXPECT_EQ(queue.GetWriteIndex(), 0);
    EXPECT_EQ(queue.GetSlot(1).Status, AlertQueueFree);
}

// A queue whose sender is a small script; waits are shortened.
class SenderQueue : public ::testing::Test {
protected:
    void SetUp() override {
        settings.ToAddress[0] = "alerts@example.org";
        // Lies beside the Temp folder and not in it, so that a test can list Temp for e-mail files
        // left behind.
        settings.ErrorLogPath = folder.Path() / "Email Alert Error Log.txt";
        fs::create_directories(folder.Path() / "Temp");
        queue.Configure(StationInfo{4, "Room 4", ""}, settings, folder.Path() / "Temp");
        queue.SetTiming(FastSenderTiming(50));
    }
    // A sender that copies its e-mail file beside the log, then runs body.
    void Sender(const std::string& body) {
        // The loop leaves the last argument, the e-mail file's path, in $last, where body can use
        // it too. The copy is made before body runs because the queue leaves no e-mail file behind
        // after a send. Each run adds one line to args.txt, so its lines count the sends.
        const fs::path script = folder.Path() / "sender.sh";
        WriteBytes(script, "#!/bin/sh\nfor last; do :; done\ncp \"$last\" \"" + (folder.Path() / "sent.txt").string() +
                               "\" 2>/dev/null\necho \"$@\" >> \"" + (folder.Path() / "args.txt").string() + "\"\n" +
                               body + "\n");
        ::chmod(script.c_str(), 0700);
        queue.SetSenderPath(script);
    }
    // Tells a log that was never created from one that is there but empty.
    std::string Log() const {
        return fs::exists(settings.ErrorLogPath) ? ReadBytes(settings.ErrorLogPath) : std::string("(no log)");
    }
    // Declared before the queue, hence destroyed after it: the queue never outlives its folder.
    TempFolder folder;
    EmailAlertSettings settings;
    AlertEmailQueue queue;
};

TEST_F(SenderQueue, SentAlertLogsNothingAndLeavesNoEmailFile) {
    Sender("exit 1");
    EXPECT_EQ(queue.SendAlertEmail(Alert(8)), 1);
    EXPECT_EQ(Log(), "");  // created, but empty
    const std::string sent = ReadBytes(folder.Path() / "sent.txt");
    EXPECT_EQ(sent.rfind("Vantorel High Noise Alert\r\nalerts@example.org\r\n\r\n<< Vantorel ALERT >>\r\n", 0), 0u);
    // No e-mail file is left; the sender's own log is all the Temp folder holds.
    for (const auto& entry : fs::directory_iterator(folder.Path() / "Temp"))
        EXPECT_EQ(entry.path(), queue.SenderProgressLogPath());
}

TEST_F(SenderQueue, ExitCodeIsLoggedWithItsText) {
    Sender("echo 'vorsend: the reason, in its own words' >&2\nexit 7");
    EXPECT_EQ(queue.SendAlertEmail(Alert(8)), 7);
    // Only the entry of the failed send; the sender's words go to its own log.
    EXPECT_EQ(Log(), "March 09 2024 14:05:09\r\nFailure on Vorsend(). ErrorCode: 7, ErrorMessage: Failure sending "
                     "Email. Uknown error code: 7\r\n");
    // The sender's error output goes to this file, apart from the error log that records the
    // failure.
    EXPECT_EQ(ReadBytes(queue.SenderProgressLogPath()), "vorsend: the reason, in its own words\n");
}

TEST_F(SenderQueue, HangingSenderGives202AndIsEnded) {
    // exec replaces the shell and keeps its process ID, so the ID written is that of the process
    // the queue has to end. Without exec, sleep would be a child that could outlive its killed
    // shell.
    Sender("echo $$ > \"" + (folder.Path() / "pid").string() + "\"\nexec sleep 30");
    EXPECT_EQ(queue.SendAlertEmail(Alert(9)), 202);
    EXPECT_NE(Log().find("ErrorCode: 202, ErrorMessage: Failure sending Email - error code 202. Timed out"),
              std::string::npos);
    const int pid = std::stoi(ReadBytes(folder.Path() / "pid"));
    // Signal 0 only asks whether the process exists. An ended process not yet waited for still
    // exists, so a failure here proves the waiting was done as well.
    EXPECT_NE(::kill(pid, 0), 0);  // killed and reaped
}

TEST_F(SenderQueue, MissingSenderIsLoggedOrShownForATest) {
    queue.SetSenderPath(folder.Path() / "no-such-sender");
    // 0 means that no sender could be started, as opposed to a code from one that ran.
    EXPECT_EQ(queue.SendAlertEmail(Alert(8)), 0);
    EXPECT_NE(Log().find("\r\nFailure on CreateProcess(Vorsend). ErrorCode: "), std::string::npos);
    // Catches the message box in which a test e-mail reports the failure that an alert writes to
    // the log.
    vantorel::test::MessageBoxRecorder boxes;
    EXPECT_EQ(queue.SendTestEmail(Alert(1)), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.rfind("Failure on CreateProcess(Vorsend).  Error Code: ", 0), 0u);
}

TEST_F(SenderQueue, PathWithShellCharactersIsOneArgument) {
    // Passed through a shell, this name would run touch and split at the blanks and the semicolon.
    // The two checks for "pwned" look in the current folder and in the test's own, and the
    // argument list must show the name untouched.
    fs::create_directories(folder.Path() / "T $(touch pwned); x");
    queue.Configure(StationInfo{4, "Room 4", ""}, settings, folder.Path() / "T $(touch pwned); x");
    Sender("exit 1");
    EXPECT_EQ(queue.SendAlertEmail(Alert(8)), 1);
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(folder.Path() / "pwned"));
    EXPECT_NE(ReadBytes(folder.Path() / "args.txt").find("T $(touch pwned); x/txt"), std::string::npos);
}

TEST_F(SenderQueue, TestEmailShowsSuccessAndClearsTheQueue) {
    Sender("exit 1");
    // A queued alert that is thrown away unsent: SendTestEmail empties the queue, so slot 0 is
    // free afterwards.
    queue.PostAlert(Alert(8));
    vantorel::test::MessageBoxRecorder boxes;
    AlertRecord test = Alert(1);
    test.ShowSender = 1;
    EXPECT_EQ(queue.SendTestEmail(test), 1);
    EXPECT_EQ(queue.GetSlot(0).Status, AlertQueueFree);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Test email sent successfully!");
    // A shown sender reports its progress to the log in the Temp folder.
    EXPECT_NE(ReadBytes(folder.Path() / "args.txt").find("--progress"), std::string::npos);
}

TEST_F(SenderQueue, ThreadSendsQueuedRecordsOnceAndMarksThem) {
    // The stand-in refuses every e-mail but the noise alert with a code of
    // its own: a send that ran out of time (202) on a slow machine is then
    // never taken for the refusal. The bound is generous for the same reason.
    Sender("case \"$(sed -n 1p \"$last\")\" in *Noise*) exit 1;; *) exit 9;; esac");
    queue.SetTiming(FastSenderTiming(3000));
    ASSERT_TRUE(queue.StartEmailThread());
    ASSERT_TRUE(queue.StartEmailThread());  // a second start runs no second thread
    queue.PostAlert(Alert(8));
    queue.PostAlert(Alert(9));
    // The comparison relies on the order of the states: Error has to rank at or above Sent, and
    // Queued and Sending below it, so that either outcome ends the wait.
    EXPECT_TRUE(vantorel::test::WaitUntil(
        [this] { return queue.GetSlot(0).Status >= AlertQueueSent && queue.GetSlot(1).Status >= AlertQueueSent; },
        false, 120s));
    // Stopped before the results are checked, so that no send can still change the slots.
    queue.StopEmailThread();
    EXPECT_EQ(queue.GetSlot(0).Status, AlertQueueSent);
    EXPECT_EQ(queue.GetSlot(0).SendResult, 1);
    EXPECT_EQ(queue.GetSlot(1).Status, AlertQueueError);
    EXPECT_EQ(queue.GetSlot(1).SendResult, 9);
    // One line per send: nothing went out twice, and no failed record again.
    const std::string args = ReadBytes(folder.Path() / "args.txt");
    EXPECT_EQ(std::count(args.begin(), args.end(), '\n'), 2);
}

TEST_F(SenderQueue, RecordPostedDuringASendStaysQueued) {
    // The sender loops until this file appears, which holds the send open for as long as the test
    // needs.
    const fs::path gate = folder.Path() / "gate";
    Sender("while [ ! -e \"" + gate.string() + "\" ]; do sleep 0.01; done\nexit 1");
    queue.SetTiming(FastSenderTiming(1000));
    queue.PostAlert(Alert(8));
    ASSERT_TRUE(queue.StartEmailThread());
    // The ring may wrap only once the send has really begun; earlier posts would just replace a
    // waiting record.
    ASSERT_TRUE(vantorel::test::WaitUntil([this] { return queue.GetSlot(0).Status == AlertQueueSending; }, false,
                                          60s));
    // 128 posts wrap the ring onto the slot being sent.
    for (int i = 0; i < kAlertQueueSlots; ++i) queue.PostAlert(Alert(4));
    WriteBytes(gate, "");
    queue.StopEmailThread();  // waits for the send in progress
    // The slot now holds another record than the one just sent, so the finished send must not
    // write its result there.
    EXPECT_EQ(queue.GetSlot(0).Type, 4);
    EXPECT_EQ(queue.GetSlot(0).Status, AlertQueueQueued);  // not marked sent: it was not
    EXPECT_FALSE(queue.IsRunning());
}

}  // namespace
