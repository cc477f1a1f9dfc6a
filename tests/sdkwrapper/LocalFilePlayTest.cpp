// Local record files through the device layer: playback with seeks, time texts, local
// recording and snapshots (devBase's local functions), pictures at chosen times (the dispatch),
// and two files on one time line in a synchronised group. Times are the device's wall clock
// written as UTC: the tests run under UTC+05:30 and expect the same texts.
#include "EventSink.h"
#include "BvRenderView.h"
#include "play/ClipFixture.h"

#include "BvPlay/BvPlay.h"
#include "BvPlay/BvPlayFile.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/LocalFileConversion.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch_local.h"
#include "sdkwrapper/brevanto/DeviceManager/local_playback.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_local.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <vector>

constexpr uint64_t kLocalFileBaseUs = 1714557600000000ull;  // 2024-05-01 10:00:00 device time
constexpr int kLocalFileEvent = 1036;

// A record file of 100 pictures (4 s, one key frame a second) stamped from kLocalFileBaseUs, as a
// download writes it; "" when it could not be made.
std::string writeLocalRecordFile(const std::string& path)
{
    const auto& clip = playtest::clip("h264", 160, 120, 25, 100);
    if (clip.size() != 100u)
        return "";
    void* file = BvPlayCreateRecordFile(path.c_str());
    if (!file)
        return "";
    for (size_t i = 0; i < clip.size(); ++i) {
        std::vector<uint8_t> copy = clip[i].record;
        auto* head = reinterpret_cast<__BV_FRAME_S__*>(copy.data());
        head->time = kLocalFileBaseUs + i * 40000;
        head->timestamp = head->time;
        BvPlayInputRecordFile(file, head, int(copy.size()));
    }
    BvPlayDestroyRecordFile(file);
    return path;
}

QJsonObject localJsonOf(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

class DevLocalPlay : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("TZ", "Asia/Kolkata", 1);
        tzset();
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = writeLocalRecordFile(dir.filePath("download.bf").toStdString());
        ASSERT_FALSE(file.empty());
        view.setViewSize(160, 120);
    }
    std::string request(const std::string& extra = "") const
    {
        return "{\"file name\": \"" + file + "\"" + extra + "}";
    }
    // Starts the file in the view, reporting to the sink.
    void* start(const std::string& json, unsigned vendor = VendorBrevanto)
    {
        _Stream_Params_ p;
        p.owner = &sink;
        p.user = this;
        p.json = json.c_str();
        p.window = view.playWindow();
        return devBase::startLocalPlay(vendor, kLocalFileEvent, p);
    }
    std::string currentTime(void* session, unsigned vendor = VendorBrevanto)
    {
        char text[64] = {0};
        return devBase::getLocalCurTime(vendor, session, text, sizeof text) == 0 ? text : "";
    }

    QTemporaryDir dir;
    std::string file;
    BvRenderView view;
    sdkwtest::EventSink sink;
};

// The local sessions' registry as startLocalPlay fills it.
struct LocalSessionRegistry : devBase
{
    using devBase::m_preview_local;
    using devBase::s_devMutex;
};

// A context is registered before its session starts, and a report that comes during the start
// (the first picture's frame kind, on the play library's thread) reaches the window; it used to
// be dropped until the session was known, and a fish-eye page then never learnt its pictures
// were fish-eye. A context no longer registered gets nothing.
TEST_F(DevLocalPlay, AReportDuringTheSessionsStartReachesItsWindow)
{
    auto* ctx = new bvSessionContext();
    ctx->owner = &sink;
    ctx->ownerId = BvDelivery::idOf(&sink);
    ctx->type = kLocalFileEvent;
    {
        SessionMapLock lock(&LocalSessionRegistry::s_devMutex);
        LocalSessionRegistry::m_preview_local.insert(ctx, nullptr);
    }
    devBase::localPlayStatusCallback(R"({"status": "fisheye frame"})", ctx);
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return sink.statuses(kLocalFileEvent).contains("fisheye frame"); }))
        << "the report of a session still starting";
    {
        SessionMapLock lock(&LocalSessionRegistry::s_devMutex);
        LocalSessionRegistry::m_preview_local.remove(ctx);
    }
    devBase::localPlayStatusCallback(R"({"status": "normal frame"})", ctx);
    QCoreApplication::processEvents();
    EXPECT_FALSE(sink.statuses(kLocalFileEvent).contains("normal frame")) << "a context gone";
    delete ctx;
}

// The span of the same frames in each format: a private file ends at its last 'I' or 'V' frame
// (only those are indexed), AVI and MP4 files at their last frame (10:00:03.96, shown rounded).
TEST_F(DevLocalPlay, EndTimeOfEachFormat)
{
    struct Case
    {
        const char* name;
        const char* endText;
        quint64 endMs;
    };
    const quint64 base = kLocalFileBaseUs / 1000;
    for (const Case& c : {Case{"span.bf", "2024-05-01 10:00:03", base + 3000},
                          Case{"span.avi", "2024-05-01 10:00:04", base + 3960},
                          Case{"span.mp4", "2024-05-01 10:00:04", base + 3960}}) {
        const std::string path = writeLocalRecordFile(dir.filePath(c.name).toStdString());
        ASSERT_FALSE(path.empty()) << c.name;
        char span[256] = {0};
        ASSERT_EQ(devBase::getLocalPlayTime(VendorBrevanto, path.c_str(), span, sizeof span), 0) << c.name;
        const QJsonObject s = localJsonOf(span);
        EXPECT_EQ(s.value("begin time").toString(), "2024-05-01 10:00:00") << c.name;
        EXPECT_EQ(s.value("end time").toString(), c.endText) << c.name;
        EXPECT_EQ(s.value("begin time millisecond").toVariant().toULongLong(), base) << c.name;
        EXPECT_EQ(s.value("end time millisecond").toVariant().toULongLong(), c.endMs) << c.name;
    }
}

// A downloaded file plays in its window; its span, the play time after a seek, a local recording
// of it and a snapshot of it read the device's wall clock; the end of the file reaches the owner.
TEST_F(DevLocalPlay, PlaysSeeksRecordsAndCapturesADownloadedFile)
{
    char span[256] = {0};
    ASSERT_EQ(devBase::getLocalPlayTime(VendorBrevanto, file.c_str(), span, sizeof span), 0);
    const QJsonObject s = localJsonOf(span);
    EXPECT_EQ(s.value("begin time").toString(), "2024-05-01 10:00:00");
    // A private file ends at its last indexed ('I' or 'V') frame: the key frame of 10:00:03.
    EXPECT_EQ(s.value("end time").toString(), "2024-05-01 10:00:03");
    EXPECT_EQ(s.value("begin time millisecond").toVariant().toULongLong(), kLocalFileBaseUs / 1000);
    EXPECT_EQ(s.value("end time millisecond").toVariant().toULongLong(), kLocalFileBaseUs / 1000 + 3000);

    void* session = start(request());
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(devBase::isLocalSessionExist(session));
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return view.framesDrawn() >= 3; }));
    EXPECT_EQ(currentTime(session).substr(0, 18), "2024-05-01 10:00:0");

    ASSERT_EQ(devBase::switchLocalPlayTime(VendorBrevanto, session, "2024-5-1 10:0:2"), 0);
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return currentTime(session) >= "2024-05-01 10:00:02"; }))
        << currentTime(session);

    const std::string recording = dir.filePath("again.bf").toStdString();
    ASSERT_EQ(devBase::startLocalRecord(VendorBrevanto, session, ("{\"file name\": \"" + recording + "\"}").c_str()), 0);
    const quint64 drawn = view.framesDrawn();
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return view.framesDrawn() >= drawn + 10; }));
    EXPECT_EQ(devBase::stopLocalRecord(VendorBrevanto, session), 0);
    char recorded[256] = {0};
    ASSERT_EQ(devBase::getLocalPlayTime(VendorBrevanto, recording.c_str(), recorded, sizeof recorded), 0);
    EXPECT_GE(localJsonOf(recorded).value("begin time").toString(), QString("2024-05-01 10:00:02")) << recorded;

    const std::string picture = dir.filePath("shot.png").toStdString();
    ASSERT_EQ(devBase::getLocalPlayCapture(VendorBrevanto, session, ("{\"picture name\": \"" + picture + "\"}").c_str()), 0);
    EXPECT_EQ(QImage(QString::fromStdString(picture)).size(), QSize(160, 120));

    ASSERT_EQ(devBase::setLocalPlayMode(VendorBrevanto, session, R"({"operation type": "4 times faster"})"), 0);
    EXPECT_EQ(devBase::setLocalPlayMode(VendorBrevanto, session, R"({"operation type": "1 times reverse"})"), -1);
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return sink.statuses(kLocalFileEvent).contains("file play end"); }))
        << sink.statuses(kLocalFileEvent).join(",").toStdString();

    EXPECT_EQ(devBase::stopLocalPlay(VendorBrevanto, session), -1);
    EXPECT_FALSE(devBase::isLocalSessionExist(session));
    EXPECT_EQ(devBase::setLocalPlayMode(VendorBrevanto, session, R"({"operation type": "normal"})"), -1);
}

// A logout destroys the device objects. A conversion runs in a play instance of its own, so it
// goes on to its end beneath the logout of every device, and its target plays.
TEST_F(DevLocalPlay, AConversionOutlivesTheLogoutOfEveryDevice)
{
    struct Seen
    {
        std::mutex lock;
        std::vector<int> percents;
    } seen;
    const LocalFileConversion::Progress progress = [](const char* json, void* user) {
        auto* s = static_cast<Seen*>(user);
        const int percent = localJsonOf(json).value("progress").toInt(-1);
        std::lock_guard<std::mutex> hold(s->lock);
        s->percents.push_back(percent);
    };
    devBase* device = devBase::createDev(VendorBrevanto);
    ASSERT_NE(device, nullptr);
    const std::string target = dir.filePath("converted.mp4").toStdString();
    const int handle = LocalFileConversion::start(file.c_str(), target.c_str(), progress, &seen);
    ASSERT_GT(handle, 0);
    devBase::destroyDev(&device);
    devBase::destroyDevs();
    EXPECT_EQ(device, nullptr);
    ASSERT_TRUE(sdkwtest::waitUntil([&] {
        std::lock_guard<std::mutex> hold(seen.lock);
        return !seen.percents.empty() && seen.percents.back() == 100;
    }));
    EXPECT_EQ(LocalFileConversion::stop(handle), 0);
    EXPECT_EQ(LocalFileConversion::stop(handle), -1);
    char span[256] = {0};
    ASSERT_EQ(devBase::getLocalPlayTime(VendorBrevanto, target.c_str(), span, sizeof span), 0);
    EXPECT_EQ(localJsonOf(span).value("begin time").toString(), "2024-05-01 10:00:00") << span;
}

// The device object's conversion: the caller's callback gets the progress texts straight from
// the play library up to 100, the target plays with the source's times, and the stop is final.
// Requests it cannot carry out give no session.
TEST_F(DevLocalPlay, ConversionThroughTheDeviceObject)
{
    struct Seen
    {
        std::mutex lock;
        std::vector<int> percents;
    } seen;
    const bv_status_callback progress = [](const char* json, void* user) {
        auto* s = static_cast<Seen*>(user);
        const int percent = localJsonOf(json).value("progress").toInt(-1);
        std::lock_guard<std::mutex> hold(s->lock);
        s->percents.push_back(percent);
    };
    devBase* device = devBase::createDev(VendorBrevanto);
    const std::string target = dir.filePath("through-device.avi").toStdString();
    const QByteArray request = QJsonDocument(QJsonObject {{"source file", QString::fromStdString(file)},
                                                          {"target file", QString::fromStdString(target)}})
                                   .toJson(QJsonDocument::Compact);
    void* session = device->startConvertFile(request.constData(), progress, &seen);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(sdkwtest::waitUntil([&] {
        std::lock_guard<std::mutex> hold(seen.lock);
        return !seen.percents.empty() && seen.percents.back() == 100;
    }));
    EXPECT_EQ(device->stopConvertFile(session), 0);
    EXPECT_EQ(device->stopConvertFile(session), BV_ERR_NO_SESSION);
    {
        std::lock_guard<std::mutex> hold(seen.lock);
        for (size_t i = 1; i < seen.percents.size(); ++i)
            EXPECT_GT(seen.percents[i], seen.percents[i - 1]);
    }
    char span[256] = {0};
    ASSERT_EQ(devBase::getLocalPlayTime(VendorBrevanto, target.c_str(), span, sizeof span), 0);
    EXPECT_EQ(localJsonOf(span).value("begin time").toString(), "2024-05-01 10:00:00") << span;

    const std::string missing = R"({"source file": ")" + dir.filePath("none.bf").toStdString() +
                                R"(", "target file": ")" + dir.filePath("none.avi").toStdString() + R"("})";
    for (const std::string& bad : {std::string("not json"), missing})
        EXPECT_EQ(device->startConvertFile(bad.c_str(), progress, &seen), nullptr) << bad;
    devBase::destroyDev(&device);

    devBase* other = devBase::createDev(VendorHikvision);
    EXPECT_EQ(other->startConvertFile(request.constData(), progress, &seen), nullptr);
    EXPECT_EQ(other->stopConvertFile(session), -1);
    devBase::destroyDev(&other);
}

// A camera's recording (ONVIF devices' vendor) plays with the family's player and tells its
// play time to the page, which asks with the camera's vendor.
TEST_F(DevLocalPlay, ACamerasRecordingTellsItsPlayTime)
{
    void* session = start(request(), VendorOnvif);
    ASSERT_NE(session, nullptr);
    // Not an ASSERT: the session is stopped before the view goes in every case.
    EXPECT_TRUE(sdkwtest::waitUntil([&] { return !currentTime(session, VendorOnvif).empty(); }))
        << "no play time for the camera's recording";
    EXPECT_EQ(currentTime(session, VendorOnvif).substr(0, 18), "2024-05-01 10:00:0");
    EXPECT_EQ(currentTime(session, VendorHikvision), "");
    EXPECT_EQ(devBase::stopLocalPlay(VendorOnvif, session), -1);
    EXPECT_FALSE(devBase::isLocalSessionExist(session));
    EXPECT_EQ(currentTime(session, VendorOnvif), "");
}

// Files that cannot be played give their reason and register nothing.
TEST_F(DevLocalPlay, FilesThatCannotBePlayedAreRefused)
{
    const std::string missing = dir.filePath("missing.bf").toStdString();
    char span[256];
    struct Case
    {
        const char* name;
        unsigned vendor;
        std::string path;
        int result;
    };
    const Case cases[] = {
        {"missing file", VendorBrevanto, missing, -8},
        {"ONVIF files play with the family's player", VendorOnvif, missing, -8},
        {"vendor without local files", 7, file, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(devBase::getLocalPlayTime(c.vendor, c.path.c_str(), span, sizeof span), c.result) << c.name;

    EXPECT_EQ(start("{\"file name\": \"" + missing + "\"}"), nullptr);
    EXPECT_EQ(start("not json"), nullptr);
    EXPECT_EQ(start(R"({"file list": []})"), nullptr);
    EXPECT_EQ(start(request(), VendorHikvision), nullptr);
    EXPECT_EQ(devBase::stopLocalPlay(VendorBrevanto, &sink), -1);  // never registered
    EXPECT_EQ(devBase::nextLocalFilePlay(VendorOnvif, &sink), 0);
}

// The play time of a seek text is the device's wall clock: a leap day, and a year past 2038.
TEST_F(DevLocalPlay, SeekTextsAreDeviceWallClock)
{
    struct Case
    {
        const char* text;
        int64_t us;
    };
    const Case cases[] = {
        {"2000-3-1 0:0:0", 951868800LL * 1000000},
        {"2024-2-29 23:59:59", 1709251199LL * 1000000},
        {"2040-1-1 0:0:0", 2208988800LL * 1000000},
        {"2024-13-1 0:0:0", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(local_playback::convert_utc_to_microsecond(c.text), c.us) << c.text;
}

// Three times of the file give three different pictures, each a PNG of the file's size.
TEST_F(DevLocalPlay, ThreeThumbnailTimesGiveThreePictures)
{
    struct Pictures
    {
        std::mutex mutex;
        std::vector<QByteArray> pngs;
        static void callback(unsigned char* data, unsigned int length, const char* text, void* user)
        {
            auto* self = static_cast<Pictures*>(user);
            if (!data || text)
                return;
            std::lock_guard<std::mutex> lock(self->mutex);
            self->pngs.emplace_back(reinterpret_cast<const char*>(data), int(length));
        }
        size_t count()
        {
            std::lock_guard<std::mutex> lock(mutex);
            return pngs.size();
        }
    } pictures;
    void* thumbs = qt_start_local_playback_thumbnails(VendorBrevanto, request(", \"picture type\": \"png\"").c_str(),
                                                      &Pictures::callback, &pictures);
    ASSERT_NE(thumbs, nullptr);
    const unsigned long long first = kLocalFileBaseUs / 1000000;
    for (unsigned long long second : {first, first + 1, first + 2})
        EXPECT_EQ(qt_input_local_playback_time(VendorBrevanto, thumbs, second), 0);
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return pictures.count() >= 3; }));
    EXPECT_EQ(qt_stop_local_playback_thumbnails(VendorBrevanto, thumbs), 0);
    EXPECT_EQ(qt_input_local_playback_time(VendorBrevanto, thumbs, first), -5);

    std::set<QByteArray> distinct;
    for (const QByteArray& png : pictures.pngs) {
        QImage img;
        ASSERT_TRUE(img.loadFromData(png, "PNG"));
        EXPECT_EQ(img.size(), QSize(160, 120));
        distinct.insert(QByteArray(reinterpret_cast<const char*>(img.constBits()), int(img.sizeInBytes())));
    }
    EXPECT_EQ(pictures.pngs.size(), 3u);
    EXPECT_EQ(distinct.size(), 3u);

    const std::string missing = dir.filePath("missing.bf").toStdString();
    EXPECT_EQ(qt_start_local_playback_thumbnails(VendorBrevanto, ("{\"file name\": \"" + missing + "\"}").c_str(),
                                                 &Pictures::callback, &pictures),
              nullptr);
}

// Two local files started with "sync play" play on one group's time line; the group owns them:
// after its stop their handles are refused.
TEST_F(DevLocalPlay, TwoFilesOnOneTimeLineBelongToTheirGroup)
{
    BvRenderView second;
    second.setViewSize(160, 120);
    const std::string json = request(", \"sync play\": true");
    void* members[2] = {};
    BvRenderView* views[2] = {&view, &second};
    for (int i = 0; i < 2; ++i) {
        _local_playback_param_ p;
        std::memset(&p, 0, sizeof p);
        p.json = json.c_str();
        p.window = views[i]->playWindow();
        members[i] = bv_start_local_playback(&p);
        ASSERT_NE(members[i], nullptr);
    }
    EXPECT_EQ(view.framesDrawn(), 0u) << "a member waits for its group";

    sync_playback_param g;
    std::memset(&g, 0, sizeof g);
    g.sessions = members;
    g.count = 2;
    void* group = bv_start_sync_playback(&g);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return view.framesDrawn() >= 5 && second.framesDrawn() >= 5; }));
    EXPECT_EQ(bv_stop_playback(members[0]), BV_ERR_NO_SESSION) << "its group stops it";
    EXPECT_EQ(bv_set_play_mode(group, R"({"operation type": "2 times faster"})"), 0);
    EXPECT_EQ(bv_set_play_mode(group, R"({"operation type": "1 times reverse"})"), BV_ERR_FAIL);

    EXPECT_EQ(bv_stop_playback(group), 0);
    for (void* m : members) {
        EXPECT_EQ(bv_stop_playback(m), BV_ERR_NO_SESSION);
        EXPECT_EQ(bv_seek_by_time(m, "2024-5-1 10:0:1"), BV_ERR_NO_SESSION);
        EXPECT_EQ(bv_seek_by_key_frame_index(m, 1), BV_ERR_NO_SESSION);
    }
}

// bv-devctl local: the file's span, a seek, three thumbnails kept as PNG files and its pictures
// drawn to the end of the file.
TEST_F(DevLocalPlay, DevCtlPlaysTheFileWithSeekAndThumbnails)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(bvtest::toolsDir() + "/bv-devctl", {"local", QString::fromStdString(file), "--seek", "2024-5-1 10:0:2",
                                                "--thumbnails", "3", "--out", dir.path()});
    ASSERT_TRUE(p.waitForFinished(bvtest::scaledMs(60000)));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("span 2024-05-01 10:00:00 2024-05-01 10:00:0")) << out.toStdString();
    EXPECT_TRUE(out.contains("seek 2024-5-1 10:0:2 0\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("time 2024-05-01 10:00:0")) << out.toStdString();
    EXPECT_TRUE(out.contains("status file play end\n")) << out.toStdString();
    EXPECT_EQ(out.count("thumbnail 2024-05-01 10:00:0"), 3) << out.toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QImage(dir.filePath(QString("thumbnail_%1.png").arg(i))).size(), QSize(160, 120)) << i;
}
