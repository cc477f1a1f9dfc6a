#include "tree/BvEquipmentModel.h"

#include "database/BvEquipmentTable.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvNodeEnv.h"

#include <QTimer>

BvEquipmentModel::BvEquipmentModel(QObject *parent) : QObject(parent)
{
    bvNodeEnv &env = bvNodeEnv::get();
    env.deviceById = [this](quint64 id) { return getDevItemByID(id); };
    env.deviceByGroup = [this](quint64 groupId) { return getDevItemByGrpID(groupId); };
    // Loads make full device objects (on the GUI thread, where their timers and events live).
    bvDeviceRecord::setFactory([]() -> bvDeviceRecord * { return new DeviceIteminfo(true, nullptr); });
    m_pLoginTimer = new QTimer(this);
    m_pLoginTimer->setInterval(500);
    connect(m_pLoginTimer, &QTimer::timeout, this, &BvEquipmentModel::loginDevice);
}

BvEquipmentModel::~BvEquipmentModel()
{
    bvNodeEnv &env = bvNodeEnv::get();
    env.deviceById = nullptr;
    env.deviceByGroup = nullptr;
    bvDeviceRecord::setFactory(nullptr);
    qDeleteAll(m_devices);
    qDeleteAll(m_allDevList);
}

void BvEquipmentModel::InitData(QObject *receiver)
{
    qDeleteAll(m_allDevList);
    m_allDevList.clear();
    BvEquipmentTable().getDevices(m_allDevList, receiver);
}

void BvEquipmentModel::InitListParam()
{
    const QList<bvDeviceRecord *> loaded = m_allDevList;
    m_allDevList.clear();
    for (bvDeviceRecord *r : loaded) {
        DeviceIteminfo *d = DeviceIteminfo::of(r);
        if (!d) {
            delete r;
            continue;
        }
        d->m_bHasP2PID = !d->P2PID.isEmpty();
        // A later row with the same ID replaces an earlier one.
        if (DeviceIteminfo *old = m_devices.value(quint64(d->ID), nullptr))
            old->deleteLater();
        addDeviceInfo(d, false);
        emit addDev(d);
    }
}

void BvEquipmentModel::LoginAllDevice()
{
    if (m_devices.size() > 30) {
        startLoginTimer();
        return;
    }
    for (DeviceIteminfo *d : qAsConst(m_devices))
        if (!d->conn())
            d->login(false, true, QString());
}

void BvEquipmentModel::startLoginTimer()
{
    ++m_loginTimerStarts;
    m_DevCount = 0;
    m_pLoginTimer->start();
}

bool BvEquipmentModel::isLoginTimerActive() const { return m_pLoginTimer->isActive(); }

void BvEquipmentModel::loginDevice()
{
    const QList<DeviceIteminfo *> ordered = m_devices.values();  // ascending ID
    const int end = qMin(m_DevCount + 5, ordered.size());
    for (; m_DevCount < end; ++m_DevCount) {
        DeviceIteminfo *d = ordered.at(m_DevCount);
        if (!d->conn())
            d->login(false, true, QString());
    }
    if (m_DevCount >= ordered.size()) {
        m_pLoginTimer->stop();
        m_DevCount = 0;
    }
}

void BvEquipmentModel::LogoutAllDevice()
{
    m_pLoginTimer->stop();
    m_DevCount = 0;
    for (DeviceIteminfo *d : qAsConst(m_devices))
        d->logout(false);
}

void BvEquipmentModel::addDeviceInfo(DeviceIteminfo *device, bool loginNow)
{
    if (!device)
        return;
    if (loginNow)
        device->login(false, true, QString());
    device->setParent(this);
    m_devices.insert(quint64(device->ID), device);
    m_byGroup.insert(device->GroupID, device);
}
