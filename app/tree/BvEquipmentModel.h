#pragma once
// The device registry: holds the device objects, looked up by ID and by group; loads them at
// start-up, logs them in (at once, or five per 500 ms tick beyond 30 devices) and out.
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>

#include <functional>

class DeviceIteminfo;
class QTimer;
class bvDeviceRecord;

class BvEquipmentModel : public QObject
{
    Q_OBJECT
public:
    explicit BvEquipmentModel(QObject *parent = nullptr);
    ~BvEquipmentModel() override;

    // Queues the load of the stored devices; answers 1030 to the receiver.
    void InitData(QObject *receiver);
    // On the load's answer: the loaded devices enter the registry.
    void InitListParam();
    void LoginAllDevice();
    // Logs every device out (the client closes).
    void LogoutAllDevice();
    bool isLoginTimerActive() const;
    int deviceCount() const { return m_devices.size(); }

    DeviceIteminfo *getDevItemByID(quint64 id) const { return m_devices.value(id, nullptr); }
    DeviceIteminfo *getDevItemByGrpID(quint64 groupId) const { return m_byGroup.value(groupId, nullptr); }
    QList<DeviceIteminfo *> devices() const { return m_devices.values(); }
    // Takes the device (owned from now on); loginNow: it logs in at once, else the login
    // timer logs the devices in one after another.
    void addDeviceInfo(DeviceIteminfo *device, bool loginNow);
    void startLoginTimer();
    int loginTimerStarts() const { return m_loginTimerStarts; }

signals:
    void addDev(DeviceIteminfo *device);

public slots:
    // One step of the batched login: the next five devices in ID order.
    void loginDevice();

private:
    QList<bvDeviceRecord *> m_allDevList;  // filled by the load
    QTimer *m_pLoginTimer = nullptr;
    int m_DevCount = 0;
    QMap<quint64, DeviceIteminfo *> m_devices;
    QHash<quint64, DeviceIteminfo *> m_byGroup;
    int m_loginTimerStarts = 0;
};
