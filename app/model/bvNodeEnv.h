#pragma once
// What the tree nodes need from above them, one pure-virtual interface per owner, so an
// implementation without an answer does not build: the device registry (BvEquipmentModel while it
// lives), the session (the shell: login mode, editions, rights), the tree model (bvTreeModel while
// it lives), the live view (the live windows' map), the alarm distributor (the alarm centre) and
// the theme (the shell's icons). What the nodes read of a device object's own state is
// NodeDeviceStates. Each owner installs its implementation once; a concern nothing installed
// answers neutrally (null, false, 0, nothing done), which the start-up check reports.
// GUI thread only.
#include <QIcon>
#include <QString>

class DeviceIteminfo;
class bvChannelData;
class bvGroupData;
class bvItemData;

// Where a node finds the installed implementation of one concern. A test lays its own answers
// over the installed ones (overlay); those it leaves unset fall back on installedOrNeutral().
template <class Port> class bvNodePort
{
public:
    static Port &get() { return s_overlay ? *s_overlay : installedOrNeutral(); }
    static Port &installedOrNeutral() { return s_installed ? *s_installed : Port::neutral(); }
    // The owner keeps the implementation alive while installed.
    static void install(Port *port) { s_installed = port; }
    // Takes the owner's implementation away if it is still the installed one.
    static void uninstall(Port *port)
    {
        if (s_installed == port)
            s_installed = nullptr;
    }
    static bool installed() { return s_installed != nullptr; }
    static void overlay(Port *port) { s_overlay = port; }

private:
    static inline Port *s_installed = nullptr;
    static inline Port *s_overlay = nullptr;
};

// The device registry: a device by its ID, the device that owns a group.
class NodeRegistry : public bvNodePort<NodeRegistry>
{
public:
    virtual DeviceIteminfo *deviceById(quint64 deviceId) = 0;
    virtual DeviceIteminfo *deviceByGroup(quint64 groupId) = 0;
    static NodeRegistry &neutral();

protected:
    ~NodeRegistry() = default;
};

// The session: single-device login (the login device while loginType() is not 0), the edition
// flags and the current user's rights.
class NodeSession : public bvNodePort<NodeSession>
{
public:
    virtual int loginType() = 0;
    virtual DeviceIteminfo *loginDevice() = 0;
    virtual bool editionFlag(int flag) = 0;
    // The editions whose trees show and edit the custom groups.
    virtual bool customGroupEdition() = 0;
    virtual bool mayScheduleLocalRecord(bvChannelData *channel) = 0;
    static NodeSession &neutral();

protected:
    ~NodeSession() = default;
};

// The tree model: a group by ID, the refresh of one node's row, a group's end.
class NodeTreeModel : public bvNodePort<NodeTreeModel>
{
public:
    virtual bvGroupData *groupById(quint64 groupId) = 0;
    virtual void refreshNode(bvItemData *node) = 0;
    virtual void groupDestroyed(bvGroupData *group) = 0;
    static NodeTreeModel &neutral();

protected:
    ~NodeTreeModel() = default;
};

// The live view: how many live windows show a channel; those of a device's channel close;
// whether one plays it.
class NodeLiveView : public bvNodePort<NodeLiveView>
{
public:
    virtual int liveWindowCount(bvChannelData *channel) = 0;
    virtual void closeChannel(DeviceIteminfo *dev, int chNo) = 0;
    virtual bool hasOpenStream(DeviceIteminfo *dev, int chNo) = 0;
    static NodeLiveView &neutral();

protected:
    ~NodeLiveView() = default;
};

// The alarm distributor: a channel alarm (code, channel number, state) of a device.
class NodeAlarms : public bvNodePort<NodeAlarms>
{
public:
    virtual void distributeAlarm(DeviceIteminfo *dev, int code, quint64 chNo, int state) = 0;
    static NodeAlarms &neutral();

protected:
    ~NodeAlarms() = default;
};

// The theme: the nodes' icons and whether their text takes the light colour.
class NodeTheme : public bvNodePort<NodeTheme>
{
public:
    virtual QIcon chIconForStatus(int status, int kind) = 0;
    virtual QIcon grpIconForStatus(int offline) = 0;
    virtual bool lightItemText() = 0;
    static NodeTheme &neutral();

protected:
    ~NodeTheme() = default;
};

// Readers of what the nodes ask most.
struct bvNodeEnv
{
    // The login device in single-device login, else the device by its ID.
    static DeviceIteminfo *device(quint64 deviceId);
    static DeviceIteminfo *groupDevice(quint64 groupId);
    static bvGroupData *group(quint64 groupId);
    static int login();
    static void refresh(bvItemData *node);
    static bool editionFlag(int flag);
};
