#pragma once
// A small JPEG preview of a PNG capture, carried in the file's "eXIf" chunk as EXIF's thumbnail
// (IFD1), right after the header. PNG readers skip the chunk, so the picture is the same to every
// viewer; the file manager's grid reads the preview instead of inflating megabytes of rows.
// The EXIF "ImageUniqueID" binds the preview to the file it was written into: the number of
// bytes after the chunk, the checksum of the last chunk before the end (the image data's last
// chunk) and the header's checksum, so a file changed afterwards is decoded as a whole again.
#include <QByteArray>
#include <QImage>

namespace PngExifThumbnail {

// The preview fits in this box, keeping the picture's shape (1080p: 320 x 180).
constexpr int kWidth = 320, kHeight = 240;

// Inserts the preview of picture (three bytes a pixel, as the capture writer has it) into png (a
// whole PNG file of that picture, as the writer makes it). A picture less than twice the box's
// size, or a file not laid out as the writer lays it out, is left as it was; false then.
bool embed(QByteArray* png, const QImage& picture);

}  // namespace PngExifThumbnail
