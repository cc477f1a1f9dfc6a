#pragma once
// Recovering a device's forgotten password: by the security answers set up earlier, an
// imported authorization certificate or the super code, with a new password checked against
// the device's rules. The result object is posted by the caller.
#include "bvAdapter/useRecoverPwdInfo.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <functional>

struct DevinceInfo;
class BvXPComboBox;
class DeviceIteminfo;
class QAction;
class QLabel;
class Widget_CipherStrength;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class bvBaseLineEdit;
class bvLineEdit;

class recoverPswUsePage : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit recoverPswUsePage(QWidget *parent = nullptr);

    void setUinfo(const useRecoverPwdInfo &info);
    void setPwdLength(int max, int min);
    // One of the two is set by the caller: a configured device with its "password_enc" flag,
    // or a found device (its record carries the flag).
    void setDevice(DeviceIteminfo *device, bool passwordEnc);
    void setFoundDevice(const DevinceInfo *record);

    QJsonObject result() const { return m_result; }
    QString newPassword() const { return m_newPassword; }
    // The certificate file to import; by default an open dialog. "" when cancelled.
    std::function<QString()> openPathChooser;

    QLabel *m_pModeLab = nullptr;
    BvXPComboBox *m_pModeCombo = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *m_pQuesPage = nullptr, *m_pCertificatePage = nullptr, *m_pSuperCodePage = nullptr;
    BvXPComboBox *m_pQuesCombo1 = nullptr, *m_pQuesCombo2 = nullptr, *m_pQuesCombo3 = nullptr;
    bvBaseLineEdit *m_pAnswerEdit1 = nullptr, *m_pAnswerEdit2 = nullptr, *m_pAnswerEdit3 = nullptr;
    bvLineEdit *m_pNewPwdEdit1 = nullptr, *m_pComfirmPwdEdit1 = nullptr;
    QLabel *m_pToolLab1 = nullptr, *m_pToolLab2 = nullptr, *m_pToolLab3 = nullptr, *m_pToolLab4 = nullptr,
           *m_pToolLab5 = nullptr;
    bvLineEdit *m_pCertificateEdit = nullptr;
    QPushButton *m_pImport = nullptr;
    bvLineEdit *m_pNewPwdEdit2 = nullptr, *m_pComfirmPwdEdit2 = nullptr;
    QLabel *m_pCerToolTip1 = nullptr, *m_pCerToolTip2 = nullptr;
    bvBaseLineEdit *m_pSuperCodeEdit = nullptr;
    bvLineEdit *m_pNewPwdEdit3 = nullptr, *m_pComfirmPwdEdit3 = nullptr;
    Widget_CipherStrength *m_pCipher1 = nullptr, *m_pCipher2 = nullptr, *m_pCipher3 = nullptr;
    QLabel *m_pToolTipSuperCode1 = nullptr, *m_pToolTipSuperCode2 = nullptr;
    QPushButton *m_pOkButton = nullptr, *m_pCancelButton = nullptr;

public slots:
    void swtichPage(const QString &mode);
    void onBtnOkClicked();
    void onBtnImportClicked();
    void ShowpassWord();

private:
    void adjustUI();
    bool sealed() const;
    // Checks the new password pair and the rules; shows the tip on the labels and says whether
    // it passed.
    bool checkNewPassword(bvLineEdit *pwd, bvLineEdit *confirm, const QList<QLabel *> &tips);
    void finishWith(const QString &mode, const QStringList &proofs, const QList<QLabel *> &tips);
    void finishWithHashes(const QString &mode, const QStringList &proofs, const QList<QLabel *> &tips,
                          const QStringList *hashed);
    void recoverByAnswer();
    void recoverBySuperCode();
    void recoverByCertificate();
    static void showTip(const QList<QLabel *> &tips, const QString &text);

    QStringList m_questionTexts;
    useRecoverPwdInfo m_info;
    DeviceIteminfo *m_device = nullptr;
    bool m_devicePasswordEnc = false;
    const DevinceInfo *m_found = nullptr;
    QJsonObject m_result;
    bool m_certImported = false;
    bool m_hashing = false;  // the answers are being hashed on their thread
    QString m_certificate;
    QString m_newPassword;
    QList<QAction *> m_eyes;
};
