#pragma once
// A week of half-hour cells, 7 rows (Sunday first) by 48 columns, painted with the mouse: the
// release of a left-button drag flips the chosen layer's bit in every cell the rectangle touches
// (so dragging twice over an area restores it); a drag past the edge stops at the last cell.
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
    // Clears the chosen layer in every cell.
    void clearLayer();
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
    // The cells a selection from the press to `to` touches (rows and columns, end excluded).
    void selection(const QPoint &to, int &r0, int &r1, int &c0, int &c1) const;

    BvLocalRecordStrategy::Cells m_cells{};
    int m_layer = 0;
    bool m_dragging = false;
    QPoint m_press, m_current;
    static constexpr int kLeft = 40, kTop = 18;
};
