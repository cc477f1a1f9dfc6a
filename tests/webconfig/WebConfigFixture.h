#pragma once
// The configuration window against the simulator: one simulator for the suite (8 channels),
// a device object logged in to it for each test, a window bound to it whose bridge stands
// alone (no web engine), and what the window sent to its page.
#include "DeviceObjectFixture.h"

#include "common/FirmwareImage.h"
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

using bvtest::sectionedFirmware;
using bvtest::writeFile;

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
