#pragma once
// CActivityScreen: the screen the station returns to after inactivity: the
// current values, the room's PPE requirements and special notes, and the
// buttons that start and stop activities. Display mode 3 of the main frame,
// a child window covering the frame's client area. Window thread only.
//
// The picture is drawn into an off-screen bitmap by DrawScreen (the layout
// numbers are the plain functions of records/ActivityScreenLayout.h) and
// shown by the paint handler; the buttons are child windows on top.

#include "records/ActivityScreenLayout.h"
#include "records/DayHistory.h"
#include "records/PPESettings.h"
#include "records/StationInfo.h"

#include <wx/bitmap.h>
#include <wx/window.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

class CToolBtn;
class DayHistoryStore;

// Starts (run true) or stops one activity bit of the day store's running
// activities, which every stored second copies into its record.
void SetActivityRunning(DayHistoryStore& history, std::int32_t bit, bool run);

// The return to the Activities screen after inactivity: on or off, and after
// how many seconds.
struct RevertToActivityOptions {
    std::uint8_t Enable = 0;
    std::int32_t TimeoutSecs = 0;
};

// What the Activities screen asks of the frame. Without a frame (no day store)
// the screen draws its panels and buttons without their texts, and its
// buttons do nothing.
class ActivityScreenHost {
public:
    virtual ~ActivityScreenHost() = default;
    // The day store: the day shown, its units, the activities' names and the
    // running activities; null without a frame.
    virtual DayHistoryStore* GetHistory() { return nullptr; }
    virtual StationInfo GetStation() const { return {}; }
    virtual bool IsMonitoringRunning() const { return false; }
    // The room's PPE requirements, notes and contacts.
    virtual PPESettings GetPPE() const { return {}; }
    virtual void SetPPE(const PPESettings& /*ppe*/) {}
    virtual RevertToActivityOptions GetRevertToActivity() const { return {}; }
    virtual void SetRevertToActivity(const RevertToActivityOptions& /*options*/) {}
    // The "Other" activity's label, and the profile its earlier labels are kept in.
    virtual std::string GetOtherLabel() const { return {}; }
    virtual void SetOtherLabel(const std::string& /*label*/) {}
    virtual std::filesystem::path GetProfilePath() const { return {}; }
    // Writes the settings to the configuration file.
    virtual void SaveConfiguration() {}
    virtual void UpdateWindowTitle() {}
    virtual void ShowTimeHistoryView() {}
};

class CActivityScreen : public wxWindow {
public:
    static constexpr int kId = IdActivityScreen;

    // All members zero; Create makes the window.
    CActivityScreen();
    // Creates the child window (id 108) on parent, which is the main frame,
    // with an arrow cursor, then its controls. The screen asks the host that
    // the frame installs (ViewHost<ActivityScreenHost>).
    bool Create(const char* name, long style, const wxRect& rect, wxWindow* parent);
    // Recomputes the panels, places the buttons, has the frame update its
    // title and repaints (after the station identity or the PPE changed).
    void RefreshLayout();
    // The values of the second just stored; the right half of the header is
    // repainted at once ("---" while monitoring is stopped).
    void SetCurrentValues(HistoryRecord record);
    const HistoryRecord& GetCurrentValues() const { return m_CurrentValues; }

    // Creates the buttons (the running activities' latched), then places them.
    virtual void CreateControls();
    // Draws the whole screen into dc for the client rectangle (flag unused).
    virtual void DrawScreen(wxDC& dc, bool flag, const wxRect& client);
    // Has the frame update its window title.
    virtual void UpdateTitle();
    // Paints what is invalid now.
    virtual void UpdateNow();

    // The button of a control id (401..410, 440, 501..506, 520, 550, 302);
    // null for any other id.
    CToolBtn* GetButton(int id) const;
    const ActivityScreenPanels& GetPanels() const { return m_Panels; }
    // The picture the paint handler shows, drawn anew.
    wxBitmap RenderBitmap();

    // The commands of the buttons, as their clicks send them.
    void OnActivityButton(int id);
    void OnActivityOptions();
    void OnEditActivityLabel();
    void OnEditPpe();
    void OnShowDataLogPlots();

private:
    void ComputePanels();
    void PlaceButtons();
    void DrawHeader(wxDC& dc, const wxRect& client);
    void DrawPpePanel(wxDC& dc);
    void DrawActivitiesPanel(wxDC& dc);
    void DrawContactPanel(wxDC& dc);
    void Invalidate(const PixelRect& rect);
    static ActivityScreenHost* Host();

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    ActivityScreenPanels m_Panels{};
    ActivityScreenButtons m_Places{};
    std::array<CToolBtn*, 10> m_PpeButtons{};
    std::array<CToolBtn*, kActivityButtons> m_ActivityButtons{};
    CToolBtn* m_EditPpeButton = nullptr;
    CToolBtn* m_OptionsButton = nullptr;
    CToolBtn* m_LabelButton = nullptr;
    CToolBtn* m_PlotsButton = nullptr;
    HistoryRecord m_CurrentValues{};
    wxBitmap m_Backing;       // the picture of the client area
    bool m_bBackingStale = true;
};
