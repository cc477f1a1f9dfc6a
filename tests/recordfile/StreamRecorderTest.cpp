// Local recording of a stream: files by extension, switch and split at key frames, cover
// pictures, a write failure that ends the recording with a message, and a kill that keeps what
// the recording showed as written, and the disk budget that holds a volume's reserve where the
// recordings' bytes are written.
#include "RecordFileTestSupport.h"

#include "BvPlay/BvPlay.h"
#include "BvPlay/PlayInstance/StreamRecorder.h"
#include "Common/RecordFile/DiskBudget.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <QDirIterator>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rectest;

namespace {
const __BV_FRAME_S__ *head(const Record &r) { return reinterpret_cast<const __BV_FRAME_S__ *>(r.data()); }

size_t videoFramesIn(const std::string &path)
{
    auto f = CreateRecordFileByName(path.c_str());
    if (!f || f->Open(path.c_str(), true, nullptr, true, nullptr) != 0)
        return 0;
    size_t n = 0;
    for (const Record &r : readAll(*f))
        n += typeOf(r) != 'A';
    return n;
}
}  // namespace

TEST(StreamRecorder, RecordsEachFormatStartingAtAKeyFrameWithCover)
{
    BvPlayInitPlayLib(4, 0, nullptr);
    const Clip &clip = videoClip("h264");
    for (const char *ext : {"bf", "avi", "mp4"}) {
        const std::string dir = tempDir();
        const std::string path = dir + "/live." + ext;
        CStreamRecorder rec;
        ASSERT_EQ(0, rec.Start(path.c_str(), (dir + "/cover.bmp").c_str(), 0, nullptr));
        // The stream is joined in the middle of a group of pictures.
        for (size_t i = 10; i < clip.frames.size(); ++i)
            rec.WriteFrame(head(clip.frames[i]), int(clip.frames[i].size()));
        unsigned long long first = 0, last = 0;
        ASSERT_EQ(0, rec.Stop(first, last));
        EXPECT_EQ(timeOf(clip.frames[25]), first) << ext;
        EXPECT_EQ(35u, videoFramesIn(path)) << ext;
        QFile cover(QString::fromStdString(dir + "/cover.bmp"));
        ASSERT_TRUE(cover.open(QIODevice::ReadOnly)) << ext;
        EXPECT_EQ(54 + 320 * 240 * 3, cover.size());
    }
    CStreamRecorder none;
    EXPECT_EQ(-1, none.Start((tempDir() + "/noextension").c_str(), nullptr, 0, nullptr));
}

// The writer is woken only for a full batch while frames come: a frame with none after it still
// reaches the file after the gather wait, whether the writer waited for a batch or idled.
TEST(StreamRecorder, AFrameWithNoneAfterItReachesTheFile)
{
    const Clip &clip = videoClip("h264");
    ASSERT_EQ('I', typeOf(clip.frames[0]));
    const std::string path = tempDir() + "/lone.mp4";
    CStreamRecorder rec;
    ASSERT_EQ(0, rec.Start(path.c_str(), nullptr, 0, nullptr));
    for (size_t i = 0; i < 6; ++i) {
        rec.WriteFrame(head(clip.frames[i]), int(clip.frames[i].size()));
        unsigned long long first = 0, last = 0;
        for (int poll = 0; poll < 5000 && !(rec.TimeRange(first, last) && last >= timeOf(clip.frames[i])); ++poll)
            usleep(1000);
        ASSERT_EQ(timeOf(clip.frames[i]), last) << i;
    }
    unsigned long long first = 0, last = 0;
    ASSERT_EQ(0, rec.Stop(first, last));
    EXPECT_EQ(6u, videoFramesIn(path));
}

// A file begins with an 'I' frame that arrived after it was asked for. A 'V' key frame needs an
// older 'I' frame, whose time would become the file's (and its row's) start: a file asked for
// before a 'V' frame begins at the next 'I' frame instead, at the start, a switch and a split alike.
TEST(StreamRecorder, AFileBeginsAtAKeyFrameOfItsOwnNeverAtAnOlderOne)
{
    const Clip &clip = videoClip("h264");
    ASSERT_EQ('I', typeOf(clip.frames[25]));
    ASSERT_EQ('I', typeOf(clip.frames[50]));
    std::vector<Record> frames(clip.frames.begin(), clip.frames.end());
    frames[25][4] = 'V';  // a refresh key frame that refers back to frame 0
    const auto firstTime = [](const std::string &path) {
        auto f = CreateRecordFileByName(path.c_str());
        unsigned long long a = 0, b = 0;
        if (f && f->Open(path.c_str(), true, nullptr, true, nullptr) == 0)
            f->GetTimeRange(a, b);
        return uint64_t(a);
    };
    // Joined after frame 0: the first key frame is the 'V' one.
    {
        const std::string dir = tempDir();
        CStreamRecorder rec;
        ASSERT_EQ(0, rec.Start((dir + "/a.mp4").c_str(), nullptr, 0, nullptr));
        for (size_t i = 1; i < frames.size(); ++i)
            rec.WriteFrame(head(frames[i]), int(frames[i].size()));
        unsigned long long first = 0, last = 0;
        rec.Stop(first, last);
        EXPECT_EQ(timeOf(frames[50]), first);
        EXPECT_EQ(10u, videoFramesIn(dir + "/a.mp4"));
    }
    // A switch asked for before the 'V' frame: the first file goes on to the next 'I' frame.
    {
        const std::string dir = tempDir();
        CStreamRecorder rec;
        ASSERT_EQ(0, rec.Start((dir + "/a.mp4").c_str(), nullptr, 0, nullptr));
        for (size_t i = 0; i < 20; ++i)
            rec.WriteFrame(head(frames[i]), int(frames[i].size()));
        ASSERT_EQ(0, rec.Switch((dir + "/b.mp4").c_str()));
        for (size_t i = 20; i < frames.size(); ++i)
            rec.WriteFrame(head(frames[i]), int(frames[i].size()));
        unsigned long long first = 0, last = 0;
        rec.Stop(first, last);
        EXPECT_EQ(50u, videoFramesIn(dir + "/a.mp4"));
        EXPECT_EQ(10u, videoFramesIn(dir + "/b.mp4"));
        EXPECT_EQ(timeOf(frames[50]), firstTime(dir + "/b.mp4"));
    }
}

TEST(StreamRecorder, SwitchTakesEffectAtTheNextKeyFrame)
{
    const Clip &clip = videoClip("h264");
    const std::string dir = tempDir();
    CStreamRecorder rec;
    ASSERT_EQ(0, rec.Start((dir + "/a.bf").c_str(), nullptr, 0, nullptr));
    for (size_t i = 0; i < 30; ++i)
        rec.WriteFrame(head(clip.frames[i]), int(clip.frames[i].size()));
    EXPECT_EQ(0, rec.Switch((dir + "/b.mp4").c_str()));
    EXPECT_EQ(-1, rec.Switch((dir + "/c.mp4").c_str()));
    for (size_t i = 30; i < 60; ++i)
        rec.WriteFrame(head(clip.frames[i]), int(clip.frames[i].size()));
    unsigned long long first = 0, last = 0;
    rec.Stop(first, last);
    EXPECT_EQ(50u, videoFramesIn(dir + "/a.bf"));  // the 'P' frames before the key frame stay
    EXPECT_EQ(10u, videoFramesIn(dir + "/b.mp4"));
}

TEST(StreamRecorder, SplitBySizeNamesFilesByTheKeyFrameTime)
{
    const Clip &clip = videoClip("h264");
    const std::string dir = tempDir();
    CStreamRecorder rec;
    ASSERT_EQ(0, rec.Start((dir + "/s.avi").c_str(), nullptr, 1, nullptr));
    // About 30 KB a group: repeated with later times the stream passes 1 MiB several times.
    uint64_t shift = 0;
    for (int round = 0; round < 40; ++round, shift += 2400000) {
        for (const Record &r : clip.frames) {
            Record c = r;
            const uint64_t t = timeOf(r) + shift;
            for (int i = 0; i < 8; ++i)
                c[16 + i] = uint8_t(t >> (8 * i));
            rec.WriteFrame(head(c), int(c.size()));
        }
    }
    unsigned long long first = 0, last = 0;
    rec.Stop(first, last);
    const QStringList files = QDir(QString::fromStdString(dir)).entryList({"s_*.avi"});
    EXPECT_FALSE(files.isEmpty());
    for (const QString &f : files)
        EXPECT_TRUE(QRegularExpression("^s_\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}\\.avi$").match(f).hasMatch()) << f.toStdString();
}

TEST(StreamRecorder, WriteFailureEndsTheRecordingWithAMessage)
{
    const Clip &clip = videoClip("h264");
    const std::string path = tempDir() + "/limited.bf";
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl {100 * 1024, 100 * 1024};
        setrlimit(RLIMIT_FSIZE, &rl);
        CStreamRecorder rec;
        std::atomic<int> failures {0};  // counted on the recorder's writer thread
        rec.SetMessageCallback([&failures](unsigned m) { failures += m == 32; });
        if (rec.Start(path.c_str(), nullptr, 0, nullptr) != 0)
            _exit(3);
        for (int round = 0; round < 10; ++round)
            for (const Record &r : clip.frames)
                rec.WriteFrame(head(r), int(r.size()));
        // The writer meets the limit on its own time; it ends the recording before it tells.
        for (int i = 0; i < 1000 && failures == 0; ++i)
            usleep(10000);
        const bool ended = !rec.recording();
        unsigned long long first = 0, last = 0;
        rec.Stop(first, last);  // no message may follow the first
        _exit(failures == 1 && ended ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_GT(videoFramesIn(path), 0u);  // what was written before is readable
}

namespace {
// What the files under dir take of their disk (allocated blocks: reservations ahead count).
int64_t takenUnder(const std::string &dir)
{
    int64_t bytes = 0;
    QDirIterator it(QString::fromStdString(dir), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat st {};
        if (::stat(QFile::encodeName(it.next()).constData(), &st) == 0)
            bytes += int64_t(st.st_blocks) * 512;
    }
    return bytes;
}
}  // namespace

// A folder with a disk budget, as the disk check keeps for its save path: a "volume" of its own
// whose free space is what its files leave of its size, read from the file system. Writers of
// every format, one or two of them sharing the volume (a scheduled and an alarm recording), are
// handed a backlog at once, as a resume hands them what waited: free space never falls under
// the reserve, nothing fails (no message 31 or 32), the frames that did not fit in the queue
// meanwhile are dropped and counted, and once room is made the same files go on and end
// readable.
TEST(StreamRecorder, TheDiskBudgetHoldsTheReserveWhereTheBytesAreWritten)
{
    BvPlayInitPlayLib(4, 0, nullptr);
    const Clip &clip = videoClip("h264");
    constexpr int64_t kReserve = int64_t(1) << 20;
    const struct
    {
        const char *ext;
        int writers;
    } cases[] = {{"bf", 1}, {"avi", 1}, {"mp4", 1}, {"mp4", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ext << ", " << c.writers << " writers");
        const std::string dir = tempDir();
        std::atomic<int64_t> size{kReserve + CDiskBudget::kSlackBytes + (int64_t(48) << 10)};
        const auto freeNow = [&] { return size - takenUnder(dir); };
        auto budget = std::make_shared<CDiskBudget>();
        budget->freeBytes = [&](const std::string &) { return freeNow(); };
        budget->SetVolume(dir, kReserve);
        CDiskBudget::Register(budget);
        std::atomic<int64_t> lowest{freeNow()};
        std::atomic<bool> sampling{true};
        std::thread sampler([&] {
            while (sampling) {
                lowest = std::min<int64_t>(lowest, freeNow());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        std::atomic<int> messages{0};
        std::vector<std::unique_ptr<CStreamRecorder>> recs;
        std::vector<std::string> paths;
        for (int i = 0; i < c.writers; ++i) {
            recs.push_back(std::make_unique<CStreamRecorder>());
            recs.back()->SetMessageCallback([&messages](unsigned) { ++messages; });
            recs.back()->SetQueueLimits(200, size_t(2) << 20);
            paths.push_back(dir + "/live" + std::to_string(i) + "." + c.ext);
            ASSERT_EQ(0, recs.back()->Start(paths.back().c_str(), nullptr, 0, nullptr));
        }
        // A backlog far larger than the room, faster than a live stream (a frame a millisecond).
        const auto feed = [&](int rounds) {
            for (int round = 0; round < rounds; ++round)
                for (const Record &r : clip.frames) {
                    for (auto &rec : recs)
                        rec->WriteFrame(head(r), int(r.size()));
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
        };
        feed(8);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        const int64_t lowestBeforeRoom = lowest;
        size_t dropped = 0;
        for (auto &rec : recs)
            dropped += rec->droppedFrames();
        EXPECT_GT(budget->Refusals(), 0) << "the backlog fitted: no test of the reserve";
        // Room made: the writers go on in the same files.
        const int64_t before = takenUnder(dir);
        size += int64_t(64) << 20;
        budget->Measure();
        feed(2);
        const bool wentOn = [&] {
            for (int i = 0; i < 300 && takenUnder(dir) <= before + (int64_t(64) << 10); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return takenUnder(dir) > before + (int64_t(64) << 10);
        }();
        for (auto &rec : recs) {
            unsigned long long first = 0, last = 0;
            rec->Stop(first, last);
        }
        sampling = false;
        sampler.join();
        CDiskBudget::Unregister(budget.get());
        std::printf("disk budget, %s, %d writers: lowest free %lld KiB over a reserve of %lld KiB before room was "
                    "made, %zu frames dropped meanwhile, %d messages\n",
                    c.ext, c.writers, static_cast<long long>(lowestBeforeRoom >> 10),
                    static_cast<long long>(kReserve >> 10), dropped, int(messages));
        EXPECT_GE(lowestBeforeRoom, kReserve) << "written into the reserve";
        EXPECT_GT(dropped, 0u) << "a queue full while waiting for room drops its oldest frames";
        EXPECT_EQ(0, messages) << "a write the budget could not hold failed instead of waiting";
        EXPECT_TRUE(wentOn) << "nothing written once room was made";
        for (const std::string &p : paths) {
            EXPECT_GT(videoFramesIn(p), 0u) << p;
            EXPECT_FALSE(QFile::exists(QString::fromStdString(p + ".rix"))) << "did not end whole";
        }
    }
}

// The writer hands each batch to the system before it shows the batch in the time range: a
// process killed then leaves every frame the range had reached, in each format.
TEST(StreamRecorder, AKilledRecordingKeepsEveryFrameItsTimeRangeShowed)
{
    const Clip &clip = videoClip("h264");
    for (const char *ext : {"bf", "avi", "mp4"}) {
        const std::string path = tempDir() + "/killed." + ext;
        // A .bf file's range moves at key frames (the last at frame 50), the others' at every frame.
        const uint64_t target = timeOf(clip.frames[std::string(ext) == "bf" ? 50 : 59]);
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            CStreamRecorder rec;
            if (rec.Start(path.c_str(), nullptr, 0, nullptr) != 0)
                _exit(3);
            for (const Record &r : clip.frames)
                rec.WriteFrame(head(r), int(r.size()));
            unsigned long long first = 0, last = 0;
            for (int i = 0; i < 5000 && !(rec.TimeRange(first, last) && last >= target); ++i)
                usleep(1000);
            if (write(fds[1], &last, sizeof last) != ssize_t(sizeof last))
                _exit(4);
            raise(SIGKILL);
        }
        close(fds[1]);
        unsigned long long shown = 0;
        const ssize_t got = read(fds[0], &shown, sizeof shown);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << ext;
        ASSERT_EQ(ssize_t(sizeof shown), got) << ext;
        ASSERT_GE(shown, target) << ext;
        size_t expected = 0;
        for (const Record &r : clip.frames)
            expected += typeOf(r) != 'A' && timeOf(r) <= shown;
        EXPECT_GE(videoFramesIn(path), expected) << ext;
    }
}
