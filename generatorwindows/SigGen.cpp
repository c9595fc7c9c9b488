/*
 * Shows in wxWidgets controls what the SigGenState base decides, and passes clicks, list choices
 * and timer ticks back to it. Create makes the window and binds its events; CreateControls then
 * sets the control pointers before OnControlsCreated hands over to the base, whose overrides use
 * them unchecked. The signal lists hold texts alone, so m_ListCodes keeps the matching codes and
 * turns a selected index back into a signal type. Closing runs OnClosePanel first and then leaves
 * the destruction to the parent, or destroys the window here when the host does not hold it.
 */
#include "generatorwindows/SigGen.h"

#include "widgets/Bitmaps.h"
#include "widgets/FrameEvents.h"
#include "generatorwindows/SigGenDialogs.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

// ------------------------------------------------------------------ the panel

namespace {

// Client positions of the full layout: x, y, width, height. The lists are
// 56 pixels wider than the original's 90 (and the buttons on their right and
// the window move with them): a GTK drop-down list keeps that much for its
// arrow, and "Multiple Tones" must still be readable.
struct Place {
    int x, y, width, height;
};
constexpr int kWider = 56;
constexpr Place kRunPlace{4, 4, 106 + kWider, 26};
// Stop shares Run's corner because ArrangeControls shows one of the two at a time; 4 + 42 = 46
// fits the compact width of 56.
constexpr Place kStopPlace{4, 4, 42, 26};
constexpr Place kLevelPlace{116 + kWider, 4, 90, 26};
constexpr Place kListPlace[2]{{20, 36, 90 + kWider, 26}, {20, 64, 90 + kWider, 26}};
constexpr Place kDetailsPlace[2]{{116 + kWider, 36, 90, 23}, {116 + kWider, 64, 90, 23}};

void Put(wxWindow* control, const Place& p, bool shown) {
    control->SetSize(p.x, p.y, p.width, p.height);
    control->Show(shown);
}

}  // namespace

// The host is kept here a second time as a SigGenPanelHost, since OnCloseWindow needs IsHeldPanel,
// which SigGenHost does not declare.
CSigGen::CSigGen(SigGenPanelHost& host) : SigGenState(host), m_Host(host), m_StopTimer(this, IDT_SIGGEN_STOP) {}

CSigGen::~CSigGen() {
    // The timer stops first so that no tick arrives during the teardown. CloseGenerator runs here,
    // while this class's overrides are still in force; in a base destructor virtual calls would no
    // longer reach them.
    m_StopTimer.Stop();
    CloseGenerator();
}

bool CSigGen::Create(wxWindow* parent, const wxRect& rect) {
    if (!wxFrame::Create(parent, wxID_ANY, "SigGen", rect.GetTopLeft(), wxSize(kWidth, kHeight),
                         wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT))
        return false;
    // wxAutoBufferedPaintDC needs this style. The system then erases nothing before a paint, so
    // Draw must fill the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Must be made before CreateControls, which gives it to every control.
    m_Font = MakePixelFont("Arial", 15);
    Bind(wxEVT_PAINT, &CSigGen::OnPaint, this);
    Bind(wxEVT_CLOSE_WINDOW, &CSigGen::OnCloseWindow, this);
    Bind(wxEVT_TIMER, &CSigGen::OnTimer, this, IDT_SIGGEN_STOP);
    CreateControls();
    return true;
}

void CSigGen::CreateControls() {
    m_PRunButton = new wxButton(this, IDC_RUN, "Run");
    m_PStopButton = new wxButton(this, IDC_STOP, "Stop");
    m_PLevelButton = new wxButton(this, IDC_LEVEL, "Level");
    m_PLeftSignalList = new wxChoice(this, IDC_LEFT_SIGNAL);
    m_PRightSignalList = new wxChoice(this, IDC_RIGHT_SIGNAL);
    m_PLeftDetailsButton = new wxButton(this, IDC_LEFT_DETAILS, "Details...");
    m_PRightDetailsButton = new wxButton(this, IDC_RIGHT_DETAILS, "Details...");
    // The casts give the braced list a single element type; with mixed button and choice pointers
    // it could not be deduced.
    for (wxWindow* control : {static_cast<wxWindow*>(m_PRunButton), static_cast<wxWindow*>(m_PStopButton),
                              static_cast<wxWindow*>(m_PLevelButton), static_cast<wxWindow*>(m_PLeftSignalList),
                              static_cast<wxWindow*>(m_PRightSignalList), static_cast<wxWindow*>(m_PLeftDetailsButton),
                              static_cast<wxWindow*>(m_PRightDetailsButton)})
        control->SetFont(m_Font);
    m_PStopButton->Hide();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRun(); }, IDC_RUN);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStop(); }, IDC_STOP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLevel(); }, IDC_LEVEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDetails(0); }, IDC_LEFT_DETAILS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDetails(1); }, IDC_RIGHT_DETAILS);
    Bind(wxEVT_CHOICE, &CSigGen::OnSignalSelected, this, IDC_LEFT_SIGNAL, IDC_RIGHT_SIGNAL);
    // Focus events do not travel up to the parent window as command events do, so this one is
    // bound on the list itself.
    m_PRightSignalList->Bind(wxEVT_SET_FOCUS, &CSigGen::OnRightSignalFocusEvent, this);

    // Comes after all seven pointers are set and the events are bound, because the base may now
    // call any override.
    OnControlsCreated();
    Show();
}

void CSigGen::ArrangeControls(bool compact) {
    Put(m_PRunButton, kRunPlace, !compact);
    Put(m_PStopButton, kStopPlace, compact);
    Put(m_PLevelButton, kLevelPlace, !compact);
    for (int c = 0; c < 2; ++c) {
        Put(GetSignalList(c), kListPlace[c], !compact);
        Put(GetDetailsButton(c), kDetailsPlace[c], !compact);
    }
    // EnableRunStop(false) also disables Stop, so it is enabled again here; otherwise running
    // output could be left with a dead button.
    if (compact) m_PStopButton->Enable();
    // The outer size; the top-left corner stays where it is.
    const wxSize size = compact ? wxSize(kCompactWidth, kCompactHeight) : wxSize(kWidth, kHeight);
    if (GetSize() != size) SetSize(size);
    // The L and R labels are painted, not controls, so they change with the layout only through a
    // repaint.
    Refresh();
}

void CSigGen::SetPanelCaption(const char* caption) { SetTitle(caption); }

void CSigGen::EnableRunStop(bool enabled) {
    m_PRunButton->Enable(enabled);
    m_PStopButton->Enable(enabled);
}

void CSigGen::ShowDetailsEnabled(bool left, bool right) {
    m_PLeftDetailsButton->Enable(left);
    m_PRightDetailsButton->Enable(right);
}

void CSigGen::ShowSignalList(int channel, const SigGenSignalList& list) {
    wxChoice* choice = GetSignalList(channel);
    choice->Clear();
    for (const std::string& text : list.texts) choice->Append(wxString::FromUTF8(text));
    // Setting the selection from code sends no wxEVT_CHOICE, so filling the list does not come
    // back through OnSignalSelected.
    choice->SetSelection(list.selection >= 0 ? list.selection : wxNOT_FOUND);
    choice->Enable();
    // Must stay parallel to the texts just appended: entry i of the list stands for codes[i].
    m_ListCodes[channel == 1 ? 1 : 0] = list.codes;
}

void CSigGen::RepaintPanel() { Refresh(); }

void CSigGen::SetStopTimer(int ms) { m_StopTimer.StartOnce(ms); }

void CSigGen::KillStopTimer() { m_StopTimer.Stop(); }

// Runs the modal dialog that belongs to the signal type, on the caller's settings; n becomes the
// dialog's m_nMaxFrequency. A type without a dialog counts as accepted, as if OK had been pressed.
bool CSigGen::RunSignalDialog(SigGenChannelSettings& settings, std::int32_t n) {
    switch (settings.SignalType) {
    case SIGGEN_MULTIPLE_TONES: {
        CTones dialog(this, &settings.Tones, n);
        return dialog.ShowModal() == wxID_OK;
    }
    case SIGGEN_FREQ_SWEEP: {
        CFreqSweep dialog(this, &settings.FreqSweep, n);
        return dialog.ShowModal() == wxID_OK;
    }
    case SIGGEN_LEVEL_SWEEP: {
        CLevelSweep dialog(this, &settings.LevelSweep, n);
        return dialog.ShowModal() == wxID_OK;
    }
    case SIGGEN_FREQ_STEP: {
        CFreqStep dialog(this, &settings.FreqStep, n);
        return dialog.ShowModal() == wxID_OK;
    }
    default: return true;
    }
}

bool CSigGen::RunOutputLevelDialog(SigGenOutputLevel& level, bool isDAQ) {
    CSigGenOutputLevelDlg dialog(this, &level, isDAQ);
    return dialog.ShowModal() == wxID_OK;
}

void CSigGen::Draw(wxDC& dc) const {
    const wxSize size = GetClientSize();
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    // The labels belong to the full two-channel layout: y 40 and 68 lie 4 pixels below the tops of
    // the lists at 36 and 64.
    if (GetGeneratorChannels() != 2 || IsOutputRunning()) return;
    dc.SetFont(m_Font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    dc.DrawText("L", 6, 40);
    dc.DrawText("R", 6, 68);
}

wxBitmap CSigGen::RenderBitmap() const {
    const wxSize size = GetClientSize();
    // A bitmap of zero width or height is invalid, hence at least 1 by 1.
    wxBitmap bitmap(std::max(1, size.x), std::max(1, size.y));
    wxMemoryDC dc(bitmap);
    Draw(dc);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void CSigGen::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

// The event is not skipped, so the default handling, which would destroy the frame, does not run
// as well.
void CSigGen::OnCloseWindow(wxCloseEvent&) {
    OnClosePanel();
    // The frame closes the panel through its toggle, which destroys it;
    // nothing of the panel is touched after this.
    if (GetParent() == nullptr || !m_Host.IsHeldPanel(this)) {
        Destroy();  // not the frame's panel: nobody else will
        return;
    }
    wxCommandEvent closing(wxEVT_VANTOREL_CLOSING_UTILITY);
    closing.SetEventObject(this);
    GetParent()->GetEventHandler()->ProcessEvent(closing);
}

void CSigGen::OnTimer(wxTimerEvent&) { OnStopTimer(); }

void CSigGen::OnSignalSelected(wxCommandEvent& event) {
    const int channel = event.GetId() == IDC_RIGHT_SIGNAL ? 1 : 0;
    const int selected = event.GetSelection();
    const std::vector<std::int32_t>& codes = m_ListCodes[static_cast<std::size_t>(channel)];
    // Also drops wxNOT_FOUND (-1), which would otherwise index the codes out of range.
    if (selected < 0 || selected >= static_cast<int>(codes.size())) return;
    OnSignalChange(channel, codes[static_cast<std::size_t>(selected)]);
}

void CSigGen::OnRightSignalFocusEvent(wxFocusEvent& event) {
    event.Skip();
    if (RightChannelHasSignal()) return;
    // Shown once the focus has settled; the focus goes to the left list
    // first, or closing the message would give it back here and show it again.
    CallAfter([this] {
        // Runs from the panel's own event queue, so a panel destroyed in the meantime drops the
        // call.
        m_PLeftSignalList->SetFocus();
        OnRightSignalFocus();
    });
}
