#pragma once
// A left click on a bar as its mouse sees one: press, a move with the button held, release, all
// at one point (the playback time bars seek on the release after the move).
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace bvtest {

inline void clickAt(QWidget *bar, const QPoint &p)
{
    QMouseEvent press(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    QCoreApplication::sendEvent(bar, &move);
    QCoreApplication::sendEvent(bar, &release);
}

}  // namespace bvtest
