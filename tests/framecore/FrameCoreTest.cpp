// The main frame's toolkit-free work against a fake window: the rule for
// "this second", the acquisition tick, the device-change timer, the
// activity back-fill, the gap fill, the frame timers against a settable
// clock, the day series and day navigation, and monitoring on the simulated
// DAQ.

#include "framecore/MainFrameCore.h"

#include "framecore/StationIdentity.h"
#include "framecore/Utility.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "records/DayFile.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/framecore/FakeFrame.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using vantorel::test::InstalledClock;
using vantorel::test::LocalDate;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::SimulatedHardwareScope;
using vantorel::test::TempHome;
using vantorel::test::FakeFrame;
using vantorel::test::ScopedTimeZone;

namespace {

// A station with an ID: a station without one writes no day file.
struct FrameCore : ::testing::Test {
    FrameCore() { WriteStationInfo(StationInfo{5, "Room 5", "Test Facility"}); }
    TempHome home;
    MessageBoxRecorder messages;
};

}  // namespace

TEST(FrameSecondRule, TheAcquisitionAndTheIdleTimerShareOneRuleForThisSecond) {
    g_nLastSecond = 0;
    int second = -1;
    EXPECT_TRUE(IsNewSecond(100.7f, &second));
    EXPECT_EQ(second, 100);
    EXPECT_FALSE(IsNewSecond(100.95f, &second));  // still second 100: a stop zeroes nothing
    EXPECT_TRUE(IsNewSecond(101.02f, &second));
    EXPECT_EQ(second, 101);
    // The last moments of the day stay in its last second, never second 0.
    EXPECT_TRUE(IsNewSecond(86399.6f, &second));
    EXPECT_EQ(second, 86399);
    EXPECT_FALSE(IsNewSecond(86399.99f, &second));
    EXPECT_TRUE(IsNewSecond(0.2f, &second));
    EXPECT_EQ(second, 0);
}

TEST(FrameAcquisitionTick, WaitTable) {
    struct Case {
        std::int64_t elapsed;
        int wait;
    };
    for (const Case c : {Case{0, 100}, Case{40, 60}, Case{89, 11}, Case{90, 10}, Case{95, 5}, Case{96, 50},
                         Case{250, 50}}) {
        EXPECT_EQ(AcquisitionTickWait(c.elapsed), c.wait) << c.elapsed;
    }
}

TEST_F(FrameCore, TheAcquisitionTickRunsStepsAtOnceOnlyWhileLittleTimeRemains) {
    InstalledClock clock(LocalDate(2026, 3, 2, 10, 0, 0));
    struct Case {
        std::vector<int> stepMs;
        int steps;
        int rearm;
    };
    // 40 ms: one step, then 60 ms. 92 ms: a second step at once (8 ms would
    // remain), which makes 184 ms: 50 ms. 91 + 2 + 10: steps run at once while
    // the total stays within 90..95 ms.
    for (const Case& c : {Case{{40}, 1, 60}, Case{{92, 92}, 2, 50}, Case{{96}, 1, 50}, Case{{91, 2, 10}, 3, 50}}) {
        FakeFrame frame;
        platform::SettableClock settable(LocalDate(2026, 3, 2, 10, 0, 0));
        platform::ScopedClock installed(settable);
        frame.clock = &settable;
        frame.stepMs = c.stepMs;
        frame.m_bIsRunning = true;
        frame.OnTimer(IDT_ACQUISITION);
        EXPECT_EQ(frame.steps, c.steps) << c.stepMs[0];
        ASSERT_TRUE(frame.timers.count(IDT_ACQUISITION)) << c.stepMs[0];
        EXPECT_EQ(frame.timers[IDT_ACQUISITION], c.rearm) << c.stepMs[0];
        frame.m_bIsRunning = false;
    }
}

TEST_F(FrameCore, DeviceChangesDropThePortOnlyWhileStoppedAndNotStarting) {
    FakeFrame frame;
    frame.m_PSoundIn = std::make_unique<TSoundInput>(0, PORT_ASIO);
    frame.m_bIsRunning = true;
    frame.OnDeviceChange();
    EXPECT_EQ(frame.timers.count(IDT_DEVICE_CHANGE), 0u);
    // A timer that was armed before the start fires while monitoring runs:
    // the running monitor keeps its port.
    frame.OnTimer(IDT_DEVICE_CHANGE);
    EXPECT_NE(frame.m_PSoundIn, nullptr);

    frame.m_bIsRunning = false;
    frame.OnDeviceChange();
    EXPECT_EQ(frame.timers[IDT_DEVICE_CHANGE], 1500);
    frame.OnTimer(IDT_DEVICE_CHANGE);
    EXPECT_EQ(frame.m_PSoundIn, nullptr);
    EXPECT_EQ(frame.timers.count(IDT_DEVICE_CHANGE), 0u);
}

TEST_F(FrameCore, TheIdleTimerRecordsActivitiesWithoutTouchingAMeasuredSecond) {
    InstalledClock clock(LocalDate(2026, 3, 2, 0, 1, 40));  // second 100
    FakeFrame frame;
    HistoryDayBuffer& today = *frame.m_History.m_HistoryToday;
    // The acquisition recorded second 100 at 100.7 s and monitoring stopped.
    g_nLastSecond = 0;
    clock.Advance(700);
    int second = 0;
    ASSERT_TRUE(IsNewSecond(GetTimeOfDaySeconds(), &second));
    today[100].Spl = 55.0f;
    frame.m_History.m_nRunningActivities = ActivityCleaning;
    clock.Advance(200);  // 100.9 s
    frame.OnTimer(IDT_IDLE_SECOND);
    EXPECT_EQ(today[100].Spl, 55.0f);
    clock.Advance(200);  // 101.1 s
    frame.OnTimer(IDT_IDLE_SECOND);
    EXPECT_EQ(today[101].Activity, ActivityCleaning);
    EXPECT_EQ(today[101].Spl, 0.0f);
    // The idle record of 101.6 s leaves 102 free for the start at 102.2 s.
    clock.Advance(500);
    frame.OnTimer(IDT_IDLE_SECOND);
    clock.Advance(600);
    ASSERT_TRUE(IsNewSecond(GetTimeOfDaySeconds(), &second));
    EXPECT_EQ(second, 102);
    // While monitoring runs the idle timer does nothing.
    frame.m_bIsRunning = true;
    clock.Advance(1000);
    frame.OnTimer(IDT_IDLE_SECOND);
    EXPECT_EQ(today[103].Activity, 0);
    frame.m_bIsRunning = false;
}

TEST_F(FrameCore, TheStartBackFillsActivitiesAfterTheLastOneRecorded) {
    InstalledClock clock(LocalDate(2026, 3, 2, 0, 1, 40));  // second 100
    FakeFrame frame;
    HistoryDayBuffer& today = *frame.m_History.m_HistoryToday;
    today[50].Activity = ActivityCleaning;
    frame.m_History.m_nRunningActivities = ActivityFoodWaterHealth;
    SimulatedHardwareScope hardware({{"VANTOREL_SIM_DAQ", "none"}});
    EXPECT_FALSE(frame.StartInput());
    EXPECT_EQ(today[50].Activity, ActivityCleaning);  // the last recorded second keeps its own
    for (int s : {51, 75, 104}) EXPECT_EQ(today[static_cast<std::size_t>(s)].Activity, ActivityFoodWaterHealth) << s;
    EXPECT_EQ(today[105].Activity, 0);
    EXPECT_EQ(today[49].Activity, 0);

    // Nothing recorded yet: from midnight.
    ClearDayBuffer(today);
    EXPECT_FALSE(frame.StartInput());
    EXPECT_EQ(today[0].Activity, ActivityFoodWaterHealth);
    EXPECT_EQ(today[104].Activity, ActivityFoodWaterHealth);

    // A failed start leaves no thread of its own.
    EXPECT_FALSE(frame.m_AlertQueue.IsRunning());
    EXPECT_FALSE(frame.m_EnvSensors.IsPolling());
    EXPECT_EQ(frame.timers.count(IDT_AUTO_SCROLL), 0u);
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown().back().text, MainFrameCore::kCannotOpenDAQText);
}

// The frame as the program builds it, with the installed settings, posts a
// humidity alert only strictly beyond its thresholds: each stored second runs
// the decision, and the alert lands in the frame's own queue.
TEST_F(FrameCore, StoredSecondsPostHumidityAlertsOnlyStrictlyBeyondTheInstalledThresholds) {
    InstalledClock clock(LocalDate(2026, 3, 2, 10, 0, 0));
    FakeFrame frame;
    const AlertChannelConfig& humidity = frame.m_AlertConfig[1];
    ASSERT_EQ(humidity.Enable, 1);
    ASSERT_FLOAT_EQ(humidity.ThresholdMax, 70.0f);
    ASSERT_FLOAT_EQ(humidity.ThresholdMin, 30.0f);
    ASSERT_EQ(humidity.HoldOffSecs, 300);
    ASSERT_EQ(humidity.ThresholdDurationSecs, 1);
    // Each row at its own second, 400 s apart so that the hold-off of an
    // alert has run out; the seconds between are well inside the band.
    struct Row {
        float rh;
        std::int16_t type;  // 0: none
    };
    const Row rows[] = {{70.0f, 0}, {70.1f, AlertTypeHighHumidity}, {30.0f, 0}, {29.9f, AlertTypeLowHumidity}};
    const int first = 36000;
    std::vector<std::int16_t> expected;
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        for (int s = first + 400 * i; s < first + 400 * (i + 1); ++s) {
            SecondValues v;
            v.Channel[0].TemperatureF = 72.0f;
            v.Channel[0].Humidity = s == first + 400 * i ? rows[i].rh : 50.0f;
            v.Channel[0].Lux = 100.0f;
            ASSERT_TRUE(frame.m_History.StoreSecondSample(s, &v));
        }
        if (rows[i].type != 0) expected.push_back(rows[i].type);
        ASSERT_EQ(frame.m_AlertQueue.GetWriteIndex(), static_cast<int>(expected.size())) << rows[i].rh;
    }
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(frame.m_AlertQueue.GetSlot(static_cast<int>(k)).Type, expected[k]);
        EXPECT_EQ(frame.m_AlertQueue.GetSlot(static_cast<int>(k)).Status, AlertQueueQueued);
    }
}

TEST_F(FrameCore, ATimerThatFiresDuringTheStartsMessagesKeepsThePort) {
    SimulatedHardwareScope hardware;
    FakeFrame frame;
    frame.m_Calibration[0].CalCreateMode = 0;
    frame.m_Calibration[0].PctFullScale = -1.0f;  // warns: a message box runs its own loop
    platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest&) {
        frame.OnTimer(IDT_DEVICE_CHANGE);
        return platform::MessageBoxResult::Ok;
    });
    EXPECT_TRUE(frame.StartInput());
    EXPECT_NE(frame.m_PSoundIn, nullptr);
    EXPECT_TRUE(frame.IsRunning());
    frame.StopInput();
    platform::SetMessageBoxHandler({});
}

TEST_F(FrameCore, StartFormatIsTheDAQsWholeFormat) {
    struct Case {
        const char* daq;
        std::int32_t type;
        std::int32_t rate;
    };
    for (const Case c : {Case{"v2", 0, 192000}, Case{"acoustic", 1, 48000}}) {
        SimulatedHardwareScope hardware({{"VANTOREL_SIM_DAQ", c.daq}});
        FakeFrame frame;
        frame.m_nInputDeviceType = c.type;
        frame.m_ProcessingSettings.Format.Set(44100, 2, 2);  // a loaded 16-bit format
        ASSERT_TRUE(frame.StartInput()) << c.daq;
        EXPECT_EQ(frame.m_ProcessingSettings.Format.SamplingRate, c.rate);
        EXPECT_EQ(frame.m_ProcessingSettings.Format.BytesPerSample, 3);
        EXPECT_EQ(frame.m_ProcessingSettings.Format.BitsPerSample, 24);
        EXPECT_EQ(frame.m_ProcessingSettings.Format.MaxValue, 8388607);
        frame.StopInput();
    }
}

// The configuration keeps whatever offset it holds; the monitoring start
// hands it to the sensors, which take it only below 10 degrees either way.
TEST_F(FrameCore, AConfiguredTemperatureOffsetReachesTheSensorsOnlyBelowTenDegrees) {
    SimulatedHardwareScope hardware({{"VANTOREL_SIM_TEMP_C", "22.5"}});  // 72.5 F
    const fs::path file = home.Path() / "offset.cfg";
    const struct {
        const char* stored;
        float offsetF;
        bool taken;
    } cases[] = {
        {"9.9999", 9.9999f, true},
        {"10.0", 10.0f, false},
        {"-10.0", -10.0f, false},
        {"-9.9999", -9.9999f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        FakeFrame frame;
        vantorel::test::WriteBytes(file, std::string("[Environmental]\nTemperatureOffsetF=") + c.stored + "\n");
        ASSERT_TRUE(frame.LoadConfiguration(file, false));
        EXPECT_EQ(frame.m_fTemperatureOffsetF, c.offsetF);
        ASSERT_TRUE(frame.StartInput());
        frame.StopInput();
        frame.m_EnvSensors.PollOnce();
        EXPECT_EQ(frame.m_EnvSensors.GetTemperatureF(), static_cast<float>(72.5) + (c.taken ? c.offsetF : 0.0f));
    }
}

TEST_F(FrameCore, OneChannelWithBothChannelsAskedForAnalysesOnlyTheLeft) {
    SimulatedHardwareScope hardware;
    FakeFrame frame;
    frame.m_ProcessingSettings.Format.Set(192000, 1, 3);
    frame.m_ProcessingSettings.FFTsize = 8192;
    ASSERT_TRUE(frame.StartInput());
    frame.m_ProcessingSettings.ChannelProcessing = 2;
    EXPECT_EQ(frame.m_PSpectralData[1], nullptr);
    EXPECT_EQ(frame.m_PSpectralData[3], nullptr);
    for (int i = 0; i < 40 && frame.m_nUpdateCount < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        frame.AcquisitionStep();
    }
    EXPECT_GE(frame.m_nUpdateCount, 2);
    frame.StopInput();
}

TEST_F(FrameCore, TimerTablesAgainstTheClock) {
    ScopedTimeZone zone("Europe/Berlin");
    struct Case {
        int hour, minute;
        bool writes;
    };
    // Timer 106: a write at any time of the day, around midnight too.
    for (const Case c : {Case{12, 0, true}, Case{23, 50, true}, Case{23, 55, true}, Case{0, 5, true},
                         Case{0, 10, true}}) {
        InstalledClock clock(LocalDate(2026, 3, 2, c.hour, c.minute, 0));
        FakeFrame frame;
        frame.m_History.OpenToday();
        const fs::path file = frame.m_History.GetHistoryFileName(platform::CurrentTime());
        fs::remove(file);  // the last case's frame wrote it as it went
        (*frame.m_History.m_HistoryToday)[10].Spl = 50.0f;
        frame.m_History.MarkHistoryDataChanged();
        frame.OnTimer(IDT_HISTORY_SAVE);
        frame.m_History.WaitForBackgroundWork();
        EXPECT_EQ(fs::exists(file), c.writes) << c.hour << ":" << c.minute;
    }

    // Timer 107: today's file is not copied from 23:51:00 to 00:09:59, when
    // the day turns; yesterday's final file goes from 00:11:00 to 00:29:59.
    struct CopyCase {
        int hour, minute, second;
        bool today, yesterday;
    };
    const fs::path net = home.Path() / "Net";
    for (const CopyCase c : {CopyCase{23, 50, 59, true, false}, CopyCase{23, 51, 0, false, false},
                             CopyCase{0, 9, 59, false, false}, CopyCase{0, 10, 0, true, false},
                             CopyCase{0, 10, 59, true, false}, CopyCase{0, 11, 0, true, true},
                             CopyCase{0, 29, 59, true, true}, CopyCase{0, 30, 0, true, false}}) {
        SCOPED_TRACE(platform::Format("%02d:%02d:%02d", c.hour, c.minute, c.second));
        InstalledClock clock(LocalDate(2026, 3, 2, c.hour, c.minute, c.second));
        FakeFrame frame;
        fs::remove_all(net);
        fs::create_directories(net);
        frame.m_Paths.EnableNetworkLog = 1;
        frame.m_Paths.NetworkLogFolder = net;
        frame.ApplySettingsToHistoryForTest();
        const std::int64_t now = platform::CurrentTime();
        const fs::path today = frame.m_History.GetHistoryFileName(now);
        const fs::path yesterday = frame.m_History.GetHistoryFileName(AddCalendarDays(now, -1));
        vantorel::test::WriteBytes(today, "today");
        vantorel::test::WriteBytes(yesterday, "yesterday");
        frame.OnTimer(IDT_NETWORK_COPY);
        frame.m_History.WaitForBackgroundWork();
        EXPECT_EQ(fs::exists(net / today.filename()), c.today);
        EXPECT_EQ(fs::exists(net / yesterday.filename()), c.yesterday);
    }

    // Timer 113: the upload of yesterday in the hour from 01:00, with the
    // automatic upload on (the transaction log records the attempt).
    for (const Case c : {Case{1, 30, true}, Case{14, 0, false}}) {
        InstalledClock clock(LocalDate(2026, 3, 2, c.hour, c.minute, 0));
        FakeFrame frame;
        frame.m_Zever.AutoUpload = 1;
        const fs::path log = frame.m_szDataFolder / "ZadurovTransactionLog.txt";
        fs::remove(log);
        frame.OnTimer(IDT_DAILY_UPLOAD);
        frame.m_Upload.WaitForWorker();
        EXPECT_EQ(fs::exists(log), c.writes) << c.hour;
        frame.m_Zever.AutoUpload = 0;
        frame.OnTimer(IDT_DAILY_UPLOAD);
    }
}

TEST_F(FrameCore, RevertAndAutoScrollTimers) {
    InstalledClock clock(LocalDate(2026, 3, 2, 10, 0, 0));
    FakeFrame frame;
    frame.m_bEnableRevertToActivity = 1;
    frame.m_nRevertToActivityTimeoutSecs = 45;
    frame.m_nDisplayMode = DisplayModeTimeHistory;
    frame.RestartRevertToActivityTimer();
    EXPECT_EQ(frame.timers[IDT_REVERT_TO_ACTIVITY], 45000);
    frame.OnTimer(IDT_REVERT_TO_ACTIVITY);
    EXPECT_EQ(frame.activitiesShown, 1);
    frame.OnTimer(IDT_REVERT_TO_ACTIVITY);  // already on the Activities screen
    EXPECT_EQ(frame.activitiesShown, 1);
    frame.m_bEnableRevertToActivity = 0;
    frame.RestartRevertToActivityTimer();
    EXPECT_EQ(frame.timers.count(IDT_REVERT_TO_ACTIVITY), 0u);

    // Auto-scroll: the present three quarters of the way across the span.
    frame.m_bEnableAutoScroll = 1;
    frame.m_nAutoScrollTimeSpanMinutes = 60;
    frame.m_nDisplayMode = DisplayModeTimeHistory;
    frame.OnTimer(IDT_AUTO_SCROLL);
    EXPECT_TRUE(frame.windows.empty());  // not while stopped
    frame.m_bIsRunning = true;
    frame.m_History.m_tHistoryShown = platform::CurrentTime();
    frame.OnTimer(IDT_AUTO_SCROLL);
    ASSERT_EQ(frame.windows.size(), 1u);
    EXPECT_FLOAT_EQ(frame.windows[0].first, 36000.0f - 2700.0f);
    EXPECT_FLOAT_EQ(frame.windows[0].second, 36000.0f + 900.0f);
    EXPECT_FLOAT_EQ(frame.m_fHistoryWindowStart, 33300.0f);
    frame.m_bIsRunning = false;
}

TEST_F(FrameCore, HopSizeAndSamplesPerUpdate) {
    FakeFrame frame;
    struct Case {
        std::int16_t overlap;
        std::int32_t fft;
        int hop;
    };
    for (const Case c : {Case{50, 8192, 4096}, Case{100, 8192, 1}, Case{75, 65536, 16384}, Case{0, 1024, 1024}}) {
        frame.m_ProcessingSettings.OverlapPercent = c.overlap;
        frame.m_ProcessingSettings.FFTsize = c.fft;
        EXPECT_EQ(frame.GetHopSize(), c.hop) << c.overlap;
    }
    frame.m_ProcessingSettings.Format.Set(192000, 2, 3);
    frame.m_ProcessingSettings.DelayTimeMsec = 1.5f;
    EXPECT_EQ(frame.GetSamplesPerUpdate(), 288u);
    EXPECT_EQ(frame.m_ProcessingSettings.DelaySamples, 288);
}

TEST_F(FrameCore, DaySeriesFollowTheDisplayUnits) {
    FakeFrame frame;
    auto buffer = MakeDayBuffer();
    (*buffer)[7].TempF = 212.0f;
    (*buffer)[7].VibMilliG = 12.5f;
    (*buffer)[7].VelUms = 300.0f;
    (*buffer)[7].Activity = ActivityCleaning | ActivityOther;
    (*buffer)[7].Lux = 100000.0f;
    frame.m_nTemperatureUnits = 1;
    ASSERT_TRUE(frame.LoadDaySeries(buffer.get()));
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[0]->GetSampleValue(7, false), 10000.0f);
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[4]->GetSampleValue(7, false), 1250.0f);
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[5]->GetSampleValue(7, false), 36.0f);
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[2]->GetSampleValue(7, false), 8388607.0f);  // held, not wrapped

    // The acceleration is shown in the accelerometer's own unit. Calibrated
    // in m/s^2 (unit code 18) the stored milli-g become m/s^2, 1 milli-g =
    // 0.00980665 m/s^2: 250 milli-g = 2.4516625 m/s^2, x 100 = 245.166,
    // truncated 245. Every other code (20 is milli-g) keeps milli-g:
    // 250 x 100 = 25000.
    (*buffer)[8].VibMilliG = 250.0f;
    struct UnitRow {
        std::int32_t refUnits;
        float series;
    };
    for (const UnitRow row : {UnitRow{18, 245.0f}, UnitRow{17, 25000.0f}, UnitRow{19, 25000.0f},
                              UnitRow{20, 25000.0f}}) {
        frame.m_Calibration[1].RefUnits = row.refUnits;
        ASSERT_TRUE(frame.LoadDaySeries(buffer.get()));
        EXPECT_FLOAT_EQ(frame.m_PHistorySeries[4]->GetSampleValue(8, false), row.series) << row.refUnits;
    }
    frame.m_Calibration[1].RefUnits = 20;

    // Celsius only for unit 1: 212 F = 100 C gives 10000 (above); 0 and 2
    // keep Fahrenheit, 21200. Values are truncated towards zero: 0 F =
    // (0 - 32) x 5 / 9 = -17.777... C, x 100 = -1777.7..., held as -1777.
    for (const std::int16_t units : {0, 2}) {
        frame.m_nTemperatureUnits = units;
        ASSERT_TRUE(frame.LoadDaySeries(buffer.get()));
        EXPECT_FLOAT_EQ(frame.m_PHistorySeries[0]->GetSampleValue(7, false), 21200.0f) << units;
    }
    frame.m_nTemperatureUnits = 1;
    ASSERT_TRUE(frame.LoadDaySeries(buffer.get()));
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[0]->GetSampleValue(9, false), -1777.0f);

    // The velocity display replaces the vibration series only.
    frame.m_SeriesOptions[4].VibrationDisplayMode = 1;
    frame.m_nTemperatureUnits = 0;
    ASSERT_TRUE(frame.LoadDaySeries(buffer.get()));
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[4]->GetSampleValue(7, false), 30000.0f);
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[0]->GetSampleValue(7, false), 21200.0f);
    // Only modes 0 and 1 fill the vibration series; mode 2 leaves it as it
    // was while the other series load.
    (*buffer)[7].VelUms = 400.0f;
    (*buffer)[7].TempF = 100.0f;
    frame.m_SeriesOptions[4].VibrationDisplayMode = 2;
    ASSERT_TRUE(frame.LoadDaySeries(buffer.get()));
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[4]->GetSampleValue(7, false), 30000.0f);
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[0]->GetSampleValue(7, false), 10000.0f);
    EXPECT_FALSE(frame.LoadDaySeries(nullptr));
    // Redraws in the order noise, vibration, temperature, humidity, light, activity.
    frame.recalculated.clear();
    frame.RedrawHistoryPlots();
    EXPECT_EQ(frame.recalculated, (std::vector<int>{3, 4, 0, 1, 2, 5}));
}

// The series hold hundredths: a calibrated read gives the value itself.
TEST_F(FrameCore, DaySeriesAreDaysOfTwentyFourBitHundredths) {
    FakeFrame frame;
    const char* const labels[] = {"Temp (C)", "Humidity (%)", "Lux", "Noise (SPL)", "Vibration (milli-g)"};
    for (int i = 0; i < kHistorySeries; ++i) {
        SCOPED_TRACE(i);
        const SampleBuffer& series = *frame.m_PHistorySeries[static_cast<std::size_t>(i)];
        EXPECT_EQ(series.GetLength(), 86400u);
        EXPECT_EQ(series.GetFormat().BytesPerSample, 3);
        CalibrationRecord calibration;
        series.GetEngineeringUnits(calibration);
        if (i == HistorySeriesActivity) {
            EXPECT_EQ(calibration.IsEnabled, 0);
            continue;
        }
        EXPECT_EQ(calibration.IsEnabled, 1);
        EXPECT_EQ(FieldText(calibration.LabelLinear), labels[i]);
        EXPECT_EQ(FieldText(calibration.LabelLog), "");
        EXPECT_EQ(calibration.RefUnits, 4);
        EXPECT_FLOAT_EQ(calibration.RefLevel, 1.0f);
        EXPECT_EQ(calibration.RefType, 0);
        EXPECT_EQ(calibration.LabelType, 0);
        EXPECT_NEAR(calibration.PctFullScale, 0.1414214f, 1e-7f);  // sqrt(2) / 10
    }
    // 61.27 dB enters as 6127, which reads back calibrated as 61.27.
    auto day = MakeDayBuffer();
    (*day)[5].Spl = 61.27f;
    ASSERT_TRUE(frame.LoadDaySeries(day.get()));
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[3]->GetSampleValue(5, false), 6127.0f);
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[3]->GetSampleValue(5, true), 61.27f);
}

// A second stored live and the same day reloaded give the vibration series
// the same value, here with an accelerometer calibrated in m/s^2: a peak of
// 9.80665 m/s^2 is recorded as 1000 milli-g (9.80665 x 1000 / 9.80665), and
// the series shows 980 (9.80665 x 100 = 980.665, truncated) both ways.
TEST_F(FrameCore, ALiveSecondAndItsReloadFillTheVibrationSeriesAlike) {
    InstalledClock clock(LocalDate(2026, 3, 2, 10, 0, 0));
    FakeFrame frame;
    frame.m_Calibration[1].RefUnits = 18;
    frame.m_SeriesOptions[4].VibrationDisplayMode = 0;
    frame.ApplySettingsToHistoryForTest();
    frame.m_History.OpenToday();
    SecondValues values;
    values.Channel[1].PeakLevel = 9.80665f;
    ASSERT_TRUE(frame.m_History.StoreSecondSample(36000, &values));
    EXPECT_FLOAT_EQ((*frame.m_History.m_HistoryToday)[36000].VibMilliG, 1000.0f);
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[4]->GetSampleValue(36000, false), 980.0f);
    frame.m_PHistorySeries[4]->ClearSamples();
    ASSERT_TRUE(frame.LoadDaySeries(frame.m_History.m_HistoryToday.get()));
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[4]->GetSampleValue(36000, false), 980.0f);
}

// The first second of a new day shows the whole new day, 0 to 86400 s, on
// every plot.
TEST_F(FrameCore, ANewDayShowsTheWholeDay) {
    InstalledClock clock(LocalDate(2026, 3, 2, 23, 59, 50));
    FakeFrame frame;
    frame.m_History.OpenToday();
    frame.SetHistoryTimeWindow(3600.0f, 7200.0f);
    clock.Set(LocalDate(2026, 3, 3, 0, 0, 1));
    SecondValues values;
    ASSERT_TRUE(frame.m_History.StoreSecondSample(1, &values));
    ASSERT_FALSE(frame.windows.empty());
    EXPECT_EQ(frame.windows.back(), std::make_pair(0.0f, 86400.0f));
    EXPECT_FLOAT_EQ(frame.m_fHistoryWindowStart, 0.0f);
    EXPECT_FLOAT_EQ(frame.m_fHistoryWindowEnd, 86400.0f);
}

TEST_F(FrameCore, DayNavigationStepsByCalendarDayAndTodayIsTheLiveBuffer) {
    ScopedTimeZone zone("Europe/London");
    // The day after the spring change (31 March 2024 has 23 hours).
    InstalledClock clock(LocalDate(2024, 4, 1, 0, 30, 0));
    FakeFrame frame;
    frame.m_History.OpenToday();
    (*frame.m_History.m_HistoryToday)[5].Spl = 61.0f;
    frame.ShowHistoryDate(platform::CurrentTime());
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[3]->GetSampleValue(5, false), 6100.0f);

    frame.ShowPreviousHistoryDay();
    const std::tm previous = platform::LocalTime(frame.m_History.m_tHistoryShown);
    EXPECT_EQ(previous.tm_mday, 31);
    EXPECT_EQ(previous.tm_mon, 2);
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[3]->GetSampleValue(5, false), 0.0f);  // no file: an empty day
    EXPECT_TRUE(frame.IsShownDayReadCompletely());  // writing it loses nothing

    // A file with rows after a blank line: the rows are not in the buffer.
    const auto path = frame.m_History.GetHistoryFileName(AddCalendarDays(platform::CurrentTime(), -2));
    DayFileHeader header;
    header.Date = AddCalendarDays(platform::CurrentTime(), -2);
    ASSERT_TRUE(WriteDayFile(path, header, *MakeDayBuffer()));
    std::string bytes = vantorel::test::ReadBytes(path);
    const std::size_t row = bytes.find("\r\n", bytes.find("TIME, SPL")) + 2;
    bytes.insert(bytes.find("\r\n", row) + 2, "\r\n");
    vantorel::test::WriteBytes(path, bytes);
    frame.ShowPreviousHistoryDay();
    EXPECT_EQ(platform::LocalTime(frame.m_History.m_tHistoryShown).tm_mday, 30);
    EXPECT_FALSE(frame.IsShownDayReadCompletely());
    frame.ShowNextHistoryDay();
    frame.ShowNextHistoryDay();
    EXPECT_EQ(platform::LocalTime(frame.m_History.m_tHistoryShown).tm_mday, 1);
    EXPECT_TRUE(frame.IsShownDayReadCompletely());
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[3]->GetSampleValue(5, false), 6100.0f);
}

TEST_F(FrameCore, TheShutDownJoinsEveryWorkerAndWritesTheDay) {
    SimulatedHardwareScope hardware;
    auto frame = std::make_unique<FakeFrame>();
    ASSERT_TRUE(frame->StartInput());
    (*frame->m_History.m_HistoryToday)[3].Spl = 40.0f;
    frame->m_History.MarkHistoryDataChanged();
    const fs::path file = frame->m_History.GetHistoryFileName(platform::CurrentTime());
    frame->ShutDown();
    EXPECT_FALSE(frame->m_AlertQueue.IsRunning());
    EXPECT_FALSE(frame->m_EnvSensors.IsPolling());
    EXPECT_TRUE(frame->timers.empty());
    auto read = MakeDayBuffer();
    EXPECT_TRUE(ReadHistoryDataFile(file, *read).Opened);
    EXPECT_FLOAT_EQ((*read)[3].Spl, 40.0f);
}

TEST_F(FrameCore, MonitoringAcrossMidnightWritesTheEndingDayUnderItsOwnDate) {
    SimulatedHardwareScope hardware;
    InstalledClock clock(LocalDate(2026, 3, 2, 23, 59, 52));
    FakeFrame frame;
    frame.m_ProcessingSettings.Format.Set(192000, 2, 3);
    frame.m_ProcessingSettings.FFTsize = 8192;  // the day's seconds, not the analysis, are tested here
    frame.m_History.OpenToday();
    const fs::path ending = frame.m_History.GetHistoryFileName(platform::CurrentTime());
    ASSERT_TRUE(frame.StartInput());
    // The simulated DAQ delivers in real time; the clock moves with it.
    for (int step = 0; step < 150; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        clock.Advance(100);
        frame.AcquisitionStep();
    }
    const fs::path started = frame.m_History.GetHistoryFileName(platform::CurrentTime());
    frame.StopInput();
    ASSERT_NE(ending, started);

    auto day = MakeDayBuffer();
    ASSERT_TRUE(ReadHistoryDataFile(ending, *day).Ok) << ending;
    // The last seconds of the ending day are measured (the closing seconds
    // repeat the last one), and nothing of the new day landed in it.
    EXPECT_NE((*day)[86395].Spl, 0.0f);
    EXPECT_NE((*day)[86399].Spl, 0.0f);
    EXPECT_EQ((*day)[0].Spl, 0.0f);
    auto next = MakeDayBuffer();
    ASSERT_TRUE(ReadHistoryDataFile(started, *next).Ok) << started;
    int measured = 0;
    for (int s = 0; s < 10; ++s) measured += (*next)[static_cast<std::size_t>(s)].Spl != 0.0f;
    EXPECT_GE(measured, 4);
}

// A gap of more than 1.01 s and less than 2 s since the last second's record
// (one second missed), or of more than 2 s and less than 3 s (two missed),
// gives the missed seconds the new second's record; 1.01 s, 2 s and 3 s
// exactly fill nothing. Only seconds 1..86395 are filled: second 0 and the
// closing seconds belong to the end of the day.
TEST_F(FrameCore, MissedSecondsTakeTheNewSecondsRecordWithinTheGapBounds) {
    SimulatedHardwareScope hardware;
    platform::SettableClock clock(LocalDate(2026, 3, 2, 0, 0, 5));
    platform::ScopedClock installed(clock);
    FakeFrame frame;
    frame.m_ProcessingSettings.Format.Set(192000, 2, 3);
    frame.m_ProcessingSettings.FFTsize = 8192;
    frame.m_History.OpenToday();
    ASSERT_TRUE(frame.StartInput());
    // The filled record converts the acceleration as the store does.
    frame.m_Calibration[1].RefUnits = 18;
    frame.ApplySettingsToHistoryForTest();
    frame.m_History.m_nRunningActivities = ActivityCleaning;
    HistoryDayBuffer& today = *frame.m_History.m_HistoryToday;
    struct Row {
        int second, ms;     // the new second's time of day
        float last;         // when the last record was made
        int filledFrom;     // seconds filledFrom..second-1 filled, the rest before it not
    };
    // With time 5.0, 5.0 - 3.99f is exactly 1.01f, and 5.0 - 3.0 exactly 2.
    const Row rows[] = {
        {5, 0, 4.0f, 5},    // 1 s: no second missed
        {5, 0, 3.99f, 5},   // 1.01 s
        {5, 0, 3.98f, 4},   // 1.02 s: one
        {5, 0, 3.01f, 4},   // 1.99 s
        {5, 0, 3.0f, 5},    // 2 s: none
        {5, 0, 2.99f, 3},   // 2.01 s: two
        {5, 0, 2.01f, 3},   // 2.99 s
        {5, 0, 2.0f, 5},    // 3 s: none
        {2, 500, 0.0f, 1},  // 2.5 s: second 1 is filled, second 0 not
        {1, 500, 0.0f, 1},  // 1.5 s: second 0 is not filled
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::Format("second %d.%03d, last record %.2f", row.second, row.ms,
                                      static_cast<double>(row.last)));
        clock.Set(LocalDate(2026, 3, 2, 0, 0, row.second), row.ms);
        ClearDayBuffer(today);
        g_nLastSecond = -1;
        g_fLastSecondTime = row.last;
        ASSERT_TRUE(vantorel::test::WaitUntil([&frame] { return frame.AcquisitionStep(); }, false));
        const HistoryRecord stored = today[static_cast<std::size_t>(row.second)];
        ASSERT_NE(stored.Spl, 0.0f);
        ASSERT_EQ(stored.Activity, ActivityCleaning);
        for (int s = 0; s < row.second; ++s) {
            EXPECT_EQ(today[static_cast<std::size_t>(s)], s >= row.filledFrom ? stored : HistoryRecord{}) << s;
        }
    }

    // Two missed before 23:59:57, which ends the day: 23:59:55 is filled,
    // 23:59:56 not, and the end of the day repeats that empty second.
    clock.Set(LocalDate(2026, 3, 2, 23, 59, 57));
    ClearDayBuffer(today);
    g_nLastSecond = -1;
    g_fLastSecondTime = 86394.5f;
    ASSERT_TRUE(vantorel::test::WaitUntil([&frame] { return frame.AcquisitionStep(); }, false));
    EXPECT_NE(today[86395].Spl, 0.0f);
    EXPECT_EQ(today[86396], HistoryRecord{});
    EXPECT_EQ(today[86399], HistoryRecord{});
    EXPECT_EQ(today[86394], HistoryRecord{});
    frame.StopInput();
}

TEST_F(FrameCore, TheChainPicksEachWindowsCorrectionAndThePerSecondScales) {
    FakeFrame frame;
    frame.m_ProcessingSettings.Format.Set(192000, 2, 3);
    frame.m_ProcessingSettings.FFTsize = 8192;
    struct Case {
        std::int16_t freqScale;
        std::uint8_t density;
        std::uint16_t mode;
    };
    for (const Case c : {Case{2, 0, TSmoothing::EnergyCorrection}, Case{0, 1, TSmoothing::EnergyCorrection},
                         Case{1, 0, TSmoothing::AmplitudeCorrection}, Case{0, 0, TSmoothing::AmplitudeCorrection}}) {
        frame.m_Scaling[0].FreqScaleType = c.freqScale;
        frame.m_Scaling[0].SpectralDensityFlag = c.density;
        frame.BuildProcessingChain();
        ASSERT_NE(frame.m_PSmoothing[0], nullptr);
        EXPECT_EQ(frame.m_PSmoothing[0]->GetCorrectionMode(), c.mode) << c.freqScale << " " << int(c.density);
    }
    // The per-second analysers: the sound level in dB, the vibration in
    // linear units, whatever the display shows.
    frame.m_Scaling[0].AmpScaleType = 0;
    frame.m_Scaling[1].AmpScaleType = 1;
    frame.BuildProcessingChain();
    EXPECT_EQ(frame.m_PSpectralData[2]->GetAmpScaleType(), 1);
    EXPECT_EQ(frame.m_PSpectralData[3]->GetAmpScaleType(), 0);
    EXPECT_EQ(frame.m_PSpectralData[0]->GetAmpScaleType(), 0);
    EXPECT_EQ(frame.m_PSpectralData[4], nullptr);
    // One channel: nothing on the right.
    frame.m_ProcessingSettings.Format.Set(192000, 1, 3);
    frame.BuildProcessingChain();
    EXPECT_EQ(frame.m_PSampleBuffer[1], nullptr);
    EXPECT_EQ(frame.m_PSpectralData[1], nullptr);
    EXPECT_EQ(frame.m_PSpectralData[3], nullptr);
    EXPECT_EQ(frame.GetPlotAnalyser(1, false), nullptr);
}

// The first-generation DAQ's library is missing on every start without the
// simulated hardware: the construction warns once, and goes on to detect.
TEST_F(FrameCore, TheConstructionWarnsOfTheMissingFirstGenerationLibraryOnlyWithoutSimulatedHardware) {
    const auto warnings = [this] {
        int count = 0;
        for (const platform::MessageBoxRequest& shown : messages.Shown()) {
            if (shown.text != MainFrameCore::kDAQv1LibraryMissingText) continue;
            EXPECT_EQ(shown.caption, "Vantorel");
            EXPECT_EQ(shown.icon, platform::MessageBoxIcon::Warning);
            ++count;
        }
        return count;
    };
    {
        SimulatedHardwareScope hardware;
        FakeFrame frame;
        EXPECT_EQ(warnings(), 0);
    }
    const char* simulated = std::getenv("VANTOREL_SIMULATED_HARDWARE");
    const std::string saved = simulated ? simulated : "";
    unsetenv("VANTOREL_SIMULATED_HARDWARE");
    platform::ReloadSimulatedHardware();
    {
        FakeFrame frame;
        EXPECT_EQ(warnings(), 1);
        EXPECT_EQ(std::string(MainFrameCore::kDAQv1LibraryMissingText),
                  "Failure loading DVUSB.DLL\r\rMake sure this file exists in the same folder as the Vantorel.exe file.");
    }
    if (simulated != nullptr) setenv("VANTOREL_SIMULATED_HARDWARE", saved.c_str(), 1);
    platform::ReloadSimulatedHardware();
}
