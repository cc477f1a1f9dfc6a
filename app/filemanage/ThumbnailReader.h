#pragma once
// Thumbnails of local pictures at a fixed cell size, read on a worker thread. A PNG capture of
// this client shows the small preview its writer put in it; other PNG pictures are decoded row
// by row and averaged into the cell as the rows arrive, so no full-size picture is made,
// converted or scaled; other formats go through QImageReader at the scaled size
// (JPEG decodes at a fraction of its size). Results are kept in a process-wide cache keyed by
// path, file size and change time, so a page seen again is not read again.
#include <QImage>
#include <QSize>
#include <QString>

namespace ThumbnailReader {

// The picture at path scaled to size (aspect ratio ignored); a null image when it cannot be read.
// Safe to call from several threads at once.
QImage read(const QString &path, const QSize &size);

// The preview a capture of this client carries in its "eXIf" chunk (EXIF's JPEG thumbnail, right
// after the header), scaled to size: null when the file has none, the preview is smaller than
// size, or the file is not the one it was written into (its length after the chunk, its last
// chunk's or its header's checksum differ). Only the head and the last 16 bytes are read.
QImage readEmbedded(const QString &path, const QSize &size);

// The PNG decoder alone (no cache, no fallback): null when the file is no PNG it can shrink
// (interlaced, or smaller than size) or is damaged.
QImage readPngShrunk(const QString &path, const QSize &size);

}  // namespace ThumbnailReader
