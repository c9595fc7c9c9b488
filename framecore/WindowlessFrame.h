#pragma once
// The main frame's work with no window at all: every window operation does
// nothing. For programs that run the station's work without showing it (the
// monitoring benchmark) and as the base of the tests' fake window.

#include "framecore/MainFrameCore.h"

class WindowlessFrame : public MainFrameCore {
public:
    // The settings as the frame's construction brings them up for a program
    // file of that path (its base name names the settings files).
    explicit WindowlessFrame(const std::filesystem::path& programFile) {
        StartupEnvironment environment = CurrentStartupEnvironment(DesktopSize{1920, 1080});
        environment.programFile = programFile;
        ConstructFrameState(environment);
    }
    ~WindowlessFrame() override { ShutDown(); }

    void SetCurrentValues(const HistoryRecord&) override {}
    void RefreshHistoryPlot(int, float) override {}
    void SetCalendarDate(std::int64_t) override {}

protected:
    void SetFrameTimer(int, int) override {}
    void KillFrameTimer(int) override {}
    void UpdateStatusbar(int) override {}
    void UpdateSidebarButtons() override {}
    void UpdateWindowTitle() override {}
    void BindSpectrumPlots() override {}
    void RefreshSpectrumPlots(float) override {}
    void ResetSpectrumPlots() override {}
    void MarkSpectrumPlots(bool) override {}
    void RecalculateHistoryPlot(int) override {}
    void SetHistoryPlotTimeWindow(int, float, float) override {}
    void RefreshUtilityWindows() override {}
    void RelayoutUtilityWindows() override {}
    void ShowActivitiesView() override {}
    void ShowTimedMessage(const std::string&) override {}
};
