#include "shell/DeviceServicesSetup.h"

#include "devices/BvDeviceUpdateWidget.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "faceconfig/FaceAlarmMenu.h"
#include "shell/ClientDeviceServices.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/WebPageSetup.h"


void DeviceServicesSetup::install()
{
    installChannelRightEnv();
    WebPageSetup::install();
    ClientDeviceSettings::install();
    BvDeviceUpdateWidget::loginModeDevice = []() { return Model_ServiceLocator::getDevForDevLogin(); };
    DeviceIteminfo::installNodeHooks();
    ClientDeviceShell::install();
    FaceOperateObj::installDeviceHooks();
    FaceAlarmMenu::install();
}
