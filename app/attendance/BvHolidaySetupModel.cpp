/*
 * Keeps the holiday rows, one check flag per holiday name and a sort state shared by the process,
 * and shows them as a table. setHolidayData takes a new list, drops the old checks and sorts by
 * date through sortByColumnRes, whose model reset makes views read the rows again. Single checks
 * arrive through setData, which works out the header's state; changeSubCheckBox goes the other way
 * and sets every flag at once. getDeleteHoliday turns the set flags into names.
 */
#include "attendance/BvHolidaySetupModel.h"

#include "attendance/CheckRows.h"
#include "base/XmlLanguage.h"

#include <algorithm>

namespace {

// Direction by column, 0 or 1, for columns 2 to 5. Constructing a model or loading one with
// setHolidayData puts all four back to 0, for the other models as well.
QMap<int, int> s_sortFlags;
int s_sortColumn = 4;

}  // namespace

bool compareBarData(const Holiday_data_ &a, const Holiday_data_ &b)
{
    // Flag 1 is what a first sort uses, since sortByColumnRes flips before sorting: longest
    // holiday, type 2, earliest date or non-yearly first. Equal rows have to compare false both
    // ways, as std::stable_sort needs a strict order.
    const int flag = s_sortFlags.value(s_sortColumn, 0);
    switch (s_sortColumn) {
    case 2: return flag == 0 ? a.Days < b.Days : a.Days > b.Days;
    case 3: {
        const int first = flag == 0 ? 1 : 2;
        return a.Holiday_type == first && b.Holiday_type != first;
    }
    case 4: return flag == 0 ? a.Date > b.Date : a.Date < b.Date;
    case 5: return flag == 0 ? (a.Annual_cycle && !b.Annual_cycle) : (!a.Annual_cycle && b.Annual_cycle);
    default: return false;
    }
}

int BvHolidaySetupModel::sortColumn()
{
    return s_sortColumn;
}

int BvHolidaySetupModel::sortFlag(int column)
{
    return s_sortFlags.value(column, 0);
}

BvHolidaySetupModel::BvHolidaySetupModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_headers << QString();
    for (int id : {1715, 1716, 1717, 1345, 1720, 817})
        m_headers << LoadStringFromID(id);
    for (int c = 2; c <= 5; ++c)
        s_sortFlags[c] = 0;
}

int BvHolidaySetupModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_list.size();
}

int BvHolidaySetupModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant BvHolidaySetupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const Holiday_data_ &h = m_list.at(index.row());
    if (role == CheckRole) {
        if (index.column() == 0)
            return m_checks.value(h.Holiday, false);
        if (index.column() == 4)
            return h.Date;
        return QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 1: return h.Holiday;
    case 2: return h.Days;
    case 3: return LoadStringFromID(h.Holiday_type == 1 ? 1719 : 1718);
    case 4: {
        // The first day counts, hence the minus one: 3 days from 1 May show as 05/01-05/03, a
        // single day as 05/01-05/01.
        const QDate last = h.Date.addDays(h.Days - 1);
        if (!h.Date.isValid() || !last.isValid())
            return QString();
        return QStringLiteral("%1-%2").arg(h.Date.toString(QStringLiteral("MM/dd")), last.toString(QStringLiteral("MM/dd")));
    }
    case 5: return LoadStringFromID(h.Annual_cycle ? 315 : 151);
    default: return QVariant();
    }
}

bool BvHolidaySetupModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != CheckRole || !index.isValid() || index.column() != 0 || index.row() >= m_list.size())
        return false;
    m_checks[m_list.at(index.row()).Holiday] = value.toBool();
    // The flag belongs to the name, so other rows with the same holiday name change too; the whole
    // column is repainted.
    emit dataChanged(this->index(0, 0), this->index(m_list.size() - 1, 0));
    changeHeaderViewCheckBox();
    return true;
}

QVariant BvHolidaySetupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return attendance::headerText(m_headers, section, orientation, role);
}

Qt::ItemFlags BvHolidaySetupModel::flags(const QModelIndex &index) const
{
    return attendance::checkRowFlags(index);
}

void BvHolidaySetupModel::setHolidayData(const QList<Holiday_data_> &list)
{
    m_list = list;
    m_checks.clear();
    for (const Holiday_data_ &h : m_list)
        m_checks.insert(h.Holiday, false);
    // Has to come before the sort: a flag left at 1 would flip to 0 and put the latest date first.
    for (int c = 2; c <= 5; ++c)
        s_sortFlags[c] = 0;
    // The first sort of column 4 turns its flag to 1: earliest date first.
    sortByColumnRes(4);
    emit changeCheckBox(Qt::Unchecked);
    emit deleteBtnEnableSig(false);
}

void BvHolidaySetupModel::changeHeaderViewCheckBox()
{
    int set = 0;
    for (bool b : m_checks)
        if (b)
            ++set;
    if (set > 0) {
        // The total is the number of distinct names, not of rows: with 3 names, 2 set give
        // partially checked and 3 give checked.
        emit changeCheckBox(set == m_checks.size() ? Qt::Checked : Qt::PartiallyChecked);
        emit deleteBtnEnableSig(true);
    } else {
        emit changeCheckBox(Qt::Unchecked);
        emit deleteBtnEnableSig(false);
    }
}

void BvHolidaySetupModel::changeSubCheckBox(Qt::CheckState state)
{
    for (auto it = m_checks.begin(); it != m_checks.end(); ++it)
        it.value() = state == Qt::Checked;
    if (!m_list.isEmpty())
        emit dataChanged(index(0, 0), index(m_list.size() - 1, 0));
    emit deleteBtnEnableSig(state == Qt::Checked && !m_checks.isEmpty());
}

void BvHolidaySetupModel::sortByColumnRes(int column)
{
    if (column < 2 || column > 5)
        return;
    s_sortColumn = column;
    // Only this column's direction flips; the others keep theirs. Checks stay with their holidays
    // through the sort because they are keyed by name, not by row.
    s_sortFlags[column] = s_sortFlags.value(column, 0) == 0 ? 1 : 0;
    beginResetModel();
    std::stable_sort(m_list.begin(), m_list.end(), compareBarData);
    endResetModel();
}

QStringList BvHolidaySetupModel::getDeleteHoliday() const
{
    QStringList out;
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        if (it.value())
            out.append(it.key());
    return out;
}
