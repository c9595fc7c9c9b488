#pragma once
// The two owner-drawn grid controls. CDataGrid paints a table of text cells
// (the analysis viewer windows) and tells its parent of double clicks and
// right clicks; CBitmapGrid stacks bitmap files in horizontal bands (the
// report viewer), reading them from disk at every paint. Both draw into an
// off-screen bitmap that the paint shows.

#include "plots/DataGridModel.h"

#include <wx/control.h>
#include <wx/event.h>

// A double click on a data grid, posted to its parent: the event's int is
// the row, its extra long the column.
wxDECLARE_EVENT(wxEVT_VANTOREL_GRID_DOUBLE_CLICK, wxCommandEvent);
// A right button press on a data grid, posted to its parent: the event's int
// is x, its extra long y, in the grid's client pixels.
wxDECLARE_EVENT(wxEVT_VANTOREL_GRID_RIGHT_CLICK, wxCommandEvent);

wxColour ColourOf(COLORREF color);

class CDataGrid : public wxControl {
public:
    static constexpr int kDefaultId = 102;

    CDataGrid(wxWindow* parent, int id = kDefaultId, const wxRect& rect = wxRect(0, 0, 100, 20));

    // Rows and columns below 60; repaints when there are columns.
    void SetGridSize(int rows, int columns);
    void SetCellText(int row, int column, const std::string& text);
    void SetCellTextColor(int row, int column, COLORREF color);
    // Repaints a column's strip (-1: the whole grid), without erasing.
    void InvalidateColumn(int column);

    const DataGridCells& Cells() const { return m_Cells; }
    // The cell size of the last paint (zero before it).
    GridCellSize CellSize() const { return m_CellSize; }

    // Paints the grid over rect; a monochrome device writes black text, bold
    // where a cell's text is red.
    void DrawItem(wxDC& dc, const wxRect& rect, bool colourDevice);

private:
    void OnPaint(wxPaintEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);

    DataGridCells m_Cells;
    GridCellSize m_CellSize;
};

class CBitmapGrid : public wxControl {
public:
    CBitmapGrid(wxWindow* parent, int id, const wxRect& rect);

    void AddBitmapFile(int width, int heightUnits, const std::string& path);
    void ClearBitmapFiles();
    // Stores the layout and repaints.
    void SetLayout(int width, int totalHeightUnits);
    void Redraw();
    const BitmapGridItems& Items() const { return m_Items; }

    void DrawItem(wxDC& dc, const wxRect& rect);

private:
    void OnPaint(wxPaintEvent& event);

    BitmapGridItems m_Items;
};
