#pragma once
// What a benchmark that logs devices in needs before its first login: the databases in a
// temporary data folder, both device libraries, no remembered SRP devices, and the device
// objects' hooks with plain channel names.
#include "BuildPaths.h"
#include "GuiWait.h"

#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "BvPlay/BvPlay.h"
#include "database/bvDatabaseSetup.h"
#include "devices/DeviceIteminfo.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace bvbench {

inline bool setUpDeviceBench(const QTemporaryDir &data)
{
    bvDatabasePaths paths;
    paths.dataFolder = data.path() + QStringLiteral("/data");
    paths.runFolder = QStringLiteral(BV_RUN_DIR);
    paths.dbFolder = data.path() + QStringLiteral("/sqldatabase");
    QString error;
    if (!bvDatabaseSetup::openMain(paths, &error)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return false;
    }
    BvNetInit();
    BvPlayInitPlayLib(4, 0, nullptr);
    bvnet::testing::ForgetSrpDevicesInMemory();
    // Tree mode and plain channel names are the device objects' neutral answers.
    DeviceIteminfo::installNodeHooks();
    return true;
}

// The device object of a simulator on loopback (ID 7 in group 70, the simulator's account, no HTTP
// check), not logged in yet.
inline std::unique_ptr<DeviceIteminfo> simDevice(const QString &name, int port)
{
    auto dev = std::make_unique<DeviceIteminfo>(true, nullptr);
    dev->ID = 7;
    dev->GroupID = 70;
    dev->Name = name;
    dev->Address = QStringLiteral("127.000.000.001");
    dev->Port = port;
    dev->User = QStringLiteral("admin");
    dev->Password = QStringLiteral("123456");
    dev->EnableHttpCheck = false;
    return dev;
}

// The object of a face-capable device on a simulator's plain HTTP side (started with
// --http-port 0; `simOutput` is what it printed), taken as logged in, its connection made and
// its web session opened; null when no HTTP port was printed or the web login failed.
inline std::unique_ptr<DeviceIteminfo> webDevice(const QByteArray &simOutput, int id)
{
    static const QRegularExpression re(QStringLiteral("devsim http on 127\\.0\\.0\\.1:(\\d+)"));
    const auto m = re.match(QString::fromUtf8(simOutput));
    if (!m.hasMatch())
        return nullptr;
    auto dev = std::make_unique<DeviceIteminfo>(false, nullptr);
    dev->ID = id;
    dev->Name = QStringLiteral("ai-%1").arg(id);
    dev->DevType = 3;
    dev->m_strHttpIp = QStringLiteral("127.0.0.1");
    dev->Address = dev->m_strHttpIp;
    dev->m_HttpPort = m.captured(1).toInt();
    dev->m_IsHttps = 0;
    dev->SupportFaceOP = true;
    dev->m_bLogined = true;
    dev->m_nLoginStatus = 1;
    dev->CreateConnection();
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(dev->getUrl() + QStringLiteral("/API/Web/Login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.post(req, "{}");
    spinUntil([&] { return reply->isFinished(); }, 10000, 1);
    dev->m_strCookie = QString::fromLatin1(reply->rawHeader("Set-Cookie")).section(';', 0, 0);
    dev->m_Httptoken = QString::fromLatin1(reply->rawHeader("X-csrftoken"));
    reply->deleteLater();
    if (dev->m_strCookie.isEmpty())
        return nullptr;
    return dev;
}

}  // namespace bvbench
