// The Station Viewer's frame: its menus and keys, its title, its timers, and
// that it has no spectrum view and no monitoring.

#include "app/MainFrame.h"

#include "app/Sidebar.h"
#include "plotwindows/SeriesPlot.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/menu.h>

#include <gtest/gtest.h>

using vantorel::test::FrameHarness;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;

TEST(ViewerFrame, MenusTimersTitleAndNoMonitoring) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    wxMenuBar* menu = frame.GetMenuBar();
    ASSERT_EQ(menu->GetMenuCount(), 5u);
    EXPECT_EQ(menu->GetMenuLabel(2), "&Config");
    EXPECT_EQ(menu->GetMenuLabel(3), "&Reports");
    EXPECT_EQ(menu->FindItem(ToMenuItemId(ID_REFRESH_CURRENT_FILE))->GetItemLabel(), "Refresh Current File \tF5");
    EXPECT_EQ(menu->FindItem(ToMenuItemId(ID_PEAK_FREQUENCY)), nullptr);
    EXPECT_EQ(menu->FindItem(ToMenuItemId(ID_PROCESSING_SETTINGS)), nullptr);

    EXPECT_EQ(frame.m_nDisplayMode, DisplayModeTimeHistory);
    EXPECT_EQ(frame.m_PSpectrumPlot[0], nullptr);
    EXPECT_NE(frame.m_PHistoryPlot[5], nullptr);
    EXPECT_TRUE(frame.IsFrameTimerRunning(IDT_VIEWER_REFRESH));
    EXPECT_TRUE(frame.IsFrameTimerRunning(IDT_COMPOSITE_ALERTS));
    EXPECT_FALSE(frame.IsFrameTimerRunning(IDT_IDLE_SECOND));
    EXPECT_FALSE(frame.IsFrameTimerRunning(IDT_HISTORY_SAVE));
    EXPECT_FALSE(frame.StartInput());

    frame.m_nCurrentStationID = 7;
    frame.m_szCurrentStationName = "Room 7";
    frame.UpdateWindowTitle();
    EXPECT_EQ(frame.GetTitle(), "Vantorel [StationID: 7 Room 7]");
    SaveWindowPng(&frame, "viewer-frame");
}

// The Viewer takes no sound input: it does not look at the sound cards every
// second as the station does.
TEST(ViewerFrame, StartsNoSoundCardWatch) {
    SimulatedHardwareScope hardware;
    vantorel::test::FrameSetup setup;
    setup.watchSoundCards = true;  // as the program starts its frame
    FrameHarness harness(setup);
    EXPECT_FALSE(harness.Frame().IsWatchingSoundCards());
}
