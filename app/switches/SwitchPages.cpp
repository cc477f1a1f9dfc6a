#include "switches/SwitchPages.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "switches/config/bvRemoteSwitchSetting.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCoreApplication>

namespace {

// A refusal, not a success: the failure look.
void notAvailable(const QString &page) { Msg().setMsg(LoadStringFromID(11600).arg(page), 0, false); }

}  // namespace

void openSwitchDeviceStatus(quint64, QWidget *) { notAvailable(QStringLiteral("Device Status")); }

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

void openSwitchUpgrade(quint64, QWidget *) { notAvailable(QStringLiteral("Upgrade Device")); }

void openSwitchDetails(quint64, QWidget *) { notAvailable(QStringLiteral("Device details")); }
