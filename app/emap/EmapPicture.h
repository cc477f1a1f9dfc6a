#pragma once
// Map pictures: what a map may show (a JPEG or PNG, recognised from its content, within a size
// limit read from its header before anything is decoded), the folder "E-Map" beside the
// settings file, and the copy a map keeps there under a name made from its ID.
#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

namespace EmapPicture {

// Longest side and most pixels a map picture may have: the decoded picture of the largest
// accepted map is 256 MiB.
constexpr int kMaxSide = 8192;
constexpr qint64 kMaxPixels = qint64(8192) * 8192;

struct Info
{
    bool ok = false;
    QByteArray format;  // "png" or "jpeg"
    QSize size;
};

// Reads the header only.
Info inspect(QIODevice *device);
Info inspect(const QString &path);
// Decodes an accepted picture, scaled at decoding time when scaled is valid (a thumbnail never
// holds the whole picture); a null image for anything refused or unreadable.
QImage load(QIODevice *device, QSize scaled = QSize());
QImage load(const QString &path, QSize scaled = QSize());

// The folder "E-Map" in the settings file's folder, with a trailing "/".
QString folder();
// "emap_<id>.png" or "emap_<id>.jpg" in folder().
QString targetFor(quint64 mapId, const QByteArray &format);
// Copies an accepted picture to targetFor(mapId): through a temporary file in the folder that
// then takes the place of the old copy, so a failure keeps the previous picture. The old copy
// under another suffix goes. On failure the text id of the message (1198 folder, 1199 copy,
// 10000 picture refused) is in *failure.
bool store(const QString &source, quint64 mapId, QString *target, int *failure);
// Removes the map's copy when it lies in folder(); other files are never touched.
void removeCopy(const QString &path);

}  // namespace EmapPicture
