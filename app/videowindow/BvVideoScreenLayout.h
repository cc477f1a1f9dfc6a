#pragma once
// One split-screen layout: a grid of equal cells with square windows on it (standard), or the
// rectangular windows of a custom layout. A wall places its k-th window at the k-th cell, in
// row-major order, whose value is not 0.
#include <QObject>
#include <QVector>
#include <cstdint>
#include <vector>

#include "videowindow/bvCustomScreen.h"

class BvVideoScreenLayout : public QObject
{
    Q_OBJECT
public:
    // Where window k of a wall goes: its top-left cell and its span in cells.
    struct Placement
    {
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
    };

    BvVideoScreenLayout(uint8_t rows, uint8_t columns, QObject *parent = nullptr);

    int count() const;
    void dimension(uint8_t &rows, uint8_t &columns) const;
    uint8_t cellSize(uint8_t row, uint8_t column) const;
    // All or nothing: grows the window at (row, column) to size × size cells only when every
    // cell it takes is a plain single cell.
    void expandCell(uint8_t row, uint8_t column, uint8_t size);
    void ClearCell();

    // Readers of a custom layout; 0 for a standard layout or a cell outside the grid.
    int getScreenValue(int row, int column) const;
    int getScreenRowSize(int row, int column) const;
    int getScreencolumnSize(int row, int column) const;
    // The windows in wall order: the cells whose value is not 0, row by row.
    QVector<Placement> placements() const;

    void SetScreens(const QVector<bvCustomScreen::ScreenInfo> &screens, int rows, int columns);

    uint8_t m_nRows = 0;
    uint8_t m_nColumns = 0;
    std::vector<uint8_t> m_cells;
    QVector<bvCustomScreen::ScreenInfo> m_screens;
    bool m_bCustom = false;

private:
    const bvCustomScreen::ScreenInfo *screenAt(int row, int column) const;
};
