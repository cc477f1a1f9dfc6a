#include "filemanage/ThumbnailReader.h"

#include <QBuffer>
#include <QCache>
#include <QFile>
#include <QImageReader>

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ThumbnailReader {

namespace {

// A cell holds about 100 KB: 256 of them are a few full pages of the grid.
constexpr int kCachedThumbnails = 256;
// libpng refuses larger pictures before anything is allocated for them.
constexpr png_uint_32 kMaxSide = 32768;

struct Cache
{
    // A standard mutex: ThreadSanitizer sees its order (QMutex's it does not).
    std::mutex lock;
    QCache<QString, QImage> images{kCachedThumbnails};
};

Cache &cache()
{
    static Cache c;
    return c;
}

// zlib's inflate, which libpng calls, is three quarters of a 1080p capture's thumbnail, and
// libdeflate inflates the same stream in half the time. So a capture's compressed rows are
// inflated here in one call and handed to libpng as stored (uncompressed) deflate blocks:
// libpng still reads every chunk, checks the header and undoes the row filters. What this road
// does not take (a file it cannot hold whole, interlacing, a stream that is not one run of IDAT
// chunks inflating to exactly the picture's rows) goes the plain way, libpng over zlib, so a
// damaged file ends as it does there.
constexpr size_t kMaxFileBytes = size_t(64) << 20;
constexpr size_t kMaxInflatedBytes = size_t(64) << 20; // a 4K picture with alpha is half of it
constexpr size_t kStoredBlock = 65535;                 // the most a stored deflate block holds

// Megabytes of a reader thread's own, kept from one picture to the next (new pages would cost a
// fault each, a fifth of a picture's time) and unmapped when the thread ends (the pool ends idle
// threads after 30 s): from the heap they would stay with the thread's arena for good.
class Mapped
{
public:
    Mapped() = default;
    Mapped(const Mapped &) = delete;
    Mapped &operator=(const Mapped &) = delete;
    ~Mapped() { unmap(); }
    // At least size bytes, their contents undefined.
    png_byte *reserve(size_t size)
    {
        if (size <= m_size)
            return m_bytes;
        unmap();
        const size_t rounded = (size + (size_t(1) << 20) - 1) & ~((size_t(1) << 20) - 1);
        void *p = ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        m_bytes = static_cast<png_byte *>(p);
        m_size = rounded;
        return m_bytes;
    }

private:
    void unmap()
    {
        if (m_bytes)
            ::munmap(m_bytes, m_size);
        m_bytes = nullptr;
        m_size = 0;
    }
    png_byte *m_bytes = nullptr;
    size_t m_size = 0;
};

Mapped &threadFile()
{
    thread_local Mapped m;
    return m;
}

Mapped &threadRows()
{
    thread_local Mapped m;
    return m;
}

struct Inflated
{
    png_byte *file = nullptr; // the file; its IDAT data gathered behind the first IDAT head
    size_t fileBytes = 0;
    size_t head = 0;          // bytes up to the first IDAT chunk
    png_byte *rows = nullptr; // the filtered rows, inflated
    size_t rowBytes = 0;
    quint32 adler = 1;
    size_t streamBytes = 0; // the stored stream: zlib head, blocks, Adler-32
    size_t pos = 8;         // libpng's place in what it is served (the signature is read)
};

quint32 bigEndian(const png_byte *p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

void putBigEndian(png_byte *p, quint32 v)
{
    p[0] = png_byte(v >> 24);
    p[1] = png_byte(v >> 16);
    p[2] = png_byte(v >> 8);
    p[3] = png_byte(v);
}

libdeflate_decompressor *decompressor()
{
    // One a thread: a decompressor is not to be shared.
    thread_local std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor *)> d(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    return d.get();
}

// Reads the file and inflates its rows; false leaves the file to the plain road.
bool inflateWhole(const QString &path, const QSize &size, Inflated &in)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 8 + 25 + 12 &&
                quint64(st.st_size) <= kMaxFileBytes;
    if (read) {
        in.fileBytes = size_t(st.st_size);
        in.file = threadFile().reserve(in.fileBytes);
        size_t got = 0;
        while (in.file && got < in.fileBytes) {
            const ssize_t n = ::read(fd, in.file + got, in.fileBytes - got);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        read = got == in.fileBytes;
    }
    ::close(fd);
    if (!read)
        return false;
    png_byte *const f = in.file;
    const size_t end = in.fileBytes;
    if (png_sig_cmp(f, 0, 8) != 0 || bigEndian(f + 8) != 13 || std::memcmp(f + 12, "IHDR", 4) != 0)
        return false;
    const quint32 width = bigEndian(f + 16), height = bigEndian(f + 20);
    const int depth = f[24], colour = f[25], interlace = f[28];
    const int channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 3 ? 1 : colour == 4 ? 2 : colour == 6 ? 4 : 0;
    if (channels == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) || interlace != 0 ||
        width > kMaxSide || height > kMaxSide || width < quint32(size.width()) || height < quint32(size.height()))
        return false;
    const quint64 rowBytes = (quint64(width) * quint64(depth) * quint64(channels) + 7) / 8;
    const quint64 inflated = quint64(height) * (rowBytes + 1);
    if (inflated == 0 || inflated > kMaxInflatedBytes)
        return false;
    // The chunks up to the first IDAT are served as they are; the run of IDAT chunks after it
    // is gathered into one stream, in place.
    size_t at = 8, data = 0, gathered = 0;
    while (true) {
        if (end - at < 12)
            return false;
        const quint32 length = bigEndian(f + at);
        if (length > 0x7fffffffu || end - at - 12 < length)
            return false;
        const bool idat = std::memcmp(f + at + 4, "IDAT", 4) == 0;
        if (idat && data == 0) {
            in.head = at;
            data = at + 8;
        } else if (!idat && data != 0) {
            break;
        } else if (!idat && std::memcmp(f + at + 4, "IEND", 4) == 0) {
            return false;
        }
        if (idat) {
            std::memmove(f + data + gathered, f + at + 8, length);
            gathered += length;
        }
        at += 12 + size_t(length);
    }
    // A zlib head for deflate with the full window and no preset dictionary, as writers make it;
    // others are left to zlib.
    if (gathered < 2 || f[data] != 0x78 || (f[data + 1] & 0x20) != 0 || (quint32(f[data]) << 8 | f[data + 1]) % 31 != 0)
        return false;
    // Deflate makes at most 1032 bytes of 1 (258 in a code of two bits): a small file claiming a
    // large picture gets no large buffer.
    if (inflated > quint64(gathered) * 1032 + 1032)
        return false;
    libdeflate_decompressor *const d = decompressor();
    if (!d)
        return false;
    in.rowBytes = size_t(inflated);
    in.rows = threadRows().reserve(in.rowBytes);
    if (!in.rows)
        return false;
    size_t out = 0;
    if (libdeflate_deflate_decompress_ex(d, f + data + 2, gathered - 2, in.rows, in.rowBytes, nullptr,
                                         &out) != LIBDEFLATE_SUCCESS ||
        out != in.rowBytes)
        return false;
#ifndef PNG_IGNORE_ADLER32
    in.adler = quint32(libdeflate_adler32(1, in.rows, in.rowBytes));
#endif
    const size_t blocks = (in.rowBytes + kStoredBlock - 1) / kStoredBlock;
    in.streamBytes = 2 + blocks * 5 + in.rowBytes + 4;
    return true;
}

// Serves libpng: the file's chunks before the IDAT data, one IDAT chunk holding the stored
// stream, then the end chunk. The checksums of that chunk are left out (libpng is told to
// skip them).
void serve(png_structp png, png_bytep to, size_t n)
{
    auto &in = *static_cast<Inflated *>(png_get_io_ptr(png));
    const size_t idatData = in.head + 8, idatEnd = idatData + in.streamBytes, total = idatEnd + 4 + 12;
    if (n > total - std::min(in.pos, total))
        png_error(png, "Read Error");
    while (n > 0) {
        size_t piece = 1;
        if (in.pos < in.head) {
            piece = std::min(n, in.head - in.pos);
            std::memcpy(to, in.file + in.pos, piece);
        } else if (in.pos < idatData) {
            png_byte chunkHead[8];
            putBigEndian(chunkHead, quint32(in.streamBytes));
            std::memcpy(chunkHead + 4, "IDAT", 4);
            piece = std::min(n, idatData - in.pos);
            std::memcpy(to, chunkHead + (in.pos - in.head), piece);
        } else if (in.pos < idatEnd) {
            const size_t o = in.pos - idatData;
            const size_t blocksEnd = in.streamBytes - 4;
            if (o < 2) {
                *to = o == 0 ? 0x78 : 0x01;
            } else if (o < blocksEnd) {
                const size_t b = (o - 2) / (kStoredBlock + 5), within = (o - 2) % (kStoredBlock + 5);
                const size_t start = b * kStoredBlock, length = std::min(kStoredBlock, in.rowBytes - start);
                if (within < 5) {
                    const png_byte blockHead[5] = {png_byte(start + length == in.rowBytes ? 1 : 0),
                                                   png_byte(length), png_byte(length >> 8), png_byte(~length),
                                                   png_byte(~length >> 8)};
                    *to = blockHead[within];
                } else {
                    piece = std::min(n, length - (within - 5));
                    std::memcpy(to, in.rows + start + (within - 5), piece);
                }
            } else {
                png_byte adler[4];
                putBigEndian(adler, in.adler);
                *to = adler[o - blocksEnd];
            }
        } else {
            static const png_byte tail[16] = {0, 0, 0, 0, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
            piece = std::min(n, total - in.pos);
            std::memcpy(to, tail + (in.pos - idatEnd), piece);
        }
        to += piece;
        in.pos += piece;
        n -= piece;
    }
}

// Everything the decoder changes lives here, on the heap, so a libpng error (a longjmp back
// into decode) leaves no automatic object half-changed.
struct Shrink
{
    FILE *file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_byte> row;
    std::vector<quint32> sums;        // 4 channels per cell pixel, for the current cell row
    std::vector<quint32> columnStart; // first source column of each cell column, and the width
    std::vector<quint32> columnCount; // source columns summed into each cell column
    quint32 columnStep = 1;           // every source column, or every second one
    QImage out;
    ~Shrink()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file)
            std::fclose(file);
    }
};

void flushRow(Shrink &s, int cellRow, quint32 rowsIn, bool alpha)
{
    const int w = s.out.width();
    auto *line = reinterpret_cast<QRgb *>(s.out.scanLine(cellRow));
    for (int x = 0; x < w; ++x) {
        const quint32 n = s.columnCount[size_t(x)] * rowsIn;
        const quint32 *p = &s.sums[size_t(x) * 4];
        const auto avg = [n](quint32 v) { return int((v + n / 2) / n); };
        line[x] = qRgba(avg(p[0]), avg(p[1]), avg(p[2]), alpha ? avg(p[3]) : 255);
    }
    std::fill(s.sums.begin(), s.sums.end(), 0u);
}

// Adds one decoded row (channels 3 or 4) to the sums of its cell row: each cell column takes a
// run of neighbouring source columns (every second one of a wide run).
template <int Channels>
void addRow(Shrink &s)
{
    const png_byte *row = s.row.data();
    quint32 *sums = s.sums.data();
    const size_t w = s.columnStart.size() - 1;
    const quint32 step = s.columnStep;
    for (size_t x = 0; x < w; ++x, sums += 4) {
        quint32 r = 0, g = 0, b = 0, a = 0;
        for (quint32 k = s.columnStart[x]; k < s.columnStart[x + 1]; k += step) {
            const png_byte *p = row + size_t(k) * Channels;
            r += p[0];
            g += p[1];
            b += p[2];
            if (Channels == 4)
                a += p[3];
        }
        sums[0] += r;
        sums[1] += g;
        sums[2] += b;
        sums[3] += a;
    }
}

// A damaged picture is an answer (no thumbnail), not something to print: libpng's own
// handlers write every error and warning to stderr.
[[noreturn]] void quietError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void quietWarning(png_structp, png_const_charp) {}

bool decode(Shrink &s, const QSize &size)
{
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    png_set_user_limits(s.png, kMaxSide, kMaxSide);
    // A thumbnail is a preview: the chunk and stream checksums are left to the full reader,
    // which opens the picture itself. Every length is still checked.
    png_set_crc_action(s.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(s.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(s.png, s.info);
    const png_uint_32 width = png_get_image_width(s.png, s.info);
    const png_uint_32 height = png_get_image_height(s.png, s.info);
    const int colour = png_get_color_type(s.png, s.info);
    if (png_get_interlace_type(s.png, s.info) != PNG_INTERLACE_NONE || width < png_uint_32(size.width()) ||
        height < png_uint_32(size.height()))
        return false;
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(s.png, s.info, PNG_INFO_tRNS);
    // Every kind of PNG becomes 8-bit RGB or RGBA rows.
    png_set_expand(s.png);
    png_set_strip_16(s.png);
    png_set_gray_to_rgb(s.png);
    png_read_update_info(s.png, s.info);
    const int channels = png_get_channels(s.png, s.info);
    if ((channels != 3 && channels != 4) || png_get_rowbytes(s.png, s.info) != size_t(width) * size_t(channels))
        return false;

    const int w = size.width(), h = size.height();
    s.out = QImage(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (s.out.isNull())
        return false;
    s.row.resize(size_t(width) * size_t(channels));
    s.sums.assign(size_t(w) * 4, 0u);
    s.columnStart.resize(size_t(w) + 1);
    // A cell of four or more source columns (rows) sums every second one: a quarter of the
    // additions, and still an average over each cell's whole area.
    s.columnStep = width / png_uint_32(w) >= 4 ? 2 : 1;
    const png_uint_32 rowStep = height / png_uint_32(h) >= 4 ? 2 : 1;
    s.columnCount.assign(size_t(w), 0u);
    for (int x = 0; x <= w; ++x)
        s.columnStart[size_t(x)] = quint32((quint64(x) * width + quint64(w) - 1) / quint64(w));
    for (int x = 0; x < w; ++x)
        s.columnCount[size_t(x)] = (s.columnStart[size_t(x) + 1] - s.columnStart[size_t(x)] + s.columnStep - 1) / s.columnStep;
    int cellRow = 0;
    quint32 rowsIn = 0;
    png_uint_32 cellRowStart = 0;
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(s.png, s.row.data(), nullptr);
        const int cy = int(quint64(y) * quint64(h) / height);
        if (cy != cellRow) {
            flushRow(s, cellRow, rowsIn, alpha && channels == 4);
            cellRow = cy;
            rowsIn = 0;
            cellRowStart = y;
        }
        if ((y - cellRowStart) % rowStep != 0)
            continue;
        ++rowsIn;
        if (channels == 4)
            addRow<4>(s);
        else
            addRow<3>(s);
    }
    flushRow(s, cellRow, rowsIn, alpha && channels == 4);
    // The rest of the file (text chunks, the end) is not needed for the picture.
    return true;
}

QString keyOf(const QString &path, const QSize &size, const struct stat &st)
{
    // Straight from stat: the time zone is not read on these threads.
    return QStringLiteral("%1\n%2\n%3.%4\n%5x%6")
        .arg(path)
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_ctim.tv_sec))
        .arg(qint64(st.st_ctim.tv_nsec))
        .arg(size.width())
        .arg(size.height());
}

QImage readScaled(const QString &path, const QSize &size)
{
    QImageReader reader(path);
    reader.setScaledSize(size);
    QImage image = reader.read();
    if (!image.isNull() && image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return image;
}

// A fresh libpng reader: after an error (a longjmp) one is not used again.
bool startPng(Shrink &s)
{
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!s.png)
        return false;
    s.info = png_create_info_struct(s.png);
    if (!s.info)
        return false;
    png_set_sig_bytes(s.png, 8);
    return true;
}


// The capture writer's preview: an EXIF block in an "eXIf" chunk right after the header.
constexpr quint32 kMaxExifBytes = 256 * 1024;
constexpr int kMaxPreviewSide = 1024;

bool preadAll(int fd, png_byte *to, size_t n, off_t at)
{
    while (n > 0) {
        const ssize_t got = ::pread(fd, to, n, at);
        if (got <= 0)
            return false;
        to += got;
        n -= size_t(got);
        at += got;
    }
    return true;
}

// A TIFF block read with bounds: every offset and count it gives is checked against its size.
struct Tiff
{
    const png_byte *p;
    size_t size;
    bool little;
    bool has(size_t at, size_t n) const { return at <= size && n <= size - at; }
    quint32 u16(size_t at) const { return little ? quint32(p[at]) | quint32(p[at + 1]) << 8 : quint32(p[at]) << 8 | p[at + 1]; }
    quint32 u32(size_t at) const
    {
        return little ? quint32(p[at]) | quint32(p[at + 1]) << 8 | quint32(p[at + 2]) << 16 | quint32(p[at + 3]) << 24
                      : bigEndian(p + at);
    }
    // The directory at ifd: its entry count, or -1 when it does not fit.
    int entries(size_t ifd) const
    {
        if (!has(ifd, 2))
            return -1;
        const quint32 n = u16(ifd);
        return n <= 256 && has(ifd + 2, n * 12 + 4) ? int(n) : -1;
    }
    // The entry of tag in the directory at ifd: its place, or 0.
    size_t find(size_t ifd, quint32 tag) const
    {
        const int n = entries(ifd);
        for (int i = 0; i < n; ++i)
            if (u16(ifd + 2 + size_t(i) * 12) == tag)
                return ifd + 2 + size_t(i) * 12;
        return 0;
    }
    // A one-value SHORT or LONG entry's value, or -1.
    qint64 number(size_t ifd, quint32 tag) const
    {
        const size_t e = find(ifd, tag);
        if (e == 0 || u32(e + 4) != 1)
            return -1;
        const quint32 type = u16(e + 2);
        return type == 3 ? qint64(u16(e + 8)) : type == 4 ? qint64(u32(e + 8)) : -1;
    }
    size_t nextIfd(size_t ifd) const { return u32(ifd + 2 + size_t(u16(ifd)) * 12); }
};

}  // namespace

QImage readEmbedded(const QString &path, const QSize &size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QImage();
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    png_byte head[8 + 25 + 8], tail[16];
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < off_t(sizeof head + 4 + 16) ||
        !preadAll(fd, head, sizeof head, 0) || png_sig_cmp(head, 0, 8) != 0 || bigEndian(head + 8) != 13 ||
        std::memcmp(head + 12, "IHDR", 4) != 0 || std::memcmp(head + 37, "eXIf", 4) != 0)
        return QImage();
    const quint32 width = bigEndian(head + 16), height = bigEndian(head + 20), length = bigEndian(head + 33);
    // The chunk, then at least the end chunk after it.
    if (length < 8 || length > kMaxExifBytes || quint64(st.st_size) < sizeof head + quint64(length) + 4 + 12)
        return QImage();
    std::vector<png_byte> exif(size_t(length) + 4);
    if (!preadAll(fd, exif.data(), exif.size(), off_t(sizeof head)) || !preadAll(fd, tail, sizeof tail, st.st_size - 16))
        return QImage();
    static const png_byte iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    if (std::memcmp(tail + 4, iend, sizeof iend) != 0 ||
        quint32(libdeflate_crc32(libdeflate_crc32(0, head + 37, 4), exif.data(), length)) != bigEndian(exif.data() + length))
        return QImage();
    const Tiff t{exif.data(), length, exif[0] == 'I'};
    if (!((exif[0] == 'I' && exif[1] == 'I') || (exif[0] == 'M' && exif[1] == 'M')) || t.u16(2) != 42)
        return QImage();
    const size_t ifd0 = t.u32(4);
    if (t.entries(ifd0) < 0)
        return QImage();
    const qint64 exifIfd = t.number(ifd0, 0x8769);
    const size_t ifd1 = t.nextIfd(ifd0);
    if (exifIfd <= 0 || t.entries(size_t(exifIfd)) < 0 || ifd1 == 0 || t.entries(ifd1) < 0)
        return QImage();
    // The id binds the preview to this file: what follows the chunk, the last chunk before the
    // end (the image data's) and the header are as they were written.
    const size_t idEntry = t.find(size_t(exifIfd), 0xa420);
    if (idEntry == 0 || t.u16(idEntry + 2) != 2 || t.u32(idEntry + 4) != 33 || !t.has(t.u32(idEntry + 8), 33))
        return QImage();
    char expected[33];
    std::snprintf(expected, sizeof expected, "%016llx%08x%08x",
                  static_cast<unsigned long long>(quint64(st.st_size) - sizeof head - length - 4),
                  unsigned(bigEndian(tail)), unsigned(bigEndian(head + 29)));
    if (std::memcmp(exif.data() + t.u32(idEntry + 8), expected, 33) != 0)
        return QImage();
    const qint64 at = t.number(ifd1, 0x0201), bytes = t.number(ifd1, 0x0202);
    if (t.number(ifd1, 0x0103) != 6 || at <= 0 || bytes <= 0 || !t.has(size_t(at), size_t(bytes)))
        return QImage();
    QByteArray jpeg = QByteArray::fromRawData(reinterpret_cast<const char *>(exif.data() + at), int(bytes));
    QBuffer buffer(&jpeg);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer, "jpeg");
    // A preview smaller than the cell would be blown up; one larger than the picture, or than a
    // preview needs to be, is none (and gets no large buffer).
    const QSize own = reader.size();
    if (own.width() < size.width() || own.height() < size.height() || quint32(own.width()) > width ||
        quint32(own.height()) > height || own.width() > kMaxPreviewSide || own.height() > kMaxPreviewSide)
        return QImage();
    reader.setScaledSize(size);
    const QImage image = reader.read();
    if (image.size() != size)
        return QImage();
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage readPngShrunk(const QString &path, const QSize &size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    {
        auto in = std::make_unique<Inflated>();
        if (inflateWhole(path, size, *in)) {
            auto s = std::make_unique<Shrink>();
            if (!startPng(*s))
                return QImage();
            png_set_read_fn(s->png, in.get(), serve);
            if (decode(*s, size))
                return s->out;
        }
    }
    auto s = std::make_unique<Shrink>();
    s->file = std::fopen(QFile::encodeName(path).constData(), "rbe");
    if (!s->file)
        return QImage();
    // Large reads: a capture is megabytes, read in one pass.
    std::setvbuf(s->file, nullptr, _IOFBF, 256 * 1024);
    png_byte signature[8];
    if (std::fread(signature, 1, 8, s->file) != 8 || png_sig_cmp(signature, 0, 8) != 0 || !startPng(*s))
        return QImage();
    png_init_io(s->png, s->file);
    if (!decode(*s, size))
        return QImage();
    return s->out;
}

QImage read(const QString &path, const QSize &size)
{
    // A recording's stand-in cover is a resource: read through Qt, not cached.
    if (path.startsWith(QLatin1Char(':')))
        return readScaled(path, size);
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QImage();
    const QString key = keyOf(path, size, st);
    {
        std::lock_guard<std::mutex> hold(cache().lock);
        if (const QImage *held = cache().images.object(key))
            return *held;
    }
    QImage image;
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        image = readEmbedded(path, size);
        if (image.isNull())
            image = readPngShrunk(path, size);
    }
    if (image.isNull())
        image = readScaled(path, size);
    if (!image.isNull()) {
        std::lock_guard<std::mutex> hold(cache().lock);
        cache().images.insert(key, new QImage(image));
    }
    return image;
}

}  // namespace ThumbnailReader
