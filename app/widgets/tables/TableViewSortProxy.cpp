#include "widgets/tables/TableViewSortProxy.h"

#include <QDateTime>
#include <QDebug>

TableViewSortProxy::TableViewSortProxy(QObject *parent) : QSortFilterProxyModel(parent) {}

void TableViewSortProxy::sort(int column, Qt::SortOrder order)
{
    qDebug() << "sort" << "column: " << column << "order:"
             << (order == Qt::AscendingOrder ? "AscendingOrder" : "DescendingOrder");
    emit sendSortSig(column, order);
}

bool TableViewSortProxy::compareVariant(const QVariant &l, const QVariant &r)
{
    switch (l.userType()) {
    case QMetaType::Bool:
        return !l.toBool() && r.toBool();
    case QMetaType::Int:
        return l.toInt() < r.toInt();
    case QMetaType::UInt:
        return l.toUInt() < r.toUInt();
    case QMetaType::LongLong:
        return l.toLongLong() < r.toLongLong();
    case QMetaType::ULongLong:
        return l.toULongLong() < r.toULongLong();
    case QMetaType::Double:
        return l.toDouble() < r.toDouble();
    default:
        return false;
    }
}

bool TableViewSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return false;
    const int role = left.column() == 5 ? RecordRole : (left.column() == 4 ? OnlineRole : int(Qt::DisplayRole));
    const QVariant l = source->data(left, role);
    const QVariant r = source->data(right, role);
    if (!l.isValid() || !r.isValid())
        return false;
    switch (l.userType()) {
    case QMetaType::QDateTime:
        return l.toDateTime() < r.toDateTime();
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return compareVariant(l, r);
    default:
        return QString::localeAwareCompare(l.toString(), r.toString()) < 0;
    }
}
