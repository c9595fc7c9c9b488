// The time-history plots of the Station Viewer: the header's states, today's
// edits refused, a past day of a station edited in the network folder.

#include "app/MainFrame.h"

#include "platform/Clock.h"
#include "plotwindows/SeriesPlot.h"
#include "records/DayFile.h"
#include "records/DayHistory.h"
#include "recordwindows/ActivityDialog.h"
#include "tests/app/ViewerReads.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/choice.h>
#include <wx/modalhook.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using vantorel::test::FrameHarness;
using vantorel::test::FrameSetup;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;

namespace {

// Builds the header scene afresh from the host's current inputs on each call, so a change to the
// frame's fields counts at once, with no events pumped or repaint needed. A text item must equal
// the wanted text as a whole; a longer message that contains it does not match.
bool HeaderSays(const TSeriesPlot& top, const std::string& text) {
    for (const SceneItem& item : BuildSeriesHeader(top.GetModel().GetArea(), 136,
                                                   GetFrameSeriesPlotHost()->GetHeaderInputs(SeriesPlotOptions{}))
             .Scene.Items) {
        if (const auto* t = std::get_if<SceneText>(&item); t != nullptr && t->Text == text) return true;
    }
    return false;
}

// Answers the Activity Details dialog for as long as the object lives. When Enter returns anything
// but wxID_NONE, wxWidgets does not open the dialog and ShowModal returns that value, so the test
// never blocks.
class ChooseCleaning : public wxModalDialogHook {
public:
    ChooseCleaning() { Register(); }
    ~ChooseCleaning() override { Unregister(); }
    int count = 0;

protected:
    int Enter(wxDialog* dialog) override {
        auto* details = dynamic_cast<CInsertActivityDialog*>(dialog);
        // wxID_NONE lets any other dialog open as usual, and it is left out of the count.
        if (details == nullptr) return wxID_NONE;
        ++count;
        details->GetActivityList()->SetSelection(ActivityListIndex(ActivityCleaning));
        return details->AcceptFields() ? wxID_OK : wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

TEST(ViewerHistory, HeaderStatesAndEditsOfTodayAndOfAPastDay) {
    // Declared first, so the frame is built under the shifted clock and is gone again before the
    // clock is.
    vantorel::test::ShiftedClock clock(2026, 3, 10, 12);  // today and yesterday the same on every run
    SimulatedHardwareScope hardware;
    FrameSetup setup;
    setup.clientSize = wxSize(1600, 980);
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    TSeriesPlot& top = *frame.m_PHistoryPlot[0];

    frame.m_Paths.NetworkLogFolder.clear();
    EXPECT_TRUE(HeaderSays(top, "The Network Storage Location is not defined"));
    const fs::path network = harness.Home() / "net";
    fs::create_directories(network);
    // The folder is set in the frame's paths and in the history's locations, since each holds its
    // own copy.
    frame.m_Paths.NetworkLogFolder = network;
    frame.m_History.m_Locations.NetworkLogFolder = network;
    EXPECT_TRUE(HeaderSays(top, "There are no Station files in the data folder"));

    // A station's yesterday in the network folder, shown.
    const std::int64_t yesterday = AddCalendarDays(platform::CurrentTime(), -1);
    auto day = MakeDayBuffer();
    // One known level in every second lets the end of the test see whether the rewrite kept the
    // measurements.
    for (auto& r : *day) r.Spl = 50.0f;
    DayFileHeader header;
    header.Date = yesterday;
    header.StationID = 7;
    header.StationName = "Room 7";
    header.OtherDescription = "OTHER";
    const fs::path file = MakeHistoryFileName(network, 7, yesterday);
    ASSERT_TRUE(WriteDayFile(file, header, *day));
    // The shown station is 7 and the own station 99 below, so an answer taken from the wrong one
    // cannot pass.
    frame.m_nCurrentStationID = 7;
    frame.m_szCurrentStationName = "Room 7";
    // Report images name the station shown, not the Viewer's own identity.
    frame.m_Station.StationID = 99;
    frame.m_Station.Name = "Viewer desk";
    EXPECT_EQ(GetFrameSeriesPlotHost()->GetShownStationID(), 7);
    EXPECT_EQ(GetFrameSeriesPlotHost()->GetShownStationName(), "Room 7");

    // Today cannot be edited in the Viewer.
    frame.ShowHistoryDate(platform::CurrentTime());
    ASSERT_TRUE(vantorel::test::PumpUntilRead(frame));
    TSeriesPlot& activity = *frame.m_PHistoryPlot[5];
    const PixelRect area = activity.GetModel().GetArea();
    // One row above the top of band 3 lies off that band, where an activity is inserted. The point
    // is reused for yesterday below.
    const PlotPoint point{area.left + 300, ActivityBandRows(area, 3).Top - 1};
    {
        // The block ends this hook before the next one is registered, so the later count starts at
        // zero.
        MessageBoxRecorder boxes;
        ChooseCleaning dialog;
        activity.CarryOutContextCommand(TSeriesPlot::ID_INSERT_ACTIVITY, point);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, kViewerInsertTodayText);
        // The refusal comes before the dialog is opened.
        EXPECT_EQ(dialog.count, 0);
    }

    frame.ShowHistoryDate(yesterday);
    // First the date has to change, then its read has to finish; an edit before that would meet a
    // day not yet loaded.
    ASSERT_TRUE(vantorel::test::PumpUntil([&] { return IsSameLocalDate(frame.m_History.m_tHistoryShown, yesterday); }, 3000));
    ASSERT_TRUE(vantorel::test::PumpUntilRead(frame));
    ChooseCleaning dialog;
    activity.CarryOutContextCommand(TSeriesPlot::ID_INSERT_ACTIVITY, point);
    EXPECT_EQ(dialog.count, 1);
    // The hook sets only the activity and leaves the preset times, so the run covers the second
    // under the clicked pixel.
    const int second = static_cast<int>(activity.GetModel().TimeAtPixel(point.x));
    auto read = MakeDayBuffer();
    ASSERT_TRUE(ReadHistoryDataFile(file, *read).Ok);
    // Read back from the network file, so this checks what was written and not the frame's memory.
    EXPECT_EQ((*read)[static_cast<std::size_t>(second)].Activity, ActivityCleaning);
    EXPECT_FLOAT_EQ((*read)[static_cast<std::size_t>(second)].Spl, 50.0f);
    SaveWindowPng(&frame, "viewer-time-history");
}

}  // namespace
