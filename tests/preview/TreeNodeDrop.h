#pragma once
// The device tree's drag of one node, entering `target` and dropped at `at` (target coordinates),
// as the wall receives it; whether the drop was taken.
#include "base/MimeData.h"
#include "videowindow/GroupTreeDrag.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QWidget>

namespace bvtest {

inline bool dropTreeNode(QWidget *target, int kind, quint64 id, const QPoint &at)
{
    MimeData<GroupTreeDrag> data(GroupTreeDrag{kind, id}, QLatin1String(GroupTreeDrag::kFormat));
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

}  // namespace bvtest
