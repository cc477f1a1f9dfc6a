// A face alarm of a device logged in on the simulator, delivered to its device object as the
// device layer delivers report 1033, goes through the feed's cache files to the wall's panel;
// and the same road from the simulator's own report stream, opened at login and closed at
// logout.
#include "LiveSimFixture.h"
#include "common/DeviceTestServices.h"

#include "face/FaceOperateObj.h"
#include "face/BvFaceAlarmReport.h"
#include "settings/BvAppSettings.h"
#include "videowindow/BvVideoScreen.h"
#include "face/PreViewFaceList.h"
#include "face/PreViewFaceListItem.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"

#include "common/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

class FaceAlarmSimTest : public LiveSimFixture
{
protected:
    void TearDown() override
    {
        wall.reset();
        FaceOperateObj::setShared(nullptr);
        feed.reset();
        LiveSimFixture::TearDown();
    }
    // The feed and the wall's shown face panel, for the device of this case.
    PreViewFaceList *showPanel(const QString &cacheFolder)
    {
        feed = std::make_unique<FaceOperateObj>(cacheFolder);
        FaceOperateObj::setShared(feed.get());
        FaceOperateObj::installDeviceHooks();
        bvtest::deviceServices().allDevicesFn = [this] { return QList<DeviceIteminfo *>{dev.get()}; };
        bvtest::deviceServices().useRegistry();
        wall = std::make_unique<BvVideoScreen>();
        wall->resize(900, 600);
        wall->show();
        wall->ShowOrHideFaceWidget(true);
        return wall->faceAlarmReport()->listWidget();
    }
    // A device announcing face alarms, logged in: its report stream is open on the simulator.
    void loginFaceAlarmDevice()
    {
        ASSERT_TRUE(newSim().start({"--channels", "2", "--control", "--face-alarm"}));
        loginDevice(2);
        ASSERT_TRUE(simPtr->waitFor("face-alarm-open", 1, 10000)) << simPtr->lines().join('\n').toStdString();
    }
    std::unique_ptr<FaceOperateObj> feed;
    std::unique_ptr<BvVideoScreen> wall;
};

TEST_F(FaceAlarmSimTest, FaceAlarmOfALoggedInDeviceShowsInTheWallsPanel)
{
    ASSERT_TRUE(newSim().start({"--channels", "2"}));
    loginDevice(2);
    QTemporaryDir cache;
    PreViewFaceList *list = showPanel(cache.path());

    QImage face(48, 48, QImage::Format_RGB32);
    face.fill(QColor(200, 150, 120));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    face.save(&buffer, "JPG");
    const QJsonObject entry{{"SnapId", 1}, {"Chn", 1}, {"StartTime", 1700000000}, {"EndTime", 1700000002},
                            {"Id", -1}, {"GrpId", -1}, {"Image2", QString::fromLatin1(jpeg.toBase64())},
                            {"Image3", "AAAA"}, {"Feature", "AAAA"}};
    const QByteArray report =
        QJsonDocument(QJsonObject{{"FaceInfo", QJsonArray{entry}}}).toJson(QJsonDocument::Compact);
    QCoreApplication::postEvent(dev.get(), new QDevDataEvent(DevEvent::FaceAlarm, R"({"report type":1,"version":5})",
                                                             report.constData(), report.size(), dev.get()));

    ASSERT_TRUE(bvtest::waitUntil([&] { return list->count() == 1; }, 10000));
    PreViewFaceListItem *item = list->itemAt(0);
    EXPECT_EQ(item->device(), dev.get());
    EXPECT_EQ(item->channelLabel()->text(), "CH2");
    EXPECT_EQ(item->timeLabel()->text(), "2023-11-14 22:13:22");
    EXPECT_TRUE(item->snapPicture()->hasPicture());
    EXPECT_TRUE(item->getObj().value("UniquelyId").toString().startsWith("7-1-{"));
    EXPECT_FALSE(item->getObj().contains("Image3"));
    EXPECT_TRUE(QDir(cache.path()).entryList({"*.face"}, QDir::Files).isEmpty());

    // With the settings' face switch off the report is dropped; on again, the next one shows.
    BvAppSettings *settings = BvAppSettings::instance();
    ASSERT_NE(settings, nullptr);
    const auto reportOf = [&entry](int snap) {
        QJsonObject e = entry;
        e["SnapId"] = snap;
        return QJsonDocument(QJsonObject{{"FaceInfo", QJsonArray{e}}}).toJson(QJsonDocument::Compact);
    };
    settings->faceAndAi = false;
    const QByteArray off = reportOf(2);
    QDevDataEvent dropped(DevEvent::FaceAlarm, R"({"report type":1,"version":5})", off.constData(), off.size(),
                          dev.get());
    QCoreApplication::sendEvent(dev.get(), &dropped);
    settings->faceAndAi = true;
    const QByteArray on = reportOf(3);
    QCoreApplication::postEvent(dev.get(), new QDevDataEvent(DevEvent::FaceAlarm, R"({"report type":1,"version":5})",
                                                             on.constData(), on.size(), dev.get()));
    ASSERT_TRUE(bvtest::waitUntil([&] { return list->count() >= 2; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(list->count(), 2);
}

TEST_F(FaceAlarmSimTest, ReportPushedByTheDeviceShowsInTheWallsPanel)
{
    loginFaceAlarmDevice();
    QTemporaryDir cache;
    PreViewFaceList *list = showPanel(cache.path());
    ASSERT_NE(dev->m_pFaceAlarmReport, nullptr);

    ASSERT_TRUE(simPtr->control("face-alarm ch=1"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return list->count() == 1; }, 10000));
    PreViewFaceListItem *item = list->itemAt(0);
    EXPECT_EQ(item->device(), dev.get());
    EXPECT_EQ(item->channelLabel()->text(), "CH2");
    EXPECT_TRUE(item->snapPicture()->hasPicture()) << "the simulator's JPEG";
    EXPECT_EQ(simPtr->count("face-alarm-open"), 1) << "one report stream per device";
}

TEST_F(FaceAlarmSimTest, LogoutClosesTheReportStreamAndLaterReportsGoNowhere)
{
    loginFaceAlarmDevice();
    QTemporaryDir cache;
    PreViewFaceList *list = showPanel(cache.path());

    dev->logout(false);
    EXPECT_EQ(dev->m_pFaceAlarmReport, nullptr);
    ASSERT_TRUE(simPtr->waitFor("face-alarm-closed", 1, 10000)) << simPtr->lines().join('\n').toStdString();
    ASSERT_TRUE(simPtr->control("face-alarm"));
    EXPECT_TRUE(simPtr->lines().filter("cmd=face-alarm").last().contains("streams=0"));
    QTest::qWait(300);
    EXPECT_EQ(list->count(), 0);
}

TEST_F(FaceAlarmSimTest, GarbledAndOversizedRecordsAreRefusedAndTheStreamGoesOn)
{
    loginFaceAlarmDevice();
    QTemporaryDir cache;
    PreViewFaceList *list = showPanel(cache.path());

    ASSERT_TRUE(simPtr->control("face-alarm kind=garbled"));
    ASSERT_TRUE(simPtr->control("face-alarm kind=oversized"));
    ASSERT_TRUE(simPtr->control("face-alarm ch=0"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return list->count() == 1; }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(list->count(), 1) << "only the whole report";
    EXPECT_EQ(list->itemAt(0)->channelLabel()->text(), "CH1");
    EXPECT_EQ(simPtr->count("face-alarm-closed"), 0);
}

TEST_F(FaceAlarmSimTest, AlarmBlockShowsItsObjectWithTheScenePictureAndNothingOfAShortBlock)
{
    loginFaceAlarmDevice();
    QTemporaryDir cache;
    PreViewFaceList *list = showPanel(cache.path());

    // The block holds a face, an object without a picture of its own, and the scene. The face
    // carries no comparison result, so the list leaves it out as any such face; the object
    // shows with the scene's picture. The short block comes first on the stream: had anything
    // of it been shown, the list would hold two.
    ASSERT_TRUE(simPtr->control("face-alarm kind=block-short"));
    ASSERT_TRUE(simPtr->control("face-alarm kind=block ch=1"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return list->count() == 1; }, 10000));
    PreViewFaceListItem *item = list->itemAt(0);
    EXPECT_EQ(item->getObj().value("alarmType").toString(), "SnapedObjInfo");
    EXPECT_EQ(item->channelLabel()->text(), "CH2");
    EXPECT_TRUE(item->snapPicture()->hasPicture()) << "the scene's picture";
}
