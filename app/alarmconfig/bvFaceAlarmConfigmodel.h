#pragma once
// The face groups of a device's push subscription ("FaceAlarm" "Group") and, per group, whether
// its face alarms are on for one channel: that channel's bit in the group's "ChnFlags" (channel
// n is bit n % 8 of element n / 8). The rows are copies; the device's object is not changed.
#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QStringList>

class bvChannelData;

class bvFaceAlarmConfigmodel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kSwitchRole = Qt::UserRole + 13;  // 269

    explicit bvFaceAlarmConfigmodel(QObject *parent = nullptr);

    // A null channel keeps the one given before.
    void initData(const QJsonObject &faceAlarm, bvChannelData *channel);
    QJsonObject getObject() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // An element beyond the end of "ChnFlags" is made with zeros before it.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int channelNo() const;

    QStringList m_headers;
    bvChannelData *m_channel = nullptr;
    QList<QJsonObject> m_rows;
};
