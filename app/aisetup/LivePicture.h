#pragma once
// The rule pages' live picture from the BMP the play library hands the picture callback: its
// uncompressed 24-bit pictures are read after the header is checked against the bytes (Qt's
// own reader, far slower on them, reads any other BMP).
#include <QImage>

class QPainter;
class QPixmap;

namespace LivePicture {
constexpr int kMaxSide = 8192;
// The picture in RGB32; a null image when the bytes are not a picture of at most kMaxSide a side.
QImage fromBmp(const uchar *data, int length);
// The same picture with a 24-bit BMP's B, G, R rows kept as they are (BGR888, top-down: a
// bottom-up BMP's rows are turned while copied): one copy of the bytes instead of a widening,
// which `draw` then does while it puts the picture into the window. Any other BMP as fromBmp
// gives it. Make the pixmap with Qt::NoFormatConversion, or Qt widens it (slowly) itself.
QImage keepBmp(const uchar *data, int length);
// As keepBmp, but a top-down 24-bit BMP's rows are used where they are, without a copy: the
// image reads the caller's bytes until it goes, then calls release(info). Any other BMP is
// copied as keepBmp does and release(info) is called before this returns.
QImage wrapBmp(const uchar *data, int length, QImageCleanupFunction release, void *info);
// Draws the picture at the painter's origin. A BGR888 picture painted 1:1 into an image of
// 32-bit pixels (a raster window's backing store) is widened straight into that image's pixels,
// within the painter's and the paint's clip: one pass over the picture instead of a widening and
// a copy (true). Anything else is drawn by Qt (a BGR888 picture widened first).
bool draw(QPainter &p, const QPixmap &picture);
}  // namespace LivePicture
