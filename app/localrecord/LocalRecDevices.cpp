#include "localrecord/LocalRecDevices.h"

#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvNodeEnv.h"
#include "sdkwrapper/devBase.h"

bool LocalRecDevices::refresh(const QList<LocalRecChannel> &channels)
{
    QHash<quint64, Snapshot> next;
    NodeRegistry &registry = NodeRegistry::get();
    for (const LocalRecChannel &c : channels) {
        DeviceIteminfo *d = registry.deviceById(c.devId);
        if (!d)
            continue;
        Snapshot &s = next[c.devId];
        s.handle = d->isOnlineDev() ? d->conn() : nullptr;
        s.relay = d->m_nRelayMode == 1;
        s.wireless = d->paramWrap() && d->paramWrap()->isWirelessDev();
        s.chState[c.no] = d->getChState(c.no);
        s.autoConnect[c.no] = d->paramWrap() && d->paramWrap()->isSupportAutoConnect(quint64(c.no));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto online = [](const QHash<quint64, Snapshot> &devices, const LocalRecChannel &c) {
        const auto it = devices.constFind(c.devId);
        return it != devices.constEnd() && it->handle && it->chState.value(c.no, 0) == 2;
    };
    bool back = false;
    for (const LocalRecChannel &c : channels)
        back = back || (online(next, c) && !online(m_devices, c));
    m_devices.swap(next);
    return back;
}

devBase *LocalRecDevices::device(quint64 devId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    devBase *h = m_devices.value(devId).handle;
    // A device object destroyed since the copy is not handed out.
    return h && devBase::isDevExist(h) ? h : nullptr;
}

int LocalRecDevices::chState(quint64 devId, int no)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices.value(devId).chState.value(no, 0);
}

bool LocalRecDevices::isRelay(quint64 devId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices.value(devId).relay;
}

bool LocalRecDevices::isWireless(quint64 devId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices.value(devId).wireless;
}

bool LocalRecDevices::autoConnect(quint64 devId, int no)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_devices.value(devId).autoConnect.value(no, false);
}
