/*
 * Connects the alarm centre to the rest of the client by filling tables of callbacks, through
 * which alarm code reaches the tree, live windows, session, settings and recorders. install() sets
 * the general hooks and the distributor first, then creates the recorder, downloader and popup;
 * the first two report their results to the alarm table by signal. These three objects belong to
 * the owner passed in and are held in file-wide QPointers, which turn null when the object dies,
 * so the callbacks test them. Removal runs the other way: registry and tree hooks stop running
 * jobs and then tell the table.
 */
#include "shell/AlarmCentreSetup.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/AlarmDeviceHooks.h"
#include "alarm/DevMsgDistributor.h"
#include "alarm/Dialog_Alarm.h"
#include "alarm/alarm_tablemodel.h"
#include "alarm/alarm_widget.h"
#include "database/BvUser.h"
#include "devices/DeviceIteminfo.h"
#include "localrecord/BvAlarmRecordRequests.h"
#include "localrecord/BvLocalRecordService.h"
#include "localrecord/FileSearch.h"
#include "localrecord/alarmDownloadRec.h"
#include "logpage/BvRemoteLogObj.h"
#include "alarm/alarm_modelitem.h"
#include "localrecord/Widget_Menu_OpenPicture.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "base/XmlLanguage.h"
#include "model/bvNodeEnv.h"
#include "model/bvChannelData.h"
#include "preview/AlarmPopupWindow.h"
#include "videowindow/PreviewMap.h"
#include "videowindow/PreviewVideo.h"
#include "settings/BvAppSettingItem.h"
#include "settings/BvAppSettings.h"
#include "settings/BvSplashScreen.h"
#include "shell/MainWindow.h"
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

// With login type 0 channels are looked up in the group tree; with any other type the device
// object itself is asked.
bool treeMode() { return Model_ServiceLocator::bv_nLoginType == 0; }

void installHooks()
{
    AlarmCentreHooks &h = AlarmCentreHooks::get();
    h.loginType = [] { return int(Model_ServiceLocator::bv_nLoginType); };
    h.channelsOf = [](DeviceIteminfo *dev, quint64 chNo) {
        QList<bvChannelData *> out;
        if (!treeMode()) {
            dev->getChsForDev(out, int(chNo));
        } else if (bvTreeModel *tree = Model_ServiceLocator::getGroupModel()) {
            // OwnChannels here against AllChannels in previewChannelsOf is the only difference
            // between the two hooks. Without a tree both return an empty list.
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
    // The key is read differently by mode: the tree searches for it as a channel id, while outside
    // tree mode it is handed to the login device as a channel number and the first hit is taken.
    // The result is null when there is no tree, no login device or no hit on that device.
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
    // The map can give several windows for one channel, so each non-null one is told.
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
    // With no current user the id is 0.
    h.currentUserId = [] {
        const BvUser *u = Model_ServiceLocator::getCurUser();
        return u ? u->ID : qint64(0);
    };
    // A missing splash screen counts as hidden.
    h.splashHidden = [] {
        const BvSplashScreen *s = Model_ServiceLocator::getStartSplashScreen();
        return !s || s->isHidden();
    };
    h.soundSetting = [] {
        const BvAppSettings *s = BvAppSettings::instance();
        return s && s->alarmSound.value();
    };
    // Falls back to Alarm.WAV beside the executable when there is no settings store, or when the
    // key is absent or its value empty.
    h.soundFile = [](const QString &key) {
        const QString fallback = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Alarm.WAV"));
        QSettings *s = BvAppSettingItemBase::settings();
        const QString file = s ? s->value(key).toString() : QString();
        return file.isEmpty() ? fallback : file;
    };
    h.operationText = [](int operation) { return BvRemoteLogObj::getOpert(operation); };
    // Starts the sound and returns a function to poll: false while it plays, true once it has
    // ended. The poll that finds the end also schedules the deletion, so a sound that is not
    // polled stays until the application object deletes it. Once the object is gone the QPointer
    // is null and the answer is still true.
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

QPointer<BvAlarmRecordRequests> s_alarmRecorder;
QPointer<AlarmPopupWindow> s_alarmPopup;
QPointer<alarmDownloadRec> s_alarmDownload;

// Gives the connection only while the connect flag is 0; an unknown device or another flag value
// gives null. The downloader receives this function and not a handle, so it can ask for the
// current one by device id.
devBase *loggedInHandle(quint64 devId)
{
    DeviceIteminfo *dev = NodeRegistry::get().deviceById(devId);
    return dev && dev->m_nConnectFlag == 0 ? dev->conn() : nullptr;
}

// Linked recording (the local recorder's alarm job) and snapshots.
void installLinkedActions(QObject *owner)
{
    // The local recorder records the linked channel in its save paths.
    BvLocalRecordService *service = BvLocalRecordService::instance();
    // Created even when there is no local record service; its recorder is then null.
    s_alarmRecorder = new BvAlarmRecordRequests(service ? service->recorder() : nullptr, owner);
    // An HTTP-API device's clock (the others stamp the file's frames with theirs): asked when a
    // file begins and when it ends, never waited for.
    s_alarmRecorder->setDeviceTime([](quint64 devId, BvAlarmRecordRequests::TimeAnswer answer) {
        // The device is looked up by id at each request, so no device pointer is held between the
        // beginning and the end of a file.
        BvAlarmRecordRequests::askHttpDeviceTime(NodeRegistry::get().deviceById(devId), std::move(answer));
    });
    QObject::connect(s_alarmRecorder.data(), &BvAlarmRecordRequests::recordResult, alarm_tablemodel::getATModel(),
                     &alarm_tablemodel::setRecordResult);
    QObject::connect(s_alarmRecorder.data(), &BvAlarmRecordRequests::recordLost, alarm_tablemodel::getATModel(),
                     &alarm_tablemodel::setRecordLost);
    AlarmCentreHooks &h = AlarmCentreHooks::get();
    // Captures nothing and goes through the file-wide pointer, so a call after the recorder is
    // destroyed does nothing.
    h.alarmRecord = [](bvChannelData *ch, int kind, quint64 entryId) {
        if (s_alarmRecorder)
            s_alarmRecorder->record(ch, kind, entryId);
    };
    // The edition whose devices record the channels themselves downloads their recording of
    // an ended alarm instead of recording it locally.
    s_alarmDownload = new alarmDownloadRec(&loggedInHandle, owner);
    s_alarmDownload->setFileName([](const bvChannelData *ch, const QDateTime &begin) {
        return FileSearch::getDownloadFileName(begin, ch);
    });
    // Downloads report to the same slot as local recordings, so the table handles both alike.
    QObject::connect(s_alarmDownload.data(), &alarmDownloadRec::downloadResult, alarm_tablemodel::getATModel(),
                     &alarm_tablemodel::setRecordResult);
    // The tests run from left to right: without settings, or in an edition other than 81, the
    // answer is false and the channel's device is not examined.
    h.deviceRecordsChannel = [](bvChannelData *ch) {
        const BvAppSettings *s = BvAppSettings::instance();
        return s && s->isEdition(81) && alarmDownloadRec::deviceRecords(ch);
    };
    h.alarmDownload = [](bvChannelData *ch, const QDateTime &begin, const QDateTime &end, quint64 entryId) {
        // The alarm type is taken from the table's entry. If that entry no longer exists, type 0
        // is passed and the download is started all the same.
        const alarm_modelitem *e = alarm_tablemodel::getATModel()->entry(entryId);
        if (s_alarmDownload)
            s_alarmDownload->startDownload(ch, begin, end, entryId, e ? int(e->type) : 0);
    };
    h.alarmCaptureFile = [](bvChannelData *ch) {
        return FileSearch::getCaptureFileName(QDateTime::currentDateTime(), ch, FileSearch::AlarmCapture, true, false);
    };
    s_alarmPopup = new AlarmPopupWindow(owner);
    h.alarmPopup = [](bvChannelData *ch, quint64, int kind, const QDateTime &time) {
        if (s_alarmPopup)
            s_alarmPopup->processAlarmPopup(ch, kind, time);
    };
    // Read from the distributor at each call, so a changed switch counts from the next alarm on;
    // without a distributor the popup is off.
    h.popupSwitch = [] {
        const DevMsgDistributor *d = DevMsgDistributor::serviceInstance();
        return d && d->alarmPopupSwitch();
    };
}

}  // namespace

namespace AlarmCentreSetup {

// The recorder gets the same stopDevice() as for a deleted device, but the downloader has separate
// calls for logout and deletion, so the two must not be swapped. A null device is ignored.
void stopAlarmRecordForLogout(DeviceIteminfo *dev)
{
    if (s_alarmRecorder && dev)
        s_alarmRecorder->stopDevice(quint64(dev->ID));
    if (s_alarmDownload && dev)
        s_alarmDownload->StopAlarmRecordForLogout(quint64(dev->ID));
}

// The entry is refused with false outside tree mode, and also when Alarmdialog is null or not a
// Dialog_Alarm, since qobject_cast gives null for both. Otherwise the dialog is shown and raised
// before the entry is added.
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
    // A distributor that is already set is kept; a new one, owned by the service locator, is made
    // only when there is none.
    if (!DevMsgDistributor::serviceInstance())
        DevMsgDistributor::setServiceInstance(new DevMsgDistributor(serviceLocator));
    DevMsgDistributor::getmsgDistributor();
    alarm_tablemodel::getATModel();
    AlarmDeviceHooks::install([](const EagerAlarm &a) {
        return AlarmCentreSetup::urgentAlarm(a.time, a.deviceName, a.type, a.content);
    });
    installLinkedActions(serviceLocator);
    if (BvEquipmentModel *registry = Model_ServiceLocator::getDevicesModel()) {
        // The modified flag separates a changed device from a removed one. When it is true,
        // recordings and downloads go on; when false, both are stopped for this device. The popup
        // and the table are told in either case and receive the flag, the table last.
        registry->hooks().stopAlarmActions = [](DeviceIteminfo *dev, bool modified) {
            if (s_alarmRecorder && !modified)
                s_alarmRecorder->stopDevice(quint64(dev->ID));
            if (s_alarmDownload && !modified)
                s_alarmDownload->StopAlarmRecordForDelDev(quint64(dev->ID));
            // The popup works by channel, so the device is first expanded into its channels
            // through the group tree; without a tree no channel is closed.
            if (s_alarmPopup)
                if (bvTreeModel *tree = Model_ServiceLocator::getGroupModel())
                    for (bvChannelData *c : tree->getChannelbyDevID(quint64(dev->ID)))
                        s_alarmPopup->closeChannel(c, modified);
            alarm_tablemodel::getATModel()->processDelRealDev(dev, modified);
        };
        registry->hooks().removeAlarmDev = [](DeviceIteminfo *dev) { DevMsgDistributor::removeAlarmDevEverywhere(dev); };
    }
    // The live windows' person-detection sound follows the bar's sound switch.
    PreviewVideo::alarmSoundSwitch() = [] {
        // Asked anew at each call; without a distributor the sound counts as off.
        const DevMsgDistributor *d = DevMsgDistributor::serviceInstance();
        return d && d->getAlarmSoundSwitch();
    };
    // A row's snapshot cell opens the picture viewer; its record cell the recording.
    alarm_widget::openPicture() = [](QWidget *parent, const QString &path) {
        auto *viewer = new Widget_Menu_OpenPicture;
        auto *frame = new Dialog_Base(viewer, LoadStringFromID(168), parent);
        // No pointer to the frame is kept: it deletes itself when closed, and being non-modal it
        // lets several pictures stay open side by side.
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->setModal(false);
        // Sized to the viewer: its picture area alone is 800 x 600.
        viewer->openNewPicture(path);
        frame->show();
    };
    // A recording of the list plays in the local video player.
    alarm_widget::openVideo() = [](const QString &path) { MainWindow::openVideo(path); };
    // Removal of a single channel follows the same order as for a device, but by channel id. There
    // is no modified case here, so the jobs are stopped each time and the popup gets false. The
    // hook is set only if the tree already exists when install() runs.
    if (bvTreeModel *tree = Model_ServiceLocator::getGroupModel())
        tree->hooks().stopAlarmActions = [](bvChannelData *c) {
            if (s_alarmRecorder)
                s_alarmRecorder->stopChannel(c->m_id);
            if (s_alarmDownload)
                s_alarmDownload->StopAlarmRecordForDelChannel(c->m_id);
            if (s_alarmPopup)
                s_alarmPopup->closeChannel(c, false);
            alarm_tablemodel::getATModel()->processDelGroupChannel(c);
        };
}

}  // namespace AlarmCentreSetup
