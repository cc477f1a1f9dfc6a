/*
 * Turns one Qt mouse event into a compact JSON object holding a flag and a position as fractions
 * of the surface. The point behind `current` carries state between calls: a press or move writes
 * it, while a release, double click or wheel reports what it last held. The caller must therefore
 * pass the same point for the whole series of events.
 */
#include "widgets/fisheye/FisheyeMouseReport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWheelEvent>

#include <cmath>

QByteArray fisheyeMouseReport(const QEvent *event, QPoint *current, const QSize &surface)
{
    // Tested before anything is written, so a refused call leaves `current` as it was; it also
    // keeps the divisions below away from zero.
    if (!event || !current || surface.width() <= 0 || surface.height() <= 0)
        return QByteArray();
    QString flag;
    QJsonObject o;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        *current = static_cast<const QMouseEvent *>(event)->pos();
        flag = QStringLiteral("mouse lbutton down");
        break;
    case QEvent::MouseButtonRelease:
        // The release reports the last press or move point; the correction knows "mouse lbutton up".
        flag = QStringLiteral("mouse lbutton up");
        break;
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton b = static_cast<const QMouseEvent *>(event)->button();
        if (b == Qt::LeftButton)
            flag = QStringLiteral("mouse lbutton dbclick");
        else if (b == Qt::RightButton)
            flag = QStringLiteral("mouse rbutton dbclick");
        else
            return QByteArray();
        break;
    }
    case QEvent::MouseMove:
        *current = static_cast<const QMouseEvent *>(event)->pos();
        flag = QStringLiteral("mouse move");
        break;
    case QEvent::Wheel: {
        flag = QStringLiteral("mouse wheel");
        // The correction multiplies the zoom by this factor: 1.25 a notch in, its inverse out.
        const int delta = static_cast<const QWheelEvent *>(event)->angleDelta().y();
        // A purely sideways scroll has no vertical angle and would only give the factor 1.
        if (delta == 0)
            return QByteArray();
        // Qt counts 120 units a notch: 240 gives 1.25 squared, 1.5625, and -120 gives 0.8.
        o.insert(QStringLiteral("mouse delta"), double(std::pow(1.25f, float(delta) / 120.f)));
        break;
    }
    default:
        return QByteArray();
    }
    o.insert(QStringLiteral("mouse flag"), flag);
    // Not clamped: a drag that leaves the surface gives values outside 0 to 1, so x = -10 on a
    // width of 200 becomes -0.05.
    o.insert(QStringLiteral("mouse x"), double(float(current->x()) / float(surface.width())));
    o.insert(QStringLiteral("mouse y"), double(float(current->y()) / float(surface.height())));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
