#pragma once
// A camera reached over its HTTP API (web mode 0) on its own simulator, logged in to the
// simulator's web session the way the client's login leaves a device: port, cookie and token.
#include "devices/DeviceIteminfo.h"
#include "net/DevSim.h"

#include <QStringList>

#include <memory>

namespace bvtest {

// Starts `sim` with the HTTP API on a free port (plus `extra` options) and answers a device
// object with the given ID, DevType 3 (channel names "CH<n>") and its web session; null when
// the simulator or the web login failed.
std::unique_ptr<DeviceIteminfo> startWebDevice(DevSim &sim, const QStringList &extra, qint64 id);
// Gives a device object the web session of a simulator started with its HTTP API on
// (web mode 0, the simulator's HTTP port, cookie and token); false when the web login failed.
bool attachWebSession(DevSim &sim, DeviceIteminfo &dev);

}  // namespace bvtest
