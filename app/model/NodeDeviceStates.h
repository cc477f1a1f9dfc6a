#pragma once
// What the tree nodes read of a device object's state, and the two things they ask of it: one
// pure-virtual interface, so an implementation without an answer does not build. The device
// objects install theirs at start-up (DeviceIteminfo::installNodeHooks); where nothing is
// installed every question answers neutrally (logged out, offline, state -1, no record, no
// smart status, no vehicles, nothing done), which the start-up check reports. GUI thread only.
class DeviceIteminfo;
class bvChannelData;

class NodeDeviceStates
{
public:
    // 0 connected, 1 logged out, 2 lost.
    virtual int connectState(DeviceIteminfo *dev) = 0;
    virtual bool isOnline(DeviceIteminfo *dev) = 0;
    // A channel's state (2, 3, 6, 255; -1 unknown), record state (0 without a record) and smart
    // status (-1 without a status entry).
    virtual int chState(DeviceIteminfo *dev, int chNo) = 0;
    virtual int recordState(DeviceIteminfo *dev, int chNo) = 0;
    virtual int smartState(DeviceIteminfo *dev, int chNo) = 0;
    virtual bool supportsVehicle(DeviceIteminfo *dev) = 0;
    // A channel's new name goes to the device.
    virtual void writeChannelName(DeviceIteminfo *dev, bvChannelData *channel) = 0;
    // A record search of the device ends.
    virtual void stopRecordSearch(DeviceIteminfo *dev, void *search) = 0;

    // The installed implementation, or the neutral answers.
    static NodeDeviceStates &get();
    // Null brings the neutral answers back; the caller keeps the implementation alive.
    static void install(NodeDeviceStates *states);
    static bool installed();

protected:
    ~NodeDeviceStates() = default;
};
