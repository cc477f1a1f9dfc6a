// A face alarm of a device logged in on the simulator, delivered to its device object as the
// device layer delivers report 1033, goes through the feed's cache files to the wall's panel.
#include "LiveSimFixture.h"

#include "face/FaceOperateObj.h"
#include "preview/BvFaceAlarmReport.h"
#include "preview/BvVideoScreen.h"
#include "preview/PreViewFaceList.h"
#include "preview/PreViewFaceListItem.h"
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
    std::unique_ptr<FaceOperateObj> feed;
    std::unique_ptr<BvVideoScreen> wall;
};

TEST_F(FaceAlarmSimTest, FaceAlarmOfALoggedInDeviceShowsInTheWallsPanel)
{
    ASSERT_TRUE(newSim().start({"--channels", "2"}));
    loginDevice(2);
    QTemporaryDir cache;
    feed = std::make_unique<FaceOperateObj>(cache.path());
    FaceOperateObj::setShared(feed.get());
    FaceOperateObj::installDeviceHooks();
    DeviceObjectServices::get().allDevices = [this] { return QList<DeviceIteminfo *>{dev.get()}; };
    wall = std::make_unique<BvVideoScreen>();
    wall->resize(900, 600);
    wall->show();
    wall->ShowOrHideFaceWidget(true);
    PreViewFaceList *list = wall->faceAlarmReport()->listWidget();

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
}
