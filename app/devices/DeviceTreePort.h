#pragma once
// What the device and channel tree offers the device objects: after a login, a logout, a lost
// connection or a channel-state report the device object calls these on the GUI thread. The
// tree model implements it and installs itself; with none installed the calls do nothing.
#include <QList>
#include <QMap>

class DeviceIteminfo;
class bvChannelData;

class DeviceTreePort
{
public:
    virtual ~DeviceTreePort() = default;

    // Group-tree channels of the device (all for chNo -1): status, online flag, record state.
    virtual void updateChStates(DeviceIteminfo *dev, int chNo, bool forCh, int type) = 0;
    // The same for the device-list channels (online flag and record state only).
    virtual void updateChStatesForRealDev(DeviceIteminfo *dev, int chNo, bool forCh) = 0;
    // The device's own group: online icon and feature flags.
    virtual void updateGrpIconStatusForDev(DeviceIteminfo *dev) = 0;
    // Live windows left showing the device's channels are asked to start again.
    virtual void openPreviewForChLogin(DeviceIteminfo *dev) = 0;
    // Deletes the device's channels at or above count; answers the channel numbers that remain.
    virtual QMap<int, bool> updateChannels(quint64 deviceId, int count) = 0;
    // The device's channels (chType 0 all, 1 custom-group copies, 2 own channels).
    virtual void getChsForDev(quint64 deviceId, QList<bvChannelData *> &out, int channelNo, int chType) = 0;

    // The device's group node: HTTP-API device and IP-camera flags (cleared at logout).
    virtual void setGroupDeviceFlags(DeviceIteminfo *dev, bool httpDev, bool ipc)
    {
        (void)dev, (void)httpDev, (void)ipc;
    }
    // The record searches of the device's channels stop (logout).
    virtual void stopRecordSearches(DeviceIteminfo *dev) { (void)dev; }
    // Channels whose rows were just inserted enter the tree under their groups.
    virtual void addChannelsToTree(const QList<bvChannelData *> &channels) { (void)channels; }

    static DeviceTreePort *instance() { return slot(); }
    static void setInstance(DeviceTreePort *port) { slot() = port; }

private:
    static DeviceTreePort *&slot()
    {
        static DeviceTreePort *port = nullptr;
        return port;
    }
};
