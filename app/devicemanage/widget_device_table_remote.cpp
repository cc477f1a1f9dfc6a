// The device list's settings window of ONVIF cameras.
#include "devicemanage/widget_device_table.h"

#include "devicemanage/onvif/bvRemoteParameterSetting.h"
#include "devices/DeviceIteminfo.h"
#include "widgets/dialogs/WindowChrome.h"

// Login flag and connection are both required, but ONVIF itself is not tested here. The window is
// created without a Qt parent, and the device is set before it is shown.
QWidget *widget_device_table::openOnvifSettings(DeviceIteminfo *device)
{
    if (!device || !device->m_bLogined || !device->conn())
        return nullptr;
    auto *window = new bvRemoteParameterSetting(nullptr);
    window->setCurDevice(device);
    WindowChrome::install(window);
    WindowChrome::placeOver(window, this);
    window->show();
    return window;
}
