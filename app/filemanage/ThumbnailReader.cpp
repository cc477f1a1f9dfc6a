#include "filemanage/ThumbnailReader.h"

#include <QCache>
#include <QFile>
#include <QImageReader>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/stat.h>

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
    png_init_io(s.png, s.file);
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

}  // namespace

QImage readPngShrunk(const QString &path, const QSize &size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    auto s = std::make_unique<Shrink>();
    s->file = std::fopen(QFile::encodeName(path).constData(), "rbe");
    if (!s->file)
        return QImage();
    // Large reads: a capture is megabytes, read in one pass.
    std::setvbuf(s->file, nullptr, _IOFBF, 256 * 1024);
    png_byte signature[8];
    if (std::fread(signature, 1, 8, s->file) != 8 || png_sig_cmp(signature, 0, 8) != 0)
        return QImage();
    s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!s->png)
        return QImage();
    s->info = png_create_info_struct(s->png);
    if (!s->info)
        return QImage();
    png_set_sig_bytes(s->png, 8);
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
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        image = readPngShrunk(path, size);
    if (image.isNull())
        image = readScaled(path, size);
    if (!image.isNull()) {
        std::lock_guard<std::mutex> hold(cache().lock);
        cache().images.insert(key, new QImage(image));
    }
    return image;
}

}  // namespace ThumbnailReader
