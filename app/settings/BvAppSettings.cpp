#include "settings/BvAppSettings.h"

#include "settings/GlobalArg.h"
#include "settings/ProcessValue.h"
#include "utils/CredentialTransform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

struct SettingsObjectTag;

// Makes the folder when missing; true when it had to be made. Failures are not reported:
// the path stays the default and later writes into it fail where they happen.
bool makeIfMissing(const QString &path)
{
    QDir dir(path);
    if (dir.exists())
        return false;
    QDir().mkpath(path);
    return true;
}

// A kind folder ("picture", "video") gets its three sub-folders only when it was itself missing.
void makeWithChildren(const QString &path, const QStringList &children)
{
    if (!makeIfMissing(path))
        return;
    for (const QString &child : children)
        QDir().mkpath(path + QLatin1Char('/') + child);
}

const QStringList &captureChildren()
{
    static const QStringList names{QStringLiteral("Manual Capture"), QStringLiteral("Alarm Capture"),
                                   QStringLiteral("Download Capture")};
    return names;
}

const QStringList &recordChildren()
{
    static const QStringList names{QStringLiteral("Manual Record"), QStringLiteral("Alarm Record"),
                                   QStringLiteral("Download Record")};
    return names;
}

QString executableFolderWithSlash()
{
    const QString app = QCoreApplication::applicationFilePath();
    const int slash = app.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? app.left(slash + 1) : QString();
}

}  // namespace

BvAppSettings *BvAppSettings::instance() { return ProcessValue<BvAppSettings, SettingsObjectTag>::get(); }

QString BvAppSettings::fileName()
{
    QSettings *s = BvAppSettingItemBase::settings();
    if (!s)
        return QString();
    // The file's own name even when a cleaned copy of it is read: what lies beside it is found there.
    const QVariant source = s->property("bvSourceFile");
    return source.isValid() ? source.toString() : s->fileName();
}

void BvAppSettings::sync()
{
    if (QSettings *s = BvAppSettingItemBase::settings()) {
        s->sync();
        // Owner only, also when the file was widened by hand while the client ran.
        QFile::setPermissions(fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

BvAppSettings::BvAppSettings()
{
    layOutDataFolders();
    setItems();
}

void BvAppSettings::layOutDataFolders()
{
    const QString *program = GlobalArg::programName();
    m_dataFolder = QDir::homePath() + QLatin1Char('/') + (program ? *program : QString());
    makeIfMissing(m_dataFolder);
    // Pictures, recordings, pins and lists lie below: no other local user may look inside,
    // also when an older run left the folder open.
    QFile::setPermissions(m_dataFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    makeWithChildren(m_dataFolder + QStringLiteral("/picture"), captureChildren());
    makeWithChildren(m_dataFolder + QStringLiteral("/video"), recordChildren());
    for (const char *name : {"config", "log", "alarmConfig", "facePicChche"})
        makeIfMissing(m_dataFolder + QLatin1Char('/') + QLatin1String(name));
    makeIfMissing(m_dataFolder + QStringLiteral("/device"));
    makeWithChildren(m_dataFolder + QStringLiteral("/device/picture"), captureChildren());
    makeWithChildren(m_dataFolder + QStringLiteral("/device/video"), recordChildren());
}

void BvAppSettings::setItems()
{
    const QString d = m_dataFolder + QLatin1Char('/');
    deviceVideo.set(QStringLiteral("file-device/video"), d + QStringLiteral("device/video"));
    devicePicture.set(QStringLiteral("file-device/picture"), d + QStringLiteral("device/picture"));
    versionItem.set(QStringLiteral("function-customize/version"), QStringLiteral("v1.0.0"));
    alarmSound.set(QStringLiteral("function-customize/AlarmSound"), false);
    languageMask.set(QStringLiteral("function-customize/LanguageMask"), 1u);
    languageCurrent.set(QStringLiteral("function-customize/LanguageCurrent"), 1u);
    languageDefault.set(QStringLiteral("function-customize/LanguageDefault"), 1u);
    twoLevelPermission.set(QStringLiteral("function-customize/two_level_permission"), false);
    autoCreateSuper.set(QStringLiteral("function-customize/auto_create_super"), false);
    picture.set(QStringLiteral("file/picture"), d + QStringLiteral("picture"));
    video.set(QStringLiteral("file/video"), d + QStringLiteral("video"));
    report.set(QStringLiteral("file/report"), d + QStringLiteral("report"));
    log.set(QStringLiteral("file/log"), d + QStringLiteral("log"));
    fullScreen.set(QStringLiteral("mainwindow/fullscreen"), false);
    mainWindowSize.set(QStringLiteral("mainwindow/size"), QSize(1024, 768));
    logKeepingTime.set(QStringLiteral("gen/logkeepingtime"), 0);
    facePicCacheFolder = d + QStringLiteral("facePicChche");
    recordType.set(QStringLiteral("file/RecordType"), 2);
    hotkeyRecordType.set(QStringLiteral("hotkey/RecordType"), 12);
    hotkeyOpenPreview.set(QStringLiteral("hotkey/OpenPreview"), 13);
    hotkeyOpenPlayBack.set(QStringLiteral("hotkey/OpenPlayBack"), 14);
    hotkeyOpenSystem.set(QStringLiteral("hotkey/OpenSystem"), 15);
    hotkeyOpenEvent.set(QStringLiteral("hotkey/OpenEvent"), 16);
    hotkeyOpenMoniton.set(QStringLiteral("hotkey/OpenMoniton"), 17);
    hotkeyOpenEquipment.set(QStringLiteral("hotkey/OpenEquipment"), 18);
    hotkeyLockScreen.set(QStringLiteral("hotkey/LockScreen"), 32);
    hotkeySwitchUser.set(QStringLiteral("hotkey/SwitchUser"), 20);
    hotkeyAlarmSound.set(QStringLiteral("hotkey/AlarmSound"), 21);
    hotkeyLocalRecord.set(QStringLiteral("hotkey/LocalRecord"), 22);
    captureType.set(QStringLiteral("file/CaptureType"), 2);
    autoLoginUserName.set(QStringLiteral("autoLogin/username"), QString());
    enableMultiSound.set(QStringLiteral("gen/enablemultisound"), false);
    autoOpenSound.set(QStringLiteral("gen/autoopensound"), false);
    maxSize.set(QStringLiteral("file/MaxSize"), 0);
    sceneAttendanceDevice.set(QStringLiteral("deviceid/sceneAttendance"), ~qulonglong(0));
    switchLevel.set(QStringLiteral("switch/level"), 0);
    switchRoot.set(QStringLiteral("switch/root"), QString());

    const QString alarmWav = executableFolderWithSlash() + QStringLiteral("Alarm.WAV");
    autoLogin.set(QStringLiteral("gen/autologin"), false);
    liveViewStatus.set(QStringLiteral("gen/liveviewstatus"), true);
    autoLive.set(QStringLiteral("gen/autolive"), false);
    autoSwitch.set(QStringLiteral("gen/autoswitch"), true);
    subStream.set(QStringLiteral("gen/substream"), false);
    autoStart.set(QStringLiteral("gen/autostart"), false);
    const char *soundKeys[] = {"motiondetection", "persondetection", "videoexception", "alarminput",
                               "deviceexception", "pirexception", "offlineexception", "pidexception",
                               "pdexception", "fdexception", "lcdexception", "sodexception",
                               "ccexception", "cdexception", "qdexception", "lpdexception",
                               "rsdexception", "sdexception", "pvdexception", "adexception"};
    const QList<BvAppSettingItem<QString> *> sounds = soundItems();
    for (int i = 0; i < sounds.size(); ++i)
        sounds[i]->set(QStringLiteral("sound/") + QLatin1String(soundKeys[i]), alarmWav);
    diskFree.set(QStringLiteral("file/DiskFree"), 600);
    isSetDiskFree.set(QStringLiteral("file/IsSetDiskFree"), true);
    screenSwitchInterval.set(QStringLiteral("screenAutoSwitch/interval"), 1);
    screenSwitchForceSync.set(QStringLiteral("screenAutoSwitch/forceSync"), false);
    screenSwitchIsOn.set(QStringLiteral("screenAutoSwitch/isOn"), false);
    alarmSubscribedDevices.set(QStringLiteral("alarmSubscribedDevice/values"), QVariantList());
    localRecordSaveIsCover.set(QStringLiteral("localRecord/saveIsCover"), true);
    localRecordAutoCover.set(QStringLiteral("localRecord/autoCover"), true);
    localRecordDurationDays.set(QStringLiteral("localRecord/durationDays"), 30);
    localRecordOverwriteIndex.set(QStringLiteral("localRecord/overwriteIndex"), 0);
    privacy.set(QStringLiteral("function-customize/Privacy"), false);
    liveDefaultStream.set(QStringLiteral("gen/liveDefaultStream"), 1);
    gpuNumber.set(QStringLiteral("gen/gpunumber"), 0);
    alarmPopup.set(QStringLiteral("function-customize/AlarmPopup"), false);
    lastLoginType.set(QStringLiteral("Login/LastLoginType"), false);
    synchronize.set(QStringLiteral("gen/synchronize"), false);
    credentialKey.set(QString::fromLatin1(CredentialTransform::SettingsKey),
                      QString::fromLatin1(CredentialTransform::defaultKey().toHex()));
    deviceFactoryPassword.set(QStringLiteral("device/factoryPassword"), defaultDeviceFactoryPassword());
    deviceDdnsServer.set(QStringLiteral("device/ddnsServer"), QString());
    deviceEditionDdnsServer.set(QStringLiteral("device/editionDdnsServer"), QString());
    deviceP2pTypes.set(QStringLiteral("device/p2pTypes"), defaultDeviceP2pTypes());
    deviceVendorTypes.set(QStringLiteral("device/vendorTypes"), defaultDeviceVendorTypes());
    deviceP2pExchangeServer.set(QStringLiteral("device/p2pExchangeServer"), QString());
}

QString BvAppSettings::defaultDeviceFactoryPassword() { return QStringLiteral("53817462"); }

QStringList BvAppSettings::defaultDeviceP2pTypes()
{
    // Index = a device's LoginType: 0 by address, 1 the family's P2P ID, then further services.
    return {QStringLiteral("ip"),     QStringLiteral("id"),          QStringLiteral("tutk"),
            QStringLiteral("tarvo"),  QStringLiteral("qj"),          QStringLiteral("bvqj"),
            QStringLiteral("tellomir v2"), QStringLiteral("kirsona"), QStringLiteral("dovix ur"),
            QStringLiteral("nosk"),   QStringLiteral("ddns"),        QStringLiteral("bv")};
}

QStringList BvAppSettings::defaultDeviceVendorTypes()
{
    return {QStringLiteral("default"), QStringLiteral("oem1"), QStringLiteral("oem2"),
            QStringLiteral("oem3"),    QStringLiteral("oem4"), QStringLiteral("oem5"),
            QStringLiteral("oem6"),    QStringLiteral("oem7"), QStringLiteral("oem8")};
}

QList<BvAppSettingItem<QString> *> BvAppSettings::soundItems()
{
    return {&soundMotionDetection, &soundPersonDetection, &soundVideoException, &soundAlarmInput,
            &soundDeviceException, &soundPirException,    &soundOfflineException, &soundPidException,
            &soundPdException,     &soundFdException,     &soundLcdException,   &soundSodException,
            &soundCcException,     &soundCdException,     &soundQdException,    &soundLpdException,
            &soundRsdException,    &soundSdException,     &soundPvdException,   &soundAdException};
}

void BvAppSettings::InitCampany(const QString &company, const QString &ver, bool alarmSoundOn,
                                bool complete)
{
    if (const EditionEntry *e = Editions::find(company)) {
        for (int flag : {e->flag, e->secondFlag}) {
            if (flag >= EditionFlag::kFirst && flag <= EditionFlag::kLast) {
                edition[flag] = true;
                applyEditionEffects(flag);
            }
        }
        if (e->fishEye)
            edition[EditionFlag::kFishEye] = true;
    }
    companyName = company;
    version = ver;
    // Written back so that the key always exists after start-up and keeps the user's choice.
    alarmSound.setValue(alarmSoundOn);
    completeVersion = complete;
}

void BvAppSettings::applyEditionEffects(int flag)
{
    switch (flag) {
    case EditionFlag::kExtraMultiSound:
        enableMultiSound.setValue(true);
        break;
    case EditionFlag::kLiveViewStatusOff:
        liveViewStatus.setValue(false);
        break;
    case EditionFlag::kVintor:
        if (int *wnd = GlobalArg::supportPlayBackWnd())
            *wnd = 4;
        break;
    case EditionFlag::kFirstGrey:
        languageDefault.defaultValue = 4096;
        languageDefault.setValue(4096);
        break;
    case EditionFlag::kCaptureJpeg:
        captureType.defaultValue = 0;
        break;
    default:
        break;
    }
}

QString BvAppSettings::getCapturePath(int loginType) const
{
    return loginType != 0 ? devicePicture.value() : picture.value();
}

QString BvAppSettings::getRecordPath(int loginType) const
{
    return loginType != 0 ? deviceVideo.value() : video.value();
}
