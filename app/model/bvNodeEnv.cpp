/*
 * Supplies the do-nothing fallbacks behind each interface and the short readers that tree nodes
 * call. A reader asks get() at every call, which picks the overlay, then the installed
 * implementation, then the neutral object from here. No answer is cached, so installing or
 * removing an implementation takes effect at the next call.
 */
#include "model/bvNodeEnv.h"

namespace {

class NeutralRegistry final : public NodeRegistry
{
public:
    DeviceIteminfo *deviceById(quint64) override { return nullptr; }
    DeviceIteminfo *deviceByGroup(quint64) override { return nullptr; }
};

class NeutralSession final : public NodeSession
{
public:
    // 0 stands for no single-device login, so bvNodeEnv::device goes on to the registry.
    int loginType() override { return 0; }
    DeviceIteminfo *loginDevice() override { return nullptr; }
    bool editionFlag(int) override { return false; }
    bool customGroupEdition() override { return false; }
    bool mayScheduleLocalRecord(bvChannelData *) override { return false; }
};

class NeutralTreeModel final : public NodeTreeModel
{
public:
    bvGroupData *groupById(quint64) override { return nullptr; }
    void refreshNode(bvItemData *) override {}
    void groupDestroyed(bvGroupData *) override {}
};

class NeutralLiveView final : public NodeLiveView
{
public:
    int liveWindowCount(bvChannelData *) override { return 0; }
    void closeChannel(DeviceIteminfo *, int) override {}
    bool hasOpenStream(DeviceIteminfo *, int) override { return false; }
};

class NeutralAlarms final : public NodeAlarms
{
public:
    void distributeAlarm(DeviceIteminfo *, int, quint64, int) override {}
};

class NeutralTheme final : public NodeTheme
{
public:
    QIcon chIconForStatus(int, int) override { return QIcon(); }
    QIcon grpIconForStatus(int) override { return QIcon(); }
    bool lightItemText() override { return false; }
};

// The function-local static gives one object per neutral class, made at first use, so neutral()
// does not depend on the order of static initialisation.
template <class Neutral>
Neutral &neutralInstance()
{
    static Neutral n;
    return n;
}

}  // namespace

NodeRegistry &NodeRegistry::neutral() { return neutralInstance<NeutralRegistry>(); }
NodeSession &NodeSession::neutral() { return neutralInstance<NeutralSession>(); }
NodeTreeModel &NodeTreeModel::neutral() { return neutralInstance<NeutralTreeModel>(); }
NodeLiveView &NodeLiveView::neutral() { return neutralInstance<NeutralLiveView>(); }
NodeAlarms &NodeAlarms::neutral() { return neutralInstance<NeutralAlarms>(); }
NodeTheme &NodeTheme::neutral() { return neutralInstance<NeutralTheme>(); }

DeviceIteminfo *bvNodeEnv::device(quint64 deviceId)
{
    // In single-device login the ID is ignored, and a null loginDevice does not fall back to the
    // registry. groupDevice has no such branch and asks the registry in either mode.
    if (login() != 0)
        return NodeSession::get().loginDevice();
    return NodeRegistry::get().deviceById(deviceId);
}

DeviceIteminfo *bvNodeEnv::groupDevice(quint64 groupId) { return NodeRegistry::get().deviceByGroup(groupId); }

bvGroupData *bvNodeEnv::group(quint64 groupId) { return NodeTreeModel::get().groupById(groupId); }

int bvNodeEnv::login() { return NodeSession::get().loginType(); }

void bvNodeEnv::refresh(bvItemData *node)
{
    // A null node stops here, so refreshNode is not called with one.
    if (node)
        NodeTreeModel::get().refreshNode(node);
}

bool bvNodeEnv::editionFlag(int flag) { return NodeSession::get().editionFlag(flag); }
