#pragma once
// The contents and geometry of the two owner-drawn grid controls, without the
// toolkit: DataGridCells, a table of text cells with colours and borders (the
// analysis viewer windows), and BitmapGridItems, bitmap files stacked in
// horizontal bands (the report viewer).

#include "plots/SpectrumGeometry.h"
#include "records/PlotSettings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct GridCell {
    COLORREF TextColor = 0;          // black
    COLORREF BackColor = 0xFFFFFF;   // white
    std::string Text;                // at most 79 characters
    std::array<std::uint8_t, 4> Borders{1, 1, 1, 1};  // left, top, right, bottom
};

class DataGridCells {
public:
    static constexpr int kMaxCells = 60;  // rows and columns 0..59
    static constexpr std::size_t kMaxText = 79;

    int Rows() const { return m_nRows; }
    int Columns() const { return m_nColumns; }
    // Each value is taken only when it is below 60 (0 included: such a grid
    // draws nothing).
    void SetGridSize(int rows, int columns);
    // Cut to 79 characters; nothing for a cell outside 0..59.
    void SetCellText(int row, int column, const std::string& text);
    void SetCellTextColor(int row, int column, COLORREF color);
    // The cell at row, column (0..59 each); null outside.
    const GridCell* Cell(int row, int column) const;

private:
    int m_nRows = 2;
    int m_nColumns = 2;
    std::vector<GridCell> m_Cells = std::vector<GridCell>(kMaxCells * kMaxCells);
};

// The clipboard text of a grid: a line per row, "%s\t%s\r\n" of columns 0
// and 1 with two columns, "%s\t%s\t%s\r\n" with three; empty otherwise.
std::string DataGridClipboardText(const DataGridCells& cells);

// The cell size of a grid painted into a rectangle: its height / rows and
// width / columns, each + 0.5 and truncated; zero for a grid without rows or
// columns (nothing is drawn).
struct GridCellSize {
    int height = 0;
    int width = 0;
};
GridCellSize DataGridCellSize(const PixelRect& item, int rows, int columns);

// Cell r, c of a painted grid: the rectangle filled and written in (one pixel
// in from the left), and the rectangle whose edges are drawn, both held to
// the item.
PixelRect DataGridCellRect(const PixelRect& item, GridCellSize size, int row, int column);
PixelRect DataGridBorderRect(const PixelRect& item, GridCellSize size, int row, int column);
// The text's baseline in a cell rectangle.
int DataGridTextBaseline(const PixelRect& cell);
// The font height for a cell height: height - 1 up to 20, else 90 % of it.
int DataGridFontHeight(int cellHeight);
// The font height, at most fontHeight, at which the widest text of the grid
// (widestTextAt: its width in pixels at a font height) fits a cell of
// cellWidth pixels beside the 2-pixel indent: a number the cell would cut at
// its edge is written smaller instead. Never below 6 pixels.
int DataGridFittingFontHeight(int fontHeight, int cellWidth, const std::function<int(int fontHeight)>& widestTextAt);
// On a monochrome device text is black, bold where its colour is pure red.
bool DataGridBoldOnMonochrome(COLORREF textColor);

// The cell a double click at x, y hits (row, column); nullopt before the first
// paint. A right click reports x, y under the same condition.
std::optional<std::pair<int, int>> DataGridHitCell(GridCellSize size, int x, int y);

// The strip repainted for a column (-1: the whole control), over the full
// height; nullopt for a grid without columns.
std::optional<PixelRect> DataGridColumnStrip(const PixelRect& client, GridCellSize size, int columns, int column);

// ---- bitmap bands ---------------------------------------------------------------

struct BitmapGridItem {
    bool Used = false;
    std::uint16_t Width = 0;        // stored, not used for painting
    std::uint16_t HeightUnits = 0;  // the band's share of the height
    std::string Path;               // a BMP file, at most 259 characters
};

class BitmapGridItems {
public:
    static constexpr int kMaxItems = 12;
    static constexpr std::size_t kMaxPath = 259;

    // Appends an item; a thirteenth is ignored.
    void AddBitmapFile(int width, int heightUnits, const std::string& path);
    void ClearBitmapFiles();
    void SetLayout(int width, int totalHeightUnits);
    int Count() const { return m_nCount; }
    int TotalHeight() const { return m_nTotalHeight; }
    const std::array<BitmapGridItem, kMaxItems>& Items() const { return m_Items; }

private:
    int m_nLayoutWidth = 0;
    int m_nTotalHeight = 0;
    int m_nCount = 0;
    std::array<BitmapGridItem, kMaxItems> m_Items{};
};

// The bands of the items whose bitmap loads (loaded(i)), stacked from the top
// of the item rectangle at HeightUnits x height / total units each and cut at
// its bottom; an item that does not load takes no room. Nothing when the total
// is not positive.
struct BitmapBand {
    int item = 0;
    PixelRect rect;
};
template <class Loaded>
std::vector<BitmapBand> BitmapGridBands(const BitmapGridItems& items, const PixelRect& rect, Loaded loaded);

// ---- inline ---------------------------------------------------------------------

template <class Loaded>
std::vector<BitmapBand> BitmapGridBands(const BitmapGridItems& items, const PixelRect& rect, Loaded loaded) {
    std::vector<BitmapBand> bands;
    if (items.TotalHeight() <= 0) return bands;
    const double scale = static_cast<double>(rect.Height()) / items.TotalHeight();
    int offset = 0;
    for (int i = 0; i < BitmapGridItems::kMaxItems; ++i) {
        const BitmapGridItem& item = items.Items()[static_cast<std::size_t>(i)];
        if (!item.Used || !loaded(i)) continue;
        const int height = static_cast<int>(item.HeightUnits * scale);
        const int top = rect.top + offset;
        bands.push_back({i, {rect.left, top, rect.right, std::min(rect.bottom, top + height)}});
        offset += height;
    }
    return bands;
}
