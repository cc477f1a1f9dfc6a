/*
 * Sends the HTTP requests of one upgrade record and reports how they end. A JSON post or the
 * firmware post gets its URL from requestUrl and goes through send, which adds the record's token
 * and cookie and puts it in the pending table inherited from the base class. It leaves that table
 * through networkResp or httpTimeout, which then emits HttpSubResp with its index. Address, cookie
 * and credentials are read from the record at the moment of use, so the record must be filled
 * before a post and must outlive the client.
 */
#include "switches/upgrade/BvSwSubhttpObj.h"

#include "switches/upgrade/BvSubDevInfo.h"

#include "base/DeviceJson.h"

#include <QAuthenticator>
#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

BvSwSubhttpObj::BvSwSubhttpObj(BvSubDevInfo *record, QObject *parent) : DeviceHttpClient(parent), m_record(record)
{
    connect(&m_timeoutTimer, &QTimer::timeout, this, &BvSwSubhttpObj::httpTimeout);
}

// The base class takes every pending reply out of the hub and aborts it: nothing is signalled
// after this.
BvSwSubhttpObj::~BvSwSubhttpObj() = default;

QString BvSwSubhttpObj::requestUrl(const QString &path, int scheme) const
{
    const bool login = scheme == -1;
    const int resolved = login ? m_record->m_httpScheme : scheme;
    // 2 is also the record's starting value, so a post with scheme -1 before a login has filled in
    // the address ends here. The empty URL makes the callers return without sending, and no
    // HttpSubResp follows to wait for.
    if (resolved == 2)
        return QString();
    const QString host = login ? m_record->m_httpHost : m_record->m_ip;
    const int port = login ? m_record->m_httpPort : m_record->m_port;
    // The time only makes every URL unique.
    return QStringLiteral("%1://%2:%3").arg(resolved == 1 ? QStringLiteral("https") : QStringLiteral("http"), host)
               .arg(port) +
           path + QLatin1Char('?') + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void BvSwSubhttpObj::postAPI(const QString &path, const QJsonObject &body, int index, int timeoutSec, int scheme)
{
    const QString url = requestUrl(path, scheme);
    if (!url.isEmpty())
        send(url, QJsonDocument(body).toJson(QJsonDocument::Compact), index, timeoutSec, QByteArray());
}

void BvSwSubhttpObj::postFile(const QString &path, const QByteArray &file, const QString &token, int index,
                              int timeoutSec)
{
    const QString url = requestUrl(path, -1);
    if (!url.isEmpty())
        send(url, file, index, timeoutSec, token.toLatin1());
}

void BvSwSubhttpObj::send(const QString &url, const QByteArray &body, int index, int timeoutSec,
                          const QByteArray &token)
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // postAPI passes a null array, so this header goes with a firmware upload and not with a JSON
    // post.
    if (!token.isNull())
        request.setRawHeader("X-Upgrade-Token", token);
    request.setRawHeader("X-csrftoken", m_record->m_token.toLatin1());
    request.setRawHeader("Cookie", m_record->m_cookie.toLatin1());
    prepareTls(request);
    HttpPendingRequest record;
    record.body = body;  // shares the file's bytes, no copy
    record.url = url;
    record.index = index;
    record.timeoutSec = timeoutSec;
    post(request, record);
}

void BvSwSubhttpObj::networkResp(QNetworkReply *reply)
{
    if (!m_pending.contains(reply))
        return;  // already timed out
    const QByteArray body = reply->readAll();
    const QByteArray downloadToken = reply->rawHeader("x-download-token");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const HttpPendingRequest r = take(reply);
    // Done before the emit: a slot may post the next request at once, and stopping the timer
    // afterwards would leave that one without a time-out scan.
    if (m_pending.isEmpty())
        m_timeoutTimer.stop();
    reply->deleteLater();

    QJsonObject object;
    int result = 0;
    QJsonParseError err{};
    const QJsonDocument doc = DeviceJson::parse(body, &err);
    // Only the body decides the result: a 500 with a JSON body is still 0, so receivers have to
    // look at htt_status too. That is 0 when no HTTP response came at all.
    if (body.isEmpty() || err.error != QJsonParseError::NoError) {
        result = 1;
        object[QStringLiteral("htt_status")] = status;
        object[QStringLiteral("currentIndex")] = r.index;
    } else {
        object = doc.object();
        // Written after the device's object is taken over, so these keys replace any the device
        // sent under the same names.
        object[QStringLiteral("currentIndex")] = r.index;
        object[QStringLiteral("htt_status")] = status;
        object[QStringLiteral("x-download-token")] =
            QString::fromLatin1(downloadToken.constData(), int(qstrnlen(downloadToken.constData(), uint(downloadToken.size()))));
    }
    emit HttpSubResp(r.index, object, result);
}

void BvSwSubhttpObj::httpTimeout()
{
    for (const HttpPendingRequest &r : takeOverdue())
        emit HttpSubResp(r.index, QJsonObject(), 2);
    // Tested after the loop, as a slot may have posted a new request meanwhile and the timer must
    // then go on.
    if (m_pending.isEmpty())
        m_timeoutTimer.stop();
}

bool BvSwSubhttpObj::credentialsFor(QNetworkReply *reply, QString &user, QString &password) const
{
    if (!m_pending.contains(reply))
        return false;
    user = m_record->m_user;
    password = m_record->m_password;
    return true;
}

void BvSwSubhttpObj::authenticationReq(QNetworkReply *reply, QAuthenticator *auth)
{
    const auto it = m_pending.constFind(reply);
    if (it == m_pending.constEnd())
        return;
    // Every challenge gets the record's credentials, but only where the device rules allow it.
    QString user, password;
    if (challengeAllowed(reply, it->url) && credentialsFor(reply, user, password)) {
        auth->setUser(user);
        auth->setPassword(password);
    }
}
