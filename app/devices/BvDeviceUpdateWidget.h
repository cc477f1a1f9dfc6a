#pragma once
// The firmware notice shown in a Dialog_Base: the offer (device type, installed and offered
// version, release notes; Yes / No), a single information text with OK, or, after Yes, the
// progress page that follows the states the device reports until it is done or back online.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>

#include <functional>

class DeviceIteminfo;
class QLabel;
class QPushButton;
class QStackedWidget;

class BvDeviceUpdateWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    enum Page { QuestionPage = 0, InfoPage = 1, ProgressPage = 2 };

    // fromFtp: the offer comes from the device's FTP upgrade information; handed on by Yes.
    explicit BvDeviceUpdateWidget(bool fromFtp, QWidget *parent = nullptr);

    // The device object of single-device login mode, installed by the shell; consulted only
    // in that mode (no hook or null: none).
    static std::function<DeviceIteminfo *()> loginModeDevice;

    void SetLabel(const QString &deviceType, const QString &oldVersion, const QString &newVersion,
                  const QString &note);
    void SetInfo(const QString &text);

    bool isFromFtp() const { return m_fromFtp; }
    int currentPage() const;
    QString deviceTypeText() const;
    QString oldVersionText() const;
    QString newVersionText() const;
    QString noteText() const;
    QString infoText() const;
    QString tipText() const;
    QPushButton *yesButton() const { return m_BtnYes; }
    QPushButton *noButton() const { return m_BtnNo; }
    QPushButton *okButton() const { return m_BtnLatestOK; }
    QPushButton *progressOkButton() const { return m_BtnOK; }

public slots:
    void OnBtnYesClicked();
    void OnBtnNoClicked();
    void OnBtnOKClicked();
    // A state the device reports {"UpgradeProcess", "UpgradeStatus"}: the progress page's tip
    // follows states 0 to 3 (0, done, also offers OK); other states change nothing.
    void upgradeStatusResp(QJsonObject status);

signals:
    void postUpgradeToDev(bool fromFtp);

private:
    void CreateWidget();

    bool m_fromFtp;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_LabDevType = nullptr;
    QLabel *m_LabOldVer = nullptr;
    QLabel *m_LabNewVer = nullptr;
    QLabel *m_LabNote = nullptr;
    QLabel *m_LabLatest = nullptr;
    QLabel *m_LabTip = nullptr;
    QPushButton *m_BtnYes = nullptr;
    QPushButton *m_BtnNo = nullptr;
    QPushButton *m_BtnLatestOK = nullptr;
    QPushButton *m_BtnOK = nullptr;
};
