#pragma once
// The device registry (stand-in until the device objects land: devices are held and looked up
// by ID and by group; loading, login and the login timer come with the device objects).
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>

#include <functional>

class DeviceIteminfo;

class BvEquipmentModel : public QObject
{
    Q_OBJECT
public:
    explicit BvEquipmentModel(QObject *parent = nullptr);
    ~BvEquipmentModel() override;

    // Queues the load of the stored devices; answers 1030 to the receiver.
    void InitData(QObject *receiver);
    void InitListParam() {}
    void LoginAllDevice() {}
    void LogoutAllDevice() {}
    int deviceCount() const { return m_devices.size(); }

    DeviceIteminfo *getDevItemByID(quint64 id) const { return m_devices.value(id, nullptr); }
    DeviceIteminfo *getDevItemByGrpID(quint64 groupId) const { return m_byGroup.value(groupId, nullptr); }
    QList<DeviceIteminfo *> devices() const { return m_devices.values(); }
    // Takes the device (owned from now on); loginNow: it logs in at once, else the login
    // timer logs the devices in one after another.
    void addDeviceInfo(DeviceIteminfo *device, bool loginNow);
    void startLoginTimer() { ++m_loginTimerStarts; }
    int loginTimerStarts() const { return m_loginTimerStarts; }

private:
    QMap<quint64, DeviceIteminfo *> m_devices;
    QHash<quint64, DeviceIteminfo *> m_byGroup;
    int m_loginTimerStarts = 0;
};
