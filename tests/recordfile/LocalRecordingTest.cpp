// Local recording of a playing stream instance through the play library's functions: the
// files of every format play back with every frame, switches wait for a key frame, and
// frames that were already queued reach the file first.
#include "NullRenderTarget.h"
#include "RecordFileTestSupport.h"
#include "common/TestSupport.h"

#include "BvPlay/BvPlay.h"
#include "BvPlay/BvPlayFile.h"
#include "BvPlay/PlayInstance/LocalFilePlay.h"
#include "Common/DebugLog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <cstdio>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace rectest;

// Messages of the recording instance and pictures of the playback instance. A global name: the
// fixture holds it, and unity builds reject anonymous types in its fields.
struct RecordingEvents
{
    // Guards both vectors, which are filled by callbacks and read by the test.
    std::mutex mutex;
    std::condition_variable cv;
    // Messages of every kind are kept, so a test can wait for the end of playback, 11, as well as
    // check that 31 or 32 did not come.
    std::vector<unsigned> messages;
    std::vector<unsigned long long> pictureTimes;

    static void onMessage(unsigned message, void *user)
    {
        auto *e = static_cast<RecordingEvents *>(user);
        std::lock_guard<std::mutex> lock(e->mutex);
        e->messages.push_back(message);
        e->cv.notify_all();
    }
    static void onPicture(void *, int, unsigned long long time, void *user)
    {
        auto *e = static_cast<RecordingEvents *>(user);
        std::lock_guard<std::mutex> lock(e->mutex);
        e->pictureTimes.push_back(time);
        e->cv.notify_all();
    }
    // Takes the mutex itself, so it must not be called from a waitFor predicate, which already
    // runs with that mutex held. playBack counts in messages directly for that reason.
    size_t count(unsigned message)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return size_t(std::count(messages.begin(), messages.end(), message));
    }
    template <typename Pred> bool waitFor(Pred pred, int seconds = 30)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(seconds), [&] { return pred(*this); });
    }
};

namespace {

// For conditions that no callback announces, such as the length of the queue or the time shown.
// The helper takes milliseconds, so the default of 30 becomes 30000.
bool waitUntil(const std::function<bool()> &cond, int seconds = 30)
{
    return bvtest::waitUntil(cond, seconds * 1000);
}

// Reads the file through the record-file class, without a player, so it shows what was stored and
// not what can be decoded. A file that does not open gives an empty vector, which the callers'
// size checks turn into a failure.
std::vector<uint64_t> recordedVideoTimes(const std::string &path)
{
    std::vector<uint64_t> times;
    auto f = CreateRecordFileByName(path.c_str());
    if (!f || f->Open(path.c_str(), true, nullptr, true, nullptr) != 0)
        return times;
    for (const Record &r : readAll(*f))
        if (typeOf(r) != 'A')
            times.push_back(timeOf(r));
    return times;
}

}  // namespace

class LocalRecording : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BvPlayInitPlayLib(4, 0, nullptr);
        BvPlayRegisterRenderView(&target);
        // The tests address frames by fixed numbers up to 59; a clip of another length would make
        // those numbers meaningless, so the test body is not run then.
        ASSERT_EQ(60u, clip().frames.size());
    }
    // Runs even when a test returns early from a failed ASSERT, so instances are destroyed here
    // and not in the tests. They go before the view is unregistered, because they draw on it.
    void TearDown() override
    {
        for (BVPLAY_HANDLE h : handles)
            BvPlayDestroyPlayInstance(h);
        BvPlayUnregisterRenderView(&target);
    }

    static const Clip &clip() { return videoClip("h264"); }  // 'I' frames at 0, 25 and 50

    // Makes a stream instance that the fixture owns through handles; tests must not destroy it.
    // With start false nothing takes frames from its queue, and with view false it has no window
    // to show them in.
    BVPLAY_HANDLE stream(bool start = true, bool view = true)
    {
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
        handles.push_back(h);
        if (view)
            BvPlaySetPlayWnd(h, &target);
        BvPlaySetCallbackMessageEx(h, &RecordingEvents::onMessage, &events);
        if (start)
            BvPlayStartPlay(h);
        return h;
    }
    // Feeds the half-open range from up to but not including to: feed(h, 0, 31) ends with frame
    // 30, and feed(h, 31, 60) goes on without a gap or a repeat.
    static void feed(BVPLAY_HANDLE h, size_t from, size_t to)
    {
        for (size_t i = from; i < to; ++i)
            BvPlayInputNetFrame(h, reinterpret_cast<const __BV_FRAME_S__ *>(clip().frames[i].data()),
                                int(clip().frames[i].size()));
    }
    // The picture times of a local-file playback of the whole file.
    std::vector<unsigned long long> playBack(const std::string &path, size_t expected)
    {
        // A separate record, so that the end message and pictures of this playback do not mix with
        // the messages of the recording instance in events.
        RecordingEvents played;
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(0);
        EXPECT_NE(nullptr, CLocalFilePlay::FromHandle(h));
        // ASSERT cannot be used in a function that returns a value, and EXPECT goes on after a
        // failure, so the null case has to return by hand before the pointer is used.
        if (!CLocalFilePlay::FromHandle(h))
            return {};
        BvPlaySetPlayWnd(h, &target);
        BvPlaySetCallbackMessageEx(h, &RecordingEvents::onMessage, &played);
        CLocalFilePlay::FromHandle(h)->SetCapturePictureCallback(&RecordingEvents::onPicture, &played, 3);
        EXPECT_EQ(0, BvPlayOpenPlayFile(h, path.c_str())) << path;
        EXPECT_EQ(0, BvPlayStartPlay(h));
        // Waits for the end message as well as the pictures. A file with too few pictures uses up
        // the whole timeout and fails here, with its path in the output.
        EXPECT_TRUE(played.waitFor([&](RecordingEvents &e) {
            return std::count(e.messages.begin(), e.messages.end(), 11u) > 0 && e.pictureTimes.size() >= expected;
        })) << path;
        // The instance holds the address of played, a local, so it has to go before this function
        // returns.
        BvPlayDestroyPlayInstance(h);
        return played.pictureTimes;
    }

    NullRenderTarget target;
    RecordingEvents events;
    std::vector<BVPLAY_HANDLE> handles;
};

TEST_F(LocalRecording, EveryFormatPlaysBackEveryFrameRecordedAtInputOrFromDecode)
{
    struct Case { const char *ext; int fromDecode; };
    const Case cases[] = {{"bf", 0}, {"avi", 0}, {"mp4", 0}, {"bf", 1}, {"mp4", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ext) + (c.fromDecode ? " from decode" : " at input"));
        const std::string path = tempDir() + "/live." + c.ext;
        BVPLAY_HANDLE h = stream();
        ASSERT_EQ(0, BvPlayStartlocalrecord(h, path.c_str(), 0, c.fromDecode));
        feed(h, 0, 60);
        if (c.fromDecode) {  // written as the decode step takes them
            // The decode step takes frames from the queue and passes them to the file. A stop
            // before the queue is empty would leave the last frames out. Recording at input needs
            // no such wait, as feed has already handed over every frame.
            ASSERT_TRUE(waitUntil([&] { return BvPlayGetNetPlayBufNum(h) == 0; }));
        }
        unsigned long long first = 0, last = 0;
        ASSERT_EQ(0, BvPlayStoplocalrecord(h, &first, &last));
        EXPECT_EQ(timeOf(clip().frames[0]), first);
        // The private format keeps the time of its last key frame.
        EXPECT_EQ(timeOf(clip().frames[std::string(c.ext) == "bf" ? 50 : 59]), last);

        const std::vector<unsigned long long> times = playBack(path, 60);
        ASSERT_EQ(60u, times.size());
        for (size_t i = 0; i < 60; ++i)
            EXPECT_EQ(timeOf(clip().frames[i]), times[i]) << i;
    }
    // Checked once for all five recordings, which share events. Message 31 is the one a failed
    // switch to another file raises.
    EXPECT_EQ(0u, events.count(31));
    EXPECT_EQ(0u, events.count(32));
}

TEST_F(LocalRecording, ExRecordWritesTheCoverPictureAndStopsOnce)
{
    const std::string dir = tempDir();
    BVPLAY_HANDLE h = stream();
    BVFILE_INFO_EX info {};
    const std::string path = dir + "/ex.avi", cover = dir + "/cover.bmp";
    info.recordPath = path.c_str();
    info.picturePath = cover.c_str();
    ASSERT_EQ(0, BvPlayStartlocalrecordFileEx(h, &info));
    feed(h, 0, 60);
    unsigned long long first = 0, last = 0;
    ASSERT_EQ(0, BvPlayStoplocalrecord(h, &first, &last));
    // Asking for the cover picture must not cost the recording any frame.
    EXPECT_EQ(60u, recordedVideoTimes(path).size());
    QFile bmp(QString::fromStdString(cover));
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    EXPECT_EQ(54 + 320 * 240 * 3, bmp.size());
    // A second stop has no file: the outputs read 0.
    first = last = 7;
    // Both outputs hold 7 before the call, so the zeros checked next can only have been written by
    // the stop itself.
    EXPECT_EQ(0, BvPlayStoplocalrecord(h, &first, &last));
    EXPECT_EQ(0u, first);
    EXPECT_EQ(0u, last);
}

TEST_F(LocalRecording, SwitchBetweenTwoPFramesWaitsForTheNextKeyFrame)
{
    const std::string dir = tempDir();
    BVPLAY_HANDLE h = stream();
    ASSERT_EQ(0, BvPlayStartlocalrecord(h, (dir + "/a.bf").c_str(), 0, 0));
    feed(h, 0, 31);  // frames 30 and 31 are 'P' frames
    // A return of 0 means that the switch is accepted, not that it has happened: the new file
    // takes over at the next key frame, number 50.
    EXPECT_EQ(0, BvPlaySwitchRecordFile(h, (dir + "/b.mp4").c_str(), 0));
    // Only one switch can be pending. This one is refused, and c.mp4 must not be created.
    EXPECT_EQ(-1, BvPlaySwitchRecordFile(h, (dir + "/c.mp4").c_str(), 0));
    // Frames 31 to 49 still go to a.bf, which makes 50 frames there, and frames 50 to 59 go to
    // b.mp4. No frame is lost or written twice at the change.
    feed(h, 31, 60);
    unsigned long long first = 0, last = 0;
    ASSERT_EQ(0, BvPlayStoplocalrecord(h, &first, &last));
    EXPECT_EQ(timeOf(clip().frames[50]), first);  // the range of the file closed last
    EXPECT_EQ(timeOf(clip().frames[59]), last);

    const std::vector<uint64_t> a = recordedVideoTimes(dir + "/a.bf");
    ASSERT_EQ(50u, a.size());
    EXPECT_EQ(timeOf(clip().frames[49]), a.back());
    const std::vector<unsigned long long> b = playBack(dir + "/b.mp4", 10);
    ASSERT_EQ(10u, b.size());
    EXPECT_EQ(timeOf(clip().frames[50]), b.front());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir + "/c.mp4")));
}

TEST_F(LocalRecording, FailedSwitchKeepsTheOldFileAndReportsIt)
{
    const std::string dir = tempDir();
    BVPLAY_HANDLE h = stream();
    ASSERT_EQ(0, BvPlayStartlocalrecord(h, (dir + "/a.bf").c_str(), 0, 0));
    feed(h, 0, 10);
    // The folder does not exist, yet the call returns 0, because the new file is not opened until
    // a key frame arrives. The failure can therefore reach the caller only as a message.
    ASSERT_EQ(0, BvPlaySwitchRecordFile(h, (dir + "/missing/b.bf").c_str(), 0));
    feed(h, 10, 60);
    unsigned long long first = 0, last = 0;
    BvPlayStoplocalrecord(h, &first, &last);
    EXPECT_EQ(2u, events.count(31));  // tried at each of the two key frames
    // Each failed attempt leaves the old file in use, so the key frames at 25 and 50 and
    // everything between and after them are in it.
    EXPECT_EQ(60u, recordedVideoTimes(dir + "/a.bf").size());
}

TEST_F(LocalRecording, QueuedFramesOfAnInstanceNotStartedComeFirstAndAreFreedAtStop)
{
    const std::string path = tempDir() + "/queued.bf";
    BVPLAY_HANDLE h = stream(false);
    feed(h, 0, 30);
    // The instance was not started, so the frames wait in the queue, and the recording finds them
    // there when it begins.
    ASSERT_EQ(30, BvPlayGetNetPlayBufNum(h));
    ASSERT_EQ(0, BvPlayStartlocalrecord(h, path.c_str(), 0, 0));
    // These frames arrive while recording is on and must follow the 30 waiting ones. The check of
    // every time below would show any mix-up of the two groups.
    feed(h, 30, 60);
    unsigned long long first = 0, last = 0;
    ASSERT_EQ(0, BvPlayStoplocalrecord(h, &first, &last));
    EXPECT_EQ(0, BvPlayGetNetPlayBufNum(h));
    const std::vector<uint64_t> times = recordedVideoTimes(path);
    ASSERT_EQ(60u, times.size());
    for (size_t i = 0; i < 60; ++i)
        EXPECT_EQ(timeOf(clip().frames[i]), times[i]) << i;
}

TEST_F(LocalRecording, WithoutAViewFramesGoToTheFileOnly)
{
    const std::string path = tempDir() + "/noview.mp4";
    BVPLAY_HANDLE h = stream(true, false);
    ASSERT_EQ(0, BvPlayStartlocalrecord(h, path.c_str(), 0, 0));
    feed(h, 0, 60);
    // Checked at once, with no waiting for a decode step: without a window the frames must not
    // pile up in a queue that nothing shows.
    EXPECT_EQ(0, BvPlayGetNetPlayBufNum(h));
    unsigned long long first = 0, last = 0;
    ASSERT_EQ(0, BvPlayStoplocalrecord(h, &first, &last));
    EXPECT_EQ(60u, recordedVideoTimes(path).size());
}

// A recording that begins with frames already waiting (a stream without a view, as the local
// recorder's) takes them into the file; saying so is a developer's trace, off unless the device
// libraries' traces are on, never a line on the client's standard output.
TEST_F(LocalRecording, ABeginWithWaitingFramesIsATraceOnlyWhenTracesAreOn)
{
    // Channel and address differ from run to run, so the pattern leaves them open, while the
    // counts of 30 waiting and 0 dropped frames are fixed. The whole line has to match, down to
    // its line end.
    const QRegularExpression line(
        "\\[null ch:-?\\d+ this:0x[0-9a-f]+\\] recording begins with 30 waiting frames, 0 dropped while none was "
        "recorded\n");
    // The trace switch is global to the process, so its state is kept and put back for the tests
    // that follow.
    const bool before = bvcommon::debugLogOn();
    for (const bool traces : {false, true}) {
        SCOPED_TRACE(traces ? "traces on" : "traces off");
        const std::string path = tempDir() + (traces ? "/traced.mp4" : "/quiet.mp4");
        BVPLAY_HANDLE h = stream(false, false);
        feed(h, 0, 30);
        ASSERT_EQ(30, BvPlayGetNetPlayBufNum(h));
        bvcommon::setDebugLog(traces);
        ::testing::internal::CaptureStdout();
        const int rc = BvPlayStartlocalrecord(h, path.c_str(), 0, 0);
        // Text still in the buffer of stdout has to be written out before the capture ends, or it
        // would be missing from the captured string.
        std::fflush(stdout);
        const std::string out = ::testing::internal::GetCapturedStdout();
        // Restored before the next ASSERT, which may leave the test and would otherwise leave the
        // switch changed.
        bvcommon::setDebugLog(before);
        ASSERT_EQ(0, rc);
        EXPECT_EQ(0, BvPlayGetNetPlayBufNum(h)) << "the waiting frames went to the file";
        // Comparing with traces checks both rounds in one line: the text must be there when traces
        // are on and absent when they are off.
        EXPECT_EQ(QString::fromStdString(out).contains(line), traces) << out;
        // A looser search than the pattern above, so that with traces off a line in some other
        // layout is noticed too.
        EXPECT_EQ(out.find("recording begins") != std::string::npos, traces) << out;
        unsigned long long first = 0, last = 0;
        ASSERT_EQ(0, BvPlayStoplocalrecord(h, &first, &last));
        EXPECT_EQ(30u, recordedVideoTimes(path).size());
    }
}

TEST_F(LocalRecording, RefusedStarts)
{
    const std::string dir = tempDir();
    BVPLAY_HANDLE h = stream();
    const std::string noExtension = dir + "/noextension";
    BVFILE_INFO info {};
    info.recordPath = noExtension.c_str();
    BVFILE_INFO_EX ex {};
    ex.recordPath = noExtension.c_str();
    const std::string good = dir + "/good.bf";
    // Calls with different signatures are wrapped so that one loop can demand -1 from each. The
    // name tells which one failed.
    struct Case { const char *name; std::function<int()> call; };
    const Case cases[] = {
        {"no extension", [&] { return BvPlayStartlocalrecord(h, noExtension.c_str(), 0, 0); }},
        {"no extension, record", [&] { return BvPlayStartlocalrecordFile(h, &info); }},
        {"no extension, ex record", [&] { return BvPlayStartlocalrecordFileEx(h, &ex); }},
        {"no path", [&] { return BvPlayStartlocalrecord(h, nullptr, 0, 0); }},
        {"no record", [&] { return BvPlayStartlocalrecordFile(h, nullptr); }},
        {"no ex record", [&] { return BvPlayStartlocalrecordFileEx(h, nullptr); }},
        {"folder missing", [&] { return BvPlayStartlocalrecord(h, (dir + "/missing/x.bf").c_str(), 0, 0); }},
        {"null handle", [&] { return BvPlayStartlocalrecord(nullptr, good.c_str(), 0, 0); }},
        {"unknown handle", [&] { return BvPlayStartlocalrecord(&info, good.c_str(), 0, 0); }},
        {"switch, null handle", [&] { return BvPlaySwitchRecordFile(nullptr, good.c_str(), 0); }},
        {"stop, null handle", [&] { return BvPlayStoplocalrecord(nullptr, nullptr, nullptr); }},
    };
    for (const Case &c : cases)
        EXPECT_EQ(-1, c.call()) << c.name;
    // This path was used only with handles that are no instance, so a refused call must not have
    // created the file.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(good)));
    // Nothing was started: stop succeeds with empty outputs.
    unsigned long long first = 5, last = 5;
    // The outputs start at 5, so a stop that left them untouched would be noticed.
    EXPECT_EQ(0, BvPlayStoplocalrecord(h, &first, &last));
    EXPECT_EQ(0u, first + last);
}

namespace {

// The clip played `reps` times over as one stream: 2.4 s each, a key frame every second.
std::vector<Record> loopedClip(const Clip &clip, int reps)
{
    std::vector<Record> out;
    const Record &first = clip.frames.front();
    // The number at byte 8 of the first record, 32 bits, and the stamp at byte 24, 64 bits, are
    // both stored low byte first. The loops start at the highest byte: 01 02 00 00 gives 0x0201,
    // which is 513.
    uint32_t no0 = 0;
    uint64_t stamp0 = 0;
    for (int i = 3; i >= 0; --i)
        no0 = (no0 << 8) | first[8 + i];
    for (int i = 7; i >= 0; --i)
        stamp0 = (stamp0 << 8) | first[24 + i];
    const uint64_t t0 = timeOf(first);
    for (int r = 0; r < reps; ++r) {
        for (const Record &f : clip.frames) {
            // The index counts through all rounds and not within one, so times and numbers go on
            // rising where the clip starts again. The first frame of the second round has k = 60
            // and lies 60 * 40000 = 2400000 microseconds after t0. It is read before the copy is
            // appended.
            const uint64_t k = out.size();
            Record copy = retimed(f, t0 + k * 40000);
            // Writes the number back low byte first. With no0 = 0 and k = 300, or 0x12C, the four
            // bytes become 2C 01 00 00. Without this the copies would repeat the numbers of the
            // first round.
            for (int i = 0; i < 4; ++i)
                copy[8 + i] = uint8_t((no0 + k) >> (8 * i));
            for (int i = 0; i < 8; ++i)
                copy[24 + i] = uint8_t((stamp0 + k * 40000) >> (8 * i));
            out.push_back(std::move(copy));
        }
    }
    return out;
}

}  // namespace

// A file player reads far ahead of the screen. A clip taken while it plays starts at the key
// frame of the picture shown and ends with the picture shown at the stop, and plays back whole.
TEST_F(LocalRecording, ClipFromAPlayingFileHoldsWhatWasShownFromItsKeyFrame)
{
    const std::vector<Record> source = loopedClip(clip(), 8);  // 19.2 s
    const uint64_t t0 = timeOf(source.front());
    constexpr uint64_t kSecond = 1000000;
    for (const char *ext : {"bf", "mp4"}) {
        SCOPED_TRACE(ext);
        const std::string dir = tempDir();
        const std::string sourcePath = dir + "/source." + ext, clipPath = dir + "/clip." + ext;
        ASSERT_TRUE(writeFile(sourcePath, source));
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(0);
        handles.push_back(h);
        BvPlaySetPlayWnd(h, &target);
        ASSERT_EQ(0, BvPlayOpenPlayFile(h, sourcePath.c_str()));
        ASSERT_EQ(0, BvPlayStartPlay(h));
        ASSERT_EQ(0, BvPlaySetPlayModeEx(h, 18, 1));  // eight times faster, every frame shown
        // The wait goes past 3.5 seconds, into the second round of the clip. The key frame wanted
        // is then not the first of the file, and a clip that simply began at the start would be
        // noticed.
        ASSERT_TRUE(waitUntil([&] { return BvPlayGetCurPlayedTime(h) >= t0 + 3 * kSecond + 500000; }));
        // The reader is far ahead: most of the file waits in the queue.
        EXPECT_GT(BvPlayGetNetPlayBufNum(h), 50);

        BVFILE_INFO_EX info {};
        info.recordPath = clipPath.c_str();
        // Read before recording starts; the clip's first frame is compared with this time.
        const uint64_t shownAtStart = BvPlayGetCurPlayedTime(h);
        ASSERT_EQ(0, BvPlayStartlocalrecordFileEx(h, &info));
        ASSERT_TRUE(waitUntil([&] { return BvPlayGetCurPlayedTime(h) >= shownAtStart + 3 * kSecond; }));
        // Playback goes on while the stop is carried out, so the picture at the stop is not known
        // exactly. The times read before and after it give the bounds between which the clip has
        // to end.
        const uint64_t shownBeforeStop = BvPlayGetCurPlayedTime(h);
        unsigned long long first = 0, last = 0;
        ASSERT_EQ(0, BvPlayStoplocalrecord(h, &first, &last));
        const uint64_t shownAfterStop = BvPlayGetCurPlayedTime(h);
        // The player is only stopped here; TearDown destroys it through handles.
        BvPlayStopPlay(h);

        auto f = CreateRecordFileByName(clipPath.c_str());
        ASSERT_TRUE(f && f->Open(clipPath.c_str(), true, nullptr, true, nullptr) == 0);
        const std::vector<Record> frames = readAll(*f);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ('I', typeOf(frames.front()));
        // The key frame before the picture shown (one a second), not a later one.
        EXPECT_LE(timeOf(frames.front()), shownAtStart);
        // If frame 88 is on the screen at 3.52 s, the key frame before it is number 85, at 3.40 s,
        // and 3.40 + 1 is greater than 3.52. Where the clip starts over, key frames are closer
        // than a second, at 50 and 60 for instance, and the bound still holds.
        EXPECT_GT(timeOf(frames.front()) + kSecond, shownAtStart);
        // Up to the picture shown at the stop, give or take the few frames decoded ahead.
        EXPECT_GE(timeOf(frames.back()) + 40000, shownBeforeStop);
        // Ten frames of 40 ms are allowed after the picture shown, 0.4 s in all. A clip that took
        // in what the reader had queued ahead would go far beyond that.
        EXPECT_LE(timeOf(frames.back()), shownAfterStop + 10 * 40000);
        for (size_t i = 1; i < frames.size(); ++i)
            ASSERT_EQ(timeOf(frames[i - 1]) + 40000, timeOf(frames[i])) << i;  // nothing missing

        // Readable: every frame plays back as a picture.
        const std::vector<unsigned long long> played = playBack(clipPath, frames.size());
        // The first frame of the clip is a key frame, so none of the frames after it may fail to
        // give a picture.
        ASSERT_EQ(frames.size(), played.size());
        EXPECT_EQ(timeOf(frames.front()), played.front());
    }
}
