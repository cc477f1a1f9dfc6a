#pragma once
// The test's own web login on a simulator's HTTP API: the session cookie and the csrf token that
// the client's HTTP requests then carry. Over HTTPS the simulator's certificate is not checked:
// this is the test's login, not the client's.
#include "common/TestSupport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QString>
#include <QUrl>

namespace bvtest {

inline bool webLogin(const QString &base, QString &cookie, QString &token)
{
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(base + QStringLiteral("/API/Web/Login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (base.startsWith(QLatin1String("https:"))) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        req.setSslConfiguration(tls);
    }
    QNetworkReply *reply = nam.post(req, "{}");
    if (!waitUntil([&] { return reply->isFinished(); }, 10000))
        return false;
    cookie = QString::fromLatin1(reply->rawHeader("Set-Cookie")).section(';', 0, 0);
    token = QString::fromLatin1(reply->rawHeader("X-csrftoken"));
    reply->deleteLater();
    return !cookie.isEmpty() && !token.isEmpty();
}

}  // namespace bvtest
