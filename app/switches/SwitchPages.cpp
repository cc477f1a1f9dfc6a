/*
 * Opens the dialogs of one switch, named by its device ID. Each open function looks the ID up in
 * the device registry, builds the content widget without a parent and runs it inside a Dialog_Base
 * frame on the stack, so the call returns only once the dialog is closed. The upgrade dialog has
 * one step more: its content is still used after the frame closes, to settle what becomes of
 * upgrades in progress.
 */
#include "switches/SwitchPages.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "switches/config/BvDeviceStatusPage.h"
#include "switches/config/bvDevicedetails.h"
#include "switches/config/bvRemoteSwitchSetting.h"
#include "switches/upgrade/BvDevUpgradeWidget.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCoreApplication>

namespace {

// A refusal, not a success: the failure look.
void notAvailable(const QString &page) { Msg().setMsg(LoadStringFromID(11600).arg(page), 0, false); }

// Scans the whole registry, skipping null entries; null means no device has that ID. The ID is
// widened to quint64 so both sides compare as unsigned.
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
    // Set before show(), because Qt applies a changed modality only when a window is next shown.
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
                 LoadStringFromID(10207), parent);
}

void openSwitchRemoteConfig(quint64 deviceId, QWidget *parent)
{
    DeviceIteminfo *device = switchById(deviceId);
    if (!device)
        return;
    runFrame(new bvRemoteSwitchSetting(device, nullptr),
             QCoreApplication::translate("bvRemoteSwitchSetting", "Remote config"), parent);
}

// Only Yes gives true; any other result of the dialog counts as a no.
static bool askKeepUpgrading(int running)
{
    auto *box = new Widget_ConfirmBox(
        QCoreApplication::translate("BvDevUpgradeWidget", "%1 device(s) are still upgrading. Let them finish in the "
                                                          "background? Cancel stops them.").arg(running));
    Dialog_Base frame(box, LoadStringFromID(1812), nullptr, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    return frame.exec() == Widget_ConfirmBox::Yes;
}

// Returns a reference, so a caller can put another question in place of the dialog; the
// replacement stays for the rest of the run. An empty function means nothing is asked and nothing
// is kept.
std::function<bool(int)> &switchUpgradeCloseQuestion()
{
    static std::function<bool(int)> ask = askKeepUpgrading;
    return ask;
}

void openSwitchUpgrade(quint64 deviceId, QWidget *parent)
{
    DeviceIteminfo *device = switchOrToast(deviceId, QStringLiteral("Upgrade Device"));
    if (!device)
        return;
    auto *content = new BvDevUpgradeWidget(device, nullptr);
    // The frame is built here rather than in runFrame, whose frame is gone by the time it returns:
    // closeSwitchUpgrade needs content while this frame is still in scope.
    Dialog_Base frame(content, LoadStringFromID(1812), parent, true, 0);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.show();
    frame.activateWindow();
    frame.raise();
    frame.exec();
    closeSwitchUpgrade(content);
}

void closeSwitchUpgrade(BvDevUpgradeWidget *content)
{
    // A running upgrade is not cut by closing: the operator says whether it goes on.
    const int running = content->runningCount();
    // The order matters: with nothing running no question appears, and the rows are released to
    // the keeper only after a true answer.
    if (running > 0 && switchUpgradeCloseQuestion() && switchUpgradeCloseQuestion()(running))
        BvSubDevKeeper::keep(content->releaseRows());
}

void openSwitchDetails(quint64 deviceId, QWidget *parent)
{
    DeviceIteminfo *device = switchOrToast(deviceId, QStringLiteral("Device details"));
    if (!device)
        return;
    auto *details = new bvDevicedetails(true, nullptr);
    // The device is handed over first, as getDevicedetails takes none of its own.
    details->getDevice(device);
    details->getDevicedetails();
    runFrame(details, QCoreApplication::translate("bvDevicedetails", "Device details"), parent);
}
