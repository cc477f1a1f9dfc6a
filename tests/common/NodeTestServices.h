#pragma once
// What the tree nodes ask, for tests: each answer a case may set (the member named after the
// question, with "Fn"); an unset one gives the answer of the implementation installed below it
// (a registry or tree model under test, the shell's), the neutral one where there is none. One
// object for the test process, laid over every concern by nodeServices(); resetNodeServices()
// clears it and takes it away.
#include "model/bvNodeEnv.h"

#include <functional>

namespace bvtest {

struct NodeTestServices : NodeRegistry, NodeSession, NodeTreeModel, NodeLiveView, NodeAlarms, NodeTheme
{
    std::function<DeviceIteminfo *(quint64)> deviceByIdFn;
    std::function<DeviceIteminfo *(quint64)> deviceByGroupFn;
    std::function<int()> loginTypeFn;
    std::function<DeviceIteminfo *()> loginDeviceFn;
    std::function<bool(int)> editionFlagFn;
    std::function<bool()> customGroupEditionFn;
    std::function<bool(bvChannelData *)> mayScheduleLocalRecordFn;
    std::function<bvGroupData *(quint64)> groupByIdFn;
    std::function<void(bvItemData *)> refreshNodeFn;
    std::function<void(bvGroupData *)> groupDestroyedFn;
    std::function<int(bvChannelData *)> liveWindowCountFn;
    std::function<void(DeviceIteminfo *, int)> closeChannelFn;
    std::function<bool(DeviceIteminfo *, int)> hasOpenStreamFn;
    std::function<void(DeviceIteminfo *, int, quint64, int)> distributeAlarmFn;
    std::function<QIcon(int, int)> chIconForStatusFn;
    std::function<QIcon(int)> grpIconForStatusFn;
    std::function<bool()> lightItemTextFn;

    DeviceIteminfo *deviceById(quint64 id) override
    {
        return deviceByIdFn ? deviceByIdFn(id) : NodeRegistry::installedOrNeutral().deviceById(id);
    }
    DeviceIteminfo *deviceByGroup(quint64 groupId) override
    {
        return deviceByGroupFn ? deviceByGroupFn(groupId) : NodeRegistry::installedOrNeutral().deviceByGroup(groupId);
    }
    int loginType() override { return loginTypeFn ? loginTypeFn() : NodeSession::installedOrNeutral().loginType(); }
    DeviceIteminfo *loginDevice() override
    {
        return loginDeviceFn ? loginDeviceFn() : NodeSession::installedOrNeutral().loginDevice();
    }
    bool editionFlag(int flag) override
    {
        return editionFlagFn ? editionFlagFn(flag) : NodeSession::installedOrNeutral().editionFlag(flag);
    }
    bool customGroupEdition() override
    {
        return customGroupEditionFn ? customGroupEditionFn() : NodeSession::installedOrNeutral().customGroupEdition();
    }
    bool mayScheduleLocalRecord(bvChannelData *c) override
    {
        return mayScheduleLocalRecordFn ? mayScheduleLocalRecordFn(c)
                                        : NodeSession::installedOrNeutral().mayScheduleLocalRecord(c);
    }
    bvGroupData *groupById(quint64 id) override
    {
        return groupByIdFn ? groupByIdFn(id) : NodeTreeModel::installedOrNeutral().groupById(id);
    }
    void refreshNode(bvItemData *node) override
    {
        if (refreshNodeFn)
            refreshNodeFn(node);
        else
            NodeTreeModel::installedOrNeutral().refreshNode(node);
    }
    void groupDestroyed(bvGroupData *g) override
    {
        if (groupDestroyedFn)
            groupDestroyedFn(g);
        else
            NodeTreeModel::installedOrNeutral().groupDestroyed(g);
    }
    int liveWindowCount(bvChannelData *c) override
    {
        return liveWindowCountFn ? liveWindowCountFn(c) : NodeLiveView::installedOrNeutral().liveWindowCount(c);
    }
    void closeChannel(DeviceIteminfo *dev, int chNo) override
    {
        if (closeChannelFn)
            closeChannelFn(dev, chNo);
        else
            NodeLiveView::installedOrNeutral().closeChannel(dev, chNo);
    }
    bool hasOpenStream(DeviceIteminfo *dev, int chNo) override
    {
        return hasOpenStreamFn ? hasOpenStreamFn(dev, chNo)
                               : NodeLiveView::installedOrNeutral().hasOpenStream(dev, chNo);
    }
    void distributeAlarm(DeviceIteminfo *dev, int code, quint64 chNo, int state) override
    {
        if (distributeAlarmFn)
            distributeAlarmFn(dev, code, chNo, state);
        else
            NodeAlarms::installedOrNeutral().distributeAlarm(dev, code, chNo, state);
    }
    QIcon chIconForStatus(int status, int kind) override
    {
        return chIconForStatusFn ? chIconForStatusFn(status, kind)
                                 : NodeTheme::installedOrNeutral().chIconForStatus(status, kind);
    }
    QIcon grpIconForStatus(int offline) override
    {
        return grpIconForStatusFn ? grpIconForStatusFn(offline)
                                  : NodeTheme::installedOrNeutral().grpIconForStatus(offline);
    }
    bool lightItemText() override
    {
        return lightItemTextFn ? lightItemTextFn() : NodeTheme::installedOrNeutral().lightItemText();
    }

    // Lays this object over every concern (or takes it away).
    void overlay(bool on)
    {
        NodeRegistry::overlay(on ? this : nullptr);
        NodeSession::overlay(on ? this : nullptr);
        NodeTreeModel::overlay(on ? this : nullptr);
        NodeLiveView::overlay(on ? this : nullptr);
        NodeAlarms::overlay(on ? this : nullptr);
        NodeTheme::overlay(on ? this : nullptr);
    }
};

// The one test object, laid over the installed answers.
inline NodeTestServices &nodeServices()
{
    static NodeTestServices services;
    services.overlay(true);
    return services;
}

// Every answer unset and the object taken away: the installed (or neutral) answers again.
inline void resetNodeServices()
{
    NodeTestServices &s = nodeServices();
    s = NodeTestServices();
    s.overlay(false);
}

}  // namespace bvtest
