/*
 * Draws a push button from up to three bitmaps, turns mouse and key input into button commands,
 * and runs its own hover tip. The state setters change a flag and then repaint at once; OnPaint
 * asks ShownBitmap which picture the flags call for. Two timers take turns: the rest timer waits
 * for a still pointer and opens the tip, then the watch timer polls until the pointer is outside.
 * OnPaint ends by hiding the tip, so a press or a state change also closes it and cancels a
 * pending one.
 */
#include "widgets/ToolBtn.h"

#include "widgets/Bitmaps.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/popupwin.h>
#include <wx/settings.h>

namespace {

// The tip's font: "MS Sans Serif", 20 pixels, bold.
wxFont TipFont() { return MakePixelFont("MS Sans Serif", 20, true); }

// The tip: a white box with a black one-pixel border and the text at (4, 1).
class ToolTipWindow : public wxPopupWindow {
public:
    ToolTipWindow(wxWindow* parent, const wxString& text) : wxPopupWindow(parent, wxBORDER_NONE), m_text(text) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        wxClientDC measure(this);
        measure.SetFont(TipFont());
        const wxSize extent = measure.GetTextExtent(m_text);
        // Leaves 4 pixels left and right of the text and 1 above and below, matching the (4, 1) in
        // OnPaint: a 60 x 20 text gives a 68 x 22 box.
        SetClientSize(extent.x + 8, extent.y + 2);
        Bind(wxEVT_PAINT, &ToolTipWindow::OnPaint, this);
    }

private:
    void OnPaint(wxPaintEvent&) {
        wxPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetFont(TipFont());
        dc.SetTextForeground(*wxBLACK);
        dc.SetTextBackground(*wxWHITE);
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        dc.DrawText(m_text, 4, 1);
    }

    wxString m_text;
};

}  // namespace

// Null names become empty strings, since a std::string must not be built from a null pointer.
// wxWANTS_CHARS lets Return reach OnKeyDown instead of being taken by dialog navigation.
CToolBtn::CToolBtn(wxWindow* parent, int id, const char* up, const char* down, const char* grey, const char* tip)
    : wxControl(parent, id, wxPoint(0, 0), wxSize(1, 1), wxBORDER_NONE | wxWANTS_CHARS),
      m_szUp(up ? up : ""),
      m_szDown(down ? down : ""),
      m_szGrey(grey ? grey : ""),
      m_RestTimer(this, kRestTimer),
      m_WatchTimer(this, kWatchTimer) {
    // wxAutoBufferedPaintDC in OnPaint requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // A tip that is too long is dropped whole, not cut: 255 characters are kept, 256 leave the
    // button without a tip.
    if (tip != nullptr && std::char_traits<char>::length(tip) <= kMaxTip) m_szTip = tip;
    LoadBitmaps();
    Bind(wxEVT_PAINT, &CToolBtn::OnPaint, this);
    Bind(wxEVT_MOTION, &CToolBtn::OnMouseMove, this);
    Bind(wxEVT_LEFT_DOWN, &CToolBtn::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click, so without this binding it would
    // be lost.
    Bind(wxEVT_LEFT_DCLICK, &CToolBtn::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CToolBtn::OnLeftUp, this);
    Bind(wxEVT_LEAVE_WINDOW, &CToolBtn::OnLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CToolBtn::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CToolBtn::OnKeyDown, this);
    Bind(wxEVT_TIMER, &CToolBtn::OnTimer, this);
}

CToolBtn::~CToolBtn() {
    m_RestTimer.Stop();
    m_WatchTimer.Stop();
    if (m_pTip != nullptr) m_pTip->Destroy();
}

void CToolBtn::LoadBitmaps() {
    m_Up = LoadBitmapResource(m_szUp.c_str());
    m_Down = LoadBitmapResource(m_szDown.c_str());
    m_Grey = LoadBitmapResource(m_szGrey.c_str());
    // The Up bitmap alone sets the size; OnPaint copies the same area from whichever bitmap it
    // shows.
    m_nBitmapWidth = GetBitmapWidth(&m_Up);
    m_nBitmapHeight = GetBitmapHeight(&m_Up);
}

void CToolBtn::ReloadBitmaps() {
    LoadBitmaps();
    RepaintNow();
}

wxSize CToolBtn::DoGetBestSize() const { return wxSize(m_nBitmapWidth, m_nBitmapHeight); }

// Update paints before returning, so callers must set their flags first.
void CToolBtn::RepaintNow() {
    Refresh(true);
    Update();
}

void CToolBtn::SetGreyed() {
    if (!m_Grey.IsOk()) return;
    m_bGreyed = true;
    RepaintNow();
}

void CToolBtn::ClearGreyed() {
    m_bGreyed = false;
    RepaintNow();
}

void CToolBtn::SetLatched(std::uint8_t state) {
    m_bLatched = state == 1;
    RepaintNow();
}

void CToolBtn::LatchDown() {
    m_bLatched = true;
    RepaintNow();
}

void CToolBtn::ReleaseLatch() {
    m_bLatched = false;
    RepaintNow();
}

int CToolBtn::ShownBitmap() const {
    // Checked again here because ReloadBitmaps can replace the Grey bitmap while the flag stays
    // set.
    if (m_bGreyed && m_Grey.IsOk()) return 2;
    if (m_bLatched || m_bPressed) return 1;
    return 0;
}

void CToolBtn::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    const wxBitmap* shown = &m_Up;
    switch (ShownBitmap()) {
    case 2:
        shown = &m_Grey;
        break;
    case 1:
        shown = &m_Down;
        break;
    default:
        break;
    }
    if (shown->IsOk()) {
        wxMemoryDC source;
        source.SelectObjectAsSource(*shown);
        dc.Blit(0, 0, m_nBitmapWidth, m_nBitmapHeight, &source, 0, 0, wxCOPY);
    }
    // Any repaint of the button takes its tip away.
    HideToolTip();
}

void CToolBtn::Click() {
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

void CToolBtn::OnLeftDown(wxMouseEvent&) {
    SetFocus();
    // Capture brings the release here even when the pointer has left the button.
    if (!HasCapture()) CaptureMouse();
    m_bPressed = true;
    RepaintNow();
}

void CToolBtn::OnLeftUp(wxMouseEvent& event) {
    if (!m_bPressed) return;
    if (HasCapture()) ReleaseMouse();
    m_bPressed = false;
    RepaintNow();
    // Releasing outside cancels the click. The command goes last, after capture and pressed state
    // are cleared, so its handler finds the button at rest.
    if (wxRect(GetClientSize()).Contains(event.GetPosition())) Click();
}

void CToolBtn::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The press ends without a command; a later release finds m_bPressed false and is ignored.
    m_bPressed = false;
    RepaintNow();
}

void CToolBtn::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_SPACE || event.GetKeyCode() == WXK_RETURN) {
        Click();
    } else {
        event.Skip();
    }
}

void CToolBtn::OnMouseMove(wxMouseEvent& event) {
    if (wxRect(GetClientSize()).Contains(event.GetPosition())) {
        if (!m_bTipShown) {
            m_LastCursor = wxGetMousePosition();
            // Starting a running timer restarts it, so each move begins the 250 ms anew.
            m_RestTimer.Start(kTimerMs);
        }
    } else {
        HideToolTip();
    }
    event.Skip();
}

void CToolBtn::OnLeave(wxMouseEvent& event) {
    // Only the pending tip is cancelled; one already open is left to the watch timer.
    m_RestTimer.Stop();
    event.Skip();
}

void CToolBtn::OnTimer(wxTimerEvent& event) {
    if (event.GetId() == kRestTimer) {
        if (wxGetMousePosition() == m_LastCursor) {
            m_RestTimer.Stop();
            // Clears m_bTipShown, which would make ShowToolTip return early. It also stops the
            // watch timer, so that one must start afterwards.
            HideToolTip();
            ShowToolTip();
            m_WatchTimer.Start(kTimerMs);
            // Set even when the tip text is empty, which keeps further moves from restarting the
            // rest timer until the flag is cleared.
            m_bTipShown = true;
        }
    } else if (event.GetId() == kWatchTimer) {
        if (!wxRect(GetClientSize()).Contains(ScreenToClient(wxGetMousePosition()))) {
            m_WatchTimer.Stop();
            HideToolTip();
            m_bTipShown = false;
        }
    }
}

void CToolBtn::ShowToolTip() {
    if (m_bTipShown || m_szTip.empty()) return;
    const wxSize client = GetClientSize();
    // For a 40 x 30 button this is the screen point of (20, 34).
    const wxPoint place = ClientToScreen(wxPoint(client.x / 2, client.y + 4));
    m_pTip = new ToolTipWindow(this, wxString::FromUTF8(m_szTip));
    m_pTip->Position(place, wxSize(0, 0));
    m_pTip->Show();
    m_RestTimer.Stop();
    m_bTipShown = true;
}

void CToolBtn::HideToolTip() {
    m_RestTimer.Stop();
    m_WatchTimer.Stop();
    if (m_pTip != nullptr) {
        m_pTip->Destroy();
        m_pTip = nullptr;
    }
    m_bTipShown = false;
}
