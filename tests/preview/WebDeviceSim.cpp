#include "WebDeviceSim.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>

namespace bvtest {

std::unique_ptr<DeviceIteminfo> startWebDevice(DevSim &sim, const QStringList &extra, qint64 id)
{
    if (!sim.start(QStringList{"--http-api", "on", "--http-port", "0"} + extra))
        return nullptr;
    auto dev = std::make_unique<DeviceIteminfo>(false, nullptr);
    dev->ID = id;
    static const QRegularExpression re("devsim https? on 127\\.0\\.0\\.1:(\\d+)");
    for (const QString &l : sim.lines())
        if (re.match(l).hasMatch())
            dev->m_HttpPort = re.match(l).captured(1).toInt();
    if (!dev->m_HttpPort)
        return nullptr;
    dev->m_strHttpIp = dev->Address = QStringLiteral("127.0.0.1");
    dev->m_IsHttps = 0;
    dev->DevType = 3;
    dev->CreateConnection();

    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(dev->getUrl() + "/API/Web/Login"));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.post(req, "{}");
    const bool answered = QTest::qWaitFor([&] { return reply->isFinished(); }, 10000);
    dev->m_strCookie = QString::fromLatin1(reply->rawHeader("Set-Cookie")).section(';', 0, 0);
    dev->m_Httptoken = QString::fromLatin1(reply->rawHeader("X-csrftoken"));
    reply->deleteLater();
    if (!answered || dev->m_strCookie.isEmpty() || dev->m_Httptoken.isEmpty())
        return nullptr;
    return dev;
}

}  // namespace bvtest
