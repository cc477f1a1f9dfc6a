/*
 * Vets map pictures before they are decoded: inspect() accepts PNG or JPEG content whose header
 * gives a size within the limits, and load() decodes only what inspect() accepted. The path
 * versions open the file and pass it to the device versions.
 */
#include "emap/EmapPicture.h"

#include <QFile>
#include <QImageReader>

namespace EmapPicture {

Info inspect(QIODevice *device)
{
    Info info;
    if (!device)
        return info;
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format != "png" && format != "jpeg" && format != "jpg")
        return info;
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide ||
        qint64(size.width()) * size.height() > kMaxPixels)
        return info;
    info.ok = true;
    info.format = format == "png" ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg");
    info.size = size;
    return info;
}

Info inspect(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Info();
    return inspect(&f);
}

QImage load(QIODevice *device, QSize scaled)
{
    if (!device)
        return QImage();
    const qint64 start = device->pos();
    if (!inspect(device).ok)
        return QImage();
    // inspect() has already read from the device, so the decoder has to be put back to where the
    // picture began, which need not be 0. The device must therefore be seekable.
    device->seek(start);
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    QImage image = reader.read();
    return image;
}

QImage load(const QString &path, QSize scaled)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QImage();
    return load(&f, scaled);
}

}  // namespace EmapPicture
