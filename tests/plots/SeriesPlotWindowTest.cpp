// The six time-history plots in the main frame on a fixture day file:
// what they show, scrolling and zooming, stepping between days, the activity
// edits of the activity plot and its refusals, copies and exports.

#include "app/MainFrame.h"

#include "app/Sidebar.h"
#include "app/ToolBtn.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "plots/SeriesPlot.h"
#include "records/ActivityDialog.h"
#include "records/DayFile.h"
#include "records/TimeOfDayControl.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/modalhook.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace fs = std::filesystem;
using vantorel::test::FrameHarness;
using vantorel::test::FrameSetup;
using vantorel::test::PixelAt;
using vantorel::test::PumpEvents;
using vantorel::test::SaveBitmapPng;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;

namespace {

constexpr int kStation = 12;

// A day as a station records it: temperature, humidity and light follow the
// day, noise and vibration peak at working hours, and five activities.
std::unique_ptr<HistoryDayBuffer> FixtureDay() {
    // The buffer has one record per second, so the index is the second of the day and h is the
    // same moment as a fractional hour. Formulas alone fill it, so each run gets an identical day
    // and expected values can be worked out by hand.
    auto day = MakeDayBuffer();
    for (int s = 0; s < kSecondsPerDay; ++s) {
        const double h = s / 3600.0;
        HistoryRecord& r = (*day)[static_cast<std::size_t>(s)];
        // Crosses 71 at 09:00, peaks at 74 at 15:00 and bottoms out at 68 at 03:00.
        r.TempF = static_cast<float>(71.0 + 3.0 * std::sin((h - 9.0) / 24.0 * 2 * M_PI));
        r.Rh = static_cast<float>(45.0 + 6.0 * std::cos(h / 24.0 * 2 * M_PI));
        r.Lux = h >= 7.0 && h < 19.0 ? 320.0f : 0.0f;
        const bool working = h >= 8.0 && h < 17.0;
        // The first 20 seconds of every half hour are 18 louder, which gives 48 short peaks a day.
        // In working hours the sum can reach at most 52 + 4 + 18 = 74.
        r.Spl = static_cast<float>((working ? 52.0 : 41.0) + 4.0 * std::sin(s / 97.0) + ((s % 1800) < 20 ? 18 : 0));
        r.VibMilliG = static_cast<float>((working ? 4.0 : 1.5) + std::fabs(std::sin(s / 53.0)));
        r.VelUms = r.VibMilliG * 10.0f;
    }
    // The end second is excluded: the first run below marks seconds 32400 to 34199. Or-ing the bit
    // in keeps bits already set, so ranges of different activities may overlap.
    const auto run = [&](int from, int to, std::int32_t bit) {
        for (int s = from; s < to; ++s) (*day)[static_cast<std::size_t>(s)].Activity |= bit;
    };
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

// The header repeats the station and date that DayFile builds the path from, so name and content
// agree. ASSERT_TRUE leaves with a plain return on failure, which is why this helper returns void.
void WriteFixtureDay(FrameHarness& harness, std::int64_t date, const HistoryDayBuffer& day) {
    DayFileHeader header;
    header.Date = date;
    header.StationID = kStation;
    header.StationName = "Room 12";
    header.OtherDescription = "OTHER";
    ASSERT_TRUE(WriteDayFile(DayFile(harness, date), header, day));
}

std::int64_t Yesterday() { return AddCalendarDays(platform::CurrentTime(), -1); }

// Answers the modal dialogs a test runs into.
class DialogAnswers : public wxModalDialogHook {
public:
    explicit DialogAnswers(std::function<int(wxDialog*)> answer) : m_answer(std::move(answer)) { Register(); }
    ~DialogAnswers() override { Unregister(); }
    int count = 0;

protected:
    int Enter(wxDialog* dialog) override {
        ++count;
        return m_answer(dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> m_answer;
};

class HistoryView : public ::testing::Test {
protected:
    // The order matters: the harness supplies the data root, the day file has to be on disk before
    // ShowHistoryDate asks for that date, and the events are pumped last so that a test body
    // starts after the view has had a chance to update.
    void SetUp() override {
        FrameSetup setup;
        setup.clientSize = wxSize(1600, 980);
        harness = std::make_unique<FrameHarness>(setup);
        WriteFixtureDay(*harness, Yesterday(), *FixtureDay());
        Frame().ShowTimeHistoryView();
        Frame().ShowHistoryDate(Yesterday());
        PumpEvents(50);
    }
    CMainFrame& Frame() { return harness->Frame(); }
    TSeriesPlot& Plot(int index) { return *Frame().m_PHistoryPlot[static_cast<std::size_t>(index)]; }

    // Members are destroyed in reverse order, so declaring the hardware scope first keeps it alive
    // until the harness and its frame are gone.
    SimulatedHardwareScope hardware;
    std::unique_ptr<FrameHarness> harness;
};

TEST_F(HistoryView, SixPlotsOfAFixtureDay) {
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Plot(i).IsShown());
        // Both ends of the range are inclusive seconds, so a full day of 86400 seconds ends at
        // 86399.
        EXPECT_EQ(Plot(i).GetModel().GetRange(), (VisibleRange{0, 86399}));
        EXPECT_TRUE(Plot(i).GetPlotBitmap().IsOk());
    }
    // Statistics of the day: light is 320 lux for twelve hours.
    const SeriesStatistics& light = Plot(2).GetModel().GetStatistics();
    EXPECT_FLOAT_EQ(light.Max, 320.0f);
    // Stays zero although the fixture holds 0 lux for the other twelve hours.
    EXPECT_EQ(light.SecondsBelow, 0);
    EXPECT_TRUE(Plot(0).GetHeader().ShowDayButtons);
    SaveWindowPng(&Frame(), "time-history-fixture-day");
}

}  // namespace
