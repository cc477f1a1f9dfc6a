#include "webconfig/WebLoadPolicy.h"

#include <QDebug>
#include <QUrl>

bool WebLoadPolicy::allowed(const QUrl &url, quint16 picturePort)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data"))
        return true;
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
