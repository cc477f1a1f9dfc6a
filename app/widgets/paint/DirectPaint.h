#pragma once
// Where a painter draws into an image whose pixels map one to one (the raster backing store of a
// window, an image a widget is rendered into), a widget can write its opaque pixels straight
// into that image instead of composing a frame of its own and copying it: the same pixels, one
// pass fewer.
#include <QImage>
#include <QPoint>
#include <QRegion>

class QPainter;

struct DirectPaintTarget
{
    uchar *bits = nullptr;   // the engine's own pixels (never a detached copy)
    qsizetype stride = 0;    // bytes per line
    QPoint offset;           // widget coordinates + offset = image coordinates
    QRegion area;            // in image coordinates: the asked area within the image and every clip

    explicit operator bool() const { return bits != nullptr; }
    uchar *pixel(int x, int y) const { return bits + qsizetype(y) * stride + qsizetype(x) * 4; }
};

// The painter's target for opaque 32-bit pixels written in place of `widgetArea` (widget
// coordinates); a null target where Qt would draw otherwise than a plain copy: another engine
// or pixel format, a shared or high-density image, a transform beyond a whole-pixel shift, less
// than full opacity, a composition other than source-over or source, or a clip that is not one
// rectangle (its edges are Qt's to rasterise).
DirectPaintTarget directPaintTarget(QPainter &painter, const QRegion &widgetArea);
