// Paced picture callbacks: a 25 fps stream into a decode-only instance with the limit of the AI
// pages (201 ms, 320 x 240) hands out BMPs of that size at least 201 ms apart; off, every
// picture comes at full size.
#include "BvPlay/BvPlay.h"
#include "ClipFixture.h"
#include "common/TestSupport.h"

#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace picturelimit_test {

struct Got
{
    std::mutex m;
    std::vector<QImage> images;
    std::vector<std::chrono::steady_clock::time_point> when;
    std::vector<unsigned long long> times;
    static void on(const BvPlayPictureRecord* rec, void* user)
    {
        auto* g = static_cast<Got*>(user);
        std::lock_guard<std::mutex> lock(g->m);
        g->images.push_back(rec->bmp ? QImage::fromData(rec->bmp, rec->length, "BMP") : QImage());
        g->when.push_back(std::chrono::steady_clock::now());
        g->times.push_back(rec->time);
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(m);
        return images.size();
    }
    size_t countOf(unsigned long long time)
    {
        std::lock_guard<std::mutex> lock(m);
        return static_cast<size_t>(std::count(times.begin(), times.end(), time));
    }
    void expectApart(std::chrono::milliseconds interval)
    {
        std::lock_guard<std::mutex> lock(m);
        for (size_t i = 1; i < when.size(); ++i)
            EXPECT_GE(when[i] - when[i - 1], interval) << i;
    }
};

// Feeds the clip at its own pace (25 fps) into a decode-only instance.
void playPaced(BVPLAY_HANDLE h, const std::vector<bvclip::ClipFrame>& frames)
{
    auto due = std::chrono::steady_clock::now();
    for (const auto& f : frames) {
        std::this_thread::sleep_until(due);
        BvPlayInputNetFrame(h, f.head(), f.size());
        due += std::chrono::milliseconds(40);
    }
}

class PictureLimitTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvPlayInitPlayLib(4, 0, nullptr); }

    // A started decode-only instance handing its pictures to `got` with the given limit
    // (null when the library refused a step).
    static BVPLAY_HANDLE startWithLimit(Got& got, int interval, int w, int h)
    {
        PictureCallbackParam p {};
        p.callback = &Got::on;
        p.user = &got;
        BVPLAY_HANDLE handle = BvPlayCreatePlayInstance(6);
        if (BvPlayRegisterPictureCallback(handle, &p) != 0 ||
            BvPlaySetPictureCallbackLimit(handle, interval, w, h) != 0) {
            BvPlayDestroyPlayInstance(handle);
            return nullptr;
        }
        BvPlayStartPlay(handle);
        return handle;
    }
    // The 50-frame clip fed at its pace into an instance limited to 201 ms and 320 x 240;
    // `last` is the stamp of its last frame (null when it could not start).
    static BVPLAY_HANDLE playLimited(Got& got, unsigned long long& last)
    {
        const auto& frames = playtest::clip("h264", 640, 480, 25, 50);
        BVPLAY_HANDLE h = frames.empty() ? nullptr : startWithLimit(got, 201, 320, 240);
        if (h) {
            playPaced(h, frames);
            last = frames.back().head()->time;
        }
        return h;
    }
};

}  // namespace picturelimit_test
using namespace picturelimit_test;

TEST_F(PictureLimitTest, LimitedPicturesAreSmallAndApart)
{
    const auto& frames = playtest::clip("h264", 640, 480, 25, 50);
    ASSERT_FALSE(frames.empty());
    struct Case { int interval, w, h; int expectW, expectH; };
    for (const Case c : {Case {201, 320, 240, 320, 240}, Case {0, 0, 0, 640, 480}}) {
        Got got;
        BVPLAY_HANDLE h = startWithLimit(got, c.interval, c.w, c.h);
        ASSERT_NE(h, nullptr) << c.interval;
        playPaced(h, frames);
        const size_t least = c.interval ? 5 : frames.size() * 8 / 10;
        EXPECT_TRUE(bvtest::waitUntil([&] { return got.count() >= least; }));
        BvPlayStopPlay(h);
        BvPlayDestroyPlayInstance(h);
        std::lock_guard<std::mutex> lock(got.m);
        for (const QImage& img : got.images)
            EXPECT_EQ(img.size(), QSize(c.expectW, c.expectH)) << c.interval;
        if (c.interval) {
            // Never two pictures closer than the interval (how many depends on how fast this
            // machine decodes the 2 s of stream).
            for (size_t i = 1; i < got.when.size(); ++i)
                EXPECT_GE(got.when[i] - got.when[i - 1], std::chrono::milliseconds(201)) << i;
        }
    }
}

// Pictures the limit drops are still the instance's current picture in turn: its played time and
// a snapshot follow the stream to its last frame.
TEST_F(PictureLimitTest, DroppedPicturesStillBecomeCurrent)
{
    Got got;
    unsigned long long last = 0;
    BVPLAY_HANDLE h = playLimited(got, last);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(bvtest::waitUntil([&] { return BvPlayGetCurPlayedTime(h) == last; }))
        << BvPlayGetCurPlayedTime(h) << " against " << last;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("last.bmp"));
    EXPECT_EQ(BvPlayCapturePicture(h, path.toUtf8().constData()), 0);
    EXPECT_EQ(QImage(path).size(), QSize(640, 480));
    BvPlayStopPlay(h);
    BvPlayDestroyPlayInstance(h);
    // The limit still held: no two pictures handed out closer than it (a count would depend on
    // how fast this machine decodes).
    EXPECT_NE(got.count(), 0u);
    got.expectApart(std::chrono::milliseconds(201));
}

// A stream that stops: its last picture, dropped by the limit when it came, is handed out once
// the limit opens and then repeated (the refresh of the current picture), never closer than the
// limit.
TEST_F(PictureLimitTest, StalledStreamHandsOutItsLastPictureAndRepeatsIt)
{
    Got got;
    unsigned long long last = 0;
    BVPLAY_HANDLE h = playLimited(got, last);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(bvtest::waitUntil([&] { return got.countOf(last) >= 2; })) << got.countOf(last);
    BvPlayStopPlay(h);
    BvPlayDestroyPlayInstance(h);
    const size_t afterStop = got.count();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(got.count(), afterStop);  // nothing after the stop returned
    got.expectApart(std::chrono::milliseconds(201));
}

// A receiver may keep a picture's bytes past its callback: while kept they are not written again
// (the next pictures go elsewhere), and once given back, from another thread, they are used
// again, not reallocated.
TEST_F(PictureLimitTest, KeptPicturesStayUntilGivenBack)
{
    const auto& frames = playtest::clip("h264", 640, 480, 25, 50);
    ASSERT_FALSE(frames.empty());
    struct Keeper
    {
        std::mutex m;
        struct Kept { long long key; const uint8_t* at; QByteArray copy; };
        std::vector<Kept> kept;
        std::vector<const uint8_t*> seen;  // every picture's bytes, in order
        static void on(const BvPlayPictureRecord* rec, void* user)
        {
            auto* k = static_cast<Keeper*>(user);
            std::lock_guard<std::mutex> lock(k->m);
            if (!rec->bmp)
                return;
            k->seen.push_back(rec->bmp);
            if (k->kept.size() < 6)
                k->kept.push_back({BvPlayKeepPicture(rec), rec->bmp, QByteArray(reinterpret_cast<const char*>(rec->bmp), rec->length)});
        }
        size_t seenCount()
        {
            std::lock_guard<std::mutex> lock(m);
            return seen.size();
        }
    } keeper;
    PictureCallbackParam p {};
    p.callback = &Keeper::on;
    p.user = &keeper;
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(6);
    ASSERT_EQ(BvPlayRegisterPictureCallback(h, &p), 0);
    BvPlayStartPlay(h);
    // The first half: six pictures kept and more written after them.
    for (size_t i = 0; i < 25; ++i)
        BvPlayInputNetFrame(h, frames[i].head(), frames[i].size());
    EXPECT_TRUE(bvtest::waitUntil([&] { return keeper.seenCount() >= 12; }));
    std::vector<const uint8_t*> released;
    {
        std::lock_guard<std::mutex> lock(keeper.m);
        ASSERT_EQ(keeper.kept.size(), 6u);
        for (const auto& k : keeper.kept) {
            EXPECT_GT(k.key, 0);
            EXPECT_EQ(std::memcmp(k.at, k.copy.constData(), size_t(k.copy.size())), 0) << "a kept picture was written";
            released.push_back(k.at);
        }
        std::vector<const uint8_t*> at = released;
        std::sort(at.begin(), at.end());
        EXPECT_EQ(std::unique(at.begin(), at.end()), at.end()) << "a kept picture's buffer was used again while kept";
        // The buffer the pictures after them went into is nobody's.
        released.push_back(keeper.seen.back());
    }
    const size_t before = keeper.seenCount();
    {
        std::lock_guard<std::mutex> lock(keeper.m);
        for (const auto& k : keeper.kept)
            BvPlayReleasePicture(k.key);
    }
    for (size_t i = 25; i < frames.size(); ++i)
        BvPlayInputNetFrame(h, frames[i].head(), frames[i].size());
    EXPECT_TRUE(bvtest::waitUntil([&] { return keeper.seenCount() >= before + 3; }));
    BvPlayStopPlay(h);
    BvPlayDestroyPlayInstance(h);
    std::lock_guard<std::mutex> lock(keeper.m);
    for (size_t i = before; i < keeper.seen.size(); ++i)
        EXPECT_NE(std::find(released.begin(), released.end(), keeper.seen[i]), released.end()) << i;
    // Nothing to keep without the library's own record; unknown keys are ignored.
    const BvPlayPictureRecord foreign {keeper.seen.front(), 10, 0, nullptr};
    EXPECT_EQ(BvPlayKeepPicture(&foreign), 0);
    EXPECT_EQ(BvPlayKeepPicture(nullptr), 0);
    BvPlayReleasePicture(0);
    BvPlayReleasePicture(1LL << 40);
}
