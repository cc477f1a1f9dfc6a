#pragma once
// A week of half-hour cells, 7 rows (Sunday first) by 48 columns, painted with the mouse: the
// release of a left-button drag flips the chosen layer's bit in every cell the rectangle touches
// (so dragging twice over an area restores it); a drag past the edge stops at the last cell.
// The two layers (bit 0 normal, green; bit 1 alarm, red) never touch each other, and only the
// chosen one is shown.
#include "localrecord/BvLocalRecordStrategy.h"

#include <QFrame>
#include <QPixmap>

class bvScheduleBoard : public QFrame
{
    Q_OBJECT
public:
    // No behaviour depends on the flags.
    bvScheduleBoard(unsigned int flags, QWidget *parent = nullptr);

    // Copies the 336 cells in; modified (may be null, must outlive its use) is set on every edit.
    // Emits nothing.
    void setData(const unsigned char *cells, bool *modified);
    // The board's own cells: they change with every edit and live as long as the board.
    unsigned char *getDataPointer() { return m_cells.data(); }
    const BvLocalRecordStrategy::Cells &cells() const { return m_cells; }
    void SetRecType(LocalScheduleType type);
    LocalScheduleType recType() const { return m_layer; }

    void UpdateScheduleView();
    // Flips the layer's bit in the cells of the current selection.
    void UpdateScheduleData();
    void DrawCell(QPainter &p, LocalScheduleType type);
    void DrawScale(QPainter &p);

    double cellWidth() const { return m_cellWidth; }
    double rowHeight() const { return m_rowHeight; }

signals:
    void ChangeSchedule(quint8 *cells);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    BvLocalRecordStrategy::Cells m_cells{};
    bool *m_modified = nullptr;
    LocalScheduleType m_layer = LocalScheduleNormal;
    // A selection runs from a left press to its release (a press at (0, 0) is one too).
    bool m_selecting = false;
    QPoint m_press, m_current;
    double m_cellWidth = 0, m_rowHeight = 0, m_fullRowHeight = 0;
    int m_width = 0, m_height = 0;
    QPixmap m_picture;
};
