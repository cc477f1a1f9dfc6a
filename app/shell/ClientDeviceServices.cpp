#include "shell/ClientDeviceServices.h"

#include "base/XmlLanguage.h"
#include "database/bvgroupChTable.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceUpgradePrompt.h"
#include "devices/bvDoublecheckPross.h"
#include "devices/bvSingleton.h"
#include "playback/pictures/BvPicOperateObj.h"
#include "sdkwrapper/devBase.h"
#include "settings/BvAppSettings.h"
#include "shell/AlarmCentreSetup.h"
#include "shell/Model_ServiceLocator.h"
#include "switches/bvEventHandlingModel.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/messages/Model_MsgHelper.h"


// ---- settings

bool ClientDeviceSettings::editionFlag(int flag)
{
    const BvAppSettings *settings = BvAppSettings::instance();
    return settings && settings->isEdition(flag);
}

int ClientDeviceSettings::loginType() { return int(Model_ServiceLocator::bv_nLoginType); }

QString ClientDeviceSettings::channelName(int chNo, int analogNum)
{
    return Model_ServiceLocator::getChName(chNo, analogNum);
}

int ClientDeviceSettings::liveDefaultStream()
{
    const BvAppSettings *settings = BvAppSettings::instance();
    return settings ? int(settings->liveDefaultStream.value()) : 0;
}

QString ClientDeviceSettings::loadString(int id) { return LoadStringFromID(id); }

bool ClientDeviceSettings::synchronizeNames()
{
    const BvAppSettings *settings = BvAppSettings::instance();
    return settings && settings->synchronize.value();
}

QString ClientDeviceSettings::factoryPassword()
{
    const BvAppSettings *settings = BvAppSettings::instance();
    return settings ? settings->deviceFactoryPassword.value() : BvAppSettings::defaultDeviceFactoryPassword();
}

QString ClientDeviceSettings::ddnsServer(bool edition)
{
    const BvAppSettings *settings = BvAppSettings::instance();
    if (!settings)
        return QString();
    return edition ? settings->deviceEditionDdnsServer.value() : settings->deviceDdnsServer.value();
}

QStringList ClientDeviceSettings::p2pTypeNames()
{
    const BvAppSettings *settings = BvAppSettings::instance();
    return settings ? settings->deviceP2pTypes.value() : BvAppSettings::defaultDeviceP2pTypes();
}

QStringList ClientDeviceSettings::vendorTypeNames()
{
    const BvAppSettings *settings = BvAppSettings::instance();
    return settings ? settings->deviceVendorTypes.value() : BvAppSettings::defaultDeviceVendorTypes();
}

void ClientDeviceSettings::install()
{
    static ClientDeviceSettings settings;
    if (!DeviceObjectServices::settingsInstalled())
        DeviceObjectServices::install(&settings);
}

// ---- shell

// The device page will show its waiting dialog; until then a login shows none.
QWidget *ClientDeviceShell::makeWaitingDialog(QWidget *) { return nullptr; }

QWidget *ClientDeviceShell::showCheckWaiting(std::function<void()> cancel)
{
    return WaitingDialog::showModeless(std::move(cancel));
}

void ClientDeviceShell::endWaiting(QWidget *dialog) { WaitingDialog::end(dialog); }

QObject *ClientDeviceShell::p2pWatcher() { return bvSingleton<bvDoublecheckPross>::getInstance(); }

QObject *ClientDeviceShell::picClient() { return static_cast<QObject *>(Model_ServiceLocator::getPicOperateObj()); }

void ClientDeviceShell::stopAlarmRecordForLogout(DeviceIteminfo *dev)
{
    AlarmCentreSetup::stopAlarmRecordForLogout(dev);
}

void ClientDeviceShell::switchAlarmEvent(DeviceIteminfo *dev, const QJsonObject &report)
{
    bvEventHandlingModel::instance()->AnalysisAlarmEvent(dev, report);
}

int ClientDeviceShell::sendHumanFaceParam(DeviceIteminfo *dev, const char *text, int length)
{
    devBase *conn = dev ? dev->conn() : nullptr;
    return conn && dev->faceParamSession() ? conn->sendHumanFaceParam(dev->faceParamSession(), text, length) : -1;
}

void ClientDeviceShell::showMessage(const QString &text) { Msg() << text; }

void ClientDeviceShell::showFailure(const QString &text) { Msg().setMsg(text, 0, false); }

void ClientDeviceShell::showUpgradePrompt(DeviceIteminfo *dev, const DeviceUpgradePrompt &prompt)
{
    DeviceUpgradeDialog dialog(dev, prompt);
    dialog.dialog()->exec();
}

// Names read from the device are stored with the channel rows, or the next start shows the old ones.
void ClientDeviceShell::modChannels(DeviceIteminfo *dev, const QList<bvChannelData *> &channels)
{
    QList<bvChannelData *> rows = channels;
    if (!rows.isEmpty())
        bvgroupChTable().modChannels(rows, dev);
}

// The AI and face pages refresh their device lists on the tree's signal.
void ClientDeviceShell::updateAiConfig()
{
    if (bvTreeModel *tree = bvTreeServices::treeModel())
        emit tree->UpdataConfig();
}

void ClientDeviceShell::install()
{
    static ClientDeviceShell shell;
    // The picture client exists from start-up: a device's picture reply always has its receiver.
    Model_ServiceLocator::getPicOperateObj();
    DeviceObjectServices::install(&shell);
}
