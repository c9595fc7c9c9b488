// The per-second store, the day rollover driven by the settable clock, the
// background writer and the network copy.

#include "records/DayHistoryStore.h"

#include "platform/Clock.h"
#include "platform/FileWorker.h"
#include "platform/Text.h"
#include "records/StationFolder.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using vantorel::test::InstalledClock;
using vantorel::test::LocalDate;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

namespace {

class FakeViews final : public DayHistoryViews {
public:
    bool HasDaySeries(int index) const override { return series[static_cast<std::size_t>(index)]; }
    void SetDaySeriesValue(int index, int second, std::int32_t value) override { pushed[{index, second}] = value; }
    void RefreshHistoryPlot(int index, float) override { refreshed.push_back(index); }
    void SetCurrentValues(const HistoryRecord& record) override { current.push_back(record); }
    void LoadDaySeries() override { ++loads; }
    void SetCalendarDate(std::int64_t date) override { calendar = date; }
    void ShowWholeDay() override { ++wholeDays; }

    std::array<bool, 6> series{true, true, true, true, true, true};
    std::map<std::pair<int, int>, std::int32_t> pushed;
    std::vector<int> refreshed;
    std::vector<HistoryRecord> current;
    int loads = 0;
    std::int64_t calendar = 0;
    int wholeDays = 0;
};

// A clock whose monotonic count holds every thread but the one that made it
// until Open: a worker is stopped at its first look at the clock, so the test
// can see what happens while it runs.
class GatedClock final : public platform::Clock {
public:
    explicit GatedClock(std::int64_t seconds) : m_now(seconds), m_owner(std::this_thread::get_id()) {}
    platform::WallTime Now() const override { return {m_now, 0}; }
    std::int64_t MonotonicMilliseconds() const override {
        if (std::this_thread::get_id() != m_owner) {
            std::unique_lock lock(m_mutex);
            m_arrived = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
        }
        return 0;
    }
    // Whether another thread reached the clock within 10 s.
    bool WaitForAnotherThread() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_arrived; });
    }
    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    ~GatedClock() override { Open(); }

private:
    std::int64_t m_now;
    std::thread::id m_owner;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable bool m_arrived = false;
    bool m_open = false;
};

SecondValues Values(float spl, float peak, float velocity, float tempF, float rh, float lux, std::int32_t activity) {
    SecondValues v;
    v.Channel[0].AvgLevel = spl;
    v.Channel[1].PeakLevel = peak;
    v.Channel[1].Velocity = velocity;
    v.Channel[0].TemperatureF = tempF;
    v.Channel[0].Humidity = rh;
    v.Channel[0].Lux = lux;
    v.Channel[0].Activity = activity;
    return v;
}

class DayStore : public ::testing::Test {
protected:
    void SetUp() override {
        store = std::make_unique<DayHistoryStore>(views);
        store->m_Station.StationID = 3;
        store->m_Station.Name = "Room 3";
        store->m_Locations.LogFolder = folder.Path() / "Log";
        store->m_Locations.NetworkLogFolder = folder.Path() / "Net";
        store->m_Locations.ErrorLogPath = folder.Path() / "errors.txt";
        fs::create_directories(store->m_Locations.LogFolder);
        fs::create_directories(store->m_Locations.NetworkLogFolder);
        store->m_CheckStationAlerts = [this](int second) { alertSeconds.push_back(second); };
        store->OpenToday();
    }
    void At(int year, int month, int day, int hour, int minute, int second) {
        clock.Set(LocalDate(year, month, day, hour, minute, second));
    }
    fs::path DayFile(int year, int month, int day) const {
        return folder.Path() / "Log" / platform::Format("Station_3_Date_%d_%02d_%02d.csv", year, month, day);
    }
    HistoryRecord ReadSecond(const fs::path& path, int second) const {
        auto day = MakeDayBuffer();
        EXPECT_TRUE(ReadHistoryDataFile(path, *day).Ok) << path;
        return (*day)[static_cast<std::size_t>(second)];
    }

    InstalledClock clock{LocalDate(2024, 5, 2, 10, 0, 0)};
    TempFolder folder;
    FakeViews views;
    std::vector<int> alertSeconds;
    std::unique_ptr<DayHistoryStore> store;
};

TEST_F(DayStore, StoresConvertsAndPushesTheSecond) {
    store->m_Units.AccelerometerRefUnits = 18;  // m/s^2
    store->m_Units.TemperatureUnits = 1;        // Celsius on the plot
    const SecondValues half = Values(41.255f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    ASSERT_TRUE(store->StoreSecondSample(35999, &half));
    EXPECT_EQ((views.pushed[{HistorySeriesNoise, 35999}]), 4125);  // 4125.4999 truncated, not rounded
    const SecondValues values = Values(41.27f, 9.80665f, 12.5f, 77.0f, 38.0f, 312.5f, 5);
    ASSERT_TRUE(store->StoreSecondSample(36000, &values));
    const HistoryRecord& r = (*store->m_HistoryToday)[36000];
    EXPECT_FLOAT_EQ(r.Spl, 41.27f);
    EXPECT_FLOAT_EQ(r.VibMilliG, 1000.0f);
    EXPECT_FLOAT_EQ(r.TempF, 77.0f);
    EXPECT_EQ(r.Activity, 5);
    EXPECT_FLOAT_EQ(r.VelUms, 12.5f);
    EXPECT_EQ((views.pushed[{HistorySeriesNoise, 36000}]), 4127);  // 41.27f x 100 in float is 4127.0
    EXPECT_EQ((views.pushed[{HistorySeriesVibration, 36000}]), 980);
    EXPECT_EQ((views.pushed[{HistorySeriesTemperature, 36000}]), 2500);
    EXPECT_EQ((views.pushed[{HistorySeriesActivity, 36000}]), 5);
    EXPECT_EQ(views.refreshed, (std::vector<int>{3, 4, 0, 1, 2, 5, 3, 4, 0, 1, 2, 5}));
    ASSERT_EQ(views.current.size(), 2u);
    EXPECT_EQ(views.current[1], r);
    EXPECT_EQ(alertSeconds, (std::vector<int>{35999, 36000}));
    EXPECT_TRUE(store->IsHistoryDataChanged());
}

// The record keeps milli-g, converted only from an accelerometer that
// delivers m/s^2 (unit code 18): 0.5 m/s^2 x 1000 / 9.80665 = 50.9858 milli-g.
// The vibration series shows the channel's own unit (mode 0) or the
// velocity (mode 1), and nothing in any other mode; the temperature series
// shows Celsius only for unit 1: 50 F = (50 - 32) x 5 / 9 = 10 C.
TEST_F(DayStore, UnitsOfTheRecordAndOfTheSeries) {
    struct Row {
        std::int32_t refUnits;
        std::uint16_t vibrationMode;
        std::int16_t temperatureUnits;
        float milliG;                // the record
        std::int32_t vibration;      // the series; -1: nothing pushed
        std::int32_t temperature;
    };
    const Row rows[] = {
        {18, 0, 1, 50.9858f, 50, 1000},    // 0.5 m/s^2 x 100
        {17, 0, 0, 0.5f, 50, 5000},
        {19, 0, 2, 0.5f, 50, 5000},
        {20, 1, 1, 0.5f, 1250, 1000},      // 12.5 um/s x 100
        {20, 2, 1, 0.5f, -1, 1000},
    };
    int second = 1000;
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::Format("unit %d, mode %d, temperature %d", row.refUnits, row.vibrationMode,
                                      row.temperatureUnits));
        store->m_Units.AccelerometerRefUnits = row.refUnits;
        store->m_Units.VibrationDisplayMode = row.vibrationMode;
        store->m_Units.TemperatureUnits = row.temperatureUnits;
        const SecondValues v = Values(40.0f, 0.5f, 12.5f, 50.0f, 40.0f, 100.0f, 0);
        ASSERT_TRUE(store->StoreSecondSample(++second, &v));
        const HistoryRecord& r = (*store->m_HistoryToday)[static_cast<std::size_t>(second)];
        EXPECT_NEAR(r.VibMilliG, row.milliG, 1e-4f);
        EXPECT_FLOAT_EQ(r.VelUms, 12.5f);
        EXPECT_FLOAT_EQ(r.TempF, 50.0f);
        const auto vibration = views.pushed.find({HistorySeriesVibration, second});
        EXPECT_EQ(vibration == views.pushed.end() ? -1 : vibration->second, row.vibration);
        EXPECT_EQ((views.pushed[{HistorySeriesTemperature, second}]), row.temperature);
    }
}

// A value enters its series as x 100, truncated towards zero and held to
// the series' 24 bits (+-8388607); the activity bits enter as they are.
TEST_F(DayStore, SeriesValuesAreHundredthsTruncatedAndHeldTo24Bits) {
    struct Row {
        float spl;
        std::int32_t series;
    };
    const Row rows[] = {
        {-17.7778f, -1777},     // towards zero, not down to -1778
        {83886.0f, 8388600},
        {83886.07f, 8388607},   // 8388607.03 in float: the limit
        {83887.0f, 8388607},    // 8388700 held
        {-83886.07f, -8388607},
        {-83887.0f, -8388607},  // -8388700 held
        {1.0e8f, 8388607},      // x 100 beyond 32 bits: held, not wrapped
    };
    int second = 2000;
    for (const Row& row : rows) {
        const SecondValues v = Values(row.spl, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0x2A);
        ASSERT_TRUE(store->StoreSecondSample(++second, &v));
        EXPECT_EQ((views.pushed[{HistorySeriesNoise, second}]), row.series) << row.spl;
        EXPECT_EQ((views.pushed[{HistorySeriesActivity, second}]), 0x2A);
    }
}

TEST_F(DayStore, EdgeCasesOfTheStore) {
    SecondValues v = Values(50.0f, 2.0f, 3.0f, 70.0f, 40.0f, 100.0f, 0);
    EXPECT_FALSE(store->StoreSecondSample(5, nullptr));
    EXPECT_TRUE(store->StoreSecondSample(-5, &v));
    EXPECT_TRUE(store->StoreSecondSample(86400, &v));
    EXPECT_TRUE(store->StoreSecondSample(-1, &v));
    EXPECT_TRUE(store->StoreSecondSample(0, &v));
    EXPECT_EQ(alertSeconds, (std::vector<int>{0, 0, 0, 0}));

    views.series[HistorySeriesVibration] = false;
    (*store->m_HistoryToday)[7].VibMilliG = 0.5f;
    store->m_Units.VibrationDisplayMode = 1;
    EXPECT_TRUE(store->StoreSecondSample(7, &v));
    EXPECT_FLOAT_EQ((*store->m_HistoryToday)[7].VibMilliG, 0.5f);  // kept: no series
    EXPECT_FLOAT_EQ((*store->m_HistoryToday)[7].VelUms, 0.0f);
    EXPECT_EQ(views.pushed.count({HistorySeriesVibration, 7}), 0u);

    // A past day shown: stored, alerts run, displays updated, series untouched.
    views.pushed.clear();
    views.refreshed.clear();
    store->m_tHistoryShown = LocalDate(2024, 4, 30);
    EXPECT_TRUE(store->StoreSecondSample(8, &v));
    EXPECT_FLOAT_EQ((*store->m_HistoryToday)[8].Spl, 50.0f);
    EXPECT_TRUE(views.pushed.empty());
    EXPECT_TRUE(views.refreshed.empty());
    EXPECT_EQ(views.current.size(), 6u);
    EXPECT_EQ(alertSeconds.back(), 8);
}

TEST_F(DayStore, EndOfDayWritesTheDayAndTheNextDayStartsEmpty) {
    SecondValues last = Values(44.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 2);
    At(2024, 5, 2, 23, 59, 55);
    ASSERT_TRUE(store->StoreSecondSample(86395, &last));
    At(2024, 5, 2, 23, 59, 56);
    SecondValues ignored = Values(99.0f, 9.0f, 9.0f, 99.0f, 99.0f, 99.0f, 0);
    EXPECT_FALSE(store->StoreSecondSample(86396, &ignored));
    EXPECT_FALSE(store->IsHistoryDataChanged());  // written
    At(2024, 5, 2, 23, 59, 57);
    EXPECT_FALSE(store->StoreSecondSample(86397, &ignored));       // the day is closed
    EXPECT_EQ(views.loads, 0);

    const fs::path ended = DayFile(2024, 5, 2);
    const HistoryRecord expected = ReadSecond(ended, 86395);
    EXPECT_FLOAT_EQ(expected.Spl, 44.0f);
    for (int s = 86396; s < kSecondsPerDay; ++s) EXPECT_EQ(ReadSecond(ended, s), expected) << s;

    At(2024, 5, 3, 0, 0, 1);
    EXPECT_TRUE(store->StoreSecondSample(1, &last));
    EXPECT_TRUE(IsSameLocalDate(store->m_tHistoryToday, LocalDate(2024, 5, 3)));
    EXPECT_TRUE(IsSameLocalDate(store->m_tHistoryShown, LocalDate(2024, 5, 3)));
    EXPECT_EQ(views.loads, 1);
    EXPECT_EQ(views.wholeDays, 1);
    EXPECT_TRUE(IsSameLocalDate(views.calendar, LocalDate(2024, 5, 3)));
    EXPECT_FLOAT_EQ((*store->m_HistoryToday)[1].Spl, 44.0f);
    EXPECT_EQ((*store->m_HistoryToday)[0], HistoryRecord{});
}

// Chile: on 6 April 2024 the clock goes from 23:59:59 (UTC-3) back to
// 23:00:00 (UTC-4), so the hour from 23:00 comes twice in one day.
TEST_F(DayStore, HourRepeatedAtMidnightIsStoredAndTheDayWrittenAgain) {
    vantorel::test::ScopedTimeZone santiago{"<-04>4<-03>,M9.1.6/24,M4.1.6/24"};
    const std::int64_t closing = vantorel::test::UtcTime(2024, 4, 7, 2, 59, 56);  // 23:59:56 (UTC-3)
    clock.Set(closing - 1);
    store->OpenToday();
    SecondValues first = Values(40.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
    ASSERT_TRUE(store->StoreSecondSample(86395, &first));
    clock.Set(closing);
    EXPECT_FALSE(store->StoreSecondSample(86396, &first));  // the day ends, and is written
    const fs::path path = DayFile(2024, 4, 6);
    EXPECT_FLOAT_EQ(ReadSecond(path, 86399).Spl, 40.0f);

    // Four seconds later the clock reads 23:00:00 (UTC-4) of the same day.
    clock.Set(closing + 4);
    alertSeconds.clear();
    SecondValues repeated = Values(55.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
    for (int s = 82800; s < 82810; ++s) {
        EXPECT_TRUE(store->StoreSecondSample(s, &repeated)) << s;
        clock.Advance(1000);
    }
    EXPECT_EQ(alertSeconds.size(), 10u);  // the alerts of the repeated hour run
    EXPECT_FLOAT_EQ((*store->m_HistoryToday)[82805].Spl, 55.0f);
    EXPECT_FLOAT_EQ((*store->m_HistoryToday)[86395].Spl, 40.0f);  // the rest of the day is still there
    EXPECT_TRUE(store->IsHistoryDataChanged());

    // At 23:59:56 once more the day ends again and the file holds both.
    clock.Set(closing + 3600 - 1);
    SecondValues last = Values(66.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
    ASSERT_TRUE(store->StoreSecondSample(86395, &last));
    clock.Set(closing + 3600);
    EXPECT_FALSE(store->StoreSecondSample(86396, &last));
    EXPECT_FLOAT_EQ(ReadSecond(path, 82805).Spl, 55.0f);
    EXPECT_FLOAT_EQ(ReadSecond(path, 86399).Spl, 66.0f);
    EXPECT_EQ(views.loads, 0);  // still the same day

    clock.Set(closing + 3600 + 5);  // 00:00:01 of 7 April
    EXPECT_TRUE(store->StoreSecondSample(1, &last));
    EXPECT_TRUE(IsSameLocalDate(store->m_tHistoryToday, vantorel::test::UtcTime(2024, 4, 7, 12, 0, 0)));
    EXPECT_EQ((*store->m_HistoryToday)[82805], HistoryRecord{});
    EXPECT_EQ(views.loads, 1);
}

TEST_F(DayStore, ClockSetBackAfterTheEndOfTheDayLosesNoSeconds) {
    SecondValues v = Values(50.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
    At(2024, 5, 2, 23, 59, 56);
    EXPECT_FALSE(store->StoreSecondSample(86396, &v));
    At(2024, 5, 2, 23, 59, 57);
    EXPECT_FALSE(store->StoreSecondSample(86397, &v));  // closed: the end of the day repeats the last second
    At(2024, 5, 2, 23, 59, 56);
    EXPECT_FALSE(store->StoreSecondSample(86396, &v));
    // A clock one second short of the closing second is that second's
    // rounding, not a clock set back: the day stays closed.
    At(2024, 5, 2, 23, 59, 55);
    EXPECT_FALSE(store->StoreSecondSample(86395, &v));
    EXPECT_FLOAT_EQ((*store->m_HistoryToday)[86395].Spl, 0.0f);
    // Two seconds short it is: the day goes on.
    At(2024, 5, 2, 23, 59, 54);
    EXPECT_TRUE(store->StoreSecondSample(86394, &v));

    At(2024, 5, 2, 23, 58, 0);  // set back two minutes
    SecondValues back = Values(61.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
    EXPECT_TRUE(store->StoreSecondSample(86280, &back));
    ASSERT_TRUE(store->FinalWrite());
    EXPECT_FLOAT_EQ(ReadSecond(DayFile(2024, 5, 2), 86280).Spl, 61.0f);
}

TEST_F(DayStore, MissedRolloverWritesTheEndedDayUnderItsOwnName) {
    SecondValues v = Values(61.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
    ASSERT_TRUE(store->StoreSecondSample(36000, &v));
    // The machine slept from 10:00 until the next morning.
    At(2024, 5, 3, 8, 0, 0);
    ASSERT_TRUE(store->StoreSecondSample(28800, &v));
    EXPECT_FLOAT_EQ(ReadSecond(DayFile(2024, 5, 2), 36000).Spl, 61.0f);
    EXPECT_FALSE(fs::exists(DayFile(2024, 5, 3)));  // written later, by its own timer
    EXPECT_EQ((*store->m_HistoryToday)[36000], HistoryRecord{});
    EXPECT_FLOAT_EQ((*store->m_HistoryToday)[28800].Spl, 61.0f);
    EXPECT_EQ(views.loads, 1);
}

TEST_F(DayStore, SaveTimerOnANewDayWritesTheEndedDayFirst) {
    SecondValues v = Values(62.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
    ASSERT_TRUE(store->StoreSecondSample(36000, &v));
    At(2024, 5, 3, 0, 10, 0);
    store->OnHistorySaveTimer();
    EXPECT_FLOAT_EQ(ReadSecond(DayFile(2024, 5, 2), 36000).Spl, 62.0f);
    EXPECT_TRUE(IsSameLocalDate(store->m_tHistoryToday, LocalDate(2024, 5, 3)));
}

TEST_F(DayStore, FailedEndOfDayWriteKeepsTheDayUntilItIsWritten) {
    vantorel::test::MessageBoxRecorder boxes;
    // The Log folder is a file: no day file can be made there.
    const fs::path log = store->m_Locations.LogFolder;
    fs::remove_all(log);
    WriteBytes(log, "not a folder");
    SecondValues v = Values(63.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
    At(2024, 5, 2, 23, 59, 55);
    ASSERT_TRUE(store->StoreSecondSample(86395, &v));
    At(2024, 5, 2, 23, 59, 56);
    EXPECT_FALSE(store->StoreSecondSample(86396, &v));
    EXPECT_TRUE(store->HasPendingDay());
    At(2024, 5, 3, 0, 0, 0);
    EXPECT_TRUE(store->StoreSecondSample(0, &v));  // the new day goes on

    for (int i = 0; i < 4; ++i) {
        clock.Advance(23000);
        store->OnHistorySaveTimer();
        store->WaitForBackgroundWork();
    }
    EXPECT_TRUE(store->HasPendingDay());
    ASSERT_EQ(boxes.Shown().size(), 1u);  // repeated failures are shown once
    EXPECT_NE(boxes.Shown()[0].text.find("could not be written"), std::string::npos);
    EXPECT_NE(ReadBytes(folder.Path() / "errors.txt").find("Failure writing the history file"), std::string::npos);

    fs::remove(log);
    fs::create_directories(log);
    clock.Advance(23000);
    store->OnHistorySaveTimer();
    store->WaitForBackgroundWork();
    EXPECT_FALSE(store->HasPendingDay());
    EXPECT_FLOAT_EQ(ReadSecond(DayFile(2024, 5, 2), 86399).Spl, 63.0f);
    EXPECT_FLOAT_EQ(ReadSecond(DayFile(2024, 5, 3), 0).Spl, 63.0f);  // the timer writes the new day at once
    ASSERT_TRUE(store->FinalWrite());
    EXPECT_FLOAT_EQ(ReadSecond(DayFile(2024, 5, 3), 0).Spl, 63.0f);
}

TEST_F(DayStore, FinalWriteWaitsForTheBackgroundWriteAndWritesTheNewestData) {
    SecondValues a = Values(70.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
    SecondValues b = Values(71.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
    ASSERT_TRUE(store->StoreSecondSample(10, &a));
    {
        // The writer is held at its first step until the test lets it go.
        GatedClock gate(platform::CurrentTime());
        platform::ScopedClock installed(gate);
        const std::int64_t now = platform::CurrentTime();
        ASSERT_TRUE(store->StartHistoryFileWrite(now, DayFile(2024, 5, 2), store->m_HistoryToday.get(), true));
        ASSERT_TRUE(gate.WaitForAnotherThread());
        EXPECT_TRUE(store->IsWritingHistoryFile());
        vantorel::test::TraceRecorder trace;
        EXPECT_FALSE(store->StartHistoryFileWrite(now, DayFile(2024, 5, 2), store->m_HistoryToday.get(), true));
        EXPECT_NE(trace.Text().find("WriteHistoryFile - attempting to write while already writing the file!!!\n"),
                  std::string::npos);
        EXPECT_FALSE(store->StartNetworkCopy(now, true));  // no copy while a write runs
        ASSERT_TRUE(store->StoreSecondSample(11, &b));
        gate.Open();
        store->WaitForBackgroundWork();
    }
    EXPECT_FLOAT_EQ(ReadSecond(DayFile(2024, 5, 2), 10).Spl, 70.0f);
    EXPECT_TRUE(store->IsHistoryDataChanged());  // second 11 came after the snapshot
    ASSERT_TRUE(store->FinalWrite());
    EXPECT_FALSE(store->IsWritingHistoryFile());
    EXPECT_FALSE(store->IsHistoryDataChanged());
    EXPECT_FLOAT_EQ(ReadSecond(DayFile(2024, 5, 2), 10).Spl, 70.0f);
    EXPECT_FLOAT_EQ(ReadSecond(DayFile(2024, 5, 2), 11).Spl, 71.0f);
}

// A crash (nothing but what the timer wrote is on disk) around midnight loses
// no more than one write interval, as at any other time of the day.
TEST_F(DayStore, ACrashAroundMidnightLosesAtMostOneWriteInterval) {
    struct Crash {
        int day, hour, minute;  // monitoring from here, 90 s long
        int crashSecond;        // second of the day the program dies at
    };
    const Crash crashes[] = {
        {2, 23, 51, 23 * 3600 + 52 * 60 + 30},  // 23:52:30
        {3, 0, 0, 60},                          // 00:01:00 of the new day
        {3, 23, 58, 23 * 3600 + 59 * 60 + 20},  // the last minutes before the rollover
    };
    for (const Crash& crash : crashes) {
        SCOPED_TRACE(crash.crashSecond);
        const int first = crash.hour * 3600 + crash.minute * 60;
        for (int second = first; second < crash.crashSecond; ++second) {
            At(2024, 5, crash.day, second / 3600, second / 60 % 60, second % 60);
            SecondValues v = Values(50.0f + static_cast<float>(second % 7), 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
            ASSERT_TRUE(store->StoreSecondSample(second, &v));
            // Timer 106 in its worst phase: just before the crash comes.
            if ((second - first) % 23 == 22) {
                store->OnHistorySaveTimer();
                store->WaitForBackgroundWork();
            }
        }
        auto day = MakeDayBuffer();
        ASSERT_TRUE(ReadHistoryDataFile(DayFile(2024, 5, crash.day), *day).Ok);
        int lastOnDisk = -1;
        for (int s = 0; s < kSecondsPerDay; ++s) {
            if ((*day)[static_cast<std::size_t>(s)].Spl != 0.0f) lastOnDisk = s;
        }
        EXPECT_GE(lastOnDisk, crash.crashSecond - 23);
    }
    EXPECT_FALSE(store->IsWritingHistoryFile());
}

// A station without an ID writes and copies nothing. Its seconds are kept and
// go, with what the ID's file of today already held, into the first file
// written once the ID is entered.
TEST_F(DayStore, NothingIsWrittenUnderStationIdZeroAndTheDayFollowsTheIdOnceEntered) {
    store->m_Locations.EnableNetworkLog = true;
    store->SetStation(StationInfo{});
    const SecondValues before = Values(45.0f, 10.0f, 780.0f, 70.0f, 40.0f, 5.0f, 0);
    ASSERT_TRUE(store->StoreSecondSample(36001, &before));
    store->OnHistorySaveTimer();
    store->WaitForBackgroundWork();
    EXPECT_FALSE(store->StartNetworkCopy(platform::CurrentTime(), false));
    EXPECT_TRUE(store->FinalWrite());
    EXPECT_FALSE(store->HasPendingDay());
    EXPECT_TRUE(fs::is_empty(folder.Path() / "Log"));
    EXPECT_TRUE(fs::is_empty(folder.Path() / "Net"));
    EXPECT_TRUE(store->IsHistoryDataChanged());

    // The ID's file of today from an earlier run of the station.
    const fs::path seven = folder.Path() / "Log" / "Station_7_Date_2024_05_02.csv";
    auto earlier = MakeDayBuffer();
    (*earlier)[30000].Spl = 40.0f;
    (*earlier)[36001].Spl = 99.0f;  // the newer second wins
    DayFileHeader header;
    header.Date = platform::CurrentTime();
    header.StationID = 7;
    header.StationName = "Room 7";
    ASSERT_TRUE(WriteDayFile(seven, header, *earlier));

    StationInfo entered;
    entered.StationID = 7;
    entered.Name = "Room 7";
    store->SetStation(entered);
    const SecondValues after = Values(46.0f, 11.0f, 790.0f, 70.0f, 40.0f, 5.0f, 0);
    ASSERT_TRUE(store->StoreSecondSample(36002, &after));
    store->OnHistorySaveTimer();
    store->WaitForBackgroundWork();
    EXPECT_FLOAT_EQ(ReadSecond(seven, 30000).Spl, 40.0f);
    EXPECT_FLOAT_EQ(ReadSecond(seven, 36001).Spl, 45.0f);
    EXPECT_FLOAT_EQ(ReadSecond(seven, 36001).VibMilliG, 10.0f);
    EXPECT_FLOAT_EQ(ReadSecond(seven, 36002).Spl, 46.0f);
    EXPECT_TRUE(store->StartNetworkCopy(platform::CurrentTime(), false));
    const auto names = [](const fs::path& place) {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(place)) found.push_back(entry.path().filename().string());
        return found;
    };
    EXPECT_EQ(names(folder.Path() / "Log"), std::vector<std::string>{"Station_7_Date_2024_05_02.csv"});
    EXPECT_EQ(names(folder.Path() / "Net"), std::vector<std::string>{"Station_7_Date_2024_05_02.csv"});
}

TEST_F(DayStore, CopyTimerCopiesTodayAndYesterdayEachUnderItsOwnDate) {
    store->m_Locations.EnableNetworkLog = true;
    WriteBytes(DayFile(2024, 5, 2), "second of May");
    WriteBytes(folder.Path() / "Log" / "System_3_Date_2024_05_01.csv", "first of May");
    At(2024, 5, 2, 0, 15, 0);
    store->OnNetworkCopyTimer();
    store->WaitForBackgroundWork();
    const fs::path net = folder.Path() / "Net";
    EXPECT_EQ(ReadBytes(net / "Station_3_Date_2024_05_02.csv"), "second of May");
    EXPECT_EQ(ReadBytes(net / "System_3_Date_2024_05_01.csv"), "first of May");

    // From 00:10 only the quiet window holds: nothing is copied.
    fs::remove_all(net);
    fs::create_directories(net);
    At(2024, 5, 2, 0, 5, 0);
    store->OnNetworkCopyTimer();
    store->WaitForBackgroundWork();
    EXPECT_TRUE(fs::is_empty(net));

    store->m_Locations.EnableNetworkLog = false;
    EXPECT_FALSE(store->StartNetworkCopy(platform::CurrentTime(), false));
}

TEST_F(DayStore, CopyReportsAFailedCopy) {
    vantorel::test::MessageBoxRecorder boxes;
    store->m_Locations.EnableNetworkLog = true;
    const fs::path net = folder.Path() / "Net";
    EXPECT_FALSE(store->StartNetworkCopy(platform::CurrentTime(), false));  // no day file yet
    EXPECT_TRUE(fs::is_empty(net));
    const std::string log = ReadBytes(folder.Path() / "errors.txt");
    EXPECT_NE(log.find("Failure copying the history file to the network folder " + DayFile(2024, 5, 2).string() +
                       ": No such file or directory\r\n"),
              std::string::npos)
        << log;

    // Repeated failures are shown once, with the file and the reason.
    for (int i = 0; i < 3; ++i) {
        clock.Advance(60000);
        store->OnNetworkCopyTimer();
        store->WaitForBackgroundWork();
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, platform::Format(VANTOREL_HISTORY_COPY_FAILED_TEXT, DayFile(2024, 5, 2).c_str(),
                                                      "No such file or directory"));

    WriteBytes(DayFile(2024, 5, 2), "x");
    EXPECT_TRUE(store->StartNetworkCopy(platform::CurrentTime(), false));
    EXPECT_EQ(ReadBytes(net / DayFile(2024, 5, 2).filename()), "x");
}

TEST_F(DayStore, WorkersLogToTheErrorLogOfTheirRequest) {
    // Writes fail (the Log folder is a file) and so do copies (no day file).
    const fs::path log = store->m_Locations.LogFolder;
    fs::remove_all(log);
    WriteBytes(log, "not a folder");
    store->m_Locations.EnableNetworkLog = true;
    SecondValues v = Values(50.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
    ASSERT_TRUE(store->StoreSecondSample(100, &v));
    const std::int64_t now = platform::CurrentTime();
    DayFileLocations moved = store->m_Locations;
    moved.ErrorLogPath = folder.Path() / "later.txt";
    // The window thread replaces the locations while each worker runs.
    ASSERT_TRUE(store->StartHistoryFileWrite(now, DayFile(2024, 5, 2), store->m_HistoryToday.get(), true));
    store->m_Locations = moved;
    store->WaitForBackgroundWork();
    store->m_Locations.ErrorLogPath = folder.Path() / "errors.txt";
    ASSERT_TRUE(store->StartNetworkCopy(now, true));
    store->m_Locations = moved;
    store->WaitForBackgroundWork();
    ASSERT_TRUE(store->StartHistoryFileWrite(now, DayFile(2024, 5, 2), store->m_HistoryToday.get(), true));
    store->m_Locations = DayFileLocations{};
    store->WaitForBackgroundWork();

    const std::string first = ReadBytes(folder.Path() / "errors.txt");
    EXPECT_NE(first.find("Failure writing the history file"), std::string::npos);
    EXPECT_NE(first.find("Failure copying the history file to the network folder"), std::string::npos);
    const std::string later = ReadBytes(folder.Path() / "later.txt");
    EXPECT_NE(later.find("Failure writing the history file"), std::string::npos);
    EXPECT_EQ(later.find("Failure copying"), std::string::npos);
}

// Rewriting a past day (an activity edit) keeps the station its file names
// and that day's notes: the Viewer edits other stations' days, and today's
// notes are not the past day's.
TEST_F(DayStore, APastDayRewrittenKeepsItsStationAndItsNotes) {
    store->m_PPE.NotesLine.fill(" ");
    store->m_PPE.NotesLine[0] = "Today's notes";
    const std::int64_t past = LocalDate(2024, 4, 20, 12, 0, 0);
    const fs::path other = folder.Path() / "Net" / "Station_7_Date_2024_04_20.csv";
    DayFileHeader header;
    header.Date = past;
    header.StationID = 7;
    header.StationName = "Breeding room \xc3\xa9";
    header.NotesLine.fill(" ");
    header.NotesLine[2] = "Gloves, gown";
    auto day = MakeDayBuffer();
    ASSERT_TRUE(WriteDayFile(other, header, *day));

    ASSERT_TRUE(store->ReadHistoryDataFile(other, *store->m_HistoryShown));
    (*store->m_HistoryShown)[100].Activity = ActivityCleaning;
    ASSERT_TRUE(store->StartHistoryFileWrite(past, other, store->m_HistoryShown.get(), false));

    DayFileHeader read;
    ASSERT_TRUE(ReadDayFileIdentity(other, read));
    EXPECT_EQ(read.StationID, 7);
    EXPECT_EQ(read.StationName, header.StationName);
    EXPECT_EQ(read.NotesLine, header.NotesLine);
    EXPECT_EQ(ReadSecond(other, 100).Activity, ActivityCleaning);

    // Today's file carries the station's own identity and today's notes.
    const SecondValues values = Values(41.0f, 1.0f, 0.0f, 70.0f, 40.0f, 300.0f, 0);
    ASSERT_TRUE(store->StoreSecondSample(36000, &values));
    ASSERT_TRUE(store->StartHistoryFileWrite(LocalDate(2024, 5, 2, 10, 0, 0), DayFile(2024, 5, 2),
                                             store->m_HistoryToday.get(), false));
    ASSERT_TRUE(ReadDayFileIdentity(DayFile(2024, 5, 2), read));
    EXPECT_EQ(read.StationID, 3);
    EXPECT_EQ(read.StationName, "Room 3");
    EXPECT_EQ(read.NotesLine[0], "Today's notes");
}

// A header whose sections come twice (put together by hand or by a tool)
// reads the same in every reader: the first section of a name alone, as the
// station list reads it, so a rewrite of the day writes what the list shows.
TEST_F(DayStore, EveryHeaderReadTakesTheFirstSectionOfANameAndARewriteKeepsIt) {
    struct LaterSections {
        const char* header;
        const char* ppe;
    };
    // The later sections under the same names, and in other letter case.
    const LaterSections shapes[] = {{"[Header]", "[PPE]"}, {"[ HEADER ]", "[ppe]"}};
    const std::int64_t past = LocalDate(2024, 4, 20, 12, 0, 0);
    const fs::path path = folder.Path() / "Net" / "Station_7_Date_2024_04_20.csv";
    for (const LaterSections& later : shapes) {
        SCOPED_TRACE(later.header);
        WriteBytes(path, std::string("[Header]\r\nDate=2024_04_20\r\nSystemID=7\r\n"
                                     "[PPE]\r\nNotesLine1=Gloves\r\n") +
                             later.header +
                             "\r\nFileVersion=4000\r\nSystemID=99\r\nSystemName=Room 99\r\n"
                             "ActivityDescriptionForOther=WEIGH\r\n" +
                             later.ppe +
                             "\r\nNotesLine2=Gown\r\n[EndHeader]\r\n"
                             "TIME, SPL, VIB_mG, TEMP_F, RH, LUX, Activity, VEL_ums\r\n"
                             "00:00:00, 41.27, 0.512, 71.4, 38.0, 312.5, 4, 12.5\r\n");

        const std::optional<StationFileHeader> listed = ReadStationFileHeader(path);
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->SystemID, 7);
        EXPECT_EQ(listed->SystemName, "Unknown");
        EXPECT_EQ(listed->FileVersion, 0);
        EXPECT_EQ(ReadStationName(path), "Unknown");

        DayFileHeader identity;
        ASSERT_TRUE(ReadDayFileIdentity(path, identity));
        EXPECT_EQ(identity.StationID, 7);
        EXPECT_EQ(identity.StationName, "Unknown");
        std::array<std::string, 10> notesLines;
        notesLines.fill(" ");
        notesLines[0] = "Gloves";
        EXPECT_EQ(identity.NotesLine, notesLines);
        PPESettings notes;
        ASSERT_TRUE(ReadHistoryFileNotes(path, notes));
        EXPECT_EQ(notes.NotesLine, notesLines);

        // No FileVersion in the first [Header]: version 0, five values a row.
        auto day = MakeDayBuffer();
        const DayFileReadResult read = ReadHistoryDataFile(path, *day);
        EXPECT_EQ(read.FileVersion, 0);
        EXPECT_EQ(read.OtherDescription, "OTHER");
        EXPECT_EQ((*day)[0], (HistoryRecord{41.27f, 0.512f, 71.4f, 38.0f, 312.5f, 0, 0.0f}));

        // An activity edit of that past day, shown, rewrites its file.
        store->m_tHistoryShown = past;
        ASSERT_TRUE(store->ReadHistoryDataFile(path, *store->m_HistoryShown));
        (*store->m_HistoryShown)[100].Activity = ActivityCleaning;
        ASSERT_TRUE(store->StartHistoryFileWrite(past, path, store->m_HistoryShown.get(), false));
        EXPECT_EQ(ReadSecond(path, 100).Activity, ActivityCleaning);
        // Nothing of the later sections is written back, and the list shows
        // the station as before.
        const std::string rewritten = ReadBytes(path);
        EXPECT_EQ(rewritten.substr(0, rewritten.find("[EndHeader]")).find("99"), std::string::npos);
        const std::optional<StationFileHeader> relisted = ReadStationFileHeader(path);
        ASSERT_TRUE(relisted);
        EXPECT_EQ(relisted->SystemID, listed->SystemID);
        EXPECT_EQ(relisted->SystemName, listed->SystemName);
        EXPECT_EQ(ReadStationName(path), "Unknown");
        EXPECT_TRUE(ReadHistoryFileNotes(path, notes));
        EXPECT_EQ(notes.NotesLine, notesLines);
        EXPECT_EQ(ReadHistoryDataFile(path, *day).OtherDescription, "OTHER");
    }
}

// A copy held in the kernel by a network folder that stopped answering (the
// copy is stopped at its first step, as such a folder would hold it) never
// holds the window thread: seconds go on being stored, and the close writes
// the day, then gives the copy up after its bound. The copy, let go after
// the store has gone, touches nothing of it and logs nothing.
TEST_F(DayStore, TheCloseGivesUpACopyThatHangsAndStillWritesTheDay) {
    vantorel::test::Watchdog watchdog(std::chrono::seconds(20), "the close of a store whose copy hangs");
    store->m_Locations.EnableNetworkLog = true;
    store->m_CopyStopWait = std::chrono::milliseconds(200);
    const SecondValues v = Values(55.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
    ASSERT_TRUE(store->StoreSecondSample(100, &v));
    const std::size_t abandonedBefore = platform::AbandonedThreadCount();
    {
        GatedClock gate(platform::CurrentTime());
        platform::ScopedClock installed(gate);
        ASSERT_TRUE(store->StartNetworkCopy(platform::CurrentTime(), true));
        ASSERT_TRUE(gate.WaitForAnotherThread());
        EXPECT_TRUE(store->IsCopyingHistoryFile());
        ASSERT_TRUE(store->StoreSecondSample(101, &v));
        ASSERT_TRUE(store->FinalWrite());
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(store->StopBackgroundWork());
        const auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_GE(waited, std::chrono::milliseconds(200));
        EXPECT_LT(waited, std::chrono::seconds(5));
        EXPECT_EQ(platform::AbandonedThreadCount(), abandonedBefore + 1);
        store.reset();  // gone while its copy still hangs
        gate.Open();
        EXPECT_EQ(platform::JoinAbandonedThreads(), 1u);
    }
    EXPECT_FLOAT_EQ(ReadSecond(DayFile(2024, 5, 2), 100).Spl, 55.0f);
    EXPECT_FLOAT_EQ(ReadSecond(DayFile(2024, 5, 2), 101).Spl, 55.0f);
    EXPECT_TRUE(fs::is_empty(folder.Path() / "Net"));
    EXPECT_FALSE(fs::exists(folder.Path() / "errors.txt"));
}

// A copy given up at the close while the shared folder did not answer, which
// answers later: meanwhile a newer copy of the day came (the next start), and
// the copy given up puts nothing over it, leaves no temporary file and logs
// nothing.
TEST_F(DayStore, ACopyGivenUpAtTheCloseNeverRenamesOverANewerCopy) {
    vantorel::test::Watchdog watchdog(std::chrono::seconds(20), "a copy given up at the close");
    store->m_Locations.EnableNetworkLog = true;
    store->m_CopyStopWait = std::chrono::milliseconds(200);
    const SecondValues v = Values(55.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
    ASSERT_TRUE(store->StoreSecondSample(100, &v));
    ASSERT_TRUE(store->FinalWrite());
    const fs::path net = folder.Path() / "Net";
    const fs::path copy = net / DayFile(2024, 5, 2).filename();
    const std::size_t abandonedBefore = platform::AbandonedThreadCount();
    {
        vantorel::test::HangingFolder hanging(net, 1);
        ASSERT_TRUE(store->StartNetworkCopy(platform::CurrentTime(), true));
        while (hanging.Waiting() == 0) std::this_thread::yield();
        EXPECT_FALSE(store->StopBackgroundWork());
        EXPECT_EQ(platform::AbandonedThreadCount(), abandonedBefore + 1);
        store.reset();
        WriteBytes(copy, "a newer copy");
        hanging.Release();
        EXPECT_EQ(platform::JoinAbandonedThreads(), 1u);
    }
    EXPECT_EQ(ReadBytes(copy), "a newer copy");
    EXPECT_EQ(std::distance(fs::directory_iterator(net), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(folder.Path() / "errors.txt"));
}

// The disk has room for the day file's growth but not for a second copy of
// it: every write still lands (in place), the disk is said to be nearly full
// once (message and error log), and once there is room again the file is
// replaced whole and a later shortage is said again.
TEST_F(DayStore, ADiskTooFullForASecondCopyLosesNoSecondAndIsSaidOnce) {
    vantorel::test::MessageBoxRecorder boxes;
    const fs::path day = DayFile(2024, 5, 2);
    int second = 36000;
    const auto storeAndSave = [&](int seconds) {
        for (int i = 0; i < seconds; ++i, ++second) {
            const SecondValues v = Values(40.0f + static_cast<float>(second % 9), 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
            ASSERT_TRUE(store->StoreSecondSample(second, &v));
        }
        clock.Advance(23000);
        store->OnHistorySaveTimer();
        store->WaitForBackgroundWork();
    };
    storeAndSave(10);
    ASSERT_TRUE(fs::exists(day));
    const auto nearlyFull = [&] {
        return std::count_if(boxes.Shown().begin(), boxes.Shown().end(), [&](const platform::MessageBoxRequest& box) {
            return box.text == platform::Format(VANTOREL_HISTORY_DISK_NEARLY_FULL_TEXT, day.c_str());
        });
    };
    {
        vantorel::test::ScopedFolderSpace space(folder.Path(), fs::file_size(day) + 100 * 1024);
        for (int round = 0; round < 5; ++round) {
            storeAndSave(23);
            EXPECT_TRUE(store->IsDiskNearlyFull());
            EXPECT_FLOAT_EQ(ReadSecond(day, second - 1).Spl, 40.0f + static_cast<float>((second - 1) % 9)) << round;
            EXPECT_FALSE(store->IsHistoryDataChanged());
        }
        EXPECT_EQ(nearlyFull(), 1);
        EXPECT_EQ(boxes.Shown().size(), 1u);
    }
    const std::string log = ReadBytes(folder.Path() / "errors.txt");
    const std::string entry = "Disk nearly full: the history file " + day.string();
    EXPECT_NE(log.find(entry), std::string::npos) << log;
    EXPECT_EQ(log.find(entry), log.rfind(entry)) << log;  // logged once
    auto read = MakeDayBuffer();
    ASSERT_TRUE(ReadHistoryDataFile(day, *read).Complete);
    EXPECT_EQ(*read, *store->m_HistoryToday);

    storeAndSave(5);
    EXPECT_FALSE(store->IsDiskNearlyFull());
    store->OnHistorySaveTimer();  // sees the file replaced whole again
    {
        vantorel::test::ScopedFolderSpace space(folder.Path(), fs::file_size(day) + 100 * 1024);
        storeAndSave(5);
        storeAndSave(5);
    }
    EXPECT_EQ(nearlyFull(), 2);
}

// A last write that cannot land is reported by the close with its file and
// the reason, in the text the close shows and in the error log.
TEST_F(DayStore, TheCloseReportsALastWriteThatFailed) {
    const SecondValues v = Values(55.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
    ASSERT_TRUE(store->StoreSecondSample(100, &v));
    std::string text;
    {
        vantorel::test::ScopedFolderSpace space(folder.Path(), 2000);  // no room for a day
        EXPECT_FALSE(store->FinalWrite());
        text = store->ReportLostSeconds();
    }
    EXPECT_EQ(text, platform::Format(VANTOREL_HISTORY_CLOSE_WRITE_FAILED_TEXT, DayFile(2024, 5, 2).c_str(),
                                     "No space left on device"));
    EXPECT_NE(ReadBytes(folder.Path() / "errors.txt").find(text), std::string::npos);
    EXPECT_FALSE(fs::exists(DayFile(2024, 5, 2)));
    EXPECT_TRUE(store->FinalWrite());  // room again: nothing is lost for good while the program runs
}

// A FIFO planted under a name the store opens in the shared folder or the
// logs (the Viewer's day file, a day the Viewer rewrites, the copy's target,
// the error log): every call returns at once, a read gives nothing, a
// write replaces the FIFO with the day, and nothing is lost.
TEST_F(DayStore, AFifoUnderAnyNameOfTheSharedFolderOrTheLogsNeverWaits) {
    vantorel::test::Watchdog watchdog(std::chrono::seconds(20), "a call on a FIFO");
    const fs::path net = folder.Path() / "Net";
    const fs::path viewerDay = net / "Station_7_Date_2024_05_02.csv";
    const fs::path pastDay = net / "Station_7_Date_2024_04_20.csv";
    for (const fs::path& fifo : {viewerDay, pastDay, net / DayFile(2024, 5, 2).filename(),
                                 folder.Path() / "errors.txt"}) {
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
    }

    // The Viewer: today's file of the station shown, and a past day edited.
    DayHistoryStore viewer(views);
    viewer.m_Locations.StationViewer = true;
    viewer.m_Locations.NetworkLogFolder = net;
    viewer.m_Locations.ErrorLogPath = folder.Path() / "errors.txt";
    viewer.m_nCurrentStationID = 7;
    ASSERT_EQ(viewer.GetHistoryFileName(platform::CurrentTime()), viewerDay);
    viewer.OpenToday();
    EXPECT_FALSE(viewer.ReadHistoryDataFile(viewerDay, *viewer.m_HistoryShown));
    (*viewer.m_HistoryShown)[100].Activity = ActivityCleaning;
    const std::int64_t past = LocalDate(2024, 4, 20, 12, 0, 0);
    ASSERT_TRUE(viewer.StartHistoryFileWrite(past, pastDay, viewer.m_HistoryShown.get(), false));
    EXPECT_TRUE(fs::is_regular_file(pastDay));
    EXPECT_EQ(ReadSecond(pastDay, 100).Activity, ActivityCleaning);

    // The station: a write that fails logs to a FIFO, and the copy replaces
    // the FIFO under its name.
    store->m_Locations.EnableNetworkLog = true;
    const SecondValues v = Values(55.0f, 1.0f, 2.0f, 70.0f, 40.0f, 5.0f, 0);
    ASSERT_TRUE(store->StoreSecondSample(100, &v));
    EXPECT_FALSE(store->StartHistoryFileWrite(platform::CurrentTime(), folder.Path() / "None" / "x.csv",
                                              store->m_HistoryToday.get(), false));
    EXPECT_TRUE(fs::is_fifo(folder.Path() / "errors.txt"));
    ASSERT_TRUE(store->FinalWrite());
    EXPECT_TRUE(store->StartNetworkCopy(platform::CurrentTime(), false));
    EXPECT_TRUE(fs::is_regular_file(net / DayFile(2024, 5, 2).filename()));
    EXPECT_FLOAT_EQ(ReadSecond(net / DayFile(2024, 5, 2).filename(), 100).Spl, 55.0f);
}

TEST_F(DayStore, ShownDayQueries) {
    (*store->m_HistoryShown)[5].Lux = 7.0f;
    HistoryRecord out;
    store->GetShownDayRecord(5, &out);
    EXPECT_FLOAT_EQ(out.Lux, 7.0f);
    HistoryRecord untouched;
    untouched.Lux = 1.0f;
    store->GetShownDayRecord(-1, &untouched);
    store->GetShownDayRecord(86400, &untouched);
    EXPECT_FLOAT_EQ(untouched.Lux, 1.0f);
    store->GetShownDayRecord(5, nullptr);
    // The day's first and last seconds are copied.
    (*store->m_HistoryShown)[0].Lux = 2.0f;
    (*store->m_HistoryShown)[86399].Lux = 3.0f;
    store->GetShownDayRecord(0, &out);
    EXPECT_FLOAT_EQ(out.Lux, 2.0f);
    store->GetShownDayRecord(86399, &out);
    EXPECT_FLOAT_EQ(out.Lux, 3.0f);

    store->m_szOtherLabel = "TODAY";
    store->m_szShownOtherDescription = "PAST";
    EXPECT_EQ(store->GetActivityName(32), "TODAY");
    store->m_tHistoryShown = LocalDate(2024, 4, 1);
    EXPECT_EQ(store->GetActivityName(32), "PAST");
    EXPECT_FALSE(store->GetActivityName(3).has_value());
}

}  // namespace
