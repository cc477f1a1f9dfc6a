#pragma once
// The firmware notice shown in a Dialog_Base: either the offer (device type, installed and
// offered version, release notes; Yes / No) or a single information text with OK.
// Yes only reports the request; starting the upgrade and showing its progress come with the
// device configuration windows.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>

class QLabel;
class QPushButton;
class QStackedWidget;

class BvDeviceUpdateWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    enum Page { QuestionPage = 0, InfoPage = 1 };

    // fromFtp: the offer comes from the device's FTP upgrade information; handed on by Yes.
    explicit BvDeviceUpdateWidget(bool fromFtp, QWidget *parent = nullptr);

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
    QPushButton *yesButton() const { return m_BtnYes; }
    QPushButton *noButton() const { return m_BtnNo; }
    QPushButton *okButton() const { return m_BtnLatestOK; }

public slots:
    void OnBtnYesClicked();
    void OnBtnNoClicked();
    void OnBtnOKClicked();
    // The device's upgrade progress {"UpgradeProcess", "UpgradeStatus"} as the information text.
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
    QPushButton *m_BtnYes = nullptr;
    QPushButton *m_BtnNo = nullptr;
    QPushButton *m_BtnLatestOK = nullptr;
};
