// The Station Viewer's side of the side panel: the special notes button.
// The station list, the month calendar and the scan's progress bar are not
// here yet; the Viewer then lists no stations.

#include "app/Sidebar.h"

#include "app/ToolBtn.h"

void CSidebar::CreateViewerControls() {
    m_pSpecialNotes = new CToolBtn(this, IDC_SPECIAL_NOTES, "SpecialNotes_Up", "SpecialNotes_Dn", nullptr,
                                   "Show Special Notes");
}

void CSidebar::LayoutViewerControls() {
    if (m_pSpecialNotes != nullptr) m_pSpecialNotes->SetSize(32, 427, 140, 34);
}

void CSidebar::SetViewerCalendarDate(std::int64_t /*date*/) {}

void CSidebar::RefreshStationList() { m_Stations.clear(); }

void CSidebar::SelectStation(std::int32_t /*stationID*/) {}

void CSidebar::SetProgress(int value) { m_nLastProgress = value; }

void CSidebar::HideProgress() {
    m_nLastProgress = 0;
    m_bProgressVisible = false;
}
