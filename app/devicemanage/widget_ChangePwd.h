#pragma once
// The new-password form of a device that still runs with its factory password or asks for its
// first one: the password twice, checked against the device's rules (and sealed for it by the
// rule holder) or, without rules, against length limits. It sends nothing itself; the owner
// reads the result after the frame closed.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QString>

class PSW_Vertify_info;
class QAction;
class QLabel;
class QPushButton;
class bvLineEdit;

class widget_ChangePwd : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit widget_ChangePwd(QWidget *parent = nullptr);

    // The device's rules and this side's keys (not owned; must outlive the dialog).
    void setVinfo(PSW_Vertify_info *rules);
    void setPwdLength(int max, int min);
    QString getMyPbk() const;
    // The sequence number of the device key the password was sealed for; 0 without rules.
    int getSeq() const;
    void setTips(const QString &text);
    void restoreTips();

    // The new-password entry as read by the last OK, and its sealed form after an OK with rules.
    QString oriPwd;
    QString encryPwd;

    QLabel *m_pLabModPwd = nullptr;
    QLabel *m_pLabWizard = nullptr;
    QLabel *m_pLabNewPwd = nullptr;
    bvLineEdit *m_pEdtNewPwd = nullptr;
    QLabel *m_pLabConPwd = nullptr;
    bvLineEdit *m_pEdtConPwd = nullptr;
    QLabel *m_pLabTip = nullptr;
    QPushButton *m_pBtnOK = nullptr;
    QPushButton *m_pBtnCancel = nullptr;

signals:
    void changePwd(QString str);
    void encryChangePwd(QString oriPwd, QString encryPwd);

public slots:
    void onBtnOKClicked();
    void onBtnCancelClicked();
    void ShowOrHidepassWord();

private:
    void setWizardColor(const QColor &color);

    int m_maxLength = 15;
    int m_minLength = 8;
    PSW_Vertify_info *m_rules = nullptr;
    QAction *m_pNewEye = nullptr;
    QAction *m_pConEye = nullptr;
};
