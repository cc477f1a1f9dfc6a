#pragma once
// What the check-box tables of attendance share: column 0 holds each row's box (0 unchecked,
// 2 checked), the checked rows are kept in order of checking, and the header's box shows
// 0 when no row is checked (also with no rows), 2 when all are, 1 otherwise.
#include <QAbstractItemModel>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace attendance {

inline QVariant headerText(const QStringList &headers, int section, Qt::Orientation orientation, int role)
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers.size())
        return headers.at(section);
    return QVariant();
}

inline Qt::ItemFlags checkRowFlags(const QModelIndex &index)
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

template <class Row>
void storeRowCheck(Row *row, QList<Row *> &checked, int state)
{
    row->checkState = state;
    if (state == 0)
        checked.removeOne(row);
    else if (state == 2 && !checked.contains(row))
        checked.append(row);
}

template <class Row>
int headerCheckState(const QList<Row *> &rows)
{
    int n = 0;
    for (const Row *r : rows)
        if (r->checkState == 2)
            ++n;
    return n == 0 ? 0 : (n == rows.size() ? 2 : 1);
}

}  // namespace attendance
