// The page of this module: device management, acting on the host's device registry.
#include "base/BvPageDescriptor.h"
#include "devicemanage/BvEquipmentmanagement.h"
#include "users/BvCurUserRight.h"

namespace {

QWidget *makeDeviceManagement(QWidget *parent, BvPageHost &host)
{
    return new BvEquipmentmanagement(parent, host.deviceRegistry());
}

}  // namespace

BvPageList bvPages_devicemanage()
{
    return {
        {6, "Device_Management", "home/Header/DeviceTab", 919, &makeDeviceManagement,
         &BvCurUserRight::isPermissionDevice, nullptr, {"m_pBtnDeviceManege", 919, "home/controlPanel/07_Device", 1, 0},
         663},
    };
}
