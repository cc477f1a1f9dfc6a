#pragma once
// The local password reset of the super user: page 0 answers the two security questions
// chosen at registration, page 1 takes the new password. Ends with 1 once the new password
// is stored, -1 on Cancel.
#include "users/BvUserPwdTable.h"
#include "widgets/dialogs/Widget_DialogBase.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class Widget_CipherStrength;
class bvLineEdit;

class Widget_ResetPwd : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_ResetPwd(QWidget *parent = nullptr);

    void Init();
    void CreatConnection();
    QStackedWidget *stack() const { return m_stack; }

public slots:
    void onBtnNextClicked();
    void onBtnCancelClicked();
    void onBtnFinishClicked();

private:
    void buildForm();

    QList<SecurityAnswer> m_answers;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_pLabPng1 = nullptr, *m_pLabSecurity = nullptr, *m_pLabQuestion1 = nullptr, *m_pLabAnswer1 = nullptr;
    QLabel *m_pLabQuestion2 = nullptr, *m_pLabAnswer2 = nullptr, *m_Labsta1 = nullptr;
    bvLineEdit *m_pEdtQ1 = nullptr, *m_pEdtQ2 = nullptr, *m_pEdtAnswer1 = nullptr, *m_pEdtAnswer2 = nullptr;
    QPushButton *m_pBtnCancel = nullptr, *m_pBtnNext = nullptr;
    QLabel *m_pLabPng2 = nullptr, *m_pLabResetPwd = nullptr, *m_pLabPwd = nullptr, *m_pLabPwdStrength = nullptr;
    QLabel *m_pLabConfirm = nullptr, *m_Labsta2 = nullptr;
    bvLineEdit *m_pEdtPwd = nullptr, *m_pEdtPwdConfirm = nullptr;
    Widget_CipherStrength *m_pStrengthwidget = nullptr;
    QPushButton *m_pBtnFinish = nullptr;
};
