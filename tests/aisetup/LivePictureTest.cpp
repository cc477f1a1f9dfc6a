// The live picture's own 24-bit path against Qt's BMP reader on the same bytes: row order, row
// padding and colour order, and the bytes it refuses; its rows kept as they are and widened
// straight into the painter's image, against Qt drawing the widened picture.
#include "aisetup/LivePicture.h"
#include "RulePageFixture.h"

#include <QApplication>
#include <QBackingStore>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using rulepage::bmp24;

QImage decoded(const QByteArray &b) { return LivePicture::fromBmp(reinterpret_cast<const uchar *>(b.constData()), b.size()); }
QImage kept(const QByteArray &b) { return LivePicture::keepBmp(reinterpret_cast<const uchar *>(b.constData()), b.size()); }

TEST(LivePictureTest, TwentyFourBitPicturesMatchQtsReader)
{
    struct Case { int width, height; } cases[] = {
        {320, -240},  // what the play library hands out: top-down
        {320, 240},   // bottom-up
        {7, -5},      // rows padded to whole words
        {5, 3},
        {1, -1},
    };
    for (const Case &c : cases) {
        const QByteArray b = bmp24(c.width, c.height);
        QImage reference;
        ASSERT_TRUE(reference.loadFromData(b, "BMP")) << c.width << "x" << c.height;
        const QImage image = decoded(b);
        ASSERT_EQ(image.format(), QImage::Format_RGB32) << c.width << "x" << c.height;
        EXPECT_EQ(image, reference.convertToFormat(QImage::Format_RGB32)) << c.width << "x" << c.height;
        const QImage rows = kept(b);
        ASSERT_EQ(rows.format(), QImage::Format_BGR888) << c.width << "x" << c.height;
        EXPECT_EQ(rows.convertToFormat(QImage::Format_RGB32), image) << c.width << "x" << c.height;
    }
}

TEST(LivePictureTest, BytesThatAreNoWholePictureGiveNoPicture)
{
    const QByteArray whole = bmp24(16, -8);
    QByteArray wide = whole;
    wide[18] = char(0xFF);  // wider than the bytes hold
    wide[19] = char(0x1F);
    QByteArray negative = whole;
    std::memset(negative.data() + 18, 0xFF, 4);
    QByteArray huge = whole;
    huge[20] = 1;  // 65 552 columns: past the limit
    // Claims past the limit that Qt's reader would be handed (it makes the whole picture before
    // reading a row): 16 million rows of a 24-bit picture, 65 535 columns of a core-header one.
    QByteArray tall = whole;
    tall[24] = 1;
    QByteArray core = whole;
    core[14] = 12;
    core[18] = core[19] = char(0xFF);
    // A 16-bit picture whose rows the bytes lack: Qt's reader leaves them as memory held them.
    QByteArray shortRows = whole.left(64);
    shortRows[28] = 16;
    const QByteArray cases[] = {whole.left(whole.size() - 1), whole.left(53), wide, negative, huge, tall, core,
                                shortRows, QByteArray("BM")};
    for (const QByteArray &b : cases) {
        EXPECT_TRUE(decoded(b).isNull()) << b.size();
        EXPECT_TRUE(kept(b).isNull()) << b.size();
    }
    EXPECT_TRUE(LivePicture::fromBmp(nullptr, 0).isNull());
    EXPECT_TRUE(LivePicture::keepBmp(nullptr, 0).isNull());
}

// A top-down picture's rows are used where they are, through the pixmap too, and given back
// once when the last of them goes; any other BMP is copied and given back at once.
TEST(LivePictureTest, WrappedRowsStayTheCallersUntilTheImageGoes)
{
    struct Case { const char *name; QByteArray bytes; bool wrapped; } cases[] = {
        {"top-down", bmp24(320, -240), true},
        {"top-down, padded rows", bmp24(7, -5), true},
        {"bottom-up", bmp24(320, 240), false},
        {"short", bmp24(16, -8).left(200), false},
    };
    for (const Case &c : cases) {
        int released = 0;
        const auto *data = reinterpret_cast<const uchar *>(c.bytes.constData());
        QImage image = LivePicture::wrapBmp(data, c.bytes.size(), [](void *n) { ++*static_cast<int *>(n); }, &released);
        EXPECT_EQ(image, kept(c.bytes)) << c.name;
        EXPECT_EQ(image.constBits() == data + 54, c.wrapped) << c.name;
        EXPECT_EQ(released, c.wrapped ? 0 : 1) << c.name;
        QPixmap pixmap = QPixmap::fromImage(image, Qt::NoFormatConversion);
        image = QImage();
        EXPECT_EQ(released, c.wrapped ? 0 : 1) << c.name;
        if (c.wrapped) {
            EXPECT_EQ(pixmap.toImage().constBits(), data + 54) << c.name;
        }
        pixmap = QPixmap();
        EXPECT_EQ(released, 1) << c.name;
    }
}

// The kept rows drawn through LivePicture::draw and the widened picture drawn by Qt, each onto
// its own copy of a patterned target: the two targets come out alike, whether the rows are
// widened straight into the target or the paint is left to Qt.
TEST(LivePictureTest, KeptRowsDrawAsQtDrawsTheWidenedPicture)
{
    struct Case
    {
        const char *name;
        QImage::Format target;
        bool direct;  // widened straight into the target
        std::function<void(QPainter &)> setUp;
    } cases[] = {
        {"translated", QImage::Format_RGB32, true, [](QPainter &p) { p.translate(13, 7); }},
        {"clipped", QImage::Format_RGB32, true, [](QPainter &p) { p.translate(-20, 30); p.setClipRect(QRect(40, 10, 200, 90)); }},
        {"clipped twice", QImage::Format_ARGB32_Premultiplied, true,
         [](QPainter &p) { p.setClipRect(QRect(5, 5, 300, 200)); p.translate(50, 40); p.setClipRect(QRect(-10, 0, 100, 100), Qt::IntersectClip); }},
        {"clipped by a region", QImage::Format_ARGB32, false,
         [](QPainter &p) { p.setClipRegion(QRegion(10, 10, 50, 50) + QRegion(100, 80, 60, 40)); }},
        {"past the target's edges", QImage::Format_RGB32, true, [](QPainter &p) { p.translate(200, 150); }},
        {"scaled", QImage::Format_RGB32, false, [](QPainter &p) { p.scale(1.5, 1.5); }},
        {"half a pixel over", QImage::Format_RGB32, false, [](QPainter &p) { p.translate(0.5, 0); }},
        {"half transparent", QImage::Format_RGB32, false, [](QPainter &p) { p.setOpacity(0.5); }},
        {"16-bit target", QImage::Format_RGB16, false, [](QPainter &) {}},
    };
    for (const bool bottomUp : {false, true}) {
        const QByteArray b = bmp24(320, bottomUp ? 240 : -240);
        const QPixmap rows = QPixmap::fromImage(kept(b), Qt::NoFormatConversion);
        const QImage widened = decoded(b);
        for (const Case &c : cases) {
            QImage want(400, 300, c.target);
            want.fill(Qt::magenta);
            QPainter(&want).fillRect(QRect(0, 0, 200, 300), Qt::darkCyan);
            QImage got = want.copy();
            {
                QPainter p(&want);
                c.setUp(p);
                p.drawImage(0, 0, widened);
            }
            {
                QPainter p(&got);
                c.setUp(p);
                EXPECT_EQ(LivePicture::draw(p, rows), c.direct) << c.name;
            }
            EXPECT_EQ(got, want) << c.name << (bottomUp ? ", bottom-up" : ", top-down");
        }
    }
}

// In a window: a widget away from the window's corner, repainted in part, puts the picture's
// pixels where Qt would, and only within the repainted part.
TEST(LivePictureTest, KeptRowsPaintedInAWindowFillOnlyTheRepaintedPart)
{
    struct Shown : QWidget
    {
        QPixmap picture;
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.translate(9, 4);
            direct = LivePicture::draw(p, picture);
        }
        bool direct = false;
    };
    QWidget window;
    window.resize(500, 400);
    auto *shown = new Shown;
    shown->setParent(&window);
    shown->setGeometry(37, 21, 400, 300);
    shown->setAttribute(Qt::WA_OpaquePaintEvent);
    const QByteArray b = bmp24(320, 240);
    shown->picture = QPixmap::fromImage(kept(b), Qt::NoFormatConversion);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *store = dynamic_cast<QImage *>(window.backingStore()->paintDevice());
    ASSERT_NE(store, nullptr);
    store->fill(Qt::magenta);
    const QRect part(100, 50, 120, 80);  // in the widget
    shown->repaint(part);
    EXPECT_TRUE(shown->direct);
    const QImage picture = decoded(b);
    const QPoint at = QPoint(37, 21) + QPoint(9, 4);
    int wrong = 0;
    for (int y = 0; y < store->height(); ++y)
        for (int x = 0; x < store->width(); ++x) {
            const QPoint pos(x, y);
            const bool inside = part.translated(37, 21).contains(pos) && picture.rect().contains(pos - at);
            const QRgb want = inside ? picture.pixel(pos - at) : QColor(Qt::magenta).rgb();
            wrong += (store->pixel(pos) | 0xFF000000u) != (want | 0xFF000000u);
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
