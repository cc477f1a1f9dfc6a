#include "sdkwrapper/devBase.h"

#include "base/DeviceJson.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QAlaramEvent.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/bvDev.h"
#include "sdkwrapper/qt_dispatch.h"

#include <QJsonDocument>
#include <QMutexLocker>

#include <vector>

QMap<devBase*, int> devBase::s_devMaps;
QMutex devBase::s_devMutex;
QMap<_Session_Context_*, void*> devBase::m_previews;
QMutex devBase::m_mutex;
BvDelivery::ReceiverId devBase::s_p2pNetObj = 0;

devBase::devBase(VendorType vendor, QObject* parent) : QObject(parent), m_vendor(vendor) {}

devBase* devBase::createDev(VendorType vendor)
{
    devBase* d = new bvDev(vendor, nullptr);
    QMutexLocker lock(&s_devMutex);
    s_devMaps.insert(d, 1);
    return d;
}

void devBase::destroyDev(devBase** device)
{
    if (!device || !*device)
        return;
    devBase* d = *device;
    {
        QMutexLocker lock(&s_devMutex);
        s_devMaps.remove(d);
    }
    // From here on every callback naming this device is dropped by the bridge.
    d->stopConnect();
    *device = nullptr;
    delete d;
}

void* devBase::destroyDevKeepHandle(devBase** device)
{
    if (!device || !*device)
        return nullptr;
    devBase* d = *device;
    {
        QMutexLocker lock(&s_devMutex);
        s_devMaps.remove(d);
    }
    d->stopConnect();
    void* handle = d->m_devHandle;
    d->m_devHandle = nullptr;  // the object's own destruction now destroys no SDK device
    *device = nullptr;
    delete d;
    return handle;
}

void devBase::destroyDevHandle(VendorType vendor, void* handle)
{
    if (handle)
        qt_destroy_device(vendor, handle);
}

void devBase::destroyDevs()
{
    QList<devBase*> devices;
    {
        QMutexLocker lock(&s_devMutex);
        devices = s_devMaps.keys();
    }
    for (devBase* d : devices)
        d->stopConnect();
}

bool devBase::isDevExist(const devBase* device)
{
    QMutexLocker lock(&s_devMutex);
    return s_devMaps.contains(const_cast<devBase*>(device));
}

int devBase::initTarvoNetParam(const char* json) { return qt_sdk_wrapper_init(VendorBrevanto, json); }

void devBase::delChannel(bool& busy)
{
    if (busy || !m_devHandle)
        return;
    SessionMapLock lock(&m_mutex);
    for (auto it = m_previews.cbegin(); it != m_previews.cend(); ++it) {
        const _Session_Context_* c = it.key();
        // Each vendor library numbers its devices from the same start, so a recorder and a camera
        // can hold equal handles: only this device's own sessions count.
        if (c && c->device == this && c->devHandle == m_devHandle &&
            (c->type == DevEvent::Preview || c->type == DevEvent::RemotePlay)) {
            busy = true;
            return;
        }
    }
}

void devBase::connect(const char* json)
{
    const QJsonObject o = DeviceJson::parse(QByteArray(json ? json : "")).object();
    const QJsonValue info = o.value("info");
    if (!info.isUndefined() && !info.isNull()) {
        m_loginInfo = true;
        if (m_ownerId)
            for (const auto& r : m_heldReports)
                BvDelivery::post(m_ownerId, new QDevDataEvent(DevEvent::JsonReport, r.first.toUtf8().constData(),
                                                              r.second.constData(), this));
    }
    m_heldReports.clear();
    if (m_ownerId)
        BvDelivery::post(m_ownerId, new QDevDataEvent(DevEvent::Connect, json, m_user));
}

bool devBase::getDevRspText(QByteArray& text)
{
    // Replies are a few kilobytes: a small buffer first spares the GUI thread mapping, zeroing
    // and unmapping 2 MB at every login; only a reply that does not fit gets the large one.
    constexpr int kSmallBuffer = 64 * 1024;
    constexpr int kReplyBuffer = 2 * 1024 * 1024;
    // One byte more than offered keeps the text terminated whatever the vendor writes.
    std::vector<char> buffer(kSmallBuffer + 1, 0);
    if (!getDevRspchar(buffer.data(), kSmallBuffer)) {
        buffer.assign(kReplyBuffer + 1, 0);
        if (!getDevRspchar(buffer.data(), kReplyBuffer))
            return false;
    }
    text = QByteArray(buffer.data());
    return true;
}

void devBase::alarmEvent(int kind, const char* bytes, int length, void* user)
{
    if (m_ownerId)
        BvDelivery::post(m_ownerId, new QAlaramEvent(DevEvent::BinaryAlarm, kind, bytes, length, user));
}

void devBase::sessionEvent(int type, const char* json, QObject* receiver, void* user)
{
    sessionEvent(type, json, BvDelivery::idOf(receiver), user);
}

void devBase::sessionEvent(int type, const char* json, BvDelivery::ReceiverId receiver, void* user)
{
    if (receiver)
        BvDelivery::post(receiver, new QDevDataEvent(type, json, user));
}

void devBase::registP2PNetStatus(QObject* receiver)
{
    const BvDelivery::ReceiverId id = BvDelivery::idOf(receiver);
    {
        SessionMapLock lock(&m_mutex);
        s_p2pNetObj = id;
    }
    // A null receiver only clears it: the SDK keeps the callback, whose texts are then dropped.
    if (id)
        bv_register_p2p_process_callback(&devBase::P2PNetStatusCallback, nullptr);
}

void devBase::P2PNetStatusCallback(const char* text, void*)
{
    SessionMapLock lock(&m_mutex);
    if (s_p2pNetObj)
        BvDelivery::post(s_p2pNetObj, new QDevDataEvent(DevEvent::P2PNetStatus, text ? text : "", static_cast<const char*>(nullptr), nullptr));
}

BvDelivery::ReceiverId devBase::sessionOwner(const void* context)
{
    if (!context)
        return 0;
    SessionMapLock lock(&m_mutex);
    auto* key = static_cast<_Session_Context_*>(const_cast<void*>(context));
    if (!m_previews.contains(key) || !m_previews.value(key))
        return 0;
    return static_cast<bvSessionContext*>(key)->ownerId;
}
