#pragma once
// The drag payload of the channel table: the ID of the row's item, 8 bytes big-endian, under
// the format "table-item-drag". The table model answers the ID under IdRole, so the kit knows
// no tree record. A drop is accepted only from a widget of this process; the receiver looks
// the ID up among the items it knows.
#include <QModelIndex>
#include <QString>

class QMimeData;
class QObject;

class TableItemDrag
{
public:
    // The role under which a table model answers the ID (quint64) of a row's item.
    static constexpr int IdRole = Qt::UserRole + 3;

    static QString format() { return QStringLiteral("table-item-drag"); }
    // The payload for the row of index; null when the model answers no ID for it.
    static QMimeData *mimeFor(const QModelIndex &index);
    static QMimeData *mimeForId(quint64 id);
    // The carried ID. False when source is null (the drag did not start in this process) or
    // the data is not 8 bytes of this format.
    static bool readId(const QMimeData *mime, const QObject *source, quint64 *id);
};
