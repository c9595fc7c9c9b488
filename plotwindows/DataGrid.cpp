/*
 * Paints two controls completely by hand: a table of text cells and a stack of scaled images. The
 * setters store into a model, and the paint handlers draw from it through DrawItem, which takes
 * any device context and rectangle. In the table, DrawItem also stores the cell size it worked
 * out, and column invalidation and mouse hits rely on that size, so they follow the last paint.
 * Clicks that hit a cell are posted to the parent as command events.
 */
#include "plotwindows/DataGrid.h"

#include "widgets/Bitmaps.h"
#include "plotwindows/PlotSceneRenderer.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/log.h>

#include <array>

wxDEFINE_EVENT(wxEVT_VANTOREL_GRID_DOUBLE_CLICK, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_VANTOREL_GRID_RIGHT_CLICK, wxCommandEvent);

namespace {

// Right and bottom are exclusive here: x 10 with width 5 gives right 15, whereas wxRect::GetRight
// would give 14.
PixelRect ToPlotRect(const wxRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

}  // namespace

wxColour ColourOf(COLORREF color) {
    // SetRGB takes red in the low byte, as COLORREF does, so 0x0000FF is pure red and needs no
    // swapping.
    wxColour colour;
    colour.SetRGB(color);
    return colour;
}

// ---- CDataGrid ----------------------------------------------------------------

CDataGrid::CDataGrid(wxWindow* parent, int id, const wxRect& rect)
    : wxControl(parent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE) {
    // Turns off the separate background erase, which would flicker; DrawItem must then cover every
    // pixel itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDataGrid::OnPaint, this);
    Bind(wxEVT_LEFT_DCLICK, &CDataGrid::OnDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CDataGrid::OnRightDown, this);
}

void CDataGrid::SetGridSize(int rows, int columns) {
    m_Cells.SetGridSize(rows, columns);
    if (m_Cells.Columns() != 0) Refresh(false);
}

// Changes the stored text without a repaint, so a caller can fill many cells and then call
// InvalidateColumn once.
void CDataGrid::SetCellText(int row, int column, const std::string& text) { m_Cells.SetCellText(row, column, text); }

void CDataGrid::SetCellTextColor(int row, int column, COLORREF color) {
    m_Cells.SetCellTextColor(row, column, color);
}

void CDataGrid::InvalidateColumn(int column) {
    const std::optional<PixelRect> strip =
        DataGridColumnStrip(ToPlotRect(wxRect(GetClientSize())), m_CellSize, m_Cells.Columns(), column);
    if (strip) RefreshRect(ToWxRect(*strip), false);
}

// Works in layers: white face, cell backgrounds with their texts, cell borders, then the outer
// frame. Later layers cover earlier ones, so the order matters.
void CDataGrid::DrawItem(wxDC& dc, const wxRect& rect, bool colourDevice) {
    DisableAntialiasing(dc);
    const PixelRect item = ToPlotRect(rect);
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(rect);

    // A grid without rows or columns shows only its white face.
    m_CellSize = DataGridCellSize(item, m_Cells.Rows(), m_Cells.Columns());
    if (m_CellSize.height > 0 && m_CellSize.width > 0) {
        // The search starts from the height that suits the row, at least 1, and calls back with a
        // candidate height to learn how wide the widest text would be.
        const int fontHeight = DataGridFittingFontHeight(
            std::max(DataGridFontHeight(m_CellSize.height), 1), m_CellSize.width, [&](int height) {
                // Measures in bold on a monochrome device, because some cells may be written bold
                // there and need the extra width.
                dc.SetFont(MakePixelFont("Arial", height, !colourDevice));
                wxCoord widest = 0;
                for (int r = 0; r < m_Cells.Rows(); ++r) {
                    for (int c = 0; c < m_Cells.Columns(); ++c) {
                        wxCoord w = 0, h = 0;
                        dc.GetTextExtent(wxString::FromUTF8(m_Cells.Cell(r, c)->Text), &w, &h);
                        widest = std::max(widest, w);
                    }
                }
                return static_cast<int>(widest);
            });
        const wxFont normal = MakePixelFont("Arial", fontHeight);
        const wxFont bold = MakePixelFont("Arial", fontHeight, true);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        for (int r = 0; r < m_Cells.Rows(); ++r) {
            for (int c = 0; c < m_Cells.Columns(); ++c) {
                const GridCell& cell = *m_Cells.Cell(r, c);
                const PixelRect area = DataGridCellRect(item, m_CellSize, r, c);
                if (area.Width() <= 0 || area.Height() <= 0) continue;
                // Keeps long text and the oversized fill below inside this cell; the clip ends
                // with each pass of the loop.
                wxDCClipper clip(dc, ToWxRect(area));
                dc.SetPen(wxPen(ColourOf(cell.BackColor)));
                dc.SetBrush(wxBrush(ColourOf(cell.BackColor)));
                // One pixel larger on each side, so the outline falls outside the clip: a cell at
                // left 10 and 20 wide is filled from 9, with width 22.
                dc.DrawRectangle(area.left - 1, area.top - 1, area.Width() + 2, area.Height() + 2);
                if (cell.Text.empty()) continue;
                // Bold stands in for the text colour that a monochrome device cannot show.
                const bool useBold = !colourDevice && DataGridBoldOnMonochrome(cell.TextColor);
                dc.SetFont(useBold ? bold : normal);
                dc.SetTextForeground(colourDevice ? ColourOf(cell.TextColor) : *wxBLACK);
                const wxString text = wxString::FromUTF8(cell.Text);
                wxCoord w = 0, h = 0, descent = 0;
                dc.GetTextExtent(text, &w, &h, &descent);
                // DrawText wants the top of the text, so the ascent is taken off the baseline:
                // baseline 30, height 16 and descent 3 give a top of 17.
                dc.DrawText(text, area.left + 2, DataGridTextBaseline(area) - (h - descent));
            }
        }
        dc.SetPen(*wxBLACK_PEN);
        // Borders get their own pass after all the fills, so that no neighbour's background can
        // paint over them.
        for (int r = 0; r < m_Cells.Rows(); ++r) {
            for (int c = 0; c < m_Cells.Columns(); ++c) {
                const GridCell& cell = *m_Cells.Cell(r, c);
                const PixelRect b = DataGridBorderRect(item, m_CellSize, r, c);
                // Border flags run left, top, right, bottom.
                if (cell.Borders[0]) dc.DrawLine(b.left, b.bottom, b.left, b.top);
                if (cell.Borders[1]) dc.DrawLine(b.left, b.top, b.right, b.top);
                if (cell.Borders[2]) dc.DrawLine(b.right, b.top, b.right, b.bottom);
                if (cell.Borders[3]) dc.DrawLine(b.right, b.bottom, b.left, b.bottom);
            }
        }
    }
    // The frame stays inside the control, so all four edges show.
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
}

void CDataGrid::OnPaint(wxPaintEvent&) {
    wxBufferedPaintDC dc(this);
    DrawItem(dc, wxRect(GetClientSize()), IsColorDevice(dc));
}

void CDataGrid::OnDoubleClick(wxMouseEvent& event) {
    if (const auto cell = DataGridHitCell(m_CellSize, event.GetX(), event.GetY())) {
        wxCommandEvent notice(wxEVT_VANTOREL_GRID_DOUBLE_CLICK, GetId());
        notice.SetEventObject(this);
        // Row in the int, column in the extra long.
        notice.SetInt(cell->first);
        notice.SetExtraLong(cell->second);
        // Posting queues a copy, so the parent reacts after this mouse handler has returned.
        if (GetParent()) wxPostEvent(GetParent(), notice);
    }
    event.Skip();
}

void CDataGrid::OnRightDown(wxMouseEvent& event) {
    // The cell only decides whether to notify; the event carries the click position, which the
    // parent needs to place a menu.
    if (DataGridHitCell(m_CellSize, event.GetX(), event.GetY())) {
        wxCommandEvent notice(wxEVT_VANTOREL_GRID_RIGHT_CLICK, GetId());
        notice.SetEventObject(this);
        notice.SetInt(event.GetX());
        notice.SetExtraLong(event.GetY());
        if (GetParent()) wxPostEvent(GetParent(), notice);
    }
    event.Skip();
}

// ---- CBitmapGrid ----------------------------------------------------------------

CBitmapGrid::CBitmapGrid(wxWindow* parent, int id, const wxRect& rect)
    : wxControl(parent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CBitmapGrid::OnPaint, this);
}

// Does not repaint by itself; SetLayout or Redraw shows the new list.
void CBitmapGrid::AddBitmapFile(int width, int heightUnits, const std::string& path) {
    m_Items.AddBitmapFile(width, heightUnits, path);
}

void CBitmapGrid::ClearBitmapFiles() { m_Items.ClearBitmapFiles(); }

void CBitmapGrid::SetLayout(int width, int totalHeightUnits) {
    m_Items.SetLayout(width, totalHeightUnits);
    Refresh(false);
}

void CBitmapGrid::Redraw() { Refresh(false); }

void CBitmapGrid::DrawItem(wxDC& dc, const wxRect& rect) {
    dc.SetBrush(wxBrush(wxColour(69, 68, 70)));
    dc.SetPen(wxPen(wxColour(69, 68, 70)));
    dc.DrawRectangle(rect);
    // Each file is read at every paint and nothing is kept between paints.
    std::array<wxImage, BitmapGridItems::kMaxItems> images;
    // Loads item i, keeps the image in its slot for the drawing loop below, and reports whether it
    // could be read.
    const auto loaded = [&](int i) {
        const std::string& path = m_Items.Items()[static_cast<std::size_t>(i)].Path;
        images[static_cast<std::size_t>(i)] = ReadImageFile(path);
        return images[static_cast<std::size_t>(i)].IsOk();
    };
    for (const BitmapBand& band : BitmapGridBands(m_Items, ToPlotRect(rect), loaded)) {
        // Scaling needs a positive width and height, so an empty band is passed over.
        if (band.rect.Width() <= 0 || band.rect.Height() <= 0) continue;
        const wxImage scaled =
            images[static_cast<std::size_t>(band.item)].Scale(band.rect.Width(), band.rect.Height(), wxIMAGE_QUALITY_NEAREST);
        dc.DrawBitmap(wxBitmap(scaled), band.rect.left, band.rect.top);
    }
}

void CBitmapGrid::OnPaint(wxPaintEvent&) {
    wxBufferedPaintDC dc(this);
    DrawItem(dc, wxRect(GetClientSize()));
}
