#pragma once
// The login dialog: page 0 logs in with a local account (remembered password, automatic login,
// forgotten-password link), page 1 is the direct device login (its flow comes with the device
// SDK; the page keeps its place), page 2 the device password change. Ends with 1 after a
// successful login, -1 by the close button.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QList>
#include <QPoint>

#include <memory>

class BvComboBox;
class BvUser;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class SSToolButton;
class bvLineEdit;

class Widget_UserLogin : public Widget_DialogBase
{
    Q_OBJECT
public:
    Widget_UserLogin(QWidget *parent, bool switchUserMode);
    ~Widget_UserLogin() override;

    void setDefaultFouce();
    void lastLoginByDevice(bool byDevice);
    bool IsAutoLogin() const;
    QStackedWidget *GetStackWidget() const { return m_stack; }

    // Controls, for the start-up and the tests.
    BvComboBox *nameBox() const { return m_EdtAccountName; }
    bvLineEdit *passwordEdit() const { return m_EdtAccountPwd; }
    QCheckBox *rememberBox() const { return m_pChkRememberPwd; }
    QCheckBox *autoLoginBox() const { return m_pChkAutoLogin; }
    QLabel *tipLabel() const { return m_pLabTips; }
    QAction *showPasswordAction() const { return m_accountEye; }
    bool passwordRetyped() const { return m_pwdRetyped; }

public slots:
    void loginResponse();
    void AccountloginResponse();
    void cancelResponse();
    void openUrl(const QString &link = QString());
    void OnLoginTypeChange();
    void ShowpassWord();
    void OnAccountNameChange(const QString &text);
    void OnAccountPwdEdit(const QString &text);
    void OnPwdReset(ResultType result, QObject *object);
    void OnUserComboxIndexChange(int index);
    void removeItemRspForUser(qint64 id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildForm();
    QWidget *buildAccountPage();
    QWidget *buildDevicePage();
    void InitText();
    void CreateConnect();
    void Init();
    void setCandidate(BvUser *user);
    void FillPassword();
    QString rememberedPlaceholder() const;
    bool holdsRememberedPassword() const;

    bool m_switchUserMode = false;
    BvUser *m_candidate = nullptr;                     // one of m_owned, or the current user
    std::vector<std::unique_ptr<BvUser>> m_owned;      // copies read for this dialog
    QList<BvUser *> m_allUsers;
    bool m_pwdRetyped = false;
    bool m_resetDone = false;
    bool m_dragging = false;
    QPoint m_lastPos;

    QFrame *m_loginFrame = nullptr;
    QLabel *m_pLabLogo = nullptr;
    QPushButton *m_LBtnAcountLogin = nullptr;
    QPushButton *m_LBtnDeviceLogin = nullptr;
    QLabel *m_caption = nullptr;
    SSToolButton *m_pBtnClose = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_LabAccountLogin = nullptr;
    BvComboBox *m_EdtAccountName = nullptr;
    bvLineEdit *m_EdtAccountPwd = nullptr;
    QLabel *m_pLabTips = nullptr;
    QCheckBox *m_pChkRememberPwd = nullptr;
    QCheckBox *m_pChkAutoLogin = nullptr;
    QPushButton *m_pBtnAccountLogin = nullptr;
    QLabel *m_LabForgotPwd = nullptr;
    QAction *m_accountEye = nullptr;
    // Device page (its login flow comes with the device SDK).
    QLabel *m_LabDeviceLogin = nullptr;
    BvComboBox *m_EdtDeviceAddress = nullptr;
    QLineEdit *m_EdtDevicePort = nullptr;
    QLineEdit *m_EdtDeviceUser = nullptr;
    bvLineEdit *m_EdtDevicePwd = nullptr;
    QLabel *m_pLabDeviceTips = nullptr;
    QPushButton *m_pBtnDeviceLogin = nullptr;
    QAction *m_deviceEye = nullptr;
};
