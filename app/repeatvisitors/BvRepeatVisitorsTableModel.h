#pragma once
// The capture table of the repeat visitors pages: one row per capture of the visitor last
// clicked (number, channel, begin, end, and the play button's column). One model serves every
// page instance.
#include "faceui/BvRepeatVisitorsObj.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class DeviceIteminfo;

class BvRepeatVisitorsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kColumns = 5;
    static BvRepeatVisitorsTableModel *instance();
    explicit BvRepeatVisitorsTableModel(QObject *parent = nullptr);
    ~BvRepeatVisitorsTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;

    void setHorizontalHeaderList();
    // Replaces the records and rebuilds the rows; channel names come from the device.
    void setInfo(const QList<QJsonObject> &records, DeviceIteminfo *device);
    void ClearModel();
    const QList<QJsonObject> &records() const { return m_records; }
    const BvRepeatVisitorsBaseObj *row(int r) const;
    // The name of a device's channel (tests replace it); the device's channel name by default.
    static std::function<QString(DeviceIteminfo *, int chn)> &channelNameSeam();

private:
    QStringList m_header;
    QList<QJsonObject> m_records;
    std::vector<std::unique_ptr<BvRepeatVisitorsBaseObj>> m_rows;
};
