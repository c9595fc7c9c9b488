// The settings dialogs of the station, driven through their controls on a
// running frame: the Processing Settings sheet and its pages, the storage
// locations, species files, the plot options sheet and the Zadu@rov dialogs.
// Every dialog and page is saved as a picture for a person to look at.

#include "app/ConfigurationFiles.h"
#include "app/MainFrame.h"
#include "app/ProcessingSettingsSheet.h"
#include "app/Sidebar.h"
#include "app/StorageLocationsDialogs.h"
#include "widgets/TimeOfDayControl.h"
#include "platform/Clock.h"
#include "platform/FileWorker.h"
#include "platform/Profile.h"
#include "plotwindows/LimitScroll.h"
#include "plotwindows/PlotOptionsSheet.h"
#include "plotwindows/SeriesPlot.h"
#include "plotwindows/SpectrumPlot.h"
#include "recordwindows/ZeverDialogs.h"
#include "tests/app/SettingsWindowSupport.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/DialogAnswer.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace fs = std::filesystem;
using vantorel::test::FileDialogAnswers;
using vantorel::test::FrameHarness;
using vantorel::test::FrameSetup;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::PumpEvents;
using vantorel::test::PumpUntil;
using vantorel::test::ReadBytes;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;
using vantorel::test::WhenModal;

namespace {

// Looks the control up by id below parent and casts it, so a wrong T gives null just as a missing
// id does. EXPECT_NE records the failure but does not end the test, and the null is still
// returned. Callers such as SetText use the result at once, so the id and T must fit a control
// under that very parent.
template <class T>
T* Control(wxWindow* parent, int id) {
    auto* control = dynamic_cast<T*>(parent->FindWindow(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// ChangeValue, unlike SetValue, sends no text event. Handlers for typing do not run, and the new
// text counts once the page or dialog reads its fields.
void SetText(wxWindow* parent, int id, const char* text) { Control<wxTextCtrl>(parent, id)->ChangeValue(text); }

// With no box shown this gives an empty string, so a comparison fails with a readable message
// instead of calling back() on an empty list.
std::string LastMessage(MessageBoxRecorder& boxes) {
    return boxes.Shown().empty() ? std::string() : boxes.Shown().back().text;
}

// Shows a page of a sheet and saves its picture.
void SavePage(wxPropertySheetDialog& sheet, int page, const std::string& name) {
    // ChangeSelection sends no page-changing event, unlike SetSelection. The page being left is
    // therefore not asked whether it is valid, and the switch cannot be refused.
    sheet.GetBookCtrl()->ChangeSelection(static_cast<std::size_t>(page));
    // Pending layout and paint events have to run before the picture is taken, or it could show a
    // page that is not drawn yet.
    PumpEvents(50);
    SaveWindowPng(&sheet, name);
}

// ------------------------------------------------------ Processing Settings

TEST(ProcessingSettingsWindow, FourPagesInTabOrderEachSavedAsAPicture) {
    // Locals are destroyed in reverse order, so declaring the hardware scope before the harness
    // keeps it in place until the frame is gone. The other tests here keep the same order.
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    // The last page is kept outside the frame, so a test that ran earlier in the same process may
    // have changed it. Setting it makes the starting page known.
    SetLastSettingsPage(PageEmailAlerts);
    // Every control gets the room GTK needs to draw it: GTK logs no warning
    // while the sheet is built and its pages shown.
    auto complaints = std::make_unique<vantorel::test::GtkComplaints>();
    const auto ran = WhenModal<COptionsMain>([&](COptionsMain& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "Processing Settings");
        EXPECT_EQ(sheet.GetActivePage(), PageEmailAlerts);  // F3 in a new process
        wxBookCtrlBase* book = sheet.GetBookCtrl();
        // An ASSERT in this lambda leaves the lambda alone, not the test. WhenModal then finds the
        // sheet still modal and cancels it, so SendCommand returns and the test goes on to its
        // end.
        ASSERT_EQ(book->GetPageCount(), 4u);
        const char* tabs[] = {"Email Alerts", "Noise and Vibration", "Calibration", "Device"};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(book->GetPageText(static_cast<std::size_t>(i)), tabs[i]);
        EXPECT_NE(sheet.FindWindow(COptionsMain::IDC_HELP), nullptr);
        EXPECT_EQ(Control<wxButton>(&sheet, COptionsMain::IDC_DEFAULTS)->GetLabel(), "&Defaults");
        const char* names[] = {"processing-email-alerts", "processing-noise-vibration", "processing-calibration",
                               "processing-device"};
        for (int i = 0; i < 4; ++i) SavePage(sheet, i, names[i]);
        for (const std::string& message : complaints->Messages()) ADD_FAILURE() << "GTK: " << message;
        // The recorder is held by a pointer so that it can end here, before the sheet closes. What
        // GTK logs during the refusal steps below is not counted.
        complaints.reset();
        // Pages that are not valid keep the sheet on them.
        SetText(sheet.GetNoiseVibrationPage(), CSettingsDlg::IDC_MIC_START, "0");
        // The bad value is on the Noise and Vibration page while the Device page is in front, so
        // the sheet has to go back by itself for the active page check to pass.
        book->ChangeSelection(PageDevice);
        EXPECT_FALSE(sheet.ValidateAndClose());
        EXPECT_TRUE(sheet.IsModal());
        EXPECT_EQ(sheet.GetActivePage(), PageNoiseAndVibration);
        EXPECT_EQ(LastMessage(harness.Messages()), "The start and stop frequencies must be greater than zero");
        sheet.EndModal(wxID_CANCEL);
    });
    frame.SendCommand(ID_PROCESSING_SETTINGS);
    EXPECT_TRUE(*ran);
}

// The band's edits stand under their channels' lists, the headings over them.
TEST(ProcessingSettingsWindow, NoiseBandEditsStandUnderTheirChannelsColumns) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    const auto ran = WhenModal<COptionsMain>([&](COptionsMain& sheet) {
        sheet.GetBookCtrl()->ChangeSelection(PageNoiseAndVibration);
        // Positions and sizes are read below, so the page must have been laid out first.
        PumpEvents(100);
        wxWindow* page = sheet.GetNoiseVibrationPage();
        // A control's own position is relative to its direct parent, which need not be the page.
        // Going through screen coordinates puts the rectangles on the page's origin, so they can
        // be compared with each other. A missing control records a failure and gives an empty
        // rectangle, and the remaining comparisons still run.
        const auto rect = [page](int id) {
            const wxWindow* control = page->FindWindow(id);
            EXPECT_NE(control, nullptr) << id;
            return control != nullptr ? wxRect(page->ScreenToClient(control->GetScreenPosition()), control->GetSize())
                                      : wxRect();
        };
        // One channel's column: the list that sets the left edge, and the edits that have to start
        // at that same x.
        struct Column {
            const char* name;
            int list;
            std::vector<int> edits;
        };
        const Column columns[] = {
            {"microphone", CSettingsDlg::IDC_MIC_FREQUENCY, {CSettingsDlg::IDC_MIC_START, CSettingsDlg::IDC_MIC_STOP}},
            {"accelerometer", CSettingsDlg::IDC_ACCEL_FREQUENCY,
             {CSettingsDlg::IDC_ACCEL_START, CSettingsDlg::IDC_ACCEL_STOP}},
        };
        for (const Column& column : columns) {
            SCOPED_TRACE(column.name);
            const wxRect list = rect(column.list);
            for (int edit : column.edits) EXPECT_EQ(rect(edit).x, list.x) << edit;
        }
        // The accelerometer's labels lie between the columns' edits.
        const wxRect micEdit = rect(CSettingsDlg::IDC_MIC_START);
        const wxRect accelLabel = rect(CSettingsDlg::IDC_ACCEL_START_LABEL);
        // GetRight is the last pixel inside the rectangle. An edit at x 10 with width 50 ends at
        // 59, so the label has to start at 60 or later for the strict comparison to hold.
        EXPECT_GT(accelLabel.x, micEdit.GetRight());
        EXPECT_LT(accelLabel.GetRight(), rect(CSettingsDlg::IDC_ACCEL_START).x);
        const wxRect heading = rect(CSettingsDlg::IDC_ACCEL_HEADING);
        const wxRect accelList = rect(CSettingsDlg::IDC_ACCEL_FREQUENCY);
        // The heading may be narrower than the list, but neither of its ends may reach beyond the
        // list's.
        EXPECT_GE(heading.x, accelList.x);
        EXPECT_LE(heading.GetRight(), accelList.GetRight());
        SaveWindowPng(&sheet, "processing-noise-vibration-columns");
        sheet.EndModal(wxID_CANCEL);
    });
    harness.Frame().SendCommand(ID_PROCESSING_SETTINGS);
    EXPECT_TRUE(*ran);
}

// No opening of the sheet, on whichever page it starts, makes GTK complain
// (a control given less room than it needs).
TEST(ProcessingSettingsWindow, EveryOpeningOnEveryPageLogsNoGtkComplaint) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    // Two rounds over four pages give eight openings in one process with one frame, so a complaint
    // that comes only when a page is opened again is found too.
    for (int round = 0; round < 2; ++round) {
        for (int page : {PageEmailAlerts, PageNoiseAndVibration, PageCalibration, PageDevice}) {
            SCOPED_TRACE(page);
            SetLastSettingsPage(page);
            // A new recorder for each opening ties a message to the page that SCOPED_TRACE names.
            vantorel::test::GtkComplaints complaints;
            const auto ran = WhenModal<COptionsMain>([](COptionsMain& sheet) {
                // The sheet stays up for a moment so that its drawing, where GTK could complain,
                // takes place before it closes.
                PumpEvents(50);
                sheet.EndModal(wxID_CANCEL);
            });
            harness.Frame().SendCommand(ID_PROCESSING_SETTINGS);
            EXPECT_TRUE(*ran);
            for (const std::string& message : complaints.Messages()) ADD_FAILURE() << "GTK: " << message;
        }
    }
}

// One way to make a page invalid, with the box it must bring. The edit is a function because the
// table is built before there is a sheet; it runs later with the sheet that the case opens. The
// caption is checked as well, since the calibration rows expect another one than the band and
// hold-off rows.
struct PageRefusal {
    const char* name;
    int page;
    std::function<void(COptionsMain&)> edit;
    const char* message;
    const char* caption;
};

// Each row opens a new sheet, spoils one page, and tries the two ways that ask for a valid page:
// closing the sheet with OK and selecting another page. Both must show a box and end on the
// spoiled page. The sheet is then cancelled, so a row leaves no bad value behind for the next.
TEST(ProcessingSettingsWindow, EachPagesRefusalKeepsTheSheetOpenOnThatPage) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    const PageRefusal cases[] = {
        {"band", PageNoiseAndVibration,
         [](COptionsMain& s) {
             // Equal frequencies are the edge of the rule: 1000 to 1000 is refused because stop
             // has to be greater than start, not merely as great.
             SetText(s.GetNoiseVibrationPage(), CSettingsDlg::IDC_MIC_START, "1000");
             SetText(s.GetNoiseVibrationPage(), CSettingsDlg::IDC_MIC_STOP, "1000");
         },
         "The stop frequency must be greater than the start frequency", "Vantorel"},
        {"calibrator", PageCalibration,
         [](COptionsMain& s) { SetText(s.GetCalibrationPage(), CCalibrationDialog::IDC_LEVEL, "0"); },
         "Microphone calibrator level must be greater than zero.", "Calibration Error"},
        {"accelerometer", PageCalibration,
         [](COptionsMain& s) { SetText(s.GetCalibrationPage(), CCalibrationDialog::IDC_ACCEL_SENSITIVITY, "-2"); },
         "Right channel accelerometer sensitivity must be greater than zero.", "Calibration Error"},
        {"hold-off", PageEmailAlerts,
         [](COptionsMain& s) {
             // The control three ids after the first hold-off is used, so the check must look
             // beyond the first entry. 00:04:59 is one second short of the five minutes.
             auto* picker = Control<CTimeOfDayControl>(s.GetAlertsPage(), CAlertsDlg::kHoldOffFirst + 3);
             picker->GetTextCtrl()->SetValue("00:04:59");
         },
         "The minimum Hold Off time is 5 minutes.", "Vantorel"},
    };
    for (const PageRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        // A recorder for each row keeps boxes of earlier rows out of the checks on the last box
        // shown.
        MessageBoxRecorder boxes;
        const fs::path config = harness.Frame().m_szConfigFile;
        const std::string before = ReadBytes(config);
        const auto ran = WhenModal<COptionsMain>([&](COptionsMain& sheet) {
            c.edit(sheet);
            // The sheet is first moved off the spoiled page: to Device for the hold-off row, to
            // Email Alerts for the others. Only then does finding c.page active after the refusal
            // show that the sheet went back to it.
            sheet.GetBookCtrl()->ChangeSelection(c.page == PageEmailAlerts ? PageDevice : PageEmailAlerts);
            EXPECT_FALSE(sheet.ValidateAndClose());
            EXPECT_TRUE(sheet.IsModal());
            EXPECT_EQ(sheet.GetActivePage(), c.page);
            ASSERT_FALSE(boxes.Shown().empty());
            EXPECT_EQ(boxes.Shown().back().text, c.message);
            EXPECT_EQ(boxes.Shown().back().caption, c.caption);
            // Leaving the refusing page is refused the same way.
            const std::size_t shown = boxes.Shown().size();
            // SetSelection, unlike the ChangeSelection above, sends the page-changing events, so
            // this takes the path of a user's click on a tab. The target must differ from c.page,
            // or there would be no change to refuse.
            sheet.GetBookCtrl()->SetSelection(c.page == PageDevice ? PageEmailAlerts : PageDevice);
            // The box and the return to the page may come from later events, so both are waited
            // for. The count must be exactly one more than before: a second box for the same
            // refusal would fail the check below.
            EXPECT_TRUE(PumpUntil(
                [&] { return boxes.Shown().size() == shown + 1 && sheet.GetActivePage() == c.page; }, 5000));
            EXPECT_EQ(sheet.GetActivePage(), c.page);
            EXPECT_EQ(boxes.Shown().size(), shown + 1);
            sheet.EndModal(wxID_CANCEL);
        });
        harness.Frame().ShowProcessingSettings(c.page);
        EXPECT_TRUE(*ran);
        EXPECT_EQ(ReadBytes(config), before);  // Cancel writes nothing
    }
}

TEST(ProcessingSettingsWindow, OkTwiceChangesNothingTheSecondTimeAndCancelKeepsMonitoring) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    // Opens the sheet on page 0 and moves to the wanted page inside it. The page remembered
    // afterwards must therefore come from where the sheet stood at OK, not from the argument it
    // was opened with.
    const auto ok = [&](int page) {
        const auto ran = WhenModal<COptionsMain>([page](COptionsMain& sheet) {
            sheet.GetBookCtrl()->ChangeSelection(static_cast<std::size_t>(page));
            EXPECT_TRUE(sheet.ValidateAndClose());
        });
        frame.ShowProcessingSettings(0);
        EXPECT_TRUE(*ran);
    };
    ok(PageDevice);
    EXPECT_EQ(GetLastSettingsPage(), PageDevice);
    // The reference is taken after the first OK, not before it, because that OK may itself write
    // the file anew. From then on an OK without edits has to give the same bytes.
    const std::string first = ReadBytes(frame.m_szConfigFile);
    const ProcessingSettings processing = frame.m_ProcessingSettings;
    const auto calibration = frame.m_Calibration;
    const auto alerts = frame.m_AlertConfig;
    ok(PageDevice);
    EXPECT_EQ(ReadBytes(frame.m_szConfigFile), first);
    EXPECT_EQ(frame.m_Calibration, calibration);
    EXPECT_EQ(frame.m_AlertConfig, alerts);
    EXPECT_EQ(frame.m_ProcessingSettings.Format.SamplingRate, processing.Format.SamplingRate);

    // F3 opens on the page last left with OK; Cancel does not move it, and
    // monitoring that ran runs again.
    ASSERT_TRUE(frame.StartInput());
    const auto ran = WhenModal<COptionsMain>([&](COptionsMain& sheet) {
        EXPECT_EQ(sheet.GetActivePage(), PageDevice);
        // Input was started just before the command, so finding it stopped here shows that the
        // open sheet holds monitoring off. The check after SendCommand then sees it running again.
        EXPECT_FALSE(frame.IsRunning());
        // Leaving from Calibration makes the page at Cancel differ from the remembered Device
        // page; otherwise the check on GetLastSettingsPage could not tell whether Cancel stored
        // it.
        sheet.GetBookCtrl()->ChangeSelection(PageCalibration);
        sheet.EndModal(wxID_CANCEL);
    });
    frame.SendCommand(ID_PROCESSING_SETTINGS);
    EXPECT_TRUE(*ran);
    EXPECT_TRUE(frame.IsRunning());
    EXPECT_EQ(GetLastSettingsPage(), PageDevice);
    EXPECT_EQ(ReadBytes(frame.m_szConfigFile), first);
    frame.StopInput();
    // The remembered page outlives this frame, so it is put back to Email Alerts for tests that
    // run later in the same process.
    SetLastSettingsPage(PageEmailAlerts);
}

TEST(ProcessingSettingsWindow, DeviceTypeAndChannelsReachTheFrameOnOk) {
    SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "acoustic"}};
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    // The second channel's spectrum plot has to exist first, so that finding it null after OK
    // shows that the change to one channel removed it.
    ASSERT_NE(frame.m_PSpectrumPlot[1], nullptr);
    const auto ran = WhenModal<COptionsMain>([&](COptionsMain& sheet) {
        CDeviceDlg* device = sheet.GetDevicePage();
        Control<wxRadioButton>(device, CDeviceDlg::IDC_ACOUSTIC)->SetValue(true);
        // Setting a radio button in code sends no event, so the refresh that a click would bring
        // is called by hand.
        device->UpdateDeviceStatus();
        EXPECT_EQ(Control<wxStaticText>(device, CDeviceDlg::IDC_STATUS)->GetLabel(),
                  "Device Status: Acoustic DAQ connected");
        EXPECT_FALSE(device->FindWindow(CDeviceDlg::IDC_RANGE)->IsShown());
        SavePage(sheet, PageDevice, "processing-device-acoustic");
        // This edit is on another page than the device choice. One OK must carry both to the
        // frame, where entry 0 becomes NumChannels 1.
        Control<wxChoice>(sheet.GetNoiseVibrationPage(), CSettingsDlg::IDC_CHANNELS)->SetSelection(0);
        EXPECT_TRUE(sheet.ValidateAndClose());
    });
    frame.ShowProcessingSettings(PageDevice);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(frame.m_nInputDeviceType, 1);
    // The test sets no sampling rate, port type or voltage range itself. These values must stand
    // after OK once the acoustic device is chosen.
    EXPECT_EQ(frame.m_ProcessingSettings.Format.SamplingRate, 48000);
    EXPECT_EQ(frame.m_nSoundPortType, 0);
    EXPECT_FLOAT_EQ(frame.m_Calibration[0].DAQVoltageRange, 1.025f);
    EXPECT_EQ(frame.m_ProcessingSettings.Format.NumChannels, 1);
    EXPECT_EQ(frame.m_PSpectrumPlot[1], nullptr);
    ASSERT_NE(frame.m_PSoundIn, nullptr);
    EXPECT_TRUE(frame.m_PSoundIn->IsAcousticDAQ());
}

TEST(ProcessingSettingsWindow, CalibrationRunThroughThePagesButtonAndTimer) {
    SimulatedHardwareScope hardware{
        {"VANTOREL_SIM_DAQ", "acoustic"}, {"VANTOREL_SIM_MIC_MV", "100"}, {"VANTOREL_SIM_NOISE_MV", "0"}};
    FrameSetup setup;
    // The device type is set in the state given to the harness, so the Device page need not be
    // driven before the calibration page is used.
    setup.configure = [](MainFrameState& s) { s.m_nInputDeviceType = 1; };
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    const CalibrationRecord before = frame.m_Calibration[0];
    const auto ran = WhenModal<COptionsMain>([&](COptionsMain& sheet) {
        CCalibrationDialog* page = sheet.GetCalibrationPage();
        SetText(page, CCalibrationDialog::IDC_MIC_SERIAL, "MIC-31");
        auto* button = Control<wxButton>(page, CCalibrationDialog::IDC_PERFORM);
        EXPECT_EQ(button->GetLabel(), "&Perform Calibration (approximately 10 seconds)");
        // This call only begins the run. Progress and result come while PumpUntil keeps the event
        // loop turning, so a blocking wait in place of the pumping would hold the run up.
        page->StartCalibration();
        ASSERT_TRUE(page->Run().IsRunning());
        EXPECT_EQ(button->GetLabel(), "Abort Calibration...");
        // The result is not checked, because this wait only brings the run to about a third for
        // the picture. The wait for the end of the run below is the one that decides.
        PumpUntil([&] { return page->Run().Display().ProgressPercent >= 30; }, 8000);
        SavePage(sheet, PageCalibration, "processing-calibration-running");
        EXPECT_TRUE(Control<wxGauge>(page, CCalibrationDialog::IDC_PROGRESS)->IsShown());
        // The button speaks of about 10 seconds; the limit of 20000 leaves room for a slow
        // machine.
        ASSERT_TRUE(PumpUntil([&] { return !page->Run().IsRunning(); }, 20000));
        EXPECT_EQ(page->Run().LastResult(), CalibrationResult::Accepted);
        // GetLabel returns the text with its mnemonic mark. The label that follows a run has no
        // ampersand, while the first one has, so the two expected texts differ on purpose.
        EXPECT_EQ(button->GetLabel(), "Perform Calibration (approximately 10 seconds)");
        // Cancel: the history line stays, the frame's calibration does not change.
        sheet.EndModal(wxID_CANCEL);
    });
    frame.ShowProcessingSettings(PageCalibration);
    ASSERT_TRUE(*ran);
    ASSERT_FALSE(harness.Messages().Shown().empty());
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    // What follows in the message is left open.
    EXPECT_EQ(harness.Messages().Shown().back().text.rfind("The calibration was successfull!", 0), 0u);
    EXPECT_EQ(frame.m_Calibration[0], before);
    // The history and the raw recording are written by the run itself, not by OK, so both are
    // there although the sheet was cancelled.
    const std::string history = ReadBytes(harness.DataRoot() / "MicCalibrationHistory.txt");
    EXPECT_NE(history.find("Serial Number: MIC-31 DAQ gain =  1.000"), std::string::npos) << history;
    EXPECT_TRUE(fs::exists(harness.DataRoot() / "MicCalibrationRawData.wav"));
}

TEST(ProcessingSettingsWindow, EmailPageCopiesTimesAndDefaultsKeepTheAddresses) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    const auto ran = WhenModal<COptionsMain>([&](COptionsMain& sheet) {
        CAlertsDlg* page = sheet.GetAlertsPage();
        SetText(page, CAlertsDlg::IDC_TO, "keeper@example.org\nvet@example.org");
        Control<CTimeOfDayControl>(page, CAlertsDlg::kStartFirst)->GetTextCtrl()->SetValue("07:30:00");
        wxCommandEvent click(wxEVT_BUTTON, CAlertsDlg::IDC_COPY_TO_ALL);
        // A command event that the button does not handle goes up to its parents, so this reaches
        // a handler on the button or on the page. ProcessEvent returns after the handler has run,
        // and the copied time can be read on the next line.
        page->FindWindow(CAlertsDlg::IDC_COPY_TO_ALL)->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(Control<CTimeOfDayControl>(page, CAlertsDlg::kStartFirst + 4)->GetTextCtrl()->GetValue(), "07:30:00");
        // Defaults must put limits and times back but leave the recipients. The typed 07:30:00 and
        // the two addresses are both on the page at this point, so one press tests both sides.
        sheet.OnDefaultsButton();
        EXPECT_EQ(Control<wxTextCtrl>(page, CAlertsDlg::IDC_TO)->GetValue(), "keeper@example.org\nvet@example.org");
        EXPECT_EQ(Control<wxTextCtrl>(page, CAlertsDlg::kMaxIds[0])->GetValue(), "79.0");
        EXPECT_EQ(Control<CTimeOfDayControl>(page, CAlertsDlg::kStopFirst)->GetTextCtrl()->GetValue(), "23:59:59");
        EXPECT_TRUE(sheet.ValidateAndClose());
    });
    harness.Frame().ShowProcessingSettings(PageEmailAlerts);
    ASSERT_TRUE(*ran);
    // Each line of the recipients' field becomes one entry, so the second line is found at index
    // 1.
    EXPECT_EQ(harness.Frame().m_EmailSettings.ToAddress[1], "vet@example.org");
    EXPECT_EQ(harness.Frame().m_AlertConfig[4].ThresholdMax, 25.0f);
}

// --------------------------------------------------------- storage locations

TEST(StorageLocationsWindow, RefusalStaysOpenAndOkSavesTheProfile) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    const auto ran = WhenModal<CSetPathsDlg>([&](CSetPathsDlg& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Set File Storage Locations");
        EXPECT_FALSE(dialog.FindWindow(CSetPathsDlg::IDC_SET_OR_CREATE)->IsShown());
        EXPECT_FALSE(dialog.FindWindow(CSetPathsDlg::IDC_NETWORK)->IsEnabled());
        SaveWindowPng(&dialog, "storage-locations");
        Control<wxCheckBox>(&dialog, CSetPathsDlg::IDC_ENABLE_NETWORK)->SetValue(true);
        // Ticking a check box in code sends no event. Reading the fields and showing them again
        // does what the click would have done, and so enables the network folder's field.
        dialog.ShowFields(dialog.ReadFields());
        EXPECT_TRUE(dialog.FindWindow(CSetPathsDlg::IDC_NETWORK)->IsEnabled());
        // 61 is one above the limit of 60. The dialog stays open after the refusal, and 15 is
        // accepted in the same one.
        SetText(&dialog, CSetPathsDlg::IDC_INTERVAL, "61");
        EXPECT_FALSE(dialog.AcceptFields());
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_EQ(LastMessage(harness.Messages()), "Network Copy interval must be between 1 and 60 minutes");
        SetText(&dialog, CSetPathsDlg::IDC_INTERVAL, "15");
        EXPECT_TRUE(dialog.AcceptFields());
    });
    frame.SendCommand(ID_SET_STORAGE_LOCATIONS);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(frame.m_Paths.NetworkCopyInterval, 15);
    // After OK here both sets of paths agree. Saving a configuration file elsewhere is different:
    // it moves the folder in m_SavedPaths and leaves m_Paths as it was.
    EXPECT_EQ(frame.m_SavedPaths, frame.m_Paths);
    EXPECT_EQ(platform::ReadProfileString(frame.m_szProfilePath, "Paths", "NetworkCopyInterval", ""), "15");
}

// A network folder that stopped answering holds the test's open in the
// kernel (a FIFO opened for reading stands in for it). The test runs on the
// dialog's own worker: "Testing..." shows, the button is off, the dialog
// stays usable and the measurements go on; the result box comes when the
// open returns. A dialog closed while its test still hangs closes at once
// and drops the result.
TEST(StorageLocationsWindow, ATestThatHangsLeavesTheWindowThreadFree) {
    SimulatedHardwareScope hardware;
    FrameSetup setup;
    // Monitoring has to run from the start, because the test tells a free window thread by new
    // measurements arriving.
    setup.autostart = true;
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    ASSERT_TRUE(frame.IsRunning());
    vantorel::test::HangingFile hanging;
    const vantorel::test::HangingFile* file = &hanging;
    // The check increases this on the worker's thread while the test reads it on its own, hence
    // the atomic.
    std::atomic<int> checks{0};
    // Setting a check returns the one it replaces. It is kept until the end of the test, since the
    // replacement points to locals and must not stay installed after them.
    const NetworkFolderCheck previous = SetNetworkFolderCheck([file, &checks](const std::string&) {
        ++checks;
        return file->Hang();
    });
    // Counts today's records that hold a sound level. Records still at zero count as not measured,
    // so the number grows as monitoring fills them.
    const auto measured = [&] {
        int count = 0;
        for (const HistoryRecord& r : *frame.m_History.m_HistoryToday) count += r.Spl != 0.0f;
        return count;
    };
    // Sends the click to the dialog's handler, with the button as its source, instead of to the
    // button. A disabled button does not stop it, so it can also test that the dialog itself turns
    // a click down.
    const auto press = [](wxDialog& dialog, int id) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog.FindWindow(id));
        dialog.GetEventHandler()->ProcessEvent(click);
    };
    const auto ran = WhenModal<CSetPathsDlg>([&](CSetPathsDlg& dialog) {
        Control<wxCheckBox>(&dialog, CSetPathsDlg::IDC_ENABLE_NETWORK)->SetValue(true);
        dialog.ShowFields(dialog.ReadFields());
        const std::size_t shownBefore = harness.Messages().Shown().size();
        press(dialog, CSetPathsDlg::IDC_TEST);
        EXPECT_TRUE(dialog.GetNetworkTest().IsRunning());
        EXPECT_FALSE(dialog.FindWindow(CSetPathsDlg::IDC_TEST)->IsEnabled());
        EXPECT_EQ(dialog.GetNetworkTest().GetStatus()->GetLabel(), kNetworkTestRunningText);
        PumpEvents(50);
        SaveWindowPng(&dialog, "storage-locations-testing");
        const int before = measured();
        // Three more records must come in while the check is still blocked. If the folder test
        // held the window thread, this wait could not make progress.
        EXPECT_TRUE(PumpUntil([&] { return measured() >= before + 3; }, 30000)) << "the measurements stopped";
        dialog.ShowFields(dialog.ReadFields());  // the copy ticked again: the button stays off
        EXPECT_FALSE(dialog.FindWindow(CSetPathsDlg::IDC_TEST)->IsEnabled());
        // This click gets past the disabled button. That checks ends at 1 shows that no second
        // check was started while the first was running.
        press(dialog, CSetPathsDlg::IDC_TEST);
        // Defaults still answers during the test, as the temporary folder on the next line shows,
        // and no result box has come yet.
        press(dialog, CSetPathsDlg::IDC_DEFAULTS);
        EXPECT_EQ(dialog.ReadFields().TempFolder, (harness.DataRoot() / "Temp").string());
        EXPECT_EQ(harness.Messages().Shown().size(), shownBefore);

        hanging.Release();
        // Releasing the file lets the worker's check return, but the box appears on the window
        // thread, so events have to be pumped until it does.
        EXPECT_TRUE(PumpUntil([&] { return harness.Messages().Shown().size() > shownBefore; }, 10000));
        EXPECT_EQ(LastMessage(harness.Messages()), kNetworkTestPassed);
        EXPECT_FALSE(dialog.GetNetworkTest().IsRunning());
        EXPECT_TRUE(dialog.FindWindow(CSetPathsDlg::IDC_TEST)->IsEnabled());
        EXPECT_EQ(dialog.GetNetworkTest().GetStatus()->GetLabel(), "");
    });
    frame.SendCommand(ID_SET_STORAGE_LOCATIONS);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(checks.load(), 1);

    vantorel::test::HangingFile stuck;
    const vantorel::test::HangingFile* stuckFile = &stuck;
    // The return value is dropped here because it is the first replacement. The original check is
    // still in previous, which is what gets restored at the end.
    SetNetworkFolderCheck([stuckFile](const std::string&) { return stuckFile->Hang(); });
    // The count belongs to the whole process, so the test compares with its value before the
    // dialog instead of expecting an absolute 1.
    const std::size_t abandoned = platform::AbandonedThreadCount();
    const std::size_t shown = harness.Messages().Shown().size();
    const auto closed = WhenModal<CSetPathsDlg>([&](CSetPathsDlg& dialog) {
        Control<wxCheckBox>(&dialog, CSetPathsDlg::IDC_ENABLE_NETWORK)->SetValue(true);
        dialog.ShowFields(dialog.ReadFields());
        press(dialog, CSetPathsDlg::IDC_TEST);
        EXPECT_TRUE(dialog.GetNetworkTest().IsRunning());
    });  // Cancel, the test still hanging
    // WhenModal has only queued its work, so the time measured from here covers opening the
    // dialog, starting the check and closing. Five seconds is a wide limit, while a close that
    // waited for the worker would not end before Release.
    const auto started = std::chrono::steady_clock::now();
    frame.SendCommand(ID_SET_STORAGE_LOCATIONS);
    ASSERT_TRUE(*closed);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(platform::AbandonedThreadCount(), abandoned + 1);
    // Release has to come before the join: the thread is blocked in the open, and joining it first
    // would wait without end. After the join nothing uses stuck any more, and it can go out of
    // scope.
    stuck.Release();
    EXPECT_EQ(platform::JoinAbandonedThreads(), 1u);
    // A result that was not dropped would arrive as an event. Pumping gives it the chance to show
    // its box before the count is compared.
    PumpEvents(100);
    EXPECT_EQ(harness.Messages().Shown().size(), shown);
    SetNetworkFolderCheck(previous);
}

// ------------------------------------------------------------- species files

TEST(SpeciesFilesWindow, SaveWithOverlaysThenLoadFromTheSidePanel) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    // The overlay file has to be there before the command opens the dialog, so that its lists can
    // offer it as entry 1 behind "< Not Used >".
    vantorel::test::WriteBytes(frame.m_Paths.OverlayFolder / "Mouse Cage.ovl", "Mouse Cage\n1000\t40\n2000\t45\n3000\t50\n");
    const fs::path species = frame.m_Paths.SpeciesFolder / "mouse.spc";
    {
        // One command brings two dialogs: the overlay choice, driven by WhenModal, and the file
        // dialog, answered here. Both have to be prepared before SendCommand, which does not
        // return until they are done.
        FileDialogAnswers answers({species});
        const auto ran = WhenModal<CSetupSpeciesOverlays>([&](CSetupSpeciesOverlays& dialog) {
            EXPECT_EQ(dialog.GetTitle(), "Select Species Overlays");
            ASSERT_EQ(dialog.GetList(0)->GetCount(), 2u);
            EXPECT_EQ(dialog.GetList(0)->GetString(0), "< Not Used >");
            EXPECT_EQ(dialog.GetList(0)->GetString(1), "Mouse Cage");
            SaveWindowPng(&dialog, "species-overlays");
            // Lists count from 0 and the file's keys from 1. Entry 1 of list 1 is therefore stored
            // as OverlayFile_2 in Species_Left, and after the load it is found in Overlays[1],
            // while Overlays[0] stays off.
            dialog.GetList(1)->SetSelection(1);
            dialog.AcceptSelections();
        });
        frame.SendCommand(ID_SAVE_SPECIES_FILE);
        ASSERT_TRUE(*ran);
        ASSERT_EQ(answers.titles.size(), 1u);
        EXPECT_EQ(answers.titles[0], "Save Species File");
    }
    ASSERT_TRUE(fs::exists(species));
    EXPECT_EQ(platform::ReadProfileString(species, "Species_Left", "OverlayFile_2", "?"), "Mouse Cage.ovl");
    EXPECT_EQ(frame.m_SavedPaths.SpeciesFolder, frame.m_Paths.SpeciesFolder);

    // Another station's analysis settings come in with the file; the
    // station's calibration stays.
    frame.m_Scaling[0].AmpScaleType = 2;
    // Both values are changed after the file was saved. The load must bring AmpScaleType back from
    // 2 to 1 and leave RefLevel at 101, which separates what a species file carries from what
    // stays with the station.
    frame.m_Calibration[0].RefLevel = 101.0f;
    {
        FileDialogAnswers answers({species});
        frame.OnLoadSpeciesFile();
        ASSERT_EQ(answers.titles.size(), 1u);
        EXPECT_EQ(answers.titles[0], "Open Species Configuration File");
    }
    // AmpScaleType going back to 1 is the sign that the load has been applied. The checks below
    // would be too early without this wait.
    ASSERT_TRUE(PumpUntil([&] { return frame.m_Scaling[0].AmpScaleType == 1; }, 5000));
    EXPECT_EQ(frame.m_Calibration[0].RefLevel, 101.0f);
    EXPECT_EQ(frame.m_SpectrumOptions[0].Overlays[1].Show1, 1);
    EXPECT_EQ(frame.m_SpectrumOptions[0].Overlays[0].Show1, 0);
    EXPECT_EQ(frame.m_nDisplayMode, DisplayModeSpectrum);
    EXPECT_NE(frame.m_PSpectrumPlot[0], nullptr);
}

// Each file dialog opens in its folder with its pattern as the name, so that
// it lists only its own files; OK without a file name asks again.
TEST(FileDialogsWindow, EachOpensWithItsPatternAsTheName) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    // What a file dialog was set up with, copied while the dialog exists because it is gone when
    // the checks run.
    struct Shown {
        wxString title;
        wxString name;
        wxString folder;
        wxString wildcard;
    };
    std::vector<Shown> shown;
    // Stands in for running the chooser: it notes the dialog's settings and returns Cancel, which
    // RunUserFileDialog has to turn into an empty result.
    auto answer = [&shown](wxFileDialog& dialog) {
        shown.push_back({dialog.GetMessage(), dialog.GetFilename(), dialog.GetDirectory(), dialog.GetWildcard()});
        return wxID_CANCEL;
    };
    const fs::path folder = harness.DataRoot() / "Species";
    {
        // The wxFileDialog itself is under test here, so it is answered at this level.
        // FileDialogAnswers would replace the runner and no such dialog would be built.
        vantorel::test::DialogAnswer<wxFileDialog> cancel(answer);
        for (const UserFileDialog& kind :
             {kSaveConfigurationDialog, kLoadConfigurationDialog, kSaveSpeciesDialog, kLoadSpeciesDialog}) {
            EXPECT_EQ(RunUserFileDialog(&frame, kind, folder), std::nullopt);
        }
        // The fifth dialog belongs to a history plot, so the view with these plots is opened
        // first.
        frame.ShowTimeHistoryView();
        EXPECT_FALSE(frame.m_PHistoryPlot[0]->SaveAsBitmap(nullptr));
    }
    const Shown expected[] = {
        {"Save Configuration File", "*.cfg", folder.string(), "Configuration Files (*.cfg)|*.cfg;*.CFG"},
        {"Open Configuration File", "*.cfg", folder.string(), "Configuration Files (*.cfg)|*.cfg;*.CFG"},
        {"Save Species File", "*.spc", folder.string(), "Species Configuration File (*.spc)|*.spc;*.SPC"},
        {"Open Species Configuration File", "*.spc", folder.string(),
         "Species Configuration Files (*.spc)|*.spc;*.SPC"},
        {"Select Bitmap File", "*.bmp", "", "Bitmap Files (*.bmp)|*.bmp"},
    };
    // This has to be an ASSERT: the loop counts through shown and uses the same index in expected,
    // so a surplus dialog would read past the table's end.
    ASSERT_EQ(shown.size(), std::size(expected));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(shown[i].title, expected[i].title);
        EXPECT_EQ(shown[i].name, expected[i].name);
        // An empty folder in the table means that none is expected in particular, as for the
        // bitmap dialog, and the comparison is left out.
        if (!expected[i].folder.empty()) {
            EXPECT_EQ(shown[i].folder, expected[i].folder);
        }
        EXPECT_EQ(shown[i].wildcard, expected[i].wildcard);
    }

    // OK without a file chosen (the chooser, never run here, has no file)
    // shows the dialog again.
    int shows = 0;
    // OK comes first and Cancel second. A constant OK without a file would bring the dialog back
    // again and again, so the Cancel is what ends the call, after two showings.
    vantorel::test::DialogAnswer<wxFileDialog> okThenCancel([&shows](wxFileDialog&) {
        return ++shows == 1 ? wxID_OK : wxID_CANCEL;
    });
    EXPECT_EQ(RunUserFileDialog(&frame, kSaveSpeciesDialog, folder), std::nullopt);
    EXPECT_EQ(shows, 2);
}

TEST(ConfigurationFileWindow, TheCommandLinesFileIsLoadedAtStartUp) {
    SimulatedHardwareScope hardware;
    vantorel::test::TempFolder folder;
    const fs::path file = folder.Path() / "my settings" / "room 4.cfg";
    fs::create_directories(file.parent_path());
    // The file is written from a bare state, with no frame yet, and has to be on disk before the
    // harness is built with the command line.
    MainFrameState settings;
    settings.m_Scaling[0].AmpScaleType = 2;
    settings.m_SeriesOptions[3].PlotTop = 120.0f;
    ASSERT_TRUE(settings.SaveConfiguration(file));
    FrameSetup setup;
    // Both the folder and the file name contain a blank. The quotes keep the path together as one
    // argument.
    setup.commandLine = "\"" + file.string() + "\"";
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    // No events are pumped first: the settings have to be in place as soon as the harness is
    // built, unlike a load by command, which the tests wait for.
    EXPECT_EQ(frame.m_Scaling[0].AmpScaleType, 2);
    EXPECT_EQ(frame.m_SeriesOptions[3].PlotTop, 120.0f);
    EXPECT_NE(frame.m_PSpectrumPlot[0], nullptr);
    for (auto* plot : frame.m_PHistoryPlot) EXPECT_NE(plot, nullptr);
    EXPECT_EQ(frame.m_nDisplayMode, DisplayModeActivities);
    EXPECT_EQ(frame.m_szConfigFile.filename(), "Vantorel.cfg");  // the loaded settings become the station's own
}

// -------------------------------------------------------------- plot options

TEST(PlotOptionsWindow, PagesRefusalAndRoundTrip) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    frame.ShowTimeHistoryView();
    const auto ran = WhenModal<CPlotOptionsMain>([&](CPlotOptionsMain& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "Plot Options");
        ASSERT_EQ(sheet.GetPageCount(), 3);
        EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 0);
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(2), "Accelerometer Spectrum Plot");
        SavePage(sheet, 0, "plot-options-history");
        SavePage(sheet, 1, "plot-options-microphone");
        SavePage(sheet, 2, "plot-options-accelerometer");
        wxWindow* spectrum = sheet.GetOptionsPage(1);
        // 500 to 500 is a band of no width and is refused. The sheet is then moved to page 0, so
        // that finding page 1 selected again shows that the refusal brought it back.
        SetText(spectrum, CPlotOptionsSpectrum::IDC_START, "500");
        SetText(spectrum, CPlotOptionsSpectrum::IDC_STOP, "500");
        sheet.GetBookCtrl()->ChangeSelection(0);
        EXPECT_FALSE(sheet.ValidateAndClose());
        EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 1);
        EXPECT_EQ(harness.Messages().Shown().back().caption, "Spectrum Plot Options");
        // (The plot itself moves a start below its first analysis bin up to it.)
        SetText(spectrum, CPlotOptionsSpectrum::IDC_START, "100");
        EXPECT_TRUE(sheet.ValidateAndClose());
    });
    frame.SendCommand(ID_PLOT_OPTIONS);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(frame.m_SpectrumOptions[0].StartFreq, 100.0f);
    EXPECT_EQ(frame.m_SpectrumOptions[0].StopFreq, 500.0f);
    // The reference for the round trip is taken after the first OK. The second opening changes
    // nothing, so turning the numbers into text and back must give the same bytes and the same
    // series options.
    const std::string saved = ReadBytes(frame.m_szConfigFile);
    const auto series = frame.m_SeriesOptions;
    const auto ranAgain = WhenModal<CPlotOptionsMain>([](CPlotOptionsMain& sheet) { EXPECT_TRUE(sheet.ValidateAndClose()); });
    frame.RunPlotOptions(PlotOptionsSpectrum, 1);
    ASSERT_TRUE(*ranAgain);
    EXPECT_EQ(ReadBytes(frame.m_szConfigFile), saved);
    EXPECT_EQ(frame.m_SeriesOptions, series);
}

// The spinners step their fields by the channel's amplitude scale: adding on
// the dB scale, doubling and halving on the log magnitude scale, each held
// to its limit and written with the scale's decimals.
TEST(PlotOptionsWindow, SpectrumSpinnersStepByTheAmplitudeScale) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    // The scales are set before the sheet opens. Page 1 shows the first channel and page 2 the
    // second, so one sheet can test both ways of stepping.
    frame.m_Scaling[0].AmpScaleType = 1;  // dB
    frame.m_Scaling[1].AmpScaleType = 2;  // log magnitude
    // One click on a spinner: the page and the two controls, the text before, the direction and
    // the exact text expected after.
    struct Step {
        int page, spin, edit;
        const char* from;
        bool up;
        const char* to;
    };
    using P = CPlotOptionsSpectrum;
    // On the dB page the top goes up by 5, so 100 gives 105, but 298 would give 303 and is held at
    // 300. An interval of 0.10 less a step of 0.10 would be 0 and stays at 0.10. On the log page 1
    // doubles to 2, 8000 would double to 16000 and is held at 10000, and 0.001 halves to 0.0005.
    const Step steps[] = {
        {1, P::IDC_TOP_SPIN, P::IDC_PLOT_TOP, "100.00", true, "105.00"},
        {1, P::IDC_TOP_SPIN, P::IDC_PLOT_TOP, "298.00", true, "300.00"},
        {1, P::IDC_RANGE_SPIN, P::IDC_PLOT_RANGE, "10.0", false, "5.0"},
        {1, P::IDC_INTERVAL_SPIN, P::IDC_INTERVAL, "1.00", true, "1.10"},
        {1, P::IDC_INTERVAL_SPIN, P::IDC_INTERVAL, "0.10", false, "0.10"},
        {2, P::IDC_TOP_SPIN, P::IDC_PLOT_TOP, "1.00000", true, "2.00000"},
        {2, P::IDC_TOP_SPIN, P::IDC_PLOT_TOP, "8000.00000", true, "10000.00000"},
        {2, P::IDC_RANGE_SPIN, P::IDC_PLOT_RANGE, "0.001000", false, "0.000500"},
    };
    const auto ran = WhenModal<CPlotOptionsMain>([&](CPlotOptionsMain& sheet) {
        for (const Step& step : steps) {
            wxWindow* page = sheet.GetOptionsPage(step.page);
            // Each row writes its own starting text, so it does not depend on where the row before
            // it left the field.
            SetText(page, step.edit, step.from);
            auto* spinner = Control<TLimitScroll>(page, step.spin);
            ASSERT_NE(spinner, nullptr);
            EXPECT_TRUE(spinner->IsShown());
            if (step.up) {
                spinner->StepUp();
            } else {
                spinner->StepDown();
            }
            EXPECT_EQ(Control<wxTextCtrl>(page, step.edit)->GetValue(), step.to) << step.page << " " << step.from;
        }
        // The lambda ends with the sheet still open, so WhenModal cancels it and the stepped
        // values are not accepted.
        SavePage(sheet, 2, "plot-options-log-magnitude");
    });
    frame.RunPlotOptions(PlotOptionsSpectrum, 0);
    ASSERT_TRUE(*ran);
}

TEST(PlotOptionsWindow, OkReloadsTheSeriesOfThePastDayShown) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    frame.ShowTimeHistoryView();
    // A past day on the plots, and a today that differs from it.
    frame.m_History.m_tHistoryShown = platform::CurrentTime() - 3 * 86400;
    (*frame.m_History.m_HistoryShown)[100].Spl = 61.0f;
    (*frame.m_History.m_HistoryToday)[100].Spl = 33.0f;
    const auto ran = WhenModal<CPlotOptionsMain>([](CPlotOptionsMain& sheet) { EXPECT_TRUE(sheet.ValidateAndClose()); });
    frame.SendCommand(ID_PLOT_OPTIONS);
    ASSERT_TRUE(*ran);
    ASSERT_NE(frame.m_PHistorySeries[HistorySeriesNoise], nullptr);
    // Record 100 holds 61 on the shown day and 33 today. The series keeps a hundred times the
    // level, so 6100 proves the reload took the shown day; today's records would give 3300. The
    // tolerance of 1 allows for rounding.
    EXPECT_NEAR(frame.m_PHistorySeries[HistorySeriesNoise]->GetSampleValue(100, false), 6100.0f, 1.0f);
}

// ------------------------------------------------------------------ Zadu@rov

TEST(ZeverWindows, AccountDialogHidesThePasswordAndOkStoresTheAccount) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    const auto ran = WhenModal<CZeverConfigDialog>([&](CZeverConfigDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Zadu@rov settings");
        EXPECT_EQ(Control<wxStaticText>(&dialog, CZeverConfigDialog::IDC_STATION)->GetLabel(), "Station Name: Room 12");
        SaveWindowPng(&dialog, "zadurov-settings");
        // A second WhenModal inside the first one's lambda: AccountSettings below runs the inner
        // dialog's own modal loop, which serves the queued call. The outer dialog waits meanwhile,
        // and the flag means something only once AccountSettings has returned.
        const auto account = WhenModal<CZeverAccountInfoDialog>([&](CZeverAccountInfoDialog& info) {
            EXPECT_TRUE(info.FindWindow(CZeverAccountInfoDialog::IDC_PASSWORD)->HasFlag(wxTE_PASSWORD));
            EXPECT_FALSE(info.FindWindow(CZeverAccountInfoDialog::IDC_SHOW)->IsShown());
            SetText(&info, CZeverAccountInfoDialog::IDC_URL, "zadurov.example.org");
            SetText(&info, CZeverAccountInfoDialog::IDC_USER, "animal.care");
            // Seven characters, one short of the limit in the message. The second try has eight,
            // which is just enough.
            SetText(&info, CZeverAccountInfoDialog::IDC_PASSWORD, "1234567");
            SaveWindowPng(&info, "zadurov-account");
            EXPECT_FALSE(info.AcceptFields());
            EXPECT_EQ(LastMessage(harness.Messages()), "The Password must be at least 8 characters.");
            SetText(&info, CZeverAccountInfoDialog::IDC_PASSWORD, "12345678");
            EXPECT_TRUE(info.AcceptFields());
        });
        dialog.AccountSettings();
        EXPECT_TRUE(*account);
        Control<wxCheckBox>(&dialog, CZeverConfigDialog::IDC_AUTO_UPLOAD)->SetValue(true);
        // Setting the check box in code sends no event, so the tick is read from the controls by
        // hand before the dialog is ended with OK.
        dialog.ReadControls();
        dialog.EndModal(wxID_OK);
    });
    frame.SendCommand(ID_ZEVER_SETTINGS);
    ASSERT_TRUE(*ran);
    EXPECT_EQ(frame.m_Zever.URL, "zadurov.example.org");
    EXPECT_EQ(frame.m_Zever.Password, "12345678");
    EXPECT_EQ(frame.m_Zever.AutoUpload, 1);
    // The frame keeps the password in memory as it was typed, but the configuration file must not
    // contain it in plain text.
    EXPECT_EQ(ReadBytes(frame.m_szConfigFile).find("12345678"), std::string::npos);
}

TEST(ZeverWindows, CancelAfterAChangeAsksAndNoKeepsTheDialog) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    const auto ran = WhenModal<CZeverConfigDialog>([&](CZeverConfigDialog& dialog) {
        // The tick is the change that makes CancelChanges ask. The controls are not read by hand
        // here, so CancelChanges has to notice the tick itself.
        Control<wxCheckBox>(&dialog, CZeverConfigDialog::IDC_AUTO_UPLOAD)->SetValue(true);
        {
            // The braces end the recorder that answers No before the one that answers Yes is made,
            // so each CancelChanges call gets its own answer.
            MessageBoxRecorder boxes(platform::MessageBoxResult::No);
            EXPECT_FALSE(dialog.CancelChanges());
            EXPECT_TRUE(dialog.IsModal());
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, "Are you sure you want to discard the changes?");
        }
        MessageBoxRecorder boxes(platform::MessageBoxResult::Yes);
        EXPECT_TRUE(dialog.CancelChanges());
    });
    // This is still the state before the dialog, although it stands below the lambda: WhenModal
    // has only queued the lambda, and the dialog opens in OnZeverSettings.
    const ZeverSettings before = frame.m_Zever;
    frame.OnZeverSettings();
    ASSERT_TRUE(*ran);
    EXPECT_EQ(frame.m_Zever, before);
}

}  // namespace
