#pragma once
// A week of half-hour cells, 7 rows (Sunday first) by 48 columns, painted with the mouse: a drag
// sets the chosen layer's bit in every cell of the rectangle it spans, or clears it while erasing.
// The two layers (bit 0 normal, green; bit 1 alarm, red) never touch each other.
#include "localrecord/BvLocalRecordStrategy.h"

#include <QWidget>

class BvScheduleGrid : public QWidget
{
    Q_OBJECT
public:
    explicit BvScheduleGrid(QWidget *parent = nullptr);

    void setCells(const BvLocalRecordStrategy::Cells &cells);
    const BvLocalRecordStrategy::Cells &cells() const { return m_cells; }
    void setLayer(int layer) { m_layer = layer == 1 ? 1 : 0; }
    void setErase(bool erase) { m_erase = erase; }
    // The cell under a point, or false outside the cells.
    bool cellAt(const QPoint &p, int &row, int &col) const;
    QRect cellRect(int row, int col) const;

signals:
    void cellsChanged();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    QSize sizeHint() const override { return {720, 200}; }

private:
    void applyDrag(const QPoint &p);

    BvLocalRecordStrategy::Cells m_cells{};
    BvLocalRecordStrategy::Cells m_before{};
    int m_layer = 0;
    bool m_erase = false;
    bool m_dragging = false;
    int m_row0 = 0, m_col0 = 0;
    static constexpr int kLeft = 40, kTop = 18;
};
