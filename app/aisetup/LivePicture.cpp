#include "aisetup/LivePicture.h"

#include "widgets/paint/DirectPaint.h"

#include <QPainter>
#include <QPixmap>
#include <QRegion>

#include <libyuv/convert_argb.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {
quint32 le32(const uchar *p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }
quint16 le16(const uchar *p) { return quint16(p[0] | p[1] << 8); }

// Where an uncompressed 24-bit BMP keeps its rows, once the header is checked against the bytes.
struct Rows
{
    const uchar *first;  // the first row in memory
    int stride, width, height;
    bool bottomUp;  // the first row in memory is the picture's last
};

// No value: not such a BMP (another kind goes to Qt's reader); a null `first`: a 24-bit BMP
// whose header does not fit its bytes or the size limit.
std::optional<Rows> rowsOf(const uchar *data, int length)
{
    const quint32 offset = le32(data + 10), header = le32(data + 14);
    const qint32 width = qint32(le32(data + 18)), height = qint32(le32(data + 22));
    const quint16 planes = le16(data + 26), bits = le16(data + 28);
    const quint32 compression = le32(data + 30);
    if (!(header >= 40 && planes == 1 && bits == 24 && compression == 0 && width > 0 && width <= LivePicture::kMaxSide
          && height != 0 && height >= -LivePicture::kMaxSide && height <= LivePicture::kMaxSide))
        return std::nullopt;
    const qint64 rows = std::abs(qint64(height));
    const qint64 stride = (qint64(width) * 3 + 3) & ~qint64(3);
    if (offset < 54 || qint64(offset) + stride * rows > length)
        return Rows{nullptr, 0, 0, 0, false};
    return Rows{data + offset, int(stride), width, int(rows), height > 0};
}

QImage otherBmp(const uchar *data, int length)
{
    // Qt's reader makes the whole picture the header claims before it reads a row: a side beyond
    // the limit is refused here, or a few bytes would cost hundreds of megabytes.
    const quint32 header = le32(data + 14);
    const qint64 width = header == 12 ? le16(data + 18) : std::abs(qint64(qint32(le32(data + 18))));
    const qint64 height = header == 12 ? le16(data + 20) : std::abs(qint64(qint32(le32(data + 22))));
    if (width > LivePicture::kMaxSide || height > LivePicture::kMaxSide)
        return QImage();
    // Rows the bytes lack stay as the allocation left them in Qt's picture (whatever memory held
    // before): an uncompressed picture needs all of its rows.
    const quint16 bits = header == 12 ? le16(data + 24) : le16(data + 28);
    const quint32 compression = header == 12 ? 0 : le32(data + 30);
    const qint64 stride = (width * bits + 31) / 32 * 4;
    if ((compression == 0 || compression == 3) && qint64(le32(data + 10)) + stride * height > length)
        return QImage();
    QImage other = QImage::fromData(data, length, "BMP");
    if (other.isNull() || other.width() > LivePicture::kMaxSide || other.height() > LivePicture::kMaxSide)
        return QImage();
    return other.convertToFormat(QImage::Format_RGB32);
}

bool wholeFrom(const uchar *data, int length) { return data && length >= 54 && data[0] == 'B' && data[1] == 'M'; }
}  // namespace

QImage LivePicture::fromBmp(const uchar *data, int length)
{
    if (!wholeFrom(data, length))
        return QImage();
    const std::optional<Rows> r = rowsOf(data, length);
    if (!r)
        return otherBmp(data, length);
    if (!r->first)
        return QImage();
    // B, G, R bytes widened to B, G, R, 0xFF words: RGB32's memory order. Qt's own conversion
    // from BGR888 takes the slow generic path, several times a whole repaint of the picture.
    // A negative height turns bottom-up rows while converting.
    QImage image(r->width, r->height, QImage::Format_RGB32);
    if (image.isNull()
        || libyuv::RGB24ToARGB(r->first, r->stride, image.bits(), int(image.bytesPerLine()), r->width,
                               r->bottomUp ? -r->height : r->height) != 0)
        return QImage();
    return image;
}

QImage LivePicture::keepBmp(const uchar *data, int length)
{
    if (!wholeFrom(data, length))
        return QImage();
    const std::optional<Rows> r = rowsOf(data, length);
    if (!r)
        return otherBmp(data, length);
    if (!r->first)
        return QImage();
    QImage image(r->width, r->height, QImage::Format_BGR888);
    if (image.isNull())
        return QImage();
    // Both pad rows to whole 32-bit words.
    const int bytes = r->width * 3, bpl = int(image.bytesPerLine());
    uchar *out = image.bits();
    if (!r->bottomUp && bpl == r->stride) {
        std::memcpy(out, r->first, size_t(bpl) * size_t(r->height));
    } else {
        for (int y = 0; y < r->height; ++y)
            std::memcpy(out + qsizetype(y) * bpl, r->first + qsizetype(r->bottomUp ? r->height - 1 - y : y) * r->stride, size_t(bytes));
    }
    return image;
}

QImage LivePicture::wrapBmp(const uchar *data, int length, QImageCleanupFunction release, void *info)
{
    if (wholeFrom(data, length)) {
        const std::optional<Rows> r = rowsOf(data, length);
        // BGR888 rows are padded to 32-bit words as a BMP's are.
        if (r && r->first && !r->bottomUp) {
            QImage image(r->first, r->width, r->height, r->stride, QImage::Format_BGR888, release, info);
            if (!image.isNull())
                return image;
        }
    }
    QImage copied = keepBmp(data, length);
    if (release)
        release(info);
    return copied;
}

namespace {
// The direct widening into the painter's target; false when the paint is not one it can do
// exactly as Qt would.
bool drawInto(QPainter &p, const QImage &picture)
{
    const DirectPaintTarget target = directPaintTarget(p, QRegion(QRect(QPoint(0, 0), picture.size())));
    if (!target)
        return false;
    const int dstBpl = int(target.stride), srcBpl = int(picture.bytesPerLine());
    for (const QRect &r : target.area) {
        const QPoint at = r.topLeft() - target.offset;
        if (libyuv::RGB24ToARGB(picture.constScanLine(at.y()) + at.x() * 3, srcBpl, target.pixel(r.x(), r.y()),
                                dstBpl, r.width(), r.height())
            != 0)
            return false;
    }
    return true;
}
}  // namespace

bool LivePicture::draw(QPainter &p, const QPixmap &picture)
{
    if (picture.depth() == 24) {
        const QImage rows = picture.toImage();  // the pixmap's own image: no copy
        if (rows.format() == QImage::Format_BGR888) {
            if (drawInto(p, rows))
                return true;
            // Widened here first, as the pictures were before: Qt's own paths for these rows
            // are slow and round half-transparent pixels otherwise than for RGB32.
            QImage widened(rows.size(), QImage::Format_RGB32);
            if (!widened.isNull()
                && libyuv::RGB24ToARGB(rows.constBits(), int(rows.bytesPerLine()), widened.bits(), int(widened.bytesPerLine()),
                                       rows.width(), rows.height())
                       == 0) {
                p.drawImage(0, 0, widened);
                return false;
            }
        }
    }
    p.drawPixmap(0, 0, picture);
    return false;
}
