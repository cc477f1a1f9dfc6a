#include "localrecord/LocalRecDevices.h"

#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvNodeEnv.h"

namespace {
DeviceIteminfo *find(quint64 devId)
{
    const auto &lookup = bvNodeEnv::get().deviceById;
    return lookup ? lookup(devId) : nullptr;
}
}  // namespace

devBase *LocalRecDevices::device(quint64 devId)
{
    DeviceIteminfo *d = find(devId);
    return d && d->isOnlineDev() ? d->conn() : nullptr;
}

int LocalRecDevices::chState(quint64 devId, int no)
{
    DeviceIteminfo *d = find(devId);
    return d ? d->getChState(no) : 0;
}

bool LocalRecDevices::isRelay(quint64 devId)
{
    DeviceIteminfo *d = find(devId);
    return d && d->m_nRelayMode == 1;
}

bool LocalRecDevices::isWireless(quint64 devId)
{
    DeviceIteminfo *d = find(devId);
    return d && d->paramWrap() && d->paramWrap()->isWirelessDev();
}

bool LocalRecDevices::autoConnect(quint64 devId, int no)
{
    DeviceIteminfo *d = find(devId);
    return d && d->paramWrap() && d->paramWrap()->isSupportAutoConnect(quint64(no));
}
