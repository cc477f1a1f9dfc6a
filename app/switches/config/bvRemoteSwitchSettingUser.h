#pragma once
// The user page of the switch settings dialog: the account's new password, checked against the
// switch's own rules and confirmed with the current login password, then sent only sealed: the
// current password as the salt cipher, the new one sealed for the switch's key.
#include "bvAdapter/useRecoverPwdInfo.h"

#include <QJsonObject>
#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;
class Widget_CipherStrength;
class bvBaseLineEdit;
class bvLineEdit;

class bvRemoteSwitchSettingUser : public QWidget
{
    Q_OBJECT
public:
    explicit bvRemoteSwitchSettingUser(QWidget *parent = nullptr);
    ~bvRemoteSwitchSettingUser() override;

    void setCurUserInfo(const QJsonObject &reply);
    void getPassWordRule(const QJsonObject &reply);
    void setPassword(const QString &password);
    QString getPassword() const;
    // The User/Set body for the transfer keys; authentication is the proof already derived from
    // the "base_salt" entry (the derivation runs off the GUI thread). Empty without the public key.
    QJsonObject getSendJsonObj(const QJsonObject &keyReply, const QJsonObject &authentication);
    // The password the user confirmed the change with: the salt cipher is taken over it.
    QString confirmedPassword() const { return currentPassword; }
    // Forgets the passwords the page holds (the dialog closes).
    void clearSecrets();

    bvBaseLineEdit *userField() const { return m_pLineUser; }
    bvLineEdit *passwordField() const { return m_pLinePassword; }
    bvBaseLineEdit *confirmField() const { return m_pLineConfirm; }
    QPushButton *saveButton() const { return m_pBtnSave; }
    QPushButton *refreshButton() const { return m_pBtnRefresh; }

    // Asks the operator for the current password; true when it matched (tests answer it).
    static std::function<bool(const QString &expected)> s_confirm;

public slots:
    void onSaveClicked();

signals:
    void refreshUser();
    void UserSettingOperateSig(int operation);

private:
    bvBaseLineEdit *m_pLineUser;
    bvLineEdit *m_pLinePassword;
    bvBaseLineEdit *m_pLineConfirm;
    Widget_CipherStrength *m_strength;
    QList<QCheckBox *> m_permissions;
    QPushButton *m_pBtnSave, *m_pBtnRefresh;
    QString currentPassword;
    bool refreshPending = false;
    useRecoverPwdInfo pwdRules;
};

// The password confirmation dialog every protected switch action runs first.
bool confirmSwitchPassword(const QString &expected);
