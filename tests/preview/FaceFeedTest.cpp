// The face-alarm feed: reports become cache files, read back five per tick in file-name order,
// bulky fields dropped; malformed or oversized reports are refused whole; the cache is bounded.
#include "face/FaceOperateObj.h"

#include "common/TestSupport.h"

#include <QTest>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace face_feed_test {

const char kFaceHead[] = R"({"report type":1,"version":5})";
const char kObjectHead[] = R"({"report type":2,"version":5})";

QByteArray reportOf(const char *array, const QJsonArray &entries)
{
    return QJsonDocument(QJsonObject{{QLatin1String(array), entries}}).toJson(QJsonDocument::Compact);
}

// An entry that passes the feed's checks. The argument n makes SnapId and the times distinct; for
// n = 3 they are 3, 1003 and 1004. Image3 and Feature are the bulky fields that must be gone when
// the entry is shown.
QJsonObject face(int chn, int n)
{
    return QJsonObject{{"Chn", chn},           {"SnapId", n},        {"StartTime", 1000 + n}, {"EndTime", 1001 + n},
                       {"Image2", "aGVsbG8="}, {"Image3", "Ynl0ZXM="}, {"Feature", "AAAAAA=="}, {"Id", n}};
}

class FaceFeedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        feed = std::make_unique<FaceOperateObj>(dir.path());
        // The tests tick the feed themselves.
        feed->PauseFaceTimer();
    }
    QStringList files() const { return QDir(dir.path()).entryList({"*.face"}, QDir::Files, QDir::Name); }
    // A thousand files written by the feed's writer: a loaded machine needs longer than a few seconds.
    bool waitWritten(int n)
    {
        // Both counters and the folder must agree on n, so call this before the first tick takes
        // files away.
        return bvtest::waitUntil([&] { return feed->writtenCount() == n && feed->pendingCount() == n; }, 15000)
               && files().size() == n;
    }
    QList<QJsonObject> shown(const QSignalSpy &spy) const
    {
        QList<QJsonObject> out;
        for (const QList<QVariant> &args : spy)
            out << args.at(0).toJsonObject();
        return out;
    }

    // Must come before feed: destruction runs in reverse, so the feed is gone before its folder is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<FaceOperateObj> feed;
};

TEST_F(FaceFeedTest, SevenEntriesShowFiveThenTwoInFileOrderWithoutBulkyFields)
{
    QJsonArray entries;
    // Channels run 0, 1, 2, 0, 1, 2, 0, so several entries share a channel and need different file
    // names.
    for (int n = 0; n < 7; ++n)
        entries << face(n % 3, n);
    QSignalSpy spy(feed.get(), &FaceOperateObj::previewFaceAlarm);
    feed->parseReport(reportOf("FaceInfo", entries), kFaceHead, 4242, QStringLiteral("gate"));
    ASSERT_TRUE(waitWritten(7));
    // Taken before the first tick, because the files disappear as their entries are shown.
    const QStringList names = files();

    feed->onFacePicShow();
    ASSERT_TRUE(bvtest::waitUntil([&] { return spy.count() == 5; }, 5000));
    EXPECT_EQ(files().size(), 2);
    feed->onFacePicShow();
    ASSERT_TRUE(bvtest::waitUntil([&] { return spy.count() == 7; }, 5000));
    EXPECT_TRUE(files().isEmpty());
    feed->onFacePicShow();
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 7);

    // Device id, channel and a braced identifier. The same text plus .face is the file name, so
    // the names group entries by channel: those with SnapId 0, 3 and 6 come first, and arrival
    // order is lost.
    const QRegularExpression idForm(
        QStringLiteral("^4242-[0-2]-\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
    QStringList shownNames;
    QSet<int> snapIds;
    for (const QJsonObject &e : shown(spy)) {
        const QString id = e.value("UniquelyId").toString();
        EXPECT_TRUE(idForm.match(id).hasMatch()) << id.toStdString();
        EXPECT_TRUE(id.startsWith(QStringLiteral("4242-%1-").arg(e.value("Chn").toInt())));
        EXPECT_EQ(e.value("alarmType").toString(), "FaceInfo");
        EXPECT_EQ(e.value("DeviceName").toString(), "gate");
        EXPECT_FALSE(e.contains("Image3"));
        EXPECT_FALSE(e.contains("Feature"));
        EXPECT_EQ(e.value("Image2").toString(), "aGVsbG8=");
        EXPECT_EQ(e.value("EndTime").toInt(), 1001 + e.value("SnapId").toInt());
        shownNames << id + ".face";
        snapIds << e.value("SnapId").toInt();
    }
    EXPECT_EQ(shownNames, names) << "shown in file-name order";
    EXPECT_EQ(snapIds.size(), 7) << "same channel, different files";
}

TEST_F(FaceFeedTest, NullFaceArrayTakesTheObjectArray)
{
    // The key FaceInfo is there but null, so the feed has to look at the value and not just at the
    // key. The second entry shows that a channel alone is enough.
    QJsonObject report{{"FaceInfo", QJsonValue::Null},
                       {"SnapedObjInfo", QJsonArray{QJsonObject{{"Chn", 1}, {"Type", 3}}, QJsonObject{{"Chn", 2}}}}};
    QSignalSpy spy(feed.get(), &FaceOperateObj::previewFaceAlarm);
    feed->parseReport(QJsonDocument(report).toJson(), kObjectHead, 7, "yard");
    ASSERT_TRUE(waitWritten(2));
    feed->onFacePicShow();
    ASSERT_TRUE(bvtest::waitUntil([&] { return spy.count() == 2; }, 5000));
    for (const QJsonObject &e : shown(spy))
        EXPECT_EQ(e.value("alarmType").toString(), "SnapedObjInfo");
}

TEST_F(FaceFeedTest, RefusedReportsWriteNothing)
{
    QJsonObject tooBig = face(0, 1);
    tooBig.insert("Image2", QString(FaceOperateObj::kFieldLimit + 1, QLatin1Char('A')));
    QJsonArray tooMany;
    for (int n = 0; n <= FaceOperateObj::kEntriesLimit; ++n)
        tooMany << face(0, n);
    QJsonObject stringChannel = face(0, 1);
    // The channel becomes part of the cache file's name, so text holding a path must not get that
    // far.
    stringChannel.insert("Chn", "../../x");
    QJsonObject negativeChannel = face(0, 1);
    negativeChannel.insert("Chn", -1);
    QJsonObject fractionChannel = face(0, 1);
    fractionChannel.insert("Chn", 1.5);
    QJsonObject hugeChannel = face(0, 1);
    // A whole number, but far beyond a 32-bit int.
    hugeChannel.insert("Chn", 1e12);
    struct Case
    {
        const char *name;
        QByteArray data;
        QString head;
    };
    // Where a good entry stands before the bad one, as with the oversized picture or the entry 5,
    // the good one must not be written either. The padding in the last case alone uses up the
    // descriptor limit, so the text around it goes over.
    const Case cases[] = {
        {"descriptor not JSON", reportOf("FaceInfo", {face(0, 1)}), "report type 1"},
        {"no report type", reportOf("FaceInfo", {face(0, 1)}), R"({"version":5})"},
        {"null report type", reportOf("FaceInfo", {face(0, 1)}), R"({"report type":null})"},
        {"scene report", reportOf("FaceInfo", {face(0, 1)}), R"({"report type":6})"},
        {"data not JSON", "{\"FaceInfo\":[", kFaceHead},
        {"repeated key", R"({"FaceInfo":[{"Chn":0,"Chn":1}]})", kFaceHead},
        {"repeated key in the descriptor", reportOf("FaceInfo", {face(0, 1)}), R"({"report type":1,"report type":2})"},
        {"nested too deep", QByteArray("{\"FaceInfo\":[{\"x\":") + QByteArray(100, '[') + QByteArray(100, ']') + "}]}", kFaceHead},
        {"neither array", R"({"Other":[{"Chn":0}]})", kFaceHead},
        {"entry not an object", R"({"FaceInfo":[{"Chn":0},5]})", kFaceHead},
        {"oversized picture", reportOf("FaceInfo", {face(0, 2), tooBig}), kFaceHead},
        {"too many entries", reportOf("FaceInfo", tooMany), kFaceHead},
        {"channel as text", reportOf("FaceInfo", {stringChannel}), kFaceHead},
        {"negative channel", reportOf("FaceInfo", {negativeChannel}), kFaceHead},
        {"fractional channel", reportOf("FaceInfo", {fractionChannel}), kFaceHead},
        {"channel out of range", reportOf("FaceInfo", {hugeChannel}), kFaceHead},
        {"oversized descriptor", reportOf("FaceInfo", {face(0, 1)}),
         QString(R"({"report type":1,"pad":"%1"})").arg(QString(FaceOperateObj::kDescriptorLimit, 'x'))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        feed->parseReport(c.data, c.head, 1, "d");
        EXPECT_EQ(feed->pendingCount(), 0);
    }
    // A good report after them goes through, so nothing above was merely slow.
    feed->parseReport(reportOf("FaceInfo", {face(0, 1)}), kFaceHead, 1, "d");
    // writtenCount must be exactly 1, so a refused report written late would be caught here too.
    EXPECT_TRUE(waitWritten(1));
}

TEST_F(FaceFeedTest, PausedFeedKeepsEntriesUntilRestarted)
{
    // A second feed in a subfolder, because the fixture's own is ticked by hand and this test is
    // about the timer.
    FaceOperateObj running(dir.path() + "/running");
    QSignalSpy spy(&running, &FaceOperateObj::previewFaceAlarm);
    running.PauseFaceTimer();
    EXPECT_FALSE(running.isTimerActive());
    QJsonArray entries;
    for (int n = 0; n < 6; ++n)
        entries << face(0, n);
    running.parseReport(reportOf("FaceInfo", entries), kFaceHead, 9, "d");
    ASSERT_TRUE(bvtest::waitUntil([&] { return running.writtenCount() == 6; }, 5000));
    // Long enough for three ticks, had the timer been running.
    QTest::qWait(3 * FaceOperateObj::kPicTimerMs);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(QDir(running.folder()).entryList({"*.face"}, QDir::Files).size(), 6);

    running.RestartFaceTimer();
    EXPECT_TRUE(running.isTimerActive());
    // Six entries at five per tick take two ticks, so the timer has to keep repeating after the
    // restart.
    ASSERT_TRUE(bvtest::waitUntil([&] { return spy.count() == 6; }, 5000));
    EXPECT_TRUE(QDir(running.folder()).entryList({"*.face"}, QDir::Files).isEmpty());
}

TEST_F(FaceFeedTest, CacheHoldsAtMostItsLimitAndEarlierFilesAreClearedAtStart)
{
    QJsonArray entries;
    for (int n = 0; n < FaceOperateObj::kEntriesLimit; ++n)
        entries << QJsonObject{{"Chn", n % 8}, {"Id", n}};
    const QByteArray report = reportOf("FaceInfo", entries);
    // Whole division plus two always offers more than the limit: if the limit were three reports'
    // worth, five would be sent and two reports' entries turned away.
    const int reports = FaceOperateObj::kPendingLimit / FaceOperateObj::kEntriesLimit + 2;
    for (int r = 0; r < reports; ++r)
        feed->parseReport(report, kFaceHead, 5, "d");
    // The count must stop exactly at the limit; entries beyond it get no file.
    ASSERT_TRUE(waitWritten(FaceOperateObj::kPendingLimit));

    // Left over by an earlier run: gone at the next start; other files stay.
    QFile other(dir.filePath("keep.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // The old feed has to be gone before another takes over the same folder, so that nothing of it
    // can still write there while the new one clears up.
    feed.reset();
    FaceOperateObj next(dir.path());
    // Checked with no event handling in between, so the files must be cleared by the time the
    // constructor returns.
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(QFile::exists(dir.filePath("keep.txt")));
}

} // namespace face_feed_test
