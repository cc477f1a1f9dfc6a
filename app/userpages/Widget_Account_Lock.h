#pragma once
// The lock strip that takes the place of a page window's title bar while the client is locked:
// a lock picture, a password field and Unlock. It checks the password of the logged-in user
// (or, after a direct device login, of that device), tells its window to unlock and logs it.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QPoint>

#include <functional>

class QLabel;
class QPushButton;
class bvBaseLineEdit;

class Widget_Account_Lock : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Account_Lock(QWidget *parent = nullptr);

    void ClearPwd();
    void ShowPicOnly();
    bvBaseLineEdit *passwordEdit() const { return m_pEdtPassword; }
    QPushButton *unlockButton() const { return m_pBtnLogin; }

    // The device password of a direct device login (set by that login; empty otherwise).
    static void setDeviceLoginPassword(const QString &password);
    // Where the check after a direct device login reads that device's password.
    static void setDevicePasswordSource(std::function<QString()> source);

public slots:
    void login();

signals:
    void UnlockApp();
    void moveWindowRequest(QPoint offset);
    // A wrong password (the tool tip shows text 936).
    void unlockRefused();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setStyle();
    void InitText();

    QLabel *m_pLabPic = nullptr;
    QLabel *m_label2 = nullptr;
    bvBaseLineEdit *m_pEdtPassword = nullptr;
    QPushButton *m_pBtnLogin = nullptr;
    QPoint m_lastPos;
    bool m_dragging = false;
};
