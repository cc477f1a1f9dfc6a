/*
 * Starts a camera simulator with its web API on, reads the port it printed and logs a device
 * object in over plain HTTP, so that the device ends up holding a port, a cookie and a token.
 * startWebDevice builds a new device and passes it to attachWebSession, which also works alone on
 * an existing device once the simulator is running.
 */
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
    dev->DevType = 3;
    if (!attachWebSession(sim, *dev))
        return nullptr;
    return dev;
}

bool attachWebSession(DevSim &sim, DeviceIteminfo &dev)
{
    static const QRegularExpression re("devsim https? on 127\\.0\\.0\\.1:(\\d+)");
    for (const QString &l : sim.lines())
        if (re.match(l).hasMatch())
            dev.m_HttpPort = re.match(l).captured(1).toInt();
    if (!dev.m_HttpPort)
        return false;
    dev.m_strHttpIp = QStringLiteral("127.0.0.1");
    if (dev.Address.isEmpty())
        dev.Address = dev.m_strHttpIp;
    dev.m_IsHttps = 0;
    if (!dev.http())
        dev.CreateConnection();

    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(dev.getUrl() + "/API/Web/Login"));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.post(req, "{}");
    const bool answered = QTest::qWaitFor([&] { return reply->isFinished(); }, 10000);
    // Only the part before the first semicolon is kept: "sid=ab; Path=/" becomes "sid=ab".
    dev.m_strCookie = QString::fromLatin1(reply->rawHeader("Set-Cookie")).section(';', 0, 0);
    dev.m_Httptoken = QString::fromLatin1(reply->rawHeader("X-csrftoken"));
    reply->deleteLater();
    return answered && !dev.m_strCookie.isEmpty() && !dev.m_Httptoken.isEmpty();
}

}  // namespace bvtest
