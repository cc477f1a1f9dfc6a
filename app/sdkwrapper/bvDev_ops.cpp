// The device object's device operations: PTZ and remote tests.
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/bvDev.h"
#include "sdkwrapper/qt_dispatch.h"

#include <QMutexLocker>

#include <memory>

QMap<void*, int> bvDev::m_remotTest;

namespace {

// The caller's record with its receiver named by id, taken on the GUI thread at the start.
struct RemoteTestRecord : _BvRemote_Test_
{
    BvDelivery::ReceiverId receiverId = 0;
};

}  // namespace

int bvDev::ptzOperator(const char* json) { return qt_ptz_control(m_vendor, m_devHandle, json); }

int bvDev::capturePictureByRemote(const char* json)
{
    return qt_capture_picture_from_device(m_vendor, m_devHandle, json);
}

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
    QMutexLocker lock(&s_devMutex);
    if (!m_remotTest.contains(user))
        return;
    const auto* record = static_cast<const RemoteTestRecord*>(user);
    if (record->receiverId)
        BvDelivery::post(record->receiverId, new QDevDataEvent(DevEvent::RemoteTest, int(msgId), 0, json, nullptr));
}
