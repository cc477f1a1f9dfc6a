#include "shell/AlarmCentreSetup.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/BvAlarmLogWriter.h"
#include "alarm/DevMsgDistributor.h"
#include "alarm/Dialog_Alarm.h"
#include "alarm/alarm_tablemodel.h"
#include "base/XmlLanguage.h"
#include "database/BvUser.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectPorts.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "preview/PreviewMap.h"
#include "preview/PreviewVideo.h"
#include "settings/BvAppSettingItem.h"
#include "settings/BvAppSettings.h"
#include "settings/BvSplashScreen.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/window/BvWindBase.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvTreeModel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QtMultimedia/QSound>

namespace {

bool treeMode() { return Model_ServiceLocator::bv_nLoginType == 0; }

DateTime nowRecord()
{
    const QDateTime t = AlarmCentreHooks::now();
    DateTime d;
    d.year = uint16_t(t.date().year());
    d.month = uint8_t(t.date().month());
    d.day = uint8_t(t.date().day());
    d.hour = uint8_t(t.time().hour());
    d.minute = uint8_t(t.time().minute());
    d.second = uint8_t(t.time().second());
    return d;
}

void installHooks()
{
    AlarmCentreHooks &h = AlarmCentreHooks::get();
    h.loginType = [] { return int(Model_ServiceLocator::bv_nLoginType); };
    h.channelsOf = [](DeviceIteminfo *dev, quint64 chNo) {
        QList<bvChannelData *> out;
        if (!treeMode()) {
            dev->getChsForDev(out, int(chNo));
        } else if (bvTreeModel *tree = Model_ServiceLocator::getGroupModel()) {
            tree->getChsForDev(quint64(dev->ID), out, int(chNo), bvTreeModel::OwnChannels);
        }
        return out;
    };
    h.previewChannelsOf = [](DeviceIteminfo *dev, qint64 chNo) {
        QList<bvChannelData *> out;
        if (!treeMode())
            dev->getChsForDev(out, int(chNo));
        else if (bvTreeModel *tree = Model_ServiceLocator::getGroupModel())
            tree->getChsForDev(quint64(dev->ID), out, int(chNo), bvTreeModel::AllChannels);
        return out;
    };
    h.channelByKey = [](quint64 key) -> bvChannelData * {
        if (!treeMode()) {
            DeviceIteminfo *dev = Model_ServiceLocator::getDevForDevLogin();
            QList<bvChannelData *> out;
            if (dev)
                dev->getChsForDev(out, int(key));
            return out.isEmpty() ? nullptr : out.first();
        }
        bvTreeModel *tree = Model_ServiceLocator::getGroupModel();
        return tree ? tree->getChForID(key) : nullptr;
    };
    h.liveVideoLoss = [](bvChannelData *c, bool lost) {
        for (PreviewVideo *v : PreviewMap::getPreviewVideo(c))
            if (v)
                v->videoLostForVideoScreen(lost);
    };
    h.livePreviewPic = [](bvChannelData *c, int code, int status) {
        for (PreviewVideo *v : PreviewMap::getPreviewVideo(c))
            if (v)
                v->updatePreviewPic(code, status);
    };
    h.currentUserId = [] {
        const BvUser *u = Model_ServiceLocator::getCurUser();
        return u ? u->ID : qint64(0);
    };
    h.splashHidden = [] {
        const BvSplashScreen *s = Model_ServiceLocator::getStartSplashScreen();
        return !s || s->isHidden();
    };
    h.soundSetting = [] {
        const BvAppSettings *s = BvAppSettings::instance();
        return s && s->alarmSound.value();
    };
    h.soundFile = [](const QString &key) {
        const QString fallback = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Alarm.WAV"));
        QSettings *s = BvAppSettingItemBase::settings();
        return s ? s->value(key, fallback).toString() : fallback;
    };
    h.playSound = [](const QString &file) -> std::function<bool()> {
        QPointer<QSound> sound = new QSound(file, QCoreApplication::instance());
        sound->play();
        return [sound]() {
            if (!sound)
                return true;
            if (!sound->isFinished())
                return false;
            sound->deleteLater();
            return true;
        };
    };
}

void installDeviceHooks()
{
    DeviceObjectServices &s = DeviceObjectServices::get();
    s.distributeAlarm = [](DeviceIteminfo *dev, int code, quint64 chNo, int state, const DateTime &t) {
        if (DevMsgDistributor *d = DevMsgDistributor::serviceInstance())
            d->distributeAlarm(dev, code, chNo, state, t);
    };
    s.insertJsonAlarmData = [](DeviceIteminfo *dev, const QByteArray &json) {
        if (DevMsgDistributor *d = DevMsgDistributor::getmsgDistributor())
            d->insertJsonAlarmData(dev, json);
    };
    s.updatePreviewDrawPic = [](DeviceIteminfo *dev, int code, quint64 chNo, int state, const DateTime &t) {
        if (DevMsgDistributor *d = DevMsgDistributor::getmsgDistributor())
            d->updatePreviewDrawPic(dev, code, chNo, state, t);
    };
    s.distributeHDDAlarm = [](DeviceIteminfo *dev, int code, int state, const DateTime &t) {
        if (DevMsgDistributor *d = DevMsgDistributor::getmsgDistributor())
            d->distributeHDDAlarm(dev, code, state, t);
    };
    s.videoLossRsp = [](DeviceIteminfo *dev, int chNo, bool lost) {
        if (DevMsgDistributor *d = DevMsgDistributor::getmsgDistributor())
            d->videoLossRsp(dev, chNo, lost);
    };
    s.urgentAlarm = [](const QStringList &row) {
        if (row.size() >= 4)
            AlarmCentreSetup::urgentAlarm(row[0], row[1], row[2], row[3]);
    };
    bvNodeEnv::get().distributeAlarm = [](DeviceIteminfo *dev, int code, quint64 chNo, int state) {
        if (DevMsgDistributor *d = DevMsgDistributor::serviceInstance())
            d->distributeAlarm(dev, code, chNo, state, nowRecord());
    };
    // A disk status: the urgent entry, its log row and, in the edition that has it, the sound.
    DeviceObjectPorts::get().addHddAlarm = [](DeviceIteminfo *dev, const QString &time, const QString &text) {
        if (!treeMode())
            return false;
        const bool shown = AlarmCentreSetup::urgentAlarm(time, dev ? dev->Name : QString(), LoadStringFromID(71), text);
        QDateTime when = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (!when.isValid())
            when = AlarmCentreHooks::now();
        BvAlarmLogWriter::addAlarmLog_dev(dev, 21, when, text);
        return shown;
    };
}

}  // namespace

namespace AlarmCentreSetup {

bool urgentAlarm(const QString &time, const QString &deviceName, const QString &type, const QString &content)
{
    if (!treeMode())
        return false;
    auto *popup = qobject_cast<Dialog_Alarm *>(BvWindBase::Alarmdialog);
    if (!popup)
        return false;
    popup->show();
    popup->raise();
    popup->inSertAlarmList({time, deviceName, type, content});
    return true;
}

void install(QObject *serviceLocator)
{
    installHooks();
    if (!DevMsgDistributor::serviceInstance())
        DevMsgDistributor::setServiceInstance(new DevMsgDistributor(serviceLocator));
    DevMsgDistributor::getmsgDistributor();
    alarm_tablemodel::getATModel();
    installDeviceHooks();
    if (BvEquipmentModel *registry = Model_ServiceLocator::getDevicesModel()) {
        registry->hooks().stopAlarmActions = [](DeviceIteminfo *dev, bool modified) {
            alarm_tablemodel::getATModel()->processDelRealDev(dev, modified);
        };
        registry->hooks().removeAlarmDev = [](DeviceIteminfo *dev) { DevMsgDistributor::removeAlarmDevEverywhere(dev); };
    }
    if (bvTreeModel *tree = Model_ServiceLocator::getGroupModel())
        tree->hooks().stopAlarmActions = [](bvChannelData *c) {
            alarm_tablemodel::getATModel()->processDelGroupChannel(c);
        };
}

}  // namespace AlarmCentreSetup
