/*
 * Paints the bottom strip from values it takes from the main frame. A call of UpdateStatusbar or a
 * resize rebuilds the text and bar values in members and invalidates the area they cover; OnPaint
 * then hands those members to Draw, which reads nothing from the frame itself. RenderBitmap goes
 * through the same Draw, so a bitmap and the screen agree. The progress gauge is a child control
 * lying over the text pane, driven by three thread events whose handlers keep the gauge and
 * m_nLastProgress in step.
 */
#include "app/Statusbar.h"

#include "widgets/Bitmaps.h"
#include "widgets/FrameEvents.h"
#include "framecore/MainFrameCore.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {
const wxColour kBackground(69, 68, 70);
const wxColour kPaneLight(230, 230, 230);
const wxColour kPaneDark(140, 140, 140);
}  // namespace

bool CStatusbar::Create(wxWindow* parent, MainFrameCore* frame) {
    m_pFrame = frame;
    if (!wxWindow::Create(parent, kId, wxPoint(0, 0), wxSize(8000, kHeight), wxBORDER_NONE, "Statusbar")) {
        return false;
    }
    // wxAutoBufferedPaintDC in OnPaint requires this style; it also stops wxWidgets from erasing
    // the background first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    LayoutPanes();
    if (m_pProgress == nullptr) {
        // The gauge takes its rectangle from the text pane, so LayoutPanes has to run before this.
        const PaneRect& pane = m_Panes.text;
        m_pProgress = new wxGauge(this, kProgressId, 100, wxPoint(pane.left, pane.top),
                                  wxSize(pane.Width(), pane.Height()), wxGA_HORIZONTAL | wxGA_SMOOTH);
        m_pProgress->SetValue(0);
        m_pProgress->Hide();
    }
    Bind(wxEVT_PAINT, &CStatusbar::OnPaint, this);
    Bind(wxEVT_SIZE, &CStatusbar::OnSize, this);
    Bind(wxEVT_VANTOREL_SHOW_PROGRESS, &CStatusbar::OnShowProgress, this);
    Bind(wxEVT_VANTOREL_SET_PROGRESS, &CStatusbar::OnSetProgress, this);
    Bind(wxEVT_VANTOREL_HIDE_PROGRESS, &CStatusbar::OnHideProgress, this);
    return true;
}

void CStatusbar::LayoutPanes() {
    m_Panes = LayoutStatusbarPanes(GetClientSize().x);
    m_nPreviousBarValue = {};
}

void CStatusbar::BuildStatusText() {
    if (m_pFrame == nullptr) return;
    // The :: picks the free function, since the member of the same name hides it. The present text
    // goes in as the last argument and is replaced by the result.
    m_szStatusText = ::BuildStatusText(m_pFrame->m_bIsRunning, m_pFrame->m_nUpdateCount, m_pFrame->m_PSoundIn.get(),
                                       m_pFrame->m_ProcessingSettings.FFTsize, m_szStatusText);
    // The Station Viewer never runs: it tells instead that it waits for the
    // shared folder.
    if (IsStationViewer() && m_pFrame->IsReadingSharedFolder()) m_szStatusText = kReadingText;
}

void CStatusbar::RefreshLevelMeters() {
    if (m_pFrame == nullptr) return;
    m_nPreviousBarValue = m_nBarValue;
    for (int c = 0; c < 2; ++c) {
        const SampleBuffer* buffer = m_pFrame->m_PSampleBuffer[static_cast<std::size_t>(c)].get();
        int value = buffer ? buffer->GetPeakPercentFullScale() : 0;
        // A stopped monitor shows empty bars even if its buffers still hold a peak. While it runs,
        // every call adds one for a channel at or above kOverloadPercent, so the count follows the
        // number of refreshes, including those from a relayout or resize.
        if (!m_pFrame->m_bIsRunning) {
            value = 0;
        } else if (value >= kOverloadPercent) {
            ++m_pFrame->m_nOverloadCount[static_cast<std::size_t>(c)];
        }
        m_nBarValue[static_cast<std::size_t>(c)] = value;
    }
}

void CStatusbar::UpdateStatusbar(int kind) {
    switch (kind) {
    case StatusbarText: {
        BuildStatusText();
        // The comparison is with the text last painted, not the text last built. A change that has
        // not reached the screen therefore stays pending, and an unchanged text costs no repaint.
        if (m_szStatusText != m_szPaintedText) {
            const PaneRect& p = m_Panes.text;
            RefreshRect(wxRect(p.left, p.top, p.Width(), p.Height()), true);
        }
        break;
    }
    case StatusbarRelayout:
        LayoutPanes();
        BuildStatusText();
        RefreshLevelMeters();
        Refresh(true);
        break;
    case StatusbarMeters:
        RefreshLevelMeters();
        if (m_nBarValue != m_nPreviousBarValue) {
            const PaneRect& p = m_Panes.meter;
            RefreshRect(wxRect(p.left, p.top, p.Width() + 1, p.Height() + 1), true);
        }
        break;
    default:
        break;
    }
    // Paints the invalidated area now instead of waiting for the event loop, which a busy window
    // thread may not reach soon.
    Update();
}

void CStatusbar::SetProgressPosition(unsigned position) {
    // The unsigned type also turns away negative event values: -1 becomes a huge number and fails
    // the test against 100. Skipping an equal value saves a redraw.
    if (position >= 100 || m_pProgress == nullptr || position == m_nLastProgress) return;
    m_pProgress->SetValue(static_cast<int>(position));
    m_pProgress->Update();
    m_nLastProgress = position;
}

void CStatusbar::OnShowProgress(wxThreadEvent&) {
    if (m_pProgress == nullptr) return;
    m_pProgress->SetValue(0);
    m_nLastProgress = 0;
    m_pProgress->Show();
}

void CStatusbar::OnSetProgress(wxThreadEvent& event) { SetProgressPosition(static_cast<unsigned>(event.GetInt())); }

void CStatusbar::OnHideProgress(wxThreadEvent&) {
    if (m_pProgress == nullptr) return;
    m_pProgress->SetValue(0);
    m_nLastProgress = 0;
    m_pProgress->Hide();
}

void CStatusbar::OnSize(wxSizeEvent& event) {
    LayoutPanes();
    if (m_pProgress != nullptr) {
        const PaneRect& p = m_Panes.text;
        m_pProgress->SetSize(p.left, p.top, p.Width(), p.Height());
        // The gauge restarts from zero after a resize. Clearing m_nLastProgress with it lets the
        // next set event through even when it repeats the earlier position.
        if (m_nLastProgress != 0) {
            m_pProgress->SetValue(0);
            m_pProgress->Update();
            m_nLastProgress = 0;
        }
    }
    BuildStatusText();
    RefreshLevelMeters();
    Refresh(true);
    event.Skip();
}

void CStatusbar::Draw(wxDC& dc) const {
    DisableAntialiasing(dc);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kBackground));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawLine(0, 0, 8000, 0);

    for (const PaneRect* pane : {&m_Panes.text, &m_Panes.meter}) {
        dc.SetPen(wxPen(kPaneLight));
        dc.DrawLine(pane->left, pane->bottom, pane->right, pane->bottom);
        dc.DrawLine(pane->right, pane->bottom, pane->right, pane->top);
        dc.SetPen(wxPen(kPaneDark));
        dc.DrawLine(pane->right, pane->top, pane->left, pane->top);
        dc.DrawLine(pane->left, pane->top, pane->left, pane->bottom);
    }

    const PaneRect& text = m_Panes.text;
    dc.SetFont(MakePixelFont("Arial", 15));
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    {
        wxDCClipper clip(dc, wxRect(text.left, text.top, text.Width(), text.Height()));
        dc.DrawText(wxString::FromUTF8(m_szStatusText), text.left + 4, 4);
    }

    const PaneRect& meter = m_Panes.meter;
    const int width = meter.Width();
    const int height = meter.Height();
    if (width <= 4) return;
    // Six rows are spared: two above the first bar, two between the bars and two below. With a
    // height of 20 each bar is 7 high, the first starting at top + 2 and the second at top + 4 + 7
    // = top + 11, ending before top + 18.
    const int barHeight = (height - 6) / 2;
    const int x0 = meter.left + 2;
    for (int c = 0; c < 2; ++c) {
        const int y = c == 0 ? meter.top + 2 : meter.top + 4 + barHeight;
        const int value = m_nBarValue[static_cast<std::size_t>(c)];
        if (value >= kOverloadPercent) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
            dc.DrawRectangle(meter.left + 3, y, meter.right - (meter.left + 3), barHeight);
            continue;
        }
        const int n = LevelMeterLength(value, width);
        // Column 0 keeps the background colour, so a length of 1 has nothing to show; a wxImage
        // also needs a positive height.
        if (n <= 1 || barHeight <= 0) continue;
        wxImage row(n, barHeight);
        row.SetRGB(wxRect(0, 0, n, barHeight), 69, 68, 70);
        for (int k = 1; k < n; ++k) {
            const MeterColour colour = LevelMeterColour(k, width);
            for (int r = 0; r < barHeight; ++r) row.SetRGB(k, r, colour.r, colour.g, colour.b);
        }
        dc.DrawBitmap(wxBitmap(row), x0, y);
    }
}

wxBitmap CStatusbar::RenderBitmap() const {
    const wxSize size = GetClientSize();
    // A bitmap needs at least one pixel each way, even when the client area is empty.
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
    wxMemoryDC dc(bitmap);
    Draw(dc);
    // Releases the bitmap from the DC before it is returned, since a selected bitmap must not be
    // used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void CStatusbar::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
    m_szPaintedText = m_szStatusText;
}
