/*
 * Lists the values of one or two spectrum traces in a scrolling table with a frequency column. A
 * child window holds the painted list and a native scroll bar stands beside it; the bar's thumb
 * position is the one record of the scroll state, and Rows reads it whenever the list is drawn.
 * Changes of trace or size recompute the scroll range before repainting. The trace pointers are
 * borrowed, so the holder must replace them through SetSpectralData before an analyser goes away.
 */
#include "plotwindows/DataView.h"

#include "widgets/Bitmaps.h"
#include "engine/SpectralData.h"
#include "widgets/FrameEvents.h"
#include "framecore/ViewHost.h"

#include <wx/dcbuffer.h>
#include <wx/scrolbar.h>

wxDEFINE_EVENT(wxEVT_VANTOREL_DATA_VIEW_CLOSING, wxCommandEvent);

ScrollCode ScrollCodeOfEvent(wxEventType type) {
    if (type == wxEVT_SCROLL_LINEUP) return ScrollCode::LineBack;
    if (type == wxEVT_SCROLL_LINEDOWN) return ScrollCode::LineForward;
    if (type == wxEVT_SCROLL_PAGEUP) return ScrollCode::PageBack;
    if (type == wxEVT_SCROLL_PAGEDOWN) return ScrollCode::PageForward;
    // Dragging and letting go are treated alike, so the list follows the thumb and also settles on
    // its final position.
    if (type == wxEVT_SCROLL_THUMBTRACK || type == wxEVT_SCROLL_THUMBRELEASE) return ScrollCode::Thumb;
    return ScrollCode::Other;
}


CDataView::CDataView(wxWindow* ownerPlot, const wxPoint& pos, SpectralData* trace1, SpectralData* trace2,
                     int plotIndex)
    : wxFrame(ownerPlot, wxID_ANY, kCaption, pos, wxSize(kDataViewWidth, kDataViewHeight),
              wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT |
                  wxRESIZE_BORDER),
      m_POwnerPlot(ownerPlot),
      m_nPlotIndex(plotIndex),
      m_PTrace1(trace1),
      m_PTrace2(trace2) {
    const wxSize client = GetClientSize();
    // The list paints itself in a child so that the scroll bar, a native
    // control, stays out of the painted area.
    m_PList = new wxWindow(this, wxID_ANY, wxPoint(0, 0), wxSize(client.x - kScrollBarWidth, client.y));
    m_PList->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_PList->Bind(wxEVT_PAINT, &CDataView::OnPaint, this);
    m_ScrollBar = new wxScrollBar(this, kScrollBarId, wxPoint(client.x - kScrollBarWidth, 0),
                                  wxSize(kScrollBarWidth, client.y), wxSB_VERTICAL);
    m_ScrollBar->Bind(wxEVT_SCROLL_LINEUP, &CDataView::OnScroll, this);
    m_ScrollBar->Bind(wxEVT_SCROLL_LINEDOWN, &CDataView::OnScroll, this);
    m_ScrollBar->Bind(wxEVT_SCROLL_PAGEUP, &CDataView::OnScroll, this);
    m_ScrollBar->Bind(wxEVT_SCROLL_PAGEDOWN, &CDataView::OnScroll, this);
    m_ScrollBar->Bind(wxEVT_SCROLL_THUMBTRACK, &CDataView::OnScroll, this);
    m_ScrollBar->Bind(wxEVT_SCROLL_THUMBRELEASE, &CDataView::OnScroll, this);
    // Needs the scroll bar made above, as it reads the old thumb position from it.
    UpdateScrollRange();
    Bind(wxEVT_SIZE, &CDataView::OnSize, this);
    Bind(wxEVT_CLOSE_WINDOW, &CDataView::OnCloseBox, this);
    InitView();
}

void CDataView::InitView() { SetTitle(kTitle); }

void CDataView::SetSpectralData(SpectralData* trace1, SpectralData* trace2) {
    m_PTrace1 = trace1;
    m_PTrace2 = trace2;
    // The new trace may have a different length, so the range is set before the repaint reads the
    // position.
    UpdateScrollRange();
    SetTitle(kTitle);
    m_PList->Refresh();
}

void CDataView::UpdateScrollRange() {
    const int maximum = DataViewScrollMax(m_PTrace1, GetClientSize().y);
    // Pulls the position back when the list gets shorter: at 50 with a new maximum of 40 it
    // becomes 40.
    const int position = std::min(m_ScrollBar->GetThumbPosition(), maximum);
    // A thumb of size 1 in a range of maximum + 1 makes maximum the last reachable position: 40
    // gives a range of 41 and positions 0 to 40. A page is 12 rows.
    m_ScrollBar->SetScrollbar(position, 1, maximum + 1, 12, true);
}

int CDataView::GetScrollPosition() const { return m_ScrollBar->GetThumbPosition(); }

void CDataView::ScrollTo(ScrollCode code, int thumb) {
    // A paint that arrives while the thumb moves draws just the white face; the Refresh below
    // brings the rows back.
    m_bPaintEnabled = false;
    // Undoes the + 1 of UpdateScrollRange.
    const int maximum = m_ScrollBar->GetRange() - 1;
    m_ScrollBar->SetThumbPosition(DataViewScrollTo(GetScrollPosition(), maximum, code, thumb));
    m_bPaintEnabled = true;
    m_PList->Refresh();
}

void CDataView::OnScroll(wxScrollEvent& event) { ScrollTo(ScrollCodeOfEvent(event.GetEventType()), event.GetPosition()); }

void CDataView::RefreshValues() {
    const wxSize size = m_PList->GetClientSize();
    // Starts at (101, 19), past the first column and the header row, so frequencies and headings
    // are not repainted. The size reaches beyond the window, which does no harm because the update
    // is limited to it.
    m_PList->RefreshRect(wxRect(kDataViewColumnWidth + 1, kDataViewRowHeight + 1, size.x, size.y), true);
}

bool CDataView::VelocityMode() const {
    // Plot 0 keeps its normal values even while the velocity display is on.
    return ViewHost<DataViewHost>::Get().IsVelocityDisplay() && m_nPlotIndex != 0;
}

DataViewHeaders CDataView::Headers() const {
    // Without a first trace the headings fall back to scale type 0.
    return DataViewHeaderTexts(m_PTrace1 ? m_PTrace1->GetAmpScaleType() : 0,
                               ViewHost<DataViewHost>::Get().GetChannelProcessing());
}

std::vector<DataViewRow> CDataView::Rows() const {
    // The second column needs a client (scroll bar included) wider than 200.
    return DataViewRowTexts(m_PTrace1, m_PTrace2, GetScrollPosition(), GetClientSize().x, m_PList->GetClientSize().y,
                            VelocityMode());
}

void CDataView::DrawContents(wxDC& dc, const wxRect& rect) {
    DisableAntialiasing(dc);
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(rect);
    // While ScrollTo moves the thumb, the white face is all that is drawn.
    if (!m_bPaintEnabled) return;
    // Grid lines: a row every 18 pixels, a column every 100.
    dc.SetPen(wxPen(wxColour(0x80, 0x80, 0x80)));
    // The <= includes the line at 0 as well as the last whole row: a height of 100 gives k from 0
    // to 5, the last line at 90.
    for (int k = 0; k <= rect.height / kDataViewRowHeight; ++k) {
        dc.DrawLine(0, k * kDataViewRowHeight, rect.width, k * kDataViewRowHeight);
    }
    for (int k = 0; k <= rect.width / kDataViewColumnWidth; ++k) {
        dc.DrawLine(k * kDataViewColumnWidth, 0, k * kDataViewColumnWidth, rect.height);
    }
    // No first trace leaves an empty grid, without headings.
    if (m_PTrace1 == nullptr) return;
    dc.SetFont(MakePixelFont("Arial", 15));
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Texts right-aligned 2 pixels left of their column's right line.
    const auto right = [&](const std::string& text, int x, int y) {
        const wxString s = wxString::FromUTF8(text);
        // x is the right edge: a text 40 wide at 198 starts at 158.
        dc.DrawText(s, x - dc.GetTextExtent(s).x, y);
    };
    const DataViewHeaders headers = Headers();
    right(headers.frequency, rect.x + 98, 2);
    right(headers.first, rect.x + 198, 2);
    if (m_PTrace2 != nullptr) right(headers.second, rect.x + 298, 2);
    // The first row sits 2 pixels below the header's line at 18; the next one follows at 38.
    int y = 20;
    for (const DataViewRow& row : Rows()) {
        right(row.frequency, rect.x + 98, y);
        right(row.value1, rect.x + 198, y);
        // The heading depends on the second trace, but each row can still leave this column blank.
        if (!row.value2.empty()) right(row.value2, rect.x + 298, y);
        y += kDataViewRowHeight;
    }
}

void CDataView::OnPaint(wxPaintEvent&) {
    // The handler belongs to the frame but is bound to the list, and a paint DC must be made for
    // the window being painted.
    wxBufferedPaintDC dc(m_PList);
    DrawContents(dc, wxRect(m_PList->GetClientSize()));
}

void CDataView::OnSize(wxSizeEvent& event) {
    event.Skip();
    // The bar is made after the list, so once it exists both can be placed.
    if (m_ScrollBar == nullptr) return;
    const wxSize client = GetClientSize();
    m_ScrollBar->SetSize(client.x - kScrollBarWidth, 0, kScrollBarWidth, client.y);
    // A window narrower than the bar would give a negative width, and wxWidgets reads -1 as a
    // default size, not as nothing.
    m_PList->SetSize(0, 0, std::max(client.x - kScrollBarWidth, 0), client.y);
    // The last scroll position depends on the client height, so it is worked out again after a
    // resize.
    UpdateScrollRange();
    m_PList->Refresh();
}

void CDataView::OnCloseBox(wxCloseEvent& event) {
    // The owner plot releases the list with Destroy() after this handler.
    CloseThroughOwner(*this, event, m_POwnerPlot, wxEVT_VANTOREL_DATA_VIEW_CLOSING);
}
