#pragma once
// The configuration window against the simulator: one simulator for the suite (8 channels),
// a device object logged in to it for each test, a window bound to it whose bridge stands
// alone (no web engine), and what the window sent to its page.
#include "DeviceObjectFixture.h"

#include "BvNet/FirmwareFile.h"
#include "BvPlay/BvPlay.h"

#include "webconfig/WebPageServices.h"
#include "webconfig/bvWebConext.h"
#include "webconfig/bvWebPage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

namespace webconfig_test {

inline QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &data)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

// A sectioned firmware file of the device's format (sections numbered 0, 1, ...).
inline QByteArray sectionedFirmware(const std::vector<int> &sizes)
{
    const size_t n = sizes.size();
    QByteArray f(int(bvnet::kFirmwareHead + n * bvnet::kFirmwareEntry), '\0');
    const uint32_t count = uint32_t(n);
    std::memcpy(f.data() + 12, &count, 4);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t pos = uint32_t(f.size()), len = uint32_t(sizes[i]), number = uint32_t(i);
        char *e = f.data() + bvnet::kFirmwareHead + i * bvnet::kFirmwareEntry;
        std::memcpy(e + 8, &pos, 4);
        std::memcpy(e + 12, &len, 4);
        std::memcpy(e + 16, &number, 4);
        f.append(QByteArray(sizes[i], char('a' + i)));
    }
    const auto *b = reinterpret_cast<const uint8_t *>(f.constData());
    uint32_t crc = bvnet::UpgradeCrc(0, b, 4);
    crc = bvnet::UpgradeCrc(crc, b + 8, size_t(f.size()) - 8);
    std::memcpy(f.data() + 4, &crc, 4);
    return f;
}

class WebSimTest : public device_object_test::DeviceObjectTest
{
protected:
    static QStringList simArgs()
    {
        return {"--control", "--email-test-delay", "0.1", "--upgrade-flash-delay", "0.02", "--ipc-param-fail", "3",
                "--export-block"};
    }
    static void SetUpTestSuite()
    {
        DeviceObjectTest::SetUpTestSuite();
        // The live picture is decoded by the play library, as at the client's start.
        BvPlayInitPlayLib(4, 0, nullptr);
        s_sim = new bvtest::DevSim;
        if (!s_sim->start(simArgs() << QStringLiteral("--channels") << QStringLiteral("8"))) {
            delete s_sim;
            s_sim = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_sim;
        s_sim = nullptr;
    }
    void SetUp() override
    {
        DeviceObjectTest::SetUp();
        ASSERT_NE(s_sim, nullptr);
        WebPageServices::get() = WebPageServices();
        WebPageServices::get().choose = [this](int mode, const QString &, const QString &filter) {
            filters << filter;
            return mode == 2 ? QStringList {folderChoice} : QStringList {fileChoice};
        };
        WebPageServices::get().chooseSave = [this](const QString &) { return saveChoice; };
        dev = device(s_sim->port(), QStringLiteral("123456"), 8);
        dev->login(false, true);
        ASSERT_TRUE(waitFor([&] { return dev->m_nLoginStatus == 1; }));
        page = std::make_unique<bvWebPage>();
        page->setDev(dev);
        page->setUpLocalPages(false);
        QObject::connect(page->context(), &bvWebConext::sendToWebData, [this](const QString &t) {
            events << QJsonDocument::fromJson(t.toUtf8()).object();
        });
        QObject::connect(page->context(), &bvWebConext::sendJsonToWeb, [this](const QString &t) {
            controls << QJsonDocument::fromJson(t.toUtf8()).object();
        });
    }
    void TearDown() override
    {
        page.reset();
        WebPageServices::get() = WebPageServices();
        DeviceObjectTest::TearDown();
    }
    // The page's messages.
    void pageSends(const QString &json) { page->context()->recvJsonData(json); }
    void pageAsks(const QString &json) { page->context()->recvMsgFromWeb(json); }
    void served(int mainType, int subType, const QJsonObject &data)
    {
        pageSends(QString::fromUtf8(QJsonDocument(QJsonObject {{"MainType", mainType}, {"SubType", subType},
                                                                {"msgID", mainType}, {"Data", data}})
                                        .toJson(QJsonDocument::Compact)));
    }
    // The first event of that type (and sub type, -1 any) from `from` on; empty when none came.
    QJsonObject event(int mainType, int subType = -1, int from = 0) const
    {
        for (int i = from; i < events.size(); ++i)
            if (events.at(i).value("MainType").toInt() == mainType
                && (subType < 0 || events.at(i).value("SubType").toInt() == subType))
                return events.at(i);
        return QJsonObject();
    }
    bool waitEvent(int mainType, int subType = -1, int from = 0, int ms = 20000)
    {
        return waitFor([&] { return !event(mainType, subType, from).isEmpty(); }, ms);
    }
    // What the page got, for failure messages.
    std::string dump() const
    {
        QStringList l;
        for (const QJsonObject &e : events)
            l << QString::fromUtf8(QJsonDocument(e).toJson(QJsonDocument::Compact)).left(300);
        return l.join(QLatin1Char('\n')).toStdString();
    }
    bool loginPage()
    {
        pageSends(R"({"msgID": 0})");
        pageSends(R"({"msgID": 1})");
        return waitEvent(0, 101) && page->loginAnswered();
    }

    static bvtest::DevSim *s_sim;
    DeviceIteminfo *dev = nullptr;
    std::unique_ptr<bvWebPage> page;
    QList<QJsonObject> events, controls;
    QStringList filters;
    QString fileChoice, folderChoice, saveChoice;
};

}  // namespace webconfig_test
