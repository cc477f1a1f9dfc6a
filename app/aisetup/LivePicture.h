#pragma once
// The rule pages' live picture from the BMP the play library hands the picture callback: its
// uncompressed 24-bit pictures are widened into an image after the header is checked
// against the bytes (Qt's own reader, far slower on them, reads any other BMP).
#include <QImage>

namespace LivePicture {
constexpr int kMaxSide = 8192;
// The picture in RGB32; a null image when the bytes are not a picture of at most kMaxSide a side.
QImage fromBmp(const uchar *data, int length);
}  // namespace LivePicture
