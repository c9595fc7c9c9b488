// The six time-history plots in the main frame on a fixture day file:
// what they show, scrolling and zooming, stepping between days, the activity
// edits of the activity plot and its refusals, copies and exports.

#include "app/MainFrame.h"

#include "app/Sidebar.h"
#include "widgets/ToolBtn.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "plotwindows/PlotOptionsSheet.h"
#include "plotwindows/SeriesPlot.h"
#include "recordwindows/ActivityDialog.h"
#include "records/DayFile.h"
#include "records/StationFolder.h"
#include "widgets/TimeOfDayControl.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/modalhook.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using vantorel::test::FrameHarness;
using vantorel::test::FrameSetup;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::PixelAt;
using vantorel::test::PumpEvents;
using vantorel::test::SaveBitmapPng;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;

namespace {

// Goes into both the file name and the header's StationID, so the two agree.
constexpr int kStation = 12;

// A day as a station records it: temperature, humidity and light follow the
// day, noise and vibration peak at working hours, and five activities.
std::unique_ptr<HistoryDayBuffer> FixtureDay() {
    // The values follow from the second alone, so a test can call this again and compare a file
    // with a fresh copy.
    auto day = MakeDayBuffer();
    for (int s = 0; s < kSecondsPerDay; ++s) {
        const double h = s / 3600.0;
        HistoryRecord& r = (*day)[static_cast<std::size_t>(s)];
        // Swings by 3 around 71: the lowest value, 68, falls at 03:00 and the highest, 74, at
        // 15:00.
        r.TempF = static_cast<float>(71.0 + 3.0 * std::sin((h - 9.0) / 24.0 * 2 * M_PI));
        r.Rh = static_cast<float>(45.0 + 6.0 * std::cos(h / 24.0 * 2 * M_PI));
        r.Lux = h >= 7.0 && h < 19.0 ? 320.0f : 0.0f;
        const bool working = h >= 8.0 && h < 17.0;
        // The first 20 seconds of every half hour are 18 louder. The day therefore stays between
        // 37 (41 - 4) and 74 (52 + 4 + 18).
        r.Spl = static_cast<float>((working ? 52.0 : 41.0) + 4.0 * std::sin(s / 97.0) + ((s % 1800) < 20 ? 18 : 0));
        r.VibMilliG = static_cast<float>((working ? 4.0 : 1.5) + std::fabs(std::sin(s / 53.0)));
        r.VelUms = r.VibMilliG * 10.0f;
    }
    // The end is exclusive: the cleaning run from 14:00 to 15:00 has 53999 as its last second,
    // which the edit test expects as its preset stop.
    const auto run = [&](int from, int to, std::int32_t bit) {
        for (int s = from; s < to; ++s) (*day)[static_cast<std::size_t>(s)].Activity |= bit;
    };
    // The runs do not overlap, so a second carries at most one activity bit and the tests can
    // compare for equality.
    run(9 * 3600, 9 * 3600 + 1800, ActivityCageChanges);
    run(10 * 3600, 10 * 3600 + 900, ActivityFoodWaterHealth);
    run(14 * 3600, 15 * 3600, ActivityCleaning);
    run(16 * 3600 + 1800, 16 * 3600 + 2700, ActivityProcedures);
    run(20 * 3600, 20 * 3600 + 600, ActivityOther);
    return day;
}

fs::path DayFile(FrameHarness& harness, std::int64_t date) {
    return MakeHistoryFileName(harness.DataRoot() / "Log", kStation, date);
}

// ASSERT_TRUE leaves only this helper. The test is marked as failed, but the caller goes on.
void WriteFixtureDay(FrameHarness& harness, std::int64_t date, const HistoryDayBuffer& day) {
    DayFileHeader header;
    header.Date = date;
    header.StationID = kStation;
    header.StationName = "Room 12";
    header.OtherDescription = "OTHER";
    ASSERT_TRUE(WriteDayFile(DayFile(harness, date), header, day));
}

// Steps by calendar day from the current time, which the shifted clock of the fixture holds on 10
// March 2026; the result is 9 March.
std::int64_t Yesterday() { return AddCalendarDays(platform::CurrentTime(), -1); }

// Answers the modal dialogs a test runs into.
class DialogAnswers : public wxModalDialogHook {
public:
    // Registers itself on construction, so the dialogs are answered from here until the object
    // leaves its scope. The answer's result becomes the result of ShowModal, except wxID_NONE,
    // which lets the dialog open.
    explicit DialogAnswers(std::function<int(wxDialog*)> answer) : m_answer(std::move(answer)) { Register(); }
    ~DialogAnswers() override { Unregister(); }
    int count = 0;

protected:
    int Enter(wxDialog* dialog) override {
        // Counts every modal dialog, also one the answer function passes on with wxID_NONE. A
        // count of 1 thus also says that no other dialog came up.
        ++count;
        return m_answer(dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> m_answer;
};

// Starts each test with the main frame in the time-history view, showing yesterday's fixture file
// over the whole day.
class HistoryView : public ::testing::Test {
protected:
    void SetUp() override {
        FrameSetup setup;
        setup.clientSize = wxSize(1600, 980);
        harness = std::make_unique<FrameHarness>(setup);
        // The file has to exist before ShowHistoryDate below, which reads the day.
        WriteFixtureDay(*harness, Yesterday(), *FixtureDay());
        Frame().ShowTimeHistoryView();
        Frame().ShowHistoryDate(Yesterday());
        // Layout and painting need the event loop. The tests take pixel positions from the plot
        // areas, so they may start only when all six plots are on screen and drawn. If the wait
        // runs out, the failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(vantorel::test::PumpUntil(
            [this] {
                for (int i = 0; i < 6; ++i)
                    if (!Plot(i).IsShownOnScreen() || !Plot(i).GetPlotBitmap().IsOk()) return false;
                return true;
            },
            5000));
    }
    CMainFrame& Frame() { return harness->Frame(); }
    TSeriesPlot& Plot(int index) { return *Frame().m_PHistoryPlot[static_cast<std::size_t>(index)]; }
    // The fixture day's file for date, with each text replaced once as a
    // hand edit or a damage would; its bytes as written.
    std::string WriteEditedFixtureDay(std::int64_t date,
                                      const std::vector<std::pair<std::string, std::string>>& edits) {
        // Writes a whole fixture file first, so only the given edits set it apart from a good one.
        // The returned bytes let a test check later that the file was left alone.
        const fs::path file = DayFile(*harness, date);
        WriteFixtureDay(*harness, date, *FixtureDay());
        std::string bytes = vantorel::test::ReadBytes(file);
        // The edits run in order on the same bytes, so a later one sees the result of an earlier
        // one. Only the first match is replaced.
        for (const auto& [from, to] : edits) {
            const auto at = bytes.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            // A text that is not found fails the test through the EXPECT above, and the remaining
            // edits are still made.
            if (at != std::string::npos) bytes.replace(at, from.size(), to);
        }
        vantorel::test::WriteBytes(file, bytes);
        return bytes;
    }

    vantorel::test::ShiftedClock clock{2026, 3, 10, 12};  // today and yesterday the same on every run
    SimulatedHardwareScope hardware;
    // Built in SetUp and declared last: the frame is destroyed before the simulated hardware and
    // the clock it runs on.
    std::unique_ptr<FrameHarness> harness;
};

TEST_F(HistoryView, SixPlotsOfAFixtureDay) {
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Plot(i).IsShown());
        // Both ends belong to the range, so 0 to 86399 are the 86400 seconds of a day.
        EXPECT_EQ(Plot(i).GetModel().GetRange(), (VisibleRange{0, 86399}));
        EXPECT_TRUE(Plot(i).GetPlotBitmap().IsOk());
    }
    // Statistics of the day: light is 320 lux for twelve hours.
    const SeriesStatistics& light = Plot(2).GetModel().GetStatistics();
    EXPECT_FLOAT_EQ(light.Max, 320.0f);
    // The twelve dark hours hold 0 lux and still do not count as seconds below.
    EXPECT_EQ(light.SecondsBelow, 0);
    EXPECT_TRUE(Plot(0).GetHeader().ShowDayButtons);
    SaveWindowPng(&Frame(), "time-history-fixture-day");
}

}  // namespace

namespace {

// Every plot shows the window start..end (seconds).
void ExpectWindowOnAllPlots(CMainFrame& frame, int start, int end) {
    // Compares both ends exactly, so a plot that is one second off from the others fails.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(frame.m_PHistoryPlot[static_cast<std::size_t>(i)]->GetModel().GetRange(), (VisibleRange{start, end}))
            << "plot " << i;
    }
}

TEST_F(HistoryView, ZoomAndScrollMoveAllSixPlots) {
    TSeriesPlot& top = Plot(0);
    // The span of 86399 seconds is halved around its middle, near 43200, which leaves about 21600
    // seconds on either side.
    top.OnCommand(TSeriesPlot::IDC_ZOOM_2X_IN);
    ExpectWindowOnAllPlots(Frame(), 21599, 64800);
    EXPECT_FLOAT_EQ(Frame().m_fHistoryWindowStart, 21599.0f);
    // Only the bottom plot shows its scroll bar.
    EXPECT_TRUE(Plot(5).IsScrollBarShown());
    EXPECT_FALSE(Plot(0).IsScrollBarShown());
    // Zooming out does not undo zooming in: it adds 10800 seconds on each side, a quarter of the
    // span before it. From 21599 to 64800 this gives 10799 to 75600 and not yet the whole day.
    top.OnCommand(TSeriesPlot::IDC_ZOOM_2X_OUT);
    ExpectWindowOnAllPlots(Frame(), 10799, 75600);
    top.OnCommand(TSeriesPlot::IDC_ZOOM_FULL);
    ExpectWindowOnAllPlots(Frame(), 0, 86399);
    EXPECT_FALSE(Plot(5).IsScrollBarShown());

    // An hour from 10:00, then scrolled with the bottom plot's bar.
    Frame().SetHistoryTimeWindow(36000.0f, 39600.0f);
    ExpectWindowOnAllPlots(Frame(), 36000, 39600);
    // The axis starts with a tick on the window's first second, 36000 = 10 * 3600.
    EXPECT_EQ(Plot(0).GetModel().GetTimeAxis().Ticks.front().Label, "10:00");
    Plot(5).OnPlotScroll(ScrollPageRight, 0);
    // Read from another plot than the one scrolled. The size of a page is left open; the window
    // has to move right and keep its hour.
    const VisibleRange paged = Plot(3).GetModel().GetRange();
    EXPECT_GT(paged.Start, 36000);
    EXPECT_EQ(paged.Span(), 3600);
    // The thumb to the end, and a line right there keeps the window at the end.
    Plot(5).OnPlotScroll(ScrollThumbPosition, 86400);
    // Position 86400 lies past the last second of the day. The window is moved back until it ends
    // at 86399 and so starts at 82799, still 3600 seconds long.
    ExpectWindowOnAllPlots(Frame(), 86399 - 3600, 86399);
    Plot(5).OnPlotScroll(ScrollLineRight, 0);
    ExpectWindowOnAllPlots(Frame(), 86399 - 3600, 86399);
    SaveWindowPng(&Frame(), "time-history-last-hour");

    // A window of a few minutes is widened to six around its middle.
    Frame().SetHistoryTimeWindow(43200.0f, 43230.0f);
    // The middle of 43200 and 43230 is 43215, and 180 seconds on either side give 43035 to 43395.
    ExpectWindowOnAllPlots(Frame(), 43035, 43395);
    EXPECT_EQ(Plot(0).GetModel().GetTimeAxis().Title, "Time (HH:MM)");
}

TEST_F(HistoryView, DragZoomOnTheTopPlotArmsAllAndAppliesToAll) {
    TSeriesPlot& top = Plot(0);
    // This command only arms the selection; the window changes when a drag is finished. Any of the
    // six plots can then take the drag, so the test uses another one than the plot whose button
    // was pressed.
    top.OnCommand(TSeriesPlot::IDC_ZOOM_IN);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Plot(i).IsZoomSelect()) << i;
    EXPECT_TRUE(top.GetToolButton(TSeriesPlot::IDC_ZOOM_IN)->IsLatched());
    // A drag across the noise plot from 25 % to 50 % of its width.
    TSeriesPlot& noise = Plot(3);
    const PixelRect area = noise.GetModel().GetArea();
    const int y = area.top + area.Height() / 2;
    // With the whole day shown, a quarter of the width is 06:00 (21600) and half of it 12:00
    // (43200).
    const int a = area.left + area.Width() / 4;
    const int b = area.left + area.Width() / 2;
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(a, y));
    // The events go straight to the window's handler and are handled before the call returns, so
    // neither the real pointer nor the event loop takes part.
    noise.GetEventHandler()->ProcessEvent(down);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(b, y));
    // An event made by hand reports no button as held, so the motion has to be told that it is
    // part of a drag.
    move.SetLeftDown(true);
    noise.GetEventHandler()->ProcessEvent(move);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(wxPoint(b, y));
    noise.GetEventHandler()->ProcessEvent(up);
    const VisibleRange zoomed = Plot(0).GetModel().GetRange();
    // The plot is less than 1600 pixels wide, so one column covers at least 54 of the day's 86400
    // seconds. The tolerance of 100 allows for that.
    EXPECT_NEAR(zoomed.Start, 21600, 100);
    EXPECT_NEAR(zoomed.End, 43200, 100);
    ExpectWindowOnAllPlots(Frame(), zoomed.Start, zoomed.End);
    // The selection is good for one drag: the release disarms it and gives the mouse capture back.
    EXPECT_FALSE(noise.IsZoomSelect());
    EXPECT_FALSE(noise.HasCapture());
}

TEST_F(HistoryView, ADragEndsOnCaptureLossAndReleaseOutsideTheArea) {
    TSeriesPlot& noise = Plot(3);
    const PixelRect area = noise.GetModel().GetArea();
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(area.left + 100, area.top + 10));
    // With no zoom selection armed, a press in the area starts the measurement cursor instead.
    noise.GetEventHandler()->ProcessEvent(down);
    EXPECT_TRUE(noise.IsTracking());
    EXPECT_FLOAT_EQ(noise.GetCursorX(), noise.GetModel().XValueAt(area.left + 100));
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(wxPoint(area.left - 100, area.bottom + 100));  // outside every area
    // The release has to reach the plot and end the tracking wherever the pointer is by then.
    noise.GetEventHandler()->ProcessEvent(up);
    EXPECT_FALSE(noise.IsTracking());

    noise.GetEventHandler()->ProcessEvent(down);
    EXPECT_TRUE(noise.IsTracking());
    // wxWidgets sends this when the capture is taken away from a window. The plot may then never
    // see the button's release, so tracking has to end here too.
    wxMouseCaptureLostEvent lost;
    noise.GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(noise.IsTracking());
}

TEST_F(HistoryView, DayButtonsStepByCalendarDay) {
    // Kept before the first step, since the shown date changes with every button.
    const std::int64_t yesterday = Frame().m_History.m_tHistoryShown;
    Plot(0).OnCommand(TSeriesPlot::IDC_PREVIOUS_DAY);
    // Compared by local date, so the time of day in the two stamps does not matter.
    EXPECT_TRUE(IsSameLocalDate(Frame().m_History.m_tHistoryShown, AddCalendarDays(yesterday, -1)));
    // No file for that day: an empty day.
    EXPECT_FLOAT_EQ(Plot(0).GetModel().GetStatistics().Max, 0.0f);
    Plot(0).OnCommand(TSeriesPlot::IDC_NEXT_DAY);
    EXPECT_TRUE(IsSameLocalDate(Frame().m_History.m_tHistoryShown, yesterday));
    // No events are pumped after the button, so the day has to be read and its statistics computed
    // by the time OnCommand returns.
    EXPECT_FLOAT_EQ(Plot(2).GetModel().GetStatistics().Max, 320.0f);
    Plot(0).OnCommand(TSeriesPlot::IDC_NEXT_DAY);
    EXPECT_TRUE(IsToday(Frame().m_History.m_tHistoryShown));
    SaveWindowPng(&Frame(), "time-history-today");
}

// The Activity Details dialog, answered by the test.
struct ActivityAnswer {
    // With the defaults the test accepts the dialog as cleaning at the times it was preset with.
    ActivityAnswer(std::int32_t b = ActivityCleaning, int from = -1, int to = -1, bool accept = true,
                   std::string picture = {})
        : bit(b), start(from), stop(to), ok(accept), png(std::move(picture)) {}
    std::int32_t bit;
    int start;  // -1: as preset
    int stop;
    // False answers Cancel, but only after the presets are recorded and the picture is saved.
    bool ok;
    std::string png;  // saves a picture of the dialog under this name
};

// The answer is copied into the returned function, but seen is kept as a pointer. The vector
// therefore has to outlive the DialogAnswers object that holds the function.
std::function<int(wxDialog*)> AnswerActivity(ActivityAnswer answer, std::vector<ActivityEdit>* seen = nullptr) {
    return [answer, seen](wxDialog* dialog) -> int {
        auto* details = dynamic_cast<CInsertActivityDialog*>(dialog);
        if (details == nullptr) return wxID_NONE;
        // Recorded before any field is changed, so the test sees what the program preset from the
        // clicked point.
        if (seen != nullptr) {
            ActivityEdit preset;
            preset.StartSecond = details->GetStartTime()->GetSecondOfDay();
            preset.StopSecond = details->GetStopTime()->GetSecondOfDay();
            // The list gives a position, which the item table turns into the activity's bit;
            // ActivityListIndex below goes the other way.
            preset.Activity = kActivityListItems[static_cast<std::size_t>(details->GetActivityList()->GetSelection())].Bit;
            seen->push_back(preset);
        }
        if (!answer.png.empty()) {
            // The hook runs before the dialog is on screen. It is shown without a modal loop,
            // given time to paint, and hidden again for the picture.
            details->Show();
            PumpEvents(50);
            SaveWindowPng(details, answer.png);
            details->Hide();
        }
        if (!answer.ok) return wxID_CANCEL;
        details->GetActivityList()->SetSelection(ActivityListIndex(answer.bit));
        if (answer.start >= 0) details->GetStartTime()->SetSecondOfDay(answer.start);
        if (answer.stop >= 0) details->GetStopTime()->SetSecondOfDay(answer.stop);
        // AcceptFields does the dialog's own checks and shows their messages. When it refuses,
        // Cancel ends the dialog, because nobody is there to correct the fields.
        return details->AcceptFields() ? wxID_OK : wxID_CANCEL;
    };
}

// Reads the whole file again on every call, so a check made after an edit sees what is on disk.
HistoryRecord FileSecond(const fs::path& path, int second) {
    auto day = MakeDayBuffer();
    EXPECT_TRUE(ReadHistoryDataFile(path, *day).Ok) << path;
    return (*day)[static_cast<std::size_t>(second)];
}

// A point of the activity plot at a second, in the band of a bit or between bands.
PlotPoint ActivityPoint(const TSeriesPlot& plot, int second, int band, bool onBand) {
    const PixelRect& area = plot.GetModel().GetArea();
    // The column is counted from the area's left edge. A negative one would put the point outside
    // the area, so the second has to lie in the window now shown.
    const int k = plot.GetModel().ColumnOfSample(second);
    EXPECT_GE(k, 0);
    const BandRows rows = ActivityBandRows(area, band);
    // On the band means its middle row; otherwise it is the row just above the band's top.
    return {area.left + k, onBand ? rows.Top + (rows.Bottom - rows.Top) / 2 : rows.Top - 1};
}

TEST_F(HistoryView, InsertEditAndDeleteActivitiesRewriteTheDay) {
    TSeriesPlot& activity = Plot(5);
    const fs::path file = DayFile(*harness, Yesterday());
    std::vector<ActivityEdit> seen;

    // Insert from 06:00 for the preset hour, as breeding/weaning.
    {
        DialogAnswers answers(AnswerActivity(ActivityAnswer(ActivityBreedWean, -1, -1, true, "activity-details-insert"), &seen));
        const PlotPoint point = ActivityPoint(activity, 6 * 3600, 3, false);
        // The last menu entry tells what was hit: insert off a band and, further down, delete on
        // one.
        ASSERT_EQ(activity.ContextMenuEntries(point).back().Id, TSeriesPlot::ID_INSERT_ACTIVITY);
        activity.CarryOutContextCommand(TSeriesPlot::ID_INSERT_ACTIVITY, point);
        EXPECT_EQ(answers.count, 1);
    }
    ASSERT_EQ(seen.size(), 1u);
    const int start = seen[0].StartSecond;
    // A click can only be as exact as a pixel column, so the checks below use the preset start and
    // not 06:00 itself.
    EXPECT_NEAR(start, 6 * 3600, 100);
    EXPECT_EQ(seen[0].StopSecond, start + 3600);
    EXPECT_EQ(FileSecond(file, start).Activity, ActivityBreedWean);
    EXPECT_EQ(FileSecond(file, start + 3599).Activity, ActivityBreedWean);
    // An inserted run ends before its stop second: the preset hour marks start to start + 3599.
    EXPECT_EQ(FileSecond(file, start + 3600).Activity, 0);
    // The measurements of the day are kept (the file holds two decimals).
    EXPECT_NEAR(FileSecond(file, start).Spl, (*FixtureDay())[static_cast<std::size_t>(start)].Spl, 0.006f);

    // Edit the cleaning run (14:00 to 15:00) into procedures from 14:30 to 15:30.
    {
        DialogAnswers answers(AnswerActivity(ActivityAnswer(ActivityProcedures, 14 * 3600 + 1800, 15 * 3600 + 1800, true,
                                              "activity-details-edit"),
                                             &seen));
        // Band 2 is the cleaning band, and 14:10 lies within its run.
        const PlotPoint point = ActivityPoint(activity, 14 * 3600 + 600, 2, true);
        ASSERT_EQ(activity.ContextMenuEntries(point).back().Id, TSeriesPlot::ID_DELETE_ACTIVITY);
        activity.CarryOutContextCommand(TSeriesPlot::ID_EDIT_ACTIVITY, point);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].StartSecond, 14 * 3600);
    // The edit presets the run's last marked second, 53999, and not the first one after it.
    EXPECT_EQ(seen[1].StopSecond, 15 * 3600 - 1);
    EXPECT_EQ(seen[1].Activity, ActivityCleaning);
    // The first half hour of the old run is cleared, since the edited run starts only at 14:30.
    EXPECT_EQ(FileSecond(file, 14 * 3600).Activity, 0);
    EXPECT_EQ(FileSecond(file, 14 * 3600 + 1800).Activity, ActivityProcedures);
    // Unlike an insert, an edit marks the stop second too: 15:30:00 is set and 15:30:01 is not.
    EXPECT_EQ(FileSecond(file, 15 * 3600 + 1800).Activity, ActivityProcedures);
    EXPECT_EQ(FileSecond(file, 15 * 3600 + 1801).Activity, 0);

    // Delete the cage changes after the question.
    {
        MessageBoxRecorder yes(platform::MessageBoxResult::Yes);
        activity.CarryOutContextCommand(TSeriesPlot::ID_DELETE_ACTIVITY, ActivityPoint(activity, 9 * 3600 + 60, 0, true));
        ASSERT_EQ(yes.Shown().size(), 1u);
        EXPECT_EQ(yes.Shown()[0].text, kDeleteActivityQuestion);
    }
    EXPECT_EQ(FileSecond(file, 9 * 3600 + 60).Activity, 0);
    // The food and water run an hour later stays, so the deletion took only the run that was
    // clicked.
    EXPECT_EQ(FileSecond(file, 10 * 3600 + 60).Activity, ActivityFoodWaterHealth);
    SaveWindowPng(&Frame(), "time-history-after-activity-edits");
}

TEST_F(HistoryView, RefusalsOfTheActivityDialogAndOfTodayInTheFuture) {
    Frame().ShowHistoryDate(platform::CurrentTime());
    TSeriesPlot& activity = Plot(5);
    // Taken from the same clock the refusal goes by, so that now + 60 is in the future for both.
    const int now = GetSecondsOfDay(platform::CurrentTime());
    MessageBoxRecorder boxes;
    std::vector<ActivityEdit> seen;
    // Stop equal to start, then a start in the future: both refused, the
    // dialog would stay open (the test answers Cancel).
    DialogAnswers answers(AnswerActivity(ActivityAnswer(ActivityCleaning, 1000, 1000, true), &seen));
    activity.CarryOutContextCommand(TSeriesPlot::ID_INSERT_ACTIVITY, ActivityPoint(activity, 500, 3, false));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, kActivityStopNotAfterStartText);
    EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageBoxIcon::Information);
    // Both hooks are registered now. wxWidgets asks the one registered last first and stops at its
    // answer, so this one takes the second dialog.
    DialogAnswers future(AnswerActivity(ActivityAnswer(ActivityCleaning, now + 60, now + 120, true)));
    activity.CarryOutContextCommand(TSeriesPlot::ID_INSERT_ACTIVITY, ActivityPoint(activity, 500, 3, false));
    // The recorder keeps the first message, so the new one is the second entry.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, kActivityStartInFutureText);
}

TEST_F(HistoryView, ADayNotReadWhollyIsNotRewritten) {
    // The day before yesterday's file lost its header's end: nothing can be
    // read from it, and rewriting it would destroy it.
    const std::int64_t date = AddCalendarDays(Yesterday(), -1);
    const fs::path file = DayFile(*harness, date);
    // Both texts are 11 characters long, so the rest of the file stays where it was and only the
    // marker is lost.
    const std::string bytes = WriteEditedFixtureDay(date, {{"[EndHeader]", "[Damaged!!]"}});
    Frame().ShowHistoryDate(date);
    EXPECT_FALSE(Frame().IsShownDayReadCompletely());

    MessageBoxRecorder boxes;
    DialogAnswers answers(AnswerActivity(ActivityAnswer(ActivityCleaning)));
    Plot(5).CarryOutContextCommand(TSeriesPlot::ID_INSERT_ACTIVITY, ActivityPoint(Plot(5), 3600, 3, false));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, platform::Format(kDayNotReadCompletelyText, FormatShownDate(date).c_str()));
    // The refusal comes before the dialog, so the user fills in nothing that could not be saved.
    EXPECT_EQ(answers.count, 0);
    // Compared byte for byte, so even a rewrite with the same content in another form would fail.
    EXPECT_EQ(vantorel::test::ReadBytes(file), bytes);
}

TEST_F(HistoryView, APastDaysHeaderNamesTheStationAsTheStationListReadsIt) {
    // A file whose first [Header] lost its name and which a hand edit gave a
    // second [Header] with one: only the first section counts, in the
    // plot's header as in the Station Viewer's list of stations.
    const std::int64_t date = AddCalendarDays(Yesterday(), -1);
    const fs::path file = DayFile(*harness, date);
    // The first edit takes the name out of the only header there is. The second puts another
    // [Header] with a name ahead of the end marker, so a reader that let later sections count
    // would find Room 99.
    WriteEditedFixtureDay(date, {{"SystemName=Room 12\r\n", ""},
                                 {"[EndHeader]", "[Header]\r\nSystemName=Room 99\r\n[EndHeader]"}});

    Frame().ShowHistoryDate(date);
    const std::optional<StationFileHeader> listed = ReadStationFileHeader(file);
    ASSERT_TRUE(listed);
    // A header without a name is listed as "Unknown". The plot's header and the frame's station
    // name have to give the same.
    EXPECT_EQ(listed->SystemName, "Unknown");
    EXPECT_EQ(GetFrameSeriesPlotHost()->GetHeaderInputs(Frame().m_SeriesOptions[0]).StationName, listed->SystemName);
    EXPECT_EQ(Frame().m_szCurrentStationName, listed->SystemName);
}

TEST_F(HistoryView, CopiesAsTextAndBitmapAndTheReadout) {
    Frame().SetHistoryTimeWindow(36000.0f, 36600.0f);
    TSeriesPlot& temperature = Plot(0);
    ASSERT_TRUE(temperature.CopyText());
    std::string text;
    // If the clipboard cannot be opened, the text stays empty and the checks below fail.
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
            wxTheClipboard->GetData(data);
        }
        text = data.GetText().utf8_string();
        wxTheClipboard->Close();
    }
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 600);  // start up to, not including, end
    // rfind from position 0 can only match at the very start, so this asks whether the text begins
    // with the first second and a tab.
    EXPECT_EQ(text.rfind("36000\t", 0), 0u);
    EXPECT_EQ(temperature.GetModel().CopyText(), text);

    const wxBitmap copy = temperature.MakeCopyBitmap();
    // The copy has the window's full width but is 68 rows less high than its client area.
    EXPECT_EQ(copy.GetSize(), wxSize(temperature.GetClientSize().x, temperature.GetClientSize().y + 2 - 70));
    SaveBitmapPng(copy, "time-history-top-plot-copy");
    EXPECT_TRUE(temperature.CopyBitmap());
}

}  // namespace

#include "plotwindows/LimitScroll.h"
#include "plotwindows/PlotPrinting.h"
#include "plotwindows/PrintAnnotationDialog.h"

#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/print.h>

namespace {

// Runs the print command through the frame with the printer steps replaced by the test's own, so
// no printer is needed and the page ends up in a bitmap.
TEST(PrintJob, AnnotationsThenThePageAndMonitoringRunsAgain) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    frame.SendCommand(ID_START_MEASUREMENTS);
    ASSERT_TRUE(vantorel::test::PumpUntil([&] { return frame.m_bIsRunning; }, 5000));
    // Kept to show below that the job worked on a margin of its own.
    const float bottom = frame.m_PrintOptions.MarginBottom;

    bool printed = false;
    bool stoppedWhilePrinting = false;
    // Annotate is left unset, so the job opens the real annotation dialog, which DialogAnswers
    // then answers.
    PrintJobSteps steps;
    steps.ChoosePrinter = [](wxPrintDialogData&) { return true; };
    steps.Print = [&](wxPrintDialogData&, wxPrintout& printout) {
        // Noted while the page is being made; after the job monitoring runs again and this could
        // no longer be seen.
        stoppedWhilePrinting = !frame.m_bIsRunning;
        // 1100 by 850 pixels at the 100 pixels per inch set below make a page of 11 by 8.5 inches.
        wxBitmap page(1100, 850, 24);
        wxMemoryDC dc(page);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // The printing framework would normally supply the device context, the page size and the
        // resolution. The page needs them for its layout, so they are set before OnPrintPage.
        printout.SetDC(&dc);
        printout.SetPageSizePixels(1100, 850);
        printout.SetPPIPrinter(100, 100);
        printed = printout.HasPage(1) ? printout.OnPrintPage(1) : true;
        // The bitmap has to be released from the device context before it is used elsewhere.
        dc.SelectObject(wxNullBitmap);
        SaveBitmapPng(page, "print-job-page");
        return true;
    };
    // The steps stay in force beyond this test, so the previous ones are kept and put back after
    // the command.
    const PrintJobSteps previous = SetPrintJobSteps(steps);
    // The annotation dialog for real, answered by the test.
    DialogAnswers answers([](wxDialog* dialog) -> int {
        auto* annotations = dynamic_cast<CPrintAnnotationDialog*>(dialog);
        if (annotations == nullptr) return wxID_NONE;
        // ChangeValue sets the text without sending a text event.
        annotations->GetField(CPrintAnnotationDialog::IDC_TITLE1)->ChangeValue("Room 12 noise");
        annotations->GetField(CPrintAnnotationDialog::IDC_MARGIN_LEFT)->ChangeValue("0.75");
        annotations->GetField(CPrintAnnotationDialog::IDC_COMMENTS)->ChangeValue("one\ntwo");
        annotations->GetCommentEnable()->SetValue(true);
        annotations->Show();
        PumpEvents(50);
        SaveWindowPng(annotations, "print-annotations-dialog");
        annotations->Hide();
        // The hook's wxID_OK only sets the dialog's result and presses no button, so the fields
        // have to be taken over here.
        annotations->AcceptFields();
        return wxID_OK;
    });
    frame.SendCommand(ID_PRINT_PLOT);
    SetPrintJobSteps(previous);

    EXPECT_EQ(answers.count, 1);
    EXPECT_TRUE(stoppedWhilePrinting);
    EXPECT_TRUE(printed);
    EXPECT_EQ(frame.m_PrintOptions.Annotation1, "Room 12 noise");
    EXPECT_FLOAT_EQ(frame.m_PrintOptions.MarginLeft, 0.75f);
    // Each line of the comments field becomes an entry of its own, counted from 0.
    EXPECT_EQ(frame.m_PrintOptions.Comment[1], "two");
    // The comment block's bottom margin was the job's only.
    EXPECT_FLOAT_EQ(frame.m_PrintOptions.MarginBottom, bottom);
    // Printing stopped monitoring; it runs again.
    EXPECT_TRUE(vantorel::test::PumpUntil([&] { return frame.m_bIsRunning; }, 5000));
    frame.SendCommand(ID_STOP_MEASUREMENTS);
}

// Goes through both ways to cancel: first the printer choice with the annotations accepted, then
// the annotations with the printer chosen. Either alone has to stop the job before Print.
TEST(PrintJob, CancelledDialogsPrintNothing) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    bool printed = false;
    PrintJobSteps steps;
    steps.ChoosePrinter = [](wxPrintDialogData&) { return false; };
    steps.Annotate = [](PrintOptions&) { return true; };
    // Assigns and returns true in one step, so a single call would be seen at the end.
    steps.Print = [&](wxPrintDialogData&, wxPrintout&) { return printed = true; };
    const PrintJobSteps previous = SetPrintJobSteps(steps);
    PrintPlots(harness.Frame(), 0, true);
    steps.ChoosePrinter = [](wxPrintDialogData&) { return true; };
    steps.Annotate = [](PrintOptions&) { return false; };
    // The return value is dropped on purpose, as it is the test's own first set; the steps to
    // restore are still in previous.
    SetPrintJobSteps(steps);
    PrintPlots(harness.Frame(), 0, true);
    SetPrintJobSteps(previous);
    EXPECT_FALSE(printed);
}

TEST(LimitScrollWindow, ArrowsStepTheBoundField) {
    // The frame owns the field and the arrows as its children, so the one Destroy at the end
    // removes all three.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "spin");
    auto* edit = new wxTextCtrl(frame, wxID_ANY, "298");
    auto* spin = new TLimitScroll(frame, 451, wxRect(100, 0, 20, 30), edit, 300.0f, 0.0f, 5.0f);
    spin->StepUp();
    // 298 plus the step of 5 would be 303; the value stops at the limit of 300.
    EXPECT_EQ(edit->GetValue(), "300");
    spin->SetDecimals(2);
    spin->SetStep(0.25f, LimitStep::AddStep);
    // The step starts from the text now in the field and not from the 300 reached before.
    edit->SetValue("1");
    spin->StepUp();
    EXPECT_EQ(edit->GetValue(), "1.25");
    spin->StepDown();
    spin->StepDown();
    // Two steps of 0.25 down from 1.25 pass 1.00 and end at 0.75.
    EXPECT_EQ(edit->GetValue(), "0.75");
    // The field holds 0.75, outside 10 to 20. The new range is refused and the arrows disappear.
    EXPECT_FALSE(spin->SetRange(10.0f, 20.0f));
    EXPECT_FALSE(spin->IsShown());
    frame->Destroy();
}

}  // namespace

namespace {

TEST(LiveHistory, TodaysPlotsFollowMonitoring) {
    vantorel::test::ShiftedClock clock(2026, 3, 10, 12);  // the window below lies within today
    SimulatedHardwareScope hardware({{"VANTOREL_SIM_TEMP_C", "25"}, {"VANTOREL_SIM_RH", "40"}});
    FrameSetup setup;
    setup.clientSize = wxSize(1600, 980);
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    frame.ShowTimeHistoryView();
    TSeriesPlot& top = *frame.m_PHistoryPlot[0];
    frame.SendCommand(ID_START_MEASUREMENTS);
    ASSERT_TRUE(vantorel::test::PumpUntil([&] { return frame.m_bIsRunning; }, 5000));
    // A few seconds of monitoring reach the header and the plots.
    ASSERT_TRUE(vantorel::test::PumpUntil([&] { return top.GetCurrentValues().Rh > 39.0f; }, 8000));
    EXPECT_NEAR(top.GetCurrentValues().TempF, 77.0f, 0.5f);  // 25 C
    const int now = GetSecondsOfDay(platform::CurrentTime());
    const SeriesStatistics& humidity = frame.m_PHistoryPlot[1]->GetModel().GetStatistics();
    EXPECT_NEAR(humidity.Max, 40.0f, 0.5f);
    // Only a few seconds of the day are measured. If the others counted as zero the mean would be
    // close to 0, so a mean of 40 shows that they are left out.
    EXPECT_NEAR(humidity.Mean, 40.0f, 0.5f);
    bool running = false;
    for (const SceneItem& item : top.GetHeader().Scene.Items) {
        if (const auto* text = std::get_if<SceneText>(&item); text != nullptr && text->Text == "Running") running = true;
    }
    EXPECT_TRUE(running);
    // The humidity trace reaches the newest second.
    frame.SetHistoryTimeWindow(static_cast<float>(std::max(now - 300, 0)), static_cast<float>(now + 60));
    vantorel::test::PumpEvents(1500);
    SaveWindowPng(&frame, "time-history-live");
    frame.SendCommand(ID_STOP_MEASUREMENTS);
}

TEST_F(HistoryView, MeasurementCursorAndItsReadouts) {
    Frame().SetHistoryTimeWindow(9 * 3600.0f, 11 * 3600.0f);
    TSeriesPlot& noise = Plot(3);
    const PixelRect area = noise.GetModel().GetArea();
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(area.left + area.Width() / 2, area.top + area.Height() / 2));
    noise.GetEventHandler()->ProcessEvent(down);
    ASSERT_TRUE(noise.IsTracking());
    // The middle of 09:00 to 11:00 is 10:00; the tolerance covers the seconds that share a pixel
    // column.
    EXPECT_NEAR(noise.GetCursorX(), 10 * 3600.0f, 10.0f);
    EXPECT_NEAR(noise.GetCursorY(), 60.0f, 0.5f);  // the middle of 30..90
    EXPECT_EQ(CursorValuesText(noise.GetCursorX(), noise.GetCursorY()).rfind("Time=\t", 0), 0u);
    // Asked for while the cursor is still tracking, which puts the entry for copying its values
    // first.
    const auto entries = noise.ContextMenuEntries({area.left + 10, area.top + 10});
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Text, "Copy measurement cursor Values to clipboard");
    SaveWindowPng(&noise, "time-history-cursor");
    // Pull Cursor To Trace puts the cursor on the trace.
    wxMouseEvent up(wxEVT_LEFT_UP);
    noise.GetEventHandler()->ProcessEvent(up);
    noise.OnCommand(TSeriesPlot::ID_PULL_CURSOR_TO_TRACE);
    EXPECT_EQ(Frame().m_SeriesOptions[3].GrabCursorFlag, 1);
    // The same press again: the cursor's time is unchanged, but its value now comes from the trace
    // and no longer from the pointer's row.
    noise.GetEventHandler()->ProcessEvent(down);
    const int x = area.left + area.Width() / 2;
    // The expected value takes the way back from the trace's row in that column to a value, so
    // both sides carry the same pixel rounding.
    EXPECT_NEAR(noise.GetCursorY(), noise.GetModel().YValueAt({x, *noise.GetModel().TraceRowAt(x)}).Value, 0.01f);
    noise.GetEventHandler()->ProcessEvent(up);
    // The command is a toggle, so the second call switches the option off again.
    noise.OnCommand(TSeriesPlot::ID_PULL_CURSOR_TO_TRACE);
    EXPECT_EQ(Frame().m_SeriesOptions[3].GrabCursorFlag, 0);
}

TEST_F(HistoryView, AutoscaleAndTheSymbolStrip) {
    TSeriesPlot& light = Plot(2);
    light.OnCommand(TSeriesPlot::ID_AUTOSCALE);
    // The day's highest light value is 320, and the scale is rounded up to 400 above it.
    EXPECT_FLOAT_EQ(Frame().m_SeriesOptions[2].PlotTop, 400.0f);
    EXPECT_FLOAT_EQ(Frame().m_SeriesOptions[2].PlotBottom, 0.0f);
    // A click on a symbol strip, and Properties of the context menu, open the
    // plot options on their "Data Log Plots" page, also when the frame shows
    // another view (the plots' own command, not the frame's).
    std::vector<std::string> pages;
    // Cancel keeps the sheet from opening, but its page is already selected by then and can be
    // noted.
    DialogAnswers answers([&](wxDialog* dialog) {
        if (auto* sheet = dynamic_cast<CPlotOptionsMain*>(dialog)) {
            const int page = sheet->GetBookCtrl()->GetSelection();
            pages.push_back(sheet->GetBookCtrl()->GetPageText(static_cast<std::size_t>(page)).utf8_string());
        }
        return wxID_CANCEL;
    });
    const PixelRect area = Plot(1).GetModel().GetArea();
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    // Left of the plot area but level with it, so the press lands on the strip and must not start
    // the cursor, as checked below.
    click.SetPosition(wxPoint(20, area.top + 10));
    Plot(1).GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(Plot(1).IsTracking());
    // Only the mode is changed, not the windows, and it is set back right after the command.
    Frame().m_nDisplayMode = DisplayModeSpectrum;
    Plot(3).OnCommand(TSeriesPlot::ID_PROPERTIES);
    Frame().m_nDisplayMode = DisplayModeTimeHistory;
    EXPECT_EQ(pages, (std::vector<std::string>{"Data Log Plots", "Data Log Plots"}));
    EXPECT_EQ(answers.count, 2);
}

}  // namespace
