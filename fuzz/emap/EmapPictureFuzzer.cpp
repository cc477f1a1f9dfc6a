// Arbitrary bytes as a map picture: the header check, the whole decode and a decode scaled for a
// tile. Whatever the header claims, nothing larger than the limits is ever made.
#include "emap/EmapPicture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_emap_picture";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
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
