/*
 * Posts JSON requests and reports their outcome through HttpResp. Each post files a record under
 * its reply in m_pending; networkResp, the timeout tick or clear_http later ends it, and
 * challenges look up their credentials through the same record. The result is 0 for success, 1 for
 * any other finished reply and 2 for a timeout.
 */
#include "devices/Httparam.h"

#include "base/DeviceJson.h"
#include "devices/httpObj.h"

#include <QAuthenticator>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

Httparam::Httparam(QObject *parent) : DeviceHttpClient(parent)
{
    connect(&m_timeoutTimer, &QTimer::timeout, this, &Httparam::onTimeOut);
}

Httparam::~Httparam()
{
    // The pages' contexts may already be gone: no answer is reported from here.
    const QList<QNetworkReply *> replies = m_pending.keys();
    for (QNetworkReply *reply : replies) {
        // Taken out before the abort, so a finish that abort() triggers finds no record to report.
        take(reply);
        reply->abort();
        reply->deleteLater();
    }
}

// True means only that the request was posted; its outcome comes later through HttpResp. A null
// context or empty URL is refused with no signal.
bool Httparam::post_http(const QString &url, const QJsonObject &body, void *context, int index)
{
    if (!context || url.isEmpty())
        return false;
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    prepareTls(request);
    HttpPendingRequest record;
    // An empty object is sent as no bytes at all, whereas post_param sends it as {}.
    record.body = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    record.url = url;
    record.path = url;
    record.index = index;
    record.timeoutSec = kTimeoutSec;
    record.context = context;
    QNetworkReply *reply = post(request, record);
    qDebug() << "Httparam post" << url << reply;
    return true;
}

bool Httparam::post_param(const QString &path, const QJsonObject &body, const HttpSessionSource *device,
                          int index)
{
    if (!device || path.isEmpty())
        return false;
    const HttpSessionValues s = device->httpSession();
    QString base;
    if (s.isHttps == 1)
        base = QStringLiteral("https://%1:%2").arg(s.httpIp).arg(s.httpPort);
    else if (s.isHttps == 0)
        base = QStringLiteral("http://%1:%2").arg(s.httpIp).arg(s.httpPort);
    const QString url = base + path;
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("X-csrftoken", s.token.toLatin1());
    request.setRawHeader("Cookie", s.cookie.toLatin1());
    prepareTls(request);
    HttpPendingRequest record;
    record.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    record.url = url;
    record.path = path;
    record.index = index;
    record.timeoutSec = kTimeoutSec;
    post(request, record);
    return true;
}

void Httparam::networkResp(QNetworkReply *reply)
{
    const auto it = m_pending.find(reply);
    if (it == m_pending.end()) {
        reply->deleteLater();
        return;
    }
    const QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QJsonParseError err{};
    const QJsonDocument doc = DeviceJson::parse(body, &err);
    // The JSON body alone decides: a 404 whose body says success still gives 0, and unparsable
    // text gives 1.
    int result = 1;
    if (err.error == QJsonParseError::NoError) {
        it->replyObject = doc.object();
        if (it->replyObject.value(QLatin1String("result")).toString() == QLatin1String("success"))
            result = 0;
    }
    // Set after parsing, so it replaces a field of that name in the body; it is 0 when no HTTP
    // response arrived.
    it->replyObject[QStringLiteral("htt_status")] = status;
    reply->deleteLater();
    // The record is copied out before the signal, so a slot that posts or clears requests cannot
    // disturb the values being reported.
    const HttpPendingRequest r = take(reply);
    emit HttpResp(r.path, result, r.context, r.index, r.replyObject);
}

void Httparam::onTimeOut()
{
    // Reported at the first tick at or after 16 s.
    for (const HttpPendingRequest &r : takeOverdue(kTimeoutSec - 1))
        emit HttpResp(r.path, 2, r.context, r.index, QJsonObject());
}

bool Httparam::credentialsFor(QNetworkReply *reply, QString &user, QString &password) const
{
    const auto it = m_pending.constFind(reply);
    return it != m_pending.constEnd() && it->context && m_credentials && m_credentials(it->context, user, password);
}

void Httparam::authenticationReq(QNetworkReply *reply, QAuthenticator *auth)
{
    const auto it = m_pending.constFind(reply);
    // Returning with the authenticator untouched leaves the challenge unanswered.
    if (it == m_pending.constEnd() || !challengeAllowed(reply, it->url))
        return;
    QString user, password;
    if (credentialsFor(reply, user, password)) {
        auth->setUser(user);
        auth->setPassword(password);
    }
}

void Httparam::clear_http()
{
    m_timeoutTimer.stop();
    // Entries stay while their replies are aborted: each abort answers its request as a
    // failed transfer (result 1) before this returns.
    const QList<QNetworkReply *> replies = m_pending.keys();
    for (QNetworkReply *reply : replies) {
        // A slot run by an earlier abort may have ended this request already, so the key list can
        // hold stale pointers.
        if (!m_pending.contains(reply))
            continue;
        reply->abort();
        reply->deleteLater();
    }
    m_pending.clear();
}
