// Playback and channel thumbnails end to end against the simulator: the network SDK's fetch
// (pictures written as files with the process-wide numbering, "no picture" results, a broken
// connection asking only for what is missing, formats, refusals, the stop), and the wrapper's
// session with its texts and the device's delete answers.
#include "common/TestSupport.h"
#include "SimPlainLogin.h"
#include "net/DevSim.h"
#include "net/SimConnection.h"
#include "net/ThumbnailPackInput.h"

#include "sdkwrapper/brevanto/DeviceManager/remote_playback_thumbnails.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"
#include "BvNet/BvNetThumbnails.h"
#include "BvNet/ThumbnailRecords.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using bvtest::DevSim;
using bvtest::SimConnection;

namespace thumbnails_test {

// One result of a fetch, copied during the callback.
struct Result
{
    int status = 0;
    std::string file;
    NewRecordDetailRsp recording {};
};

struct Results
{
    std::mutex m;
    std::vector<Result> all;
    std::atomic<bool> ended {false};
    std::atomic<int> afterEnd {0};

    static void callback(const ThumbnailsDecode* r, void* user)
    {
        auto* self = static_cast<Results*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        if (self->ended)
            ++self->afterEnd;
        if (!r) {
            self->ended = true;
            return;
        }
        Result x;
        x.status = r->status;
        x.file = r->fileName ? r->fileName : "";
        std::memcpy(&x.recording, static_cast<const uint8_t*>(r->response) + 64, sizeof x.recording);
        self->all.push_back(x);
    }
    bool waitEnd(int ms = 20000) { return bvtest::waitUntil([&] { return ended.load(); }, ms); }
    std::vector<Result> take()
    {
        std::lock_guard<std::mutex> lk(m);
        return all;
    }
};

// Recordings of 2026-03-03, one a minute from 08:00, as a day search reports them.
std::vector<NewRecordDetailRsp> Recordings(int n)
{
    std::vector<NewRecordDetailRsp> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        NewRecordDetailRsp& r = out[size_t(i)];
        r.length = sizeof r;
        r.start = BvNetDateTime {2026, 3, 3, 8, uint8_t(i), 0, 0};
        r.end = BvNetDateTime {2026, 3, 3, 8, uint8_t(i), 50, 0};
        r.recordType = 1;
        r.fileSize = 1000u + uint32_t(i);
        r.recordId = uint32_t(i);
    }
    return out;
}

// The simulator's picture of a kind, as made for it.
QByteArray SimPicture(const char* ext)
{
    // The simulator's shared folder of made media (one per user).
    QFile f(QDir::tempPath() + QStringLiteral("/devsim-media-%1/thumb-64x48.").arg(::getuid()) + ext);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray FileBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SdkThumbnails : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }

    bool start(const QStringList& args) { return dev.start(args) && dev.st.waitFor(BvNetMsgLoginSuccess); }

    BvNetHandle fetch(const std::vector<NewRecordDetailRsp>& recs, const QString& folder)
    {
        folderText = folder.toStdString();
        BvNetPlaybackThumbnailsParam p {};
        p.records = recs.data();
        p.count = int32_t(recs.size());
        p.callback = &Results::callback;
        p.userData = &results;
        p.folder = folderText.c_str();
        p.pictureType = 5;
        return BvNetStartGetPlaybackThumbnails(dev.conn.h, &p);
    }

    SimConnection dev;
    Results results;
    QTemporaryDir dir;
    std::string folderText;
};

TEST_F(SdkThumbnails, TenAskedEightPicturesTwoWithoutThenTheEnd)
{
    ASSERT_TRUE(start({"--thumb-no-picture", "3,7"}));
    const auto recs = Recordings(10);
    // The folder's parents do not exist yet: the start makes them.
    const QString folder = dir.path() + "/a/b/pictures";
    BvNetHandle h = fetch(recs, folder);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(results.waitEnd());
    BvNetStopGetPlaybackThumbnails(&h);
    EXPECT_EQ(h, nullptr);

    const std::vector<Result> got = results.take();
    ASSERT_EQ(got.size(), 10u);
    const QByteArray jpeg = SimPicture("jpg");
    ASSERT_FALSE(jpeg.isEmpty());
    int previous = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        // Each result names the recording it answers, in the request's order.
        EXPECT_EQ(got[i].recording.recordId, uint32_t(i));
        if (i == 2 || i == 6) {
            EXPECT_EQ(got[i].status, BvNetThumbnailNoPicture) << i;
            EXPECT_TRUE(got[i].file.empty());
            continue;
        }
        EXPECT_EQ(got[i].status, BvNetThumbnailJpegWritten) << i;
        const QFileInfo fi(QString::fromStdString(got[i].file));
        EXPECT_EQ(fi.absolutePath(), folder);
        EXPECT_EQ(fi.suffix(), "jpg");
        // Files are numbered by one counter: consecutive values.
        const int n = fi.completeBaseName().toInt();
        if (previous) {
            EXPECT_EQ(n, previous + 1);
        }
        previous = n;
        EXPECT_EQ(FileBytes(got[i].file), jpeg) << got[i].file;
    }
    // Nothing else in the folder: no temporary names left behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 8);
    EXPECT_EQ(results.afterEnd.load(), 0);
    EXPECT_EQ(dev.sim.count("thumbnails", "main=811"), 1);
}

TEST_F(SdkThumbnails, BrokenAfterFourAsksOnlyForTheLastSix)
{
    ASSERT_TRUE(start({"--thumb-drop-after", "4"}));
    BvNetHandle h = fetch(Recordings(10), dir.path());
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(results.waitEnd(30000));
    BvNetStopGetPlaybackThumbnails(&h);
    EXPECT_TRUE(dev.sim.waitFor("thumbnails", 1, 1000, "count=10 attempt=1"));
    EXPECT_TRUE(dev.sim.waitFor("thumbnails", 1, 1000, "count=6 attempt=2"));
    EXPECT_EQ(dev.sim.count("thumbnails"), 2);
    const std::vector<Result> got = results.take();
    ASSERT_EQ(got.size(), 10u);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].recording.recordId, uint32_t(i));
        EXPECT_EQ(got[i].status, BvNetThumbnailJpegWritten);
    }
}

struct FormatCase
{
    const char* option;
    int status;
    const char* suffix;  // empty: no file
};

class SdkThumbnailFormats : public SdkThumbnails, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(SdkThumbnailFormats, FormatChoosesTheFileOrRefuses)
{
    const FormatCase c = GetParam();
    ASSERT_TRUE(start({"--thumb-format", c.option}));
    BvNetHandle h = fetch(Recordings(2), dir.path());
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(results.waitEnd());
    BvNetStopGetPlaybackThumbnails(&h);
    const std::vector<Result> got = results.take();
    ASSERT_EQ(got.size(), 2u);
    for (const Result& r : got) {
        EXPECT_EQ(r.status, c.status);
        if (*c.suffix) {
            EXPECT_EQ(QFileInfo(QString::fromStdString(r.file)).suffix(), c.suffix);
            EXPECT_EQ(FileBytes(r.file), SimPicture(c.suffix));
        } else {
            EXPECT_TRUE(r.file.empty());
        }
    }
    if (!*c.suffix) {
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SdkThumbnailFormats,
                         ::testing::Values(FormatCase {"png", BvNetThumbnailPngWritten, "png"},
                                           FormatCase {"jpeg", BvNetThumbnailJpegWritten, "jpg"},
                                           FormatCase {"7", BvNetThumbnailUnknownFormat, ""}));

TEST_F(SdkThumbnails, UnwritableFolderReportsEveryPictureAndEnds)
{
    ASSERT_TRUE(start({"--thumb-delay", "1"}));
    const QString folder = dir.path() + "/pictures";
    BvNetHandle h = fetch(Recordings(3), folder);
    ASSERT_NE(h, nullptr);
    // The folder becomes a file while the device takes its time: no picture can be written there.
    ASSERT_TRUE(dev.sim.waitFor("thumbnails", 1, 10000));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(results.waitEnd());
    BvNetStopGetPlaybackThumbnails(&h);
    const std::vector<Result> got = results.take();
    ASSERT_EQ(got.size(), 3u);
    for (const Result& r : got) {
        EXPECT_EQ(r.status, BvNetThumbnailWriteFailed);
        EXPECT_TRUE(r.file.empty());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(SdkThumbnails, RefusedRequestsGiveNoHandle)
{
    ASSERT_TRUE(start({}));
    auto recs = Recordings(2);
    const std::string folder = dir.path().toStdString();
    BvNetPlaybackThumbnailsParam p {};
    p.records = recs.data();
    p.count = 2;
    p.callback = &Results::callback;
    p.userData = &results;
    p.folder = folder.c_str();
    BvNetPlaybackThumbnailsParam noFolder = p;
    noFolder.folder = nullptr;
    BvNetPlaybackThumbnailsParam noRecords = p;
    noRecords.count = 0;
    BvNetPlaybackThumbnailsParam noCallback = p;
    noCallback.callback = nullptr;
    // A folder that cannot be made: its parent is a file.
    QFile file(dir.path() + "/file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string under = (dir.path() + "/file/sub").toStdString();
    BvNetPlaybackThumbnailsParam badFolder = p;
    badFolder.folder = under.c_str();
    for (const BvNetPlaybackThumbnailsParam* q : {&noFolder, &noRecords, &noCallback, &badFolder})
        EXPECT_EQ(BvNetStartGetPlaybackThumbnails(dev.conn.h, q), nullptr);
    EXPECT_EQ(BvNetStartGetPlaybackThumbnails(nullptr, &p), nullptr);
    recs[0].length = 49;
    EXPECT_EQ(BvNetStartGetPlaybackThumbnails(dev.conn.h, &p), nullptr);
    // Channel records may be 56 bytes, not more.
    std::vector<uint8_t> channelRecs(57, 0);
    channelRecs[0] = 57;
    BvNetChannelThumbnailsParam c = p;
    c.records = channelRecs.data();
    c.count = 1;
    EXPECT_EQ(BvNetStartGetChannelThumbnails(dev.conn.h, &c), nullptr);
    EXPECT_EQ(dev.sim.count("thumbnails"), 0);
}

TEST_F(SdkThumbnails, NoResultAfterTheStopReturns)
{
    ASSERT_TRUE(start({}));
    BvNetHandle h = fetch(Recordings(40), dir.path());
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(dev.sim.waitFor("thumbnail", 1, 10000, "n=1 "));
    BvNetStopGetPlaybackThumbnails(&h);
    const size_t seen = results.take().size() + (results.ended ? 1 : 0);
    ::usleep(300 * 1000);
    EXPECT_EQ(results.take().size() + (results.ended ? 1 : 0), seen);
    BvNetStopGetPlaybackThumbnails(&h);  // a null handle is ignored
}

TEST_F(SdkThumbnails, ChannelThumbnailsOnePicturePerChannel)
{
    ASSERT_TRUE(start({"--thumb-format", "png"}));
    std::vector<uint8_t> recs(2 * 56, 0);
    for (uint32_t ch = 0; ch < 2; ++ch) {
        const uint32_t size = 56;
        std::memcpy(recs.data() + ch * 56, &size, 4);
        std::memcpy(recs.data() + ch * 56 + 4, &ch, 4);
    }
    folderText = dir.path().toStdString();
    BvNetChannelThumbnailsParam p {};
    p.records = recs.data();
    p.count = 2;
    p.callback = &Results::callback;
    p.userData = &results;
    p.folder = folderText.c_str();
    BvNetHandle h = BvNetStartGetChannelThumbnails(dev.conn.h, &p);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(results.waitEnd());
    BvNetStopGetChannelThumbnails(&h);
    const std::vector<Result> got = results.take();
    ASSERT_EQ(got.size(), 2u);
    for (const Result& r : got) {
        EXPECT_EQ(r.status, BvNetThumbnailPngWritten);
        EXPECT_EQ(FileBytes(r.file), SimPicture("png"));
    }
    EXPECT_TRUE(dev.sim.waitFor("thumbnails", 1, 1000, "main=812 count=2"));
}

// ---- the wrapper's session -------------------------------------------------------------------

// Texts of one session; a null text is recorded as "END".
struct Texts
{
    std::mutex m;
    std::vector<QJsonObject> all;
    std::atomic<int> ends {0};

    static void callback(const char* text, void* user)
    {
        auto* self = static_cast<Texts*>(user);
        std::lock_guard<std::mutex> lock(self->m);
        if (!text)
            ++self->ends;
        else
            self->all.push_back(QJsonDocument::fromJson(QByteArray(text)).object());
    }
    std::vector<QJsonObject> of(const QString& type)
    {
        std::lock_guard<std::mutex> lock(m);
        std::vector<QJsonObject> out;
        for (const QJsonObject& o : all)
            if (o.value("callback type").toString() == type)
                out.push_back(o);
        return out;
    }
};

class WrapperThumbnails : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    ~WrapperThumbnails() override
    {
        if (session)
            bv_stop_playback_thumbnails(session);
        if (dev) {
            bv_device_logout(dev);
            bv_destroy_device(dev);
        }
    }

    // The simulator's day holds ten recordings a minute apart unless `args` give other spans.
    bool login(QStringList args)
    {
        if (!args.contains("--record-spans"))
            args << "--record-spans"
                 << "08:00:00+30,08:01:00+30,08:02:00+30,08:03:00+30,08:04:00+30,"
                    "08:05:00+30,08:06:00+30,08:07:00+30,08:08:00+30,08:09:00+30";
        args << "--record-dates" << "2026-03-03";
        if (!sim.start(args))
            return false;
        dev = bv_create_device();
        loginJson = sdkwtest::simLoginJson(sim);
        device_login_param p = sdkwtest::simLoginParam(dev, loginJson);
        p.user = this;
        p.status_callback = [](const char* text, void* user) {
            if (QJsonDocument::fromJson(text).object().value("status").toString() == "success")
                static_cast<WrapperThumbnails*>(user)->loggedIn = true;
        };
        return bv_device_login_ex(&p) == 0 && bvtest::waitUntil([&] { return loggedIn.load(); });
    }

    std::string request(const QString& extra = QString()) const
    {
        return QString(R"({"channel":0,"begin time":"2026-03-03 00:00:00","end time":"2026-03-03 23:59:59",)"
                       R"("record type":255,"stream type":"main stream","file directory":"%1"%2})")
            .arg(dir.path(), extra)
            .toStdString();
    }

    DevSim sim;
    QTemporaryDir dir;
    void* dev = nullptr;
    void* session = nullptr;
    std::string loginJson;
    std::atomic<bool> loggedIn {false};
    Texts texts;
};

TEST_F(WrapperThumbnails, DaySearchThenOneTextPerPictureThenTheEnd)
{
    ASSERT_TRUE(login({"--thumb-no-picture", "3,7"}));
    session = bv_start_playback_thumbnails(dev, request().c_str(), &Texts::callback, &texts);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(bvtest::waitUntil([&] { return texts.ends.load() == 1; }, 30000));

    const auto day = texts.of("day search");
    ASSERT_EQ(day.size(), 1u);
    const QJsonArray listed = day[0].value("detail info").toArray();
    ASSERT_EQ(listed.size(), 10);
    const auto pictures = texts.of("thumbnail search");
    ASSERT_EQ(pictures.size(), 10u);
    int empty = 0;
    for (int i = 0; i < 10; ++i) {
        const QJsonObject d = pictures[size_t(i)].value("detail info").toArray().at(0).toObject();
        // Each picture reports the index its recording got in the day search.
        EXPECT_EQ(d.value("index").toInt(), listed.at(i).toObject().value("index").toInt());
        EXPECT_EQ(d.value("time").toString(), listed.at(i).toObject().value("time").toString());
        const QString file = pictures[size_t(i)].value("file name").toString();
        if (file.isEmpty())
            ++empty;
        else
            EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    }
    EXPECT_EQ(empty, 2);
    EXPECT_TRUE(pictures[2].value("file name").toString().isEmpty());
    EXPECT_TRUE(pictures[6].value("file name").toString().isEmpty());
    EXPECT_EQ(bv_stop_playback_thumbnails(session), 0);
    session = nullptr;
}

TEST_F(WrapperThumbnails, SessionsNumberFromOneSequenceAndSameBeginsShareTheFirstIndex)
{
    // Two recordings begin at 08:00:00: their pictures both report the first one's index.
    ASSERT_TRUE(login({"--record-spans", "08:00:00+30,08:00:00+50,09:00:00+30"}));
    std::vector<qint64> indexes;
    for (int round = 0; round < 2; ++round) {
        Texts t;
        void* s = bv_start_playback_thumbnails(dev, request().c_str(), &Texts::callback, &t);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(bvtest::waitUntil([&] { return t.ends.load() == 1; }, 30000));
        const QJsonArray listed = t.of("day search").at(0).value("detail info").toArray();
        ASSERT_EQ(listed.size(), 3);
        for (const QJsonValue& v : listed)
            indexes.push_back(v.toObject().value("index").toVariant().toLongLong());
        const auto pictures = t.of("thumbnail search");
        ASSERT_EQ(pictures.size(), 3u);
        const auto reported = [&](size_t i) {
            return pictures[i].value("detail info").toArray().at(0).toObject().value("index").toVariant().toLongLong();
        };
        EXPECT_EQ(reported(0), indexes[indexes.size() - 3]);
        EXPECT_EQ(reported(1), indexes[indexes.size() - 3]);
        EXPECT_EQ(reported(2), indexes[indexes.size() - 1]);
        EXPECT_EQ(bv_stop_playback_thumbnails(s), 0);
    }
    // The second session's numbers continue the first one's.
    for (size_t i = 1; i < indexes.size(); ++i)
        EXPECT_EQ(indexes[i], indexes[i - 1] + 1);
}

TEST_F(WrapperThumbnails, ReverseListsTheRecordingsBackwards)
{
    ASSERT_TRUE(login({}));
    session = bv_start_playback_thumbnails(dev, request(R"(,"reverse callback":true)").c_str(), &Texts::callback,
                                           &texts);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(bvtest::waitUntil([&] { return texts.ends.load() == 1; }, 30000));
    const QJsonArray listed = texts.of("day search").at(0).value("detail info").toArray();
    ASSERT_EQ(listed.size(), 10);
    EXPECT_TRUE(listed.at(0).toObject().value("time").toString().startsWith("2026-03-03 08:09:00"));
    const auto pictures = texts.of("thumbnail search");
    ASSERT_EQ(pictures.size(), 10u);
    EXPECT_TRUE(pictures[0].value("detail info").toArray().at(0).toObject().value("time").toString().startsWith(
        "2026-03-03 08:09:00"));
}

TEST_F(WrapperThumbnails, DeleteAnsweredWithSuccessAndFail)
{
    ASSERT_TRUE(login({"--thumb-delete-fail", "2"}));
    session = bv_start_playback_thumbnails(dev, request().c_str(), &Texts::callback, &texts);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(bvtest::waitUntil([&] { return texts.ends.load() == 1; }, 30000));
    const QJsonArray listed = texts.of("day search").at(0).value("detail info").toArray();
    ASSERT_GE(listed.size(), 3);
    const int first = listed.at(0).toObject().value("index").toInt();
    const int third = listed.at(2).toObject().value("index").toInt();

    EXPECT_EQ(bv_delete_playback_thumbnails(session, "{"), -3);
    EXPECT_EQ(bv_delete_playback_thumbnails(session, R"({"index":[]})"), -14);
    EXPECT_EQ(bv_delete_playback_thumbnails(session, R"({"index":[999999999]})"), -7);
    EXPECT_EQ(bv_delete_playback_thumbnails(nullptr, R"({"index":[1]})"), -5);
    EXPECT_EQ(sim.count("thumbnail-delete"), 0);

    const std::string del = QString(R"({"index":[%1,999999999,%2]})").arg(first).arg(third).toStdString();
    ASSERT_EQ(bv_delete_playback_thumbnails(session, del.c_str()), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return texts.of("thumbnail delete").size() == 1; }));
    EXPECT_TRUE(sim.waitFor("thumbnail-delete", 1, 1000, "count=2 failed=1"));
    const QJsonArray answered = texts.of("thumbnail delete").at(0).value("detail info").toArray();
    ASSERT_EQ(answered.size(), 2);
    EXPECT_EQ(answered.at(0).toObject().value("index").toInt(), first);
    EXPECT_EQ(answered.at(0).toObject().value("status").toString(), "success");
    EXPECT_EQ(answered.at(1).toObject().value("index").toInt(), third);
    EXPECT_EQ(answered.at(1).toObject().value("status").toString(), "fail");
}

TEST_F(WrapperThumbnails, IndexFormFetchesStoredRecordingsInTheRequestsOrder)
{
    ASSERT_TRUE(login({}));
    // A day search of the channel stores its recordings with their indexes.
    Texts day;
    void* search = bv_search_record_by_day(
        dev, R"({"channel":0,"begin time":"2026-03-03 0:0:0","end time":"2026-03-03 23:59:59","count":1})",
        &Texts::callback, &day);
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(bvtest::waitUntil([&] { return day.ends.load() == 1; }));
    bv_stop_search_record(search);
    std::vector<QJsonObject> records;
    {
        std::lock_guard<std::mutex> lk(day.m);
        records = day.all;
    }
    ASSERT_EQ(records.size(), 10u);
    const qint64 third = records[2].value("index").toVariant().toLongLong();
    const qint64 first = records[0].value("index").toVariant().toLongLong();
    const std::string req =
        QString(R"({"channel":0,"index":[%1,%2],"file directory":"%3","picture type":"png","reverse callback":true})")
            .arg(third)
            .arg(first)
            .arg(dir.path())
            .toStdString();
    session = bv_start_playback_thumbnails_index(dev, req.c_str(), &Texts::callback, &texts);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(bvtest::waitUntil([&] { return texts.ends.load() == 1; }));
    EXPECT_TRUE(texts.of("day search").empty());
    const auto pictures = texts.of("thumbnail search");
    ASSERT_EQ(pictures.size(), 2u);
    const auto indexOf = [](const QJsonObject& o) {
        return o.value("detail info").toArray().at(0).toObject().value("index").toVariant().toLongLong();
    };
    EXPECT_EQ(indexOf(pictures[0]), third);
    EXPECT_EQ(indexOf(pictures[1]), first);
    // The simulator's format byte decides the file kind; the pictures are there.
    EXPECT_TRUE(QFileInfo(pictures[0].value("file name").toString()).isFile());
    // Recordings of an index-form session cannot be deleted.
    EXPECT_EQ(bv_delete_playback_thumbnails(session, QString(R"({"index":[%1]})").arg(third).toUtf8()), -7);
}

TEST_F(WrapperThumbnails, IndexFormTakesRecordingsOfTheStoreOnly)
{
    ASSERT_TRUE(login({}));
    // An index no day search stored.
    EXPECT_EQ(bv_start_playback_thumbnails_index(
                  dev, QString(R"({"channel":0,"index":[12345],"file directory":"%1"})").arg(dir.path()).toUtf8(),
                  &Texts::callback, &texts),
              nullptr);
    EXPECT_EQ(bv_start_playback_thumbnails_index(dev, R"({"channel":0,"index":[]})", &Texts::callback, &texts),
              nullptr);
    EXPECT_EQ(bv_start_playback_thumbnails(dev, "{", &Texts::callback, &texts), nullptr);
    EXPECT_EQ(bv_start_playback_thumbnails(dev, request().c_str(), nullptr, nullptr), nullptr);
    EXPECT_EQ(sim.count("thumbnails"), 0);
}

// The command-line tool prints the day's list, one line per picture, the end and the delete's
// answer; the simulator shows both requests.
TEST(SimThumbnailsTool, ThumbnailsCommandFetchesAndDeletes)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--record-dates", "2026-03-03", "--thumb-no-picture", "2", "--thumb-delete-fail", "2"}));
    QTemporaryDir dir;
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(bvtest::toolsDir() + "/bv-devctl",
            {"thumbnails", "--port", QString::number(sim.port()), "--day", "2026-3-3", "--channel", "1", "--folder",
             dir.path(), "--delete", "first 2"});
    ASSERT_TRUE(p.waitForFinished(bvtest::scaledMs(30000)));
    EXPECT_EQ(p.exitCode(), 0);
    QStringList lines;
    for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
        if (!l.startsWith("log:") && !l.startsWith("login:") && !l.startsWith("=") && !l.isEmpty())
            lines << QString::fromUtf8(l);
    ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("day {"));
    EXPECT_TRUE(lines[1].startsWith("thumbnail {") && lines[1].contains(dir.path() + "/"));
    EXPECT_TRUE(lines[2].contains("\"file name\":\"\""));
    EXPECT_TRUE(lines[3].startsWith("thumbnail {") && lines[3].contains(".jpg"));
    EXPECT_EQ(lines[4], "end");
    EXPECT_TRUE(lines[5].startsWith("delete {") && lines[5].contains("\"status\":\"success\"")
                && lines[5].contains("\"status\":\"fail\""));
    EXPECT_EQ(sim.count("thumbnails", "count=3"), 1);
    EXPECT_EQ(sim.count("thumbnail-delete", "count=2 failed=1"), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// The receiver over the named fixtures (also the fuzz target's seeds): each case's events in
// order, P a picture (with its format), N no picture, E the end.
struct ReceiverCase
{
    const char* fixture;
    const char* events;
};

class ThumbnailReceiverFixtures : public ::testing::TestWithParam<ReceiverCase>
{
};

TEST_P(ThumbnailReceiverFixtures, EventsInOrder)
{
    QFile f(bvtest::fixturePath(QString("net/fuzz-thumbnails/") + GetParam().fixture));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << GetParam().fixture;
    const QByteArray bytes = f.readAll();
    ASSERT_FALSE(bytes.isEmpty());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData()) + 1;
    const size_t size = size_t(bytes.size()) - 1;
    bvnet::ThumbnailReceiver receiver(bytes[0] == 1 ? bvnet::kChannelThumbnailLayout
                                                    : bvnet::kPlaybackThumbnailLayout);
    std::unique_ptr<bvnet::PackBuf> pack(new bvnet::PackBuf);
    std::string events;
    size_t at = 0;
    while (bvtest::NextThumbnailPack(data, size, at, *pack)) {
        switch (receiver.Add(*pack)) {
        case bvnet::ThumbnailReceiver::Event::Picture:
            events += "P" + std::to_string(receiver.Format());
            // The picture is the whole frame the response announced.
            EXPECT_EQ(receiver.FrameLength(), 40u + 1540u);
            break;
        case bvnet::ThumbnailReceiver::Event::NoPicture: events += "N"; break;
        case bvnet::ThumbnailReceiver::Event::End: events += "E"; break;
        default: break;
        }
    }
    EXPECT_EQ(events, GetParam().events) << GetParam().fixture;
}

INSTANTIATE_TEST_SUITE_P(Named, ThumbnailReceiverFixtures,
                         ::testing::Values(ReceiverCase {"playback-picture-then-no-picture-then-end", "P1NE"},
                                           ReceiverCase {"playback-frame-shorter-than-announced", "E"},
                                           ReceiverCase {"playback-frame-without-response", "E"},
                                           ReceiverCase {"playback-announced-above-limit", "NE"},
                                           ReceiverCase {"channel-picture-png", "P2E"}),
                         [](const ::testing::TestParamInfo<ReceiverCase>& i) {
                             std::string n = i.param.fixture;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

TEST(ThumbnailDeleteReply, EntriesAreWalkedAtTheFirstSizeOnly)
{
    remote_playback_thumbnails s(nullptr, nullptr, "test", nullptr);
    // A first entry of size 0 cannot be walked: no entries.
    std::vector<uint8_t> zero(240, 0);
    EXPECT_FALSE(s.delete_reply(zero.data(), uint32_t(zero.size())).isMember("detail info"));
    EXPECT_FALSE(s.delete_reply(nullptr, 0).isMember("detail info"));
    // Two entries of 120 bytes and a cut third: two read, the second failed.
    std::vector<uint8_t> two(120 * 2 + 60, 0);
    for (int i = 0; i < 3; ++i) {
        const uint32_t size = 120;
        std::memcpy(two.data() + i * 120, &size, 4);
    }
    two[120 + 4] = 1;
    const Json::Value v = s.delete_reply(two.data(), uint32_t(two.size()));
    ASSERT_EQ(v["detail info"].size(), 2u);
    EXPECT_EQ(v["detail info"][0]["status"].asString(), "success");
    EXPECT_EQ(v["detail info"][1]["status"].asString(), "fail");
}

}  // namespace thumbnails_test
