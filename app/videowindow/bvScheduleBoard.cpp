/*
 * Turns mouse drags into bit flips in a grid of 7 by 48 bytes and shows one layer of it from a
 * cached pixmap. New data, layer changes, edits and resizes redraw that pixmap through
 * UpdateScheduleView; paintEvent copies it and lays the selection rectangle on top. The press and
 * current points are shared by the mouse handlers, the flip and the painting. Cell sizes and the
 * pixmap come from resizeEvent, so before the first one nothing is drawn or flipped.
 */
#include "videowindow/bvScheduleBoard.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kDays = BvLocalRecordStrategy::kDays;
constexpr int kCols = BvLocalRecordStrategy::kCells;

const QColor kNormalCell(0, 150, 30, 255);
const QColor kAlarmCell(200, 0, 0, 255);
const QColor kMajorLine(100, 100, 100, 200);
const QColor kMinorLine(100, 100, 100, 80);
const QColor kSelectionLine(0, 85, 225, 255);
const QColor kSelectionFill(0, 85, 255, 85);

}  // namespace

bvScheduleBoard::bvScheduleBoard(unsigned int, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("bvScheduleBoard"));
    setMinimumSize(240, 70);
}

void bvScheduleBoard::setData(const unsigned char *cells, bool *modified)
{
    // Null cells keep the present content; the modified pointer is replaced either way.
    if (cells)
        std::memcpy(m_cells.data(), cells, m_cells.size());
    m_modified = modified;
    UpdateScheduleView();
}

void bvScheduleBoard::SetRecType(LocalScheduleType type)
{
    m_layer = type == LocalScheduleAlarm ? LocalScheduleAlarm : LocalScheduleNormal;
    UpdateScheduleView();
}

void bvScheduleBoard::UpdateScheduleView()
{
    // Cells set before the first resize are kept and appear when resizeEvent calls here.
    if (m_picture.isNull())
        return;
    m_picture.fill(Qt::transparent);
    QPainter p(&m_picture);
    // Cells go first so that the grid lines stay visible over them.
    DrawCell(p, m_layer);
    DrawScale(p);
    p.end();
    update();
}

void bvScheduleBoard::DrawCell(QPainter &p, LocalScheduleType type)
{
    const unsigned char bit = static_cast<unsigned char>(1u << type);
    p.setPen(Qt::NoPen);
    p.setBrush(type == LocalScheduleAlarm ? kAlarmCell : kNormalCell);
    // Left edges are truncated and sizes rounded: at width 240 the step is 4.98, so column 1
    // starts at 4, is 5 wide and meets column 2 at 9.
    const int w = int(m_cellWidth + 0.5), h = int(m_fullRowHeight + 0.5);
    for (int r = 0; r < kDays; ++r)
        for (int c = 0; c < kCols; ++c)
            if (m_cells[size_t(r * kCols + c)] & bit)
                p.drawRect(QRect(int(c * m_cellWidth), int(r * m_rowHeight), w, h));
}

void bvScheduleBoard::DrawScale(QPainter &p)
{
    p.setPen(kMinorLine);
    // Each fourth line is left to the major pass; both colours are translucent, so drawing it
    // twice would darken it.
    for (int k = 1; k < kCols; ++k)
        if (k % 4 != 0)
            p.drawLine(int(k * m_cellWidth), 0, int(k * m_cellWidth), m_height);
    p.setPen(kMajorLine);
    for (int k = 0; k <= kCols; k += 4)
        p.drawLine(int(k * m_cellWidth), 0, int(k * m_cellWidth), m_height);
    for (int r = 0; r <= kDays; ++r)
        p.drawLine(0, int(r * m_rowHeight), m_width, int(r * m_rowHeight));
}

void bvScheduleBoard::UpdateScheduleData()
{
    if (m_cellWidth <= 0 || m_rowHeight <= 0)
        return;
    const int x0 = m_press.x(), y0 = m_press.y(), x1 = m_current.x(), y1 = m_current.y();
    // The end bounds are exclusive. With cells 5 pixels wide, a drag from x = 12 back to x = 3
    // gives c0 = 0 and c1 = int(3.4) = 3, so columns 0 to 2 flip.
    const int c0 = std::max(0, int(std::min(x0, x1) / m_cellWidth));
    const int c1 = std::min(kCols, int(std::max(x0, x1) / m_cellWidth + 1));
    const int r0 = std::max(0, int(std::min(y0, y1) / m_rowHeight));
    const int r1 = std::min(kDays, int(std::max(y0, y1) / m_rowHeight + 1));
    const unsigned char bit = static_cast<unsigned char>(1u << m_layer);
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            unsigned char &v = m_cells[size_t(r * kCols + c)];
            v = static_cast<unsigned char>(v ^ bit);
        }
}

void bvScheduleBoard::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_selecting = true;
    // Both points start equal, so a click without movement flips the one cell under it.
    m_press = m_current = e->pos();
    e->accept();
}

void bvScheduleBoard::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() == Qt::NoButton)
        return;
    m_current = e->pos();
    update();
}

void bvScheduleBoard::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !m_selecting)
        return;
    m_current = e->pos();
    // The flip reads both points, so it must run before they are reset.
    UpdateScheduleData();
    m_selecting = false;
    m_press = m_current = QPoint();
    UpdateScheduleView();
    // Directly connected slots get the live cells, not a copy, and run before the modified flag is
    // set.
    emit ChangeSchedule(m_cells.data());
    if (m_modified)
        *m_modified = true;
}

void bvScheduleBoard::paintEvent(QPaintEvent *e)
{
    if (m_picture.isNull())
        return;
    QFrame::paintEvent(e);
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
    if (m_selecting) {
        p.setPen(QPen(kSelectionLine, 1, Qt::SolidLine));
        p.setBrush(kSelectionFill);
        p.drawRect(std::min(m_press.x(), m_current.x()), std::min(m_press.y(), m_current.y()),
                   std::abs(m_current.x() - m_press.x()), std::abs(m_current.y() - m_press.y()));
    }
}

void bvScheduleBoard::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    m_width = width();
    m_height = height();
    m_picture = QPixmap(size());
    // One pixel is held back so that the closing line at column 48 falls inside the widget.
    m_cellWidth = double(m_width - 1) / kCols;
    m_rowHeight = double(m_height - 1) / kDays;
    m_fullRowHeight = double(m_height) / kDays;
    UpdateScheduleView();
}
