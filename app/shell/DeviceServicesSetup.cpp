#include "shell/DeviceServicesSetup.h"

#include "base/XmlLanguage.h"
#include "devices/BvDeviceUpdateWidget.h"
#include "devices/DeviceIteminfo.h"
#include "sdkwrapper/devBase.h"
#include "devices/DeviceObjectPorts.h"
#include "devices/bvDoublecheckPross.h"
#include "devices/bvSingleton.h"
#include "face/FaceOperateObj.h"
#include "playback/pictures/BvPicOperateObj.h"
#include "settings/BvAppSettings.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/WebPageSetup.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDialog>


void DeviceServicesSetup::install()
{
    installChannelRightEnv();
    WebPageSetup::install();
    DeviceObjectServices &s = DeviceObjectServices::get();
    s.loginType = []() { return int(Model_ServiceLocator::bv_nLoginType); };
    BvDeviceUpdateWidget::loginModeDevice = []() { return Model_ServiceLocator::getDevForDevLogin(); };
    s.editionFlag = [](int flag) {
        const BvAppSettings *settings = BvAppSettings::instance();
        return settings && settings->isEdition(flag);
    };
    s.liveDefaultStream = []() {
        const BvAppSettings *settings = BvAppSettings::instance();
        return settings ? int(settings->liveDefaultStream.value()) : 0;
    };
    s.synchronizeNames = []() {
        const BvAppSettings *settings = BvAppSettings::instance();
        return settings && settings->synchronize.value();
    };
    s.factoryPassword = [] {
        const BvAppSettings *settings = BvAppSettings::instance();
        return settings ? settings->deviceFactoryPassword.value() : BvAppSettings::defaultDeviceFactoryPassword();
    };
    s.ddnsServer = [](bool edition) {
        const BvAppSettings *settings = BvAppSettings::instance();
        if (!settings)
            return QString();
        return edition ? settings->deviceEditionDdnsServer.value() : settings->deviceDdnsServer.value();
    };
    s.p2pTypeNames = [] {
        const BvAppSettings *settings = BvAppSettings::instance();
        return settings ? settings->deviceP2pTypes.value() : BvAppSettings::defaultDeviceP2pTypes();
    };
    s.vendorTypeNames = [] {
        const BvAppSettings *settings = BvAppSettings::instance();
        return settings ? settings->deviceVendorTypes.value() : BvAppSettings::defaultDeviceVendorTypes();
    };
    s.channelName = [](int chNo, int analogNum) { return Model_ServiceLocator::getChName(chNo, analogNum); };
    s.loadString = [](int id) { return LoadStringFromID(id); };
    s.allDevices = []() {
        BvEquipmentModel *registry = Model_ServiceLocator::getDevicesModel();
        return registry ? registry->devices() : QList<DeviceIteminfo *>();
    };
    DeviceIteminfo::installNodeHooks();
    s.p2pWatcher = []() -> QObject * { return bvSingleton<bvDoublecheckPross>::getInstance(); };
    // The picture client exists from start-up: a device's picture reply always has its receiver.
    Model_ServiceLocator::getPicOperateObj();
    s.picClient = []() -> QObject * { return static_cast<QObject *>(Model_ServiceLocator::getPicOperateObj()); };
    FaceOperateObj::installDeviceHooks();

    // The device objects' own texts and dialogs; faceHttpAnswer, updateAiConfig,
    // setListViewChannelName, modChannels and addHddAlarm stay empty until their services exist.
    DeviceObjectPorts &ports = DeviceObjectPorts::get();
    ports.sendHumanFaceParam = [](DeviceIteminfo *d, const char *text, int length) {
        devBase *conn = d ? d->conn() : nullptr;
        return conn && d->faceParamSession() ? conn->sendHumanFaceParam(d->faceParamSession(), text, length) : -1;
    };
    ports.showMessage = [](const QString &text) { Msg() << text; };
    ports.showFailure = [](const QString &text) { Msg().setMsg(text, 0, false); };
    ports.runModal = [](QWidget *w) {
        auto *dialog = qobject_cast<QDialog *>(w);
        return dialog ? dialog->exec() : 0;
    };
}
