// The settings dialogs' work that reaches outside the program: the
// microphone calibration on the simulated DAQs with a known calibrator tone,
// the test e-mail through the real sender to a mail server on 127.0.0.1, and
// the Zadu@rov connection test and range upload on their worker against a
// local HTTPS server. Station edition.

#include "engine/DAQManager.h"
#include "engine/Units.h"
#include "engine/WaveFile.h"
#include "framecore/DAQFinders.h"
#include "framecore/EmailAlertsPage.h"
#include "framecore/MainFrameState.h"
#include "framecore/MicCalibration.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "platform/WindowPost.h"
#include "records/DayFile.h"
#include "records/ZeverSettingsEditing.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/records/RecordsTestSupport.h"
// The mail server's script lies in the records tests' data folder.
#undef VANTOREL_TEST_DATA_DIR
// This has to stand before MailServer.h is included: code in that header picks up the macro's
// value at the point where it is used. With the include moved above, it would look in this test's
// own data folder.
#define VANTOREL_TEST_DATA_DIR VANTOREL_RECORDS_TEST_DATA_DIR
#include "tests/records/MailServer.h"
#include "tests/records/ZeverTestServer.h"
#include "tests/support/TestSupport.h"
#include "tools/vorsend/VorsendMail.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ostream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::MessageBoxIcon;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::ReadBytes;
using vantorel::test::SimulatedHardwareScope;
using vantorel::test::TempFolder;
using vantorel::test::TempHome;

namespace {

// 94 dB SPL in pascals rms.
const double kCalibratorPascals = 20e-6 * std::pow(10.0, 94.0 / 20.0);

// The working noise record before a run: calibrator method at 94 dB SPL.
CalibrationRecord CalibratorRecord() {
    // A new frame supplies the defaults, and the fields below are then fixed. PctFullScale 0.05
    // and 0.625 V differ from what the acoustic run measures (about 0.1414 and 1.0 V), so a
    // successful run is seen to replace them and a refused one to keep them.
    CalibrationRecord r = MainFrameState().m_Calibration[0];
    r.RefLevel = 94.0f;
    r.RefUnits = 2;
    r.RefType = 1;
    r.CalCreateMode = 0;
    r.PctFullScale = 0.05f;
    r.DAQVoltageRange = 0.625f;
    // The ratio is derived from the fields above, so this must come after they are all set;
    // otherwise the record would not agree with itself.
    ComputeCalibrationRatio(&r);
    return r;
}

// Drives a calibration the way the page does: Setup describes the run, Start begins it,
// RunToTheEnd polls it, and the results are read from the target record, the message boxes, the
// history file and the raw wave file. The simulated hardware must be set up before Start, since
// the setup uses the program's real device finders.
class MicCalibrationEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running at all.
        if (IsStationViewer()) GTEST_SKIP() << "the station calibrates";
    }

    CalibrationRunSetup Setup(std::int32_t deviceType, TDAQManager* manager = nullptr) const {
        CalibrationRunSetup setup;
        setup.InputDeviceType = deviceType;
        // Gain 16 with both IEPE inputs on. The ultrasonic run measures with this gain; the
        // acoustic one has its own full scale and ignores it.
        setup.DAQ = DAQInputSettings{16, 1, 1, 0};
        setup.Channels = 2;
        setup.DataFolder = dataRoot.Path();
        setup.DAQManager = manager;
        setup.Finders = DAQDeviceFinders{FindDAQAsioDriver, FindDAQWaveInDevice};
        return setup;
    }

    // Runs the page's timer until the run ends, as the window thread would,
    // delivering the wave device's buffers in between. False after 30 s.
    bool RunToTheEnd(MicCalibrationRun& run, const char* serial) {
        // 300 ticks of kCalibrationPollMs bound the wait, so a run that hangs fails the test
        // instead of blocking it. Posted tasks are run on both sides of the pause: buffers that
        // arrived during the sleep are delivered before Poll looks at the run. Poll returns false
        // once the run has ended.
        for (int tick = 0; tick < 300; ++tick) {
            platform::RunPostedWindowTasks();
            std::this_thread::sleep_for(std::chrono::milliseconds(kCalibrationPollMs));
            platform::RunPostedWindowTasks();
            if (!run.Poll(serial)) return true;
        }
        return false;
    }

    std::string History() const {
        // A missing file gives the same empty text as an empty one, so a test can compare with ""
        // to say that no calibration was logged.
        const fs::path file = dataRoot.Path() / kCalibrationHistoryFileName;
        return fs::exists(file) ? ReadBytes(file) : std::string();
    }

    // The raw data file's channel and the calibration it carries.
    void ExpectRawFile(std::int32_t rate, const CalibrationRecord& carried) const {
        // Two channels were asked for in the setup, but the file holds the calibrated one alone.
        TWaveFile raw(dataRoot.Path() / kCalibrationRawDataFileName, 0, false);
        ASSERT_FALSE(raw.m_bError);
        EXPECT_EQ(raw.GetChannels(), 1);
        EXPECT_EQ(raw.GetSampleRate(), rate);
        EXPECT_EQ(raw.GetBytesPerSample(), 3);
        // Ten seconds of samples plus 32768 frames: 480000 + 32768 = 512768 at 48000 Hz, and
        // 1920000 + 32768 = 1952768 at 192000 Hz.
        EXPECT_EQ(raw.GetNumFrames(), static_cast<std::uint32_t>(rate * 10 + 32768));
        CalibrationRecord left, right;
        raw.GetCalibrationRecord(left, 0);
        raw.GetCalibrationRecord(right, 1);
        EXPECT_EQ(left.PctFullScale, carried.PctFullScale);
        EXPECT_EQ(left.RefLevel, carried.RefLevel);
        // The header has a record for a second channel even in this one-channel file, and it
        // carries the same calibration as the first.
        EXPECT_EQ(right.PctFullScale, carried.PctFullScale);
    }

    TempFolder dataRoot;
};

// The message's level, mV.
double LevelOf(const std::string& text, const char* before) {
    // Reads the number that follows the given words. When the words are absent the result is -1,
    // far from any expected level, so the comparison fails without reading past the text.
    const std::size_t at = text.find(before);
    return at == std::string::npos ? -1.0 : platform::ParseDouble(text.substr(at + std::strlen(before)));
}

// The simulated tone is 100 mV rms without noise, so each result can be worked out by hand. The
// checks follow it from the message to the record, the history line and the raw file.
TEST_F(MicCalibrationEndToEnd, AcousticDAQAt48000HzGivesTheTonesSensitivityAndAHistoryLine) {
    SimulatedHardwareScope hardware{
        {"VANTOREL_SIM_DAQ", "acoustic"}, {"VANTOREL_SIM_MIC_MV", "100"}, {"VANTOREL_SIM_NOISE_MV", "0"}};
    MessageBoxRecorder boxes;
    // The run keeps a pointer to this record and writes to it when it succeeds, so the record is
    // declared before the run and outlives it.
    CalibrationRecord target = CalibratorRecord();
    MicCalibrationRun run;
    ASSERT_TRUE(run.Start(Setup(1), &target));
    EXPECT_TRUE(run.IsRunning());
    EXPECT_EQ(run.Display().ButtonText, "Abort Calibration...");
    EXPECT_TRUE(run.Display().ProgressShown);
    ASSERT_TRUE(RunToTheEnd(run, "MIC-0042"));

    EXPECT_EQ(run.LastResult(), CalibrationResult::Accepted);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // rfind with position 0 finds the text at the very start or not at all, which makes it a test
    // for a prefix.
    EXPECT_EQ(boxes.Shown()[0].text.rfind("The calibration was successfull!  \r\rMeasured signal level is = ", 0), 0u);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::Information);
    EXPECT_NEAR(LevelOf(boxes.Shown()[0].text, "is = "), 100.0, 1.0);

    // 100 mV rms on 1.0 V full scale: the tone's peak is 0.1414 of it.
    EXPECT_NEAR(target.PctFullScale, 0.1 * std::sqrt(2.0), 0.0015);
    // The record came in with 0.625 V. The acoustic DAQ's own 1.0 V has to replace it, since the
    // fraction of full scale above means nothing without the volts it refers to.
    EXPECT_EQ(target.DAQVoltageRange, 1.0f);
    // CalRatio is the pascals (peak) at full scale; the microphone's
    // sensitivity follows: 100 mV for the calibrator's 1.0024 Pa.
    EXPECT_NEAR(target.CalRatio, kCalibratorPascals * std::sqrt(2.0) / target.PctFullScale, 1e-3);
    // With the numbers put in: 1.0024 Pa rms is 1.4176 Pa peak, and divided by 0.1414 it gives a
    // CalRatio of about 10.02 Pa at full scale. 1000 mV / 10.02 is then about 99.8 mV per pascal,
    // the same as 100 / 1.0024.
    const double millivoltsPerPascal = target.DAQVoltageRange * 1000.0 / target.CalRatio;
    EXPECT_NEAR(millivoltsPerPascal, 100.0 / kCalibratorPascals, 1.0);
    EXPECT_EQ(run.Display().ButtonText, "Perform Calibration (approximately 10 seconds)");
    EXPECT_FALSE(run.Display().ProgressShown);
    EXPECT_TRUE(run.Display().ButtonEnabled);

    // The volts the acoustic DAQ was measured with, not the gain's.
    const std::string history = History();
    EXPECT_EQ(history.rfind("Mic Calibrated: ", 0), 0u) << history;
    EXPECT_NE(history.find(" Serial Number: MIC-0042 DAQ gain =  1.000, Test SPL =  94.00, Measured level mVrms = "),
              std::string::npos)
        << history;
    // The history line and the run must report one and the same level, apart from the digits lost
    // in printing.
    EXPECT_NEAR(LevelOf(history, "mVrms = "), run.LastLevelMillivolts(), 1e-4);
    EXPECT_EQ(history.substr(history.size() - 2), "\r\n");
    // One run appends one line, ended by a carriage return and a line feed.
    EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 1);
    // The file must carry the new calibration, so the updated record is passed here and not the
    // one from before the run.
    ExpectRawFile(48000, target);
}

TEST_F(MicCalibrationEndToEnd, UltrasonicDAQUsesTheSheetsGainAt192000Hz) {
    SimulatedHardwareScope hardware{
        {"VANTOREL_SIM_DAQ", "v2"}, {"VANTOREL_SIM_MIC_MV", "100"}, {"VANTOREL_SIM_NOISE_MV", "0"}};
    TDAQManager manager;
    ASSERT_TRUE(manager.Connect(DAQ_NONE));
    // Leaving the device at gain 1 makes the run switch it to gain 16 by itself. Measured at 10 V,
    // the tone would reach about 0.014 of full scale instead of roughly 0.226 at 0.625 V.
    ASSERT_TRUE(manager.SetInputConfiguration(1, 0));  // the device starts at 10 V
    MessageBoxRecorder boxes;
    CalibrationRecord target = CalibratorRecord();
    MicCalibrationRun run;
    ASSERT_TRUE(run.Start(Setup(0, &manager), &target));  // gain 16: 0.625 V
    ASSERT_TRUE(RunToTheEnd(run, "MIC-7"));
    EXPECT_EQ(run.LastResult(), CalibrationResult::Accepted);
    // The expected full scale is asked from the connected device rather than written as 0.625, so
    // the fraction, the stored volts and the history line are all held against the same value.
    const float fullScale = manager.GetInputFullScaleVolts(16, 0);
    EXPECT_NEAR(target.PctFullScale, 0.1 * std::sqrt(2.0) / fullScale, 0.002);
    EXPECT_EQ(target.DAQVoltageRange, fullScale);
    EXPECT_NEAR(run.LastLevelMillivolts(), 100.0, 1.0);
    EXPECT_NE(History().find(platform::Format(" Serial Number: MIC-7 DAQ gain = %6.3f, Test SPL =  94.00",
                                              static_cast<double>(fullScale))),
              std::string::npos)
        << History();
    ExpectRawFile(192000, target);
}

// One refused calibration: the tone that provokes it, the result it must give and the words its
// message must begin with.
struct RefusedRun {
    const char* name;
    const char* micMillivolts;  // the calibrator's tone at the DAQ input
    CalibrationResult result;
    const char* messageStart;
};
// GoogleTest finds this function by the type of its argument and prints the case's name in its
// reports instead of the bytes of the struct.
void PrintTo(const RefusedRun& r, std::ostream* os) { *os << r.name; }

class RefusedCalibration : public MicCalibrationEndToEnd, public testing::WithParamInterface<RefusedRun> {};

TEST_P(RefusedCalibration, IsReportedAndChangesNothingButTheRawFile) {
    const RefusedRun& c = GetParam();
    SimulatedHardwareScope hardware{
        {"VANTOREL_SIM_DAQ", "acoustic"}, {"VANTOREL_SIM_MIC_MV", c.micMillivolts}, {"VANTOREL_SIM_NOISE_MV", "0"}};
    MessageBoxRecorder boxes;
    // An untouched copy to compare with, because the run is handed a pointer to target and could
    // alter any field of it.
    const CalibrationRecord before = CalibratorRecord();
    CalibrationRecord target = before;
    MicCalibrationRun run;
    ASSERT_TRUE(run.Start(Setup(1), &target));
    ASSERT_TRUE(RunToTheEnd(run, "MIC-1"));
    EXPECT_EQ(run.LastResult(), c.result);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::string& text = boxes.Shown()[0].text;
    EXPECT_EQ(text.rfind(c.messageStart, 0), 0u) << text;
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::Error);
    // The low-level message contains a measured number, so its parts are checked separately: the
    // fixed words, the 1.0 mV limit and the level, which has to come out near the 0.5 mV fed in.
    if (c.result == CalibrationResult::TooLow) {
        EXPECT_NE(text.find(" mV\rThe minimum allowable level is 1.0 mV\r\rPlease make sure"), std::string::npos);
        EXPECT_NEAR(LevelOf(text, "level was "), 0.5, 0.02);
    }
    EXPECT_EQ(target, before);  // the working record is as before the run
    EXPECT_EQ(History(), "");
    EXPECT_TRUE(fs::exists(dataRoot.Path() / kCalibrationRawDataFileName));  // written all the same
}

// 0.5 mV lies below the 1.0 mV minimum. 2000 mV rms peaks at about 2.83 V, well over the acoustic
// DAQ's 1.0 V full scale. The last argument builds the test names from the case names, which must
// therefore be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Calibrator, RefusedCalibration,
    testing::Values(RefusedRun{"SwitchedOff", "0.5", CalibrationResult::TooLow,
                               "The calibration signal level is too low for accurate calibration. \r\rThe measured "
                               "signal level was "},
                    RefusedRun{"Overloading", "2000", CalibrationResult::Overloaded, kCalibrationOverloadMessage}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MicCalibrationEndToEnd, AnAbortedOrAbandonedRunSavesNothingAndFreesInOrder) {
    // Both kinds of DAQ are present, as the test records from the acoustic one first and from the
    // ultrasonic one after it.
    SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "acoustic,v2"}, {"VANTOREL_SIM_MIC_MV", "100"}};
    TDAQManager manager;
    ASSERT_TRUE(manager.Connect(DAQ_NONE));
    MessageBoxRecorder boxes;
    const CalibrationRecord before = CalibratorRecord();
    CalibrationRecord target = before;
    // Polls the run until it has recorded a little (a tenth of a second).
    const auto recording = [](MicCalibrationRun& run) {
        // 3000 pauses of 10 ms give the recording up to 30 s to reach one percent. A run that ends
        // by itself before that returns false, because the abort would then have nothing left to
        // interrupt.
        for (int tick = 0; tick < 3000 && run.Display().ProgressPercent < 1; ++tick) {
            std::this_thread::sleep_for(10ms);
            platform::RunPostedWindowTasks();
            if (!run.Poll("x")) return false;
        }
        return run.Display().ProgressPercent >= 1;
    };
    {
        // The inner block sets the moment at which the run is destroyed. The manager and the
        // target record lie outside it and are still alive while the second recording is torn
        // down.
        MicCalibrationRun run;
        ASSERT_TRUE(run.Start(Setup(1), &target));
        ASSERT_TRUE(recording(run));
        run.Stop();  // the button, another page, Defaults
        EXPECT_FALSE(run.IsRunning());
        EXPECT_EQ(run.Display().ButtonText, "Perform Calibration (approximately 10 seconds)");
        // Polling a stopped run must be harmless: it reports the end and neither shows a message
        // nor stores a result.
        EXPECT_FALSE(run.Poll("x"));
        // The sheet closes during a new run on the driver port, whose thread
        // writes the recording: the port goes first.
        ASSERT_TRUE(run.Start(Setup(0, &manager), &target));
        // The same object is started again after Stop, now on the ultrasonic DAQ. It is left
        // recording, so its destructor has to end the run.
        ASSERT_TRUE(recording(run));
    }
    // The port's thread has ended with the run: all it posted is waiting.
    platform::RunPostedWindowTasks();
    // The tasks left over from the run have just been carried out although the run itself is gone.
    // They must not bring up a message or touch the record.
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(target, before);
    // This differs from a refused calibration, which has recorded everything and does write the
    // raw file.
    EXPECT_FALSE(fs::exists(dataRoot.Path() / kCalibrationRawDataFileName));
    EXPECT_EQ(History(), "");
}

TEST_F(MicCalibrationEndToEnd, NoDAQOfTheChosenKindStartsNothingAndTheButtonStaysUsable) {
    SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "acoustic"}};
    MessageBoxRecorder boxes;
    CalibrationRecord target = CalibratorRecord();
    MicCalibrationRun run;
    // The finder for the chosen kind decides; an attached DAQ of the other kind is not used in its
    // place. Start returns false after its message, and the display stays in its idle state, so
    // the user can plug in the device and try again.
    EXPECT_FALSE(run.Start(Setup(0), &target));  // ultrasonic chosen, acoustic plugged in
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              "The Vantorel DAQ was not detected on your system.  Please plug the device into the USB port.");
    EXPECT_EQ(boxes.Shown()[0].caption, "Vantorel");
    EXPECT_FALSE(run.IsRunning());
    EXPECT_TRUE(run.Display().ButtonEnabled);
    EXPECT_EQ(run.Display().ButtonText, "Perform Calibration (approximately 10 seconds)");
}

TEST(CalibrationRates, EachDAQKindAtItsOwnRate) {
    // Type 0 is the ultrasonic DAQ and type 1 the acoustic one, with the same rates that an OK in
    // the Processing Settings sheet stores for them.
    EXPECT_EQ(CalibrationSampleRate(0), 192000);
    EXPECT_EQ(CalibrationSampleRate(1), 48000);
}

// ---------------------------------------------------------------- test e-mail

class TestEmailEndToEnd : public testing::Test {
protected:
    // Prepares what the Email Alerts page would hand over: a frame with its folders, the working
    // settings and the fields on screen. The mail server's port is not known yet, so each test
    // writes the sender's settings itself.
    void SetUp() override {
        if (IsStationViewer()) GTEST_SKIP() << "the station sends test e-mails";
        frame.m_Station = StationInfo{4, "Room 4", ""};
        frame.m_Paths.TempFolder = folder.Path() / "Temp";
        frame.m_Paths.LogFolder = folder.Path() / "Log";
        fs::create_directories(frame.m_Paths.TempFolder);
        fs::create_directories(frame.m_Paths.LogFolder);
        fields = FillEmailAlertFields(email, frame.m_AlertConfig);
        // The line break at the end is what a multi-line edit field can leave behind. It must be
        // cut off before the address is stored or sent.
        fields.To = "keeper@example.org\r\n";
        fields.Cc = "vet@example.org";
        // The separate sender program does the sending, so its command line and its return codes
        // are exercised too. The shortened timing keeps the failing case from waiting for the
        // normal limits.
        options.SenderPath = VORSEND_PROGRAM;
        options.Timing = vantorel::test::FastSenderTiming(1500);
    }
    TempHome home;
    TempFolder folder;
    MainFrameState frame;
    EmailAlertSettings email;
    EmailAlertFields fields;
    TestEmailOptions options;
};

TEST_F(TestEmailEndToEnd, TheAddressesOnScreenGetTheTestAlert) {
    vantorel::test::MailServer server(folder.Path(), "accept");
    ASSERT_TRUE(server.Ready());
    // The settings need the port of the running server, so this has to follow the Ready check and
    // come before the send.
    vantorel::test::WriteSenderSettings(server.Port());
    MessageBoxRecorder boxes;
    // 1 reports success; a failure comes back as an error code such as the 202 in the next test.
    EXPECT_EQ(SendTestEmail(fields, email, frame, false, options), 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Test email sent successfully!");
    EXPECT_EQ(boxes.Shown()[0].caption, "Vantorel");
    const std::vector<std::string> messages = server.Received(1);
    ASSERT_EQ(messages.size(), 1u);
    // The To and Cc addresses both have to appear as recipients, in that order; a Cc address
    // missing here would get no mail.
    EXPECT_EQ(messages[0].rfind("MAIL FROM station@example.org\r\nRCPT TO keeper@example.org;vet@example.org\r\n", 0),
              0u);
    EXPECT_NE(messages[0].find("\r\nSubject: Vantorel TEST Alert\r\n"), std::string::npos);
    // The working settings hold the addresses read, not yet accepted by OK.
    EXPECT_EQ(email.ToAddress[0], "keeper@example.org");
    EXPECT_EQ(email.CcAddress[0], "vet@example.org");
    // The send fills the working copy alone. The frame's own settings stay empty until an OK takes
    // the copy over, so a cancelled sheet leaves no trace of the addresses.
    EXPECT_TRUE(frame.m_EmailSettings.ToAddress[0].empty());
}

TEST_F(TestEmailEndToEnd, NoServerIsReportedAndLoggedInTheLogFolder) {
    // No server listens on this port, so the connection fails without any outside network being
    // involved.
    vantorel::test::WriteSenderSettings(vantorel::test::UnusedLocalPort());
    MessageBoxRecorder boxes;
    EXPECT_EQ(SendTestEmail(fields, email, frame, true, options), 202);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::Error);
    EXPECT_NE(boxes.Shown()[0].text.find("Timed out - please check the internet connection."), std::string::npos);
    // The log is read from the frame's log folder, and the code in it must be the one returned to
    // the caller.
    const std::string log = ReadBytes(frame.m_Paths.LogFolder / kEmailAlertErrorLogName);
    EXPECT_NE(log.find("ErrorCode: 202"), std::string::npos);
}

// ------------------------------------------------------------------ Zadu@rov

class ZeverDialogsEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        if (IsStationViewer()) GTEST_SKIP() << "the station uploads";
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
    }
    // Keeps the window "responsive": counts the calls and cancels after
    // cancelAfter of them (never when 0).
    ZeverWaitStep Waiting(int cancelAfter) {
        // The count lives in the fixture, not in the returned function, so all waiters of one test
        // add to the same number. With 30 as the limit, calls 1 to 29 return true and call 30
        // returns false, which is the cancel. As the function keeps this pointer, it must not
        // outlive the test.
        return [this, cancelAfter] {
            ++waits;
            std::this_thread::sleep_for(10ms);
            return cancelAfter == 0 || waits < cancelAfter;
        };
    }
    int waits = 0;
    ZeverAccountFields fields{"127.0.0.1", "animal.care", "Pa55word"};
    std::atomic<bool> inProgress{false};
};

TEST_F(ZeverDialogsEndToEnd, ConnectionTestRunsOnAWorkerAndShowsTheOutcome) {
    // The title has line breaks and a tab around its words, and the connection test must accept
    // the page all the same.
    vantorel::test::ZeverTestServer server(
        "<html><head><title>\r\n\tDataPackageImport Web Service\r\n</title></head></html>");
    ASSERT_TRUE(server.Started());
    MessageBoxRecorder boxes;
    ZeverSettings edited;
    const auto outcome = RunZeverConnectionTestOnWorker(fields, edited, inProgress, server.Options(), Waiting(0));
    // The outcome is optional and empty when the test was refused or cancelled, so this check has
    // to pass before the value is read.
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, kZeverTestValid);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Connection test successful!");
    EXPECT_EQ(edited.Password, "Pa55word");
    // The flag marks a test under way and must be clear again on return; a flag left set would
    // look like work still running.
    EXPECT_FALSE(inProgress);
    EXPECT_EQ(server.RequestCount(), 1);
}

TEST_F(ZeverDialogsEndToEnd, CancelEndsATestAgainstAStalledServerAtOnce) {
    vantorel::test::ZeverTestServer server("", true);  // reads and never answers
    ASSERT_TRUE(server.Started());
    ZeverConnectionOptions options = server.Options();
    // The timeouts are far longer than the 10 s allowed below, so neither of them can end the call
    // in time and pass for the cancel. Thirty waits of 10 ms put the cancel at roughly 0.3 s.
    options.ConnectTimeoutMs = 60000;
    options.TransferTimeoutMs = 300000;
    MessageBoxRecorder boxes;
    ZeverSettings edited;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(RunZeverConnectionTestOnWorker(fields, edited, inProgress, options, Waiting(30)), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_GE(waits, 30);  // the window kept being served meanwhile
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_FALSE(inProgress);
}

TEST_F(ZeverDialogsEndToEnd, RefusedFieldsStartNoTest) {
    MessageBoxRecorder boxes;
    ZeverSettings edited;
    // Five characters, under the minimum of eight. The fields are checked before any connection is
    // made, so no server is started for this test.
    fields.Password = "short";
    EXPECT_EQ(RunZeverConnectionTestOnWorker(fields, edited, inProgress, {}, Waiting(0)), std::nullopt);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "The Password must be at least 8 characters.");
    // The wait step was not called once, so no worker was started and waited for.
    EXPECT_EQ(waits, 0);
}

TEST_F(ZeverDialogsEndToEnd, RangeUploadRunsOnAWorkerAndCountsCancelledDaysAsFailed) {
    TempFolder logFolder, dataFolder;
    // This server takes a request and gives no answer. The first block does not depend on it, as
    // without day files each day fails; the second block needs it for the stalled upload.
    vantorel::test::ZeverTestServer server("", true);
    ASSERT_TRUE(server.Started());
    ZeverUploadContext context;
    context.Zever.URL = "127.0.0.1";
    context.Zever.UserName = "animal.care";
    context.Zever.Password = "Pa55word";
    context.LogFolder = logFolder.Path();
    context.DataFolder = dataFolder.Path();
    context.Connection = server.Options();
    ZeverDailyUpload upload;
    const std::int64_t start = vantorel::test::LocalDate(2024, 3, 1);
    const std::int64_t end = vantorel::test::LocalDate(2024, 3, 3);
    ZeverSettings edited;
    {
        // No day files: each day fails at once, the worker ends by itself.
        MessageBoxRecorder boxes(platform::MessageBoxResult::Yes);
        EXPECT_EQ(RunZeverRangeUploadOnWorker(upload, context, start, end, 7, edited, Waiting(0)), 3);
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(boxes.Shown()[0].text, "This will upload summary data for 3 days.  Do you want to continue?");
        EXPECT_EQ(boxes.Shown()[1].text, "There were errors uploading data for 3 out of 3 dates.  Please see the "
                                         "transaction log for details.");
        // The range the user picked is kept in the edited settings even though all its days
        // failed.
        EXPECT_EQ(edited.startDate, start);
        EXPECT_EQ(edited.stopDate, end);
    }
    {
        // The first day's request stalls: Cancel ends it, and the days left
        // are not uploaded.
        for (const std::int64_t day : {start, end}) {
            DayFileHeader header;
            header.Date = day;
            header.StationID = 7;
            header.StationName = "Room 7";
            ASSERT_TRUE(WriteDayFile(MakeHistoryFileName(logFolder.Path(), 7, day), header, *MakeDayBuffer()));
        }
        MessageBoxRecorder boxes(platform::MessageBoxResult::Yes);
        const auto started = std::chrono::steady_clock::now();
        // All three days count as failed: the first is cut off in its request, and the other two
        // are not tried. The waits of the first block count towards the 100, so the cancel comes
        // after at most about a second.
        EXPECT_EQ(RunZeverRangeUploadOnWorker(upload, context, start, end, 7, edited, Waiting(100)), 3);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
        EXPECT_LE(server.RequestCount(), 1);  // the second day never went
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(boxes.Shown()[1].text, "There were errors uploading data for 3 out of 3 dates.  Please see the "
                                         "transaction log for details.");
    }
    {
        MessageBoxRecorder boxes(platform::MessageBoxResult::No);
        // The dates are exchanged. The check comes before the question, so the error is the sole
        // box shown, and -1 keeps a refusal apart from a count of failed days, which starts at 0.
        EXPECT_EQ(RunZeverRangeUploadOnWorker(upload, context, end, start, 7, edited, Waiting(0)), -1);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, "The end date cannot be earlier than the start date.");
    }
}

}  // namespace
