#include "videowindow/BvVideoScreenLayout.h"

BvVideoScreenLayout::BvVideoScreenLayout(uint8_t rows, uint8_t columns, QObject *parent)
    : QObject(parent)
    , m_nRows(rows)
    , m_nColumns(columns)
    , m_cells(size_t(rows) * columns, 1)
{
}

int BvVideoScreenLayout::count() const
{
    int n = 0;
    if (m_bCustom) {
        for (const bvCustomScreen::ScreenInfo &cell : m_screens)
            n += cell.value != 0 ? 1 : 0;
    } else {
        for (uint8_t v : m_cells)
            n += v != 0 ? 1 : 0;
    }
    return n;
}

void BvVideoScreenLayout::dimension(uint8_t &rows, uint8_t &columns) const
{
    rows = m_nRows;
    columns = m_nColumns;
}

uint8_t BvVideoScreenLayout::cellSize(uint8_t row, uint8_t column) const
{
    const size_t k = size_t(row) * m_nColumns + column;
    if (row >= m_nRows || column >= m_nColumns || k >= m_cells.size())
        return 0;
    return m_cells[k];
}

void BvVideoScreenLayout::expandCell(uint8_t row, uint8_t column, uint8_t size)
{
    if (row >= m_nRows || column >= m_nColumns || m_cells.size() != size_t(m_nRows) * m_nColumns)
        return;
    const uint8_t v = cellSize(row, column);
    if (v == 0 || v >= size || int(row) + size > m_nRows || int(column) + size > m_nColumns)
        return;
    std::vector<uint8_t> grid = m_cells;
    auto take = [&](int r, int c) {
        uint8_t &cell = grid[size_t(r) * m_nColumns + c];
        if (cell != 1)
            return false;
        cell = 0;
        return true;
    };
    for (int k = v; k < size; ++k) {
        for (int j = 0; j < k; ++j)
            if (!take(row + j, column + k) || !take(row + k, column + j))
                return;
        if (!take(row + k, column + k))
            return;
    }
    grid[size_t(row) * m_nColumns + column] = size;
    m_cells.swap(grid);
}

void BvVideoScreenLayout::ClearCell()
{
    std::fill(m_cells.begin(), m_cells.end(), uint8_t(1));
}

const bvCustomScreen::ScreenInfo *BvVideoScreenLayout::screenAt(int row, int column) const
{
    if (!m_bCustom || row < 0 || column < 0 || row >= m_nRows || column >= m_nColumns)
        return nullptr;
    const int k = row * m_nColumns + column;
    return k < m_screens.size() ? &m_screens[k] : nullptr;
}

int BvVideoScreenLayout::getScreenValue(int row, int column) const
{
    const bvCustomScreen::ScreenInfo *cell = screenAt(row, column);
    return cell ? cell->value : 0;
}

int BvVideoScreenLayout::getScreenRowSize(int row, int column) const
{
    const bvCustomScreen::ScreenInfo *cell = screenAt(row, column);
    return cell ? cell->rowSpan : 0;
}

int BvVideoScreenLayout::getScreencolumnSize(int row, int column) const
{
    const bvCustomScreen::ScreenInfo *cell = screenAt(row, column);
    return cell ? cell->columnSpan : 0;
}

void BvVideoScreenLayout::SetScreens(const QVector<bvCustomScreen::ScreenInfo> &screens, int rows, int columns)
{
    m_screens = screens;
    m_bCustom = true;
    m_nRows = uint8_t(rows);
    m_nColumns = uint8_t(columns);
}

QVector<BvVideoScreenLayout::Placement> BvVideoScreenLayout::placements() const
{
    QVector<Placement> out;
    for (int r = 0; r < m_nRows; ++r) {
        for (int c = 0; c < m_nColumns; ++c) {
            if (m_bCustom) {
                if (getScreenValue(r, c) != 0)
                    out.append({r, c, getScreenRowSize(r, c), getScreencolumnSize(r, c)});
            } else if (const int v = cellSize(uint8_t(r), uint8_t(c))) {
                out.append({r, c, v, v});
            }
        }
    }
    return out;
}
