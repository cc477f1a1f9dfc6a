// HTTP-API downloads end to end against the simulator: by time and by file into AVI, MP4
// (ffprobe reads them) and the private format (the play library reads it), the percent
// texts, a refused start, and a download broken off and restarted without a frame twice.
#include "BvNet/HttpAPI/bv_net_stream.h"
#include "BvPlay/BvPlayFile.h"
#include "Common/RecordFile/BaseRecordFile.h"

#include "DevSim.h"
#include "HttpApiStreams.h"
#include "SimPorts.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace httpapitest;

// Named, not anonymous: in the unity build this file is included, and gcc refuses test classes
// whose fixture has internal linkage there.
namespace httpapi_download_test {

// 4 s at 25 frames per second: 100 frames from 2024-03-05 07:08:09 UTC.
constexpr uint64_t kSpanStart = 1709622489000000ull;
constexpr uint64_t kFrameStep = 40000;
constexpr int kSpanFrames = 100;
const char* const kSpan = "\"begin time\":\"2024-03-05 07:08:09\",\"end time\":\"2024-03-05 07:08:13\"";

class HttpApiDownloadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { bv_net_init(); }

    // A simulator (a new one each call) whose streams are plain ("v1") or sealed ("v0").
    bool startSim(const char* version, const QStringList& extra = {})
    {
        sim_ = std::make_unique<bvtest::DevSim>();
        if (!sim_->start(QStringList{"--http-port", "0", "--http-api", "on", "--stream-version", version} + extra))
            return false;
        version_ = version;
        port = bvtest::simSidePort(*sim_, "http");
        return port > 0;
    }
    bvtest::DevSim& sim() { return *sim_; }
    std::string text(const std::string& file, const std::string& extra)
    {
        return StartText(port, KeyFor(port), version_, 0,
                         std::string(kSpan) + ",\"request frame count\":30,\"file name\":\"" + file + "\"" +
                             (extra.empty() ? "" : "," + extra));
    }
    std::string path(const char* name) const { return dir.path().toStdString() + "/" + name; }

    int port = 0;
    QTemporaryDir dir;

private:
    std::unique_ptr<bvtest::DevSim> sim_;
    const char* version_ = "v1";
};

// The percent texts in arrival order.
std::vector<int> Percents(const std::vector<std::string>& statuses)
{
    std::vector<int> out;
    for (const auto& s : statuses) {
        Json::Value v;
        if (Json::Reader().parse(s, v) && v["status"].asString() == "download percent")
            out.push_back(v["percent"].asInt());
    }
    return out;
}

// Frame times of a record file read back frame by frame through its format's reader.
std::vector<uint64_t> RecordFileTimes(const std::string& file)
{
    std::vector<uint64_t> times;
    std::unique_ptr<CBaseRecordFile> f = CreateRecordFileByName(file.c_str());
    if (!f || f->Open(file.c_str(), true, nullptr, true, nullptr) != 0)
        return times;
    std::vector<uint8_t> buf(2 * 1024 * 1024 + 40);
    for (;;) {
        int size = int(buf.size());
        if (f->ReadFrame(buf.data(), size) != 0 || size < 40)
            break;
        if (buf[4] != 'A') {
            uint64_t t;
            std::memcpy(&t, buf.data() + 16, 8);
            times.push_back(t);
        }
    }
    f->Close();
    return times;
}

int FfprobeVideoFrames(const std::string& file)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=nb_read_frames", "-of", "csv=p=0", QString::fromStdString(file)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    return p.readAllStandardOutput().trimmed().toInt();
}

uint64_t LastKeyTime(const std::vector<std::vector<uint8_t>>& frames)
{
    uint64_t t = 0;
    for (const auto& f : frames)
        if (f[4] == 'I')
            std::memcpy(&t, f.data() + 16, 8);
    return t;
}

int64_t Bytes(const std::vector<std::vector<uint8_t>>& frames)
{
    int64_t n = 0;
    for (const auto& f : frames)
        n += int64_t(f.size());
    return n;
}

}  // namespace httpapi_download_test

using namespace httpapi_download_test;

TEST_F(HttpApiDownloadTest, ByTimeAndByFileIntoEachFormat)
{
    const struct
    {
        const char* file;
        const char* version;
        bool byFile;
    } cases[] = {{"by-time.avi", "v1", false}, {"by-file.mp4", "v0", true}, {"by-time.bf", "v0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(startSim(c.version, {"--channels", "2"}));
        const std::string file = path(c.file);
        StreamRecorder rec;
        const std::string t = text(file, c.byFile ? "\"disk event id\":3,\"record id\":9,\"file size\":1"
                                                             : "\"max single file size\":0");
        bv_net_stream_param p{t.c_str(), &StreamRecorder::onStatus, &StreamRecorder::onData, &rec};
        bv_net_stream_handle h = c.byFile ? bv_net_start_download_by_file(&p) : bv_net_start_download_by_time(&p);
        StopAtEnd guard{h, bv_net_stop_download};
        ASSERT_NE(nullptr, h);
        ASSERT_TRUE(rec.waitStatus("file net end"));
        ASSERT_EQ(0, bv_net_stop_download(std::exchange(h, nullptr)));
        EXPECT_EQ(size_t(kSpanFrames), rec.framesCopy().size());  // the caller saw every frame
        EXPECT_TRUE(sim().waitFor("mptg-request", 1, 5000,
                                "type=3 ch=0 mode=Mainstream start=03/05/2024_07:08:09 end=03/05/2024_07:08:13"));
        // By file the size is known (1 byte here): one "100" for all frames; by time none.
        EXPECT_EQ(c.byFile ? std::vector<int>{100} : std::vector<int>{}, Percents(rec.statusCopy()));
        if (std::strstr(c.file, ".bf")) {
            BvPlayGetFileInfoParam info{};
            std::snprintf(info.path, sizeof info.path, "%s", file.c_str());
            ASSERT_EQ(0, BvPlayGetFileInfo(&info));
            EXPECT_EQ(kSpanStart, info.startTime);
            EXPECT_EQ(LastKeyTime(rec.framesCopy()), info.endTime);  // the file's index ends at a key frame
            EXPECT_EQ(size_t(kSpanFrames), RecordFileTimes(file).size());
        } else {
            EXPECT_EQ(kSpanFrames, FfprobeVideoFrames(file));
        }
    }
}

TEST_F(HttpApiDownloadTest, PercentIsCappedAndReportedOncePerChange)
{
    ASSERT_TRUE(startSim("v1"));
    // The total size of the span's frames, learned from a first download.
    StreamRecorder first;
    const std::string t1 = text(path("size.bf"), "");
    bv_net_stream_param p1{t1.c_str(), &StreamRecorder::onStatus, &StreamRecorder::onData, &first};
    bv_net_stream_handle h = bv_net_start_download_by_time(&p1);
    {
        StopAtEnd guard{h, bv_net_stop_download};
        ASSERT_NE(nullptr, h);
        ASSERT_TRUE(first.waitStatus("file net end"));
        ASSERT_EQ(0, bv_net_stop_download(std::exchange(h, nullptr)));
    }
    const int64_t total = Bytes(first.framesCopy());
    ASSERT_GT(total, 0);

    // Told half the size: the percent climbs, reaches 100 once and stays silent after.
    StreamRecorder rec;
    const std::string t2 = text(path("half.bf"), "\"file size\":" + std::to_string(total / 2));
    bv_net_stream_param p2{t2.c_str(), &StreamRecorder::onStatus, nullptr, &rec};
    h = bv_net_start_download_by_time(&p2);
    StopAtEnd guard{h, bv_net_stop_download};
    ASSERT_NE(nullptr, h);
    ASSERT_TRUE(rec.waitStatus("file net end"));
    ASSERT_EQ(0, bv_net_stop_download(std::exchange(h, nullptr)));
    const std::vector<int> percents = Percents(rec.statusCopy());
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(100, percents.back());
    EXPECT_EQ(1, std::count(percents.begin(), percents.end(), 100));
    for (size_t i = 1; i < percents.size(); ++i)
        EXPECT_LT(percents[i - 1], percents[i]);
    for (const auto& s : rec.statusCopy())
        if (s.find("download percent") != std::string::npos) {
            EXPECT_EQ(0u, s.find("{\"status\":\"download percent\", \"percent\":")) << s;
        }
    EXPECT_EQ(size_t(kSpanFrames), RecordFileTimes(path("half.bf")).size());
}

TEST_F(HttpApiDownloadTest, RefusedStartsLeaveNoHandle)
{
    StreamRecorder rec;
    // By file without a size: refused after the callbacks were set, so the caller hears the end.
    const std::string noSize = std::string("{\"ip\":\"127.0.0.1\",\"media port\":1,\"id\":\"k\",\"key\":\"") +
                               std::string(64, '0') + "\"," + kSpan + ",\"file name\":\"" + path("x.bf") +
                               "\",\"file size\":0}";
    bv_net_stream_param p{noSize.c_str(), &StreamRecorder::onStatus, nullptr, &rec};
    EXPECT_EQ(nullptr, bv_net_start_download_by_file(&p));
    EXPECT_EQ(1, rec.count("network closed"));
    bv_net_stream_param noText{nullptr, &StreamRecorder::onStatus, nullptr, &rec};
    EXPECT_EQ(nullptr, bv_net_start_download_by_time(&noText));
    bv_net_stream_param notJson{"{broken", &StreamRecorder::onStatus, nullptr, &rec};
    EXPECT_EQ(nullptr, bv_net_start_download_by_time(&notJson));
    EXPECT_EQ(1, rec.count("network closed"));
    EXPECT_EQ(-5, bv_net_stop_download(nullptr));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("x.bf"))));
}

TEST_F(HttpApiDownloadTest, ABrokenDownloadRestartsWithoutAFrameTwice)
{
    struct Case
    {
        const char* after;  // frames a connection sends before it closes
        int breaks;         // connections closed so
    };
    // 60: one break, the restart asks from a second before the last key frame (2 s in). 30: every
    // restart sends only frames already delivered and breaks again before a new one, twice.
    for (const Case& c : {Case{"60", 1}, Case{"30", 3}}) {
        SCOPED_TRACE(c.after);
        ASSERT_TRUE(startSim("v0", {"--span-drop-after", c.after, "--stream-drop-count", QString::number(c.breaks)}));
        const std::string file = path((std::string("resumed-") + c.after + ".mp4").c_str());
        StreamRecorder rec;
        const std::string t = text(file, "\"max single file size\":0");
        bv_net_stream_param p{t.c_str(), &StreamRecorder::onStatus, &StreamRecorder::onData, &rec};
        bv_net_stream_handle h = bv_net_start_download_by_time(&p);
        StopAtEnd guard{h, bv_net_stop_download};
        ASSERT_NE(nullptr, h);
        ASSERT_TRUE(rec.waitStatus("network closed"));
        ASSERT_TRUE(sim().waitFor("mptg-drop", 1, 5000));
        const auto delivered = rec.framesCopy();
        ASSERT_EQ(size_t(atoi(c.after)), delivered.size());
        const uint64_t lastKey = LastKeyTime(delivered);
        ASSERT_GT(lastKey, kSpanStart);
        const time_t restart = time_t((lastKey - 1000000) / 1000000);
        struct tm tm;
        gmtime_r(&restart, &tm);
        char expected[64];
        std::snprintf(expected, sizeof expected, "start=%02d/%02d/%04d_%02d:%02d:%02d", tm.tm_mon + 1, tm.tm_mday,
                      tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
        // The same key again: the restart asks from one second before the last key frame, also
        // after a restart that delivered nothing.
        for (int i = 1; i <= c.breaks; ++i) {
            ASSERT_TRUE(rec.waitStatus("network closed", i)) << i;
            ASSERT_TRUE(sim().waitFor("mptg-drop", i, 5000)) << i;
            ASSERT_EQ(0, bv_net_update_session_info(h, "{}"));
        }
        ASSERT_TRUE(rec.waitStatus("file net end"));
        ASSERT_EQ(0, bv_net_stop_download(std::exchange(h, nullptr)));
        EXPECT_EQ(c.breaks + 1, sim().count("mptg-request", "type=3"));
        // A restart from the span's own start is counted with the first request.
        const int first = restart == time_t(kSpanStart / 1000000) ? 1 : 0;
        EXPECT_EQ(c.breaks + first, sim().count("mptg-request", QString(expected) + " end=03/05/2024_07:08:13"))
            << expected;

        const auto frames = rec.framesCopy();
        ASSERT_EQ(size_t(kSpanFrames), frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            uint64_t time;
            uint32_t number;
            std::memcpy(&time, frames[i].data() + 16, 8);
            std::memcpy(&number, frames[i].data() + 8, 4);
            EXPECT_EQ(kSpanStart + i * kFrameStep, time) << i;
            EXPECT_EQ(uint32_t(i + 1), number) << i;
        }
        EXPECT_EQ(kSpanFrames, FfprobeVideoFrames(file));
    }
}
