// Reading the answers pages page through: bounded counts and arrays, the newest-first slice of a
// page (whose last page repeats the page before it), the order of a page, object type codes,
// and pictures checked by their claimed size before they are decoded.
#include "face/FaceRecords.h"

#include <QBuffer>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace face_records_test {

using namespace FaceRecords;

QList<QJsonObject> numbered(int n)
{
    QList<QJsonObject> out;
    for (int i = 0; i < n; ++i)
        out << QJsonObject{{"UUId", i}, {"StartTime", 1000 + i}};
    return out;
}

QList<int> ids(const QList<QJsonObject> &records)
{
    QList<int> out;
    for (const QJsonObject &r : records)
        out << r.value("UUId").toInt();
    return out;
}

QList<int> range(int from, int count)
{
    QList<int> out;
    for (int i = 0; i < count; ++i)
        out << from + i;
    return out;
}

QString jpegOf(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return QString::fromLatin1(bytes.toBase64());
}

TEST(FaceRecordsTest, CountsAreWholeNumbersWithinTheBound)
{
    const struct
    {
        QJsonValue count;
        int expected;
    } cases[] = {{QJsonValue::Undefined, 0}, {QJsonValue::Null, 0}, {0, 0},       {240, 240},
                 {kMaxResults, kMaxResults}, {1e9, -1}, {-1, -1}, {2.5, -1},  {"240", -1},
                 {true, -1},                 {QJsonArray{1}, -1}};
    for (const auto &c : cases) {
        QJsonObject data;
        if (!c.count.isUndefined())
            data.insert("Count", c.count);
        EXPECT_EQ(readCount(data), c.expected) << QJsonDocument(data).toJson().constData();
    }
}

TEST(FaceRecordsTest, RecordArraysKeepObjectsAndRefuseTooManyWhole)
{
    const QJsonObject data{{"SnapedFaceInfo", QJsonArray{QJsonObject{{"UUId", 1}}, 7, "x", QJsonObject{{"UUId", 2}}}}};
    bool ok = false;
    EXPECT_EQ(ids(readRecords(data, "SnapedFaceInfo", &ok)), (QList<int>{1, 2}));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(readRecords(data, "SnapedFaceInfo", &ok, 3).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(readRecords(QJsonObject{{"SnapedFaceInfo", 5}}, "SnapedFaceInfo", &ok).isEmpty());
    EXPECT_TRUE(ok) << "a missing or wrong array is empty, not refused";

    // The list kept as an array reads the same.
    QList<QJsonObject> kept;
    for (const QJsonValue &v : readList(data, "SnapedFaceInfo", &ok))
        kept << v.toObject();
    EXPECT_EQ(ids(kept), (QList<int>{1, 2}));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(readList(data, "SnapedFaceInfo", &ok, 3).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(FaceRecordsTest, PagesSliceFromTheEndNewestFirstAndFromTheFrontOtherwise)
{
    const QList<QJsonObject> all = numbered(65);
    const struct
    {
        int offset;
        int sort;
        QList<int> expected;
    } cases[] = {
        {0, 1, range(35, 30)},  {30, 1, range(5, 30)},
        {60, 1, range(0, 30)},  // the last page: the first 30, repeating items of the page before
        {0, 0, range(0, 30)},   {60, 0, range(60, 5)},  {90, 0, {}}, {30, 2, range(30, 30)},
    };
    QJsonArray array;
    for (const QJsonObject &o : all)
        array.append(o);
    for (const auto &c : cases) {
        EXPECT_EQ(ids(pageSlice(all, c.offset, c.sort)), c.expected) << c.offset << " " << c.sort;
        EXPECT_EQ(ids(pageSlice(array, c.offset, c.sort)), c.expected) << "array " << c.offset << " " << c.sort;
    }
    EXPECT_EQ(pageCount(0), 1);
    EXPECT_EQ(pageCount(30), 1);
    EXPECT_EQ(pageCount(31), 2);
    EXPECT_EQ(pageCount(65), 3);
}

TEST(FaceRecordsTest, APageIsOrderedByStartTimeAndEqualTimesStay)
{
    QList<QJsonObject> page{{{"UUId", 1}, {"StartTime", 30}}, {{"UUId", 2}, {"StartTime", 10}},
                            {{"UUId", 3}, {"StartTime", 30}}, {{"UUId", 4}, {"StartTime", 20}}};
    QList<QJsonObject> newest = page;
    sortByTime(newest, 1);
    EXPECT_EQ(ids(newest), (QList<int>{1, 3, 4, 2}));
    QList<QJsonObject> oldest = page;
    sortByTime(oldest, 0);
    EXPECT_EQ(ids(oldest).mid(0, 2), (QList<int>{2, 4}));
    QList<QJsonObject> kept = page;
    sortByTime(kept, 5);
    EXPECT_EQ(ids(kept), (QList<int>{1, 2, 3, 4}));
}

TEST(FaceRecordsTest, ObjectTypeCodesFollowTheDetectionHumanFirst)
{
    const struct
    {
        bool human, vehicle;
        int detection;
        QJsonArray expected;
    } cases[] = {{true, true, 0, {1, 2}},  {true, false, 0, {1}}, {true, true, 1, {3, 4}},
                 {false, true, 2, {6}},    {true, false, 2, {5}}, {false, false, 1, {}}};
    for (const auto &c : cases)
        EXPECT_EQ(objectTypes(c.human, c.vehicle, c.detection), c.expected) << c.detection;
}

TEST(FaceRecordsTest, PicturesAreDecodedOnlyWithinTheirBounds)
{
    EXPECT_EQ(decodePicture(jpegOf(96, 112)).size(), QSize(96, 112));
    EXPECT_TRUE(decodePicture(jpegOf(5000, 8)).isNull()) << "a side above 4096 is refused before decoding";
    EXPECT_TRUE(decodePicture(QStringLiteral("bm90IGEgcGljdHVyZQ==")).isNull());
    EXPECT_TRUE(decodePicture(QString()).isNull());
    EXPECT_TRUE(decodePicture(QString(kMaxPictureText + 4, QLatin1Char('A'))).isNull());
    EXPECT_EQ(pictureText(QJsonObject{{"Image1", "b"}, {"Image", "c"}}), "b");
    EXPECT_TRUE(sameId(QJsonValue(49958200028.0), QJsonValue(qint64(49958200028))));
}

}  // namespace face_records_test
