// The Station Viewer's gallery: its view, its settings, its dialogs, a
// report's set-up and the report viewer, on a shared folder of three
// stations, opened through the program's own commands, pictured at the test
// display's size and checked for what a picture shows wrong
// (tests/ui/Gallery.h). It runs from the stock configuration as installed
// at 1920 x 1080, 1280 x 800 and 1366 x 768.

#include "app/MainFrame.h"

#include "app/Sidebar.h"
#include "platform/Clock.h"
#include "plotwindows/PrintAnnotationDialog.h"
#include "recordwindows/ActivityDialog.h"
#include "records/ActivityLog.h"
#include "records/DayHistory.h"
#include "records/PlotSettings.h"
#include "recordwindows/ReportWindows.h"
#include "tests/app/ViewerReads.h"
#include "tests/app/GalleryFrame.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/records/StationFolderFixture.h"
#include "tests/ui/Gallery.h"
#include "tests/ui/WindowTestSupport.h"
#include "widgets/DateControl.h"

#include <wx/choice.h>
#include <wx/listctrl.h>


#include <gtest/gtest.h>

using namespace vantorel::test;

namespace {

// Faults the gallery finds that stay, each with the reason it stays: each
// line is one window and one check expected to fail.
const std::vector<KnownFault> kKnownViewerFaults = {
    // Kept on purpose: the button bar is a 32-pixel band whose 65-pixel
    // buttons show their top 30 pixels, as the bar has always been drawn.
    {"main-time-history-with-bars", kOutsideParent, "in wxWindow \"Toolbar2\""},
};

// A report set-up answered as a person would: station 3 over the last three
// days, then OK.
int ReportOfStation3(wxDialog& dialog, std::int64_t today) {
    auto& setUp = dynamic_cast<CReportsConfigDialog&>(dialog);
    wxListCtrl* list = setUp.GetStationList();
    for (long row = 0; row < list->GetItemCount(); ++row) list->CheckItem(row, list->GetItemText(row, 0) == "3");
    setUp.GetMonthOrEvent()->SetSelection(setUp.GetMonthOrEvent()->GetCount() > 5 ? 12 : 3);
    setUp.GetStartDate()->SetDate(DateOfTime(AddCalendarDays(today, -2)));
    setUp.GetEndDate()->SetDate(DateOfTime(today));
    return setUp.AcceptFields() ? wxID_OK : wxID_CANCEL;
}

}  // namespace

TEST(ViewerGallery, EveryWindowAndDialogPicturedAndChecked) {
    ShiftedClock clock(2026, 3, 10, 12);
    SimulatedHardwareScope hardware;
    g_nReportPauseMs = 0;
    TempFolder network;
    const std::int64_t today = platform::CurrentTime();
    WriteViewerFixtureFolder(network.Path(), today, 7200);
    FrameSetup setup;
    setup.clientSize = wxDefaultSize;  // as the program places itself on this screen
    setup.configure = [&](MainFrameState& s) { s.m_Paths.NetworkLogFolder = network.Path(); };
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    ExpectMainWindowOnScreen(frame);
    frame.m_Sidebar->RefreshStationList();
    ASSERT_TRUE(vantorel::test::PumpUntilRead(frame));
    frame.m_Sidebar->SelectStation(3);
    ASSERT_TRUE(vantorel::test::PumpUntilRead(frame));
    PumpEvents(200);

    Gallery gallery("viewer");
    GalleryDialogs dialogs(gallery);
    dialogs.On("Configure Monthly Report", [&](wxDialog& d) { return ReportOfStation3(d, today); });
    dialogs.On("Configure Event Report", [&](wxDialog& d) { return ReportOfStation3(d, today); });

    // The side panel's calendar has the room its font needs.
    if (wxWindow* calendar = frame.m_Sidebar->GetCalendar()) {
        calendar->InvalidateBestSize();
        const wxSize best = calendar->GetBestSize();
        EXPECT_GE(calendar->GetSize().x, best.x) << "side panel calendar";
        EXPECT_GE(calendar->GetSize().y, best.y) << "side panel calendar";
    }

    // The view, with its bars and without.
    TakeTimeHistoryViews(gallery, frame);

    // The menus' settings, dialogs and reports (each report's set-up, then
    // the report viewer).
    for (const int command : {ID_PLOT_OPTIONS, ID_SET_STORAGE_LOCATIONS, ID_COMPOSITE_EMAIL_ALERTS, ID_APP_ABOUT,
                              ID_SAVE_CONFIGURATION, ID_LOAD_CONFIGURATION, ID_MONTHLY_REPORT, ID_EVENT_REPORT}) {
        frame.SendCommand(command);
    }

    // The side panel's notes; the dialogs a plot opens on a click and after
    // the printer's answer, built as their callers build them.
    frame.m_Sidebar->OnSpecialNotes();
    {
        ActivityEdit edit;
        CInsertActivityDialog insert(&frame, &edit, false);
        gallery.ShowAndTake(insert, Gallery::NameOf(insert.GetTitle()));
        PrintOptions options;
        CPrintAnnotationDialog annotations(&frame, &options);
        gallery.ShowAndTake(annotations, Gallery::NameOf(annotations.GetTitle()));
    }

    TakeHelpContents(gallery, frame);

    ExpectGalleryFaults(gallery, kKnownViewerFaults);
    g_nReportPauseMs = 100;
}
