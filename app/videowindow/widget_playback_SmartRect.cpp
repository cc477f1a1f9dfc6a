/*
 * Lets the user mark cells of a grid with the mouse and keeps the marks as one bit mask per row.
 * The event handlers filter button and state, then pass plain points to the press, move and
 * release methods, where a drag adds cells and a click without movement emits a signal. Painting
 * derives everything from the masks and the cell sizes, so resize has to supply the sizes first.
 * Drops from the tree are reported separately by ID.
 */
#include "videowindow/widget_playback_SmartRect.h"

#include "tree/BvTreeView.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

const char *const kWindowDragFormat = "plaback-video-drag";

bool smartAcceptsDrag(const QMimeData *m)
{
    return m && (m->hasFormat(BvTreeView::dragFormat()) || m->hasFormat(QLatin1String(kWindowDragFormat)));
}

}  // namespace

widget_playback_SmartRect::widget_playback_SmartRect(QWidget *owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("widget_playback_SmartRect"));
    setWindowTitle(QStringLiteral("Form"));
    // Qualified because the class's own resize hides it and only recalculates the grid.
    QFrame::resize(400, 300);
    setAcceptDrops(true);
    setMouseTracking(true);
    // A child over the surface: only the cells are painted, the picture shows through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

// Does not change the widget's geometry. The cell size is rounded down and the last column and row
// take the remainder, less a margin for the outline: at 400 by 300, the last edges are drawn at x
// 398 and y 298, inside the widget.
void widget_playback_SmartRect::resize(QSize size)
{
    m_press = m_cur = QPoint();
    m_size = size;
    const int w = size.width(), h = size.height();
    m_cellW = (w - 1) / kColumns;
    m_extraW = ((w - 1) % kColumns) - 1;
    m_cellH = h / kRows;
    m_extraH = (h % kRows) - 2;
}

void widget_playback_SmartRect::mousePress(QPoint point)
{
    m_pressed = true;
    m_press = point;
}

// Movement of at most one pixel in both directions does not count, so a slightly shaky click
// remains a click. Points outside are limited to the border, because a drag can leave the widget.
void widget_playback_SmartRect::mouseMove(QPoint point)
{
    if (std::abs(point.x() - m_press.x()) <= 1 && std::abs(point.y() - m_press.y()) < 2)
        return;
    if (!m_pressed)
        return;
    const int w = width(), h = height();
    m_cur = QPoint(point.x() <= 0 ? 0 : point.x() >= w ? w : point.x(), point.y() <= 0 ? 0 : point.y() >= h ? h : point.y());
    m_moved = true;
    update();
}

void widget_playback_SmartRect::mouseRelease()
{
    if (!m_moved) {
        m_pressed = false;
        emit systree();
        return;
    }
    // The size checks prevent a division by zero while no usable grid has been set.
    if (!(m_press.isNull() && m_cur.isNull()) && m_cellW > 0 && m_cellH > 0) {
        // Minimum and maximum allow drags in any direction. The clamp is needed because a point on
        // the far border, or in the remainder of the last cell, can divide to an index past the
        // end.
        const int c0 = std::clamp(std::min(m_press.x(), m_cur.x()) / m_cellW, 0, kColumns - 1);
        const int c1 = std::clamp(std::max(m_press.x(), m_cur.x()) / m_cellW, 0, kColumns - 1);
        const int r0 = std::clamp(std::min(m_press.y(), m_cur.y()) / m_cellH, 0, kRows - 1);
        const int r1 = std::clamp(std::max(m_press.y(), m_cur.y()) / m_cellH, 0, kRows - 1);
        // Bits are only added, so several drags build up one region and clearRect is what removes
        // them. A drag over columns 2 to 4 sets 0x1C in each row it covers.
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                m_region[size_t(r)] |= quint32(1) << c;
    }
    m_pressed = false;
    m_moved = false;
    m_press = m_cur = QPoint();
    update();
}

void widget_playback_SmartRect::fullRect()
{
    m_region.fill(0xFFFFFFFFu);
    update();
}

void widget_playback_SmartRect::clearRect()
{
    m_region.fill(0);
    update();
}

void widget_playback_SmartRect::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    QPen pen(QColor(255, 0, 0, 255), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    p.setPen(pen);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (m_region[size_t(r)] & (quint32(1) << c))
                p.drawRect(c * m_cellW, r * m_cellH, m_cellW + (c == kColumns - 1 ? m_extraW : 0),
                           m_cellH + (r == kRows - 1 ? m_extraH : 0));
    // The rectangle of the running drag is filled, while marked cells are only outlined.
    if (m_moved && !m_press.isNull() && !m_cur.isNull()) {
        p.setBrush(QColor(255, 0, 0));
        p.drawRect(std::min(m_press.x(), m_cur.x()), std::min(m_press.y(), m_cur.y()), std::abs(m_cur.x() - m_press.x()),
                   std::abs(m_cur.y() - m_press.y()));
    }
    // Ended before the base class paints, since a widget can have just one active painter.
    p.end();
    QFrame::paintEvent(event);
}

// Handled events stop here, so that the window under the overlay does not draw them again.
void widget_playback_SmartRect::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_enabled && isVisible()) {
        mousePress(event->pos());
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void widget_playback_SmartRect::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) && m_enabled) {
        mouseMove(event->pos());
        event->accept();
        return;
    }
    QFrame::mouseMoveEvent(event);
}

void widget_playback_SmartRect::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_enabled && isVisible()) {
        mouseRelease();
        event->accept();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

// Accepts tree drags and the window drag format, with the same test as dragMoveEvent, so the
// answer does not change while the pointer moves.
void widget_playback_SmartRect::dragEnterEvent(QDragEnterEvent *event)
{
    if (smartAcceptsDrag(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void widget_playback_SmartRect::dragMoveEvent(QDragMoveEvent *event)
{
    if (smartAcceptsDrag(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void widget_playback_SmartRect::dropEvent(QDropEvent *event)
{
    qint32 kind = 0;
    quint64 id = 0;
    // Only this process's tree payload, by ID; anything else is ignored.
    if (!BvTreeView::readDragPayload(event->mimeData(), event->source(), &kind, &id)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Other kinds, or an ID of zero, are accepted without emitting anything.
    if (kind == 3 && id != 0)
        emit channelDropped(id);
}
