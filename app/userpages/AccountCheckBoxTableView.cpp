/*
 * Two table layers: the base tracks which row the pointer is over and repaints just the rows that
 * change, and the derived view adds the check-box header, the button delegate, sorting and column
 * widths. setModelAndDelegate ties it together, and the bvAccountTableModel behind the proxy is
 * looked up afresh whenever the header acts. Check states run both ways between header and model.
 * Widths are recomputed by fitColumns after each change of the list and each resize.
 */
#include "userpages/AccountCheckBoxTableView.h"

#include "userpages/AccountCheckBoxHeaderView.h"
#include "userpages/bvAccountTableBtnDelegate.h"
#include "users/bvAccountTableModel.h"

#include <QHeaderView>
#include <QWheelEvent>

BvAccountTableView::BvAccountTableView(QWidget *parent) : QTableView(parent)
{
    // Without tracking, Qt reports moves only while a button is held, and no hover could be
    // followed.
    setMouseTracking(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(true);
    setSortingEnabled(true);
    horizontalHeader()->setStretchLastSection(true);
}

// Repaints cell by cell, since a view's update takes one index. Row -1, meaning no hovered row, is
// a valid argument and does nothing.
void BvAccountTableView::updateRow(int row)
{
    if (row < 0 || !model())
        return;
    for (int c = 0; c < model()->columnCount(); ++c)
        update(model()->index(row, c));
}

void BvAccountTableView::leaveEvent(QEvent *event)
{
    const int old = m_hoverRow;
    // The row is forgotten before its repaint is requested, so it is drawn without the hover.
    m_hoverRow = -1;
    updateRow(old);
    QTableView::leaveEvent(event);
}

void BvAccountTableView::wheelEvent(QWheelEvent *event)
{
    // The base class scrolls first: the pointer stays still while the rows move, so only
    // afterwards does rowAt find the row now beneath it. Past the last row it gives -1, which
    // clears the hover.
    QTableView::wheelEvent(event);
    const int row = rowAt(event->position().toPoint().y());
    if (row != m_hoverRow) {
        const int old = m_hoverRow;
        m_hoverRow = row;
        updateRow(old);
        updateRow(row);
    }
}

bool BvAccountTableView::eventFilter(QObject *watched, QEvent *event)
{
    // Moving up onto the header ends the row hover. The event is only observed and goes on to the
    // base filter.
    if (watched == horizontalHeader() && event->type() == QEvent::Enter && m_hoverRow >= 0) {
        const int old = m_hoverRow;
        m_hoverRow = -1;
        updateRow(old);
    }
    return QTableView::eventFilter(watched, event);
}

AccountCheckBoxTableView::AccountCheckBoxTableView(QWidget *parent) : BvAccountTableView(parent)
{
    m_header = new AccountCheckBoxHeaderView(bvAccountTableModel::ColCheck, Qt::Horizontal, this);
    m_header->setMouseTracking(true);
    // This feeds the base class's eventFilter, which otherwise would not see the pointer enter the
    // header.
    m_header->installEventFilter(this);
    // Repeated from the base constructor, because that setting went to the default header this one
    // replaces.
    m_header->setStretchLastSection(true);
    m_header->setSortIndicatorShown(true);
    setHorizontalHeader(m_header);
    connect(m_header, &AccountCheckBoxHeaderView::checkStateChange, this, &AccountCheckBoxTableView::checkStateChange);
    connect(m_header, &QHeaderView::sectionClicked, this, &AccountCheckBoxTableView::sortByColumnRes);
}

// The last two parameters are unnamed and have no effect.
void AccountCheckBoxTableView::setModelAndDelegate(QAbstractItemModel *model, int checkColumn, bool, int)
{
    setModel(model);
    // A model without a bvAccountTableModel behind it still gets delegate and widths, but no
    // header check state and no initial sort.
    bvAccountTableModel *source = bvAccountTableModel::getProxySourceModel(model);
    if (source)
        connect(source, &bvAccountTableModel::dataChangeToheader, this, &AccountCheckBoxTableView::headerCheckBoxChange);
    m_delegate = new bvAccountTableBtnDelegate(checkColumn, this);
    setItemDelegate(m_delegate);
    connect(m_delegate, &bvAccountTableBtnDelegate::modifyRow, this, &AccountCheckBoxTableView::modifyRow);
    connect(m_delegate, &bvAccountTableBtnDelegate::delChnRow, this, &AccountCheckBoxTableView::delChnRow);
    // Names, roles and the column count (an ordinary user has no check column) change with the
    // rows, so the widths follow every change of the list.
    connect(model, &QAbstractItemModel::modelReset, this, &AccountCheckBoxTableView::fitColumns,
            Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::layoutChanged, this, &AccountCheckBoxTableView::fitColumns,
            Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::rowsInserted, this, &AccountCheckBoxTableView::fitColumns,
            Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &AccountCheckBoxTableView::fitColumns,
            Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::dataChanged, this, &AccountCheckBoxTableView::fitColumns,
            Qt::QueuedConnection);
    if (source) {
        // Comes after the connections above, so header and widths already follow what this call
        // changes.
        source->updataUserInfo();
        sortByColumn(source->getCurrentSortColumn(), Qt::SortOrder(source->getCurrentSortOrder()));
    }
    fitColumns();
}

void AccountCheckBoxTableView::fitColumns()
{
    QAbstractItemModel *m = model();
    if (!m)
        return;
    const int count = m->columnCount();
    QVector<int> need(count);
    int total = 0;
    for (int c = 0; c < count; ++c) {
        // The header hint holds the text, the sort indicator and the style's margins.
        need[c] = qMax(m_header->sectionSizeHint(c), sizeHintForColumn(c));
        // The floor for the button column is 2 * 20 + 3 + 16 = 59 pixels.
        if (c == bvAccountTableModel::ColOperation)
            need[c] = qMax(need[c], 2 * 20 + 3 + 16);  // the Edit and Delete pair with some air
        total += need[c];
    }
    // Negative when the columns need more than the viewport has; then nothing grows and each keeps
    // its needed width.
    int spare = viewport()->width() - total;
    const QVector<int> growing{bvAccountTableModel::ColName, bvAccountTableModel::ColRole};
    for (int i = 0; spare > 0 && i < growing.size(); ++i) {
        const int c = growing.at(i);
        if (c >= count)
            continue;
        // Dividing by the columns still to come loses no pixel to rounding: 101 spare gives the
        // name column 101 / 2 = 50 and the role column the remaining 51.
        const int share = spare / (growing.size() - i);
        need[c] += share;
        spare -= share;
    }
    for (int c = 0; c < count; ++c)
        m_header->resizeSection(c, need.at(c));
}

void AccountCheckBoxTableView::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, then the widths are fitted to the viewport again.
    BvAccountTableView::resizeEvent(event);
    fitColumns();
}

void AccountCheckBoxTableView::checkStateChange(Qt::CheckState state)
{
    if (bvAccountTableModel *source = bvAccountTableModel::getProxySourceModel(model()))
        source->checkStateChange(state);
}

void AccountCheckBoxTableView::headerCheckBoxChange(Qt::CheckState state)
{
    // Since an equal state is not reported, a state coming back from the model does not circle
    // between the two.
    m_header->setCheckState(state);  // repaints and reports only a different state
}

void AccountCheckBoxTableView::sortByColumnRes(int col)
{
    bvAccountTableModel *source = bvAccountTableModel::getProxySourceModel(model());
    if (!source)
        return;
    if (col == bvAccountTableModel::ColName || col == bvAccountTableModel::ColRole) {
        source->setSortEnabled(true);
        return;  // the header's own click sorts through the proxy, which hands it to the model
    }
    // Other columns never sort: put the indicator back on the model's sort.
    source->setSortEnabled(false);
    // Moving the indicator makes a sortable table request a sort by itself, so the model's sorting
    // is switched off just around this call.
    m_header->setSortIndicator(source->getCurrentSortColumn(), Qt::SortOrder(source->getCurrentSortOrder()));
    source->setSortEnabled(true);
}
