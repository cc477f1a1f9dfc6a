#pragma once
// The one settings object of the process: every key of the settings file with its type and
// default, the edition flags, and the per-user data folder it lays out when it is built.
#include "settings/BvAppSettingItem.h"
#include "settings/EditionFlags.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>

class BvAppSettings
{
public:
    // The process-wide object, created on first use; null after the process-exit clean-up.
    static BvAppSettings *instance();
    static QString fileName();
    static void sync();

    // Builds the data folder layout under $HOME/<program name>; public so that tests can
    // build a fresh object, the client uses instance().
    BvAppSettings();

    // Sets the edition flags from the company name and stores the start-up values.
    void InitCampany(const QString &company, const QString &version, bool alarmSound,
                     bool completeVersion);

    bool isEdition(int flag) const
    {
        return flag >= EditionFlag::kFirst && flag <= EditionFlag::kLast && edition[flag];
    }

    // Capture and record folders for a login type: the "device" ones in single-device login
    // mode (1), the others for a normal login (0).
    QString getCapturePath(int loginType) const;
    QString getRecordPath(int loginType) const;

    QString dataFolder() const { return m_dataFolder; }

    // The largest record file in MB from "file/MaxSize": 0..3 are 1..4 GiB, anything else 512 MiB.
    qint64 recordFileMaxSizeMb() const
    {
        const int v = maxSize.value();
        return v >= 0 && v <= 3 ? qint64(v + 1) * 1024 : 512;
    }

    // Edition flags 1 to 101 (index 0 unused).
    bool edition[EditionFlag::kCount] = {};
    bool faceAndAi = true;
    QString companyName;
    QString version;
    QString languageCode;
    bool completeVersion = false;

    BvAppSettingItem<QString> deviceVideo;
    BvAppSettingItem<QString> devicePicture;
    BvAppSettingItem<QString> versionItem;
    BvAppSettingItem<bool> alarmSound;
    BvAppSettingItem<unsigned int> languageMask;
    BvAppSettingItem<unsigned int> languageCurrent;
    BvAppSettingItem<unsigned int> languageDefault;
    BvAppSettingItem<bool> twoLevelPermission;
    BvAppSettingItem<bool> autoCreateSuper;
    BvAppSettingItem<QString> picture;
    BvAppSettingItem<QString> video;
    BvAppSettingItem<QString> report;
    BvAppSettingItem<QString> log;
    BvAppSettingItem<bool> fullScreen;
    BvAppSettingItem<QSize> mainWindowSize;
    BvAppSettingItem<int> logKeepingTime;
    QString facePicCacheFolder;
    BvAppSettingItem<int> recordType;
    BvAppSettingItem<int> hotkeyRecordType;
    BvAppSettingItem<int> hotkeyOpenPreview;
    BvAppSettingItem<int> hotkeyOpenPlayBack;
    BvAppSettingItem<int> hotkeyOpenSystem;
    BvAppSettingItem<int> hotkeyOpenEvent;
    BvAppSettingItem<int> hotkeyOpenMoniton;
    BvAppSettingItem<int> hotkeyOpenEquipment;
    BvAppSettingItem<int> hotkeyLockScreen;
    BvAppSettingItem<int> hotkeySwitchUser;
    BvAppSettingItem<int> hotkeyAlarmSound;
    BvAppSettingItem<int> hotkeyLocalRecord;
    BvAppSettingItem<int> captureType;
    BvAppSettingItem<QString> autoLoginUserName;
    BvAppSettingItem<bool> enableMultiSound;
    BvAppSettingItem<bool> autoOpenSound;
    BvAppSettingItem<int> maxSize;
    BvAppSettingItem<qulonglong> sceneAttendanceDevice;
    BvAppSettingItem<int> switchLevel;
    BvAppSettingItem<QString> switchRoot;  // MAC of the top of the switch topology
    BvAppSettingItem<bool> autoLogin;
    BvAppSettingItem<bool> liveViewStatus;
    BvAppSettingItem<bool> autoLive;
    BvAppSettingItem<bool> autoSwitch;
    BvAppSettingItem<bool> subStream;
    BvAppSettingItem<bool> autoStart;
    BvAppSettingItem<QString> soundMotionDetection;
    BvAppSettingItem<QString> soundPersonDetection;
    BvAppSettingItem<QString> soundVideoException;
    BvAppSettingItem<QString> soundAlarmInput;
    BvAppSettingItem<QString> soundDeviceException;
    BvAppSettingItem<QString> soundPirException;
    BvAppSettingItem<QString> soundOfflineException;
    BvAppSettingItem<QString> soundPidException;
    BvAppSettingItem<QString> soundPdException;
    BvAppSettingItem<QString> soundFdException;
    BvAppSettingItem<QString> soundLcdException;
    BvAppSettingItem<QString> soundSodException;
    BvAppSettingItem<QString> soundCcException;
    BvAppSettingItem<QString> soundCdException;
    BvAppSettingItem<QString> soundQdException;
    BvAppSettingItem<QString> soundLpdException;
    BvAppSettingItem<QString> soundRsdException;
    BvAppSettingItem<QString> soundSdException;
    BvAppSettingItem<QString> soundPvdException;
    BvAppSettingItem<QString> soundAdException;
    BvAppSettingItem<int> diskFree;
    BvAppSettingItem<bool> isSetDiskFree;
    BvAppSettingItem<int> screenSwitchInterval;
    BvAppSettingItem<bool> screenSwitchForceSync;
    BvAppSettingItem<bool> screenSwitchIsOn;
    BvAppSettingItem<QVariantList> alarmSubscribedDevices;
    BvAppSettingItem<bool> localRecordSaveIsCover;
    BvAppSettingItem<bool> localRecordAutoCover;
    BvAppSettingItem<int> localRecordDurationDays;
    BvAppSettingItem<int> localRecordOverwriteIndex;
    BvAppSettingItem<bool> privacy;
    BvAppSettingItem<int> liveDefaultStream;
    BvAppSettingItem<int> gpuNumber;
    BvAppSettingItem<bool> alarmPopup;
    BvAppSettingItem<bool> lastLoginType;
    BvAppSettingItem<bool> synchronize;
    // The key of the credential transform (device user names and passwords at rest). Kept as
    // configuration rather than in the code; the default keeps existing stored data readable.
    BvAppSettingItem<QString> credentialKey;
    // Device login: the family's factory-default device password (a device still using it must
    // get a new one), the DDNS hosts sent with a login (the default one and that of edition
    // flag 1) and the P2P-type and vendor-type names the device SDK accepts.
    BvAppSettingItem<QString> deviceFactoryPassword;
    BvAppSettingItem<QString> deviceDdnsServer;
    BvAppSettingItem<QString> deviceEditionDdnsServer;
    BvAppSettingItem<QStringList> deviceP2pTypes;
    BvAppSettingItem<QStringList> deviceVendorTypes;
    // The P2P-ID exchange service of the direct device login ("host", "host:port" or
    // "https://host[:port]", port 8443 when none); empty: short IDs are not exchanged.
    BvAppSettingItem<QString> deviceP2pExchangeServer;
    static QString defaultDeviceFactoryPassword();
    static QStringList defaultDeviceP2pTypes();
    static QStringList defaultDeviceVendorTypes();

    // The twenty alarm-sound items, in key order.
    QList<BvAppSettingItem<QString> *> soundItems();

private:
    void layOutDataFolders();
    void setItems();
    void applyEditionEffects(int flag);

    QString m_dataFolder;
};
