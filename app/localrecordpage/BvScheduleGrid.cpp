/*
 * Turns a mouse drag into a change of one bit layer over a rectangle of cells. The press stores
 * its point, moves only shift the end point of the dashed outline, and the release edits the
 * cells. Outline and edit both take their range from selection(), so the same two points give the
 * same cells in both. setCells() replaces the data without a signal, while clearLayer() and a
 * finished drag emit cellsChanged().
 */
#include "localrecordpage/BvScheduleGrid.h"

#include "base/XmlLanguage.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

BvScheduleGrid::BvScheduleGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BvScheduleGrid"));
    setMinimumSize(400, 120);
    // Without tracking, move events arrive only while a button is held, which is all a drag needs.
    setMouseTracking(false);
}

void BvScheduleGrid::setCells(const BvLocalRecordStrategy::Cells &cells)
{
    m_cells = cells;
    update();
}

// The size is the difference of two truncated edges, not a truncated cell size, so neighbours meet
// without gaps or overlap. At a width of 400 a cell is 7.5 pixels: column 0 spans 40 to 47 (7
// wide), column 1 spans 47 to 55 (8 wide).
QRect BvScheduleGrid::cellRect(int row, int col) const
{
    const double w = double(width() - kLeft) / BvLocalRecordStrategy::kCells;
    const double h = double(height() - kTop) / BvLocalRecordStrategy::kDays;
    const int x0 = kLeft + int(col * w), x1 = kLeft + int((col + 1) * w);
    const int y0 = kTop + int(row * h), y1 = kTop + int((row + 1) * h);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

bool BvScheduleGrid::cellAt(const QPoint &p, int &row, int &col) const
{
    // Past this test the widget is wider than kLeft and higher than kTop, so the divisions below
    // have a positive divisor.
    if (p.x() < kLeft || p.y() < kTop || p.x() >= width() || p.y() >= height())
        return false;
    col = std::min(BvLocalRecordStrategy::kCells - 1, int((p.x() - kLeft) * BvLocalRecordStrategy::kCells / double(width() - kLeft)));
    row = std::min(BvLocalRecordStrategy::kDays - 1, int((p.y() - kTop) * BvLocalRecordStrategy::kDays / double(height() - kTop)));
    return true;
}

void BvScheduleGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x2b, 0x2e, 0x33));
    p.setPen(QColor(0xc8, 0xc8, 0xc8));
    for (int h = 0; h <= 24; h += 2) {
        // Hour 24 would be column 48, one past the last, so the column is clamped and the label
        // placed from the right border instead.
        const QRect r = cellRect(0, std::min(h * 2, BvLocalRecordStrategy::kCells - 1));
        p.drawText(QPoint(h == 24 ? width() - 14 : r.left(), kTop - 4), QString::number(h));
    }
    // Day names as the week's own short names, Sunday first.
    for (int d = 0; d < BvLocalRecordStrategy::kDays; ++d) {
        // QLocale counts Monday as 1 and Sunday as 7, so only row 0 needs mapping.
        const QRect r = cellRect(d, 0);
        p.drawText(QRect(0, r.top(), kLeft - 4, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QLocale().dayName(d == 0 ? 7 : d, QLocale::ShortFormat));
    }
    for (int d = 0; d < BvLocalRecordStrategy::kDays; ++d)
        for (int c = 0; c < BvLocalRecordStrategy::kCells; ++c) {
            // The pixel left out at the right and bottom lets the background show through as grid
            // lines.
            const QRect r = cellRect(d, c).adjusted(0, 0, -1, -1);
            // Cells are stored row by row: row 2, column 5 is at 2 * 48 + 5 = 101.
            const unsigned char v = m_cells[size_t(d * BvLocalRecordStrategy::kCells + c)];
            QColor fill(0x44, 0x48, 0x4f);
            if (v & 1)
                fill = QColor(0x3c, 0xb3, 0x4a);
            // A cell with both bits (value 3) gets a third colour, so neither layer hides the
            // other.
            if (v & 2)
                fill = (v & 1) ? QColor(0xc0, 0x8a, 0x2e) : QColor(0xd0, 0x3a, 0x3a);
            p.fillRect(r, fill);
        }
    if (m_dragging) {
        int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
        selection(m_current, r0, r1, c0, c1);
        if (r1 > r0 && c1 > c0) {
            p.setPen(QPen(Qt::white, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(cellRect(r0, c0).united(cellRect(r1 - 1, c1 - 1)).adjusted(0, 0, -1, -1));
        }
    }
}

void BvScheduleGrid::clearLayer()
{
    // Layer 1 gives the mask 2; its complement keeps the other layer's bit.
    const unsigned char bit = static_cast<unsigned char>(1u << m_layer);
    for (unsigned char &v : m_cells)
        v = static_cast<unsigned char>(v & ~bit);
    update();
    emit cellsChanged();
}

// Min and max make the drag direction irrelevant, and the + 1 turns the last touched cell into an
// excluded end. At a width of 400, a drag from x 50 to 70 gives offsets 10 and 30, so c0 = 1 and
// c1 = 5: columns 1 to 4. The clamps take care of an end point outside the widget.
void BvScheduleGrid::selection(const QPoint &to, int &r0, int &r1, int &c0, int &c1) const
{
    const double w = double(width() - kLeft) / BvLocalRecordStrategy::kCells;
    const double h = double(height() - kTop) / BvLocalRecordStrategy::kDays;
    const double x0 = std::min(m_press.x(), to.x()) - kLeft, x1 = std::max(m_press.x(), to.x()) - kLeft;
    const double y0 = std::min(m_press.y(), to.y()) - kTop, y1 = std::max(m_press.y(), to.y()) - kTop;
    c0 = std::max(0, int(x0 / w));
    c1 = std::min(BvLocalRecordStrategy::kCells, int(x1 / w + 1));
    r0 = std::max(0, int(y0 / h));
    r1 = std::min(BvLocalRecordStrategy::kDays, int(y1 / h + 1));
}

void BvScheduleGrid::mousePressEvent(QMouseEvent *e)
{
    int r = 0, c = 0;
    if (e->button() != Qt::LeftButton || !cellAt(e->pos(), r, c))
        return;
    m_dragging = true;
    m_press = m_current = e->pos();
    update();
}

void BvScheduleGrid::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_dragging)
        return;
    m_current = e->pos();
    update();
}

void BvScheduleGrid::mouseReleaseEvent(QMouseEvent *e)
{
    // A release whose press began on the labels or with another button has no drag to finish.
    if (!m_dragging || e->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
    selection(e->pos(), r0, r1, c0, c1);
    const unsigned char bit = static_cast<unsigned char>(1u << m_layer);
    for (int d = r0; d < r1; ++d)
        for (int k = c0; k < c1; ++k) {
            unsigned char &v = m_cells[size_t(d * BvLocalRecordStrategy::kCells + k)];
            v = static_cast<unsigned char>(v ^ bit);
        }
    update();
    emit cellsChanged();
}
