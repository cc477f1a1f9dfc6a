#include "PngExifThumbnail.h"

#include <QBuffer>
#include <QSize>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace PngExifThumbnail {

namespace {

uint32_t bigEndian(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

void put16(QByteArray& to, int at, uint32_t v)
{
    to[at] = char(v >> 8);
    to[at + 1] = char(v);
}

void put32(QByteArray& to, int at, uint32_t v)
{
    to[at] = char(v >> 24);
    to[at + 1] = char(v >> 16);
    to[at + 2] = char(v >> 8);
    to[at + 3] = char(v);
}

// A TIFF directory entry (big-endian): the value inline when it fits in four bytes.
void entry(QByteArray& tiff, int& at, uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
{
    put16(tiff, at, tag);
    put16(tiff, at + 2, type);
    put32(tiff, at + 4, count);
    if (type == 3 && count == 1) {
        put16(tiff, at + 8, value);
        put16(tiff, at + 10, 0);
    } else {
        put32(tiff, at + 8, value);
    }
    at += 12;
}

constexpr uint16_t kShort = 3, kLong = 4, kRational = 5, kAscii = 2, kUndefined = 7;

// The average of each preview pixel's area of a picture of three bytes a pixel, on this thread:
// QImage's smooth scaling would start Qt's global pool (a thread per processor) on the capture path.
QImage shrink(const QImage& picture, int w, int h)
{
    QImage out(w, h, picture.format());
    if (out.isNull())
        return out;
    const int sw = picture.width(), sh = picture.height();
    std::vector<uint32_t> sums(size_t(w) * 3);
    std::vector<int> x0(size_t(w) + 1);
    for (int x = 0; x <= w; ++x)
        x0[size_t(x)] = int(int64_t(x) * sw / w);
    for (int y = 0; y < h; ++y) {
        const int y0 = int(int64_t(y) * sh / h), y1 = int(int64_t(y + 1) * sh / h);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int r = y0; r < y1; ++r) {
            const uchar* row = picture.constScanLine(r);
            for (int x = 0; x < w; ++x)
                for (int k = x0[size_t(x)]; k < x0[size_t(x) + 1]; ++k)
                    for (int c = 0; c < 3; ++c)
                        sums[size_t(x) * 3 + size_t(c)] += row[k * 3 + c];
        }
        uchar* line = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const uint32_t n = uint32_t((x0[size_t(x) + 1] - x0[size_t(x)]) * (y1 - y0));
            for (int c = 0; c < 3; ++c)
                line[x * 3 + c] = uchar((sums[size_t(x) * 3 + size_t(c)] + n / 2) / n);
        }
    }
    return out;
}

}  // namespace

bool embed(QByteArray* png, const QImage& picture)
{
    if (!png || picture.isNull() || (picture.width() < 2 * kWidth && picture.height() < 2 * kHeight) ||
        (picture.format() != QImage::Format_BGR888 && picture.format() != QImage::Format_RGB888))
        return false;
    const QByteArray& f = *png;
    // Signature, IHDR, and chunks up to IEND, each whole; none of them an eXIf already, and the
    // one before IEND image data, so its checksum stands for the rows.
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (f.size() < 8 + 25 + 12 + 12 || std::memcmp(f.constData(), kSignature, 8) != 0 || bigEndian(f.constData() + 8) != 13 ||
        std::memcmp(f.constData() + 12, "IHDR", 4) != 0)
        return false;
    qint64 at = 33, last = -1;
    while (true) {
        if (f.size() - at < 12)
            return false;
        const uint32_t length = bigEndian(f.constData() + at);
        if (length > 0x7fffffffu || f.size() - at - 12 < qint64(length))
            return false;
        const char* type = f.constData() + at + 4;
        if (std::memcmp(type, "eXIf", 4) == 0)
            return false;
        if (std::memcmp(type, "IEND", 4) == 0) {
            if (at + 12 != f.size() || last < 0 || std::memcmp(f.constData() + last + 4, "IDAT", 4) != 0)
                return false;
            break;
        }
        last = at;
        at += 12 + qint64(length);
    }

    const QSize fit = picture.size().scaled(kWidth, kHeight, Qt::KeepAspectRatio);
    const QImage small = shrink(picture, qMax(1, fit.width()), qMax(1, fit.height()));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        if (small.isNull() || !buffer.open(QIODevice::WriteOnly) || !small.save(&buffer, "JPEG", 90) || jpeg.isEmpty())
            return false;
    }

    // The bytes that will follow the chunk, the checksum of the last image-data chunk and the
    // header's checksum, as the 128 bits of hexadecimal the tag holds.
    char id[33];
    std::snprintf(id, sizeof id, "%016llx%08x%08x", static_cast<unsigned long long>(f.size() - 33),
                  unsigned(bigEndian(f.constData() + f.size() - 16)), unsigned(bigEndian(f.constData() + 29)));

    // Big-endian TIFF: IFD0 (resolution, the EXIF directory), the EXIF directory (version,
    // colour space, the picture's size, its id), IFD1 (the JPEG thumbnail), then the values.
    constexpr int kIfd0 = 8, kExif = kIfd0 + 2 + 4 * 12 + 4, kIfd1 = kExif + 2 + 5 * 12 + 4;
    constexpr int kResolution = kIfd1 + 2 + 6 * 12 + 4, kId = kResolution + 8, kJpeg = kId + 34;
    QByteArray tiff(kJpeg, '\0');
    std::memcpy(tiff.data(), "MM\0\x2a", 4);
    put32(tiff, 4, kIfd0);
    int e = kIfd0;
    put16(tiff, e, 4);
    e += 2;
    entry(tiff, e, 0x011a, kRational, 1, kResolution);  // XResolution
    entry(tiff, e, 0x011b, kRational, 1, kResolution);  // YResolution
    entry(tiff, e, 0x0128, kShort, 1, 2);               // ResolutionUnit: inches
    entry(tiff, e, 0x8769, kLong, 1, kExif);            // the EXIF directory
    put32(tiff, e, kIfd1);
    e = kExif;
    put16(tiff, e, 5);
    e += 2;
    entry(tiff, e, 0x9000, kUndefined, 4, 0);  // ExifVersion, "0232" inline
    std::memcpy(tiff.data() + e - 4, "0232", 4);
    entry(tiff, e, 0xa001, kShort, 1, 1);  // ColorSpace: sRGB
    entry(tiff, e, 0xa002, kLong, 1, uint32_t(picture.width()));
    entry(tiff, e, 0xa003, kLong, 1, uint32_t(picture.height()));
    entry(tiff, e, 0xa420, kAscii, 33, kId);  // ImageUniqueID
    put32(tiff, e, 0);
    e = kIfd1;
    put16(tiff, e, 6);
    e += 2;
    entry(tiff, e, 0x0103, kShort, 1, 6);  // Compression: JPEG
    entry(tiff, e, 0x011a, kRational, 1, kResolution);
    entry(tiff, e, 0x011b, kRational, 1, kResolution);
    entry(tiff, e, 0x0128, kShort, 1, 2);
    entry(tiff, e, 0x0201, kLong, 1, kJpeg);                   // JPEGInterchangeFormat
    entry(tiff, e, 0x0202, kLong, 1, uint32_t(jpeg.size()));  // JPEGInterchangeFormatLength
    put32(tiff, e, 0);
    put32(tiff, kResolution, 72);
    put32(tiff, kResolution + 4, 1);
    std::memcpy(tiff.data() + kId, id, 33);
    tiff += jpeg;

    QByteArray chunk(8, '\0');
    put32(chunk, 0, uint32_t(tiff.size()));
    std::memcpy(chunk.data() + 4, "eXIf", 4);
    chunk += tiff;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.constData() + 4), uInt(chunk.size() - 4));
    chunk += QByteArray(4, '\0');
    put32(chunk, chunk.size() - 4, uint32_t(crc));
    png->insert(33, chunk);
    return true;
}

}  // namespace PngExifThumbnail
