#pragma once
// The two tables of the scenario set-up page as models: one row per channel and one per
// counting group, read from the maps the page copies out of the device's Range and Get replies.
// They show device texts in the user's language, take edits back in the device's own forms and
// never talk to the device: the page reads the value maps when it saves.
#include "aiscenepage/bvSceneSetupReplies.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QPointer>
#include <QVariant>

class DeviceIteminfo;

namespace scene_setup {
// Roles of the set-up tables (user role + 1 to + 5); their meaning depends on the column.
enum Role { EnableRole = Qt::UserRole + 1, ValueRole, LatchRole, OutputsRole, OfferedRole };

// Device text <-> the user's language, as the tables show them.
QString outputShown(const QString &device);
QString outputStored(const QString &shown);
QString typeShown(const QString &device);
QString typeStored(const QString &shown);
QString channelShown(const QString &device);
}  // namespace scene_setup

class bvSceneChannelModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit bvSceneChannelModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void resetModel();

    scene_setup::RowMap m_rangeMap;
    scene_setup::RowMap m_valueMap;
    // The device whose channel names key the rows; not owned.
    QPointer<DeviceIteminfo> m_pCurDevice;

public slots:
    void changeEnableStateSlot(bool state);
    void setGroupChannel(QString group, QString channel, int state);
};

class bvSceneGroupModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit bvSceneGroupModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void resetModel();

    scene_setup::RowMap m_rangeMap;
    scene_setup::RowMap m_valueMap;

public slots:
    void changeEnableStateSlot(bool state);
    void changeTypeSlot(QString type);
};
