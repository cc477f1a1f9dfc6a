// Local recording through its writer thread: a disk that blocks, fills up or fails ends only
// the recording, with its message, while the pictures go on; the file the writer produces is
// the one the frames make when written in place.
#include "BvPlay/BvPlay.h"
#include "BvPlay/PlayInstance/NetStreamPlay.h"
#include "BvRenderView.h"
#include "ClipFixture.h"
#include "Common/RecordFile/BaseRecordFile.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A stream instance whose recorder's queue limits a test can set.
class RecordingStream : public CNetStreamPlay
{
public:
    CStreamRecorder& recorder() { return m_recording.recorder(); }
};

struct Messages
{
    std::mutex m;
    std::vector<unsigned> list;
    static void on(unsigned message, void* user)
    {
        auto* self = static_cast<Messages*>(user);
        std::lock_guard<std::mutex> lock(self->m);
        self->list.push_back(message);
    }
    size_t count(unsigned message)
    {
        std::lock_guard<std::mutex> lock(m);
        return size_t(std::count(list.begin(), list.end(), message));
    }
    size_t size()
    {
        std::lock_guard<std::mutex> lock(m);
        return list.size();
    }
};

struct Shown
{
    std::atomic<int> distinct {0};
    uint32_t last = 0xFFFFFFFFu;
    static int before(__BV_PICTURE_S__* pic, void* user, std::vector<_CAPTURE_PICTURE_INFO_*>*)
    {
        auto* self = static_cast<Shown*>(user);
        if (pic->head.frameNo != self->last) {
            self->last = pic->head.frameNo;
            ++self->distinct;
        }
        return 1;
    }
};

const std::vector<bvclip::ClipFrame>& clip60() { return playtest::clip("h264", 320, 240, 25, 60); }

// A playing instance drawing into an offscreen view, counting the distinct pictures shown.
struct Playing
{
    BvRenderView view;
    RecordingStream stream;
    Messages messages;
    Shown shown;
    Playing()
    {
        view.setViewSize(160, 120);
        stream.SetPlayWnd(view.playWindow());
        stream.SetCallbackMessageEx(&Messages::on, &messages);
        ManyCallbacksParam cbs {};
        cbs.user = &shown;
        cbs.beforeDisplay = &Shown::before;
        stream.RegisterManyCallbacks(&cbs);
        stream.StartPlay();
    }
    ~Playing() { stream.StopPlay(); }
    void feed(size_t from, size_t to)
    {
        const auto& frames = clip60();
        for (size_t i = from; i < to && i < frames.size(); ++i) {
            stream.InputNetFrame(frames[i].head(), frames[i].size());
            // Live pace, a little quicker: the pictures must keep up with the input.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

int startRecording(CNetStreamPlay& s, const std::string& path)
{
    BVFILE_INFO info {};
    info.recordPath = path.c_str();
    return s.StartlocalrecordFile(&info);
}

std::vector<uint8_t> fileBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    return std::vector<uint8_t>(b.begin(), b.end());
}

// Every record of a file as read back.
std::vector<std::vector<uint8_t>> recordsOf(const std::string& path)
{
    std::vector<std::vector<uint8_t>> out;
    auto file = CreateRecordFileByName(path.c_str());
    if (!file || file->Open(path.c_str(), true, nullptr, true, nullptr) != 0)
        return out;
    std::vector<uint8_t> buf(1 << 21);
    for (;;) {
        int size = int(buf.size());
        if (file->ReadFrame(buf.data(), size) != 0)
            break;
        out.emplace_back(buf.begin(), buf.begin() + size);
    }
    return out;
}

}  // namespace

class RecordingQueue : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvPlayInitPlayLib(4, 0, nullptr); }
    void SetUp() override { ASSERT_EQ(60u, clip60().size()); }
    QTemporaryDir dir;
};

// The disk takes nothing (a pipe nobody reads): the receive path never waits for it, the
// queue fills, the recording ends with message 32 once and every picture is still shown.
TEST_F(RecordingQueue, ADiskThatBlocksFillsTheQueueAndEndsOnlyTheRecording)
{
    const std::string path = dir.path().toStdString() + "/blocked.bf";
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    Playing p;
    p.stream.recorder().SetQueueLimits(20, 1 << 20);
    ASSERT_EQ(0, startRecording(p.stream, path));
    p.feed(0, 60);
    EXPECT_TRUE(bvtest::waitUntil([&] { return p.shown.distinct >= 60; }, 10000)) << p.shown.distinct;
    EXPECT_EQ(1u, p.messages.count(32));
    EXPECT_EQ(0u, p.messages.count(31));
    EXPECT_FALSE(p.stream.recorder().recording());
    EXPECT_EQ(32u, p.stream.recorder().endStatus());

    // The disk comes back: the writer puts what was queued into the file and the stop returns.
    std::vector<uint8_t> written;
    std::thread reader([&] {
        const int fd = ::open(path.c_str(), O_RDONLY);
        uint8_t buf[65536];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;)
            written.insert(written.end(), buf, buf + n);
        if (fd >= 0)
            ::close(fd);
    });
    unsigned long long first = 0, last = 0;
    EXPECT_EQ(0, p.stream.StopLocalRecord(first, last));
    reader.join();
    size_t frameBytes = 0;
    for (size_t i = 0; i < 20; ++i)
        frameBytes += clip60()[i].size();
    EXPECT_GT(written.size(), frameBytes);  // the 20 frames queued before the limit, and the heads
    EXPECT_EQ(1u, p.messages.count(32));
}

// The disk refuses the file or fails in the middle: the recording ends with its message (31,
// 32), once, and the pictures go on.
TEST_F(RecordingQueue, AFailingDiskEndsOnlyTheRecordingWithItsMessage)
{
    struct Case
    {
        const char* name;
        unsigned message;
    };
    for (const Case& c : {Case {"open fails", 31}, Case {"write fails", 32}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path().toStdString() + "/" + (c.message == 31 ? "full" : "limited") + ".bf";
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        if (c.message == 31) {
            ASSERT_EQ(0, symlink("/dev/full", path.c_str()));
        } else {
            // Files of this process stop growing at 50 KB: the writer's next frame fails.
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit small {50 * 1024, saved.rlim_max};
            setrlimit(RLIMIT_FSIZE, &small);
        }
        {
            Playing p;
            ASSERT_EQ(0, startRecording(p.stream, path));
            for (int round = 0; round < 3; ++round) {
                p.feed(0, 60);  // the same frames again: only the view notices, and draws them
            }
            EXPECT_TRUE(bvtest::waitUntil([&] { return !p.stream.recorder().recording(); }, 10000));
            EXPECT_TRUE(bvtest::waitUntil([&] { return p.shown.distinct >= 60; }, 10000)) << p.shown.distinct;
            EXPECT_EQ(1u, p.messages.count(c.message));
            EXPECT_EQ(1u, p.messages.size());
            unsigned long long first = 0, last = 0;
            EXPECT_EQ(0, p.stream.StopLocalRecord(first, last));
        }
        setrlimit(RLIMIT_FSIZE, &saved);
    }
}

// Written by the recording's thread or in place with the record-file writer: the same bytes,
// and every frame reads back unchanged.
TEST_F(RecordingQueue, TheWriterThreadProducesTheFileOfAnInPlaceWrite)
{
    const auto& frames = clip60();
    for (const char* ext : {"bf", "avi", "mp4"}) {
        SCOPED_TRACE(ext);
        const std::string viaWriter = dir.path().toStdString() + "/writer." + ext;
        const std::string inPlace = dir.path().toStdString() + "/inplace." + ext;
        {
            CStreamRecorder rec;
            ASSERT_EQ(0, rec.Start(viaWriter.c_str(), nullptr, 0, nullptr));
            for (const auto& f : frames)
                rec.WriteFrame(f.head(), f.size());
            unsigned long long first = 0, last = 0;
            rec.Stop(first, last);
            EXPECT_EQ(0u, rec.endStatus());
        }
        {
            auto file = CreateRecordFileByName(inPlace.c_str());
            ASSERT_TRUE(file);
            ASSERT_EQ(0, file->Open(inPlace.c_str(), false, nullptr, false, nullptr));
            for (const auto& f : frames) {
                int n = f.size();
                ASSERT_GE(write_standard_frame(file.get(), f.head(), n), 0);
            }
            file->Close();
        }
        if (std::string(ext) == "bf") {
            EXPECT_EQ(fileBytes(inPlace), fileBytes(viaWriter));
        }
        const std::vector<std::vector<uint8_t>> expected = recordsOf(inPlace);
        EXPECT_EQ(frames.size(), expected.size());
        EXPECT_TRUE(expected == recordsOf(viaWriter));
    }
}
