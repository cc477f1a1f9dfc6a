#pragma once
// Setting up password recovery on a device: three security questions with answers, an
// authorization certificate exported to a text file, and the super code. The result object is
// posted by the caller; only the certificate export is sent from here.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class BvXPComboBox;
class DeviceIteminfo;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class bvBaseLineEdit;
class recoverPwdInfo;

class recoverPswInitPage : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit recoverPswInitPage(QWidget *parent = nullptr);

    void setRinfo(recoverPwdInfo *info);
    // The device (not owned) and whether it wants its secrets sealed ("password_enc").
    void setDevice(DeviceIteminfo *device, bool passwordEnc);
    QJsonObject result() const { return m_result; }
    bool certificateExported() const { return m_exported; }

    // The file the certificate is saved as: the chosen name up to its first "." plus ".txt".
    static QString certificateFileName(const QString &chosen);
    // Where the certificate goes; by default a save dialog. "" when cancelled.
    std::function<QString()> savePathChooser;

    QCheckBox *m_pQuestionChk = nullptr;
    QLabel *m_pQusetionLabel1 = nullptr, *m_pQusetionLabel2 = nullptr, *m_pQusetionLabel3 = nullptr;
    BvXPComboBox *m_pQuestionCombo1 = nullptr, *m_pQuestionCombo2 = nullptr, *m_pQuestionCombo3 = nullptr;
    QLabel *m_pAnswerLabel1 = nullptr, *m_pAnswerLabel2 = nullptr, *m_pAnswerLabel3 = nullptr;
    bvBaseLineEdit *m_pAnswerEdit1 = nullptr, *m_pAnswerEdit2 = nullptr, *m_pAnswerEdit3 = nullptr;
    QCheckBox *m_pAuthChkBox = nullptr;
    QPushButton *m_pExportButton = nullptr;
    QCheckBox *m_pSuperCodeChk = nullptr;
    QPushButton *m_pOkButton = nullptr;
    QPushButton *m_pCancelButton = nullptr;

public slots:
    void recvComboxIndexChange(const QString &text);
    void getCertificate();
    void recvCertificate(int index, QJsonObject reply, int result);
    void onOkBtnClicked();

private:
    void adjustByAnalysis();
    bool checkOk();
    static bool inInerval(int low, int high, int value) { return value >= low && value <= high; }
    void adjustComboxCotent(QComboBox *combo, const QString &otherA, const QString &otherB);
    bool mutex(QComboBox *combo, const QString &text) const;
    int questionNumber(const QString &text) const;
    void finish(const QJsonObject &result);

    QStringList m_questions;
    recoverPwdInfo *m_info = nullptr;
    QPointer<DeviceIteminfo> m_device;
    bool m_passwordEnc = false;
    bool m_exported = false;
    QJsonObject m_result;
    QWidget *m_questionBlock = nullptr;
};
