// The activity log's edits from the activity plot: the spans they set and
// clear, the texts of their refusals, and the day files they rewrite.

#include "records/ActivityLog.h"

#include "platform/FileWorker.h"
#include "platform/Text.h"
#include "records/StationFolder.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace fs = std::filesystem;
using platform::MessageBoxIcon;
using platform::MessageBoxResult;
using vantorel::test::InstalledClock;
using vantorel::test::LocalDate;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::HangingFolder;
using vantorel::test::Watchdog;

namespace {

// Lets the day store run without a frame: it reports that a day series exists and drops whatever
// the store wants shown. The tests look at the store's buffers and the day files instead.
class NoViews final : public DayHistoryViews {
public:
    bool HasDaySeries(int) const override { return true; }
    void SetDaySeriesValue(int, int, std::int32_t) override {}
    void RefreshHistoryPlot(int, float) override {}
    void SetCurrentValues(const HistoryRecord&) override {}
    void LoadDaySeries() override {}
    void SetCalendarDate(std::int64_t) override {}
    void ShowWholeDay() override {}
};

// The frame's side of the edits; the dialog is a script that sees the preset
// and answers like the window: its pickers hold seconds of the day.
class FakeEditViews final : public ActivityEditViews {
public:
    bool HasActivitySeries() const override { return hasSeries; }
    void SetActivitySeriesValue(int second, std::int32_t bits) override { series[second] = bits; }
    void RecalculateActivityPlot() override { ++recalculations; }
    bool IsMonitoringRunning() const override { return running; }
    bool IsShownDayReadCompletely() const override { return readCompletely; }
    // The times are clamped before the preset is recorded, so presets hold what the user would
    // see: an insert at 84600 proposes 88200 as its stop, and 86399 is recorded. The script then
    // changes the same edit in place, and its return value stands for OK or Cancel. Without a
    // script the dialog counts as cancelled.
    bool RunActivityDialog(ActivityEdit& edit) override {
        edit.StartSecond = ClampPickerSecond(edit.StartSecond);
        edit.StopSecond = ClampPickerSecond(edit.StopSecond);
        presets.push_back(edit);
        if (!dialog) return false;
        return dialog(edit);
    }

    bool hasSeries = true;
    bool running = false;
    // Stands for the reader's verdict on the shown day. It is set by hand, whatever the file
    // really holds.
    bool readCompletely = true;
    std::function<bool(ActivityEdit&)> dialog;
    // One entry for each dialog opened, cancelled ones included, so its size also proves that a
    // refusal came before the dialog.
    std::vector<ActivityEdit> presets;
    // Keyed by second, so its size counts the distinct seconds sent to the plot, however often one
    // is written.
    std::map<int, std::int32_t> series;
    int recalculations = 0;
};

// The dialog confirmed with the activity chosen and the times as preset.
std::function<bool(ActivityEdit&)> Choose(std::int32_t bit) {
    return [bit](ActivityEdit& edit) {
        edit.Activity = bit;
        return true;
    };
}

// A station 3 with its own log and network folders in a temporary directory, at noon on 2 May
// 2024. Now is therefore second 43200 of today, and an edit of today that reaches beyond it is
// refused as lying in the future. Tests with later times show 1 May instead.
class ActivityEdits : public ::testing::Test {
protected:
    void SetUp() override {
        store.m_Station.StationID = 3;
        store.m_Station.Name = "Room 3";
        store.m_Locations.LogFolder = folder.Path() / "Log";
        store.m_Locations.NetworkLogFolder = folder.Path() / "Net";
        fs::create_directories(store.m_Locations.LogFolder);
        fs::create_directories(store.m_Locations.NetworkLogFolder);
        // Comes last, when the station and its folders are already set.
        store.OpenToday();
    }
    fs::path DayFile(int day, const char* folderName = "Log") const {
        return folder.Path() / folderName / platform::Format("Station_3_Date_2024_05_%02d.csv", day);
    }
    // Shows 1 May (a past day), read from its file as the frame does.
    void ShowPastDay() {
        // The date is set first because the file name is made from it. Most tests have no file for
        // 1 May, so the result of the read is not checked, and the day starts without activities.
        store.m_tHistoryShown = LocalDate(2024, 5, 1, 12, 0, 0);
        store.ReadHistoryDataFile(store.GetHistoryFileName(store.m_tHistoryShown), *store.m_HistoryShown);
    }
    std::int32_t TodayBits(int second) const { return (*store.m_HistoryToday)[static_cast<size_t>(second)].Activity; }
    std::int32_t ShownBits(int second) const { return (*store.m_HistoryShown)[static_cast<size_t>(second)].Activity; }
    // Counts the seconds that carry the bit, whatever other activities share them. Comparing the
    // count with the expected length shows that nothing outside the checked seconds was set.
    int CountToday(std::int32_t bit) const {
        int n = 0;
        for (const HistoryRecord& r : *store.m_HistoryToday) n += (r.Activity & bit) != 0 ? 1 : 0;
        return n;
    }
    // Reads into a buffer of its own, so a check of the file cannot be satisfied by what the store
    // holds in memory. EXPECT is used because a fatal assertion needs a function that returns
    // void.
    HistoryRecord FileSecond(const fs::path& path, int second) const {
        auto day = MakeDayBuffer();
        EXPECT_TRUE(ReadHistoryDataFile(path, *day).Ok) << path;
        return (*day)[static_cast<size_t>(second)];
    }

    // The order of these members matters: the clock must be installed before the store asks for
    // today, and the log is built from the store and the views, so it comes after both and is
    // destroyed before them.
    InstalledClock clock{LocalDate(2024, 5, 2, 12, 0, 0)};
    TempFolder folder;
    NoViews dayViews;
    DayHistoryStore store{dayViews};
    FakeEditViews views;
    ActivityLog log{store, views};
};

// The order of the times is checked on each day, the comparison with now on today alone. Now
// itself is still allowed: with now at 43200 a stop at 43200 passes and 43201 is refused. When
// start and stop both lie in the future, the message is the one about the start.
TEST(ActivityDialog, ChecksOfOk) {
    struct Case {
        const char* name;
        ActivityEdit edit;
        bool today;
        int now;
        const char* message;  // null: accepted
    };
    const Case cases[] = {
        {"stop equal to start", {4, 3600, 3600, ""}, false, 0, kActivityStopNotAfterStartText},
        {"stop before start", {4, 3600, 3000, ""}, true, 80000, kActivityStopNotAfterStartText},
        {"today, start a second in the future", {4, 43201, 43300, ""}, true, 43200, kActivityStartInFutureText},
        {"today, stop in the future", {4, 43000, 43201, ""}, true, 43200, kActivityStopInFutureText},
        {"today, up to now", {4, 43000, 43200, ""}, true, 43200, nullptr},
        {"a past day has no future", {4, 43000, 86399, ""}, false, 43200, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto message = CheckActivityEdit(c.edit, c.today, c.now);
        if (c.message == nullptr) {
            EXPECT_FALSE(message);
        } else {
            EXPECT_EQ(message, c.message);
        }
    }
}

TEST(ActivityDialog, FieldsAndTexts) {
    // The duration is stop minus start, without counting the stop second: 39599 - 36000 = 3599 s.
    EXPECT_EQ(FormatActivityDuration(36000, 39599), "00:59:59");
    EXPECT_EQ(FormatActivityDuration(0, 86399), "23:59:59");
    // A stop before the start gives a negative duration, here -60 s, with the sign in front of the
    // whole time. The dialog can thus show it before OK refuses it.
    EXPECT_EQ(FormatActivityDuration(100, 40), "-00:01:00");
    EXPECT_EQ(ClampPickerSecond(88200), 86399);
    EXPECT_EQ(ClampPickerSecond(-5), 0);
    EXPECT_EQ(ActivityListIndex(ActivityCleaning), 2);
    EXPECT_EQ(ActivityListIndex(ActivityOther), 5);
    EXPECT_EQ(ActivityListIndex(0), 0);  // none: the first item
    // A value that matches no single list item also falls back to the first one.
    EXPECT_EQ(ActivityListIndex(3), 0);
    EXPECT_STREQ(kActivityListItems[1].Name, "FOOD/H2O/HEALTH");
}

// The time is noon UTC on that day, and the zone is fixed so that the machine's own cannot shift
// the date. The foreign locale shows that the month's name does not follow it. Zero stands for no
// date and gives an empty text.
TEST(ActivityDialog, ShownDateInEnglish) {
    vantorel::test::ScopedTimeZone zone("UTC0");
    vantorel::test::ScopedDecimalCommaLocale locale;
    EXPECT_EQ(FormatShownDate(1556971200), "May 04, 2019");
    EXPECT_EQ(FormatShownDate(0), "");
}

// Activities run side by side as bits of one mask, so stopping one must leave the other running.
TEST_F(ActivityEdits, RunningMask) {
    log.StartActivity(ActivityCageChanges | ActivityCleaning);
    log.StopActivity(ActivityCageChanges);
    EXPECT_EQ(store.m_nRunningActivities, ActivityCleaning);
}

// Insert and edit treat the stop second differently. An insert leaves it out: 36000 to 39600 sets
// 36000..39599, which is 3600 seconds. An edit finds the run again and presets its last set
// second, 39599, which it includes when it writes. If both used the same rule, pressing OK without
// a change would shorten or lengthen the run by a second.
TEST_F(ActivityEdits, InsertAtTenGivesAnHourAndEditingItUnchangedKeepsIt) {
    views.dialog = Choose(ActivityCleaning);
    ASSERT_TRUE(log.InsertActivityFromPlot(36000));
    ASSERT_EQ(views.presets.size(), 1u);
    EXPECT_EQ(views.presets[0], (ActivityEdit{0, 36000, 39600, "OTHER"}));
    EXPECT_EQ(TodayBits(35999), 0);
    EXPECT_EQ(TodayBits(36000), ActivityCleaning);
    EXPECT_EQ(TodayBits(39599), ActivityCleaning);
    EXPECT_EQ(TodayBits(39600), 0);
    EXPECT_EQ(CountToday(ActivityCleaning), 3600);
    EXPECT_EQ(views.series[36000], ActivityCleaning);
    EXPECT_EQ(views.series.size(), 3600u);
    EXPECT_EQ(views.recalculations, 1);
    // Monitoring is stopped: today's file is written at once.
    EXPECT_EQ(FileSecond(DayFile(2), 39599).Activity, ActivityCleaning);
    EXPECT_EQ(FileSecond(DayFile(2), 39600).Activity, 0);

    // Confirms the preset untouched.
    views.dialog = [](ActivityEdit&) { return true; };
    ASSERT_TRUE(log.EditActivityFromPlot(ActivityCleaning, 37000));
    EXPECT_EQ(views.presets[1], (ActivityEdit{ActivityCleaning, 36000, 39599, "OTHER"}));
    EXPECT_EQ(CountToday(ActivityCleaning), 3600);
    EXPECT_EQ(TodayBits(39599), ActivityCleaning);
    EXPECT_EQ(TodayBits(39600), 0);
}

// A past day is shown because 23:30 today would lie after the fixture's noon. The proposed stop of
// 88200 is held to 86399, and since an insert leaves out its stop second, 86398 is the last one
// set.
TEST_F(ActivityEdits, InsertLateInTheDayNeverSetsTheLastSecond) {
    ShowPastDay();
    views.dialog = Choose(ActivityProcedures);
    ASSERT_TRUE(log.InsertActivityFromPlot(84600));  // 23:30:00
    EXPECT_EQ(views.presets[0].StopSecond, 86399);   // the stop picker shows 23:59:59
    EXPECT_EQ(ShownBits(84600), ActivityProcedures);
    EXPECT_EQ(ShownBits(86398), ActivityProcedures);
    EXPECT_EQ(ShownBits(86399), 0);
    EXPECT_EQ(FileSecond(DayFile(1), 86398).Activity, ActivityProcedures);
}

// The edit first takes the old activity off its whole run, 30000..30099, then sets the new one
// over 30010..30200. Seconds 30000..30009 end up empty, and the cage change at 30050 survives
// because single bits are cleared and set, not whole values.
TEST_F(ActivityEdits, EditingCleaningIntoProceduresKeepsOtherBits) {
    for (int s = 30000; s < 30100; ++s) (*store.m_HistoryToday)[s].Activity = ActivityCleaning;
    (*store.m_HistoryToday)[30050].Activity |= ActivityCageChanges;
    views.dialog = [](ActivityEdit& edit) {
        edit.Activity = ActivityProcedures;
        edit.StartSecond = 30010;
        edit.StopSecond = 30200;
        return true;
    };
    ASSERT_TRUE(log.EditActivityFromPlot(ActivityCleaning, 30050));
    EXPECT_EQ(views.presets[0].StartSecond, 30000);
    EXPECT_EQ(views.presets[0].StopSecond, 30099);
    EXPECT_EQ(CountToday(ActivityCleaning), 0);
    EXPECT_EQ(TodayBits(30000), 0);
    EXPECT_EQ(TodayBits(30010), ActivityProcedures);
    EXPECT_EQ(TodayBits(30050), ActivityProcedures | ActivityCageChanges);
    EXPECT_EQ(TodayBits(30200), ActivityProcedures);  // an edit includes its stop second
    EXPECT_EQ(TodayBits(30201), 0);
}

TEST_F(ActivityEdits, ViewingChangesNothingAndAMissingRunOpensNoDialog) {
    for (int s = 30000; s < 30100; ++s) (*store.m_HistoryToday)[s].Activity = ActivityCleaning;
    views.dialog = nullptr;  // Cancel
    EXPECT_FALSE(log.EditActivityFromPlot(ActivityCleaning, 30050));
    EXPECT_EQ(views.presets.size(), 1u);
    EXPECT_EQ(CountToday(ActivityCleaning), 100);
    // A cancelled edit must not write either; a needless save would create today's file here.
    EXPECT_FALSE(fs::exists(DayFile(2)));

    // No second around 30050 carries this activity, so there is no run to edit. The inserts below
    // fail for their own reasons: 86400 is one past the day's last second, -1 lies before its
    // first, and the last one has no plot series to draw into.
    EXPECT_FALSE(log.EditActivityFromPlot(ActivityCageChanges, 30050));
    EXPECT_FALSE(log.InsertActivityFromPlot(86400));
    EXPECT_FALSE(log.InsertActivityFromPlot(-1));
    views.hasSeries = false;
    EXPECT_FALSE(log.InsertActivityFromPlot(100));
    EXPECT_EQ(views.presets.size(), 1u);
}

// A delete acts on the one unbroken run around the clicked second, so the two runs of the same
// activity are judged apart: the one reaching now is refused, the one from the morning may go
// after a question.
TEST_F(ActivityEdits, DeletingTheCurrentActivityIsRefused) {
    // Cage changes running since 11:00 and reaching now (12:00), and an
    // earlier run from 08:00 to 09:00.
    for (int s = 39600; s <= 43200; ++s) (*store.m_HistoryToday)[s].Activity = ActivityCageChanges;
    for (int s = 28800; s < 32400; ++s) (*store.m_HistoryToday)[s].Activity = ActivityCageChanges;
    // The bits alone do not make a run current; the activity must also be marked as running.
    log.StartActivity(ActivityCageChanges);
    {
        // Yes is the scripted answer, so the failed delete can only come from the refusal. The
        // recorder lives in a block of its own, which lets the next one start counting from zero.
        MessageBoxRecorder boxes(MessageBoxResult::Yes);
        EXPECT_FALSE(log.DeleteActivityFromPlot(ActivityCageChanges, 40000));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, kDeleteCurrentActivityText);
        EXPECT_EQ(boxes.Shown()[0].caption, "Vantorel");
        EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::Error);
        EXPECT_EQ(TodayBits(40000), ActivityCageChanges);
    }
    {
        MessageBoxRecorder boxes(MessageBoxResult::No);
        EXPECT_FALSE(log.DeleteActivityFromPlot(ActivityCageChanges, 30000));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, kDeleteActivityQuestion);
        EXPECT_EQ(boxes.Shown()[0].buttons, platform::MessageBoxButtons::YesNo);
        EXPECT_EQ(TodayBits(30000), ActivityCageChanges);
    }
    MessageBoxRecorder boxes(MessageBoxResult::Yes);
    EXPECT_TRUE(log.DeleteActivityFromPlot(ActivityCageChanges, 30000));
    EXPECT_EQ(TodayBits(28800), 0);
    EXPECT_EQ(TodayBits(32399), 0);
    // The later run stays in memory and, below, in the rewritten file.
    EXPECT_EQ(TodayBits(40000), ActivityCageChanges);
    EXPECT_EQ(FileSecond(DayFile(2), 30000).Activity, 0);
    EXPECT_EQ(FileSecond(DayFile(2), 40000).Activity, ActivityCageChanges);
}

// Now is 12:00:00 (43200): a run of the running activity that ends 10 s ago
// or later is the current one; one that ended 11 s ago may be deleted.
TEST_F(ActivityEdits, TheCurrentActivityReachesTheLastTenSeconds) {
    log.StartActivity(ActivityCageChanges);
    // 43200 - 10 = 43190 is the earliest end that still counts as current; 43189 is one second too
    // old.
    for (const auto& [end, current] : {std::pair{43190, true}, std::pair{43189, false}}) {
        SCOPED_TRACE(end);
        for (HistoryRecord& r : *store.m_HistoryToday) r.Activity = 0;
        for (int s = 42000; s <= end; ++s) (*store.m_HistoryToday)[s].Activity = ActivityCageChanges;
        MessageBoxRecorder boxes(MessageBoxResult::No);
        // Both cases return false, one by refusal and one by the answer No. Only the text of the
        // box tells them apart, and the bits stay untouched.
        EXPECT_FALSE(log.DeleteActivityFromPlot(ActivityCageChanges, 42500));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, current ? kDeleteCurrentActivityText : kDeleteActivityQuestion);
    }
}

// The description is kept once for the day, not with the seconds: it becomes the store's label for
// the other activity and goes into the day file as a line of its own.
TEST_F(ActivityEdits, OtherWithADescriptionBecomesTodaysLabel) {
    views.dialog = [](ActivityEdit& edit) {
        edit.Activity = ActivityOther;
        edit.StopSecond = edit.StartSecond + 60;
        edit.Description = "MICE";
        return true;
    };
    ASSERT_TRUE(log.InsertActivityFromPlot(36000));
    EXPECT_EQ(store.m_szOtherLabel, "MICE");
    EXPECT_NE(ReadBytes(DayFile(2)).find("ActivityDescriptionForOther=MICE"), std::string::npos);
}

// With monitoring running, an edit of today only marks the day as changed. That mark is what a
// later save goes by, so it must still be set when the edit returns.
TEST_F(ActivityEdits, WhileMonitoringRunsTodaysFileIsLeftToTheTimer) {
    views.running = true;
    views.dialog = Choose(ActivityCleaning);
    ASSERT_TRUE(log.InsertActivityFromPlot(36000));
    EXPECT_FALSE(fs::exists(DayFile(2)));
    EXPECT_TRUE(store.IsHistoryDataChanged());
}

TEST_F(ActivityEdits, StationViewerRefusesTodayAndRewritesAPastDayInTheNetworkFolder) {
    store.m_Locations.StationViewer = true;
    store.m_nCurrentStationID = 3;
    // The refusal depends on the shown day being today; the same insert succeeds below once 1 May
    // is shown.
    store.m_tHistoryShown = store.m_tHistoryToday;
    MessageBoxRecorder boxes(MessageBoxResult::Yes);
    views.dialog = Choose(ActivityCleaning);
    EXPECT_FALSE(log.InsertActivityFromPlot(1000));
    EXPECT_FALSE(log.EditActivityFromPlot(ActivityCleaning, 1000));
    // There is no cleaning run at this second, yet the refusal still appears: it comes before the
    // search for a run, and for a delete before the question.
    EXPECT_FALSE(log.DeleteActivityFromPlot(ActivityCleaning, 1000));
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[0].text, kViewerInsertTodayText);
    EXPECT_EQ(boxes.Shown()[1].text, kViewerEditTodayText);
    EXPECT_EQ(boxes.Shown()[2].text, kViewerDeleteTodayText);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::Information);
    EXPECT_TRUE(views.presets.empty());

    ShowPastDay();
    ASSERT_TRUE(log.InsertActivityFromPlot(1000));
    EXPECT_EQ(FileSecond(DayFile(1, "Net"), 1000).Activity, ActivityCleaning);
    // The local log folder must stay without a copy.
    EXPECT_FALSE(fs::exists(DayFile(1)));
}

// The Viewer's edit of a past day rewrites the station's file in the shared
// folder. When that folder does not answer, the write is given up after its
// bound: the user is told which folder, and the edit stays in the shown day,
// so that the next edit, once the folder answers, writes it.
TEST_F(ActivityEdits, AViewerEditOfAFolderThatDoesNotAnswerIsKeptAndSaidSo) {
    Watchdog watchdog(std::chrono::seconds(30), "an edit in a folder that does not answer");
    store.m_Locations.StationViewer = true;
    store.m_nCurrentStationID = 3;
    ShowPastDay();
    // Keeps the test short: the write is given up after 200 ms, and the limit of 3 s below leaves
    // room for a slow machine.
    SetSharedFolderWait(std::chrono::milliseconds(200));
    MessageBoxRecorder boxes(MessageBoxResult::Yes);
    // Held by pointer so that the test can let the folder answer again in the middle.
    auto hanging = std::make_unique<HangingFolder>(store.m_Locations.NetworkLogFolder);
    views.dialog = Choose(ActivityCleaning);
    const auto started = std::chrono::steady_clock::now();
    // The insert counts as done although its write was given up, because the shown day has taken
    // the edit.
    ASSERT_TRUE(log.InsertActivityFromPlot(1000));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              platform::Format(kSharedFolderSilentText, store.m_Locations.NetworkLogFolder.c_str()));
    EXPECT_EQ(ShownBits(1000), ActivityCleaning);
    EXPECT_FALSE(fs::exists(DayFile(1, "Net")));

    hanging.reset();  // the folder answers again
    // Waits for the thread left behind by the first write, so that it cannot touch the file while
    // the second edit is written and checked.
    platform::JoinAbandonedThreads();
    SetSharedFolderWait(std::chrono::milliseconds(3000));
    views.dialog = Choose(ActivityProcedures);
    ASSERT_TRUE(log.InsertActivityFromPlot(2000));
    // Still the one box from the first edit: the second write succeeded without a message. The
    // whole day is written each time, which is how the first edit reaches the file now.
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(FileSecond(DayFile(1, "Net"), 1000).Activity & ActivityCleaning, 0);
    EXPECT_NE(FileSecond(DayFile(1, "Net"), 2000).Activity & ActivityProcedures, 0);
}

// The first edit's write hangs and is given up; the folder answers the
// second edit's write; then the first goes on. It must not put the older day
// (without the second edit) over the newer one.
TEST_F(ActivityEdits, AWriteGivenUpNeverLandsOverALaterEditOnceTheFolderAnswers) {
    Watchdog watchdog(std::chrono::seconds(30), "an edit in a folder that answers again");
    store.m_Locations.StationViewer = true;
    store.m_nCurrentStationID = 3;
    ShowPastDay();
    SetSharedFolderWait(std::chrono::milliseconds(200));
    MessageBoxRecorder boxes(MessageBoxResult::Yes);
    auto hanging = std::make_unique<HangingFolder>(store.m_Locations.NetworkLogFolder, 1);
    views.dialog = Choose(ActivityCleaning);
    ASSERT_TRUE(log.InsertActivityFromPlot(1000));
    // The second edit may start only when the first write is really held. Otherwise the second
    // could be the one that hangs, and the order under test would not occur.
    ASSERT_TRUE(vantorel::test::WaitUntil([&hanging] { return hanging->Waiting() == 1; }, false));

    views.dialog = Choose(ActivityProcedures);
    ASSERT_TRUE(log.InsertActivityFromPlot(2000));
    hanging.reset();  // the first write goes on
    // The file is read only after the leftover write has finished, since a late overwrite would
    // otherwise go unseen. The number of message boxes is not checked, because it depends on which
    // write went first.
    platform::JoinAbandonedThreads();
    SetSharedFolderWait(std::chrono::milliseconds(3000));

    EXPECT_NE(ShownBits(2000) & ActivityProcedures, 0);
    // Whether the second write waited for the first or went first, it is
    // written, and the file ends with both edits, never with the first alone.
    const fs::path file = DayFile(1, "Net");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_NE(FileSecond(file, 1000).Activity & ActivityCleaning, 0);
    EXPECT_NE(FileSecond(file, 2000).Activity & ActivityProcedures, 0);
    // A third edit, with the folder answering, writes both before it.
    views.dialog = Choose(ActivityOther);
    ASSERT_TRUE(log.InsertActivityFromPlot(3000));
    EXPECT_NE(FileSecond(file, 1000).Activity & ActivityCleaning, 0);
    EXPECT_NE(FileSecond(file, 2000).Activity & ActivityProcedures, 0);
    EXPECT_NE(FileSecond(file, 3000).Activity & ActivityOther, 0);
}

// A past day whose file holds more than the program could read. Writing the shown day back would
// lose the rest, so edits must be refused and the file must keep its exact bytes.
class IncompleteDay : public ActivityEdits {
protected:
    void SetUp() override {
        ActivityEdits::SetUp();
        // 1 May's file holds measurements the reader could not take in.
        auto day = MakeDayBuffer();
        // A level in every second gives the file measurements that could be lost, and the cleaning
        // run 1000..1999 gives the edit and the delete something to find.
        for (int s = 0; s < kSecondsPerDay; ++s) (*day)[static_cast<size_t>(s)].Spl = 45.0f;
        for (int s = 1000; s < 2000; ++s) (*day)[static_cast<size_t>(s)].Activity = ActivityCleaning;
        DayFileHeader header;
        header.Date = LocalDate(2024, 5, 1);
        header.StationID = 3;
        ASSERT_TRUE(WriteDayFile(DayFile(1), header, *day));
        // Taken before the day is shown, so it is the reference for any later change of the file.
        before = ReadBytes(DayFile(1));
        ShowPastDay();
        views.readCompletely = false;
    }
    std::string before;
};

TEST_F(IncompleteDay, EditsAreRefusedAndTheFileIsKept) {
    MessageBoxRecorder boxes(MessageBoxResult::Yes);
    views.dialog = Choose(ActivityProcedures);
    EXPECT_FALSE(log.InsertActivityFromPlot(5000));
    EXPECT_FALSE(log.EditActivityFromPlot(ActivityCleaning, 1500));
    EXPECT_FALSE(log.DeleteActivityFromPlot(ActivityCleaning, 1500));
    // One box for each attempt, all with the same text: the delete is refused without asking its
    // question first.
    ASSERT_EQ(boxes.Shown().size(), 3u);
    const std::string refusal = platform::Format(kDayNotReadCompletelyText, "May 01, 2024");
    for (const auto& box : boxes.Shown()) {
        EXPECT_EQ(box.text, refusal);
        EXPECT_EQ(box.icon, MessageBoxIcon::Error);
    }
    EXPECT_EQ(ReadBytes(DayFile(1)), before);
    EXPECT_EQ(ShownBits(1500), ActivityCleaning);
    EXPECT_EQ(ShownBits(5000), 0);
    EXPECT_TRUE(views.series.empty());
    // The insert was refused before its dialog; the edit only on OK.
    EXPECT_EQ(views.presets.size(), 1u);
}

// Looking at an activity and cancelling saves nothing, so it needs no refusal.
TEST_F(IncompleteDay, ViewingIsAllowed) {
    MessageBoxRecorder boxes;
    views.dialog = nullptr;
    EXPECT_FALSE(log.EditActivityFromPlot(ActivityCleaning, 1500));
    EXPECT_EQ(views.presets.size(), 1u);
    EXPECT_TRUE(boxes.Shown().empty());
}

// The flag from the fixture is still false here. It speaks for a past day read from its file, so
// an edit of today must ignore it.
TEST_F(IncompleteDay, TodayIsNeverRefused) {
    store.m_tHistoryShown = store.m_tHistoryToday;
    views.dialog = Choose(ActivityCleaning);
    EXPECT_TRUE(log.InsertActivityFromPlot(1000));
}

TEST_F(ActivityEdits, AFailedRewriteOfAPastDayIsShown) {
    ShowPastDay();
    MessageBoxRecorder boxes;
    views.dialog = Choose(ActivityCleaning);
    {
        // A day's file is larger than 4096 bytes, so the write fails partway. The limit ends with
        // the block, before the checks run.
        vantorel::test::ScopedFileSizeLimit limit(4096);
        ASSERT_TRUE(log.InsertActivityFromPlot(1000));
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, platform::Format(kActivitySaveFailedText, DayFile(1).c_str()));
    // A failed write must not leave a truncated day file behind.
    EXPECT_FALSE(fs::exists(DayFile(1)));
    EXPECT_EQ(ShownBits(1000), ActivityCleaning);  // kept in memory
}

}  // namespace
