/*
 * Decides, request by request, what an embedded web page may load, in two interceptors that share
 * one pattern. Each hands the request's URL to a static rule and returns if it passes; otherwise
 * it counts the request, logs it and blocks it. The rules hold no state, so the port or origin
 * comes in as an argument.
 */
#include "webconfig/WebLoadPolicy.h"

#include <QDebug>
#include <QUrl>

bool WebLoadPolicy::allowed(const QUrl &url, quint16 picturePort)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data"))
        return true;
    // Port 0 means none has been set, so until then just qrc and data pass. The path must match
    // whole; a query after it is not looked at.
    return scheme == QLatin1String("http") && picturePort != 0 && url.host() == QLatin1String("127.0.0.1")
           && url.port() == picturePort && url.path() == QLatin1String("/action");
}

void WebLoadPolicy::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // Runs on the engine's IO thread: it reads only the atomics.
    if (allowed(info.requestUrl(), m_port))
        return;
    ++m_blocked;
    qDebug() << "web page: blocked load of" << info.requestUrl().toString(QUrl::RemoveQuery);
    info.block(true);
}

DeviceOriginFilter::DeviceOriginFilter(const QUrl &origin, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_origin(origin)
{
}

bool DeviceOriginFilter::sameOrigin(const QUrl &a, const QUrl &b)
{
    const QString scheme = a.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    return !a.host().isEmpty() && scheme == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(defaultPort) == b.port(defaultPort);
}

bool DeviceOriginFilter::allowed(const QUrl &url, const QUrl &origin)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("data") || scheme == QLatin1String("blob") || sameOrigin(url, origin);
}

void DeviceOriginFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (allowed(info.requestUrl(), m_origin))
        return;
    ++m_blocked;
    qDebug() << "device web page: blocked load of" << info.requestUrl().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    info.block(true);
}
