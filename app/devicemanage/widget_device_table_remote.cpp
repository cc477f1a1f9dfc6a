// The device list's settings button.
#include "devicemanage/widget_device_table.h"

#include "devicemanage/onvif/bvRemoteParameterSetting.h"
#include "devices/DeviceIteminfo.h"
#include "sdkwrapper/devBase.h"
#include "tree/BvEquipmentModel.h"

void widget_device_table::remoteSettings(int row)
{
    if (m_configWindow) {
        // Asking again, for any device, brings the open window forward unchanged.
        m_configWindow->showNormal();
        m_configWindow->raise();
        m_configWindow->activateWindow();
        return;
    }
    DeviceIteminfo *device = m_model ? m_model->getDeviceByRow(row) : nullptr;
    if (!device || !device->m_bLogined || !device->conn() || device->FactoryType != 3)
        return;
    auto *window = new bvRemoteParameterSetting(nullptr);
    m_configWindow = window;
    window->setCurDevice(device);
    window->show();
}
