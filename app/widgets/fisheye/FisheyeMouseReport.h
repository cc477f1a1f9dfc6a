#pragma once
// The JSON text that tells a session's fish-eye correction about one mouse event on the picture
// surface: press, move, release, double click and wheel, positions as fractions of the surface.
// Shared by every window whose mouse steers the dewarped views.
#include <QByteArray>

class QEvent;
class QPoint;
class QSize;

// Empty when the event tells the correction nothing. `current` is the last press or move point,
// updated here.
QByteArray fisheyeMouseReport(const QEvent *event, QPoint *current, const QSize &surface);
