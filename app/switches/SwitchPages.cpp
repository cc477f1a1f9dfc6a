#include "switches/SwitchPages.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "switches/config/BvDeviceStatusPage.h"
#include "switches/config/bvDevicedetails.h"
#include "switches/config/bvRemoteSwitchSetting.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCoreApplication>

namespace {

// A refusal, not a success: the failure look.
void notAvailable(const QString &page) { Msg().setMsg(LoadStringFromID(11600).arg(page), 0, false); }

DeviceIteminfo *switchById(quint64 deviceId)
{
    for (DeviceIteminfo *d : DeviceObjectServices::registry().allDevices())
        if (d && quint64(d->ID) == deviceId)
            return d;
    return nullptr;
}

// A device that is gone by the time its page opens says so instead of opening nothing.
DeviceIteminfo *switchOrToast(quint64 deviceId, const QString &page)
{
    DeviceIteminfo *device = switchById(deviceId);
    if (!device)
        notAvailable(page);
    return device;
}

void runFrame(QWidget *content, const QString &title, QWidget *parent)
{
    Dialog_Base frame(content, title, parent, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.show();
    frame.activateWindow();
    frame.raise();
    frame.exec();
}

}  // namespace

void openSwitchDeviceStatus(quint64 deviceId, QWidget *parent)
{
    DeviceIteminfo *device = switchOrToast(deviceId, QStringLiteral("Device Status"));
    if (device)
        runFrame(new BvDeviceStatusPage(device, nullptr),
                 QCoreApplication::translate("BvDeviceStatusPage", "DeviceStatus Page"), parent);
}

void openSwitchRemoteConfig(quint64 deviceId, QWidget *parent)
{
    DeviceIteminfo *device = switchById(deviceId);
    if (!device)
        return;
    runFrame(new bvRemoteSwitchSetting(device, nullptr),
             QCoreApplication::translate("bvRemoteSwitchSetting", "Remote config"), parent);
}

void openSwitchUpgrade(quint64, QWidget *) { notAvailable(QStringLiteral("Upgrade Device")); }

void openSwitchDetails(quint64 deviceId, QWidget *parent)
{
    DeviceIteminfo *device = switchOrToast(deviceId, QStringLiteral("Device details"));
    if (!device)
        return;
    auto *details = new bvDevicedetails(true, nullptr);
    details->getDevice(device);
    details->getDevicedetails();
    runFrame(details, QCoreApplication::translate("bvDevicedetails", "Device details"), parent);
}
