#pragma once
// What a device object asks of the rest of the client, one narrow interface per concern:
// the settings it reads, the client's shell (dialogs, toasts, shared clients, channel-name rows),
// the live page, the alarm centre, the face pages and the device registry. Every question is
// a pure virtual, so an implementation without an answer does not build. Each owner installs
// its implementation once (the shell at start-up, the alarm centre and the face client when
// they start, the registry while it lives); a concern nothing installed answers neutrally
// (nothing done, null, false, 0, the built-in default), which the start-up check reports.
// GUI thread only.
#include "base/DateTime.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DeviceIteminfo;
struct DeviceUpgradePrompt;
class QObject;
class QWidget;
class bvChannelData;

class DeviceSettingsPort
{
public:
    // An edition flag of the settings.
    virtual bool editionFlag(int flag) = 0;
    // 0 tree mode, 1 single-device login.
    virtual int loginType() = 0;
    // The board name of a channel ("CH1", "IP_CH1" …) for an analog count.
    virtual QString channelName(int chNo, int analogNum) = 0;
    // The setting "gen/liveDefaultStream" (0 main, 1 sub stream).
    virtual int liveDefaultStream() = 0;
    // A UI text by id.
    virtual QString loadString(int id) = 0;
    // The setting "gen/synchronize": channel names are read from the device after login.
    virtual bool synchronizeNames() = 0;
    // The factory-default device password, the DDNS host (true: that of edition flag 1), the
    // P2P-type and the vendor-type names sent at login.
    virtual QString factoryPassword() = 0;
    virtual QString ddnsServer(bool edition) = 0;
    virtual QStringList p2pTypeNames() = 0;
    virtual QStringList vendorTypeNames() = 0;

protected:
    ~DeviceSettingsPort() = default;
};

class DeviceShellPort
{
public:
    // The waiting dialog of a login (null: none is shown).
    virtual QWidget *makeWaitingDialog(QWidget *parent) = 0;
    // The waiting dialog of a manual firmware check, shown at once without a nested loop; its
    // close button calls cancel (null: none is shown).
    virtual QWidget *showCheckWaiting(std::function<void()> cancel) = 0;
    // Takes down a waiting dialog this port made.
    virtual void endWaiting(QWidget *dialog) = 0;
    // The P2P agent watcher: devices connect to its restart notice.
    virtual QObject *p2pWatcher() = 0;
    // The picture-playback client, which takes the replies of its picture messages.
    virtual QObject *picClient() = 0;
    // The alarm recordings and downloads of the device stop before its logout.
    virtual void stopAlarmRecordForLogout(DeviceIteminfo *dev) = 0;
    // The PoE switch event model: an alarm report of a switch.
    virtual void switchAlarmEvent(DeviceIteminfo *dev, const QJsonObject &report) = 0;
    // A face-parameter text over the device's open session; 0 accepted.
    virtual int sendHumanFaceParam(DeviceIteminfo *dev, const char *text, int length) = 0;
    // A toast with the device's own text, and one in the failure look.
    virtual void showMessage(const QString &text) = 0;
    virtual void showFailure(const QString &text) = 0;
    // What a manual firmware check found, shown to the user (DeviceUpgradeDialog).
    virtual void showUpgradePrompt(DeviceIteminfo *dev, const DeviceUpgradePrompt &prompt) = 0;
    // The channels' new names are written to their database rows.
    virtual void modChannels(DeviceIteminfo *dev, const QList<bvChannelData *> &channels) = 0;
    // The AI and face pages refresh their device lists.
    virtual void updateAiConfig() = 0;

protected:
    ~DeviceShellPort() = default;
};

class DeviceLiveViewPort
{
public:
    // Single-device login: the live page's channel list shows these names.
    virtual void setListViewChannelName(const QList<bvChannelData *> &channels) = 0;

protected:
    ~DeviceLiveViewPort() = default;
};

class DeviceAlarmPort
{
public:
    // A channel or device alarm (code, channel, 1 start / 0 end, time).
    virtual void distributeAlarm(DeviceIteminfo *dev, int msg, quint64 chNo, int state, const DateTime &t) = 0;
    // An alarm-log entry given as JSON text.
    virtual void insertJsonAlarmData(DeviceIteminfo *dev, const QByteArray &json) = 0;
    // A live window's alarm picture (type, channel, state).
    virtual void updatePreviewDrawPic(DeviceIteminfo *dev, int type, quint64 chNo, int state, const DateTime &t) = 0;
    // Disk alarm of single-device login.
    virtual void distributeHDDAlarm(DeviceIteminfo *dev, int type, int state, const DateTime &t) = 0;
    // A channel lost or regained its video.
    virtual void videoLossRsp(DeviceIteminfo *dev, int chNo, bool lost) = 0;
    // A row (time, device name, text id, text) shown at once.
    virtual void urgentAlarm(const QStringList &row) = 0;
    // A disk status: an urgent entry, its log row and the device-exception sound; false when
    // there is no alarm window.
    virtual bool addHddAlarm(DeviceIteminfo *dev, const QString &time, const QString &text) = 0;

protected:
    ~DeviceAlarmPort() = default;
};

class DeviceFacePort
{
public:
    // Ask the device for its face groups.
    virtual void getFaceGroupInfo(DeviceIteminfo *dev, const QString &msgType, int index) = 0;
    // The shared face client, and a device's own (made at its first successful login, a child
    // of the device). Replies of face messages are passed on to them unchanged.
    virtual QObject *sharedFaceClient() = 0;
    virtual QObject *makeFaceClient(DeviceIteminfo *dev) = 0;
    // The settings' face-function switch.
    virtual bool faceFunctionOn() = 0;
    // A face or object alarm report of the device (its text and report type).
    virtual void parseFaceAlarmData(DeviceIteminfo *dev, const QByteArray &report, const QString &type) = 0;
    // An HTTP API answer of the face and switch indexes (98, 99-108, 122, 133-136, 142, 145).
    virtual void faceHttpAnswer(DeviceIteminfo *dev, int index, const QJsonObject &reply, int result) = 0;

protected:
    ~DeviceFacePort() = default;
};

class DeviceRegistryPort
{
public:
    // A device's connection state changed.
    virtual void sendDevConnectStatus(quint64 deviceId) = 0;
    virtual void setDeviceInfo(int value) = 0;
    virtual void openOnvifSearchTime() = 0;
    // Every configured device (the P2P-ID conflict check).
    virtual QList<DeviceIteminfo *> allDevices() = 0;

protected:
    ~DeviceRegistryPort() = default;
};

// Where a device object finds the installed implementations.
class DeviceObjectServices
{
public:
    static DeviceSettingsPort &settings();
    static DeviceShellPort &shell();
    static DeviceLiveViewPort &liveView();
    static DeviceAlarmPort &alarms();
    static DeviceFacePort &faces();
    static DeviceRegistryPort &registry();

    // Installs an implementation; null brings the neutral answers back. The caller keeps it
    // alive while installed.
    static void install(DeviceSettingsPort *port);
    static void install(DeviceShellPort *port);
    static void install(DeviceLiveViewPort *port);
    static void install(DeviceAlarmPort *port);
    static void install(DeviceFacePort *port);
    static void install(DeviceRegistryPort *port);
    // Whether the settings were installed (single-device login falls back on the session).
    static bool settingsInstalled();

    // The concerns nothing installed ("settings", "shell", "liveView", "alarms", "faces",
    // "registry").
    static QStringList notInstalled();

    DeviceObjectServices() = delete;
};

// The neutral answers of every concern: what a device object gets where nothing is installed,
// and what a test implementation falls back on.
class DeviceServicesNeutral : public DeviceSettingsPort,
                              public DeviceShellPort,
                              public DeviceLiveViewPort,
                              public DeviceAlarmPort,
                              public DeviceFacePort,
                              public DeviceRegistryPort
{
public:
    virtual ~DeviceServicesNeutral() = default;

    bool editionFlag(int) override { return false; }
    int loginType() override { return 0; }
    QString channelName(int chNo, int) override;
    int liveDefaultStream() override { return 0; }
    QString loadString(int id) override { return QString::number(id); }
    bool synchronizeNames() override { return false; }
    QString factoryPassword() override;
    QString ddnsServer(bool) override { return QString(); }
    QStringList p2pTypeNames() override;
    QStringList vendorTypeNames() override;

    QWidget *makeWaitingDialog(QWidget *) override { return nullptr; }
    QWidget *showCheckWaiting(std::function<void()>) override { return nullptr; }
    void endWaiting(QWidget *dialog) override;
    QObject *p2pWatcher() override { return nullptr; }
    QObject *picClient() override { return nullptr; }
    void stopAlarmRecordForLogout(DeviceIteminfo *) override {}
    void switchAlarmEvent(DeviceIteminfo *, const QJsonObject &) override {}
    int sendHumanFaceParam(DeviceIteminfo *, const char *, int) override { return -1; }
    void showMessage(const QString &) override {}
    void showFailure(const QString &) override {}
    // Nobody to tell.
    void showUpgradePrompt(DeviceIteminfo *, const DeviceUpgradePrompt &) override {}
    void modChannels(DeviceIteminfo *, const QList<bvChannelData *> &) override {}
    void updateAiConfig() override {}

    void setListViewChannelName(const QList<bvChannelData *> &) override {}

    void distributeAlarm(DeviceIteminfo *, int, quint64, int, const DateTime &) override {}
    void insertJsonAlarmData(DeviceIteminfo *, const QByteArray &) override {}
    void updatePreviewDrawPic(DeviceIteminfo *, int, quint64, int, const DateTime &) override {}
    void distributeHDDAlarm(DeviceIteminfo *, int, int, const DateTime &) override {}
    void videoLossRsp(DeviceIteminfo *, int, bool) override {}
    void urgentAlarm(const QStringList &) override {}
    bool addHddAlarm(DeviceIteminfo *, const QString &, const QString &) override { return false; }

    void getFaceGroupInfo(DeviceIteminfo *, const QString &, int) override {}
    QObject *sharedFaceClient() override { return nullptr; }
    QObject *makeFaceClient(DeviceIteminfo *) override { return nullptr; }
    bool faceFunctionOn() override { return true; }
    void parseFaceAlarmData(DeviceIteminfo *, const QByteArray &, const QString &) override {}
    void faceHttpAnswer(DeviceIteminfo *, int, const QJsonObject &, int) override {}

    void sendDevConnectStatus(quint64) override {}
    void setDeviceInfo(int) override {}
    void openOnvifSearchTime() override {}
    QList<DeviceIteminfo *> allDevices() override { return {}; }
};
