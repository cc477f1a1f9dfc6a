// Downloads and talk through the device object against the simulator: the recordings of a day
// search downloaded by file into the three formats (events in order, files that ffprobe and
// the play library read), by time, a stop midway and a store failure; talk both ways, half
// duplex keep-alives, a busy device and a capture the play library refuses. The size estimate
// of a by-time download is checked against the record store directly.
#include "common/TestSupport.h"
#include "EventSink.h"
#include "SimPlainLogin.h"
#include "net/DevSim.h"
#include "net/ReleaseCheck.h"
#include "net/SimPorts.h"

#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/bvDev.h"
#include "sdkwrapper/brevanto/DeviceManager/record_info.h"
#include "sdkwrapper/brevanto/DeviceManager/talk.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_playback.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_transfer.h"

#include "BvNet/BvNet.h"
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace transfer_sim {

QJsonObject ObjOf(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

// One second of a 1 kHz tone, 16-bit PCM at 8000 Hz.
QByteArray TonePcm()
{
    QByteArray pcm(16000, '\0');
    auto* s = reinterpret_cast<int16_t*>(pcm.data());
    for (int i = 0; i < 8000; ++i)
        s[i] = int16_t(8000 * std::sin(2 * M_PI * 1000 * i / 8000.0));
    return pcm;
}

// Three recordings of four seconds on channel 0 of 2024-05-01.
const QStringList kRecordings{"--record-dates", "2024-05-01", "--record-spans", "10:00:00+4,10:01:00+4,10:02:00+4"};

class SimDownloadTalk : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BvNetInit();
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    bool login(const QStringList& args)
    {
        if (!sim.start(args))
            return false;
        dev = devBase::createDev(VendorBrevanto);
        sdkwtest::startObjectLogin(dev, sim, &owner);
        return sdkwtest::waitUntil(
            [&] { return owner.statuses(DevEvent::Connect).contains(BvLoginStatus::Success); });
    }
    // The indexes of channel 0's recordings, from a day search through the device object.
    std::vector<uint32_t> dayIndexes()
    {
        _Record_Params_ rp;
        rp.owner = &owner;
        const QByteArray day = R"({"channel": 0, "begin time": "2024-5-1 0:0:0", "end time": "2024-5-1 23:59:59"})";
        rp.json = day.constData();
        void* search = dev->searchRecordByDay(rp);
        std::vector<uint32_t> out;
        if (!search)
            return out;
        sdkwtest::waitUntil([&] {
            for (const sdkwtest::Received& r : owner.events)
                if (r.type == DevEvent::RecordByDay && r.data.isEmpty())
                    return true;
            return false;
        });
        dev->stopRecordSearch(search);
        for (const sdkwtest::Received& r : owner.events)
            if (r.type == DevEvent::RecordByDay && !r.data.isEmpty())
                out.push_back(uint32_t(ObjOf(r.data).value("index").toDouble()));
        return out;
    }
    void* start(int type, const QJsonObject& request, void* tag)
    {
        const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
        _Stream_Params_ sp;
        sp.owner = &owner;
        sp.user = tag;
        sp.json = json.constData();
        switch (type) {
        case DevEvent::DownloadByFile: return dev->startDownloadByFile(sp);
        case DevEvent::DownloadByTime: return dev->startDownloadByTime(sp);
        case DevEvent::TalkToDevice: return dev->startTalkToDev(sp);
        default: return dev->startTalkToCh(sp);
        }
    }
    // The texts of one session's events, in arrival order.
    std::vector<QJsonObject> textsOf(int type, void* tag) const
    {
        std::vector<QJsonObject> out;
        for (const sdkwtest::Received& r : owner.events)
            if (r.type == type && r.user == tag)
                out.push_back(ObjOf(r.data));
        return out;
    }
    bool waitStatus(int type, void* tag, const QString& status, int ms = 30000)
    {
        return sdkwtest::waitUntil([&] {
            for (const QJsonObject& o : textsOf(type, tag))
                if (o.value("status").toString() == status)
                    return true;
            return false;
        }, ms);
    }
    bool registered(void* session) { return static_cast<bvDev*>(dev)->isSessionExist(session); }
    void TearDown() override
    {
        if (dev)
            devBase::destroyDev(&dev);
    }

    bvtest::DevSim sim;
    sdkwtest::EventSink owner;
    devBase* dev = nullptr;
    QTemporaryDir dir;
};

// Each recording into one format: the file's creation (percent 1), rising percents, then
// "download received" (every byte in), "download ok" and "download close" last; ffprobe reads the AVI and MP4 files, the play library
// the private-format file. Completion leaves the session registered until the caller stops it.
TEST_F(SimDownloadTalk, ThreeRecordingsByFileIntoEachFormat)
{
    ASSERT_TRUE(login(kRecordings + QStringList{"--download-speed", "4"}));
    const std::vector<uint32_t> indexes = dayIndexes();
    ASSERT_EQ(indexes.size(), 3u);
    const QStringList names{dir.path() + "/one.bf", dir.path() + "/two.avi", dir.path() + "/three.mp4"};
    int tags[3] = {};
    void* sessions[3] = {};
    for (int i = 0; i < 3; ++i) {
        sessions[i] = start(DevEvent::DownloadByFile,
                            {{"channel", 0}, {"index", double(indexes[size_t(i)])}, {"file name", names[i]}}, &tags[i]);
        ASSERT_NE(sessions[i], nullptr);
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(waitStatus(DevEvent::DownloadByFile, &tags[i], "download close")) << i;
        const std::vector<QJsonObject> texts = textsOf(DevEvent::DownloadByFile, &tags[i]);
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(texts.front().value("status").toString(), "download percent");
        EXPECT_EQ(texts.front().value("percent").toInt(), 1);
        int last = 0;
        for (size_t k = 0; k + 3 < texts.size(); ++k) {
            EXPECT_EQ(texts[k].value("status").toString(), "download percent") << k;
            const int percent = texts[k].value("percent").toInt();
            EXPECT_GE(percent, last);
            EXPECT_LE(percent, 100);
            last = percent;
        }
        EXPECT_EQ(texts[texts.size() - 3].value("status").toString(), "download received");
        EXPECT_EQ(texts[texts.size() - 2].value("status").toString(), "download ok");
        EXPECT_EQ(texts.back().value("status").toString(), "download close");
        EXPECT_TRUE(registered(sessions[i]));
        dev->stopDownload(sessions[i]);
        EXPECT_FALSE(registered(sessions[i]));
    }
    EXPECT_TRUE(sim.waitFor("download-done", 3, 5000));
    // 4 s at 25 fps from a key frame.
    EXPECT_EQ(bvtest::probeVideoFrames(names[1]), 100);
    EXPECT_EQ(bvtest::probeVideoFrames(names[2]), 100);
    char times[256];
    ASSERT_EQ(bv_get_file_time(names[0].toUtf8().constData(), times, sizeof times), 0);
    const QJsonObject t = ObjOf(times);
    EXPECT_EQ(t.value("begin time").toString(), "2024-05-01 10:00:00") << times;
    EXPECT_GT(bv_get_file_key_frame_count(names[0].toUtf8().constData()), 0);
    EXPECT_EQ(bv_stop_download(sessions[0]), BV_ERR_NO_SESSION);  // already stopped
}

// A span inside the second recording, into a private-format file that starts at the span.
TEST_F(SimDownloadTalk, SpanByTime)
{
    ASSERT_TRUE(login(kRecordings));
    const std::vector<uint32_t> indexes = dayIndexes();
    ASSERT_EQ(indexes.size(), 3u);
    const QString name = dir.path() + "/span.bf";
    int tag = 0;
    void* s = start(DevEvent::DownloadByTime,
                    {{"channel", 0}, {"index", double(indexes[1])}, {"file name", name},
                     {"begin time", "2024-5-1 10:1:1"}, {"end time", "2024-5-1 10:1:3"}}, &tag);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(waitStatus(DevEvent::DownloadByTime, &tag, "download close"));
    // A span is one file: its creation, percents, and the close alone at its end.
    const std::vector<QJsonObject> texts = textsOf(DevEvent::DownloadByTime, &tag);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts.front().value("percent").toInt(), 1);
    for (size_t k = 0; k + 1 < texts.size(); ++k)
        EXPECT_EQ(texts[k].value("status").toString(), "download percent") << k;
    dev->stopDownload(s);
    char times[256];
    ASSERT_EQ(bv_get_file_time(name.toUtf8().constData(), times, sizeof times), 0);
    EXPECT_TRUE(ObjOf(times).value("begin time").toString().startsWith("2024-05-01 10:01:0")) << times;
}

// Requests that name no stored recording, no target or no well-formed span start nothing.
TEST_F(SimDownloadTalk, RefusedRequestsRegisterNothing)
{
    ASSERT_TRUE(login(kRecordings));
    const std::vector<uint32_t> indexes = dayIndexes();
    ASSERT_EQ(indexes.size(), 3u);
    const double index = indexes[0];
    const QString name = dir.path() + "/x.mp4";
    struct Case
    {
        const char* what;
        int type;
        QJsonObject request;
    };
    const Case cases[] = {
        {"no channel", DevEvent::DownloadByFile, {{"index", index}, {"file name", name}}},
        {"channel above 255", DevEvent::DownloadByFile, {{"channel", 256}, {"index", index}, {"file name", name}}},
        {"channel never searched", DevEvent::DownloadByFile, {{"channel", 1}, {"index", index}, {"file name", name}}},
        {"unknown index", DevEvent::DownloadByFile, {{"channel", 0}, {"index", index + 1}, {"file name", name}}},
        {"no file name", DevEvent::DownloadByFile, {{"channel", 0}, {"index", index}}},
        {"no begin time", DevEvent::DownloadByTime,
         {{"channel", 0}, {"index", index}, {"file name", name}, {"end time", "2024-5-1 10:0:3"}}},
        {"impossible date", DevEvent::DownloadByTime,
         {{"channel", 0}, {"index", index}, {"file name", name}, {"begin time", "2024-2-30 10:0:1"},
          {"end time", "2024-5-1 10:0:3"}}},
        {"end before begin", DevEvent::DownloadByTime,
         {{"channel", 0}, {"index", index}, {"file name", name}, {"begin time", "2024-5-1 10:0:3"},
          {"end time", "2024-5-1 10:0:1"}}},
    };
    int tag = 0;
    for (const Case& c : cases)
        EXPECT_EQ(start(c.type, c.request, &tag), nullptr) << c.what;
    _Stream_Params_ sp;
    sp.owner = &owner;
    sp.json = "not json";
    EXPECT_EQ(dev->startDownloadByFile(sp), nullptr);
    EXPECT_EQ(dev->startDownloadByTime(sp), nullptr);
    EXPECT_EQ(sim.count("download-open"), 0);
    sdkwtest::waitUntil([] { return false; }, 300);
    EXPECT_TRUE(textsOf(DevEvent::DownloadByFile, &tag).empty());
}

// A stop in the middle returns with the file closed at a whole frame, and no text follows it.
TEST_F(SimDownloadTalk, StopMidway)
{
    ASSERT_TRUE(login({"--record-dates", "2024-05-01", "--record-spans", "10:00:00+20", "--download-speed", "1"}));
    const std::vector<uint32_t> indexes = dayIndexes();
    ASSERT_EQ(indexes.size(), 1u);
    const QString name = dir.path() + "/half.bf";
    int tag = 0;
    void* s = start(DevEvent::DownloadByFile, {{"channel", 0}, {"index", double(indexes[0])}, {"file name", name}}, &tag);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(sdkwtest::waitUntil([&] {
        for (const QJsonObject& o : textsOf(DevEvent::DownloadByFile, &tag))
            if (o.value("percent").toInt() > 1)
                return true;
        return false;
    }));
    dev->stopDownload(s);
    const size_t seen = textsOf(DevEvent::DownloadByFile, &tag).size();
    sdkwtest::waitUntil([] { return false; }, 500);
    EXPECT_EQ(textsOf(DevEvent::DownloadByFile, &tag).size(), seen);
    EXPECT_FALSE(waitStatus(DevEvent::DownloadByFile, &tag, "download ok", 0));
    EXPECT_EQ(sim.count("download-done"), 0);
    const int keyFrames = bv_get_file_key_frame_count(name.toUtf8().constData());
    EXPECT_GT(keyFrames, 0);
    EXPECT_LT(keyFrames, 20);
}

// A target the network SDK cannot create ends with the store failure; the session stays until
// the caller stops it.
TEST_F(SimDownloadTalk, StoreFailure)
{
    ASSERT_TRUE(login(kRecordings));
    const std::vector<uint32_t> indexes = dayIndexes();
    ASSERT_FALSE(indexes.empty());
    int tag = 0;
    void* s = start(DevEvent::DownloadByFile,
                    {{"channel", 0}, {"index", double(indexes[0])}, {"file name", dir.path() + "/missing/x.mp4"}}, &tag);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(waitStatus(DevEvent::DownloadByFile, &tag, "storage record file err"));
    EXPECT_TRUE(registered(s));
    dev->stopDownload(s);
    EXPECT_FALSE(waitStatus(DevEvent::DownloadByFile, &tag, "download close", 0));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/missing"));
}

// Full duplex both ways: the caller's audio reaches the device as talk frames with level texts
// on the way; the device's audio reaches a talk's frame filter.
TEST_F(SimDownloadTalk, FullDuplexBothWays)
{
    ASSERT_TRUE(login({}));
    int tag = 0;
    void* s = start(DevEvent::TalkToChannel,
                    {{"channel", 0}, {"talk mode", "full duplex"}, {"disable record", true}, {"enable db", true}}, &tag);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(sim.waitFor("talk-open", 1, 10000, "ch=0"));
    // Supplied in talk blocks as a microphone would, until the device has taken four frames
    // (the talk takes audio once the device's acceptance has arrived).
    const QByteArray pcm = TonePcm();
    int off = 0;
    EXPECT_TRUE(sdkwtest::waitUntil([&] {
        const talk_send_record_data_param p{s, pcm.constData() + off, 1920};
        EXPECT_EQ(bv_talk_send_record_data(&p), 0);
        off = (off + 1920) % (pcm.size() - 1920);
        return sim.count("talk-frame") >= 4;
    }));
    ASSERT_TRUE(sdkwtest::waitUntil([&] {
        for (const QJsonObject& o : textsOf(DevEvent::TalkToChannel, &tag))
            if (o.contains("record db") && o.value("record db").toInt() > 0)
                return true;
        return false;
    }));
    dev->stopTalk(s);
    EXPECT_FALSE(registered(s));
    EXPECT_TRUE(sim.waitFor("talk-closed", 1, 10000));
    const talk_send_record_data_param gone{s, pcm.constData(), 1920};
    EXPECT_EQ(bv_talk_send_record_data(&gone), BV_ERR_NO_SESSION);

    // The device's tone comes back to the filter of a talk started with one.
    struct Filter
    {
        std::atomic<int> frames {0};
        static int take(void*, unsigned, void* user)
        {
            ++static_cast<Filter*>(user)->frames;
            return 1;
        }
    } filter;
    const QByteArray json = R"({"channel": 0, "talk mode": "full duplex", "disable record": true})";
    talk_to_channel_param p{dev->devHandle(), json.constData(), nullptr, &Filter::take, &filter};
    void* t = bv_start_talk_to_channel_v1(&p);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(sdkwtest::waitUntil([&] { return filter.frames >= 5; }));
    EXPECT_EQ(bv_stop_talk(t), 0);
    EXPECT_EQ(bv_stop_talk(t), BV_ERR_NO_SESSION);
}

// Half duplex: the device only listens; the talk keeps its channel alive every 5 s.
TEST_F(SimDownloadTalk, HalfDuplexKeepsAlive)
{
    ASSERT_TRUE(login({"--talk-keepalive", "1"}));
    int tag = 0;
    void* s = start(DevEvent::TalkToChannel, {{"channel", 0}, {"talk mode", "half duplex"}, {"disable record", true}},
                    &tag);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(sim.waitFor("talk-open", 1, 10000));
    EXPECT_TRUE(sim.waitFor("talk-keepalive", 2, 13000));
    EXPECT_TRUE(textsOf(DevEvent::TalkToChannel, &tag).empty());
    dev->stopTalk(s);
}

// A second talk while one runs is refused by the device: only that one closes.
TEST_F(SimDownloadTalk, BusyDeviceClosesTheSecondTalk)
{
    ASSERT_TRUE(login({}));
    int first = 0, second = 0;
    void* a = start(DevEvent::TalkToDevice, {{"talk mode", "full duplex"}, {"disable record", true}}, &first);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(sim.waitFor("talk-open", 1, 10000));
    void* b = start(DevEvent::TalkToDevice, {{"talk mode", "full duplex"}, {"disable record", true}}, &second);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(waitStatus(DevEvent::TalkToDevice, &second, BvSessionStatus::TalkClose, 10000));
    EXPECT_EQ(textsOf(DevEvent::TalkToDevice, &second).size(), 1u);
    EXPECT_TRUE(sim.waitFor("talk-refused", 1, 2000, "result=20"));
    EXPECT_TRUE(textsOf(DevEvent::TalkToDevice, &first).empty());
    dev->stopTalk(b);
    dev->stopTalk(a);
}

// A capture the play library refuses (AAC) fails the start, and the talk channel it opened is
// closed again: the next talk is not refused as busy.
TEST_F(SimDownloadTalk, RefusedCaptureClosesTheTalkChannel)
{
    ASSERT_TRUE(login({}));
    int tag = 0;
    EXPECT_EQ(start(DevEvent::TalkToChannel, {{"channel", 0}, {"talk mode", "full duplex"}, {"audio format", "aac lc"}},
                    &tag),
              nullptr);
    void* t = start(DevEvent::TalkToChannel, {{"disable record", true}}, &tag);
    EXPECT_NE(t, nullptr);
    ASSERT_TRUE(sim.waitFor("talk-open", 1, 10000));
    sdkwtest::waitUntil([] { return false; }, 500);
    EXPECT_EQ(sim.count("talk-refused"), 0);
    EXPECT_TRUE(textsOf(DevEvent::TalkToChannel, &tag).empty());
    _Stream_Params_ sp;
    sp.owner = &owner;
    sp.json = "not json";
    EXPECT_EQ(dev->startTalkToDev(sp), nullptr);
    dev->stopTalk(t);
}

// The output of one bv-devctl run against the simulator, and its exit code.
int RunDevCtl(const QStringList& args, QByteArray& out)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(bvtest::toolsDir() + "/bv-devctl", args);
    if (!p.waitForFinished(bvtest::scaledMs(60000)))
        return -1;
    out = p.readAllStandardOutput();
    return p.exitCode();
}

// bv-devctl downloads a day's recordings one after the other with their progress, and talks
// from a tone with its levels for the time asked.
TEST_F(SimDownloadTalk, DevCtlDownloadsAndTalks)
{
    ASSERT_TRUE(sim.start(kRecordings + QStringList{"--download-speed", "4"}));
    const QString port = QString::number(sim.port());
    QByteArray out;
    ASSERT_EQ(RunDevCtl({"download", "--port", port, "--day", "2024-5-1", "--out", dir.path(), "--format", "mp4"}, out),
              0)
        << out.toStdString();
    EXPECT_EQ(out.count("\nrecording "), 3) << out.toStdString();
    EXPECT_EQ(out.count("\nok\n"), 3) << out.toStdString();
    EXPECT_EQ(out.count("\npercent 100\nok\n"), 3) << "every download ends at 100 %" << out.toStdString();
    EXPECT_EQ(out.count("\nclose\n"), 3) << out.toStdString();
    EXPECT_EQ(bvtest::probeVideoFrames(dir.path() + "/recording_3.mp4"), 100);

    ASSERT_EQ(RunDevCtl({"talk", "--port", port, "--tone", "--levels", "--seconds", "2"}, out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("talking\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("level record ")) << out.toStdString();
    EXPECT_TRUE(out.contains("\nstopped\n")) << out.toStdString();
    EXPECT_GE(sim.count("talk-frame"), 4);
}

// bv-devctl --protocol http logs in through the device's HTTP API and downloads a recording
// as it does over the private protocol, also when the device breaks the connection three times,
// each restart sending again only frames already written before it breaks.
TEST_F(SimDownloadTalk, DevCtlDownloadsOverTheHttpApi)
{
    const QList<QStringList> faults{{}, {"--span-drop-after", "5", "--stream-drop-count", "3"}};
    for (const QStringList& fault : faults) {
        SCOPED_TRACE(fault.join(' ').toStdString());
        bvtest::DevSim device;
        ASSERT_TRUE(device.start(kRecordings + QStringList{"--http-port", "0", "--http-api", "on"} + fault));
        const int port = bvtest::simSidePort(device, "http");
        ASSERT_GT(port, 0);
        QTemporaryDir outDir;
        QByteArray out;
        ASSERT_EQ(RunDevCtl({"download", "--port", QString::number(port), "--protocol", "http", "--day", "2024-5-1",
                             "--begin", "10:00:00", "--end", "10:00:04", "--out", outDir.path(), "--format", "mp4"},
                            out),
                  0)
            << out.toStdString();
        EXPECT_TRUE(out.contains("\nok\n")) << out.toStdString();
        EXPECT_GE(device.count("http-api"), 1);
        EXPECT_EQ(device.count("mptg-drop"), fault.isEmpty() ? 0 : 3);
        const QStringList files = QDir(outDir.path()).entryList({"*.mp4"}, QDir::Files);
        ASSERT_EQ(files.size(), 1) << out.toStdString();
        EXPECT_EQ(bvtest::probeVideoFrames(outDir.path() + "/" + files.first()), 100);
        if (fault.isEmpty()) {
            EXPECT_EQ(RunDevCtl({"watch", "--port", QString::number(port), "--protocol", "ftp"}, out), 1);
        }
    }
}

// Without a microphone a talk that would capture one fails, and the talk channel it opened is
// closed again; one that takes the caller's audio still starts.
TEST_F(SimDownloadTalk, NoMicrophoneFailsTheStart)
{
    ASSERT_TRUE(login({}));
    qputenv("BV_AUDIO_DEVICE", "no-such-device");
    int tag = 0;
    void* s = start(DevEvent::TalkToDevice, {{"talk mode", "full duplex"}}, &tag);
    qunsetenv("BV_AUDIO_DEVICE");
    EXPECT_EQ(s, nullptr);
    void* t = start(DevEvent::TalkToDevice, {{"talk mode", "full duplex"}, {"disable record", true}}, &tag);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(sim.waitFor("talk-open", 1, 10000));
    sdkwtest::waitUntil([] { return false; }, 500);
    EXPECT_EQ(sim.count("talk-refused"), 0);
    EXPECT_TRUE(textsOf(DevEvent::TalkToDevice, &tag).empty());
    dev->stopTalk(t);
}

// The talk request's tables: modes, audio formats and the level text.
TEST(TalkRequest, ModesFormatsAndLevels)
{
    struct ModeCase
    {
        const char* text;
        uint8_t channelTalk, fullDuplex, analogAudio;
        bool full;
    };
    const ModeCase modes[] = {{"half duplex", 1, 0, 0, false}, {"full duplex", 1, 1, 0, true},
                              {"old mode", 0, 0, 0, true},     {"analogue audio", 0, 0, 1, true},
                              {"Full Duplex", 1, 0, 0, false}, {"", 1, 0, 0, false}};
    for (const ModeCase& c : modes) {
        const talk::Mode m = talk::mode_of(c.text);
        EXPECT_EQ(m.channelTalk, c.channelTalk) << c.text;
        EXPECT_EQ(m.fullDuplex, c.fullDuplex) << c.text;
        EXPECT_EQ(m.analogAudio, c.analogAudio) << c.text;
        EXPECT_EQ(m.full, c.full) << c.text;
    }
    EXPECT_EQ(talk::audio_format_of("aac lc"), 10);
    EXPECT_EQ(talk::audio_format_of("AAC LC"), 1);
    EXPECT_EQ(talk::audio_format_of("g726 asf"), 38);
    EXPECT_EQ(talk::audio_format_of(""), 1);
    EXPECT_EQ(talk::level_text(12, 40), R"({"record db": 12, "play db": 40})");
}

// The expected size of a by-time download over the stored list: shares by time for recordings
// the span cuts, whole sizes inside it and for recordings without length, nothing outside.
TEST(DownloadEstimate, SharesOfTheStoredRecordings)
{
    auto rec = [](int h1, int m1, int h2, int m2, uint32_t size) {
        RecordDetailRsp r {};
        r.length = sizeof r;
        r.start = BvNetDateTime {2024, 5, 1, uint8_t(h1), uint8_t(m1), 0, 0};
        r.end = BvNetDateTime {2024, 5, 1, uint8_t(h2), uint8_t(m2), 0, 0};
        r.fileSize = size;
        return r;
    };
    const int64_t base = 1714557600;  // 2024-05-01 10:00:00
    const int64_t m = base + 15 * 60, l = base + 45 * 60;
    struct Case
    {
        const char* what;
        std::vector<RecordDetailRsp> list;
        uint64_t expected;
    };
    const Case cases[] = {
        {"half of an hour", {rec(10, 0, 11, 0, 3600000)}, 1800000},
        {"plus one inside", {rec(10, 0, 11, 0, 3600000), rec(10, 20, 10, 40, 1000)}, 1801000},
        {"outside", {rec(9, 0, 10, 0, 5000), rec(11, 0, 12, 0, 5000)}, 0},
        {"no length at the edge", {rec(10, 15, 10, 15, 700)}, 700},
    };
    for (const Case& c : cases) {
        detail_info slot("127.0.0.1", 6000, 0);
        std::vector<uint32_t> indexes;
        ASSERT_TRUE(slot.store(reinterpret_cast<const uint8_t*>(c.list.data()), int(c.list.size()),
                               sizeof(RecordDetailRsp), 0, indexes))
            << c.what;
        EXPECT_EQ(slot.estimate_size(1, m, l), c.expected) << c.what;
        download_descriptor d;
        ASSERT_TRUE(slot.descriptor(indexes[0], d)) << c.what;
        EXPECT_EQ(d.format, 1);
        EXPECT_EQ(d.old_record.fileSize, c.list[0].fileSize);
    }
}

// A log-out while a remote playback, a local playback, a download and a talk all run: the
// release of the play library and the network SDK, as the main window's end does it, comes back
// within 5 s with every pool worker joined.
TEST_F(SimDownloadTalk, ReleaseWithEverySessionKindRunningEndsWithinFiveSeconds)
{
    ASSERT_TRUE(login({"--record-dates", "2024-05-01", "--record-spans", "10:00:00+600", "--playback-speed", "1",
                       "--download-speed", "1"}));
    BvRenderView remoteView, localView;
    remoteView.setViewSize(160, 120);
    localView.setViewSize(160, 120);
    const QByteArray playJson =
        R"({"channel": 0, "record type": 255, "begin time": "2024-5-1 10:0:0", "end time": "2024-5-1 10:9:59"})";
    void* remote = sdkwtest::startRemoteIn(dev, &owner, playJson.constData(), remoteView.playWindow());
    ASSERT_NE(remote, nullptr);
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return remoteView.framesDrawn() >= 5; }));
    // The local playback plays what the remote one recorded.
    const std::string local = dir.filePath("local.bf").toStdString();
    ASSERT_EQ(bv_start_record(remote, ("{\"file name\": \"" + local + "\"}").c_str()), 0);
    const quint64 drawn = remoteView.framesDrawn();
    // Past the next key frame, where the file begins, and a second more.
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return remoteView.framesDrawn() >= drawn + 60; }));
    ASSERT_EQ(bv_stop_record(remote), 0);
    // The file is readable once its writer has closed it.
    int readable = -1;
    ASSERT_TRUE(sdkwtest::waitUntil([&] {
        char span[256];
        readable = bv_get_file_time(local.c_str(), span, sizeof span);
        return readable == 0;
    })) << readable;
    const std::string localJson = "{\"file name\": \"" + local + "\"}";
    _Stream_Params_ lp;
    lp.owner = &owner;
    lp.json = localJson.c_str();
    lp.window = localView.playWindow();
    void* localPlay = devBase::startLocalPlay(VendorBrevanto, 1036, lp);  // the local playback page's event
    ASSERT_NE(localPlay, nullptr);
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return localView.framesDrawn() >= 3; }));

    int downloadTag = 0, talkTag = 0;
    const std::vector<uint32_t> indexes = dayIndexes();
    ASSERT_FALSE(indexes.empty());
    void* download = start(DevEvent::DownloadByTime,
                           {{"channel", 0}, {"index", double(indexes[0])}, {"file name", dir.filePath("span.bf")},
                            {"begin time", "2024-5-1 10:0:0"}, {"end time", "2024-5-1 10:9:0"}},
                           &downloadTag);
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(waitStatus(DevEvent::DownloadByTime, &downloadTag, "download percent"));
    void* talk = start(DevEvent::TalkToDevice, {{"talk mode", "full duplex"}, {"disable record", true}}, &talkTag);
    ASSERT_NE(talk, nullptr);
    ASSERT_TRUE(sim.waitFor("talk-open", 1, 10000));
    EXPECT_FALSE(waitStatus(DevEvent::DownloadByTime, &downloadTag, "download close", 0)) << "still downloading";

    bvtest::expectReleaseEndsEverySession([] {
        BvPlayDeinitPlayLib();
        BvNetRelease();
    });
    // The libraries start again for the tests after this one; the late stops find nothing.
    BvNetInit();
    BvPlayInitPlayLib(4, 0, nullptr);
    dev->stopTalk(talk);
    dev->stopDownload(download);
    devBase::stopLocalPlay(VendorBrevanto, localPlay);
    dev->stopRemotePlay(remote);
}

}  // namespace transfer_sim
