// The Station Viewer's composite alerts over the stations' day files in the
// network folder: one pass of the decision each time the frame's timer 112
// fires; what it finds goes to the frame's e-mail queue.
//
// The pass reads the shared folder, which may stop answering (an unreachable
// mount), so it runs on a worker: the window thread hands it a copy of the
// settings and takes back the moved run state and the alerts found. The
// alerts reach the queue only from the window thread, so that a pass given up
// at shutdown posts nothing.

#include "framecore/MainFrameCore.h"

#include "platform/Trace.h"
#include "records/CompositeAlerts.h"

#include <utility>
#include <vector>

namespace {

// The alerts of one pass, kept for the window thread.
class CollectedAlerts final : public AlertPoster {
public:
    void PostAlert(AlertRecord record) override { Records.push_back(std::move(record)); }
    std::vector<AlertRecord> Records;
};

struct CompositePassResult {
    CompositeAlertSettings Settings;  // with the pass's run state
    std::vector<AlertRecord> Alerts;
};

}  // namespace

void MainFrameCore::ProcessCompositeAlerts() {
    if (!IsStationViewer() || !IsCompositeAlertWatchArmed(m_CompositeAlerts)) return;
    if (m_CompositePass.IsBusy()) {
        platform::Trace("Composite alert pass still running: this one is skipped\n");
        return;
    }
    const CompositeAlertSettings before = m_CompositeAlerts;
    const CompositeAlertPlaces places{m_Paths.NetworkLogFolder, m_Paths.LogFolder, m_nTemperatureUnits};
    m_CompositePass.Start<CompositePassResult>(
        [settings = before, places]() mutable {
            CollectedAlerts alerts;
            ::ProcessCompositeAlerts(settings, places, alerts);
            return CompositePassResult{settings, std::move(alerts.Records)};
        },
        [this, before](CompositePassResult result) {
            // Settings edited while the pass ran keep the edit, and the
            // counters it started again.
            if (m_CompositeAlerts == before) m_CompositeAlerts = result.Settings;
            for (AlertRecord& record : result.Alerts) m_AlertQueue.PostAlert(std::move(record));
        });
}
