#include "switches/SwitchPages.h"

#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "switches/config/bvRemoteSwitchSetting.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QCoreApplication>

void openSwitchRemoteConfig(quint64 deviceId, QWidget *parent)
{
    DeviceIteminfo *device = nullptr;
    for (DeviceIteminfo *d : DeviceObjectServices::registry().allDevices())
        if (d && quint64(d->ID) == deviceId)
            device = d;
    if (!device)
        return;
    auto *content = new bvRemoteSwitchSetting(device, nullptr);
    Dialog_Base frame(content, QCoreApplication::translate("bvRemoteSwitchSetting", "Remote config"), parent, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.show();
    frame.activateWindow();
    frame.raise();
    frame.exec();
}
