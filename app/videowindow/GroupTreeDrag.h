#pragma once
// What a "grouptree-drag" carries inside this process (MimeData<GroupTreeDrag>): the kind of
// the tree node and its ID, never an address. The single-device channel list sends its row as
// the drag's text instead.
#include "base/MimeData.h"

#include <QDragMoveEvent>
#include <QtGlobal>

struct GroupTreeDrag
{
    static constexpr const char *kFormat = "grouptree-drag";

    int kind = 0;   // bvTreeKind::ItemType: DeviceRoot, Group or Channel
    quint64 id = 0; // group ID or channel ID; unused for the root

    // The payload of a drag this process made, else null.
    static const MimeData<GroupTreeDrag> *of(const QMimeData *data)
    {
        return MimeData<GroupTreeDrag>::of(data, QLatin1String(kFormat));
    }
    // Entry and move over a receiver: a tree drag of this process is taken as a move, anything
    // else is refused. True when taken.
    static bool answer(QDragMoveEvent *event)
    {
        if (!of(event->mimeData())) {
            event->ignore();
            return false;
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return true;
    }
};
