#pragma once
// The alarm centre's hooks over the device object tests' recording tree: normal login, and the
// channels of a device (by number, or all for the popup) and by key from what the tree was told.
#include "DeviceObjectFixture.h"

#include "alarm/AlarmCentreHooks.h"

namespace alarm_tree_hooks {

inline AlarmCentreHooks &install(device_object_test::RecordingTree &tree)
{
    AlarmCentreHooks &h = AlarmCentreHooks::get();
    h = AlarmCentreHooks();
    h.loginType = [] { return 0; };
    h.channelsOf = [&tree](DeviceIteminfo *dev, quint64 chNo) {
        QList<bvChannelData *> out;
        if (bvChannelData *c = tree.byDevice.value(quint64(dev->ID)).value(int(chNo)))
            out.append(c);
        return out;
    };
    h.previewChannelsOf = [&tree](DeviceIteminfo *dev, qint64 chNo) {
        QList<bvChannelData *> out;
        for (bvChannelData *c : tree.byDevice.value(quint64(dev->ID)))
            if (chNo < 0 || c->m_chNo == quint64(chNo))
                out.append(c);
        return out;
    };
    h.channelByKey = [&tree](quint64 id) -> bvChannelData * {
        for (bvChannelData *c : qAsConst(tree.owned))
            if (c->m_id == id)
                return c;
        return nullptr;
    };
    return h;
}

}  // namespace alarm_tree_hooks
