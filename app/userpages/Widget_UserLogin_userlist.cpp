// The device page's password change for a private-protocol device whose administrator still has
// the factory password: the login stops short of success, the device's user list (parameter
// 505) is read through the parameter worker, page 2 takes the new password, and the list goes
// back with it in the administrator's account. Once the device took it, the device is logged
// out and the operator logs in with the new password.
#include "userpages/Widget_UserLogin.h"

#include "base/DeviceJson.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDevWrap.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"

#include <QDebug>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kUserListMessage = 505;
constexpr int kUserListQueryAnswer = 1027;
constexpr int kUserListSetAnswer = 1028;
constexpr int kUserListPage = 2;
// The widths of the administrator's password fields in the device's record.
constexpr int kUserListShortPassword = 8;
constexpr int kUserListLongPassword = 32;
// Texts: the list could not be read; the device did not take it back; the password changed.
constexpr int kUserListReadFailed = 211;
constexpr int kUserListWriteFailed = 378;
constexpr int kUserListChanged = 276;

QString userListRequest(int type)
{
    const QJsonObject o{{QStringLiteral("data"), QString()},
                        {QStringLiteral("type"), type},
                        {QStringLiteral("message"), kUserListMessage}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Devices that announce "c32PasswordFlag" keep passwords of up to 32 characters in their own
// field; the others only the 8-character pair.
bool userListLongPasswords(const DeviceIteminfo *dev)
{
    return dev && dev->m_loginRsp.value(QStringLiteral("c32PasswordFlag")).toInt() == 1;
}

}  // namespace

// Takes the parameter worker's answers for the dialog and unregisters from the worker when the
// dialog goes, so that a late answer is dropped there.
class Widget_UserLoginUserList : public QObject
{
public:
    explicit Widget_UserLoginUserList(Widget_UserLogin *dialog) : QObject(dialog), m_dialog(dialog) {}
    ~Widget_UserLoginUserList() override
    {
        if (bvDevWrap *w = bvDevWrap::getDevWrap())
            w->RemoveWebRemoteMap(this);
    }

protected:
    void customEvent(QEvent *event) override
    {
        auto *e = dynamic_cast<QDevDataEvent *>(event);
        const int type = int(event->type());
        if (!e || e->m_msgId != kUserListMessage || (type != kUserListQueryAnswer && type != kUserListSetAnswer))
            return;
        m_dialog->devUserListAnswer(type, e->m_result, e->m_data ? QByteArray(e->m_data) : QByteArray());
    }

private:
    Widget_UserLogin *m_dialog;
};

void Widget_UserLogin::OnDevLoginCancel(void *handle)
{
    if (!handle)
        return;
    m_pBtnDeviceLogin->setText(LoadStringFromID(973));
    m_loginTimer->stop();
    m_lockTimer->stop();
    m_pollTimer->stop();
    setDeviceFieldsEnabled(true);
    DeviceIteminfo *dev = m_loginDev;
    devBase *conn = dev ? dev->conn() : nullptr;
    bvDevWrap *worker = bvDevWrap::getDevWrap();
    // The handle only names the login device's connection; anything else is not asked.
    if (!conn || static_cast<void *>(conn) != handle || !worker) {
        logoutLoginDevice();
        m_pLabDeviceTips->setText(LoadStringFromID(93));
        return;
    }
    m_userListHandle = handle;
    m_devUserList = QJsonArray();
    m_userListWriting = false;
    if (!m_userListRequester)
        m_userListRequester = new Widget_UserLoginUserList(this);
    m_pLabDeviceTips->setText(LoadStringFromID(93));
    worker->postQueryMsgToDev(dev->FactoryType, conn->devHandle(), kUserListMessage, userListRequest(1000),
                              m_userListRequester);
}

void Widget_UserLogin::showDevPwdForm(DeviceIteminfo *dev)
{
    const bool longPasswords = userListLongPasswords(dev);
    const int widest = longPasswords ? kUserListLongPassword : kUserListShortPassword;
    const int maxLength = qBound(1, dev->m_nPwdMaxLen, widest);
    const int minLength = qBound(1, dev->m_nPwdMinLen, maxLength);
    const DeviceLoginEnv &env = DeviceLoginEnv::get();
    if (!env.passwordForm) {
        qDebug() << "device password form: none installed";
        return;
    }
    // A fresh form each time: the device decides the lengths.
    QWidget *page = m_stack->widget(kUserListPage);
    if (!page->layout())
        new QVBoxLayout(page);
    if (m_pwdForm.widget)
        m_pwdForm.widget->deleteLater();
    m_pwdForm = env.passwordForm(page, maxLength, minLength, [this](const QString &pwd) { recieveChangepwd(pwd); });
    if (!m_pwdForm.widget)
        return;
    page->layout()->addWidget(m_pwdForm.widget);
    m_stack->setCurrentIndex(kUserListPage);
    setLoginKindButtonsEnabled(false);
}

void Widget_UserLogin::leaveDevPwdForm()
{
    m_devUserList = QJsonArray();
    m_userListWriting = false;
    m_stack->setCurrentIndex(1);
    setLoginKindButtonsEnabled(true);
    logoutLoginDevice();
}

void Widget_UserLogin::devUserListAnswer(int type, int result, const QByteArray &text)
{
    DeviceIteminfo *dev = m_loginDev;
    if (!dev || !m_userListHandle)
        return;
    if (type == kUserListQueryAnswer) {
        // Only a list whose first account is an object can take the new password.
        const QJsonDocument doc = result == 0 ? DeviceJson::parse(text) : QJsonDocument();
        m_devUserList = doc.isArray() ? doc.array() : QJsonArray();
        if (m_devUserList.isEmpty() || !m_devUserList.at(0).isObject())
            m_devUserList = QJsonArray();
        showDevPwdForm(dev);
        if (m_devUserList.isEmpty()) {
            qDebug() << "device user list: not readable, result" << result;
            if (m_pwdForm.setTips)
                m_pwdForm.setTips(LoadStringFromID(kUserListReadFailed));
        }
        return;
    }
    if (!m_userListWriting)
        return;
    m_userListWriting = false;
    if (result != 0) {
        qDebug() << "set user pwd error!";
        if (m_pwdForm.setTips)
            m_pwdForm.setTips(LoadStringFromID(kUserListWriteFailed));
        return;
    }
    // The device has the new password now; the operator logs in with it.
    if (m_pwdForm.restoreTips)
        m_pwdForm.restoreTips();
    leaveDevPwdForm();
    m_userListHandle = nullptr;
    m_pLabDeviceTips->setText(LoadStringFromID(kUserListChanged));
}

void Widget_UserLogin::recieveChangepwd(const QString &pwd)
{
    DeviceIteminfo *dev = m_loginDev;
    if (pwd.isEmpty()) {
        leaveDevPwdForm();
        m_userListHandle = nullptr;
        return;
    }
    if (!dev || m_userListWriting)
        return;
    devBase *conn = dev->conn();
    bvDevWrap *worker = bvDevWrap::getDevWrap();
    if (m_devUserList.isEmpty() || !conn || static_cast<void *>(conn) != m_userListHandle || !worker) {
        // Nothing to write the password into: the form says so and stays.
        if (m_pwdForm.setTips)
            m_pwdForm.setTips(LoadStringFromID(kUserListReadFailed));
        return;
    }
    QJsonObject admin = m_devUserList.at(0).toObject();
    if (userListLongPasswords(dev)) {
        admin[QStringLiteral("c32Password")] = pwd;
    } else {
        admin[QStringLiteral("Password")] = pwd;
        admin[QStringLiteral("Password2")] = pwd;
    }
    QJsonArray list = m_devUserList;
    list.replace(0, admin);
    m_userListWriting = true;
    if (m_pwdForm.restoreTips)
        m_pwdForm.restoreTips();
    worker->postSetMsgToDev(dev->FactoryType, conn->devHandle(), kUserListMessage, userListRequest(2000),
                            QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)),
                            m_userListRequester);
}
