#pragma once
// The sort proxy of the kit's tables: it compares online and recording states by their roles
// and passes sort requests on to a source model that sorts its own rows.
#include <QSortFilterProxyModel>

class TableViewSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TableViewSortProxy(QObject *parent = nullptr);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    static bool compareVariant(const QVariant &l, const QVariant &r);

    static constexpr int OnlineRole = Qt::UserRole + 1;
    static constexpr int RecordRole = Qt::UserRole + 2;

    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

signals:
    void sendSortSig(int column, Qt::SortOrder order);

};
