// The station's gallery: every view, settings page, dialog, utility window
// and the generator panel, opened through the program's own commands where
// it has one, pictured at the test display's size and checked for what a
// picture shows wrong (tests/ui/Gallery.h). It runs from the stock
// configuration as installed (the main window where its placement puts it,
// the labels it names) at 1920 x 1080, 1280 x 800 and 1366 x 768;
// <build>/gallery/index.html shows them side by side.

#include "app/MainFrame.h"

#include "app/NotesDialogs.h"
#include "app/Sidebar.h"
#include "app/TessalApp.h"
#include "framecore/NoiseVibrationPage.h"
#include "generator/SigGenSettings.h"
#include "generatorwindows/SigGen.h"
#include "platform/MessageBox.h"
#include "plotwindows/CalibrationQuery.h"
#include "plotwindows/OverlayDialogs.h"
#include "plotwindows/PrintAnnotationDialog.h"
#include "plotwindows/SpectrumPlot.h"
#include "records/ActivityLog.h"
#include "records/PlotSettings.h"
#include "records/ZeverSettingsEditing.h"
#include "recordwindows/ActivityDialog.h"
#include "recordwindows/ActivityScreen.h"
#include "recordwindows/ZeverDialogs.h"
#include "tests/app/GalleryFrame.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/Gallery.h"
#include "tests/ui/WindowTestSupport.h"
#include "widgets/DateControl.h"

#include <gtest/gtest.h>

using namespace vantorel::test;

namespace {

// Faults the gallery finds that stay, each with the reason it stays: each
// line is one window and one check expected to fail.
const std::vector<KnownFault> kKnownStationFaults = {
    // Kept on purpose: the button bar is a 32-pixel band whose 65-pixel
    // buttons show their top 30 pixels, as the bar has always been drawn.
    {"main-time-history-with-bars", kOutsideParent, "in wxWindow \"Toolbar2\""},
};

}  // namespace

TEST(StationGallery, EveryWindowAndDialogPicturedAndChecked) {
    ShiftedClock clock(2026, 3, 10, 12);  // one day and one set of dates in every picture
    SimulatedHardwareScope hardware;
    FrameSetup setup;
    setup.clientSize = wxDefaultSize;  // as the program places itself on this screen
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    ExpectMainWindowOnScreen(frame);
    EXPECT_EQ(frame.m_szOtherLabel, "OTHER");  // as the stock configuration names it
    Gallery gallery("station");
    GalleryDialogs dialogs(gallery);
    // The Zadu@rov settings open the account's dialog from their button.
    dialogs.On(kZeverSettingsTitle, [](wxDialog& d) {
        ClickButton(d, CZeverConfigDialog::IDC_ACCOUNT);
        return wxID_CANCEL;
    });

    // The views, each as the frame shows it.
    gallery.Take(frame, "main-activities");
    TakeTimeHistoryViews(gallery, frame, [&] { frame.SendCommand(ID_PLOT_OPTIONS); });
    frame.ShowSpectrumView();
    PumpEvents(100);
    gallery.Take(frame, "main-spectrum");
    ExpectFramePlotLabelsApart(frame, "spectrum");

    // The spectrum plot's own dialogs and its data window.
    TTessalPlot& plot = *frame.m_PSpectrumPlot[0];
    plot.RunCommand(TTessalPlot::ID_MARKER_OPTIONS);
    plot.RunCommand(TTessalPlot::ID_OVERLAY_OPTIONS_1);
    plot.RunCommand(TTessalPlot::ID_SAVE_OVERLAY_1 + kOverlaySlots - 1);  // the composite overlay
    TakeNewWindows(gallery, [&] { plot.RunCommand(TTessalPlot::ID_VIEW_DATA_VALUES); });
    plot.RunCommand(TTessalPlot::ID_VIEW_DATA_VALUES);
    {
        std::uint8_t choice = 1;
        TOverlaySourceSelectDialog source(&frame, &choice);
        gallery.ShowAndTake(source, Gallery::NameOf(source.GetTitle()));
    }

    // The menus' settings and dialogs.
    for (const int command : {ID_PROCESSING_SETTINGS, ID_SET_STORAGE_LOCATIONS, ID_ADVANCED_DATA_LOGGING,
                              ID_ZEVER_SETTINGS, ID_STATION_INFORMATION, ID_APP_ABOUT, ID_SAVE_SPECIES_FILE}) {
        frame.SendCommand(command);
    }

    // The utility windows and the generator panel.
    for (const int command : {ID_PEAK_FREQUENCY, ID_PEAK_LEVEL, ID_AVERAGE_LEVEL, ID_ENVIRONMENTAL, ID_LIGHT_SPECTRUM}) {
        TakeNewWindows(gallery, [&] { frame.SendCommand(command); });
    }
    // No menu opens the generator panel: the frame's own call does.
    TakeNewWindows(gallery, [&] { frame.OnSignalGenerator(); }, "signal-generator");
    if (CSigGen* generator = frame.m_PSigGen) {
        // Each signal's details, as its Details button opens them, and the
        // output level.
        for (const int type : {SIGGEN_MULTIPLE_TONES, SIGGEN_FREQ_SWEEP, SIGGEN_LEVEL_SWEEP, SIGGEN_FREQ_STEP}) {
            frame.m_SigGenChannel[0].SignalType = type;
            generator->OnDetails(0);
        }
        generator->OnLevel();
    } else {
        ADD_FAILURE() << "no generator panel";
    }
    frame.OnSignalGenerator();
    frame.SendCommand(ID_CLOSE_ALL_UTILITIES);
    PumpEvents(50);

    // The Activities screen's dialogs.
    frame.ShowActivitiesView();
    PumpEvents(50);
    frame.m_PActivityScreen->OnActivityOptions();
    frame.m_PActivityScreen->OnEditActivityLabel();
    frame.m_PActivityScreen->OnEditPpe();

    // The side panel's notes, its date's calendar and the timed message.
    frame.ShowTimeHistoryView();
    PumpEvents(50);
    if (wxWindow* popup = frame.m_Sidebar->GetDateControl()->DropDown()) {
        PumpEvents(100);
        SaveWindowPng(popup, "station-" + gallery.ScreenName() + "-calendar-popup");
        // The calendar has all the room its font needs: no day name or row cut.
        for (wxWindow* calendar : popup->GetChildren()) {
            const wxSize best = calendar->GetBestSize();
            const wxSize size = calendar->GetSize();
            EXPECT_GE(size.x, best.x) << "calendar pop-up";
            EXPECT_GE(size.y, best.y) << "calendar pop-up";
            EXPECT_TRUE(wxRect(popup->GetClientSize()).Contains(calendar->GetRect())) << "calendar pop-up";
        }
        popup->Hide();
        popup->Destroy();
        PumpEvents(20);
    } else {
        ADD_FAILURE() << "no calendar pop-up";
    }
    frame.m_Sidebar->OnSpecialNotes();
    TakeNewWindows(gallery, [&] {
        // As the frame shows it when a day picked has no data.
        auto* message = new CMessageWithTimeout(&frame, "Data is not available for the selected date (May 04, 2019)");
        message->CentreOnParent();
        message->Show();
    }, "timed-message");

    // Dialogs a plot opens on a click or a printer's answer: built as their
    // callers build them.
    {
        ActivityEdit edit;
        CInsertActivityDialog insert(&frame, &edit, true);
        gallery.ShowAndTake(insert, Gallery::NameOf(insert.GetTitle()));
        PrintOptions options;
        CPrintAnnotationDialog annotations(&frame, &options);
        gallery.ShowAndTake(annotations, Gallery::NameOf(annotations.GetTitle()));
        std::uint8_t answer = 0;
        CQueryCalibrationDlg query(&frame, &answer);
        gallery.ShowAndTake(query, Gallery::NameOf(query.GetTitle()));
    }

    TakeHelpContents(gallery, frame);

    // The program's message boxes are the toolkit's own dialog, shown by the
    // program's handler rather than recorded: one of each kind.
    CTessalApp::InstallPlatformHooks();
    dialogs.NameNext("message-information");
    platform::ShowMessageBox(CMainFrame::kStationIdZeroText, "Vantorel", platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Information);
    dialogs.NameNext("message-error");
    platform::ShowMessageBox(kBandReversedMessage, "Vantorel", platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Error);
    dialogs.NameNext("message-question");
    platform::ShowMessageBox(kDiscardChangesQuestion, kZeverDialogCaption, platform::MessageBoxButtons::YesNo,
                             platform::MessageBoxIcon::Question);

    ExpectGalleryFaults(gallery, kKnownStationFaults);
}
