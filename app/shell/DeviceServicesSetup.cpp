#include "shell/DeviceServicesSetup.h"

#include "attendance/AttendanceServices.h"
#include "base/XmlLanguage.h"
#include "devices/BvDeviceUpdateWidget.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "faceconfig/FaceAlarmMenu.h"
#include "faceui/BvFaceDetailinfoObj.h"
#include "shell/ClientDeviceServices.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/WebPageSetup.h"
#include "widgets/dialogs/Dialog_Base.h"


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
    // The attendance calculation's details control shows the person in the face pages' dialog.
    AttendanceServices::setDetailsHook([](BvPersonData *person) {
        Dialog_Base frame(new BvFaceDetailinfoObj(person, nullptr), LoadStringFromID(1011), nullptr);
        frame.exec();
    });
}
