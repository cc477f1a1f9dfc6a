#include "localrecordpage/BvScheduleGrid.h"

#include "base/XmlLanguage.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

BvScheduleGrid::BvScheduleGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BvScheduleGrid"));
    setMinimumSize(400, 120);
    setMouseTracking(false);
}

void BvScheduleGrid::setCells(const BvLocalRecordStrategy::Cells &cells)
{
    m_cells = cells;
    update();
}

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
        const QRect r = cellRect(0, std::min(h * 2, BvLocalRecordStrategy::kCells - 1));
        p.drawText(QPoint(h == 24 ? width() - 14 : r.left(), kTop - 4), QString::number(h));
    }
    // Day names as the week's own short names, Sunday first.
    for (int d = 0; d < BvLocalRecordStrategy::kDays; ++d) {
        const QRect r = cellRect(d, 0);
        p.drawText(QRect(0, r.top(), kLeft - 4, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QLocale().dayName(d == 0 ? 7 : d, QLocale::ShortFormat));
    }
    for (int d = 0; d < BvLocalRecordStrategy::kDays; ++d)
        for (int c = 0; c < BvLocalRecordStrategy::kCells; ++c) {
            const QRect r = cellRect(d, c).adjusted(0, 0, -1, -1);
            const unsigned char v = m_cells[size_t(d * BvLocalRecordStrategy::kCells + c)];
            QColor fill(0x44, 0x48, 0x4f);
            if (v & 1)
                fill = QColor(0x3c, 0xb3, 0x4a);
            if (v & 2)
                fill = (v & 1) ? QColor(0xc0, 0x8a, 0x2e) : QColor(0xd0, 0x3a, 0x3a);
            p.fillRect(r, fill);
        }
}

void BvScheduleGrid::mousePressEvent(QMouseEvent *e)
{
    int r = 0, c = 0;
    if (e->button() != Qt::LeftButton || !cellAt(e->pos(), r, c))
        return;
    m_dragging = true;
    m_before = m_cells;
    m_row0 = r;
    m_col0 = c;
    applyDrag(e->pos());
}

void BvScheduleGrid::mouseMoveEvent(QMouseEvent *e)
{
    if (m_dragging)
        applyDrag(e->pos());
}

void BvScheduleGrid::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_dragging)
        return;
    applyDrag(e->pos());
    m_dragging = false;
    emit cellsChanged();
}

void BvScheduleGrid::applyDrag(const QPoint &pos)
{
    // A point outside the cells clamps to the nearest one: a drag past the edge covers the row's end.
    const QPoint p(std::clamp(pos.x(), kLeft, width() - 1), std::clamp(pos.y(), kTop, height() - 1));
    int r = 0, c = 0;
    if (!cellAt(p, r, c))
        return;
    m_cells = m_before;
    const unsigned char bit = static_cast<unsigned char>(1u << m_layer);
    for (int d = std::min(m_row0, r); d <= std::max(m_row0, r); ++d)
        for (int k = std::min(m_col0, c); k <= std::max(m_col0, c); ++k) {
            unsigned char &v = m_cells[size_t(d * BvLocalRecordStrategy::kCells + k)];
            v = m_erase ? static_cast<unsigned char>(v & ~bit) : static_cast<unsigned char>(v | bit);
        }
    update();
}
