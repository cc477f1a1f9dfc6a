// Live streams, live view and PTZ of ONVIF cameras against onvifsim's RTSP server (GStreamer)
// and PTZ service over loopback: the library's frames against the clip they came from, nothing
// after a stop, a camera whose streaming restarts, a camera process that ends and comes back,
// streams after a factory default, the
// adapter's live view into an offscreen view with sound, recording, snapshot, zoom and a stream
// switch, and the PTZ JSON as the camera receives it.
#include "BvOnvif/BvOnvif.h"
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"
#include "OnvifSnapshot.h"
#include "OnvifStreamValues.h"
#include "Common/BvFrame.h"
#include "common/TestSupport.h"
#include "onvif/OnvifSim.h"
#include "sdkwrapper/onvif/CONVIFDevice.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kPassword[] = "Zq9-distinct!Pw";

using Units = std::vector<std::vector<uint8_t>>;

// The units of an Annex B buffer, start codes removed.
Units unitsOf(const uint8_t* d, size_t n)
{
    Units out;
    std::vector<size_t> starts;
    for (size_t i = 0; i + 3 <= n; ++i)
        if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) {
            starts.push_back(i + 3);
            i += 2;
        }
    for (size_t j = 0; j < starts.size(); ++j) {
        size_t e = j + 1 < starts.size() ? starts[j + 1] - 3 : n;
        while (e > starts[j] && d[e - 1] == 0)
            --e;
        out.emplace_back(d + starts[j], d + e);
    }
    return out;
}

bool isSlice(const std::vector<uint8_t>& u, bool h265)
{
    if (u.empty())
        return false;
    if (h265)
        return ((u[0] >> 1) & 0x3F) < 32;
    const int t = u[0] & 0x1F;
    return t == 1 || t == 5;
}

// Everything a stream delivered.
struct Frames
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::vector<uint8_t>> video;
    int audio = 0;
    int audioCodec = -1;
    std::vector<int> codes;

    static void data(unsigned char* d, uint32_t n, void* user)
    {
        auto* f = static_cast<Frames*>(user);
        ASSERT_EQ(bv_frame_check(d, n), BV_FRAME_OK);
        const auto* h = reinterpret_cast<const __BV_FRAME_S__*>(d);
        std::lock_guard<std::mutex> lock(f->m);
        if (h->type == 'A') {
            ++f->audio;
            f->audioCodec = h->codec;
        } else {
            f->video.emplace_back(d, d + n);
        }
        f->cv.notify_all();
    }
    static void status(int code, void* user)
    {
        auto* f = static_cast<Frames*>(user);
        std::lock_guard<std::mutex> lock(f->m);
        f->codes.push_back(code);
        f->cv.notify_all();
    }
    template <typename F>
    bool wait(F done, int ms = 15000)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(bvtest::scaledMs(ms)), [&] { return done(); });
    }
    size_t videoCount()
    {
        std::lock_guard<std::mutex> lock(m);
        return video.size();
    }
    int codeCount(int code)
    {
        std::lock_guard<std::mutex> lock(m);
        return int(std::count(codes.begin(), codes.end(), code));
    }
};

struct Logins
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> codes;
    std::vector<std::string> texts;
    static void status(int code, void* user)
    {
        auto* l = static_cast<Logins*>(user);
        std::lock_guard<std::mutex> lock(l->m);
        l->codes.push_back(code);
        l->cv.notify_all();
    }
    static void text(const char* t, void* user)
    {
        auto* l = static_cast<Logins*>(user);
        std::lock_guard<std::mutex> lock(l->m);
        l->texts.push_back(t ? t : "");
        l->cv.notify_all();
    }
    static void report(const char*, const char*, void*) {}
    bool waitCode(int code, int times, int ms = 15000)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(bvtest::scaledMs(ms)),
                           [&] { return std::count(codes.begin(), codes.end(), code) >= times; });
    }
    int textCount(const std::string& t)
    {
        std::lock_guard<std::mutex> lock(m);
        return int(std::count(texts.begin(), texts.end(), t));
    }
    bool waitText(const std::string& t, int times = 1, int ms = 15000)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(bvtest::scaledMs(ms)),
                           [&] { return std::count(texts.begin(), texts.end(), t) >= times; });
    }
};

// Logs the adapter's device in to the camera at `port` as admin and waits for its success text.
void adapterLogin(const OnvifEntries& e, void* dev, int port, Logins& login)
{
    const std::string json = "{\"ip or id\":\"127.0.0.1\",\"media port\":" + std::to_string(port) +
                             ",\"user\":\"admin\",\"password\":\"" + kPassword + "\"}";
    device_login_param p{};
    p.device = dev;
    p.json = json.c_str();
    p.status_callback = &Logins::text;
    p.report_callback = &Logins::report;
    p.user = &login;
    ASSERT_EQ(e.device_login(&p), 0);
    ASSERT_TRUE(login.waitText("{\"status\":\"success\"}"));
}

// Standard error written into a file for as long as it lives.
struct StderrCapture
{
    explicit StderrCapture(const QString& path) : path(path)
    {
        std::fflush(stderr);
        saved = dup(2);
        const int fd = open(path.toLocal8Bit().constData(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
        dup2(fd, 2);
        close(fd);
    }
    QByteArray finish()
    {
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QString path;
    int saved = -1;
};

class OnvifLive : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BvOnvifInit();
        BvOnvifSetPassIntervalMs(300);
        BvPlayInitPlayLib(4, 0, nullptr);
        sim = new bvtest::OnvifSim;
        // H.264 main with four slices a picture and A-law, H.265 sub with open GOPs.
        if (!sim->start({"--rtsp", "--ptz", "--audio", "--control", "--slices", "4", "--password", kPassword}))
            return;
        static const QRegularExpression clip("^EVENT clip profile=(\\d) codec=\\S+ path=(\\S+)");
        for (const QString& l : sim->lines()) {
            const auto m = clip.match(l);
            if (m.hasMatch())
                clips[m.captured(1).toInt()] = m.captured(2);
        }
    }
    static void TearDownTestSuite()
    {
        delete sim;
        sim = nullptr;
        BvOnvifSetPassIntervalMs(0);
        BvOnvifRelease();
    }
    void SetUp() override
    {
        ASSERT_TRUE(sim && sim->port()) << "onvifsim with RTSP did not start";
        ASSERT_FALSE(clips[0].isEmpty());
    }

    void* connect(Logins& l)
    {
        BvNetConnectionParam p{};
        p.address = "127.0.0.1";
        p.port = sim->port();
        p.user = "admin";
        p.password = kPassword;
        p.userData = &l;
        p.statusCallback = &Logins::status;
        return BvOnvifConnectionStart(&p);
    }

    static int startStream(void* h, Frames& f, uint8_t type)
    {
        BvNetPreviewParam p{};
        p.channel = 0;
        p.streamType = type;
        p.dataCallback = &Frames::data;
        p.userData = &f;
        p.statusCallback = &Frames::status;
        return BvOnvifStartPreview(h, &p);
    }

    // The clip's slices, in order, and the number of its pictures.
    static Units clipSlices(int profile, bool h265, int* pictures)
    {
        QFile file(clips[profile]);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << clips[profile].toStdString();
        const QByteArray d = file.readAll();
        Units out;
        *pictures = 0;
        for (auto& u : unitsOf(reinterpret_cast<const uint8_t*>(d.constData()), size_t(d.size())))
            if (isSlice(u, h265)) {
                const bool first = h265 ? (u.size() > 2 && (u[2] & 0x80)) : (u.size() > 1 && (u[1] & 0x80));
                *pictures += first ? 1 : 0;
                out.push_back(std::move(u));
            }
        return out;
    }

    static bvtest::OnvifSim* sim;
    static QString clips[3];
};

bvtest::OnvifSim* OnvifLive::sim = nullptr;
QString OnvifLive::clips[3];

// A library connection to a camera of its own with the password of these tests.
static void* connectTo(uint16_t port, Logins& l)
{
    BvNetConnectionParam p{};
    p.address = "127.0.0.1";
    p.port = port;
    p.user = "admin";
    p.password = kPassword;
    p.userData = &l;
    p.statusCallback = &Logins::status;
    return BvOnvifConnectionStart(&p);
}

struct ConnectionGuard
{
    void* h;
    ~ConnectionGuard() { BvOnvifConnectionStop(&h); }
};

TEST_F(OnvifLive, FramesEqualTheClipAndNothingFollowsStop)
{
    Logins l;
    ConnectionGuard c{connect(l)};
    ASSERT_TRUE(l.waitCode(101, 1));
    struct Case
    {
        uint8_t type;
        bool h265;
        int slicesPerPicture;
    } cases[] = {{0, false, 4}, {1, true, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.type));
        Frames f;
        const int index = startStream(c.h, f, k.type);
        ASSERT_GT(index, 0);
        int pictures = 0;
        const Units clip = clipSlices(k.type, k.h265, &pictures);
        ASSERT_EQ(pictures, 50);
        ASSERT_TRUE(f.wait([&] { return f.video.size() >= 60; }, 20000)) << f.video.size();
        BvOnvifStopPreview(c.h, index);
        const size_t atStop = f.videoCount();
        const int audioAtStop = f.audio;
        // Frames i are the clip's pictures i, slice for slice, the clip played in a loop.
        Units got;
        int keys = 0;
        for (size_t i = 0; i < atStop; ++i) {
            const auto* h = reinterpret_cast<const __BV_FRAME_S__*>(f.video[i].data());
            EXPECT_EQ(h->frameNo, i + 1);
            EXPECT_EQ(h->codec, k.h265 ? 7 : 1);
            keys += h->type == 'I';
            if (i == 0) {
                EXPECT_EQ(h->type, 'I');
            }
            int slices = 0;
            for (auto& u : unitsOf(bv_frame_payload(h), h->length))
                if (isSlice(u, k.h265)) {
                    ++slices;
                    got.push_back(std::move(u));
                }
            EXPECT_EQ(slices, k.slicesPerPicture) << "frame " << i;
            EXPECT_EQ(h->video.width, k.type == 0 ? 640 : 320);
            EXPECT_EQ(h->video.height, k.type == 0 ? 360 : 180);
        }
        EXPECT_EQ(keys, int((atStop + 24) / 25)) << "one key picture a second";
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], clip[i % clip.size()]) << "slice " << i;
        EXPECT_GT(audioAtStop, 0);
        EXPECT_EQ(f.audioCodec, 1);
        EXPECT_GE(f.codeCount(201), 1);
        EXPECT_GE(f.codeCount(202), 1);
        // The encoder was asked before the stream opened.
        EXPECT_GE(sim->count("soap", "op=GetVideoEncoderConfigurationOptions"), int(k.type) + 1);
        // Nothing arrives once the stop has returned, while the camera goes on sending.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(f.videoCount(), atStop);
        EXPECT_EQ(f.audio, audioAtStop);
    }
    // Refusals: a stream the camera does not have, an unknown connection.
    Frames f;
    EXPECT_EQ(startStream(c.h, f, 2), -1);
    EXPECT_EQ(startStream(reinterpret_cast<void*>(uintptr_t(0x777)), f, 0), -1);
    BvOnvifStopPreview(c.h, 987654);
}

TEST_F(OnvifLive, TheEncoderValuesBeforeAStreamOpens)
{
    bvonvif::SoapClient soap("127.0.0.1", sim->port(), "admin", kPassword);
    ASSERT_TRUE(soap.readClock());
    struct Case
    {
        const char* encoder;
        const char* profile;
        bool ok;
        int width, height, fps;
    } cases[] = {
        // The profiles describe the streams the camera sends.
        {"VEC_Profile_1_0", "Profile_1_0", true, 640, 360, 25},
        {"VEC_Profile_1_1", "Profile_1_1", true, 320, 180, 25},
        {"VEC_Profile_1_1", "Profile_9_9", false, 0, 0, 0},
    };
    for (const Case& k : cases) {
        bvonvif::StreamValues v;
        EXPECT_EQ(bvonvif::queryStreamValues(soap, "/onvif/media_service", k.encoder, k.profile, v), k.ok) << k.profile;
        EXPECT_EQ(v.width, k.width) << k.profile;
        EXPECT_EQ(v.height, k.height) << k.profile;
        EXPECT_EQ(v.frameRate, k.fps) << k.profile;
    }
}

TEST_F(OnvifLive, AStreamingRestartLogsInAgainAndTheStreamComesBack)
{
    Logins l;
    ConnectionGuard c{connect(l)};
    ASSERT_TRUE(l.waitCode(101, 1));
    Frames f;
    const int index = startStream(c.h, f, 0);
    ASSERT_GT(index, 0);
    ASSERT_TRUE(f.wait([&] { return f.video.size() >= 5; }));
    ASSERT_TRUE(sim->control("rtsp-restart"));
    ASSERT_TRUE(f.wait([&] { return std::count(f.codes.begin(), f.codes.end(), 204) >= 1; }));
    // The connection reports the loss, logs in again and the stream opens anew.
    ASSERT_TRUE(l.waitCode(2, 1));
    ASSERT_TRUE(l.waitCode(101, 2));
    ASSERT_TRUE(f.wait([&] { return std::count(f.codes.begin(), f.codes.end(), 202) >= 2; }));
    const size_t before = f.videoCount();
    EXPECT_TRUE(f.wait([&] { return f.video.size() >= before + 10; }));
    BvOnvifStopPreview(c.h, index);
}

// A port nobody listens on now, low enough that the simulator's RTSP port (554 above it) fits.
static uint16_t freePort()
{
    for (;;) {
        QTcpServer s;
        if (s.listen(QHostAddress::LocalHost, 0) && s.serverPort() < 60000)
            return s.serverPort();
    }
}

static int rtspPortOf(bvtest::OnvifSim& cam)
{
    static const QRegularExpression re("^EVENT rtsp port=(\\d+)");
    for (const QString& l : cam.lines()) {
        const auto m = re.match(l);
        if (m.hasMatch())
            return m.captured(1).toInt();
    }
    return 0;
}

// The camera process ends under a live view that asked for automatic reconnection, as the wall
// and the settings window's picture ask, and comes back on its address. Pictures arrive again
// whether it serves its streams where it did before (its RTSP port follows from its ONVIF port),
// at another RTSP port (the address of the new login counts, not the one the stream was opened
// with), or only a while after it answers ONVIF requests again (the failed openings are tried
// again until one succeeds).
TEST(OnvifLiveCameraRestart, PicturesComeBackAfterTheCameraProcessRestarts)
{
    BvOnvifInit();
    BvOnvifSetPassIntervalMs(1000);
    struct Case
    {
        const char* name;
        bool movedRtsp;
        const char* rtspDelay;  // seconds before the restarted camera streams; null: at once
    } cases[] = {
        {"same options", false, nullptr},
        {"another RTSP port", true, nullptr},
        {"streaming starts late", false, "3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString port = QString::number(freePort());
        const QStringList base{"--rtsp", "--password", kPassword, "--port", port};
        auto cam = std::make_unique<bvtest::OnvifSim>();
        ASSERT_TRUE(cam->start(base));
        const int rtspBefore = rtspPortOf(*cam);
        ASSERT_EQ(rtspBefore, port.toInt() + 554) << "the RTSP port follows from the ONVIF port";
        Logins l;
        ConnectionGuard c{connectTo(cam->port(), l)};
        ASSERT_TRUE(l.waitCode(101, 1));
        Frames f;
        BvNetPreviewParam pp{};
        pp.streamType = 1;
        pp.autoReconnect = 1;
        pp.dataCallback = &Frames::data;
        pp.userData = &f;
        pp.statusCallback = &Frames::status;
        const int index = BvOnvifStartPreview(c.h, &pp);
        ASSERT_GT(index, 0);
        ASSERT_TRUE(f.wait([&] { return f.video.size() >= 5; }));

        cam.reset();  // the process ends, its connections with it
        ASSERT_TRUE(f.wait([&] { return std::count(f.codes.begin(), f.codes.end(), 204) >= 1; }));
        ASSERT_TRUE(l.waitCode(2, 1));
        const size_t before = f.videoCount();
        const int failedBefore = f.codeCount(203);

        QStringList again = base;
        if (k.movedRtsp)
            again << "--rtsp-port" << QString::number(freePort());
        if (k.rtspDelay)
            again << "--rtsp-delay" << k.rtspDelay;
        bvtest::OnvifSim back;
        ASSERT_TRUE(back.start(again));
        ASSERT_TRUE(l.waitCode(101, 2));
        EXPECT_TRUE(f.wait([&] { return f.video.size() >= before + 10; }, 20000)) << f.videoCount() - before;
        const int rtspAfter = rtspPortOf(back);
        if (k.movedRtsp) {
            EXPECT_NE(rtspAfter, rtspBefore);
        } else {
            EXPECT_EQ(rtspAfter, rtspBefore) << "a camera keeps its RTSP port across a restart";
        }
        if (k.rtspDelay) {
            EXPECT_GT(f.codeCount(203), failedBefore) << "the camera answered before it streamed";
        }
        // The new pictures are whole: the first after the restart is a key picture.
        {
            std::lock_guard<std::mutex> lock(f.m);
            ASSERT_GT(f.video.size(), before);
            EXPECT_EQ(reinterpret_cast<const __BV_FRAME_S__*>(f.video[before].data())->type, 'I');
        }
        BvOnvifStopPreview(c.h, index);
    }
    BvOnvifSetPassIntervalMs(0);
    BvOnvifRelease();
}

TEST_F(OnvifLive, ThePasswordReachesNoLog)
{
    QTemporaryDir dir;
    StderrCapture capture(dir.filePath("stderr.txt"));
    const int level = av_log_get_level();
    av_log_set_level(AV_LOG_TRACE);
    {
        Logins l;
        ConnectionGuard c{connect(l)};
        if (l.waitCode(101, 1)) {
            Frames f;
            const int index = startStream(c.h, f, 0);
            f.wait([&] { return f.video.size() >= 3; });
            BvOnvifStopPreview(c.h, index);
        }
        // libavformat's own lines with an address pass the same filter.
        av_log(nullptr, AV_LOG_ERROR, "Opening 'rtsp://admin:%s@127.0.0.1:554/x'\n", kPassword);
    }
    av_log_set_level(level);
    const QByteArray out = capture.finish();
    EXPECT_TRUE(out.contains("rtsp://***@127.0.0.1:554/x")) << out.left(2000).toStdString();
    EXPECT_FALSE(out.contains(kPassword));
    EXPECT_FALSE(out.contains(QByteArray(kPassword).toPercentEncoding()));
}

// A camera whose RTSP server challenges with Basic only: the stream is refused, saying why,
// and the credentials never cross (a Basic answer would have opened it).
TEST(OnvifLiveBasic, BasicOnlyOverPlainRtspIsRefusedWithItsReason)
{
    BvOnvifInit();
    QTemporaryDir dir;
    bvtest::OnvifSim cam;
    ASSERT_TRUE(cam.start({"--rtsp", "--rtsp-auth", "basic", "--password", kPassword}));
    QByteArray out;
    {
        StderrCapture capture(dir.filePath("stderr.txt"));
        Logins l;
        ConnectionGuard c{connectTo(cam.port(), l)};
        if (l.waitCode(101, 1)) {
            Frames f;
            BvNetPreviewParam pp{};
            pp.dataCallback = &Frames::data;
            pp.userData = &f;
            pp.statusCallback = &Frames::status;
            const int index = BvOnvifStartPreview(c.h, &pp);
            EXPECT_GE(index, 0);
            EXPECT_TRUE(f.wait([&] { return std::count(f.codes.begin(), f.codes.end(), 203) > 0; }));
            EXPECT_EQ(f.videoCount(), 0u);
            EXPECT_EQ(f.codeCount(210), 1) << "the refusal says it was Basic, before the failure";
            BvOnvifStopPreview(c.h, index);
        }
        out = capture.finish();
    }
    EXPECT_TRUE(out.contains("the camera offers only Basic authentication, which would send the password readable "
                             "over plain RTSP"))
        << out.left(2000).toStdString();
    BvOnvifRelease();
}

// A factory default, as the settings window's restore sends it, leaves the camera's stream
// addresses where its RTSP server listens: a live view opened after it plays.
TEST(OnvifLiveRestore, StreamsPlayAfterAFactoryDefault)
{
    BvOnvifInit();
    bvtest::OnvifSim cam;
    ASSERT_TRUE(cam.start({"--rtsp", "--password", kPassword}));
    bvonvif::SoapClient soap("127.0.0.1", cam.port(), "admin", kPassword);
    ASSERT_TRUE(soap.readClock());
    bvonvif::SoapAnswer answer;
    ASSERT_EQ(soap.call("/onvif/device_service",
                        "<tds:SetSystemFactoryDefault xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\">"
                        "<tds:FactoryDefault>Soft</tds:FactoryDefault></tds:SetSystemFactoryDefault>",
                        true, answer),
              bvonvif::SoapResult::Ok);
    ASSERT_TRUE(cam.waitFor("factory-default", 1, 5000, "kind=Soft"));
    {
        Logins l;
        ConnectionGuard c{connectTo(cam.port(), l)};
        ASSERT_TRUE(l.waitCode(101, 1));
        for (uint8_t type : {uint8_t(0), uint8_t(1)}) {
            SCOPED_TRACE(int(type));
            Frames f;
            BvNetPreviewParam pp{};
            pp.streamType = type;
            pp.dataCallback = &Frames::data;
            pp.userData = &f;
            pp.statusCallback = &Frames::status;
            const int index = BvOnvifStartPreview(c.h, &pp);
            ASSERT_GT(index, 0);
            EXPECT_TRUE(f.wait([&] { return f.video.size() >= 5; }));
            EXPECT_EQ(f.codeCount(203), 0) << "no stream failure";
            BvOnvifStopPreview(c.h, index);
        }
    }
    BvOnvifRelease();
}

// A camera with presets of its own (tokens 1 to 3) that chooses the tokens of ours: each of
// our numbers goes to the token the camera returned, also after a new login, and a number we
// never set removes nothing of the camera's.
TEST(OnvifPresets, TokensAsTheCameraChoseThem)
{
    BvOnvifInit();
    bvtest::OnvifSim cam;
    ASSERT_TRUE(cam.start({"--ptz", "--own-presets", "--password", kPassword}));
    auto login = [&](Logins& l) { return connectTo(cam.port(), l); };
    struct Step
    {
        unsigned command;  // 91 set, 92 clear, 93 call
        unsigned number;
        int result;
        const char* event;  // what the camera saw, nullptr: no such operation reached it
        const char* match;
    } steps[] = {
        {91, 1, 1, "preset-set", "preset=1 token=4"},
        {93, 1, 1, "preset-goto", "token=4 found=1 preset=1"},
        {91, 10, 1, "preset-set", "preset=10 token=5"},
        {93, 10, 1, "preset-goto", "token=5 found=1 preset=10"},
        {91, 1, 1, "preset-set", "preset=1 token=4"},  // set again: the same preset moves
        {92, 2, 0, nullptr, nullptr},                 // the camera's "Door" (token 2) stays
        {93, 3, 0, nullptr, nullptr},
        {92, 1, 1, "preset-remove", "token=4 found=1 preset=1"},
        {93, 1, 0, nullptr, nullptr},
    };
    {
        Logins l;
        ConnectionGuard c{login(l)};
        ASSERT_TRUE(l.waitCode(101, 1));
        for (const Step& s : steps) {
            SCOPED_TRACE(std::to_string(s.command) + " " + std::to_string(s.number));
            const int removes = cam.count("preset-remove"), gotos = cam.count("preset-goto");
            const int before = s.event ? cam.count(s.event, s.match) : 0;
            const PTZControlReq r{0, s.number, 0};
            EXPECT_EQ(BvOnvifPTZControl(c.h, s.command, &r), s.result);
            if (s.event) {
                EXPECT_TRUE(cam.waitFor(s.event, before + 1, 5000, s.match)) << cam.lines().join("\n").right(800).toStdString();
            } else {
                EXPECT_EQ(cam.count("preset-remove"), removes);
                EXPECT_EQ(cam.count("preset-goto"), gotos);
            }
        }
    }
    // A new login knows preset 10 by the camera's name for it.
    Logins l;
    ConnectionGuard c{login(l)};
    ASSERT_TRUE(l.waitCode(101, 1));
    const PTZControlReq r{0, 10, 0};
    EXPECT_EQ(BvOnvifPTZControl(c.h, 93, &r), 1);
    EXPECT_TRUE(cam.waitFor("preset-goto", 2, 5000, "token=5 found=1 preset=10"));
    EXPECT_EQ(cam.count("preset-remove", "preset=Door"), 0);
    BvOnvifRelease();
}

TEST(OnvifSnapshot, TheCamerasPictureWithOneAuthenticatedRetry)
{
    BvOnvifInit();
    struct Case
    {
        const char* mode;
        bool written;
        int gets;             // GETs the camera saw
        const char* answered; // the scheme of the second GET
    } cases[] = {
        {"digest", true, 2, "digest"},
        {"basic", false, 1, nullptr},             // Basic over plain HTTP: no second GET, no password sent
        {"basic-and-digest", true, 2, "digest"},
        {"refuse", false, 2, "digest"},           // refused twice: no third GET, no file
        {"none", true, 1, nullptr},
        {"stall", false, 1, nullptr},             // never answers: the stop ends the wait, no file
        {"login-error", false, 1, nullptr},       // 200 with "Login error": no picture, no retry
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        bvtest::OnvifSim cam;
        ASSERT_TRUE(cam.start({"--snapshot-auth", k.mode, "--password", kPassword}));
        Logins l;
        ConnectionGuard c{connectTo(cam.port(), l)};
        ASSERT_TRUE(l.waitCode(101, 1));
        QTemporaryDir dir;
        const QString path = dir.filePath("camera.jpg");
        BvNetDevCaptureParam cap{};
        cap.channel = 0;
        std::snprintf(cap.picturePath, sizeof cap.picturePath, "%s", path.toLocal8Bit().constData());
        cap.kind = 8;
        ASSERT_EQ(BvOnvifAsyncCapture(c.h, &cap), 1);
        ASSERT_TRUE(cam.waitFor("snapshot", k.gets, 10000));
        if (k.answered) {
            EXPECT_EQ(cam.count("snapshot", QString("auth=") + k.answered), 1);
        }
        EXPECT_EQ(cam.count("snapshot", "auth=basic"), 0);
        if (k.written) {
            ASSERT_TRUE(bvtest::waitUntil([&] { return QFileInfo::exists(path); }, 10000));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray jpeg = f.readAll();
            EXPECT_TRUE(jpeg.startsWith("\xff\xd8"));
            EXPECT_EQ(cam.count("snapshot", "bytes=" + QString::number(jpeg.size())), 1);
            // The sub stream's profile; the path keeps its case.
            EXPECT_EQ(cam.count("snapshot", "path=/Snapshot/Ch01_1.JPG"), k.gets);
        } else {
            // A refusal in a 200 answer is taken whole before the stop, so that only the
            // refusal can keep the file from being written.
            if (std::strcmp(k.mode, "login-error") == 0) {
                ASSERT_TRUE(cam.waitFor("snapshot-closed", 1, 10000));
            }
            const auto before = std::chrono::steady_clock::now();
            BvOnvifConnectionStop(&c.h);  // ends and joins the download
            EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
            EXPECT_EQ(cam.count("snapshot"), k.gets);
        }
        EXPECT_FALSE(QFileInfo::exists(path + ".part"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), k.written ? 1 : 0);
    }
    BvNetDevCaptureParam cap{};
    EXPECT_EQ(BvOnvifAsyncCapture(reinterpret_cast<void*>(uintptr_t(0x999)), &cap), 0);
    BvOnvifRelease();
}

// The download itself, against the camera's snapshot address: an answer of 200 whose text is
// "Login error" is no picture and leaves no file, where the same address answering with the
// picture writes it.
TEST(OnvifSnapshot, ALoginErrorAnswerLeavesNoPicture)
{
    for (const char* mode : {"login-error", "none"}) {
        SCOPED_TRACE(mode);
        bvtest::OnvifSim cam;
        ASSERT_TRUE(cam.start({"--snapshot-auth", mode, "--password", kPassword}));
        QTemporaryDir dir;
        const std::string path = dir.filePath("camera.jpg").toStdString();
        bvonvif::HttpTimeouts t;
        t.connectMs = t.sendMs = t.receiveMs = 10000;
        const bool login = std::strcmp(mode, "login-error") == 0;
        EXPECT_EQ(bvonvif::fetchSnapshot("127.0.0.1", cam.port(), "/Snapshot/Ch01_1.JPG", "admin", kPassword, path, t,
                                         nullptr),
                  !login);
        EXPECT_EQ(cam.count("snapshot"), 1);  // no retry after the refusal
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(path)), !login);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), login ? 0 : 1);
    }
}

// ---- the adapter

class OnvifLiveAdapter : public OnvifLive
{
protected:
    void SetUp() override
    {
        OnvifLive::SetUp();
        dev = e.create_device();
        adapterLogin(e, dev, sim->port(), login);
    }
    void TearDown() override { e.destroy_device(dev); }

    OnvifEntries e = onvifSupportEntries();
    Logins login;
    void* dev = nullptr;
};

TEST_F(OnvifLiveAdapter, LiveViewWithSoundRecordingSnapshotZoomAndASwitch)
{
    QTemporaryDir dir;
    BvRenderView view;
    view.setViewSize(320, 240);
    Logins texts;
    _preview_param_ p{};
    p.device = dev;
    p.json = R"({"channel": 0, "stream type": "main stream", "auto connect": true})";
    p.window = view.playWindow();
    p.status_callback = &Logins::text;
    p.user = &texts;
    void* ses = e.start_preview(&p);
    ASSERT_NE(ses, nullptr);
    ASSERT_TRUE(texts.waitText("{\"status\":\"open stream success\"}"));
    EXPECT_TRUE(texts.waitText("{\"status\":\"network frame arrieved\"}")) << "the window's connecting ends";
    EXPECT_EQ(texts.textCount("{\"status\":\"start open stream\"}"), 1);
    ASSERT_TRUE(bvtest::waitUntil([&] { return view.framesDrawn() >= 5; }, 15000));

    // Sound twice gives the same answer; the second opens nothing more.
    const int sound = e.open_sound(ses);
    EXPECT_EQ(e.open_sound(ses), sound);
    EXPECT_EQ(e.close_sound(ses), sound);
    EXPECT_EQ(e.set_volume(ses, 50), -1);

    const QString file = dir.filePath("onvif.bf");
    const std::string rec = "{\"file name\":\"" + file.toStdString() + "\",\"picture name\":\"" +
                            dir.filePath("onvif.png").toStdString() + "\",\"max single file size\":0}";
    EXPECT_EQ(e.stop_record(ses, nullptr), -1) << "no recording runs";
    ASSERT_EQ(e.start_record(ses, rec.c_str()), 0);
    EXPECT_EQ(e.start_record(ses, rec.c_str()), -1) << "one runs already";
    EXPECT_EQ(e.start_record(ses, "{bad"), -1);
    const quint64 drawn = view.framesDrawn();
    ASSERT_TRUE(bvtest::waitUntil([&] { return view.framesDrawn() >= drawn + 40; }, 15000));

    // A switch keeps the window's instance: status texts, recording and pictures go on.
    EXPECT_EQ(e.switch_stream_type(ses, R"({"stream type": "main stream"})"), -1);
    EXPECT_EQ(e.switch_stream_type(ses, "{bad"), -3);
    ASSERT_EQ(e.switch_stream_type(ses, R"({"stream type": "sub stream"})"), 0);
    ASSERT_TRUE(texts.waitText("{\"status\":\"open stream success\"}", 2));
    const quint64 afterSwitch = view.framesDrawn();
    ASSERT_TRUE(bvtest::waitUntil([&] { return view.framesDrawn() >= afterSwitch + 25; }, 15000));
    EXPECT_FALSE(view.frontImage().isNull());

    const QString snap = dir.filePath("snap.png");
    EXPECT_EQ(e.capture_picture(ses, ("{\"picture name\":\"" + snap.toStdString() + "\"}").c_str()), 0);
    EXPECT_TRUE(QFileInfo(snap).size() > 0);
    EXPECT_EQ(e.capture_picture(ses, "nope"), -3);
    bv_rect zoom{0.25f, 0.25f, 0.75f, 0.75f};
    EXPECT_EQ(e.adjust_render_frame_rect(ses, &zoom), 0);
    bv_color red{1, 0, 0};
    EXPECT_EQ(e.set_color(ses, &red), 0);
    EXPECT_EQ(e.draw_rect(ses, &zoom, 1), 0);

    record_ex_param times{};
    ASSERT_EQ(e.stop_record(ses, &times), 0);
    // The times of the recording's key frames.
    EXPECT_GT(times.start_time, 0u);
    EXPECT_LE(times.start_time, times.end_time);
    EXPECT_EQ(e.stop_preview(ses), 0);
    EXPECT_EQ(e.stop_preview(ses), 0);
    EXPECT_EQ(e.open_sound(ses), -5) << "the session has gone";

    // The recording plays in the family's local player.
    QProcess player;
    player.setProcessChannelMode(QProcess::MergedChannels);
    player.start(bvtest::toolsDir() + "/bv-devctl", {"local", file});
    ASSERT_TRUE(player.waitForFinished(bvtest::scaledMs(60000)));
    const QString out = QString::fromUtf8(player.readAll());
    EXPECT_EQ(player.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("status file play end")) << out.toStdString();

    // A logout stops what still plays: the session is gone, nothing reaches its view afterwards.
    p.json = R"({"channel": 0, "stream type": "sub stream"})";
    void* playing = e.start_preview(&p);
    ASSERT_NE(playing, nullptr);
    const quint64 before = view.framesDrawn();
    ASSERT_TRUE(bvtest::waitUntil([&] { return view.framesDrawn() > before; }, 15000));
    EXPECT_EQ(e.device_logout(dev), 0);
    EXPECT_EQ(e.open_sound(playing), -5);
    EXPECT_EQ(e.stop_preview(playing), 0);

    // Starts that fail register nothing.
    p.json = "{not json";
    EXPECT_EQ(e.start_preview(&p), nullptr);
    p.json = R"({"channel": 3})";
    EXPECT_EQ(e.start_preview(&p), nullptr);
    p.device = nullptr;
    EXPECT_EQ(e.start_preview(&p), nullptr);
}

TEST_F(OnvifLiveAdapter, PtzRequestsAsTheCameraReceivesThem)
{
    struct Case
    {
        const char* json;
        int rc;
        const char* event;  // the EVENT the camera prints, nullptr: nothing reaches it
        const char* match;
    } cases[] = {
        {R"({"ptz type":"normal","channel":0,"operation":"up","flag":"start","speed":50})", 0, "ptz-move",
         "pan=0 tilt=0.5 zoom=0 space=VelocityGenericSpace"},
        {R"({"ptz type":"normal","channel":0,"operation":"down right","flag":"start","speed":30})", 0, "ptz-move",
         "pan=0.3 tilt=-0.3"},
        {R"({"ptz type":"normal","channel":0,"operation":"up","flag":"stop","speed":50})", 0, "ptz-stop",
         "pantilt=true zoom=true"},
        {R"({"ptz type":"normal","channel":0,"operation":"zoom out","flag":"start","speed":40})", 0, "ptz-move",
         "pan=- tilt=- zoom=-0.4"},
        {R"({"ptz type":"normal","channel":0,"operation":"zoom in","flag":"stop","speed":40})", 0, "ptz-stop", ""},
        {R"({"ptz type":"normal","channel":0,"operation":"auto scan","speed":20})", 0, "ptz-move", "pan=-0.2 tilt=0"},
        {R"({"ptz type":"normal","channel":0,"operation":"focus near","speed":50})", 0, "focus-move", "speed=-0.5"},
        {R"({"ptz type":"normal","channel":0,"operation":"focus far","speed":50})", 0, "focus-move", "speed=0.5"},
        {R"({"ptz type":"normal","channel":0,"operation":"focus far","flag":"stop"})", 0, "focus-stop", ""},
        {R"({"ptz type":"normal","channel":0,"operation":"scan line","flag":"start"})", 0, "tour", "op=Start"},
        {R"({"ptz type":"normal","channel":0,"operation":"scan line","flag":"stop"})", 0, "tour", "op=Stop"},
        // The camera chooses the preset's token; it is called and cleared by that token.
        {R"({"ptz type":"preset","channel":0,"operation":"set","index":4})", 0, "preset-set", "preset=5 token=4"},
        {R"({"ptz type":"preset","channel":0,"operation":"call","index":4})", 0, "preset-goto", "token=4 found=1 preset=5"},
        {R"({"ptz type":"preset","channel":0,"operation":"clear","index":4})", 0, "preset-remove", "token=4 found=1"},
        {R"({"ptz type":"preset","channel":0,"operation":"call","index":4})", -1, nullptr, nullptr},
        // Not sent: the camera sees nothing of these.
        {R"({"ptz type":"normal","channel":0,"operation":"iris open","speed":50})", -1, nullptr, nullptr},
        {R"({"ptz type":"normal","channel":0,"operation":"wobble","speed":50})", -1, nullptr, nullptr},
        {R"({"ptz type":"normal","channel":4294967295,"operation":"up","speed":50})", -1, nullptr, nullptr},
        {R"({"ptz type":"preset","channel":0,"operation":"goto","index":1})", -12, nullptr, nullptr},
        {R"({"ptz type":"preset","channel":-1,"operation":"call","index":1})", -12, nullptr, nullptr},
        {R"({"ptz type":"cruise","channel":0,"operation":"up"})", -3, nullptr, nullptr},
        {"{not json", -3, nullptr, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.json);
        const int moves = sim->count("ptz-move") + sim->count("ptz-stop") + sim->count("preset-set") +
                          sim->count("preset-goto") + sim->count("preset-remove") + sim->count("focus-move") +
                          sim->count("focus-stop") + sim->count("tour");
        const int before = k.event ? sim->count(k.event, k.match) : 0;
        EXPECT_EQ(e.ptz_control(dev, k.json), k.rc);
        if (k.event) {
            EXPECT_TRUE(sim->waitFor(k.event, before + 1, 5000, k.match)) << sim->lines().join("\n").right(1500).toStdString();
        } else {
            const int after = sim->count("ptz-move") + sim->count("ptz-stop") + sim->count("preset-set") +
                              sim->count("preset-goto") + sim->count("preset-remove") + sim->count("focus-move") +
                              sim->count("focus-stop") + sim->count("tour");
            EXPECT_EQ(after, moves);
        }
    }
    EXPECT_EQ(e.ptz_control(nullptr, "{}"), -4);

    // The camera's own snapshot through the adapter.
    QTemporaryDir dir;
    const std::string snap = "{\"channel\":0,\"picture name\":\"" + dir.filePath("cam.jpg").toStdString() + "\"}";
    EXPECT_EQ(e.capture_picture_from_device(dev, snap.c_str()), 0);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("cam.jpg")));  // answered once the picture is there
    EXPECT_EQ(e.capture_picture_from_device(dev, "{bad"), -3);
    EXPECT_EQ(e.capture_picture_from_device(nullptr, snap.c_str()), -4);
    void* loggedOut = e.create_device();
    EXPECT_EQ(e.capture_picture_from_device(loggedOut, snap.c_str()), -13);
    e.destroy_device(loggedOut);
    char buf[512] = {};
    EXPECT_EQ(e.get_service_pages(dev, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "{\"FirmwareUpgrade\":true,\"SupportOSD\":true}");
    EXPECT_EQ(e.get_service_pages(dev, buf, 10), -6);
}

// The adapter answers the camera's snapshot by its outcome: the alarm list takes 0 as a picture
// at the path, so a refused or failed download must answer -1 and leave nothing there.
TEST(OnvifAdapterSnapshot, AnswersByWhatTheDownloadGave)
{
    BvOnvifInit();
    struct
    {
        const char* mode;
        int answer;
    } cases[] = {{"none", 0}, {"digest", 0}, {"login-error", -1}, {"refuse", -1}, {"basic", -1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mode);
        bvtest::OnvifSim cam;
        ASSERT_TRUE(cam.start({"--snapshot-auth", k.mode, "--password", kPassword}));
        OnvifEntries e = onvifSupportEntries();
        Logins login;
        void* dev = e.create_device();
        adapterLogin(e, dev, cam.port(), login);
        if (HasFatalFailure())
            return;
        QTemporaryDir dir;
        const QString path = dir.filePath("alarm.jpg");
        const std::string snap = "{\"channel\":0,\"picture name\":\"" + path.toStdString() + "\"}";
        EXPECT_EQ(e.capture_picture_from_device(dev, snap.c_str()), k.answer);
        EXPECT_EQ(QFileInfo::exists(path), k.answer == 0);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), k.answer == 0 ? 1 : 0);
        e.destroy_device(dev);
    }
    BvOnvifRelease();
}

// A camera gives a snapshot for every alarm of a login, not only for the first ones: each of
// twenty snapshots in a row answers 0 with its picture, and the camera sees each GET.
TEST(OnvifAdapterSnapshot, TwentySnapshotsInOneLogin)
{
    BvOnvifInit();
    bvtest::OnvifSim cam;
    ASSERT_TRUE(cam.start({"--snapshot-auth", "none", "--password", kPassword}));
    OnvifEntries e = onvifSupportEntries();
    Logins login;
    void* dev = e.create_device();
    adapterLogin(e, dev, cam.port(), login);
    if (HasFatalFailure())
        return;
    QTemporaryDir dir;
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(i);
        const QString path = dir.filePath(QString("alarm-%1.jpg").arg(i));
        const std::string snap = "{\"channel\":0,\"picture name\":\"" + path.toStdString() + "\"}";
        ASSERT_EQ(e.capture_picture_from_device(dev, snap.c_str()), 0);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(2) == QByteArray("\xff\xd8", 2));
        EXPECT_EQ(cam.count("snapshot", "status=200"), i);
    }
    EXPECT_EQ(login.textCount("{\"status\":\"success\"}"), 1) << "all in one login";
    e.destroy_device(dev);
    BvOnvifRelease();
}

}  // namespace

// The settings window's live picture (the sub stream with automatic reconnection) drawn into a
// view through the adapter, as the page asks for it: the camera process ends, comes back on its
// address serving its streams at another RTSP port, and the view draws new pictures again
// without the session being started anew.
TEST(OnvifLiveAdapterRestart, TheViewDrawsAgainAfterTheCameraRestarts)
{
    BvOnvifInit();
    BvOnvifSetPassIntervalMs(1000);
    BvPlayInitPlayLib(4, 0, nullptr);
    const QStringList base{"--rtsp", "--password", kPassword, "--port", QString::number(freePort())};
    auto cam = std::make_unique<bvtest::OnvifSim>();
    ASSERT_TRUE(cam->start(base));
    OnvifEntries e = onvifSupportEntries();
    void* dev = e.create_device();
    const std::string json = "{\"ip or id\":\"127.0.0.1\",\"media port\":" + std::to_string(cam->port()) +
                             ",\"user\":\"admin\",\"password\":\"" + kPassword + "\"}";
    Logins login;
    device_login_param lp{};
    lp.device = dev;
    lp.json = json.c_str();
    lp.status_callback = &Logins::text;
    lp.report_callback = &Logins::report;
    lp.user = &login;
    // Whatever fails below, the device logs out before the library goes.
    struct DeviceGuard
    {
        OnvifEntries& e;
        void* dev;
        ~DeviceGuard()
        {
            e.destroy_device(dev);
            BvOnvifSetPassIntervalMs(0);
            BvOnvifRelease();
        }
    } guard{e, dev};
    ASSERT_EQ(e.device_login(&lp), 0);
    ASSERT_TRUE(login.waitText("{\"status\":\"success\"}"));
    {
        BvRenderView view;
        view.setViewSize(320, 240);
        Logins texts;
        _preview_param_ p{};
        p.device = dev;
        p.json = R"({"auto connect":true,"channel":0,"stream type":"sub stream"})";
        p.window = view.playWindow();
        p.status_callback = &Logins::text;
        p.user = &texts;
        void* ses = e.start_preview(&p);
        ASSERT_NE(ses, nullptr);
        struct SessionGuard
        {
            OnvifEntries& e;
            void* ses;
            ~SessionGuard() { e.stop_preview(ses); }
        } session{e, ses};
        ASSERT_TRUE(bvtest::waitUntil([&] { return view.framesDrawn() >= 5; }, 15000));

        cam.reset();
        ASSERT_TRUE(texts.waitText("{\"status\":\"preivew closed\"}"));
        ASSERT_TRUE(login.waitText("{\"status\":\"close\"}"));
        bvtest::OnvifSim back;
        ASSERT_TRUE(back.start(QStringList(base) << "--rtsp-port" << QString::number(freePort())));
        ASSERT_TRUE(login.waitText("{\"status\":\"success\"}", 2));
        // The same session's stream opens again and its first frame arrives ...
        ASSERT_TRUE(texts.waitText("{\"status\":\"open stream success\"}", 2, 20000));
        ASSERT_TRUE(texts.waitText("{\"status\":\"network frame arrieved\"}", 2));
        // ... and the view draws the new pictures (those queued before the loss were drawn while
        // the camera was away).
        const quint64 drawn = view.framesDrawn();
        EXPECT_TRUE(bvtest::waitUntil([&] { return view.framesDrawn() >= drawn + 10; }, 15000))
            << view.framesDrawn() - drawn;
    }
}
