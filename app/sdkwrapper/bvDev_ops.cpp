// The device object's device operations: PTZ, the device's snapshot, remote tests and firmware
// upgrades.
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/bvDev.h"
#include "sdkwrapper/qt_dispatch.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>
#include <memory>

QMap<void*, int> bvDev::m_remotTest;

namespace {

// The caller's record with its receiver named by id, taken on the GUI thread at the start.
struct RemoteTestRecord : _BvRemote_Test_
{
    BvDelivery::ReceiverId receiverId = 0;
};

// An upgrade's handle: its receiver named by id (the delivery road drops a report for a
// receiver that is gone, where a pointer would be trusted), the caller's user pointer and the
// wrapper's session. The request text is not kept.
struct UpgradeHandle
{
    BvDelivery::ReceiverId receiverId = 0;
    void* user = nullptr;
    void* session = nullptr;
};

}  // namespace

int bvDev::ptzOperator(const char* json) { return qt_ptz_control(m_vendor, m_devHandle, json); }

int bvDev::capturePictureByRemote(const char* json)
{
    return qt_capture_picture_from_device(m_vendor, m_devHandle, json);
}

int bvDev::queryParamConfig(const char* request, char* buffer, int size)
{
    return qt_query_param_config(m_vendor, m_devHandle, request, buffer, size);
}

int bvDev::setParamConfig(const char* request, const char* data)
{
    return qt_set_param_config(m_vendor, m_devHandle, request, data);
}

int bvDev::getServiceConfig(char* buffer, int size) { return qt_get_service_config(m_vendor, m_devHandle, buffer, size); }

void* bvDev::remoteTestStart(_BvRemote_Test_& test)
{
    auto record = std::make_unique<RemoteTestRecord>();
    static_cast<_BvRemote_Test_&>(*record) = test;
    record->receiverId = BvDelivery::idOf(test.receiver);
    void* key = record.get();
    {
        // Entered before the start: an answer may come before qt_remote_test returns.
        QMutexLocker lock(&s_devMutex);
        m_remotTest.insert(key, 1);
    }
    const QByteArray param = test.param.toUtf8();
    if (qt_remote_test(m_vendor, m_devHandle, test.type, param.constData(), &bvDev::remotTestCallback, key) != 0) {
        QMutexLocker lock(&s_devMutex);
        m_remotTest.remove(key);
        return nullptr;
    }
    return record.release();
}

void bvDev::remoteTestStop(void* record)
{
    if (!record)
        return;
    {
        QMutexLocker lock(&s_devMutex);
        if (!m_remotTest.remove(record))
            return;
    }
    // Out of the table under the lock, so no callback reads it any more.
    delete static_cast<RemoteTestRecord*>(record);
}

void bvDev::remotTestCallback(unsigned msgId, const char* json, void* user)
{
    if (!user)
        return;
    // The answer's kind and length only: answers of the network tests carry Wi-Fi keys.
    const int length = json ? int(std::strlen(json)) : 0;
    qDebug() << "000 remotTestCallback:" << msgId << length << "addr:" << user;
    QMutexLocker lock(&s_devMutex);
    if (!m_remotTest.contains(user))
        return;
    qDebug() << "111 remotTestCallback:" << msgId << length;
    const auto* record = static_cast<const RemoteTestRecord*>(user);
    if (record->receiverId)
        BvDelivery::post(record->receiverId, new QDevDataEvent(DevEvent::RemoteTest, int(msgId), 0, json, nullptr));
}

void* bvDev::upgradeStart(const _BvUpgrade_Test_& test)
{
    auto handle = std::make_unique<UpgradeHandle>();
    handle->receiverId = BvDelivery::idOf(test.receiver);
    handle->user = test.user;
    void* key = handle.get();
    {
        // Entered before the start: the first report may come before qt_start_upgrade returns.
        QMutexLocker lock(&s_devMutex);
        m_remotTest.insert(key, 1);
    }
    handle->session = qt_start_upgrade(m_vendor, m_devHandle, test.json, &bvDev::upgradeCallBack, key);
    if (!handle->session) {
        QMutexLocker lock(&s_devMutex);
        m_remotTest.remove(key);
        return nullptr;
    }
    return handle.release();
}

void bvDev::upgradeStop(void* handle)
{
    if (!handle)
        return;
    {
        QMutexLocker lock(&s_devMutex);
        if (!m_remotTest.remove(handle))
            return;
    }
    auto* h = static_cast<UpgradeHandle*>(handle);
    if (h->session)
        qt_stop_upgrade(m_vendor, h->session);  // no report runs once it returned
    delete h;
}

void bvDev::upgradeCallBack(const char* json, void*, void* user)
{
    if (!user)
        return;
    QMutexLocker lock(&s_devMutex);
    if (!m_remotTest.contains(user))
        return;
    const auto* h = static_cast<const UpgradeHandle*>(user);
    sessionEvent(DevEvent::Upgrade, json, h->receiverId, h->user);
}
