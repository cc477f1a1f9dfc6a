// The log a device keeps: the readers of its three answers, and each road against the device
// simulator over loopback (the HTTP API, the session's JSON message in parts, the log parameter
// page), with stopped and replaced searches, a time-out and a device that goes mid-search.
#include "devices/DeviceObjectFixture.h"
#include "preview/WebDeviceSim.h"

#include "base/XmlLanguage.h"
#include "logpage/BvLogPage.h"
#include "logpage/BvRemoteLogObj.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "database/BvUser.h"
#include "users/BvSession.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "logpage/BvLocalLogsModel.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

namespace {

QJsonObject object(const char *json) { return QJsonDocument::fromJson(json).object(); }

// The texts of the run folder's language file, which the rows carry.
void useTexts()
{
    static const bool loaded = [] {
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        return true;
    }();
    (void)loaded;
}

const QDateTime kFrom(QDate(2024, 5, 6), QTime(0, 0, 0));
const QDateTime kTo(QDate(2024, 5, 6), QTime(23, 59, 59));

}  // namespace

TEST(RemoteLogRead, SessionAndParameterLogsByMainType)
{
    useTexts();
    BvLogRow row;
    // An intelligent log: its own time text; a stranger whatever the face's name.
    const QJsonObject face = object(R"({"MainType":7,"SubInfo":{"ChnID":2,"IntelligentType":0,"IntelligentInfo":{
        "StartTime":{"year":24,"month":5,"day":6,"hour":7,"minute":8,"second":9},
        "EndTime":{"hour":7,"minute":10,"second":11},"bStranger":1,"FaceName":"Ann"}}})");
    ASSERT_TRUE(BvRemoteLogObj::ParseLogJsonObj(face, "gate", row));
    EXPECT_EQ(row.HappenTime, "[2024-05-06] 07:08:09-07:10:11");
    EXPECT_EQ(row.Content, LoadStringFromID(1009));
    EXPECT_EQ(row.Type, LoadStringFromID(1008));
    EXPECT_EQ(row.ChannelName, "CH3");
    EXPECT_EQ(row.DeviceName, "gate");

    struct Face
    {
        const char *info;
        QString content;
    } faces[] = {
        {R"({"bStranger":0,"FaceName":"Ann"})", "Ann"},
        {R"({"bStranger":0,"FaceName":"Ann","GroupName":"Staff"})", "Ann [Staff]"},
    };
    for (const Face &f : faces) {
        QString time, content;
        BvRemoteLogObj::ParseLogJsonObj4Intelligent(
            QJsonObject{{"IntelligentType", 0}, {"IntelligentInfo", object(f.info)}}, time, content);
        EXPECT_EQ(content, f.content) << f.info;
    }
    QString time, content;
    BvRemoteLogObj::ParseLogJsonObj4Intelligent(object(R"({"IntelligentType":1,"IntelligentInfo":{"type":1}})"),
                                                time, content);
    EXPECT_EQ(content, LoadStringFromID(1006));

    // An alarm log without its channel member is channel 1; an unknown main type is dropped.
    ASSERT_TRUE(BvRemoteLogObj::ParseLogJsonObj(
        object(R"({"MainType":2,"Operation":5,"time":{"time":{"year":2024,"month":5,"day":6,"hour":8,"minute":1,"second":2}}})"),
        "gate", row));
    EXPECT_EQ(row.ChannelName, "CH1");
    EXPECT_EQ(row.HappenTime, "2024-05-06 08:01:02");
    EXPECT_EQ(row.Content, LoadStringFromID(362));
    EXPECT_FALSE(BvRemoteLogObj::ParseLogJsonObj(object(R"({"MainType":9})"), "gate", row));
    // The parameter page's alarm names its channel in "LogInfo" and sends its time as text.
    ASSERT_TRUE(BvRemoteLogObj::ParseLogJsonObjEx(
        object(R"({"MainType":2,"Operation":5,"time":"2024-05-06 08:00:00","LogInfo":{"ChnID":7}})"), "gate", row));
    EXPECT_EQ(row.ChannelName, "CH8");
    EXPECT_EQ(row.HappenTime, "2024-05-06 08:00:00");

    EXPECT_TRUE(BvRemoteLogObj::getOpert(128).isEmpty());
    EXPECT_TRUE(BvRemoteLogObj::getOpert(-1).isEmpty());
    EXPECT_EQ(BvRemoteLogObj::getOpert(113), LoadStringFromID(1255));
    EXPECT_EQ(BvRemoteLogObj::getOpert(127), LoadStringFromID(1454));
}

TEST(RemoteLogRead, HttpLogsAndRequests)
{
    useTexts();
    // A main type outside the seven keys stays, with an empty type.
    const QVector<BvLogRow> rows = BvRemoteLogObj::parseHttpAnswer(
        object(R"({"data":{"log":[{"start_date":"05/06/2024","start_time":"08:00:00","main_type":"Alarm",
            "sub_type":"Pd&VdStart","channel":"CH2"},{"main_type":"alarm","sub_type":"x"}]}})"),
        "gate");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].HappenTime, "2024-05-06 08:00:00") << "as the other roads write it";
    EXPECT_EQ(rows[0].Type, LoadStringFromID(472));
    EXPECT_EQ(rows[0].Content, "Pd&VdStart");
    EXPECT_EQ(rows[0].ChannelName, "CH2");
    EXPECT_TRUE(rows[1].Type.isEmpty());

    // No more than a search keeps.
    QJsonArray many;
    for (int i = 0; i <= BvRemoteLogObj::kMaxRecords; ++i)
        many.append(QJsonObject{{"main_type", "Alarm"}});
    EXPECT_EQ(BvRemoteLogObj::parseHttpAnswer(QJsonObject{{"data", QJsonObject{{"log", many}}}}, "gate").size(),
              BvRemoteLogObj::kMaxRecords);

    const QJsonObject body = BvRemoteLogObj::httpBody(kFrom, QDateTime(QDate(2024, 5, 7), QTime(13, 5, 9)), 7);
    const QJsonObject data = body["data"].toObject();
    EXPECT_EQ(body["version"].toString(), "1.0");
    EXPECT_EQ(data["main_type"].toString(), "AI");
    EXPECT_EQ(data["sub_type"].toString(), "All");
    EXPECT_EQ(data["start_date"].toString(), "05/06/2024");
    EXPECT_EQ(data["end_time"].toString(), "13:05:09");
    for (int index : {0, 8, -1})
        EXPECT_EQ(BvRemoteLogObj::httpBody(kFrom, kTo, index)["data"].toObject()["main_type"].toString(), "All");

    const QJsonObject async = QJsonDocument::fromJson(BvRemoteLogObj::asyncRequest(kFrom, kTo, 255)).object();
    EXPECT_EQ(async["msgType"].toString(), "LOG_getlogInfo");
    EXPECT_EQ(async["data"].toObject()["MainType"].toInt(), 255);
    EXPECT_EQ(async["data"].toObject()["SubType"].toInt(), 0);
    EXPECT_EQ(async["data"].toObject()["EndTime"].toObject()["time"].toObject()["hour"].toInt(), 23);

    const QJsonObject env = QJsonDocument::fromJson(BvRemoteLogObj::blockRequest(kFrom, kTo, 2)).object();
    EXPECT_EQ(env["message"].toInt(), 160608);
    EXPECT_EQ(env["type"].toInt(), 900);
    const QJsonObject cond = QJsonDocument::fromJson(env["data"].toString().toUtf8()).object();
    EXPECT_EQ(cond["year1"].toInt(), 2024);
    EXPECT_EQ(cond["second2"].toInt(), 59);
    EXPECT_EQ(cond["MainType"].toInt(), 2);
}

namespace device_object_test {

// Takes the answers a search sends to its receiver.
class RemoteLogReceiver : public QObject
{
public:
    QList<QVector<BvLogRow>> answers;

protected:
    void customEvent(QEvent *e) override
    {
        if (e->type() == QlogEvent::kType)
            answers << static_cast<QlogEvent *>(e)->list;
    }
};

class RemoteLogSimTest : public DeviceObjectTest
{
protected:
    void SetUp() override
    {
        DeviceObjectTest::SetUp();
        useTexts();
        search = std::make_unique<BvRemoteLogObj>(&receiver, [this](quint64 id) -> DeviceIteminfo * {
            for (DeviceIteminfo *d : qAsConst(devices))
                if (quint64(d->ID) == id)
                    return d;
            return nullptr;
        });
        search->setParent(nullptr);
        failed = std::make_unique<QSignalSpy>(search.get(), &BvRemoteLogObj::searchFailed);
    }
    void TearDown() override
    {
        failed.reset();
        search.reset();
        BvRemoteLogObj::httpTimeoutSec() = 20;
        DeviceObjectTest::TearDown();
    }
    bool answered(int n) { return waitFor([&] { return receiver.answers.size() >= n; }); }

    RemoteLogReceiver receiver;
    std::unique_ptr<BvRemoteLogObj> search;
    std::unique_ptr<QSignalSpy> failed;
};

// One device of the simulator with 14 logs, searched through its session and its HTTP API.
TEST_F(RemoteLogSimTest, SessionTextsGatherUntilSendOverAndHttpAsksByMainType)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = loggedIn(sim, {"--http-api", "on", "--http-port", "0", "--log-json", "--log-count", "14",
                                       "--log-parts", "3", "--control"});
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->m_IsHttps, 2);

    // Three texts, one answer with the logs of all three in the device's order.
    ASSERT_TRUE(search->OnSearchLog(kFrom, kTo, 255, d, 0));
    ASSERT_TRUE(answered(1)) << sim.lines().filter("EVENT").join("\n").toStdString();
    EXPECT_EQ(sim.count("log-json", "main=255 sub=0 found=14 parts=3"), 1);
    const QVector<BvLogRow> rows = receiver.answers[0];
    ASSERT_EQ(rows.size(), 14);
    EXPECT_FALSE(search->isRunning());
    EXPECT_EQ(rows[0].Type, LoadStringFromID(474));
    EXPECT_EQ(rows[0].HappenTime, "2024-05-06 08:00:00");
    EXPECT_EQ(rows[0].DeviceName, "front");
    EXPECT_EQ(rows[2].Type, LoadStringFromID(472));  // an alarm of channel 1
    EXPECT_EQ(rows[2].ChannelName, "CH1");
    EXPECT_EQ(rows[2].Content, BvRemoteLogObj::getOpert(5));
    EXPECT_EQ(rows[9].ChannelName, "CH2");
    EXPECT_EQ(rows[6].HappenTime, "[2024-05-06] 08:06:00-08:06:30");
    EXPECT_EQ(rows[6].Content, "Face6 [Staff]");
    EXPECT_EQ(rows[13].Content, LoadStringFromID(1009));
    EXPECT_EQ(rows[13].HappenTime.left(12), "[2024-05-06]");

    // A search whose texts never end is replaced: its texts, which come first, are dropped,
    // and the next search gets only its own logs.
    ASSERT_TRUE(sim.control("log sendover 0"));
    ASSERT_TRUE(search->OnSearchLog(kFrom, kTo, 255, d, 0));
    ASSERT_TRUE(waitFor([&] { return sim.count("log-json") == 2; }));
    ASSERT_TRUE(sim.control("log sendover 1"));
    ASSERT_TRUE(search->OnSearchLog(kFrom, kTo, 2, d, 3));
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(receiver.answers[1].size(), 2);  // logs 2 and 9
    for (const BvLogRow &r : qAsConst(receiver.answers[1]))
        EXPECT_EQ(r.Type, LoadStringFromID(472));

    // The HTTP API: the key of each main type, "All" for indexes outside, the logs read.
    ASSERT_TRUE(bvtest::attachWebSession(sim, *d));
    struct Case
    {
        int index;
        const char *key;
        int found;
    } cases[] = {{1, "System", 2}, {3, "Alarm", 2}, {7, "AI", 2}, {8, "All", 14}, {-1, "All", 14}};
    int n = 2;
    for (const Case &c : cases) {
        ASSERT_TRUE(search->OnSearchLog(kFrom, kTo, 0, d, c.index));
        ASSERT_TRUE(answered(++n)) << c.key;
        EXPECT_EQ(receiver.answers.last().size(), c.found) << c.key;
        EXPECT_EQ(sim.count("log-http", QString("main=%1 sub=All found=%2").arg(c.key).arg(c.found)), c.index == -1 ? 2 : 1)
            << c.key;
    }
    const BvLogRow &ai = receiver.answers[4].at(0);
    EXPECT_EQ(ai.Type, LoadStringFromID(479));
    EXPECT_EQ(ai.Content, "Stranger");
    EXPECT_EQ(ai.HappenTime, "2024-05-06 08:06:00");
    EXPECT_EQ(ai.ChannelName, "CH1");
    EXPECT_EQ(sim.count("log-http", "from=05/06/2024_00:00:00 to=05/06/2024_23:59:59"), 5);
    EXPECT_EQ(failed->count(), 0);

    // The device goes while its session's search waits for more texts: the search ends with 171.
    d->m_IsHttps = 2;
    ASSERT_TRUE(sim.control("log sendover 0"));
    ASSERT_TRUE(search->OnSearchLog(kFrom, kTo, 255, d, 0));
    ASSERT_TRUE(waitFor([&] { return sim.count("log-json") == 4; }));
    d->logout(false);
    ASSERT_TRUE(waitFor([&] { return failed->count() == 1; }));
    EXPECT_EQ(failed->at(0).at(0).toInt(), 171);
    EXPECT_FALSE(search->isRunning());
    EXPECT_EQ(receiver.answers.size(), n);
}

// A device without the session's log message: the log parameter page; then an HTTP search the
// device never answers.
TEST_F(RemoteLogSimTest, ParameterPageAnswersOnceAndHttpTimesOutWith171)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d =
        loggedIn(sim, {"--http-api", "on", "--http-port", "0", "--log-search", "--log-records", "--log-http-stall"});
    ASSERT_NE(d, nullptr);

    ASSERT_TRUE(search->OnSearchLog(kFrom, kTo, 255, d, 0));
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(sim.count("query-log", "main=255"), 1);
    const QVector<BvLogRow> rows = receiver.answers[0];
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Type, LoadStringFromID(476));
    EXPECT_EQ(rows[0].Content, BvRemoteLogObj::getOpert(17));
    EXPECT_EQ(rows[0].HappenTime, "2026-03-03 08:00:00");
    EXPECT_EQ(rows[1].Type, LoadStringFromID(472));
    EXPECT_EQ(rows[1].ChannelName, "CH8");

    ASSERT_TRUE(bvtest::attachWebSession(sim, *d));
    BvRemoteLogObj::httpTimeoutSec() = 1;
    ASSERT_TRUE(search->OnSearchLog(kFrom, kTo, 0, d, 0));
    ASSERT_TRUE(waitFor([&] { return failed->count() == 1; }, 10000)) << sim.lines().filter("EVENT").join("\n").toStdString();
    EXPECT_EQ(failed->at(0).at(0).toInt(), 171);
    EXPECT_EQ(receiver.answers.size(), 1);
}

// The page's device tab over a registry and tree: the online device is listed; a wait that
// ends before the device's last text, and the device's deletion mid-search, both stop the query
// and say 171.
TEST_F(RemoteLogSimTest, PageEndsAnUnansweredWaitAndADeletionMidSearchWith171)
{
    ASSERT_TRUE(openMain());
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2", "--log-json", "--log-count", "14", "--control"}));
    BvEquipmentModel registry;
    registry.hooks().isExecutingTask = [](void *) { return false; };
    bvTreeModel treeModel;
    bvGroupRow g;
    g.ID = 70;
    g.Name = QStringLiteral("front");
    g.GroupType = 1;
    bool built = false;
    treeModel.copyGroupData({g});
    treeModel.copyChannelData({});
    treeModel.initModel([&built] { built = true; });
    treeModel.finishBuild();
    ASSERT_TRUE(built);
    bvTreeServices::setTreeModel(&treeModel);
    DeviceIteminfo *d = simDevice(sim.port(), 7, QStringLiteral("front"), 2);
    registry.addDeviceInfo(d, true);
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1; }));

    QList<int> toasts;
    BvLogPage::toastSeam() = [&toasts](int id) { toasts << id; };
    BvLogPage::waitMs() = 300;
    BvUser admin;
    admin.ID = 1;
    admin.Type = 0;
    BvSession::setCurUser(&admin);
    {
        BvLogPage page(nullptr, &registry);
        page.InitRemoteLogDevList();
        ASSERT_EQ(page.m_pListDev->count(), 1);
        page.m_pTabWidget->setCurrentIndex(1);
        page.tabBarClicked(1);
        page.m_pListDev->setCurrentRow(0);
        page.m_pDateStart->setDateTime(kFrom);
        page.m_pDateEnd->setDateTime(kTo);

        ASSERT_TRUE(sim.control("log sendover 0"));
        page.m_pBtnSearch->click();
        ASSERT_TRUE(page.searching());
        ASSERT_TRUE(waitFor([&] { return !page.searching(); }, 10000));
        EXPECT_EQ(toasts, QList<int>{171});
        EXPECT_FALSE(page.remoteLog()->isRunning());
        EXPECT_EQ(sim.count("log-json"), 1);

        // A search running while its device is deleted.
        BvLogPage::waitMs() = 30000;
        page.m_pBtnSearch->click();
        ASSERT_TRUE(waitFor([&] { return sim.count("log-json") == 2; }));
        registry.deleteDeviceInfo(-1, nullptr, d);
        EXPECT_EQ(toasts, (QList<int>{171, 171}));
        EXPECT_FALSE(page.searching());
        EXPECT_EQ(page.m_pListDev->count(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_EQ(page.m_pListDev->count(), 0);
        EXPECT_EQ(page.logModel()->itemCount(), 0);
    }
    BvLogPage::toastSeam() = {};
    BvLogPage::waitMs() = 30000;
    BvSession::setCurUser(nullptr);
    bvTreeServices::setTreeModel(nullptr);
}

}  // namespace device_object_test
