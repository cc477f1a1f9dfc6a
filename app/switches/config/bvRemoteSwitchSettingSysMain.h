#pragma once
// The maintenance page of the switch settings dialog: restore, reboot with its countdown, log
// download and firmware upgrade, each confirmed with the device password first. The page holds
// the upgrade file, the progress display and the countdown; the dialog sends the requests.
#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class bvBaseLineEdit;

class bvRemoteSwitchSettingSysMain : public QWidget
{
    Q_OBJECT
public:
    explicit bvRemoteSwitchSettingSysMain(QWidget *parent = nullptr);
    ~bvRemoteSwitchSettingSysMain() override;

    void setPassword(const QString &password) { m_password = password; }
    void clearSecrets() { m_password.clear(); }
    void showStatus(const QString &text);
    void upgradeToreboot();
    void stopSwUpgrade();
    void disabled(bool disabled);
    // Reads the file in pieces into one buffer; false (and nothing held) when it cannot.
    bool readUpgradeFile(const QString &path);

    QString fileName() const { return m_fileName; }
    qint64 fileSize() const { return m_fileSize; }
    const QByteArray &fileBytes() const { return m_fileBytes; }

    QPushButton *restoreButton() const { return m_pBtnRestore; }
    QPushButton *rebootButton() const { return m_pBtnReboot; }
    QPushButton *downloadLogButton() const { return m_pBtnDownLoadLog; }
    QPushButton *openFileButton() const { return m_pBtnOpenFile; }
    QPushButton *upgradeButton() const { return m_pBtnUpgrade; }
    QProgressBar *progressBar() const { return m_pPgBar; }
    QLabel *countdownLabel() const { return m_pLabCountdown; }
    QLabel *statusLabel() const { return m_pLabRestart; }
    bool locked() const;

    // Replaced by tests: the password confirmation, the file chooser, the countdown step.
    static std::function<bool(const QString &expected)> s_confirm;
    static std::function<QString()> s_chooseFile;
    static int s_countdownStepMs;
    static int s_progressStepMs;

public slots:
    void onRestoreClicked();
    void onRebootClicked();
    void onDownLoadLogClicked();
    void onOpenFileClicked();
    void onUpgradeClicked();
    void setCountdown();

signals:
    void UserOperatesig(int Type);
    void DownLoadLogSig();
    void disablebtn(bool disabled);
    void loginDevice();

private:
    bool confirmed() const;
    void countdownTick();
    void lock(bool locked);

    QPushButton *m_pBtnRestore, *m_pBtnReboot, *m_pBtnDownLoadLog, *m_pBtnOpenFile, *m_pBtnUpgrade;
    bvBaseLineEdit *m_pLinePath;
    QProgressBar *m_pPgBar;
    QLabel *m_pLabRestart, *m_pLabCountdown;
    QTimer *m_progressTimer, *m_countdownTimer;
    QString m_password;
    QString m_path;
    QString m_fileName;
    qint64 m_fileSize = 0;
    QByteArray m_fileBytes;
    int m_progress = 1;
    int m_countdown = 90;
};
