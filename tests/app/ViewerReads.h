#pragma once
// The Station Viewer reads the shared folder on workers and shows what they
// read on the window thread: tests wait for those answers before they look.
// And the Viewer on the tests' shared folder.

#include "app/MainFrame.h"
#include "app/Sidebar.h"
#include "platform/Clock.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/records/StationFolderFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/calctrl.h>
#include <wx/listctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace vantorel::test {

// Whether the frame or its side panel still waits for a read of the shared
// folder.
inline bool IsReadingSharedFolder(const CMainFrame& frame) {
    return frame.IsReadingSharedFolder() || (frame.m_Sidebar != nullptr && frame.m_Sidebar->IsReadingSharedFolder());
}

// Runs the window thread's events until every such read has been answered
// and shown; false after ms.
inline bool PumpUntilRead(const CMainFrame& frame, int ms = 10000) {
    return PumpUntil([&frame] { return !IsReadingSharedFolder(frame); }, ms);
}

// The Viewer on the test's shared folder (WriteViewerFixtureFolder, today two
// hours long) with the refresh on; the station scan starts once it shows.
class ViewerOnFixtureFolder : public ::testing::Test {
public:
    ViewerOnFixtureFolder() {
        WriteViewerFixtureFolder(network.Path(), today, 7200);
        FrameSetup setup;
        setup.configure = [this](MainFrameState& settings) {
            settings.m_Paths.NetworkLogFolder = network.Path();
            settings.m_Paths.EnableViewerRefresh = 1;
        };
        harness = std::make_unique<FrameHarness>(setup);
        frame = &harness->Frame();
        list = wxDynamicCast(frame->m_Sidebar->FindWindow(CSidebar::IDC_STATION_LIST), wxListCtrl);
        calendar = dynamic_cast<wxCalendarCtrl*>(frame->m_Sidebar->FindWindow(CSidebar::IDC_CALENDAR));
    }

    ShiftedClock clock{2026, 3, 10, 12};  // today the same on every run
    SimulatedHardwareScope hardware;
    TempFolder network;
    std::int64_t today = platform::CurrentTime();
    std::unique_ptr<FrameHarness> harness;
    CMainFrame* frame = nullptr;
    wxListCtrl* list = nullptr;
    wxCalendarCtrl* calendar = nullptr;
};

}  // namespace vantorel::test
