#pragma once
// The wall's window menu as a right click on a window opens it, closed again at once: its
// entries (actions named after what they do) are left as the menu made them.
#include "videowindow/BvVideoScreen.h"
#include "videowindow/PreviewVideoFrame.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>

inline QAction *wallMenuEntry(BvVideoScreen &wall, PreviewVideoFrame *cell, const char *name)
{
    wall.setSelectedVideo(cell);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(cell->geometry().center()), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&wall, &release);
    wall.contextMenu()->hide();
    return wall.contextMenu()->findChild<QAction *>(name);
}
