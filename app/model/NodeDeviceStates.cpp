#include "model/NodeDeviceStates.h"

namespace {

class NeutralStates final : public NodeDeviceStates
{
public:
    int connectState(DeviceIteminfo *) override { return 1; }
    bool isOnline(DeviceIteminfo *) override { return false; }
    int chState(DeviceIteminfo *, int) override { return -1; }
    int recordState(DeviceIteminfo *, int) override { return 0; }
    int smartState(DeviceIteminfo *, int) override { return -1; }
    bool supportsVehicle(DeviceIteminfo *) override { return false; }
    void writeChannelName(DeviceIteminfo *, bvChannelData *) override {}
    void stopRecordSearch(DeviceIteminfo *, void *) override {}
};

NodeDeviceStates *s_installed = nullptr;

}  // namespace

NodeDeviceStates &NodeDeviceStates::get()
{
    static NeutralStates neutral;
    return s_installed ? *s_installed : neutral;
}

void NodeDeviceStates::install(NodeDeviceStates *states) { s_installed = states; }

bool NodeDeviceStates::installed() { return s_installed != nullptr; }
