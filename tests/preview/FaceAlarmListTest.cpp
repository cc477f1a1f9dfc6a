// The live face-alarm list and its items: which alarms are listed, newest on top, the 200 cap,
// a deleted device's items leaving, and what an item shows and raises.
#include "NumberedTexts.h"

#include "common/DeviceTestServices.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "face/PreViewFaceList.h"
#include "face/PreViewFaceListItem.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace face_list_test {

// Encodes a plain green square in memory. The fill is needed because a new QImage has undefined
// pixels.
QByteArray encodedPicture(int side, const char *format)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString pictureBase64() { return QString::fromLatin1(encodedPicture(32, "JPG").toBase64()); }

// A real PNG whose header claims width x height pixels (its data holds 2 x 2).
QString pngClaiming(quint32 width, quint32 height)
{
    QByteArray png = encodedPicture(2, "PNG");
    // Writes a number with its highest byte first, as PNG stores them: 60000 is 0xEA60 and becomes
    // 00 00 EA 60.
    auto put = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    // A PNG starts with an 8-byte signature, then the header chunk's length and type, 4 bytes
    // each. Its data therefore begins at 16 with the width, followed by the height at 20.
    put(16, width);
    put(20, height);
    // The header carries a CRC-32 over its type and data, bytes 12 to 28. It has to match the new
    // size, or a reader could reject the picture as damaged before looking at the size.
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        // The cast matters where char is signed: a byte above 127 would otherwise be extended and
        // spoil the upper bits.
        crc ^= quint8(png[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put(29, ~crc);
    return QString::fromLatin1(png.toBase64());
}

class FaceListTest : public ::testing::Test
{
protected:
    // The services must be set before the list exists, and the feed before the list, which
    // receives a plain pointer to it. TearDown goes the other way round.
    void SetUp() override
    {
        bvtest::DeviceTestServices &s = bvtest::resetDeviceServices();
        s.useAll();
        s.useRegistry();
        s.allDevicesFn = [this] {
            QList<DeviceIteminfo *> out;
            for (auto &d : devices)
                out << d.get();
            return out;
        };
        // Notes each alarm an item raises. Of the time, the year and second are kept.
        s.updatePreviewDrawPicFn = [this](DeviceIteminfo *d, int code, quint64 ch, int state, const DateTime &t) {
            raised.push_back({d, code, int(ch), state, t.year, t.second});
        };
        // The tests rely on these two: 100 and 200 are known devices, and 300 stands for an
        // unknown one.
        addDevice(100);
        addDevice(200);
        feed = std::make_unique<FaceOperateObj>(dir.path());
        list = std::make_unique<PreViewFaceList>(nullptr, feed.get());
    }
    void TearDown() override
    {
        list.reset();
        feed.reset();
        bvtest::resetDeviceServices();
    }
    DeviceIteminfo *addDevice(qint64 id)
    {
        // The vector holds pointers, so a returned device keeps its address when more are added.
        devices.push_back(std::make_unique<DeviceIteminfo>());
        devices.back()->ID = id;
        return devices.back().get();
    }
    // Puts the device number in front of the first hyphen of UniquelyId, as in 100-0-{...}, where
    // the list finds the device. The type is FaceInfo unless the case names another.
    static QJsonObject alarm(quint64 device, QJsonObject fields)
    {
        fields.insert("UniquelyId", QStringLiteral("%1-0-{00000000-0000-0000-0000-000000000000}").arg(device));
        if (!fields.contains("alarmType"))
            fields.insert("alarmType", "FaceInfo");
        return fields;
    }
    // Reads from the top row down, so the newest alarm's Id comes first.
    QList<qint64> listedIds() const
    {
        QList<qint64> out;
        for (int r = 0; r < list->count(); ++r)
            out << qint64(list->itemAt(r)->getObj().value("Id").toDouble());
        return out;
    }

    struct Raised
    {
        DeviceIteminfo *device;
        int code;
        int channel;
        int state;
        int year;
        int second;
    };
    NumberedTexts texts;
    std::vector<std::unique_ptr<DeviceIteminfo>> devices;
    std::vector<Raised> raised;
    QTemporaryDir dir;
    std::unique_ptr<FaceOperateObj> feed;
    std::unique_ptr<PreViewFaceList> list;
};

TEST_F(FaceListTest, ListsFacesWithAComparisonObjectsAndOnlyKnownDevices)
{
    struct Case
    {
        const char *name;
        QJsonObject alarm;
        bool listed;
    };
    // For a face, the presence of Id or GrpId decides, not the value: -1 is enough. An object is
    // listed without either. In both cases the device must be known.
    const Case cases[] = {
        {"matched face", alarm(100, {{"GrpId", 2}, {"Id", 5}}), true},
        {"face with Id only", alarm(100, {{"Id", -1}}), true},
        {"face with GrpId only", alarm(200, {{"GrpId", -1}}), true},
        {"face without comparison", alarm(100, {{"Chn", 0}}), false},
        {"object without comparison", alarm(100, {{"alarmType", "SnapedObjInfo"}, {"Type", 1}}), true},
        {"unknown device", alarm(300, {{"Id", 5}}), false},
        {"device part not a number", QJsonObject{{"UniquelyId", "x100-0-{0}"}, {"Id", 5}, {"alarmType", "FaceInfo"}},
         false},
        {"no UniquelyId", QJsonObject{{"Id", 5}, {"alarmType", "FaceInfo"}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one list, so the growth is compared and not the total.
        const int before = list->count();
        list->receiveFaceAlarm(c.alarm);
        EXPECT_EQ(list->count() - before, c.listed ? 1 : 0);
    }
}

TEST_F(FaceListTest, NewestOnTopAndTheTwoHundredAndFirstPushesOutTheOldest)
{
    // Ids 0 to 204 make five more than the cap of 200, so 0 to 4 fall out at the bottom. The two
    // devices alternate, which shows that the cap counts them together.
    for (int n = 0; n < 205; ++n)
        list->receiveFaceAlarm(alarm(n % 2 ? 100 : 200, {{"Id", n}}));
    ASSERT_EQ(list->count(), PreViewFaceList::kMaxItems);
    const QList<qint64> ids = listedIds();
    EXPECT_EQ(ids.first(), 204);
    EXPECT_EQ(ids.last(), 5);
    for (int r = 1; r < ids.size(); ++r)
        EXPECT_EQ(ids[r - 1], ids[r] + 1);
    // Each row is as big as its item made itself.
    EXPECT_EQ(list->item(0)->sizeHint(), QSize(240, 350));
}

TEST_F(FaceListTest, DeletedDevicesItemsLeaveWhereverTheyAreAndTheFeedResumes)
{
    // Device 200 gets ids 0, 3 and 6, device 100 the rest. Those to be removed thus stand in
    // neighbouring pairs, where a loop that skips a row after a removal would leave one behind.
    for (int n = 0; n < 9; ++n)
        list->receiveFaceAlarm(alarm(n % 3 ? 100 : 200, {{"Id", n}}));
    QSignalSpy paused(list.get(), &PreViewFaceList::mouseMoveinList);
    QSignalSpy resumed(list.get(), &PreViewFaceList::mouseMoveoutList);
    list->removeFaceListByDev(devices[0].get());
    EXPECT_EQ(listedIds(), (QList<qint64>{6, 3, 0}));
    // One pause and one resume for the whole removal, not one per item, and the feed's timer must
    // be running again at the end.
    EXPECT_EQ(paused.count(), 1);
    EXPECT_EQ(resumed.count(), 1);
    EXPECT_TRUE(feed->isTimerActive());

    // An item whose device object is gone no longer names it, and a null device removes nothing.
    devices[1].reset();
    EXPECT_EQ(list->itemAt(0)->device(), nullptr);
    // The remaining items now report a null device themselves, so simply comparing pointers would
    // match all three.
    list->removeFaceListByDev(nullptr);
    EXPECT_EQ(list->count(), 3);
}

TEST_F(FaceListTest, FeedEntriesReachTheList)
{
    QSignalSpy spy(feed.get(), &FaceOperateObj::previewFaceAlarm);
    // Emits the feed's own signal, so the entry takes the connection made when the list was built
    // and not a direct call.
    emit feed->previewFaceAlarm(alarm(100, {{"Id", 8}}));
    EXPECT_EQ(listedIds(), (QList<qint64>{8}));
    // The list's pause and resume drive the feed's timer.
    emit list->mouseMoveinList();
    EXPECT_FALSE(feed->isTimerActive());
    emit list->mouseMoveoutList();
    EXPECT_TRUE(feed->isTimerActive());
}

TEST_F(FaceListTest, ItemShowsChannelTimeAndAttributes)
{
    struct Case
    {
        const char *name;
        QJsonObject fields;
        QString channel;
        QString time;
        QStringList attributes;  // gender, age, mask, glasses; "-" hidden
    };
    // The channel label counts from 1, so Chn 4 reads CH5, and a missing Chn or EndTime counts as
    // 0. EndTime is in seconds since 1970 and the expected text is UTC. A missing attribute is
    // hidden, while -1 is shown as undetermined.
    const Case cases[] = {
        {"channel 0, epoch", {{"Chn", 0}, {"EndTime", 0}, {"Id", -1}}, "CH1", "1970-01-01 00:00:00", {"-", "-", "-", "-"}},
        {"known attributes",
         {{"Chn", 4}, {"EndTime", 1700000000}, {"Id", -1}, {"Gender", 0}, {"fAttrAge", 35}, {"MouthMask", 0}, {"GlassesType", 1}},
         "CH5",
         "2023-11-14 22:13:20",
         {"T1469", "35", "T158", "T1478"}},
        {"undetermined attributes",
         {{"Id", -1}, {"Gender", 1}, {"fAttrAge", -1}, {"MouthMask", -1}, {"GlassesType", -1}},
         "CH1",
         "1970-01-01 00:00:00",
         {"T1470", "Unkown", "Unkown", "Unkown"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PreViewFaceListItem item(alarm(100, c.fields));
        EXPECT_EQ(item.channelLabel()->text(), c.channel);
        EXPECT_EQ(item.timeLabel()->text(), c.time);
        for (int i = 0; i < 4; ++i) {
            if (c.attributes[i] == "-") {
                EXPECT_TRUE(item.attributeValue(i)->isHidden());
                EXPECT_TRUE(item.attributeCaption(i)->isHidden());
            } else {
                EXPECT_FALSE(item.attributeValue(i)->isHidden());
                EXPECT_EQ(item.attributeValue(i)->text(), c.attributes[i]);
                // Captions are consecutive texts in the order of the attributes: 1463 for gender
                // up to 1466 for glasses.
                EXPECT_EQ(item.attributeCaption(i)->text(), QStringLiteral("T%1").arg(1463 + i));
            }
        }
    }
}

TEST_F(FaceListTest, ItemKindSizeColoursAndTheAlarmItRaises)
{
    const QString picture = pictureBase64();
    struct Case
    {
        const char *name;
        quint64 device;
        QJsonObject fields;
        // 0 is an unmatched face, 1 a matched face and 2 an object; each kind has its own height.
        int kind;
        QSize size;
        QString title;
        QString name_;
        QString values;  // similarity/group style, "" when hidden
        int code;        // 0: nothing raised
    };
    // An Id of -1 makes a face unmatched, while a missing Id does not. The group number picks the
    // colour: 2 green, 3 red, others black. Known faces raise 249 and object type 3 raises 218;
    // type 7 raises nothing.
    const Case cases[] = {
        {"unmatched face", 100, {{"Id", -1}, {"Image2", picture}}, 0, {240, 280}, "T1135", "", "", 249},
        {"matched, group 2", 100, {{"Id", 4}, {"GrpId", 2}, {"Name", "Ann"}, {"Similarity", 87.5}}, 1, {240, 350}, "T1136", "Ann", "color:#33e433;", 249},
        {"matched, group 3", 100, {{"Id", 4}, {"GrpId", 3}}, 1, {240, 350}, "T1136", "", "color:#e43333;", 249},
        {"matched, other group", 100, {{"Id", 4}, {"GrpId", 9}}, 1, {240, 350}, "T1136", "", "color:#000000;", 249},
        {"face without Id counts as matched", 100, {{"GrpId", -1}}, 1, {240, 350}, "T1136", "", "color:#000000;", 249},
        {"object type 3", 200, {{"alarmType", "SnapedObjInfo"}, {"Type", 3}, {"Background", picture}}, 2, {240, 190}, "", "T1414", "", 218},
        {"object type 7", 200, {{"alarmType", "SnapedObjInfo"}, {"Type", 7}}, 2, {240, 190}, "", "", "", 0},
        {"unknown device", 300, {{"Id", -1}}, 0, {240, 280}, "T1135", "", "", 0},
        {"other alarm type", 100, {{"alarmType", "Scene"}}, 0, {240, 280}, "", "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The item raises its alarm while it is being constructed, so the record is emptied just
        // before.
        raised.clear();
        PreViewFaceListItem item(alarm(c.device, c.fields));
        EXPECT_EQ(item.kind(), c.kind);
        EXPECT_EQ(item.size(), c.size);
        EXPECT_EQ(item.titleLabel()->text(), c.title);
        EXPECT_EQ(item.nameLabel()->text(), c.name_);
        // Another alarm type fills neither branch: nothing is hidden.
        const bool other = c.fields.value("alarmType") == QJsonValue("Scene");
        EXPECT_EQ(item.similarityValue()->isHidden(), c.values.isEmpty() && !other);
        if (!c.values.isEmpty()) {
            EXPECT_EQ(item.similarityValue()->styleSheet(), c.values);
            // No groups were set on the device, so the name stays empty although the colour
            // already follows the group number.
            EXPECT_EQ(item.groupValue()->text(), "") << "the device holds no such group";
        }
        EXPECT_EQ(item.libraryPicture()->isHidden(), c.kind != 1 && !other);
        if (c.code) {
            ASSERT_EQ(raised.size(), 1u);
            EXPECT_EQ(raised[0].code, c.code);
            // The fields of these cases hold neither Chn nor EndTime, so the alarm goes out for
            // channel 0 with a time in 1970.
            EXPECT_EQ(raised[0].channel, 0);
            EXPECT_EQ(raised[0].state, 1);
            EXPECT_EQ(raised[0].year, 1970);
        } else {
            EXPECT_TRUE(raised.empty());
        }
    }
    PreViewFaceListItem matched(alarm(100, {{"Id", 4}, {"Similarity", 87.5}}));
    // Two decimals even where one would do: 87.5 becomes 87.50%.
    EXPECT_EQ(matched.similarityValue()->text(), "87.50%");
    PreViewFaceListItem face(alarm(100, {{"Id", -1}, {"Image2", picture}}));
    EXPECT_TRUE(face.snapPicture()->hasPicture());
    // ObjectImage is there but empty, which has to count as no picture for Background to be used.
    PreViewFaceListItem object(alarm(200, {{"alarmType", "SnapedObjInfo"}, {"Type", 1}, {"ObjectImage", ""}, {"Background", picture}}));
    EXPECT_TRUE(object.snapPicture()->hasPicture()) << "the scene picture stands in";
    PreViewFaceListItem broken(alarm(100, {{"Id", -1}, {"Image2", "not base64 or picture"}}));
    // Data that cannot be decoded leaves the item without a picture; the item itself is still
    // built.
    EXPECT_FALSE(broken.snapPicture()->hasPicture());
    // The header's size is checked before anything is allocated for the pixels.
    PreViewFaceListItem small(alarm(100, {{"Id", -1}, {"Image2", pngClaiming(2, 2)}}));
    // The control for the case below: the same rewriting of the header with the true size still
    // gives a picture, so a refusal there comes from the size and not from a bad checksum.
    EXPECT_TRUE(small.snapPicture()->hasPicture());
    // At 4 bytes a pixel, 60000 x 60000 would need 14.4 billion bytes, claimed by a file of a few
    // dozen.
    PreViewFaceListItem bomb(alarm(100, {{"Id", -1}, {"Image2", pngClaiming(60000, 60000)}}));
    EXPECT_FALSE(bomb.snapPicture()->hasPicture());
}

TEST_F(FaceListTest, GroupNameComesFromTheDevicesFaceGroups)
{
    // The map key is 0 while the group's Id is 2, so the name is found by the Id inside the object
    // and not by the key.
    devices[0]->m_faceGroupMap.insert(0, QJsonObject{{"Id", 2}, {"Name", "staff"}});
    PreViewFaceListItem item(alarm(100, {{"Id", 4}, {"GrpId", 2}}));
    EXPECT_EQ(item.groupValue()->text(), "staff");
}

} // namespace face_list_test
