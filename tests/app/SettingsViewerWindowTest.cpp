// The Station Viewer's settings dialogs: its storage locations and the
// configuration files it saves and loads.

#include "app/MainFrame.h"
#include "app/StorageLocationsDialogs.h"
#include "platform/Profile.h"
#include "tests/app/SettingsWindowSupport.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using vantorel::test::FileDialogAnswers;
using vantorel::test::FrameHarness;
using vantorel::test::PumpEvents;
using vantorel::test::SaveWindowPng;
using vantorel::test::WhenModal;

namespace {

// The lambda given to WhenModal is only queued here. It runs inside the dialog's modal loop, which
// SendCommand starts further down, so the checks on the frame can stand after that call.
TEST(ViewerStorageLocationsWindow, RefreshIntervalIsCheckedWhileOn) {
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    const auto ran = WhenModal<CSetPathsViewerDlg>([&](CSetPathsViewerDlg& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Set Station File Locations");
        SaveWindowPng(&dialog, "viewer-storage-locations");
        static_cast<wxCheckBox*>(dialog.FindWindow(CSetPathsViewerDlg::IDC_ENABLE_REFRESH))->SetValue(true);
        static_cast<wxTextCtrl*>(dialog.FindWindow(CSetPathsViewerDlg::IDC_INTERVAL))->ChangeValue("45");
        // 45 lies outside the 1 to 30 range, so AcceptFields returns false and leaves the dialog
        // open for a second try with 20.
        EXPECT_FALSE(dialog.AcceptFields());
        ASSERT_FALSE(harness.Messages().Shown().empty());
        EXPECT_EQ(harness.Messages().Shown().back().text, "Network Copy interval must be between 1 and 30 minutes");
        static_cast<wxTextCtrl*>(dialog.FindWindow(CSetPathsViewerDlg::IDC_INTERVAL))->ChangeValue("20");
        EXPECT_TRUE(dialog.AcceptFields());
    });
    frame.SendCommand(ID_SET_STORAGE_LOCATIONS);
    // If the command returned without a modal dialog, the lambda's checks would not have run, and
    // this flag is what tells.
    ASSERT_TRUE(*ran);
    EXPECT_EQ(frame.m_Paths.ViewerRefreshInterval, 20);
    EXPECT_EQ(frame.m_Paths.EnableViewerRefresh, 1);
    // The empty default makes a key missing from the profile fail the comparison with "20".
    EXPECT_EQ(platform::ReadProfileString(frame.m_szProfilePath, "Paths", "ViewerRefreshInterval", ""), "20");
    EXPECT_TRUE(frame.IsFrameTimerRunning(IDT_VIEWER_REFRESH));
}

TEST(ViewerConfigurationWindow, SaveAndLoadAConfigurationFile) {
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    const fs::path file = harness.Home() / "elsewhere" / "room 4.cfg";
    fs::create_directories(file.parent_path());
    // 111 goes into the file and 50 replaces it in memory before the load, so reading 111 at the
    // end proves that it came from the file.
    frame.m_SeriesOptions[3].PlotTop = 111.0f;
    {
        // The braces end this object before the next one is made, which restores the previous
        // runner. It has one path, so a second dialog would get Cancel and show in the titles'
        // count.
        FileDialogAnswers answers({file});
        frame.SendCommand(ID_SAVE_CONFIGURATION);
        ASSERT_EQ(answers.titles.size(), 1u);
        EXPECT_EQ(answers.titles[0], "Save Configuration File");
    }
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(frame.m_SavedPaths.ConfigFolder, file.parent_path());
    EXPECT_NE(frame.m_Paths.ConfigFolder, file.parent_path());  // the profile's folders stay

    frame.m_SeriesOptions[3].PlotTop = 50.0f;
    {
        FileDialogAnswers answers({file});
        frame.SendCommand(ID_LOAD_CONFIGURATION);
        ASSERT_EQ(answers.titles.size(), 1u);
        EXPECT_EQ(answers.titles[0], "Open Configuration File");
        EXPECT_EQ(answers.folders[0], file.parent_path().string());
    }
    // The loaded value need not be there when SendCommand returns, so events are pumped until it
    // appears.
    ASSERT_TRUE(vantorel::test::PumpUntil([&] { return frame.m_SeriesOptions[3].PlotTop == 111.0f; }, 5000))
        << frame.m_SeriesOptions[3].PlotTop;
    EXPECT_EQ(frame.m_nDisplayMode, DisplayModeTimeHistory);
    for (auto* plot : frame.m_PHistoryPlot) EXPECT_NE(plot, nullptr);
}

}  // namespace
