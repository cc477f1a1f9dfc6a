// The face-data file worker: files written and read back once (a non-JSON file gives an empty
// object, an empty one nothing), a folder that does not exist, the cache emptied in-process and
// the worker stopped with entries pending, and the shared feed's stop on the close path.
#include "common/TestSupport.h"
#include "devices/DeviceIteminfo.h"
#include "face/DiskThreadWrap.h"
#include "face/FaceOperateObj.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace face_disk_test {

// What the worker reported, recorded on the test's thread: the worker emits on its own thread, and
// a QSignalSpy (a direct connection) would be filled there while the test reads it.
struct Reports
{
    explicit Reports(DiskThreadWrap &disk)
    {
        QObject::connect(&disk, &DiskThreadWrap::WriteFinishSig, &context,
                         [this](const QString &path, bool ok) { written.append({path, ok}); });
        QObject::connect(&disk, &DiskThreadWrap::ReadFinishSig, &context,
                         [this](const QList<QJsonObject> &objects) { read.append(objects); });
        QObject::connect(&disk, &DiskThreadWrap::diskWorkFinished, &context, [this] { ++done; });
    }
    QObject context;
    QList<QPair<QString, bool>> written;
    QList<QList<QJsonObject>> read;
    int done = 0;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(FaceDiskTest, FilesAreReadOnceAndTheirTextDecidesWhatComesBack)
{
    QTemporaryDir dir;
    DiskThreadWrap disk;
    Reports r(disk);
    auto &written = r.written;
    auto &read = r.read;
    const QString entry = dir.filePath("1-0-{a}.face");
    disk.saveData(QJsonObject{{"Id", 5}}, entry);
    disk.saveData(QJsonObject{{"Id", 6}}, dir.filePath("missing/2-0-{b}.face"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return written.count() == 2; }));
    EXPECT_EQ(written.at(0), qMakePair(entry, true));
    EXPECT_FALSE(written.at(1).second);
    writeFile(dir.filePath("junk.face"), "not json");
    writeFile(dir.filePath("empty.face"), "");
    const struct {
        QStringList names;
        QList<QJsonObject> back;  // none: no signal
    } cases[] = {
        {{"nothing.face"}, {}},
        {{"empty.face", "1-0-{a}.face", "junk.face"}, {QJsonObject{{"Id", 5}}, QJsonObject{}}},
        {{"1-0-{a}.face", "junk.face", "empty.face"}, {}},  // the first read removed them all
    };
    for (const auto &c : cases) {
        QStringList paths;
        for (const QString &n : c.names)
            paths << dir.filePath(n);
        read.clear();
        disk.getData(paths);
        // A write queued behind the read marks when the read has run.
        written.clear();
        disk.saveData(QJsonObject(), dir.filePath("missing/marker"));
        ASSERT_TRUE(bvtest::waitUntil([&] { return written.count() == 1; }));
        if (c.back.isEmpty()) {
            EXPECT_EQ(read.count(), 0) << c.names.join(',').toStdString();
        } else {
            ASSERT_EQ(read.count(), 1);
            EXPECT_EQ(read.at(0), c.back);
        }
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(FaceDiskTest, CacheRemovalEmptiesTheFolderInProcessAndStopsTheWorker)
{
    const struct {
        bool withSubfolder;
        bool emptyPath;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const auto &c : cases) {
        QTemporaryDir root;
        const QString cache = root.filePath("facePicChche");
        ASSERT_TRUE(QDir().mkpath(cache));
        for (int n = 0; n < 20; ++n)
            writeFile(cache + QString("/1-0-{%1}.face").arg(n), "{}");
        if (c.withSubfolder)
            writeFile((QDir().mkpath(cache + "/keep"), cache + "/keep/x"), "k");
        DiskThreadWrap disk;
        Reports r(disk);
        disk.delDisk(c.emptyPath ? QString() : cache);
        ASSERT_TRUE(bvtest::waitUntil([&] { return !disk.isThreadWork() && r.done == 1; }));
        EXPECT_EQ(QDir(cache).exists(), c.withSubfolder || c.emptyPath);
        EXPECT_TRUE(QDir(root.path()).exists());  // never the folders above the cache
        if (c.withSubfolder) {
            EXPECT_TRUE(QFile::exists(cache + "/keep/x"));
            EXPECT_TRUE(QDir(cache).entryList(QDir::Files).isEmpty());
        }
        // Stopped: later jobs are dropped, a second stop returns at once.
        disk.saveData(QJsonObject{{"Id", 1}}, root.filePath("late.face"));
        disk.getData({cache + "/1-0-{0}.face"});
        disk.stopDiskWork();
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFile::exists(root.filePath("late.face")));
        EXPECT_TRUE(r.read.isEmpty());
    }
}

TEST(FaceDiskTest, TheClosePathStopsTheSharedFeedWithEntriesPending)
{
    QTemporaryDir root;
    const QString cache = root.filePath("facePicChche");
    FaceOperateObj feed(cache);
    FaceOperateObj::setShared(&feed);
    QSignalSpy shown(&feed, &FaceOperateObj::previewFaceAlarm);
    feed.PauseFaceTimer();  // entries stay pending on disk
    const QByteArray report = R"({"FaceInfo":[{"Chn":0,"Id":1},{"Chn":1,"Id":2},{"Chn":2,"Id":3}]})";
    feed.parseReport(report, R"({"report type":1})", 7, QStringLiteral("north"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return feed.writtenCount() == 3; }));
    EXPECT_EQ(QDir(cache).entryList({"*.face"}, QDir::Files).size(), 3);
    FaceOperateObj::stopSharedDisk();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !feed.disk()->isThreadWork(); }));
    EXPECT_FALSE(QDir(cache).exists());
    feed.RestartFaceTimer();
    feed.onFacePicShow();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.count(), 0);
    FaceOperateObj::stopSharedDisk();  // twice is harmless
    FaceOperateObj::setShared(nullptr);
}

TEST(FaceDiskTest, AttendanceGetsEachFaceWithTheIdentityOfItsFeedFile)
{
    QTemporaryDir root;
    const QString cache = root.filePath("facePicChche");
    FaceOperateObj feed(cache);
    FaceOperateObj::setShared(&feed);
    feed.PauseFaceTimer();
    DeviceIteminfo dev;
    dev.ID = 41;
    dev.Name = QStringLiteral("north");
    auto *own = new FaceOperateObj(&dev);  // a child of the device
    QSignalSpy attendance(own, &FaceOperateObj::UpdataAttendancePic);
    feed.ParseFaceAlarmData(R"({"FaceInfo":[{"Chn":2,"Id":5},{"Chn":2,"Id":6}]})", R"({"report type":1})", &dev);
    ASSERT_EQ(attendance.count(), 2);
    ASSERT_TRUE(bvtest::waitUntil([&] { return feed.writtenCount() == 2; }));
    QStringList files = QDir(cache).entryList({"*.face"}, QDir::Files);
    QStringList ids;
    for (const QList<QVariant> &args : attendance) {
        const QJsonObject entry = args.at(0).toJsonObject();
        EXPECT_EQ(entry.value("alarmType").toString(), "FaceInfo");
        EXPECT_EQ(entry.value("DeviceName").toString(), "north");
        const QString id = entry.value("UniquelyId").toString();
        EXPECT_TRUE(id.startsWith("41-2-{")) << id.toStdString();
        ids << id + ".face";
    }
    files.sort();
    ids.sort();
    EXPECT_EQ(files, ids);
    FaceOperateObj::stopSharedDisk();
    FaceOperateObj::setShared(nullptr);
}

}  // namespace face_disk_test
