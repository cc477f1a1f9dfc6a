#pragma once
// The login dialog: page 0 logs in with a local account (remembered password, automatic login,
// forgotten-password link), page 1 logs in directly to one device (address or P2P ID, checked
// through the local P2P agent, remembered in the direct-login history), page 2 takes the new
// password of a private-protocol device still on its factory password (an HTTP-API device's
// first password and recovery run in the device password flows' own dialogs). Ends with 1
// after a successful login, -1 by the close button.
//
// The device page's methods are in Widget_UserLogin_device.cpp, the factory-password change in
// Widget_UserLogin_userlist.cpp.
#include "widgets/dialogs/Widget_DialogBase.h"

#include "userpages/DeviceLoginEnv.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QPointer>

#include <memory>

class BvComboBox;
class BvDevForCMSLogins;
class BvUser;
class DeviceIteminfo;
class Httparam;
class QTimer;
class bvBaseLineEdit;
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
    // Device page controls.
    BvComboBox *deviceAddressBox() const { return m_EdtDeviceAddress; }
    QLineEdit *devicePortEdit() const;
    QLineEdit *deviceUserEdit() const;
    bvLineEdit *devicePasswordEdit() const { return m_EdtDevicePwd; }
    QCheckBox *deviceRememberBox() const { return m_pChkRemeber; }
    QLabel *deviceTipLabel() const { return m_pLabDeviceTips; }
    QPushButton *deviceLoginButton() const { return m_pBtnDeviceLogin; }
    QLabel *recoverLink() const { return m_pLabRecoverPwd; }
    bool agentCheckRunning() const;
    bool deviceLoginRunning() const;
    bool lockCountdownRunning() const;
    bool idExchangeRunning() const { return m_p2pExchange != nullptr; }
    // The exchange service's request URL for an ID, from the setting's base address; empty
    // when the base is empty or not an HTTPS address.
    static QString p2pExchangeUrl(const QString &base, const QString &id);
    // The ID in the exchange service's reply (the HTTP client's answer around its body
    // {"id": text}); empty for anything else or for an ID that does not look like one.
    static QString p2pExchangedId(const char *text);
    // How the device password flows run their dialogs; empty: modally. Tests fill the forms here.
    std::function<int(Dialog_Base &)> runPwdDialog;
    // Where the agent is asked; tests may point it elsewhere.
    static QString &agentBaseUrl();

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
    // Device page.
    void DeviceloginResponse(int nport);
    void SendcgiParam(const QString &tutk = QString());
    void HttpCheckRes(const QString &url, int result, void *context, int index, const QJsonObject &reply);
    void OncgiTimeOut(bool bCancel = false);
    void OnLoginTimeOut(bool bCancel = false);
    void OnTimeOut();
    void recvDevConnectStatus(int status, bool secondLogin, int Logintype);
    void OnDevComboxIndexChange(int index);
    void removeItemRspForDev(qint64 id);
    void OnDevicePwdChange(const QString &text);
    void encTarvoInitPasswordApi(int passwordEnc);
    void OnDevLoginCancel(void *handle);
    void OnRecoverPwdClicked(const QString &link = QString());
    DeviceIteminfo *ResetLoginDev();
    void stopGetP2P();

signals:
    // Emitted by the exchange's delivery on the GUI thread.
    void sendStopGetP2PID();
    void sendnewRealP2p(const QString &newp2pid);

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
    void InitDevicePage();
    void deviceLoginStart();
    void setDeviceFieldsEnabled(bool on);
    void setLoginKindButtonsEnabled(bool on);
    void endDeviceAttempt();
    void logoutLoginDevice();
    void ResetRealPort();
    void onAgentRetry();
    void onLockTick();
    void loginSucceeded(int Logintype);
    void delayLogin();
    void connectLoginDevice(DeviceIteminfo *dev);
    // A password flow's run for the login device: a password it accepts goes into the field
    // and the device logs in again with it.
    DeviceLoginPwdRun pwdRun(DeviceIteminfo *dev);
    int devicePort() const;
    bool getRealP2PID(const QString &id);
    void setRealP2PID(const QString &id);
    static void NewP2PGetCallBack(const char *text, void *user);
    void loginDeviceWithId(DeviceIteminfo *dev, int loginType, const QString &idText);
    void tarvoDeviceLogin(DeviceIteminfo *dev, const QString &text, int loginType);
    static bool tarvoEdition();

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
    // Device page.
    QLabel *m_LabDeviceLogin = nullptr;
    BvComboBox *m_EdtDeviceAddress = nullptr;
    bvBaseLineEdit *m_EdtDevicePort = nullptr;
    bvBaseLineEdit *m_EdtDeviceUser = nullptr;
    bvLineEdit *m_EdtDevicePwd = nullptr;
    QCheckBox *m_pChkRemeber = nullptr;
    QLabel *m_pLabDeviceTips = nullptr;
    QPushButton *m_pBtnDeviceLogin = nullptr;
    QLabel *m_pLabRecoverPwd = nullptr;
    QAction *m_deviceEye = nullptr;

    BvDevForCMSLogins *m_history = nullptr;
    QPointer<DeviceIteminfo> m_loginDev;
    QPointer<DeviceIteminfo> m_connectedDev;  // whose status reaches this dialog
    QTimer *m_pollTimer = nullptr;
    QTimer *m_loginTimer = nullptr;
    QTimer *m_lockTimer = nullptr;
    QTimer *m_agentTimer = nullptr;
    Httparam *m_agent = nullptr;
    int m_agentRetries = 0;
    int m_ticks = 0;
    bool m_knownEntry = false;
    int m_effectivePort = 0;
    QString m_realP2PID;
    void *m_p2pExchange = nullptr;  // the running ID exchange (SDK HTTP client session)
    quint64 m_p2pExchangeToken = 0;  // what its callback carries instead of this dialog's address
    bool m_devPwdRetyped = false;
    QString m_rememberedDevPwd;
    // The last agent check: its address is the request context of the agent requests.
    struct LoginContext
    {
        QString address;
        quint16 port = 0;
        QString user;
        QString password;
    } m_loginContext;

    // The password change of a private-protocol device still on its factory password, through
    // the device's user list (Widget_UserLogin_userlist.cpp).
public:
    // The new password from page 2's form; an empty text cancels.
    void recieveChangepwd(const QString &pwd);
    // Page 2's form (null before the first change).
    QWidget *devicePasswordForm() const { return m_pwdForm.widget; }

private:
    friend class Widget_UserLoginUserList;
    void devUserListAnswer(int type, int result, const QByteArray &text);
    void showDevPwdForm(DeviceIteminfo *dev);
    void leaveDevPwdForm();
    QObject *m_userListRequester = nullptr;  // takes the parameter worker's answers
    void *m_userListHandle = nullptr;        // compared only, never followed
    QJsonArray m_devUserList;                // every account's password in clear: dropped when done
    bool m_userListWriting = false;
    DeviceLoginPwdForm m_pwdForm;
};
