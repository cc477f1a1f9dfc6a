// Capture of a stream instance's current picture: every format to a file and to the buffer
// callback, the format codes as the callers number them, and a write that fails reported as
// a failure.
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"
#include "ClipFixture.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <mutex>
#include <vector>

#include <sys/resource.h>

// A named namespace, not an anonymous one: the TEST_F classes derive from the fixture.
namespace captureformats_test {

constexpr int kW = 330;  // rows of 990 bytes: a BMP pads them, raw formats do not
// Both sides are even, so I420 chroma planes are exactly 165 x 120. A whole picture is 237600
// bytes as RGB24 and 118800 as I420.
constexpr int kH = 240;

// Receives one buffer capture. The lock lets the callback come from whichever thread the library
// uses.
struct Buffered
{
    std::mutex m;
    QByteArray bytes;
    // Matches none of the format codes used here, so a callback that never ran can't look like a
    // right answer.
    int format = -99;
    int calls = 0;
};

void onBuffer(unsigned char *data, unsigned length, int format, void *user)
{
    auto *b = static_cast<Buffered *>(user);
    std::lock_guard<std::mutex> lock(b->m);
    // This constructor copies the bytes, so the test can examine them after the callback has
    // returned.
    b->bytes = QByteArray(reinterpret_cast<const char *>(data), int(length));
    b->format = format;
    ++b->calls;
}

// The left bar of the SMPTE pattern is light grey, the sixth (of seven) red.
void expectGreyThenRed(const QImage &img, const char *what)
{
    // An image that failed to load has size 0 x 0 and stops here, before its pixels are read.
    ASSERT_EQ(img.size(), QSize(kW, kH)) << what;
    // The samples lie mid-bar: bars are about 47 pixels wide, so x = 23 is in the first and x =
    // 259 in the sixth, at row 30 in the upper part of the pattern. The wide limits allow for
    // lossy coding, while red and blue swapped would still fail.
    const QColor grey = img.pixelColor(kW / 14, kH / 8);
    const QColor red = img.pixelColor(11 * kW / 14, kH / 8);
    EXPECT_TRUE(grey.red() > 140 && grey.green() > 140 && grey.blue() > 140) << what;
    EXPECT_TRUE(red.red() > 140 && red.green() < 60 && red.blue() < 60) << what << " " << red.name().toStdString();
}

// Gives each test a playing instance that has already drawn a five-frame clip of colour bars. If
// SetUp fails, the test body is skipped but TearDown still runs, hence its null check.
class CaptureFormats : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvPlayInitPlayLib(4, 0, nullptr); }

    void SetUp() override
    {
        const auto &frames = playtest::clip("h264", kW, kH, 25, 5, "smptebars");
        ASSERT_FALSE(frames.empty());
        // The view is half the picture's size in each direction. Captures are still expected at
        // 330 x 240, so they must not be taken from the scaled view.
        view.setViewSize(165, 120);
        h = BvPlayCreatePlayInstance(2);
        ASSERT_NE(h, nullptr);
        BvPlaySetPlayWnd(h, view.playWindow());
        BvPlayStartPlay(h);
        for (const auto &f : frames)
            BvPlayInputNetFrame(h, f.head(), f.size());
        // Waits until the clip's five pictures are drawn, so that there is a current picture to
        // capture.
        ASSERT_TRUE(bvtest::waitUntil([&] { return view.framesDrawn() >= 5; }, 10000, 5));
    }

    void TearDown() override
    {
        if (h) {
            BvPlayStopPlay(h);
            BvPlayDestroyPlayInstance(h);
        }
    }

    // The instance draws into this view. TearDown stops and destroys the instance before the
    // fixture's members go, so the view outlives its user.
    BvRenderView view;
    BVPLAY_HANDLE h = nullptr;
};

// Raw RGB24 captures hold blue first, then green and red. The caller must have checked the size,
// since a full picture is read whatever the array holds.
QImage fromRgb24(const QByteArray &bgr)
{
    // The row length is given because the rows are packed at 990 bytes; without it QImage would
    // assume rows aligned to four bytes, 992 here.
    QImage img(reinterpret_cast<const uchar *>(bgr.constData()), kW, kH, kW * 3, QImage::Format_BGR888);
    // The image only refers to the caller's bytes; the copy owns its pixels and may be returned.
    return img.copy();
}

QImage fromI420(const QByteArray &planes)
{
    // Grey levels of the Y plane are enough to tell the bars apart; the colour comes from U, V.
    QImage img(kW, kH, QImage::Format_RGB888);
    // The planes are packed: 79200 bytes of Y, then 19800 each of U and V. As with RGB24, the size
    // must be checked beforehand.
    const auto *y = reinterpret_cast<const uchar *>(planes.constData());
    const uchar *u = y + kW * kH;
    const uchar *v = u + (kW / 2) * (kH / 2);
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c) {
            // Video-range conversion: Y 16 becomes 0 and Y 235 about 255, with U and V centred on
            // 128. Each chroma sample serves a 2 x 2 block, so the pixel at row 31, column 259
            // takes chroma row 15, column 129.
            const double Y = 1.164 * (y[r * kW + c] - 16);
            const double U = u[(r / 2) * (kW / 2) + c / 2] - 128;
            const double V = v[(r / 2) * (kW / 2) + c / 2] - 128;
            // Rounding and coding loss can push a channel outside 0 to 255, which QColor doesn't
            // accept.
            auto clamp = [](double x) { return x < 0 ? 0 : x > 255 ? 255 : int(x); };
            img.setPixelColor(c, r, QColor(clamp(Y + 1.596 * V), clamp(Y - 0.392 * U - 0.813 * V), clamp(Y + 2.017 * U)));
        }
    return img;
}

}  // namespace captureformats_test
using namespace captureformats_test;

TEST_F(CaptureFormats, FilesTakeTheirFormatFromTheExtension)
{
    QTemporaryDir dir;
    struct Case { const char *name; const char *magic; int size; };
    // Formats with a signature are checked by it and then decoded by Qt; their size is left open
    // as -1. Raw files have no header, so their exact length is the check.
    const Case cases[] = {
        {"snap.bmp", "BM", -1},
        {"snap.png", "\x89PNG", -1},
        {"snap.jpg", "\xFF\xD8\xFF", -1},
        {"snap.rgb24", nullptr, kW * kH * 3},
        {"snap.yuv420", nullptr, kW * kH * 3 / 2},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        ASSERT_EQ(BvPlayCapturePicture(h, path.toUtf8().constData()), 0) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        const QByteArray bytes = file.readAll();
        if (c.magic) {
            EXPECT_TRUE(bytes.startsWith(c.magic)) << c.name;
            expectGreyThenRed(QImage(path), c.name);
        } else {
            // Stops on a wrong length, because the raw converters would read past a short array.
            ASSERT_EQ(bytes.size(), c.size) << c.name;
            expectGreyThenRed(QString(c.name).endsWith("rgb24") ? fromRgb24(bytes) : fromI420(bytes), c.name);
        }
    }
}

TEST_F(CaptureFormats, BufferCaptureHandsTheAskedFormatWithItsCode)
{
    struct Case { int format; const char *magic; int size; };
    const Case cases[] = {
        {0, "BM", -1},                      // BMP
        {1, "\x89PNG", -1},                 // PNG
        {2, "\x89PNG", -1},                 // JPEG 2000 asked: PNG bytes, lossless
        {3, nullptr, kW * kH * 3},          // raw RGB24
        {4, nullptr, kW * kH * 3 / 2},      // raw I420 planes
    };
    for (const Case &c : cases) {
        // A fresh sink for each format, so one call means one call for this request. It is
        // examined straight after the capture returns, so the callback must have run by then.
        Buffered got;
        ASSERT_EQ(BvPlayCapturePictureToBuf(h, &onBuffer, &got, c.format), 0) << c.format;
        std::lock_guard<std::mutex> lock(got.m);
        EXPECT_EQ(got.calls, 1);
        EXPECT_EQ(got.format, c.format);
        if (c.magic) {
            EXPECT_TRUE(got.bytes.startsWith(c.magic)) << c.format;
            expectGreyThenRed(QImage::fromData(got.bytes), "buffer");
        } else {
            ASSERT_EQ(got.bytes.size(), c.size) << c.format;
            expectGreyThenRed(c.format == 3 ? fromRgb24(got.bytes) : fromI420(got.bytes), "raw buffer");
        }
    }
    // Callers pass plain numbers, so the named constants must keep these values.
    EXPECT_EQ(BV_CAPTURE_BMP, 0);
    EXPECT_EQ(BV_CAPTURE_PNG, 1);
}

TEST_F(CaptureFormats, AFailedWriteIsReported)
{
    // Paths no one can write, not even root: under a plain file, in a missing folder, or a
    // path that is a folder already.
    QTemporaryDir dir;
    const QString plainFile = dir.filePath(QStringLiteral("plain"));
    {
        // The block closes the file before it is used as if it were a folder in the paths below.
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    for (const char *name : {"snap.png", "snap.bmp", "snap.jpg", "snap.rgb24", "snap.yuv420"}) {
        const QString underFile = plainFile + QLatin1Char('/') + QLatin1String(name);
        EXPECT_EQ(BvPlayCapturePicture(h, underFile.toUtf8().constData()), -1) << name;
        // The folders don't exist, and the capture is expected to fail, not to create them.
        const QString missing = dir.filePath(QStringLiteral("no/such/folder/")) + QLatin1String(name);
        EXPECT_EQ(BvPlayCapturePicture(h, missing.toUtf8().constData()), -1) << name;
        const QString folder = dir.filePath(QStringLiteral("folder-") + QLatin1String(name));
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_EQ(BvPlayCapturePicture(h, folder.toUtf8().constData()), -1) << name;
        // Cleaning up after a failed write must not remove what was at the path before.
        EXPECT_TRUE(QFileInfo(folder).isDir()) << name;
    }
    // An unknown buffer format code is refused, not answered with some other format.
    Buffered got;
    EXPECT_EQ(BvPlayCapturePictureToBuf(h, &onBuffer, &got, -1), -1);
    // Refusal also means that the callback isn't called, not even with empty data.
    EXPECT_EQ(got.calls, 0);
}

TEST_F(CaptureFormats, NothingToCaptureWhenStoppedOrBeforeAPicture)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("s.png")).toUtf8();
    // A picture was drawn in SetUp, so the refusals come from the stop, not from a lack of
    // pictures.
    BvPlayStopPlay(h);
    EXPECT_EQ(BvPlayCapturePicture(h, path.constData()), -1);
    Buffered got;
    EXPECT_EQ(BvPlayCapturePictureToBuf(h, &onBuffer, &got, 1), -1);
    // Started again, but nothing decoded since.
    BvPlayStartPlay(h);
    // The restart must not bring back the picture from before the stop; no frame has gone in
    // since.
    EXPECT_EQ(BvPlayCapturePicture(h, path.constData()), -1);
    // A refused capture leaves no empty file behind.
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(path)));
}

TEST_F(CaptureFormats, AFullDiskIsAFailure)
{
    // A file-size limit stands in for a full small filesystem: the write stops short.
    QTemporaryDir dir;
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that the capture can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again without privileges. Even the
    // smallest of these files, 118800 bytes of I420, is far above 4096.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Results are kept and checked only after the limit is lifted: it holds for the whole process
    // and could also cut off a log the test program writes to.
    int results[3];
    int i = 0;
    for (const char *name : {"full.bmp", "full.rgb24", "full.yuv420"})
        results[i++] = BvPlayCapturePicture(h, dir.filePath(QLatin1String(name)).toUtf8().constData());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    for (int r : results)
        EXPECT_EQ(r, -1);
    // The part written before the limit must be gone, so that no one takes it for a whole picture.
    for (const char *name : {"full.bmp", "full.rgb24", "full.yuv420"})
        EXPECT_FALSE(QFile::exists(dir.filePath(QLatin1String(name)))) << name;
}

TEST_F(CaptureFormats, CaptureExIsServedByTheDraw)
{
    QTemporaryDir dir;
    // The clip has ended: the 40 ms refresh draws the last picture again and serves the request.
    for (const char *name : {"ex.jpg", "ex.bmp"}) {
        const QByteArray path = dir.filePath(QLatin1String(name)).toUtf8();
        // The parameter only points at the path's bytes, so path must live until the call returns.
        _CapturePictureParamEx_ param {path.constData()};
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(BvPlayCapturePictureEx(h, &param), 0) << name;
        // The time tells the two ways apart: both could deliver the right file, but the fallback
        // would take at least 3 s.
        EXPECT_LT(t.elapsed(), 2500) << "served by a draw, not by the 3 s fallback";
        expectGreyThenRed(QImage(QString::fromUtf8(path)), name);
    }
    // A path of 300 characters must be refused with -1.
    const std::string tooLong(300, 'x');
    _CapturePictureParamEx_ bad {tooLong.c_str()};
    EXPECT_EQ(BvPlayCapturePictureEx(h, &bad), -1);
}

namespace captureformats_test {
// Collects pictures and their times in step: index i in both lists is the same callback.
struct Timed
{
    std::mutex m;
    std::vector<QByteArray> pictures;
    std::vector<unsigned long long> times;
    static void on(void *data, int length, unsigned long long time, void *user)
    {
        auto *t = static_cast<Timed *>(user);
        std::lock_guard<std::mutex> lock(t->m);
        t->pictures.emplace_back(static_cast<const char *>(data), length);
        t->times.push_back(time);
    }
};
}  // namespace captureformats_test

TEST_F(CaptureFormats, DecodedPicturesGoToTheCaptureCallbackInItsFormat)
{
    const auto &frames = playtest::clip("h264", kW, kH, 25, 5, "smptebars");
    struct Case { int format; const char *magic; int size; };
    for (const Case c : {Case {0, "BM", -1}, Case {1, "\x89PNG", -1}, Case {3, nullptr, kW * kH * 3}}) {
        Timed got;
        // This instance gets no window, so the pictures must reach the callback from decoding,
        // without being drawn.
        BVPLAY_HANDLE d = BvPlayCreatePlayInstance(6);
        // Registered before the start, so that the first picture isn't missed.
        ASSERT_EQ(BvPlaySetCapturePictureCallback(d, c.format, &Timed::on, &got), 0);
        BvPlayStartPlay(d);
        for (const auto &f : frames)
            BvPlayInputNetFrame(d, f.head(), f.size());
        // A timeout is only recorded here, so the instance is still stopped and destroyed before
        // got goes out of scope.
        EXPECT_TRUE(bvtest::waitUntil([&] {
            std::lock_guard<std::mutex> lock(got.m);
            return got.pictures.size() >= frames.size();
        }));
        // Stopped without holding got.m: the callback takes that lock, and a stop that waits for a
        // running callback would otherwise hang.
        BvPlayStopPlay(d);
        BvPlayDestroyPlayInstance(d);
        std::lock_guard<std::mutex> lock(got.m);
        // Exactly one picture per frame, neither lost nor repeated; the comparison by index below
        // relies on it.
        ASSERT_EQ(got.pictures.size(), frames.size()) << c.format;
        // Each picture must carry the time of the frame it came from, in input order.
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(got.times[i], frames[i].head()->time) << c.format;
        if (c.magic) {
            EXPECT_TRUE(got.pictures[0].startsWith(c.magic)) << c.format;
            expectGreyThenRed(QImage::fromData(got.pictures[0]), "callback");
        } else {
            ASSERT_EQ(got.pictures[0].size(), c.size);
            expectGreyThenRed(fromRgb24(got.pictures[0]), "callback rgb24");
        }
    }
}
