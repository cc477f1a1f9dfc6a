#pragma once
// Thumbnails of local pictures at a fixed cell size, read on a worker thread. PNG pictures (the
// local captures) are decoded row by row and averaged into the cell as the rows arrive, so no
// full-size picture is made, converted or scaled; other formats go through QImageReader at the scaled size
// (JPEG decodes at a fraction of its size). Results are kept in a process-wide cache keyed by
// path, file size and change time, so a page seen again is not read again.
#include <QImage>
#include <QSize>
#include <QString>

namespace ThumbnailReader {

// The picture at path scaled to size (aspect ratio ignored); a null image when it cannot be read.
// Safe to call from several threads at once.
QImage read(const QString &path, const QSize &size);

// The PNG decoder alone (no cache, no fallback): null when the file is no PNG it can shrink
// (interlaced, or smaller than size) or is damaged.
QImage readPngShrunk(const QString &path, const QSize &size);

}  // namespace ThumbnailReader
