/*
 * Shows the account table, repaints rows as the hovered one changes, and links a check-box header
 * to the account model. The base view keeps the hovered row in m_hoverRow, with -1 for none, and
 * repaints the rows affected when it changes. The derived view swaps in its own header, passes
 * that header's check state to the source model behind the proxy, and limits sorting to the name
 * and role columns. setModelAndDelegate must run before header clicks can reach a model.
 */
#include "users/AccountCheckBoxTableView.h"

#include "users/AccountCheckBoxHeaderView.h"
#include "users/bvAccountTableBtnDelegate.h"
#include "users/bvAccountTableModel.h"

#include <QHeaderView>
#include <QWheelEvent>

BvAccountTableView::BvAccountTableView(QWidget *parent) : QTableView(parent)
{
    setMouseTracking(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(true);
    setSortingEnabled(true);
    horizontalHeader()->setStretchLastSection(true);
}

// A negative row means no row. A row past the end yields invalid indexes, which update ignores, so
// a hover row left over from a longer list does no harm.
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
    m_hoverRow = -1;
    updateRow(old);
    QTableView::leaveEvent(event);
}

void BvAccountTableView::wheelEvent(QWheelEvent *event)
{
    QTableView::wheelEvent(event);
    // Looked up after the base class has scrolled: the rows move under a still pointer. If row 3
    // was hovered and the scroll brings row 5 there, both are repainted; below the last row rowAt
    // gives -1.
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
    // The pointer has gone from the rows to the header, so no row is hovered any more. The event
    // still goes on to the base class and is not consumed.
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
    m_header->installEventFilter(this);
    // Stretching belongs to the header object, so the base constructor's setting does not carry
    // over to this new one.
    m_header->setStretchLastSection(true);
    m_header->setSortIndicatorShown(true);
    // Replaces the header the base view set up; the view applies its sorting-enabled setting to
    // the new one.
    setHorizontalHeader(m_header);
    connect(m_header, &AccountCheckBoxHeaderView::checkStateChange, this, &AccountCheckBoxTableView::checkStateChange);
    connect(m_header, &QHeaderView::sectionClicked, this, &AccountCheckBoxTableView::sortByColumnRes);
}

// The signals are connected before updataUserInfo, so what the load emits is already heard, and
// the sort comes last so that it works on loaded rows. The last two arguments are ignored.
void AccountCheckBoxTableView::setModelAndDelegate(QAbstractItemModel *model, int checkColumn, bool, int)
{
    setModel(model);
    bvAccountTableModel *source = bvAccountTableModel::getProxySourceModel(model);
    if (source)
        connect(source, &bvAccountTableModel::dataChangeToheader, this, &AccountCheckBoxTableView::headerCheckBoxChange);
    // The view does not take ownership in setItemDelegate; the parent given here is what frees the
    // delegate.
    m_delegate = new bvAccountTableBtnDelegate(checkColumn, this);
    setItemDelegate(m_delegate);
    connect(m_delegate, &bvAccountTableBtnDelegate::modifyRow, this, &AccountCheckBoxTableView::modifyRow);
    connect(m_delegate, &bvAccountTableBtnDelegate::delChnRow, this, &AccountCheckBoxTableView::delChnRow);
    if (source) {
        source->updataUserInfo();
        sortByColumn(source->getCurrentSortColumn(), Qt::SortOrder(source->getCurrentSortOrder()));
    }
}

void AccountCheckBoxTableView::checkStateChange(Qt::CheckState state)
{
    if (bvAccountTableModel *source = bvAccountTableModel::getProxySourceModel(model()))
        source->checkStateChange(state);
}

void AccountCheckBoxTableView::headerCheckBoxChange(Qt::CheckState state)
{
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
    // Moving the indicator emits sortIndicatorChanged, which the view turns into another sort
    // request. The model's sorting is therefore switched off just for this call and back on
    // afterwards.
    m_header->setSortIndicator(source->getCurrentSortColumn(), Qt::SortOrder(source->getCurrentSortOrder()));
    source->setSortEnabled(true);
}
