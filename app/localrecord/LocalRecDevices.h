#pragma once
// The recorder's view of the logged-in devices. The device objects live on the GUI thread, so
// refresh() (GUI thread, every second and before the first pass) copies what the recorder asks
// about - handle, channel states, relay and wireless flags - looked up by device ID in the
// application's device list (NodeRegistry); the recorder's worker reads only that copy.
#include "localrecord/BvLocalRecordOperator.h"

#include <QHash>
#include <QList>

#include <mutex>

class LocalRecDevices : public LocalRecDeviceSource
{
public:
    // The devices of these channels, as they are now; true when a channel is online now that was
    // not at the last refresh (its device logged in or came back).
    bool refresh(const QList<LocalRecChannel> &channels);

    devBase *device(quint64 devId) override;
    int chState(quint64 devId, int no) override;
    bool isRelay(quint64 devId) override;
    bool isWireless(quint64 devId) override;
    bool autoConnect(quint64 devId, int no) override;

private:
    struct Snapshot
    {
        devBase *handle = nullptr;  // null unless logged in
        bool relay = false, wireless = false;
        QHash<int, int> chState;
        QHash<int, bool> autoConnect;
    };
    std::mutex m_mutex;
    QHash<quint64, Snapshot> m_devices;
};
