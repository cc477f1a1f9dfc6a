#pragma once
// The face-group alarm table's rows: a copy of the device's face groups (position -> key ->
// value), edited in place until the tab sends them back with FDGroup Modify. Columns: policy
// button, name, alarm switch, policy, similarity, linkage, schedule, alarm channels.
#include "aialarm/AiAlarmRecords.h"

#include <QAbstractTableModel>
#include <QStringList>

class bvalarmFDmodel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kAlarmOutRole = Qt::UserRole + 8;
    explicit bvalarmFDmodel(const QStringList &headers);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // An empty set of rows changes nothing.
    void setAlarmInfo(const aialarm::GroupRows &rows);
    const aialarm::GroupRows &rows() const { return m_alarmInfo; }
    void ShowGroupinfo();
    QString policyName(int policy) const;

public slots:
    void Setsimilaritydata(int row, int value);
    void SetEnabledata(int row, int value);

private:
    aialarm::GroupRows m_alarmInfo;
    QStringList m_headers;
    QStringList m_policyNames;
};
