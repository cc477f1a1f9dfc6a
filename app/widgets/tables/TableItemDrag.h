#pragma once
// The drag payload of the channel table: the address of a tree item in this process under the
// format "table-item-drag". An address means nothing outside the process that wrote it, so a
// drop is accepted only from a widget of this process, and only for an item the receiver
// still knows.
#include <QList>
#include <QString>

class QDropEvent;
class QMimeData;
class bvItemData;

class TableItemDrag
{
public:
    static QString format() { return QStringLiteral("table-item-drag"); }
    static QMimeData *mimeFor(bvItemData *item);
    // The carried address, or 0 when the data is not 8 bytes of this format.
    static quintptr address(const QMimeData *mime);
    // The known item the drop carries, or null.
    static bvItemData *acceptedItem(const QDropEvent *event, const QList<bvItemData *> &known);
};
