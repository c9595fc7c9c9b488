#pragma once
// The main frame's toolkit-free work with a window that only records what it
// was asked (timers set, plots recalculated, time windows, timed messages).
// Built with either edition.

#include "framecore/WindowlessFrame.h"

#include "platform/Clock.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vantorel::test {

// The frame's work with a window that only records what it was asked.
class FakeFrame : public WindowlessFrame {
public:
    FakeFrame() : FakeFrame("Vantorel") {}
    // The frame as the program of that name in the build tree's bin builds
    // it (its settings files are named after it: "VantorelStationViewer"
    // starts from the Viewer's stock configuration).
    explicit FakeFrame(const std::string& program)
        : WindowlessFrame(std::filesystem::path(VANTOREL_SOURCE_DIR) / "build" / "bin" / program) {}

    std::map<int, int> timers;  // running timers and their periods
    std::vector<int> killed;
    int activitiesShown = 0;
    std::vector<std::pair<float, float>> windows;
    std::vector<std::string> timedMessages;
    std::vector<int> recalculated;
    // A step of this many milliseconds, on the settable clock (tests of the tick).
    std::vector<int> stepMs;
    platform::SettableClock* clock = nullptr;
    int steps = 0;

    bool AcquisitionStep() override {
        if (stepMs.empty()) return MainFrameCore::AcquisitionStep();
        clock->Advance(stepMs[static_cast<std::size_t>(std::min<int>(steps, static_cast<int>(stepMs.size()) - 1))]);
        ++steps;
        return false;
    }
    void ApplySettingsToHistoryForTest() { ApplySettingsToHistory(); }

protected:
    void SetFrameTimer(int id, int milliseconds) override { timers[id] = milliseconds; }
    void KillFrameTimer(int id) override {
        timers.erase(id);
        killed.push_back(id);
    }
    void RecalculateHistoryPlot(int index) override { recalculated.push_back(index); }
    void SetHistoryPlotTimeWindow(int index, float start, float end) override {
        if (index == 0) windows.emplace_back(start, end);
    }
    void ShowActivitiesView() override {
        ++activitiesShown;
        m_nDisplayMode = DisplayModeActivities;
    }
    void ShowTimedMessage(const std::string& text) override { timedMessages.push_back(text); }
};

}  // namespace vantorel::test
