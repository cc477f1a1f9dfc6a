// Arbitrary bytes as a map picture: the header check, the whole decode and a decode scaled for a
// tile. Whatever the header claims, nothing larger than the limits is ever made.
#include "emap/EmapPicture.h"
#include "../common/OffscreenApp.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bvfuzz::offscreenApp<QGuiApplication>();
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const EmapPicture::Info info = EmapPicture::inspect(&buffer);
    buffer.seek(0);
    const QImage image = EmapPicture::load(&buffer);
    if (!image.isNull()) {
        if (!info.ok)
            abort();  // decoded what the check refused
        if (image.width() > EmapPicture::kMaxSide || image.height() > EmapPicture::kMaxSide)
            abort();
    }
    buffer.seek(0);
    const QImage tile = EmapPicture::load(&buffer, QSize(235, 175));
    if (!tile.isNull() && tile.size() != QSize(235, 175))
        abort();
    return 0;
}
