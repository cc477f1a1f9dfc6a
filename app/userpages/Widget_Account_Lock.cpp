/*
 * Checks a typed password against one of two sources, picked by BvSession::loginType: a device
 * password read through a process-wide callback when it is not 0, otherwise the hash in the
 * current user's stored row. The button and the Enter key both lead to login, which only emits
 * UnlockApp or unlockRefused and leaves the unlocking itself to the connected window. Mouse drags
 * likewise go out as offsets for the window to apply.
 */
#include "userpages/Widget_Account_Lock.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/BvUserTable.h"
#include "database/bvPasswordHash.h"
#include "database/BvUser.h"
#include "users/BvSession.h"
#include "users/BvUserLog.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>

#include <functional>
#include <memory>

#include <openssl/crypto.h>

namespace {

// The password of the device that a direct login logged in to, read at each check (a first
// password set during the login changes it on the device object).
std::function<QString()> &devicePassword()
{
    // One instance for the whole process, shared by the static setters and every lock strip. It
    // starts empty, which login treats as a refusal.
    static std::function<QString()> source;
    return source;
}

// An empty a never matches, so an empty field cannot unlock against an empty device password.
// CRYPTO_memcmp reads the same number of bytes from both buffers, hence the size test before it;
// its running time does not depend on where the bytes first differ.
bool sameText(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    return !x.isEmpty() && x.size() == y.size() && CRYPTO_memcmp(x.constData(), y.constData(), size_t(x.size())) == 0;
}

}  // namespace

Widget_Account_Lock::Widget_Account_Lock(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Widget_Account_Lock"));
    resize(316, 43);
    auto *row = new QHBoxLayout(this);
    row->addStretch();
    m_pLabPic = new QLabel(this);
    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("label_2"));
    m_pEdtPassword = new bvBaseLineEdit(this);
    m_pEdtPassword->setMinimumSize(120, 35);
    m_pEdtPassword->setMaximumHeight(35);
    m_pBtnLogin = new QPushButton(this);
    m_pBtnLogin->setMinimumWidth(70);
    row->addWidget(m_pLabPic);
    row->addWidget(m_label2);
    row->addWidget(m_pEdtPassword);
    row->addWidget(m_pBtnLogin);
    row->addStretch();
    m_pEdtPassword->setEchoMode(QLineEdit::Password);
    setStyle();
    InitText();
    connect(m_pBtnLogin, &QPushButton::clicked, this, &Widget_Account_Lock::login);
}

void Widget_Account_Lock::setStyle()
{
    m_pEdtPassword->setObjectName(QStringLiteral("lineedit"));
    m_pBtnLogin->setObjectName(QStringLiteral("tablebtn"));
    setAutoFillBackground(true);
}

void Widget_Account_Lock::InitText()
{
    m_label2->setText(LoadStringFromID(177));
    m_pBtnLogin->setText(LoadStringFromID(935));
    m_pLabPic->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("login/Password"), true)));
}

// Keeps a fixed copy of the password and replaces whatever source was set before; the last call to
// either setter wins.
void Widget_Account_Lock::setDeviceLoginPassword(const QString &password)
{
    if (password.isEmpty())
        devicePassword() = nullptr;
    else
        devicePassword() = [password] { return password; };
}

void Widget_Account_Lock::setDevicePasswordSource(std::function<QString()> source)
{
    devicePassword() = std::move(source);
}

void Widget_Account_Lock::ClearPwd()
{
    m_pEdtPassword->clear();
}

void Widget_Account_Lock::ShowPicOnly()
{
    m_label2->hide();
    m_pEdtPassword->hide();
    m_pBtnLogin->hide();
}

void Widget_Account_Lock::login()
{
    const QString typed = m_pEdtPassword->text();
    bool ok = false;
    if (BvSession::loginType != 0) {
        const std::function<QString()> &source = devicePassword();
        // Calling an empty std::function throws, so the source is tested first.
        ok = source && sameText(typed, source());
    } else if (const BvUser *cur = BvSession::curUser()) {
        // Checked against the stored row, so a password changed in this run counts.
        BvUserTable table;
        std::unique_ptr<BvUser> stored(table.getUser(cur->Name));
        // The ID must match as well as the name, so a different account that now bears the same
        // name is refused.
        ok = stored && stored->ID == cur->ID && bvPasswordHash::verify(typed, stored->Password);
    }
    if (!ok) {
        QToolTip::showText(m_pEdtPassword->mapToGlobal(QPoint(0, 0)), LoadStringFromID(936), m_pEdtPassword);
        emit unlockRefused();
        return;
    }
    emit UnlockApp();
    BvUserLog::Unlock();
}

void Widget_Account_Lock::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        login();
    event->ignore();
}

void Widget_Account_Lock::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_lastPos = event->globalPos();
        m_dragging = true;
    }
    event->ignore();
}

void Widget_Account_Lock::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // Each offset is the step since the previous event, not since the press: a press at
        // (100,50) and moves to (103,50) and (110,52) emit (3,0) and (7,2). Global positions are
        // used because local ones would shift as the window follows the mouse.
        emit moveWindowRequest(event->globalPos() - m_lastPos);
        m_lastPos = event->globalPos();
    }
    event->ignore();
}

void Widget_Account_Lock::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    event->ignore();
}
