#pragma once
// A small animated GIF writer (Qt has no GIF encoder): fixed palette, transparent index 0,
// uncompressed LZW stream (literal codes with periodic clear codes).
#include <QByteArray>
#include <QImage>
#include <QVector>

namespace picgen {

// Encodes the frames (all of the first frame's size) looping forever with `delayMs` between
// frames. Returns an empty array when there is no frame or the sizes differ.
QByteArray encodeAnimatedGif(const QVector<QImage> &frames, int delayMs);

}  // namespace picgen
