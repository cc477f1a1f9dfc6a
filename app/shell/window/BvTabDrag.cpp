/*
 * Keeps a process-wide set of record addresses and turns an address into drag bytes and back. A
 * window registers its record before a drag can use it and unregisters it before the record dies;
 * after that, lookup() answers null even for bytes that still carry the address.
 */
#include "shell/window/BvTabDrag.h"

#include <QDataStream>
#include <QSet>

namespace {
QSet<quintptr> &tabDragRegistry()
{
    static QSet<quintptr> records;
    return records;
}
}  // namespace

namespace BvTabDrag {

void registerRecord(BvTabDragData *record) { tabDragRegistry().insert(reinterpret_cast<quintptr>(record)); }

void unregisterRecord(BvTabDragData *record) { tabDragRegistry().remove(reinterpret_cast<quintptr>(record)); }

QByteArray encode(BvTabDragData *record)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    const quint64 address = reinterpret_cast<quintptr>(record);
    out.writeRawData(reinterpret_cast<const char *>(&address), sizeof(address));
    return bytes;
}

BvTabDragData *lookup(const QMimeData *data)
{
    if (!data || !data->hasFormat(QLatin1String(kFormat)))
        return nullptr;
    const QByteArray bytes = data->data(QLatin1String(kFormat));
    // encode() writes eight raw bytes with no stream header, so a payload of 7 or 9 bytes is
    // refused.
    if (bytes.size() != int(sizeof(quint64)))
        return nullptr;
    quint64 address = 0;
    QDataStream in(bytes);
    in.readRawData(reinterpret_cast<char *>(&address), sizeof(address));
    // Compared as a number only: never followed unless this process registered it.
    if (!tabDragRegistry().contains(quintptr(address)))
        return nullptr;
    return reinterpret_cast<BvTabDragData *>(quintptr(address));
}

}  // namespace BvTabDrag
