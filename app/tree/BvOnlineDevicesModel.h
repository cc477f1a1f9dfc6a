#pragma once
// The result list of the LAN search: one row per device found (one per MAC address), whether
// the registry already holds it, and a check box for picking devices to add. One instance
// serves the process.
#include "widgets/tables/BvTableModel.h"
#include "tree/BvEquipmentModel.h"

#include <QList>
#include <QPointer>
#include <QStringList>

struct DevinceInfo;
class BvEquipment;
class BvEquipmentModel;

class BvOnlineDevicesModel : public BvTableModel
{
    Q_OBJECT
public:
    enum Role {
        AddedRole = 257,
        HasP2PRole = 258,
        SearchKindRole = 259,
        ActivatedRole = 260,
        RecoveryUsableRole = 261,
        PasswordEncRole = 262,
        FirstLoginRole = 263,
    };

    explicit BvOnlineDevicesModel(QObject *parent = nullptr);
    ~BvOnlineDevicesModel() override;

    // The shared instance, made on the first call; null once the process is ending.
    static BvOnlineDevicesModel *getOnlineDeviceModel();
    // The registry that tells whether a found device is already held.
    void setRegistry(BvEquipmentModel *registry) { m_registry = registry; }

    void addDevice(DevinceInfo *info);
    bool hasDevice(DevinceInfo *info);
    void clearModel();
    void updateModel();
    void afterAddOnlineDevice();
    void getCheckDevices(QList<BvEquipment *> &list) const;
    QList<BvEquipment *> toList() const { return m_rows; }
    void setDevices(QList<BvEquipment *> &list) { m_rows = list; }
    QString getDeviceP2PID(int row) const;
    BvEquipment *devFromIndex(const QModelIndex &index) const;
    int getDevCount() const { return m_rows.size(); }
    int getSelectCount() const;
    void refresh();
    int getCurrentSortColumn() const { return m_sortColumn; }
    int getCurrentSortOrder() const { return m_sortOrder; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    bool m_bSortEnabled = true;

signals:
    void selectedCount(int count);
    void checkStateToHeaderView(int state);

public slots:
    void onCheckStateChange(int state);

private:
    void analyseDataChange();

    QList<BvEquipment *> m_rows;
    QStringList m_headers;
    int m_sortColumn = 10;
    int m_sortOrder = Qt::AscendingOrder;
    QPointer<BvEquipmentModel> m_registry;
};
