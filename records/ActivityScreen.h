#pragma once
// CActivityScreen: the screen the station returns to after inactivity: the
// current values, the room's PPE requirements and special notes, and the
// buttons that start and stop activities.

#include "records/DayHistory.h"

#include <wx/window.h>

class CActivityScreen : public wxWindow {
public:
    static constexpr int kId = 108;

    CActivityScreen();
    // Creates the child window (id 108) with its controls.
    bool Create(const char* name, long style, const wxRect& rect, wxWindow* parent);
    // Recomputes the layout, moves the buttons and repaints.
    void RefreshLayout();
    // The values of the second just stored ("---" while stopped).
    void SetCurrentValues(HistoryRecord record);
    const HistoryRecord& GetCurrentValues() const { return m_CurrentValues; }

private:
    void OnPaint(wxPaintEvent& event);
    HistoryRecord m_CurrentValues;
};
