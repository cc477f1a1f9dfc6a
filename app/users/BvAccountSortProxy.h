#pragma once
// The sort proxy of the account table: it never sorts by itself but hands a sort request to the
// list model (which orders its own rows), so proxy rows always equal model rows.
#include <QSortFilterProxyModel>

class BvAccountSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit BvAccountSortProxy(QObject *parent = nullptr) : QSortFilterProxyModel(parent) {}

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override { emit sendSortSig(column, order); }

signals:
    void sendSortSig(int column, Qt::SortOrder order);
};
