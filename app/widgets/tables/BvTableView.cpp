/*
 * Tracks the row under the mouse in m_hoverRow and copies it to the model when that is a
 * BvTableModel. Moves and wheel turns go through updateRow(), which repaints only the old and the
 * new row; leaving the view or entering the header goes through clearHover().
 */
#include "widgets/tables/BvTableView.h"

#include "widgets/tables/BvTableModel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QWheelEvent>

BvTableView::BvTableView(QWidget *parent) : QTableView(parent)
{
    setMouseTracking(true);
    horizontalHeader()->setMouseTracking(true);
    // The filter sits on this header object, so a header set later needs its own.
    horizontalHeader()->installEventFilter(this);
}

void BvTableView::repaintRow(int row)
{
    if (row < 0 || !model())
        return;
    for (int c = 0; c < model()->columnCount(); ++c)
        update(model()->index(row, c));
}

void BvTableView::updateRow(int row)
{
    if (row == m_hoverRow || !model())
        return;
    // BvTableModel has no Q_OBJECT, so qobject_cast could not find it. For another kind of model
    // only the view's own m_hoverRow moves.
    if (auto *hoverModel = dynamic_cast<BvTableModel *>(model()))
        hoverModel->m_nHoverRow = row;
    const int old = m_hoverRow;
    m_hoverRow = row;
    repaintRow(old);
    repaintRow(row);
}

void BvTableView::mouseMoveEvent(QMouseEvent *event)
{
    const int row = indexAt(event->pos()).row();
    if (row == -1)
        return;
    updateRow(row);
    QTableView::mouseMoveEvent(event);
}

void BvTableView::wheelEvent(QWheelEvent *event)
{
    QTableView::wheelEvent(event);
    // Scrolling moves rows under a still mouse, so the row is looked up after the base has
    // scrolled; past the last row it is -1, which clears the highlight.
    updateRow(indexAt(event->position().toPoint()).row());
}

void BvTableView::leaveEvent(QEvent *event)
{
    clearHover();
    QTableView::leaveEvent(event);
}

void BvTableView::clearHover()
{
    // A delegate that changed the cursor over a cell puts it back when the mouse leaves.
    bool restored = false;
    // Calling by name spares the view from knowing the delegate's class; the method must be a slot
    // or invokable, with exactly this signature.
    if (itemDelegate() && itemDelegate()->metaObject()->indexOfMethod("restoreCursor()") >= 0)
        QMetaObject::invokeMethod(itemDelegate(), "restoreCursor", Q_RETURN_ARG(bool, restored));
    if (restored)
        viewport()->update();
    if (model()) {
        if (auto *hoverModel = dynamic_cast<BvTableModel *>(model()))
            hoverModel->m_nHoverRow = -1;
        const int old = m_hoverRow;
        m_hoverRow = -1;
        repaintRow(old);
    }
}

bool BvTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader() && event->type() == QEvent::Enter)
        clearHover();
    return QTableView::eventFilter(watched, event);
}
