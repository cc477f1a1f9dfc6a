#include "widgets/tables/TableView.h"

#include "widgets/tables/CheckTableModel.h"
#include "widgets/tables/ModelTablePushbuttonDelegate.h"
#include "widgets/tables/TableItemDrag.h"

#include <QAbstractProxyModel>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>

TableView::TableView(QWidget *parent) : QTableView(parent)
{
    setMouseTracking(true);
    initStyle();
    horizontalHeader()->setMouseTracking(true);
    horizontalHeader()->installEventFilter(this);
}

void TableView::initStyle()
{
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(true);
    setSortingEnabled(true);
    horizontalHeader()->setStretchLastSection(true);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
}

void TableView::updateRow(int row)
{
    if (row == m_hoverRow)
        return;
    auto *source = dynamic_cast<BvTableModel *>(CheckTableModel::getProxySourceModel(model()));
    if (!source)
        return;
    source->m_nHoverRow = row;
    auto *proxy = qobject_cast<QAbstractProxyModel *>(model());
    for (int c = 0; c < source->columnCount(); ++c) {
        if (m_hoverRow != -1)
            update(proxy->mapFromSource(source->index(m_hoverRow, c)));
        if (row != -1)
            update(proxy->mapFromSource(source->index(row, c)));
    }
    m_hoverRow = row;
}

void TableView::changeCursor(Qt::CursorShape shape)
{
    if (int(shape) == m_cursorShape)
        return;
    setCursor(shape);
    m_cursorShape = int(shape);
}

void TableView::installButtonDelegate(QAbstractItemModel *model, int checkColumn, bool showDelete, int value)
{
    setModel(model);
    m_delegate = new ModelTablePushbuttonDelegate(checkColumn, this);
    if (showDelete)
        m_delegate->setDeletePushButton(0);
    m_value = value;
    setItemDelegate(m_delegate);
}

void TableView::setModelAndDelegate(QAbstractItemModel *model, bool showDelete, int value)
{
    installButtonDelegate(model, -1, showDelete, value);
}

void TableView::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    m_pressedIndex = indexAt(event->pos());
    if (m_pressedIndex.isValid())
        m_pressed = true;
    else
        clearSelection();
}

void TableView::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressedIndex = QModelIndex();
    m_pressed = false;
    QTableView::mouseReleaseEvent(event);
}

bool TableView::startItemDrag()
{
    const QModelIndex current = currentIndex();
    if (!current.model())
        return false;
    QMimeData *mime = TableItemDrag::mimeFor(current);
    if (!mime)
        return true;
    m_drag = new QDrag(this);
    m_drag->setMimeData(mime);
    const int top = visualRect(current).top();
    m_drag->setPixmap(grab(QRect(QPoint(0, top + 27), QPoint(width() - 1, top + 54))));
    m_drag->setHotSpot(QPoint(20, 13));
    m_drag->exec(Qt::MoveAction);
    setState(QAbstractItemView::NoState);
    return true;
}

void TableView::mouseMoveEvent(QMouseEvent *event)
{
    updateRow(CheckTableModel::getSourceIndex(indexAt(event->pos())).row());
    if (m_pressed && dragEnabled() && !startItemDrag())
        return;
    QTableView::mouseMoveEvent(event);
}

void TableView::wheelEvent(QWheelEvent *event)
{
    updateRow(CheckTableModel::getSourceIndex(indexAt(event->position().toPoint())).row());
    QTableView::wheelEvent(event);
}

void TableView::clearHover()
{
    updateRow(-1);
    m_pressed = false;
}

void TableView::leaveEvent(QEvent *event)
{
    clearHover();
    QTableView::leaveEvent(event);
}

bool TableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader() && event->type() == QEvent::Enter)
        clearHover();
    return QTableView::eventFilter(watched, event);
}
