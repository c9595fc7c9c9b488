// The Station Viewer's composite alerts over the stations' day files in the
// network folder: one pass of the decision each time the frame's timer 112
// fires; what it finds goes to the frame's e-mail queue.

#include "app/MainFrameCore.h"

#include "records/CompositeAlerts.h"

void MainFrameCore::ProcessCompositeAlerts() {
    if (!IsStationViewer()) return;
    const CompositeAlertPlaces places{m_Paths.NetworkLogFolder, m_Paths.LogFolder, m_nTemperatureUnits};
    ::ProcessCompositeAlerts(m_CompositeAlerts, places, m_AlertQueue);
}
