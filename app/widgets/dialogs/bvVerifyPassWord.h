#pragma once
// Asks for the device's password again before a dangerous action (restore, reboot, upgrade).
// It compares with the password the client keeps for the device and never asks the device;
// the caller reads m_bVerified once the modal run has returned.
#include "widgets/dialogs/Widget_DialogBase.h"

class QAction;
class QLabel;
class QPushButton;
class bvLineEdit;

class bvVerifyPassWord : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit bvVerifyPassWord(QWidget *parent = nullptr);
    ~bvVerifyPassWord() override;

    // An empty password is ignored (the one set before stays, and with none nothing matches).
    void setPassword(const QString &password);

    bvLineEdit *passwordField() const { return m_pLinePassword; }
    QPushButton *okButton() const { return m_pBtnOK; }
    QAction *showAction() const { return m_pShowAction; }
    // The theme picture the show/hide toggle carries now.
    QString showPicture() const { return m_showPicture; }

    bool m_bVerified = false;

public slots:
    void onOKClicked();
    void ShowpassWord();

private:
    void setShowPicture(const QString &name);

    QLabel *m_pLabPassword = nullptr;
    bvLineEdit *m_pLinePassword = nullptr;
    QPushButton *m_pBtnOK = nullptr;
    QAction *m_pShowAction = nullptr;
    QString m_showPicture;
    QString m_strPassword;
};
