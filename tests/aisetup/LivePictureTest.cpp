// The live picture's own 24-bit path against Qt's BMP reader on the same bytes: row order, row
// padding and colour order, and the bytes it refuses.
#include "aisetup/LivePicture.h"

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A 24-bit BMP of a width x height gradient; a negative height stores the rows top-down.
QByteArray bmp24(int width, int height)
{
    const int rows = height < 0 ? -height : height;
    const int row = (width * 3 + 3) & ~3;
    QByteArray b(54 + row * rows, '\0');
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, quint32(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    b[26] = 1;
    b[28] = 24;
    put32(34, quint32(row * rows));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            char *p = b.data() + 54 + y * row + x * 3;
            p[0] = char(x * 7 + y);      // blue
            p[1] = char(y * 11);         // green
            p[2] = char(x * 3 + y * 5);  // red
        }
    return b;
}

QImage decoded(const QByteArray &b) { return LivePicture::fromBmp(reinterpret_cast<const uchar *>(b.constData()), b.size()); }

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
    const QByteArray cases[] = {whole.left(whole.size() - 1), whole.left(53), wide, negative, huge, QByteArray("BM")};
    for (const QByteArray &b : cases)
        EXPECT_TRUE(decoded(b).isNull()) << b.size();
    EXPECT_TRUE(LivePicture::fromBmp(nullptr, 0).isNull());
}

}  // namespace
