// Advanced data logging on the real frame: its sheet with the pages of the
// analysed channels, its refusals and defaults, and the CSV files written
// while the simulated DAQ runs.

#include "recordwindows/DataLogDialogs.h"

#include "app/MainFrame.h"
#include "platform/Text.h"
#include "records/DataLogger.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/DialogAnswer.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace fs = std::filesystem;
using namespace vantorel::test;

namespace {

using SheetAnswer = DialogAnswer<CDataLoggingMainDlg>;

// Walks the list from the top, so the indices come back in ascending order and can be compared
// with a literal vector; nothing checked gives an empty one.
std::vector<int> CheckedItems(const wxCheckListBox* list) {
    std::vector<int> checked;
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        if (list->IsChecked(i)) checked.push_back(static_cast<int>(i));
    }
    return checked;
}

TEST(DataLogWindow, SheetHasAPagePerChannelRefusesAndTakesDefaults) {
    SimulatedHardwareScope hardware;
    FrameSetup setup;
    setup.configure = [](MainFrameState& settings) {
        // This name must come back as the prefix on page 1 and, since the test leaves it unedited
        // there, as LogFileName in the settings and the configuration file.
        std::strcpy(settings.m_Calibration[1].ChannelName, "Rack accelerometer");
    };
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    // The two pages expected below rest on this 2; the next test shows that 3 gives no page and 0
    // only Microphone. Without a second page the checks on GetPage(1) would be pointless, so the
    // test stops here.
    ASSERT_EQ(frame.m_ProcessingSettings.ChannelProcessing, 2);
    frame.ShowTimeHistoryView();
    PumpEvents();

    // Set up before the command is sent, because these checks run while the sheet is open.
    SheetAnswer answer([&](CDataLoggingMainDlg& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "Advanced Data Logging");
        EXPECT_FALSE(frame.IsFrameTimerRunning(IDT_REVERT_TO_ACTIVITY));
        EXPECT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(0), "Microphone");
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(1), "Accelerometer");
        CDataLogSetupDlg* accelerometer = sheet.GetPage(1);
        EXPECT_EQ(accelerometer->GetItemList()->GetCount(), 7u);
        EXPECT_EQ(accelerometer->GetItemList()->GetString(2), "Velocity Level (same as VIBRATION plot)");
        EXPECT_EQ(accelerometer->GetPrefixEdit()->GetValue(), "Rack accelerometer");
        sheet.Show();
        PumpEvents(200);
        SaveWindowPng(&sheet, "data-logging-sheet-microphone");

        // An enabled channel with nothing checked brings its page forward.
        accelerometer->GetEnableBox()->SetValue(true);
        // In wxWidgets SetValue changes the box without sending an event, so the click is made by
        // hand to let the page react and enable its item list.
        wxCommandEvent enable(wxEVT_CHECKBOX, CDataLogSetupDlg::IDC_ENABLE);
        enable.SetEventObject(accelerometer->GetEnableBox());
        accelerometer->GetEnableBox()->GetEventHandler()->ProcessEvent(enable);
        EXPECT_TRUE(accelerometer->GetItemList()->IsEnabled());
        for (unsigned i = 0; i < accelerometer->GetItemList()->GetCount(); ++i) {
            accelerometer->GetItemList()->Check(i, false);
        }
        EXPECT_FALSE(sheet.AcceptPages());
        EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 1);

        // Defaults on that page: Peak Frequency, Acceleration and Velocity.
        sheet.ApplyDefaults();
        EXPECT_EQ(CheckedItems(accelerometer->GetItemList()), (std::vector<int>{0, 1, 2}));
        EXPECT_TRUE(accelerometer->GetEnableBox()->GetValue());
        PumpEvents(200);
        SaveWindowPng(&sheet, "data-logging-sheet-accelerometer");

        // An empty prefix on the microphone page is refused there.
        sheet.GetPage(0)->GetPrefixEdit()->ChangeValue("");
        EXPECT_FALSE(sheet.AcceptPages());
        // Page 1 came to the front at the first refusal, so selection 0 shows that this refusal
        // changes the page too.
        EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 0);
        sheet.GetPage(0)->GetPrefixEdit()->ChangeValue("Room12 mic");
        EXPECT_TRUE(sheet.AcceptPages());
        sheet.Hide();
        return wxID_OK;
    });
    frame.SendCommand(ID_ADVANCED_DATA_LOGGING);
    PumpEvents();
    // If the sheet never opened, none of the checks in the answer ran and the rest would mean
    // nothing.
    ASSERT_TRUE(answer.Seen());

    // One message for each of the two refused AcceptPages calls, in that order; the third call
    // succeeds and adds none.
    const auto& shown = harness.Messages().Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "You must select at least one data item.");
    EXPECT_EQ(shown[0].icon, platform::MessageBoxIcon::Error);
    EXPECT_EQ(shown[1].text, "You must enter a filename.");
    EXPECT_EQ(frame.m_DataLog.Channel[1].LogFileName, "Rack accelerometer");
    EXPECT_EQ(frame.m_DataLog.Channel[1].Enable, 1);
    EXPECT_EQ(frame.m_DataLog.Channel[0].LogFileName, "Room12 mic");
    EXPECT_EQ(frame.m_DataLog.Active, 1);
    EXPECT_TRUE(frame.IsFrameTimerRunning(IDT_REVERT_TO_ACTIVITY)) << "set again outside the Activities screen";
    // Read while the frame is still open, so the settings must reach the file when the sheet is
    // accepted, not at exit.
    const std::string config = ReadBytes(frame.m_szConfigFile);
    EXPECT_NE(config.find("LogFileName=Rack accelerometer"), std::string::npos);
    EXPECT_NE(config.find("DataItem_59=1"), std::string::npos);
}

// Opens the sheet twice on one frame, first with no channel to show and then with one, and cancels
// it both times. The setting changes on the live frame, so each opening must build its pages anew.
TEST(DataLogWindow, WithoutAnalysedChannelsTheSheetSaysSoAndOpensEmpty) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    frame.m_ProcessingSettings.ChannelProcessing = 3;
    SheetAnswer answer([&](CDataLoggingMainDlg& sheet) {
        EXPECT_EQ(sheet.GetPageCount(), 0);
        return wxID_CANCEL;
    });
    frame.SendCommand(ID_ADVANCED_DATA_LOGGING);
    PumpEvents();
    ASSERT_TRUE(answer.Seen());
    ASSERT_EQ(harness.Messages().Shown().size(), 1u);
    EXPECT_EQ(harness.Messages().Shown()[0].text, "No channels are enabled yet!");
    EXPECT_EQ(harness.Messages().Shown()[0].icon, platform::MessageBoxIcon::Information);

    frame.m_ProcessingSettings.ChannelProcessing = 0;
    SheetAnswer one([&](CDataLoggingMainDlg& sheet) {
        EXPECT_EQ(sheet.GetPageCount(), 1);
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(0), "Microphone");
        return wxID_CANCEL;
    });
    frame.SendCommand(ID_ADVANCED_DATA_LOGGING);
    PumpEvents();
    EXPECT_TRUE(one.Seen());
}

TEST(DataLogWindow, TheFolderButtonReportsAFolderThatIsNotThere) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    frame.m_SavedPaths.LogFolder = harness.Home() / "no such folder";
    SheetAnswer answer([&](CDataLoggingMainDlg& sheet) {
        wxCommandEvent click(wxEVT_BUTTON, CDataLogSetupDlg::IDC_OPEN_FOLDER);
        sheet.GetPage(0)->OnOpenFolder(click);
        return wxID_CANCEL;
    });
    frame.SendCommand(ID_ADVANCED_DATA_LOGGING);
    PumpEvents();
    // This count also proves that the answer ran, as this test has no check of Seen().
    ASSERT_EQ(harness.Messages().Shown().size(), 1u);
    EXPECT_EQ(harness.Messages().Shown()[0].text, "The data logging folder cannot be opened:\r\r     " +
                                                      (harness.Home() / "no such folder").string());
}

TEST(DataLogWindow, MonitoringWritesTheChannelsCsvFilesAndTheSheetStopsIt) {
    // Declared first and so destroyed last: the shifted time holds for the whole life of the
    // frame.
    ShiftedClock clock(2026, 3, 10, 10);  // the run never crosses into a new day's file
    // The temperature is fixed at 20 so that the last column of each row can be compared exactly,
    // as ",20.000000".
    SimulatedHardwareScope hardware({{"VANTOREL_SIM_TEMP_C", "20"}});
    FrameSetup setup;
    setup.configure = [](MainFrameState& settings) {
        DataLogChannel& microphone = settings.m_DataLog.Channel[0];
        microphone.Enable = 1;
        microphone.LogFileName = "Room12";
        // Clears all items first, so that exactly the three set below become columns, whatever the
        // defaults were.
        microphone.DataItem.fill(0);
        microphone.DataItem[DataLogPeakFrequency] = 1;
        microphone.DataItem[DataLogAvgLevel] = 1;
        microphone.DataItem[DataLogTemperatureC] = 1;
    };
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    ASSERT_TRUE(frame.StartInput());
    ASSERT_TRUE(frame.m_DataLogger.IsFileOpen(0));
    EXPECT_FALSE(frame.m_DataLogger.IsFileOpen(1)) << "channel 1 is not enabled";
    // A copy of the path, since the file is read again after the logger has closed it.
    const fs::path file = frame.m_DataLogger.FilePath(0);
    EXPECT_EQ(file.parent_path(), frame.m_SavedPaths.LogFolder);
    EXPECT_TRUE(file.filename().string().starts_with("Room12_"));
    // The three header lines and two rows.
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::string text = ReadBytes(file);
            // Counting newlines leaves out a row that is still being written.
            return std::count(text.begin(), text.end(), '\n') >= 5;
        },
        20000));

    // Opening the sheet stops the monitoring and closes the file.
    SheetAnswer answer([&](CDataLoggingMainDlg&) { return wxID_CANCEL; });
    frame.SendCommand(ID_ADVANCED_DATA_LOGGING);
    PumpEvents();
    // The answer was a cancel, yet monitoring stays stopped: opening the sheet is enough to end
    // it.
    EXPECT_FALSE(frame.IsRunning());
    EXPECT_FALSE(frame.m_DataLogger.IsFileOpen(0));

    std::istringstream lines(ReadBytes(file));
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) {
        // getline removes only the newline, so a line ended by CR LF keeps its "\r". Asserting
        // this first also keeps pop_back off an empty string.
        ASSERT_TRUE(line.ends_with("\r")) << line;
        line.pop_back();
        all.push_back(line);
    }
    // Three header lines, at least two rows and the stop line make 6.
    ASSERT_GE(all.size(), 6u);
    EXPECT_TRUE(all[0].starts_with("Logging Start Time: "));
    EXPECT_EQ(all[1], "Frequency Span: " + platform::Format("%6.1f Hz to %6.1f Hz",
                                                             double{frame.m_Scaling[0].HistoryDataStartFreq},
                                                             double{frame.m_Scaling[0].HistoryDataStopFreq}));
    EXPECT_EQ(all[2], "Time,Peak Freq,Avg SPL Level,Temperature (C)");
    // The rows lie between the headers and the stop line: with 6 lines, k takes 3 and 4.
    for (std::size_t k = 3; k + 1 < all.size(); ++k) {
        // A row starts with a time such as 10:00:05, with colons at 2 and 5 and the comma at 8;
        // the length check keeps these indexes inside the string.
        ASSERT_GT(all[k].size(), 9u);
        EXPECT_TRUE(all[k][2] == ':' && all[k][5] == ':' && all[k][8] == ',') << all[k];
        EXPECT_TRUE(all[k].ends_with(",20.000000")) << all[k];
        // The time and three items give 3 commas; a decimal comma from a locale would raise the
        // count.
        EXPECT_EQ(std::count(all[k].begin(), all[k].end(), ','), 3) << all[k];
    }
    EXPECT_TRUE(all.back().starts_with("Logging Stop Time: "));
}

}  // namespace
