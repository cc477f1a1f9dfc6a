// The login dialog's device page, short P2P IDs: a 12-character ID is first exchanged for the
// device's real one at the P2P-ID exchange service (HTTPS, its certificate checked against the
// trusted roots), and the Tarvo edition's login, which uses an ID exchanged or remembered
// before. The exchange's reply comes on a network SDK thread and only travels on to the
// dialog through the delivery road; everything else runs on the GUI thread.
#include "base/DeviceJson.h"
#include "userpages/Widget_UserLogin.h"
#include "userpages/P2pIdExchangeReply.h"

#include "base/BvDelivery.h"
#include "base/XmlLanguage.h"
#include "database/BvDevForCMSLogin.h"
#include "devices/DeviceIteminfo.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"

#include <QDebug>
#include <QEvent>
#include <QHash>
#include <QJsonDocument>
#include <QMutex>
#include <QPushButton>
#include <QUrl>

#include <atomic>

namespace {

constexpr int kUserLoginExchangePort = 8443;

// The exchanges whose reply may still come: token -> the dialog's delivery id. The callback
// carries the token, so a reply never holds the dialog's address.
QMutex &userLoginExchangeMutex()
{
    static QMutex m;
    return m;
}
QHash<quint64, BvDelivery::ReceiverId> &userLoginExchanges()
{
    static QHash<quint64, BvDelivery::ReceiverId> table;
    return table;
}

}  // namespace

QString Widget_UserLogin::p2pExchangedId(const char *text)
{
    return p2pExchangeReplyId(text);
}

QString Widget_UserLogin::p2pExchangeUrl(const QString &base, const QString &id)
{
    QString text = base.trimmed();
    if (text.isEmpty() || id.isEmpty())
        return QString();
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("https://"));
    const QUrl url(text, QUrl::StrictMode);
    // Only the service's own HTTPS address; a query, a fragment or credentials are no base.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return QString();
    QString host = url.host(QUrl::FullyEncoded);
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QStringLiteral("https://%1:%2%3/v1/exchange?uid=%4")
        .arg(host)
        .arg(url.port(kUserLoginExchangePort))
        .arg(path, QString::fromLatin1(QUrl::toPercentEncoding(id)));
}

bool Widget_UserLogin::getRealP2PID(const QString &id)
{
    stopGetP2P();
    const BvAppSettings *s = BvAppSettings::instance();
    const QString base = s ? s->deviceP2pExchangeServer.value() : QString();
    if (base.trimmed().isEmpty())
        return false;  // no service: the ID is checked as it is
    const QString url = p2pExchangeUrl(base, id);
    if (url.isEmpty()) {
        // Not echoed: a mistyped address may hold credentials.
        qWarning() << "P2P-ID exchange: the service setting is no HTTPS address";
        return false;
    }
    connect(this, &Widget_UserLogin::sendStopGetP2PID, this, &Widget_UserLogin::stopGetP2P, Qt::UniqueConnection);
    connect(this, &Widget_UserLogin::sendnewRealP2p, this, &Widget_UserLogin::SendcgiParam, Qt::UniqueConnection);
    static std::atomic<quint64> nextToken{0};
    const quint64 token = ++nextToken;
    {
        QMutexLocker lock(&userLoginExchangeMutex());
        userLoginExchanges().insert(token, BvDelivery::idOf(this));
    }
    const QByteArray request = QJsonDocument(QJsonObject{{QStringLiteral("http_method"), QStringLiteral("get")},
                                                         {QStringLiteral("url"), url},
                                                         {QStringLiteral("verify_peer"), true}})
                                   .toJson(QJsonDocument::Compact);
    http_client_param param{request.constData(), &Widget_UserLogin::NewP2PGetCallBack,
                            reinterpret_cast<void *>(quintptr(token))};
    m_p2pExchangeToken = token;
    m_p2pExchange = bv_start_http_client(&param);
    if (!m_p2pExchange) {
        qWarning() << "P2P-ID exchange: the request could not be started";
        stopGetP2P();
        return false;
    }
    return true;
}

void Widget_UserLogin::NewP2PGetCallBack(const char *text, void *user)
{
    try {
        const quint64 token = quint64(quintptr(user));
        if (!token || !text)
            return;
        BvDelivery::ReceiverId receiver = 0;
        {
            QMutexLocker lock(&userLoginExchangeMutex());
            receiver = userLoginExchanges().value(token);
        }
        if (!receiver)
            return;
        const QString id = p2pExchangedId(text);
        // QEvent::None reaches no handler; only the apply step matters.
        BvDelivery::post(receiver, new QEvent(QEvent::None), [token, id](QObject *r) {
            auto *dlg = qobject_cast<Widget_UserLogin *>(r);
            if (!dlg || dlg->m_p2pExchangeToken != token)
                return;  // a reply of an exchange that was stopped meanwhile
            if (!id.isEmpty())
                emit dlg->sendnewRealP2p(id);
            // Answered once: the request is done whatever it said.
            emit dlg->sendStopGetP2PID();
        });
    } catch (...) {
    }
}

void Widget_UserLogin::stopGetP2P()
{
    if (m_p2pExchangeToken) {
        QMutexLocker lock(&userLoginExchangeMutex());
        userLoginExchanges().remove(m_p2pExchangeToken);
    }
    m_p2pExchangeToken = 0;
    if (m_p2pExchange) {
        // No reply callback runs once this returns.
        bv_stop_http_client(m_p2pExchange);
        m_p2pExchange = nullptr;
    }
}

void Widget_UserLogin::loginDeviceWithId(DeviceIteminfo *dev, int loginType, const QString &idText)
{
    dev->LoginType = loginType;
    dev->CreateConnection();
    connectLoginDevice(dev);
    dev->login(true, true, idText);
}

void Widget_UserLogin::setRealP2PID(const QString &id)
{
    m_realP2PID = id;
    DeviceIteminfo *dev = m_loginDev;
    if (dev && m_pBtnDeviceLogin->text() != LoadStringFromID(973))
        loginDeviceWithId(dev, 2, id);
}

bool Widget_UserLogin::tarvoEdition()
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s && s->isEdition(EditionFlag::kTarvo);
}

void Widget_UserLogin::tarvoDeviceLogin(DeviceIteminfo *dev, const QString &text, int loginType)
{
    // An ID exchanged at an earlier login of this entry is used as it is.
    BvDevForCMSLogin *entry = m_knownEntry && m_history ? m_history->currentDev() : nullptr;
    if (entry && !entry->newP2PID.isEmpty()) {
        m_realP2PID = entry->newP2PID;
        loginDeviceWithId(dev, 2, m_realP2PID);
    } else if (text.size() == 12 && loginType != 5) {
        setRealP2PID(m_realP2PID);
    } else {
        loginDeviceWithId(dev, loginType, QString());
    }
}
