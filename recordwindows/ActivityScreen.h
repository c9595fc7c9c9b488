#pragma once
// CActivityScreen: the screen the station returns to after inactivity: the
// current values, the room's PPE requirements and special notes, and the
// buttons that start and stop activities. Display mode 3 of the main frame,
// a child window covering the frame's client area. Window thread only.
//
// The picture is drawn into an off-screen bitmap by DrawScreen (the layout
// numbers are the plain functions of records/ActivityScreenLayout.h) and
// shown by the paint handler; the buttons are child windows on top. The
// bitmap is drawn whole only when the size or the room's settings change;
// each second redraws just the header texts that changed. A hidden screen
// keeps no bitmap and draws nothing until it shows again.

#include "records/ActivityScreenLayout.h"
#include "records/DayHistory.h"
#include "records/PPESettings.h"
#include "records/StationInfo.h"

#include <wx/bitmap.h>
#include <wx/window.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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
    // The values of the second just stored; the header texts that changed
    // are repainted at once ("---" while monitoring is stopped). A hidden
    // screen only keeps them.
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
    // The picture the paint handler shows, drawn anew into a bitmap of its own.
    wxBitmap RenderBitmap();
    // The picture as the screen keeps it (invalid while hidden or not yet
    // painted).
    const wxBitmap& GetScreenBitmap() const { return m_Backing; }
    // The rectangles the last update of the current values redrew.
    const std::vector<PixelRect>& GetLastHeaderUpdate() const { return m_LastHeaderUpdate; }

    // The commands of the buttons, as their clicks send them.
    void OnActivityButton(int id);
    void OnActivityOptions();
    void OnEditActivityLabel();
    void OnEditPpe();
    void OnShowDataLogPlots();

private:
    // The header's texts that change: the station lines and the circles' texts.
    struct HeaderTexts {
        std::array<std::string, 3> Station;
        std::array<CurrentValueText, 6> Values;
        bool operator==(const HeaderTexts&) const = default;
    };
    // One text or circle of the header and the pixels it covers.
    struct HeaderItem {
        enum Kind { Text, Circle } What = Text;
        std::string Content;
        int FontHeight = 0;
        int X = 0;  // the text's left edge
        int Y = 0;
        int Colour = 0;  // the circle's colour index
        PixelRect Covers;
    };

    void ComputePanels();
    void PlaceButtons();
    HeaderTexts MakeHeaderTexts() const;
    std::vector<HeaderItem> LayoutHeader(wxDC& dc, const HeaderTexts& texts, const PixelRect& client);
    // Draws the whole picture into the kept bitmap, made at the client size.
    void DrawBacking();
    // Redraws in the kept bitmap the header texts that differ from those it
    // shows, and has those rectangles painted.
    void UpdateHeader();
    // The header background, the logo and the items that reach into clip.
    void DrawHeaderPart(wxDC& dc, const std::vector<HeaderItem>& items, const PixelRect& clip,
                        const PixelRect& client);
    const wxFont& Font(int pixelHeight);
    void DrawPpePanel(wxDC& dc);
    void DrawActivitiesPanel(wxDC& dc);
    void DrawContactPanel(wxDC& dc);
    void Invalidate(const PixelRect& rect);
    static ActivityScreenHost* Host();

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnShow(wxShowEvent& event);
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
    HeaderTexts m_DrawnHeader;  // the header texts m_Backing shows
    std::vector<HeaderItem> m_DrawnItems;  // and where they lie
    std::vector<PixelRect> m_LastHeaderUpdate;
    wxBitmap m_Logo;            // decoded once
    std::map<int, wxFont> m_Fonts;  // by pixel height
};
