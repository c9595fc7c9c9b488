/*
 * Builds a band of bitmap buttons from a fixed table and connects them to the frame in both
 * directions. Create must come first: it makes the window, binds the handlers and fills m_pButton,
 * whose slot i belongs to row i of kButtonTable. Clicks rise from the buttons as command events to
 * OnButton, which calls the frame by id; UpdateToolbarButtons goes the other way and latches
 * buttons from the frame's state.
 */
#include "app/Toolbar.h"

#include "app/MainFrame.h"
#include "widgets/ToolBtn.h"

#include <wx/dcbuffer.h>

namespace {
const wxColour kBackground(69, 68, 70);
}  // namespace

// The last number is the button's left edge. Neighbours in a group are 67 pixels apart, the 65 of
// a button and a gap of 2, and a new group starts 75 after the previous button: 137 + 75 = 212.
// The ids are not in order (407 stands before 406), so a button is looked up with GetButton, not
// by arithmetic.
const std::array<ToolbarButtonSpec, CToolbar2::kButtons> CToolbar2::kButtonTable = {{
    {201, "FileNewUp", "FileNewDn", "FileNewGr", "Record New Wave Files", 3},
    {202, "FileOpenUp", "FileOpenDn", "FileOpenGr", "Open one or more Wave Files", 70},
    {203, "FileSaveUp", "FileSaveDn", "FileSaveGr", "Save one or more Wave Files", 137},
    {204, "PrintUp", "PrintDn", "PrintGr", "Print Current Plot", 212},
    {301, "TimeSeriesUp", "TimeSeriesDn", nullptr, "View Time Series Plot", 287},
    {302, "SpectrumUp", "SpectrumDn", nullptr, "View Spectrum Plot", 354},
    {303, "PhaseUp", "PhaseDn", nullptr, "View Phase Plot", 421},
    {304, "GramUp", "GramDn", nullptr, "View Spectrogram Plot", 488},
    {305, "SurfaceUp", "SurfaceDn", nullptr, "View 3-D Surface Plot", 555},
    {401, "SettingsUp", "SettingsDn", nullptr, "FFT Processing Settings", 630},
    {402, "ScalingUp", "ScalingDn", nullptr, "Scaling Options", 697},
    {403, "CalibrateUp", "CalibrateDn", nullptr, "Amplitude Calibration Settings", 764},
    {404, "TriggerUp", "TriggerDn", nullptr, "Triggering Options", 831},
    {407, "RunOptsUp", "RunOptsDn", nullptr, "Run Control Options", 898},
    {406, "DeviceUp", "DeviceDn", nullptr, "Device Options", 965},
    {501, "GenerateUp", "GenerateDn", nullptr, "Signal Generator", 1040},
    {502, "PeakFreqUp", "PeakFreqDn", nullptr, "Peak Frequency", 1115},
    {503, "PeakAmpUp", "PeakAmpDn", nullptr, "Peak Amplitude", 1182},
    {504, "TotalPwrUp", "TotalPwrDn", nullptr, "Total Power", 1249},
    {505, "THD_Up", "THD_Dn", nullptr, "Total Harmonic Distortion", 1324},
    {506, "THD_N_Up", "THD_N_Dn", nullptr, "Total Harmonic Distortion + Noise", 1391},
    {507, "THDFreqUp", "THDFreqDn", nullptr, "THD+N vs Frequency", 1458},
    {508, "IMD_Up", "IMD_Dn", nullptr, "InterModulation Distortion", 1533},
    {509, "SNR_Up", "SNR_Dn", nullptr, "Signal to Noise Ratio", 1600},
    {515, "LeqUp", "LeqDn", nullptr, "Equivalent Noise Levels (Leq)", 1667},
    {513, "MacroUp", "MacroDn", nullptr, "Macro Command Processor", 1742},
    {514, "DataLogUp", "DataLogDn", nullptr, "Data Logging Setup", 1809},
    {510, "DelayUp", "DelayDn", "DelayGr", "Delay Finder Utility", 1884},
    {511, "ReverbUp", "ReverbDn", nullptr, "Reverberation Utility", 1951},
    {512, "PhaseScopeUp", "PhaseScopeDn", nullptr, "Phase Scope Utility", 2018},
}};

bool CToolbar2::Create(wxWindow* parent, CMainFrame* frame) {
    m_pFrame = frame;
    // The width is far more than the buttons need: the last one ends at 2018 + 65 = 2083. On
    // failure no button is made and GetButton returns null.
    if (!wxWindow::Create(parent, kId, wxPoint(0, 0), wxSize(8000, kHeight), wxBORDER_NONE, "Toolbar2")) {
        return false;
    }
    // wxAutoBufferedPaintDC needs this style; the background is then not erased beforehand, so
    // OnPaint has to fill the whole area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(kBackground);
    Bind(wxEVT_PAINT, &CToolbar2::OnPaint, this);
    // Every button's command ends here: those without a use do nothing.
    Bind(wxEVT_BUTTON, &CToolbar2::OnButton, this);
    CreateControls();
    return true;
}

void CToolbar2::CreateControls() {
    for (std::size_t i = 0; i < kButtonTable.size(); ++i) {
        const ToolbarButtonSpec& b = kButtonTable[i];
        m_pButton[i] = new CToolBtn(this, b.id, b.up, b.down, b.grey, b.tip);
    }
    // The buttons are made without a position, so this has to follow.
    LayoutButtons();
    m_bCreated = true;
}

void CToolbar2::LayoutButtons() {
    for (std::size_t i = 0; i < kButtonTable.size(); ++i) {
        if (m_pButton[i] != nullptr) m_pButton[i]->SetSize(kButtonTable[i].x, 2, kButtonSize, kButtonSize);
    }
    Refresh(true);
}

void CToolbar2::ReloadButtonBitmaps() {
    for (CToolBtn* button : m_pButton) {
        // Slots are null until CreateControls has run.
        if (button != nullptr) button->ReloadBitmaps();
    }
}

CToolBtn* CToolbar2::GetButton(int id) const {
    for (std::size_t i = 0; i < kButtonTable.size(); ++i) {
        if (kButtonTable[i].id == id) return m_pButton[i];
    }
    return nullptr;
}

// Reads the frame at the moment of the call and does not watch it, so a later change there needs
// another call.
void CToolbar2::UpdateToolbarButtons() {
    if (m_pFrame == nullptr) return;
    auto latch = [this](int id, bool state) {
        if (CToolBtn* button = GetButton(id)) button->SetLatched(state ? 1 : 0);
    };
    latch(404, m_pFrame->m_Trigger.Enable != 0);
    // View slot i goes with button 502 + i.
    latch(502, m_pFrame->m_PAnalysisView[0] != nullptr);
    latch(503, m_pFrame->m_PAnalysisView[1] != nullptr);
    latch(504, m_pFrame->m_PAnalysisView[2] != nullptr);
}

void CToolbar2::OnButton(wxCommandEvent& event) {
    if (m_pFrame == nullptr) return;
    switch (event.GetId()) {
    case 204:
        m_pFrame->OnPrintPlot();
        break;
    case 401:
        m_pFrame->ShowProcessingSettings(0);
        break;
    case 403:
        m_pFrame->ShowProcessingSettings(2);
        break;
    case 406:
        m_pFrame->ShowProcessingSettings(3);
        break;
    case 501:
        // The signal generator's command, which nothing in this program
        // handles: the generator panel is never opened from a control.
        break;
    case 502:
        m_pFrame->OnPeakFrequency();
        break;
    case 503:
        m_pFrame->OnPeakLevel();
        break;
    case 504:
        m_pFrame->OnAverageLevel();
        break;
    // Ids without a case, such as 201, end here; as the event is not skipped, it does not travel
    // on to the parent.
    default:
        break;
    }
}

void CToolbar2::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kBackground));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetPen(*wxBLACK_PEN);
    // The black side edges come after the fill, which would cover them. The last visible column is
    // size.x - 1.
    dc.DrawLine(size.x - 1, 0, size.x - 1, size.y);
    dc.DrawLine(0, size.y, 0, 0);
}
