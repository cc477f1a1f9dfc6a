#pragma once
// The maintenance tab of the ONVIF settings window: factory restore, reboot and firmware upload,
// each behind the device password; after a reboot or an upload a 60-second count-down locks
// the window, then the device logs in again.
#include <QString>
#include <QWidget>

#include <functional>

class BvHttp;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class bvRemoteParameterSettingMaintain : public QWidget
{
    Q_OBJECT
public:
    explicit bvRemoteParameterSettingMaintain(QWidget* parent = nullptr);
    ~bvRemoteParameterSettingMaintain() override;

    // The camera's login peer and credentials, and what a finished count-down does.
    void setDevice(const QString& host, int port, const QString& user, const QString& password,
                   std::function<void()> relogin);
    // The upload address of the camera's answer; waits `delayMs` (at most 60 s) first.
    void sendHttp(QString url, quint64 delayMs = 0);
    // Upgrade, the file and its chooser locked while an upload waits or runs.
    void uploadRunning(bool running);
    void setCountdown();
    void prompt();
    void disabled(bool disable);
    // The file of the path box checked before the password: false with the reason when it
    // cannot be sent.
    bool checkUpgradeFile(QString* reason) const;

    // Asks the operator for the device password (true: confirmed); a seam for the password
    // dialog and for tests.
    static std::function<bool(QWidget* parent, const QString& password)> s_verifyPassword;
    // Count-down step (1000 ms; tests shorten it).
    static int s_countdownStepMs;

    QPushButton *m_pBtnRestore = nullptr, *m_pBtnReboot = nullptr, *m_pBtnOpenFile = nullptr,
                *m_pBtnUpgrade = nullptr;
    QLineEdit* m_pLinePath = nullptr;
    QProgressBar* m_pPgBar = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QLabel *m_pLabRestart = nullptr, *m_pLabCountdown = nullptr, *m_pLabInformation = nullptr;
    BvHttp* m_pHttp = nullptr;
    int m_nCountdown = 60;

signals:
    void restoreSig();
    void rebootSig();
    void upgradeSig();
    void disablebtn(bool disable);

public slots:
    void onRestoreClicked();
    void onRebootClicked();
    void onOpenFileClicked();
    void onUpgradeClicked();
    void httpRespSlot(bool ok, int status);

private:
    bool askPassword();
    void countdownTick();

    QTimer* m_pCountdownTimer = nullptr;
    QTimer* m_pDelayTimer = nullptr;
    QString m_password, m_pendingUrl;
    std::function<void()> m_relogin;
};
