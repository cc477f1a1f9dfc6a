// The rights checks' view of channels and their devices, read from the device objects and the
// tree. A file of its own outside the unity build: the capability record's header and the
// network SDK's headers define the same alarm record.
#include "shell/DeviceServicesSetup.h"

#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "users/BvChannelRightEnv.h"

#include <memory>

namespace {

// What the rights checks read of channels and their devices: the device objects and the tree.
class DeviceChannelRightEnv : public BvChannelRightEnv
{
public:
    bool isCustomGroup(const bvChannelData *channel) const override
    {
        const bvGroupData *g = channel ? channel->getGroup() : nullptr;
        return g && g->isCustom();
    }

    BvChannelDeviceFacts deviceFacts(const bvChannelData *channel) const override
    {
        BvChannelDeviceFacts f;
        DeviceIteminfo *d = channel ? channel->getDevice() : nullptr;
        if (!d)
            return f;
        f.known = true;
        f.webMode = d->m_IsHttps;
        f.vendorType = d->FactoryType;
        const BvDevParamWrap *wrap = d->paramWrap();
        f.confirmsPermission = wrap && wrap->isSupportDevConfirmPermission();
        f.remote = BvDevRemoteRights::fromLoginAnswer(d->m_loginRsp);
        return f;
    }

    QList<bvChannelData *> deviceChannels() const override
    {
        QList<bvChannelData *> out;
        if (bvTreeModel *model = bvTreeServices::treeModel()) {
            for (bvChannelData *c : model->getmChannel())
                if (!isCustomGroup(c))
                    out.append(c);
        }
        return out;
    }
};

}  // namespace

void DeviceServicesSetup::installChannelRightEnv()
{
    BvChannelRightEnv::install(std::make_shared<DeviceChannelRightEnv>());
}
