#include "aisetup/LivePicture.h"

#include <libyuv/convert_argb.h>

#include <cstdlib>
#include <cstring>

namespace {
quint32 le32(const uchar *p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }
quint16 le16(const uchar *p) { return quint16(p[0] | p[1] << 8); }
}  // namespace

QImage LivePicture::fromBmp(const uchar *data, int length)
{
    if (!data || length < 54 || data[0] != 'B' || data[1] != 'M')
        return QImage();
    const quint32 offset = le32(data + 10), header = le32(data + 14);
    const qint32 width = qint32(le32(data + 18)), height = qint32(le32(data + 22));
    const quint16 planes = le16(data + 26), bits = le16(data + 28);
    const quint32 compression = le32(data + 30);
    if (header >= 40 && planes == 1 && bits == 24 && compression == 0 && width > 0 && width <= kMaxSide && height != 0
        && height >= -kMaxSide && height <= kMaxSide) {
        const qint64 rows = std::abs(qint64(height));
        const qint64 stride = (qint64(width) * 3 + 3) & ~qint64(3);
        if (offset < 54 || qint64(offset) + stride * rows > length)
            return QImage();
        // B, G, R bytes widened to B, G, R, 0xFF words: RGB32's memory order. Qt's own conversion
        // from BGR888 takes the slow generic path, several times a whole repaint of the picture.
        // A negative height turns bottom-up rows (a positive BMP height) while converting.
        QImage image(width, int(rows), QImage::Format_RGB32);
        if (image.isNull()
            || libyuv::RGB24ToARGB(data + offset, int(stride), image.bits(), int(image.bytesPerLine()), width,
                                   height > 0 ? -int(rows) : int(rows)) != 0)
            return QImage();
        return image;
    }
    QImage other = QImage::fromData(data, length, "BMP");
    if (other.isNull() || other.width() > kMaxSide || other.height() > kMaxSide)
        return QImage();
    return other.convertToFormat(QImage::Format_RGB32);
}
