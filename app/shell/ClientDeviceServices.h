#pragma once
// The client's answers to the device objects' settings and shell questions: the settings file,
// the texts, the service locator's chain, toasts and dialogs. The settings are installed before
// the login step of start-up, the shell's part once the registry is created.
#include "devices/DeviceObjectServices.h"

class ClientDeviceSettings final : public DeviceSettingsPort
{
public:
    bool editionFlag(int flag) override;
    int loginType() override;
    QString channelName(int chNo, int analogNum) override;
    int liveDefaultStream() override;
    QString loadString(int id) override;
    bool synchronizeNames() override;
    QString factoryPassword() override;
    QString ddnsServer(bool edition) override;
    QStringList p2pTypeNames() override;
    QStringList vendorTypeNames() override;

    // Installs the one instance where no settings port is installed yet (a test's stays).
    static void install();
};

class ClientDeviceShell final : public DeviceShellPort
{
public:
    QWidget *makeWaitingDialog(QWidget *parent) override;
    QWidget *showCheckWaiting(std::function<void()> cancel) override;
    void endWaiting(QWidget *dialog) override;
    QObject *p2pWatcher() override;
    QObject *picClient() override;
    void stopAlarmRecordForLogout(DeviceIteminfo *dev) override;
    void switchAlarmEvent(DeviceIteminfo *dev, const QJsonObject &report) override;
    int sendHumanFaceParam(DeviceIteminfo *dev, const char *text, int length) override;
    void showMessage(const QString &text) override;
    void showFailure(const QString &text) override;
    void showUpgradePrompt(DeviceIteminfo *dev, const DeviceUpgradePrompt &prompt) override;
    void modChannels(DeviceIteminfo *dev, const QList<bvChannelData *> &channels) override;
    void updateAiConfig() override;

    static void install();
};
