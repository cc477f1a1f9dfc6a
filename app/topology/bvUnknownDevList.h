#pragma once
// The devices a switch reports without a port, for a node of no known kind: a read-only table,
// one row per record, in the order received.
#include "switches/TopologyRecords.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class QTableView;

class bvUnknownDevModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit bvUnknownDevModel(QObject *parent = nullptr);

    void addDevList(const QList<_otherdevInfo> &devices);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The type column's text of a node type code.
    static QString typeText(int type);

private:
    QList<_otherdevInfo> m_devices;
    QStringList m_titles;
};

class bvUnknownDevList : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit bvUnknownDevList(const QList<_otherdevInfo> &devices, QWidget *parent = nullptr);
    QTableView *table() const { return m_table; }
    bvUnknownDevModel *model() const { return m_model; }

private:
    QTableView *m_table = nullptr;
    bvUnknownDevModel *m_model = nullptr;
};
