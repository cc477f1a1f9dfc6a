#pragma once
// What the tree nodes need from above them (device registry, tree model, live view, alarm
// distributor, rights, theme icons), reached through one table of hooks; what they read of a
// device object's own state is NodeDeviceStates. The registry, the tree model and the live view
// install their entries; an entry left empty answers "none".
#include <QIcon>
#include <QString>

#include <functional>

class DeviceIteminfo;
class bvChannelData;
class bvGroupData;
class bvItemData;

struct bvNodeEnv
{
    // Device registry: a device by its ID, the device that owns a group.
    std::function<DeviceIteminfo *(quint64 deviceId)> deviceById;
    std::function<DeviceIteminfo *(quint64 groupId)> deviceByGroup;
    // Single-device login: the login device (used while loginType() is not 0).
    std::function<DeviceIteminfo *()> loginDevice;
    std::function<int()> loginType;
    // Tree model: a group by ID and the refresh of one node's row.
    std::function<bvGroupData *(quint64 groupId)> groupById;
    std::function<void(bvItemData *)> refreshNode;
    std::function<void(bvGroupData *)> groupDestroyed;
    // Live view: how many live windows show the channel.
    std::function<int(bvChannelData *)> liveWindowCount;
    // Alarm distributor: a channel alarm (code, channel number, state) of a device.
    std::function<void(DeviceIteminfo *, int code, quint64 chNo, int state)> distributeAlarm;
    // Live windows: those of the channel close; whether one plays it. (What the nodes read of a
    // device object's own state is NodeDeviceStates.)
    std::function<void(DeviceIteminfo *, int chNo)> closeChannel;
    std::function<bool(DeviceIteminfo *, int chNo)> hasOpenStream;
    // Rights and edition.
    std::function<bool(bvChannelData *)> mayScheduleLocalRecord;
    std::function<bool(int flag)> editionFlag;
    std::function<bool()> customGroupEdition;
    std::function<bool()> lightItemText;
    // Theme icons.
    std::function<QIcon(int status, int kind)> chIconForStatus;
    std::function<QIcon(int offline)> grpIconForStatus;

    static bvNodeEnv &get();

    // Convenience readers: an empty hook answers null, false, 0 or -1.
    static DeviceIteminfo *device(quint64 deviceId);
    static DeviceIteminfo *groupDevice(quint64 groupId);
    static bvGroupData *group(quint64 groupId);
    static int login();
    static void refresh(bvItemData *node);
};
