/*
 * Decides whether a widget may write straight into the image behind a painter, and where. Engine,
 * image format, painter state and transform are tested in turn, and the first mismatch returns a
 * null target, telling the caller to paint through QPainter.
 */
#include "widgets/paint/DirectPaint.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <cmath>

DirectPaintTarget directPaintTarget(QPainter &painter, const QRegion &widgetArea)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return {};
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return {};
    // The cast is valid because devType was checked just above.
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    // A write through a shared image's bits() would detach it, away from the engine's buffer.
    if (image->isNull() || !image->isDetached() || std::abs(image->devicePixelRatioF() - 1.0) > 1e-9
        || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
            && format != QImage::Format_ARGB32_Premultiplied))
        return {};
    if (painter.opacity() < 1.0
        || (painter.compositionMode() != QPainter::CompositionMode_SourceOver
            && painter.compositionMode() != QPainter::CompositionMode_Source))
        return {};
    const QTransform t = painter.deviceTransform();
    // A shift of 12.0 passes and 12.5 does not. The limit of 1e6 keeps the conversion to int in
    // range.
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())
        || std::abs(t.dx()) > 1e6 || std::abs(t.dy()) > 1e6)
        return {};
    const QPoint offset(int(t.dx()), int(t.dy()));
    QRegion area = widgetArea.translated(offset) & image->rect();
    if (painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();
        if (clip.rectCount() > 1)
            return {};
        // The painter's clip is in widget coordinates and needs the shift; the system clip below
        // is already in image pixels. The resulting area may be empty even though the target is
        // valid.
        area &= clip.translated(offset);
    }
    // The paint's own area (a window's repainted region), in the image's pixels.
    const QRegion system = engine->systemClip();
    if (!system.isEmpty())
        area &= system;
    DirectPaintTarget target;
    target.bits = const_cast<uchar *>(image->constBits());  // constBits: no detach (checked above)
    target.stride = image->bytesPerLine();
    target.offset = offset;
    target.area = area;
    return target;
}
