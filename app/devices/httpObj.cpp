#include "devices/httpObj.h"

#include "base/DeviceJson.h"

#include <QAuthenticator>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

QString schemeText(int scheme) { return scheme == 1 ? QStringLiteral("https") : QStringLiteral("http"); }

QString baseUrl(int scheme, const QString &host, int port)
{
    return QStringLiteral("%1://%2:%3").arg(schemeText(scheme), host).arg(port);
}

}  // namespace

httpObj::httpObj(QObject *parent, const HttpSessionSource *device)
    : DeviceHttpClient(parent), m_device(device)
{
    connect(&m_timeoutTimer, &QTimer::timeout, this, &httpObj::httpTimeout);
}

httpObj::~httpObj()
{
    ClearAllHttp();
}

QString httpObj::requestUrl(const QString &path, int scheme, int &resolved) const
{
    const HttpSessionValues s = m_device->httpSession();
    resolved = scheme == -1 ? s.isHttps : scheme;
    if (resolved == 2)
        return QString();
    const QString host = scheme == -1 ? s.httpIp : s.Address;
    const int port = scheme == -1 ? s.httpPort : s.Port;
    // The time makes every URL unique; it carries no key.
    return baseUrl(resolved, host, port) + path + QLatin1Char('?') +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void httpObj::postAPI(const QString &path, const QJsonObject &body, int index, int timeoutSec, int scheme)
{
    int resolved = 0;
    const QString url = requestUrl(path, scheme, resolved);
    if (!url.isEmpty())
        send(url, QJsonDocument(body).toJson(QJsonDocument::Compact), index, timeoutSec, 0, Headers::Session,
             resolved, QByteArray(), true);
}

void httpObj::postAPI(const QString &path, const QByteArray &body, int index, int timeoutSec)
{
    int resolved = 0;
    const QString url = requestUrl(path, -1, resolved);
    if (!url.isEmpty())
        send(url, body, index, timeoutSec, 0, Headers::Session, resolved, QByteArray(), true);
}

void httpObj::postAPIwithParam(const QString &path, const QJsonObject &body, int index, qint64 param,
                               int timeoutSec, int scheme)
{
    int resolved = 0;
    const QString url = requestUrl(path, scheme, resolved);
    if (!url.isEmpty())
        send(url, QJsonDocument(body).toJson(QJsonDocument::Compact), index, timeoutSec, param,
             Headers::SessionWhenHttp, resolved, QByteArray(), true);
}

void httpObj::postFile(const QString &path, const QByteArray &data, const QString &upgradeToken, int index,
                       int timeoutSec)
{
    int resolved = 0;
    const QString url = requestUrl(path, -1, resolved);
    if (!url.isEmpty())
        send(url, data, index, timeoutSec, 0, Headers::Session, resolved, upgradeToken.toLatin1(), false);
}

void httpObj::send(const QString &url, const QByteArray &body, int index, int timeoutSec, qint64 param,
                   Headers headers, int scheme, const QByteArray &upgradeToken, bool ptz)
{
    const HttpSessionValues s = m_device->httpSession();
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!upgradeToken.isNull())
        request.setRawHeader("X-Upgrade-Token", upgradeToken);
    if (headers == Headers::Session || scheme == 0) {
        request.setRawHeader("X-csrftoken", s.token.toLatin1());
        request.setRawHeader("Cookie", s.cookie.toLatin1());
    }
    prepareTls(request);
    if (ptz && isPtz(index))
        m_ptzReady = false;
    HttpPendingRequest record;
    record.body = body;
    record.url = url;
    record.index = index;
    record.timeoutSec = timeoutSec;
    record.param = param;
    post(request, record);
}

void httpObj::networkResp(QNetworkReply *reply)
{
    if (!m_pending.contains(reply))
        return;
    const QByteArray body = reply->readAll();
    const QByteArray downloadToken = reply->rawHeader("x-download-token");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const HttpPendingRequest r = take(reply);
    if (m_pending.isEmpty())
        m_timeoutTimer.stop();

    QJsonObject object;
    int result = 0;
    if (r.index == 161) {
        object[QStringLiteral("download text")] = QString::fromUtf8(body.constData(), int(qstrnlen(body.constData(), uint(body.size()))));
    } else {
        QJsonParseError err{};
        const QJsonDocument doc = DeviceJson::parse(body, &err);
        if (err.error != QJsonParseError::NoError) {
            result = 1;
        } else {
            object = doc.object();
            object[QStringLiteral("x-download-token")] = QString::fromLatin1(downloadToken);
        }
    }
    object[QStringLiteral("currentIndex")] = r.index;
    object[QStringLiteral("htt_status")] = status;
    if (isPtz(r.index))
        m_ptzReady = true;
    reply->deleteLater();
    if (r.param != 0)
        emit httpRespWithParam(r.index, object, result, r.param);
    else
        emit HttpResp(r.index, object, result);
}

void httpObj::httpTimeout()
{
    for (const HttpPendingRequest &r : takeOverdue()) {
        if (isPtz(r.index))
            m_ptzReady = true;
        emit HttpResp(r.index, QJsonObject(), 2);
    }
    if (m_pending.isEmpty())
        m_timeoutTimer.stop();
}

bool httpObj::credentialsFor(QNetworkReply *reply, QString &user, QString &password) const
{
    if (!m_pending.contains(reply))
        return false;
    const HttpSessionValues s = m_device->httpSession();
    user = s.User;
    password = s.Password;
    return true;
}

void httpObj::authenticationReq(QNetworkReply *reply, QAuthenticator *auth)
{
    const auto it = m_pending.constFind(reply);
    if (it == m_pending.constEnd())
        return;
    ++m_authCount;
    QString user, password;
    if (challengeAllowed(reply, it->url) && credentialsFor(reply, user, password)) {
        auth->setUser(user);
        auth->setPassword(password);
    }
    const QDateTime now = QDateTime::currentDateTime();
    if (m_authCount == 1)
        m_firstAuthTime = now;
    else
        m_lastAuthTime = now;
    if (m_firstAuthTime.isValid() && m_lastAuthTime.isValid() &&
        m_firstAuthTime.msecsTo(m_lastAuthTime) <= 999 && m_authCount >= 5) {
        ClearAllHttp();
        emit SendLoginOutSig();
        m_authCount = 0;
    }
}

void httpObj::ClearAllHttp()
{
    const QList<QNetworkReply *> replies = m_pending.keys();
    for (QNetworkReply *reply : replies) {
        take(reply);
        reply->abort();
        reply->deleteLater();
    }
}

void httpObj::cancelIndexes(const QList<int> &indexes)
{
    const QList<QNetworkReply *> replies = m_pending.keys();
    for (QNetworkReply *reply : replies) {
        if (!indexes.contains(m_pending.value(reply).index))
            continue;
        take(reply);
        reply->abort();
        reply->deleteLater();
    }
}
