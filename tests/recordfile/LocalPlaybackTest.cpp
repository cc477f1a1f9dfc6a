// Local file playback (kind 0) and thumbnails (kind 7) through the play library, on files of
// every format recorded from a stream; pictures are taken from the capture callback.
#include "NullRenderTarget.h"
#include "RecordFileTestSupport.h"

#include "BvPlay/BvPlay.h"
#include "BvPlay/BvPlayFile.h"
#include "BvPlay/PlayInstance/LocalFilePlay.h"
#include "BvPlay/PlayInstance/LocalFileThumbnail.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include <unistd.h>

using namespace rectest;

// Gathers what the library's callbacks report about one instance, so that a test can wait for it
// and then compare it. The object's address is the user pointer of both callbacks, so it has to
// live as long as the instance can call them. One mutex guards the fields, and each change wakes
// the waiting test.
struct Pictures
{
    std::mutex mutex;
    std::condition_variable cv;
    // Grows together with sizes, one entry in each per picture, so an index means the same picture
    // in both.
    std::vector<unsigned long long> times;
    std::vector<int> sizes;
    // A count and not a flag, so that a test can also prove that the end was not reported twice.
    int endMessages = 0;

    static void onPicture(void *, int length, unsigned long long time, void *user)
    {
        auto *p = static_cast<Pictures *>(user);
        std::lock_guard<std::mutex> lock(p->mutex);
        p->times.push_back(time);
        p->sizes.push_back(length);
        p->cv.notify_all();
    }
    static void onMessage(unsigned message, void *user)
    {
        auto *p = static_cast<Pictures *>(user);
        // Playback also sends messages of other kinds; 11 is the one counted here as the end of
        // playback, and the rest must not wake or satisfy a wait for the end.
        if (message != 11)
            return;
        std::lock_guard<std::mutex> lock(p->mutex);
        ++p->endMessages;
        p->cv.notify_all();
    }
    template <typename Pred> bool waitFor(Pred pred, int seconds = 30)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate is tested before the first sleep, so a picture that came before the call
        // is not missed. It runs with the mutex held and must not lock it again. On timeout the
        // result is the predicate's last value, which the tests report as a failure.
        return cv.wait_for(lock, std::chrono::seconds(seconds), [&] { return pred(*this); });
    }
};

namespace {
// A stream recorded through the record-file handle functions, as a recording caller does.
std::string record(const std::string &ext, const std::vector<Record> &frames, const std::string &name = "rec")
{
    // The extension alone tells the library which format to write; no other argument names it.
    const std::string path = tempDir() + "/" + name + "." + ext;
    void *h = BvPlayCreateRecordFile(path.c_str());
    if (!h)
        return {};
    for (const Record &r : frames)
        BvPlayInputRecordFile(h, reinterpret_cast<const __BV_FRAME_S__ *>(r.data()), int(r.size()));
    // The file counts as recorded only when closing it succeeds. Otherwise the caller gets an
    // empty path, the same result as when no handle could be made.
    return BvPlayDestroyRecordFile(h) == 0 ? path : std::string();
}
}  // namespace

// A play library with the local-file kinds and a registered view, and players of kind 0 whose
// pictures and end messages go to a Pictures record.
class LocalFilePlayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BvPlayInitPlayLib(4, 0, nullptr);
        BvPlayFileRegisterKinds();
        BvPlayRegisterRenderView(&target);
    }
    // The target is a member of the fixture and dies with it, so the library must let go of its
    // address first.
    void TearDown() override { BvPlayUnregisterRenderView(&target); }

    // Makes a player ready for opening a file. Window and callbacks are set before a path is
    // given, so the first picture already has somewhere to go. The caller owns the handle and
    // destroys it, while pics is still alive.
    BVPLAY_HANDLE player(Pictures &pics)
    {
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(0);
        EXPECT_NE(nullptr, CLocalFilePlay::FromHandle(h));
        BvPlaySetPlayWnd(h, &target);
        BvPlaySetCallbackMessageEx(h, &Pictures::onMessage, &pics);
        CLocalFilePlay::FromHandle(h)->SetCapturePictureCallback(&Pictures::onPicture, &pics, 3);
        return h;
    }
    NullRenderTarget target;
};

// The parameter is a file extension, and each test of this fixture runs once per extension listed
// in the instantiation below.
class LocalPlayback : public LocalFilePlayer, public ::testing::WithParamInterface<std::string>
{
};

// List tests choose an extension for each item themselves, so they use the fixture without a
// parameter and run once.
class LocalPlaybackList : public LocalFilePlayer
{
};

TEST_P(LocalPlayback, RecordedStreamPlaysBackEveryPicture)
{
    const Clip &clip = videoClip("h264");
    // 60 video frames are mixed with 120 audio frames that start at the same time. Audio must not
    // show up among the pictures, so 60 stays the expected count.
    const std::string path = record(GetParam(), interleave(clip.frames, alawFrames(120, true, timeOf(clip.frames[0]))));
    ASSERT_FALSE(path.empty());
    Pictures pics;
    BVPLAY_HANDLE h = player(pics);
    ASSERT_EQ(0, BvPlayOpenPlayFile(h, path.c_str()));
    ASSERT_EQ(0, BvPlayStartPlay(h));
    // Both conditions are waited for, since the end message and the last picture need not arrive
    // in a fixed order.
    EXPECT_TRUE(pics.waitFor([](Pictures &p) { return p.endMessages == 1 && p.times.size() >= 60; }));
    BvPlayStopPlay(h);
    BvPlayDestroyPlayInstance(h);
    // The wait accepts 60 or more; this exact check, made after the instance is destroyed, is what
    // catches a picture delivered twice.
    ASSERT_EQ(60u, pics.times.size());
    for (size_t i = 0; i < 60; ++i)
        EXPECT_EQ(timeOf(clip.frames[i]), pics.times[i]) << i;
    // Three bytes for each pixel of a 320 by 240 picture, 230400 in all.
    EXPECT_EQ(320 * 240 * 3, pics.sizes.front());
}

TEST_P(LocalPlayback, SeekGoesToAKeyFrame)
{
    const Clip &clip = videoClip("h264");
    const std::string path = record(GetParam(), clip.frames);
    Pictures pics;
    BVPLAY_HANDLE h = player(pics);
    ASSERT_EQ(0, BvPlayOpenPlayFile(h, path.c_str()));
    auto p = CLocalFilePlay::FromHandle(h);
    // Frame 30 lies between the key frames 25 and 50. BvPlayStartPlay is not called in this test:
    // the seek alone has to set the file playing, or the wait for the end message runs out.
    ASSERT_EQ(0, p->SetCurPlayedTime(timeOf(clip.frames[30])));
    EXPECT_TRUE(pics.waitFor([](Pictures &x) { return x.endMessages == 1; }));
    BvPlayDestroyPlayInstance(h);
    ASSERT_FALSE(pics.times.empty());
    // An mp4 file goes forward to the next key frame, the other two formats go back to the one
    // before. Playback then runs to the end of the file, which leaves 60 - 50 = 10 pictures for
    // mp4 and 60 - 25 = 35 for bf and avi.
    const size_t key = GetParam() == "mp4" ? 50 : 25;
    EXPECT_EQ(timeOf(clip.frames[key]), pics.times.front());
    EXPECT_EQ(60 - key, pics.times.size());
}

TEST_P(LocalPlayback, ThumbnailsOnePicturePerKeyFrame)
{
    const Clip &clip = videoClip("h264");
    const std::string path = record(GetParam(), clip.frames);
    Pictures pics;
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(7);
    auto t = CLocalFileThumbnail::FromHandle(h);
    ASSERT_NE(nullptr, t);
    t->SetCapturePictureCallback(&Pictures::onPicture, &pics, 3);
    ASSERT_EQ(0, BvPlayOpenPlayFile(h, path.c_str()));
    // Ten requests inside the first group of pictures, then one in the middle of the file.
    for (int i = 1; i <= 10; ++i)
        t->SetCurPlayedTime(timeOf(clip.frames[size_t(i)]));
    // Frames 1 to 10 all hang on key frame 0, while frame 40 hangs on key frame 25. Eleven
    // requests therefore touch two groups and may give two pictures only. They are made before the
    // start, so all of them are waiting when the reading begins.
    t->SetCurPlayedTime(timeOf(clip.frames[40]));
    ASSERT_EQ(0, BvPlayStartPlay(h));
    EXPECT_TRUE(pics.waitFor([](Pictures &x) { return x.times.size() >= 2; }, 20));
    BvPlayStopPlay(h);
    BvPlayDestroyPlayInstance(h);
    // Checked after the stop, since the wait above would also accept a third picture.
    ASSERT_EQ(2u, pics.times.size());
    EXPECT_EQ(timeOf(clip.frames[1]), pics.times[0]);  // the requested time, not the frame's
    EXPECT_EQ(timeOf(clip.frames[40]), pics.times[1]);
    EXPECT_EQ(320 * 240 * 3, pics.sizes[0]);
}

// The reading task is the file's user while it runs: a close then is refused and the file
// keeps serving; once stopped, the close is done.
TEST_F(LocalFilePlayer, ThumbnailCloseWhileRunningIsRefusedAndTheFileKeepsServing)
{
    const Clip &clip = videoClip("h264");
    const std::string path = record("bf", clip.frames, "thumbclose");
    ASSERT_FALSE(path.empty());
    Pictures pics;
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(7);
    auto t = CLocalFileThumbnail::FromHandle(h);
    ASSERT_NE(nullptr, t);
    t->SetCapturePictureCallback(&Pictures::onPicture, &pics, 3);
    ASSERT_EQ(0, BvPlayOpenPlayFile(h, path.c_str()));
    ASSERT_EQ(0, BvPlayStartPlay(h));
    t->SetCurPlayedTime(timeOf(clip.frames[1]));
    ASSERT_TRUE(pics.waitFor([](Pictures &x) { return x.times.size() >= 1; }, 20));
    EXPECT_EQ(-1, BvPlayClosePlayFile(h));
    EXPECT_EQ(-1, BvPlayOpenPlayFile(h, path.c_str()));  // nor replaced under the task
    // Frame 40 belongs to another group of pictures than frame 1, so a new picture is due. A
    // second request inside the first group could not show that the file still serves.
    t->SetCurPlayedTime(timeOf(clip.frames[40]));
    EXPECT_TRUE(pics.waitFor([](Pictures &x) { return x.times.size() >= 2; }, 20));
    // The order matters: the same close that returned -1 above returns 0 after this stop.
    EXPECT_EQ(0, BvPlayStopPlay(h));
    EXPECT_EQ(0, BvPlayClosePlayFile(h));
    BvPlayDestroyPlayInstance(h);
    ASSERT_EQ(2u, pics.times.size());
    EXPECT_EQ(timeOf(clip.frames[40]), pics.times[1]);
}

// An empty list, in each of its three forms, is refused and leaves no file open: the file
// opened before serves no later request.
TEST_F(LocalFilePlayer, ThumbnailsOfAnEmptyListComeFromNoFile)
{
    const Clip &clip = videoClip("h264");
    const std::string path = record("bf", clip.frames, "thumbempty");
    ASSERT_FALSE(path.empty());
    // The arrays hold one zeroed element although the count passed is 0. The pointers are then
    // valid, and a refusal can only be due to the count, not to a null pointer.
    BvPlayTextListEntry noText[1] {};
    BvPlayNewOpenPlayFileListEntry noEntry[1] {};
    PlayFileListItem noItem[1] {};
    const BvPlayNewOpenPlayFileListExParam param {noEntry, 0};
    const BvPlayNewOpenPlayFileListExParamV1 paramV1 {noItem, 0};
    // The three open functions take different parameter types; wrapping each in a function of the
    // handle lets one loop put them through the same steps. The lambdas refer to the locals above,
    // which outlive the loop.
    const struct {
        const char *form;
        std::function<int(BVPLAY_HANDLE)> open;
    } cases[] = {
        {"text", [&](BVPLAY_HANDLE h) { return BvPlayOpenPlayFileListEx(h, reinterpret_cast<const char *>(noText), 0); }},
        {"param", [&](BVPLAY_HANDLE h) { return BvPlayNewOpenPlayFileListEx(h, &param); }},
        {"param V1", [&](BVPLAY_HANDLE h) { return BvPlayNewOpenPlayFileListExV1(h, &paramV1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        Pictures pics;
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(7);
        auto t = CLocalFileThumbnail::FromHandle(h);
        ASSERT_NE(nullptr, t);
        t->SetCapturePictureCallback(&Pictures::onPicture, &pics, 3);
        // The file serves while it is open.
        ASSERT_EQ(0, BvPlayOpenPlayFile(h, path.c_str()));
        t->SetCurPlayedTime(timeOf(clip.frames[1]));
        ASSERT_EQ(0, BvPlayStartPlay(h));
        ASSERT_TRUE(pics.waitFor([](Pictures &x) { return x.times.size() == 1; }, 20));
        // Stopped first, because an open on a running thumbnail instance returns -1 whatever it is
        // given. Without this stop the next check would pass for the wrong reason.
        ASSERT_EQ(0, BvPlayStopPlay(h));
        EXPECT_EQ(-1, c.open(h));
        // A time in a different group from the first request, so the old file, were it still open,
        // would have to deliver a second picture.
        t->SetCurPlayedTime(timeOf(clip.frames[40]));
        ASSERT_EQ(0, BvPlayStartPlay(h));
        // A picture would come within milliseconds; a second gives a loaded machine room.
        EXPECT_FALSE(pics.waitFor([](Pictures &x) { return x.times.size() > 1; }, 1));
        BvPlayStopPlay(h);
        BvPlayDestroyPlayInstance(h);
    }
}

TEST_P(LocalPlayback, PictureOfTheFirstFrame)
{
    const Clip &clip = videoClip("hevc");
    const std::string path = record(GetParam(), clip.frames);
    Pictures pics;
    BVPLAY_HANDLE h = player(pics);
    const std::string bmp = tempDir() + "/first.bmp";
    BVFILE_INFOEx info{path.c_str(), bmp.c_str()};
    // The picture is written by the time the call returns: the test neither starts playback nor
    // waits before reading the file.
    ASSERT_EQ(0, BvPlayCreatePicbylocalFile(h, &info));
    BvPlayDestroyPlayInstance(h);
    QFile f(QString::fromStdString(bmp));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    EXPECT_TRUE(b.startsWith("BM"));
    // A BMP file header takes 14 bytes and its info header 40, together 54. A row of 320 pixels at
    // 3 bytes is 960 bytes, a multiple of 4, so rows need no padding and the file has 54 + 230400
    // = 230454 bytes.
    EXPECT_EQ(54 + 320 * 240 * 3, b.size());
}

INSTANTIATE_TEST_SUITE_P(Formats, LocalPlayback, ::testing::Values("bf", "avi", "mp4"));

TEST_F(LocalPlaybackList, UnopenableFileOfAListIsPassedOver)
{
    const Clip &clip = videoClip("h264");
    // The cut is at key frame 25, so each part can be decoded by itself: 25 frames in the first
    // file and 35 in the other.
    std::vector<Record> a(clip.frames.begin(), clip.frames.begin() + 25), b(clip.frames.begin() + 25, clip.frames.end());
    const std::string first = record("bf", a, "first");
    const std::string third = record("mp4", b, "third");
    // The items start zeroed and only their paths are filled in; plain playback through the list
    // has to work without start and end times.
    std::vector<PlayFileListItem> items(3);
    std::snprintf(items[0].path, sizeof items[0].path, "%s", first.c_str());
    // No file of this name is made. It stands in the middle, so the player has to go on past it to
    // reach the third item.
    std::snprintf(items[1].path, sizeof items[1].path, "%s", (tempDir() + "/missing.avi").c_str());
    std::snprintf(items[2].path, sizeof items[2].path, "%s", third.c_str());
    BvPlayNewOpenPlayFileListExParamV1 param{items.data(), 3};
    Pictures pics;
    BVPLAY_HANDLE h = player(pics);
    ASSERT_EQ(0, BvPlayNewOpenPlayFileListExV1(h, &param));
    ASSERT_EQ(0, BvPlayStartPlay(h));
    EXPECT_TRUE(pics.waitFor([](Pictures &p) { return p.endMessages >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a second end message would arrive now
    BvPlayDestroyPlayInstance(h);
    // One end message for the whole list, neither one per file nor one for the file that could not
    // be opened. The 25 and 35 pictures of the two good files add up to the 60 below.
    EXPECT_EQ(1, pics.endMessages);
    EXPECT_EQ(60u, pics.times.size());
}

// The percentages a conversion reports, as its callback hands them from the converting thread.
struct ConvertProgress
{
    std::mutex m;
    std::condition_variable cv;
    // Kept in order of arrival, so the last entry is the outcome: 100 for a finished conversion, a
    // negative value for a failed one.
    std::vector<int> reports;
    static int cb(int percent, void *user)
    {
        auto *p = static_cast<ConvertProgress *>(user);
        std::lock_guard<std::mutex> l(p->m);
        p->reports.push_back(percent);
        p->cv.notify_all();
        return 0;
    }
};

TEST(LocalFileConvert, PrivateFileBecomesMp4WithProgress)
{
    BvPlayInitPlayLib(4, 0, nullptr);
    BvPlayFileRegisterKinds();
    const Clip &clip = videoClip("h264");
    const std::string src = record("bf", interleave(clip.frames, alawFrames(120, true, timeOf(clip.frames[0]))));
    const std::string dst = tempDir() + "/converted.mp4";
    ConvertProgress progress;
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(0);
    ASSERT_EQ(0, BvPlayConvertFileStart(h, src.c_str(), dst.c_str(), &progress, &ConvertProgress::cb));
    {
        // The lock is confined to this block. The callback takes the same mutex, and a report that
        // arrives while the conversion is being stopped must be able to get it.
        std::unique_lock<std::mutex> l(progress.m);
        // The test for an empty vector comes first, because back() on an empty vector is
        // undefined.
        ASSERT_TRUE(progress.cv.wait_for(l, std::chrono::seconds(30),
                                         [&] { return !progress.reports.empty() && progress.reports.back() >= 100; }));
    }
    EXPECT_EQ(0, BvPlayConvertFileStop(h));
    BvPlayDestroyPlayInstance(h);
    auto file = CreateRecordFileByName(dst.c_str());
    ASSERT_EQ(0, file->Open(dst.c_str(), true, nullptr, true, nullptr));
    size_t video = 0, audio = 0;
    // The conditional picks the counter itself, which is then incremented. Whatever is not of type
    // 'A' counts as video.
    for (const Record &r : readAll(*file))
        (typeOf(r) == 'A' ? audio : video)++;
    EXPECT_EQ(60u, video);
    EXPECT_EQ(120u, audio);
}

// A target that cannot be written (here every write meets a full device) ends the conversion
// with -1, never with 100: the caller must not keep it as a converted file.
TEST(LocalFileConvert, UnwritableTargetIsReportedAsAFailure)
{
    BvPlayInitPlayLib(4, 0, nullptr);
    BvPlayFileRegisterKinds();
    const Clip &clip = videoClip("h264");
    const std::string src = record("bf", clip.frames);
    const std::string dst = tempDir() + "/onto-full-device.avi";
    // symlink fails when the name already exists, so a link left by an earlier run has to go
    // first.
    std::remove(dst.c_str());
    // On Linux /dev/full can be opened, but each write to it fails with ENOSPC. The conversion
    // thus gets past opening its target and fails while writing. The link's name supplies the .avi
    // extension.
    ASSERT_EQ(0, ::symlink("/dev/full", dst.c_str()));
    ConvertProgress progress;
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(0);
    ASSERT_EQ(0, BvPlayConvertFileStart(h, src.c_str(), dst.c_str(), &progress, &ConvertProgress::cb));
    {
        std::unique_lock<std::mutex> l(progress.m);
        // Either outcome ends the wait, so a conversion that wrongly reports 100 fails at the
        // checks below and not after 30 seconds.
        ASSERT_TRUE(progress.cv.wait_for(l, std::chrono::seconds(30), [&] {
            return !progress.reports.empty() && (progress.reports.back() < 0 || progress.reports.back() >= 100);
        }));
    }
    EXPECT_EQ(0, BvPlayConvertFileStop(h));
    BvPlayDestroyPlayInstance(h);
    // This removes the link, not the device it points to.
    std::remove(dst.c_str());
    std::lock_guard<std::mutex> l(progress.m);
    EXPECT_EQ(-1, progress.reports.back());
    // A 100 anywhere in the reports is a failure, even if -1 follows it, since a caller may act on
    // the first 100 it sees.
    EXPECT_EQ(progress.reports.end(), std::find(progress.reports.begin(), progress.reports.end(), 100));
}

TEST(LocalFileInfo, TimesAndBackupBlockOfAFile)
{
    const Clip &clip = videoClip("h264");
    const std::string path = tempDir() + "/info.bf";
    backupspecialinfo_t backup{};
    // Exactly the 8 characters are copied, without a terminator, and the check at the end compares
    // the same 8 bytes.
    std::memcpy(backup.callerData1, "camera 7", 8);
    {
        auto w = CreateRecordFileByName(path.c_str());
        ASSERT_EQ(0, w->Open(path.c_str(), false, nullptr, false, &backup));
        for (const Record &r : clip.frames) {
            int size = int(r.size());
            write_standard_frame(w.get(), r.data(), size);
        }
        // The writer is closed before the file is asked for its times, so the query sees a
        // finished file.
        ASSERT_EQ(0, w->Close());
    }
    BvPlayGetFileInfoParam param{};
    std::snprintf(param.path, sizeof param.path, "%s", path.c_str());
    ASSERT_EQ(0, BvPlayGetFileInfo(&param));
    EXPECT_EQ(timeOf(clip.frames[0]), param.startTime);
    // The end time is that of frame 50, the last key frame, not of frame 59, the last frame
    // written.
    EXPECT_EQ(timeOf(clip.frames[50]), param.endTime);
    EXPECT_EQ(0, std::memcmp(param.info, "camera 7", 8));
}

// A manual clip's row carries the device's clock, which need not match its frames: rows of no
// length at the first file's begin still seek to the file whose frames hold the time.
TEST_F(LocalPlaybackList, SeekAcrossTheListFollowsTheFramesNotTheRows)
{
    const Clip &clip = videoClip("h264");
    std::vector<Record> a(clip.frames.begin(), clip.frames.begin() + 25), b(clip.frames.begin() + 25, clip.frames.end());
    std::vector<PlayFileListItem> items(2);
    std::snprintf(items[0].path, sizeof items[0].path, "%s", record("mp4", a, "clip1").c_str());
    std::snprintf(items[1].path, sizeof items[1].path, "%s", record("mp4", b, "clip2").c_str());
    for (PlayFileListItem &i : items)
        i.startTime = i.endTime = timeOf(a.front());
    BvPlayNewOpenPlayFileListExParamV1 param{items.data(), 2};
    // The second file is tried first. Each round has a new player, so the seek has to find the
    // file from the list alone, with no help from a file already open.
    for (const std::vector<Record> *file : {&b, &a}) {
        Pictures pics;
        BVPLAY_HANDLE h = player(pics);
        auto p = CLocalFilePlay::FromHandle(h);
        ASSERT_EQ(0, BvPlayNewOpenPlayFileListExV1(h, &param));
        ASSERT_EQ(0, p->SetCurPlayedTimeEx(timeOf(file->front())));
        EXPECT_TRUE(pics.waitFor([](Pictures &x) { return !x.times.empty(); }));
        ASSERT_FALSE(pics.times.empty());
        // The rows are identical, so the right first picture, frame 25 for b or frame 0 for a, can
        // only come from the times inside the files.
        EXPECT_EQ(timeOf(file->front()), pics.times.front());
        BvPlayDestroyPlayInstance(h);
    }
}

TEST_F(LocalPlaybackList, SeekAcrossTheListOpensTheFileOfTheTime)
{
    const Clip &clip = videoClip("h264");
    std::vector<Record> a(clip.frames.begin(), clip.frames.begin() + 25), b(clip.frames.begin() + 25, clip.frames.end());
    std::vector<PlayFileListItem> items(2);
    std::snprintf(items[0].path, sizeof items[0].path, "%s", record("avi", a, "one").c_str());
    std::snprintf(items[1].path, sizeof items[1].path, "%s", record("bf", b, "two").c_str());
    items[0].startTime = timeOf(a.front());
    items[0].endTime = timeOf(a.back());
    // The second row starts one unit after its file's first frame. The test still expects that
    // first frame as the first picture, so the file is played from its real beginning and not from
    // the row's start.
    items[1].startTime = timeOf(b.front()) + 1;  // a gap between the two files
    items[1].endTime = timeOf(b.back());
    BvPlayNewOpenPlayFileListExParamV1 param{items.data(), 2};
    Pictures pics;
    BVPLAY_HANDLE h = player(pics);
    auto p = CLocalFilePlay::FromHandle(h);
    ASSERT_EQ(0, BvPlayNewOpenPlayFileListExV1(h, &param));
    // A time in the gap: the later file from its start.
    ASSERT_EQ(0, p->SetCurPlayedTimeEx(timeOf(a.back()) + 10));
    EXPECT_TRUE(pics.waitFor([](Pictures &x) { return x.endMessages == 1; }));
    ASSERT_FALSE(pics.times.empty());
    EXPECT_EQ(timeOf(b.front()), pics.times.front());
    unsigned long long first = 0, last = 0;
    EXPECT_EQ(0, p->GetPlayFileTimeRange(first, last));
    EXPECT_EQ(timeOf(b.front()), first);  // the range of the current file, not of the list
    // After the end of every file: stopped, nothing open.
    EXPECT_EQ(0, p->SetCurPlayedTimeEx(timeOf(b.back()) + 1000000));
    // The seek itself succeeds even though no file holds the time; the failing range query is what
    // shows that no file is open any more.
    EXPECT_EQ(-1, p->GetPlayFileTimeRange(first, last));
    BvPlayDestroyPlayInstance(h);
}
