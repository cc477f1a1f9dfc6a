#include "aisetup/LivePicture.h"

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
        const QImage view(data + offset, width, int(rows), int(stride), QImage::Format_BGR888);
        // Bottom-up rows (a positive height) are turned; the result owns its pixels either way.
        return (height > 0 ? view.mirrored(false, true) : view).convertToFormat(QImage::Format_RGB32);
    }
    QImage other = QImage::fromData(data, length, "BMP");
    if (other.isNull() || other.width() > kMaxSide || other.height() > kMaxSide)
        return QImage();
    return other.convertToFormat(QImage::Format_RGB32);
}
