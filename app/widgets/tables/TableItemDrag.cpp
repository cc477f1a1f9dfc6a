#include "widgets/tables/TableItemDrag.h"

#include <QDropEvent>
#include <QMimeData>
#include <cstring>

QMimeData *TableItemDrag::mimeFor(bvItemData *item)
{
    auto *mime = new QMimeData;
    const quintptr value = reinterpret_cast<quintptr>(item);
    mime->setData(format(), QByteArray(reinterpret_cast<const char *>(&value), sizeof value));
    return mime;
}

quintptr TableItemDrag::address(const QMimeData *mime)
{
    if (!mime || !mime->hasFormat(format()))
        return 0;
    const QByteArray bytes = mime->data(format());
    if (bytes.size() != int(sizeof(quintptr)))
        return 0;
    quintptr value = 0;
    std::memcpy(&value, bytes.constData(), sizeof value);
    return value;
}

bvItemData *TableItemDrag::acceptedItem(const QDropEvent *event, const QList<bvItemData *> &known)
{
    // source() is set only for drags started by a widget of this application.
    if (!event || !event->source())
        return nullptr;
    const quintptr value = address(event->mimeData());
    if (value == 0)
        return nullptr;
    for (bvItemData *item : known) {
        if (reinterpret_cast<quintptr>(item) == value)
            return item;
    }
    return nullptr;
}
