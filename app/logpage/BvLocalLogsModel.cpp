/*
 * Keeps all rows of one answer and shows a window of them, m_count rows from m_first on, as a
 * table. For a new answer the columns are chosen first, then setLogs takes the rows and
 * onePageLogs opens a page. Titles and cells both follow m_local and m_kind, so a column changed
 * in updateHeaderData must change in data as well.
 */
#include "logpage/BvLocalLogsModel.h"

#include "base/XmlLanguage.h"

BvLocalLogsModel::BvLocalLogsModel(QObject *parent) : QAbstractTableModel(parent) { updateHeaderData(0, true); }

void BvLocalLogsModel::updateHeaderData(int kind, bool local)
{
    m_local = local;
    QVector<int> ids;
    if (local) {
        m_kind = kind;
        ids = kind == 2 ? QVector<int>{157, 492, 493, 494} : QVector<int>{157, 489, 490, 492, 493, 494};
    } else {
        ids = {157, 491, 490, 492, 493, 494};
    }
    m_headers.clear();
    for (int id : ids)
        m_headers << LoadStringFromID(id);
}

// updateHeaderData builds the titles anew, so a replaced title lasts only until its next call. A
// section out of range is ignored.
void BvLocalLogsModel::setHeaderText(int section, const QString &text)
{
    if (section >= 0 && section < m_headers.size())
        m_headers[section] = text;
}

void BvLocalLogsModel::setLogs(QVector<BvLogRow> rows)
{
    beginResetModel();
    m_all = std::move(rows);
    m_first = 0;
    m_count = 0;
    endResetModel();
}

void BvLocalLogsModel::onePageLogs(int page)
{
    beginResetModel();
    const int n = m_all.size();
    m_first = kPageSize * (page - 1);
    // With 65 rows, page 3 starts at 60 and shows 5, and page 4 is empty. Page 0 would start at
    // -30, but the count of 0 keeps data from using that start.
    m_count = (page < 1 || m_first >= n) ? 0 : qMin(kPageSize, n - m_first);
    endResetModel();
}

int BvLocalLogsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_count; }

int BvLocalLogsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_headers.size(); }

QVariant BvLocalLogsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_count)
        return {};
    const BvLogRow &r = m_all.at(m_first + index.row());
    if (index.column() == 0)
        return index.row() + 1;
    // m_kind keeps its old value when a device log is shown, so m_local must be tested with it.
    if (m_local && m_kind == 2) {
        switch (index.column()) {
        case 1:
            return r.Type;
        case 2:
            return r.HappenTime;
        case 3:
            return r.Content;
        default:
            return {};
        }
    }
    switch (index.column()) {
    case 1:
        return m_local ? r.GroupName : r.DeviceName;
    case 2:
        return r.ChannelName;
    case 3:
        return r.Type;
    case 4:
        return r.HappenTime;
    case 5:
        return r.Content;
    default:
        return {};
    }
}

QVariant BvLocalLogsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return {};
    return m_headers.at(section);
}
