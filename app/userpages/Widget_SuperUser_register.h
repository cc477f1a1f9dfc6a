#pragma once
// The first-run registration of the super user "admin": page 0 the password (twice, with the
// strength meter), page 1 two security questions with answers. Ends with 1 after Finish.
// The super-user record itself is made by the caller from getPassword() and getPwdLehgth().
#include "widgets/dialogs/Widget_DialogBase.h"

class BvXPComboBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class Widget_CipherStrength;
class Widget_Register_Wizard;
class bvLineEdit;

class Widget_SuperUser_register : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_SuperUser_register(QWidget *parent = nullptr);
    ~Widget_SuperUser_register() override;

    void Init();
    // The stored (hashed) form of the accepted password; empty before page 0 was accepted.
    QString getPassword() const { return m_password; }
    // The typed password, held only until the caller has logged the new user in.
    QString takePlainPassword();
    bool getLoginStatus() const;
    int getPwdLehgth() const { return m_pwdLength; }

    QStackedWidget *stack() const { return m_stack; }

public slots:
    void onBtnNextClicked();
    void onBtnFinishClicked();

private:
    void buildForm();
    void CreateConnect();
    QWidget *buildPasswordPage();
    QWidget *buildQuestionPage();

    QStackedWidget *m_stack = nullptr;
    Widget_Register_Wizard *m_pWidgetWizard = nullptr;
    Widget_Register_Wizard *m_pWidgetWizard2 = nullptr;
    QLabel *m_pLabPng1 = nullptr, *m_pLabInfo = nullptr, *m_pLabPwd = nullptr, *m_pLabPwdStr = nullptr;
    QLabel *m_pLabPwdConfirm = nullptr, *m_pLabSta1 = nullptr;
    bvLineEdit *m_pEdtPwd = nullptr;
    bvLineEdit *m_pEdtPwdConfirm = nullptr;
    Widget_CipherStrength *m_strength = nullptr;
    QCheckBox *m_pChkLoginLater = nullptr;
    QPushButton *m_pBtnNext = nullptr;
    QLabel *m_pLabPng2 = nullptr, *m_pLabInfo2 = nullptr, *m_pLabQ1 = nullptr, *m_pLabAsw1 = nullptr;
    QLabel *m_pLabQ2 = nullptr, *m_pLabAsw2 = nullptr, *m_pLabSta2 = nullptr;
    BvXPComboBox *m_pComQ1 = nullptr;
    BvXPComboBox *m_pComQ2 = nullptr;
    bvLineEdit *m_pEdtAnswer1 = nullptr;
    bvLineEdit *m_pEdtAnswer2 = nullptr;
    QPushButton *m_pBtnFinish = nullptr;

    QString m_password;
    QString m_plain;
    int m_pwdLength = 0;
};
