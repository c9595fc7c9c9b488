/*
 * Stores the grid cells and bitmap items and does the pixel arithmetic for painting and
 * hit-testing them. DataGridCellSize gives the rounded cell size that the rectangle, hit and
 * column functions take as input, so painting and clicking agree only if they share the same size.
 * Cell storage has a fixed 60 by 60 layout, independent of the grid size in use.
 */
#include "plots/DataGridModel.h"

#include <algorithm>

namespace {

bool InRange(int index) { return index >= 0 && index < DataGridCells::kMaxCells; }

}  // namespace

void DataGridCells::SetGridSize(int rows, int columns) {
    // Rows and columns are checked separately, so one can change while a rejected other keeps its
    // old value. Both stay below 60, which DataGridClipboardText relies on when it uses Cell
    // without a null check.
    if (rows >= 0 && rows < kMaxCells) m_nRows = rows;
    if (columns >= 0 && columns < kMaxCells) m_nColumns = columns;
}

void DataGridCells::SetCellText(int row, int column, const std::string& text) {
    if (!InRange(row) || !InRange(column)) return;
    // The row stride is always 60, so cell 2, 1 is entry 121 whatever the grid size, and resizing
    // the grid moves no text.
    m_Cells[static_cast<std::size_t>(row * kMaxCells + column)].Text = text.substr(0, kMaxText);
}

void DataGridCells::SetCellTextColor(int row, int column, COLORREF color) {
    if (!InRange(row) || !InRange(column)) return;
    m_Cells[static_cast<std::size_t>(row * kMaxCells + column)].TextColor = color;
}

const GridCell* DataGridCells::Cell(int row, int column) const {
    if (!InRange(row) || !InRange(column)) return nullptr;
    return &m_Cells[static_cast<std::size_t>(row * kMaxCells + column)];
}

std::string DataGridClipboardText(const DataGridCells& cells) {
    std::string text;
    if (cells.Columns() != 2 && cells.Columns() != 3) return text;
    for (int r = 0; r < cells.Rows(); ++r) {
        text += cells.Cell(r, 0)->Text + "\t" + cells.Cell(r, 1)->Text;
        if (cells.Columns() == 3) text += "\t" + cells.Cell(r, 2)->Text;
        text += "\r\n";
    }
    return text;
}

GridCellSize DataGridCellSize(const PixelRect& item, int rows, int columns) {
    if (rows <= 0 || columns <= 0) return {};
    // Rounded to the nearest pixel: a height of 101 over 3 rows gives 34. Three such rows need 102
    // pixels, which is why DataGridBorderRect cuts the last one at the item's edge.
    return {static_cast<int>(static_cast<double>(item.Height()) / rows + 0.5),
            static_cast<int>(static_cast<double>(item.Width()) / columns + 0.5)};
}

PixelRect DataGridBorderRect(const PixelRect& item, GridCellSize size, int row, int column) {
    const int x0 = item.left + column * size.width;
    const int y0 = item.top + row * size.height;
    return {x0, y0, std::min(x0 + size.width, item.right), std::min(y0 + size.height, item.bottom)};
}

PixelRect DataGridCellRect(const PixelRect& item, GridCellSize size, int row, int column) {
    PixelRect cell = DataGridBorderRect(item, size, row, column);
    // Leaves the left border line outside the area that is filled, so the fill does not paint over
    // it.
    cell.left += 1;
    return cell;
}

// One sixth of the height is left below the baseline for descenders: a cell from 0 to 24 has its
// baseline at 20.
int DataGridTextBaseline(const PixelRect& cell) { return cell.bottom - (cell.bottom - cell.top) / 6; }

int DataGridFontHeight(int cellHeight) {
    // The product is truncated, so a height of 30 gives 27 and 25 gives 22.
    return cellHeight <= 20 ? cellHeight - 1 : static_cast<int>(cellHeight * 0.9);
}

int DataGridFittingFontHeight(int fontHeight, int cellWidth, const std::function<int(int fontHeight)>& widestTextAt) {
    constexpr int kSmallest = 6;
    constexpr int kIndentAndEdge = 3;  // the text starts 2 pixels in; the border takes the last
    // Tries one pixel less at a time and measures at each step. A starting height of 6 or less is
    // returned without measuring.
    int height = fontHeight;
    while (height > kSmallest && widestTextAt(height) + kIndentAndEdge > cellWidth) --height;
    return height;
}

// A COLORREF keeps red in its lowest byte, so 0x0000FF is red and not blue.
bool DataGridBoldOnMonochrome(COLORREF textColor) { return textColor == 0x0000FF; }

std::optional<std::pair<int, int>> DataGridHitCell(GridCellSize size, int x, int y) {
    // DataGridCellSize returns zeros for a grid without cells, so this covers that case as well as
    // the division below.
    if (size.height == 0 || size.width == 0) return std::nullopt;
    // With cells 40 wide, x = 95 gives column 2. The grid's row and column counts are not known
    // here, so a point past the last cell gives an index beyond it.
    return std::make_pair(static_cast<int>(static_cast<double>(y) / size.height),
                          static_cast<int>(static_cast<double>(x) / size.width));
}

std::optional<PixelRect> DataGridColumnStrip(const PixelRect& client, GridCellSize size, int columns, int column) {
    if (columns == 0) return std::nullopt;
    if (column == -1) return client;
    return PixelRect{column * size.width, client.top, (column + 1) * size.width, client.bottom};
}

void BitmapGridItems::AddBitmapFile(int width, int heightUnits, const std::string& path) {
    if (m_nCount >= kMaxItems) return;
    BitmapGridItem& item = m_Items[static_cast<std::size_t>(m_nCount++)];
    item.Used = true;
    item.Width = static_cast<std::uint16_t>(width);
    item.HeightUnits = static_cast<std::uint16_t>(heightUnits);
    // Cut to the limit without notice; a longer path is stored incomplete.
    item.Path = path.substr(0, kMaxPath);
}

void BitmapGridItems::ClearBitmapFiles() {
    m_nCount = 0;
    // Resetting the count is not enough, because BitmapGridBands walks all the slots and goes by
    // their Used flags.
    m_Items = {};
}

void BitmapGridItems::SetLayout(int width, int totalHeightUnits) {
    // The total is the divisor for the bands: with a total of 10 and 500 pixels of height, an item
    // of 3 units becomes 150 pixels high.
    m_nLayoutWidth = width;
    m_nTotalHeight = totalHeightUnits;
}
