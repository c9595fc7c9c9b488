#pragma once
// The Station Viewer reads the shared folder on workers and shows what they
// read on the window thread: tests wait for those answers before they look.

#include "app/MainFrame.h"
#include "app/Sidebar.h"
#include "tests/ui/WindowTestSupport.h"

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

}  // namespace vantorel::test
