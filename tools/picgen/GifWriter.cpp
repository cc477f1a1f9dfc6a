/*
 * Turns equally sized images into one looping GIF whose frames share a fixed palette.
 * encodeAnimatedGif() writes the header and palette once, then for each frame a control block, an
 * image descriptor and the indices packed by lzwLiteral(). buildPalette() and paletteIndex() must
 * change together, since the index is computed from the layout, not searched for. No frames, a
 * side outside 1 to 65535, or a frame that differs in size from the first gives an empty result.
 */
#include "GifWriter.h"

#include <QColor>

namespace picgen {

namespace {

// Palette: 0 transparent, 1..216 a 6x6x6 colour cube, 217..255 a grey ramp.
QVector<QRgb> buildPalette()
{
    QVector<QRgb> pal(256, qRgb(0, 0, 0));
    int i = 1;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                pal[i++] = qRgb(r * 51, g * 51, b * 51);
    // 39 entries remain, so k runs from 0 to 38 and the ramp ends at exactly 255.
    for (int k = 0; i < 256; ++i, ++k)
        pal[i] = qRgb(k * 255 / 38, k * 255 / 38, k * 255 / 38);
    return pal;
}

int distance2(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

quint8 paletteIndex(QRgb px, const QVector<QRgb> &pal)
{
    if (qAlpha(px) < 128)
        return 0;
    const QRgb c = qUnpremultiply(px);
    // Adding 25 rounds to the nearest cube level. For grey 128 the cube offers index 130, value
    // 153, and the ramp index 236, value 127; the squared distances are 1875 and 3, so the ramp
    // wins.
    const int r = (qRed(c) + 25) / 51, g = (qGreen(c) + 25) / 51, b = (qBlue(c) + 25) / 51;
    const int cube = 1 + r * 36 + g * 6 + b;
    const int grey = (qRed(c) + qGreen(c) + qBlue(c)) / 3;
    const int greyIdx = 217 + qBound(0, (grey * 38 + 127) / 255, 38);
    return quint8(distance2(c, pal[greyIdx]) < distance2(c, pal[cube]) ? greyIdx : cube);
}

void putU16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// LZW at 9-bit codes: every pixel is a literal; a clear code before the table would grow
// past 9 bits keeps every decoder in step without building a dictionary here.
QByteArray lzwLiteral(const QByteArray &indices)
{
    const int clear = 256, end = 257;
    QByteArray bytes;
    quint32 acc = 0;
    int bits = 0;
    auto put = [&](int code) {
        // At most 7 bits are left over between calls, so acc never holds more than 16. The first
        // clear code, 256, emits byte 0x00 and leaves one set bit that becomes the low bit of the
        // next byte.
        acc |= quint32(code) << bits;
        bits += 9;
        while (bits >= 8) {
            bytes.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    int sinceClear = 0;
    put(clear);
    for (char ch : indices) {
        // After a clear the decoder's next free entry is 258 and each code but the first adds one,
        // so 250 literals bring it to 507, short of the 512 where codes widen to 10 bits.
        if (sinceClear == 250) {
            put(clear);
            sinceClear = 0;
        }
        put(quint8(ch));
        ++sinceClear;
    }
    put(end);
    if (bits > 0)
        bytes.append(char(acc & 0xFF));
    QByteArray blocks;
    for (int pos = 0; pos < bytes.size(); pos += 255) {
        const int n = qMin(255, bytes.size() - pos);
        blocks.append(char(n));
        blocks.append(bytes.mid(pos, n));
    }
    blocks.append(char(0));
    return blocks;
}

}  // namespace

QByteArray encodeAnimatedGif(const QVector<QImage> &frames, int delayMs)
{
    if (frames.isEmpty())
        return {};
    const int w = frames.first().width(), h = frames.first().height();
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF)
        return {};
    const QVector<QRgb> pal = buildPalette();
    QByteArray out("GIF89a");
    putU16(out, w);
    putU16(out, h);
    out.append(char(0xF7)); // global colour table, 8 bits per entry, 256 entries
    out.append(char(0));    // background index
    out.append(char(0));    // aspect
    for (QRgb c : pal) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Loop forever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    // GIF delays count hundredths of a second: 45 ms becomes 4, and anything under 10 ms is raised
    // to 1.
    const int delayCs = qBound(1, delayMs / 10, 0xFFFF);
    for (const QImage &frameIn : frames) {
        if (frameIn.size() != QSize(w, h))
            return {};
        const QImage frame = frameIn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        out.append("\x21\xF9\x04", 3);
        out.append(char(0x09)); // dispose to background, transparent colour present
        putU16(out, delayCs);
        out.append(char(0));    // transparent index
        out.append(char(0));
        out.append(char(0x2C));
        putU16(out, 0);
        putU16(out, 0);
        putU16(out, w);
        putU16(out, h);
        out.append(char(0));    // no local table, not interlaced
        QByteArray indices;
        indices.reserve(w * h);
        for (int y = 0; y < h; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < w; ++x)
                indices.append(char(paletteIndex(line[x], pal)));
        }
        out.append(char(8));    // LZW minimum code size
        out.append(lzwLiteral(indices));
    }
    out.append(char(0x3B));
    return out;
}

}  // namespace picgen
