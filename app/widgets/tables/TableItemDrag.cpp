#include "widgets/tables/TableItemDrag.h"

#include <QMimeData>
#include <QtEndian>

QMimeData *TableItemDrag::mimeFor(const QModelIndex &index)
{
    const QVariant value = index.data(IdRole);
    bool ok = false;
    const quint64 id = value.toULongLong(&ok);
    if (!value.isValid() || !ok)
        return nullptr;
    return mimeForId(id);
}

QMimeData *TableItemDrag::mimeForId(quint64 id)
{
    QByteArray bytes(8, '\0');
    qToBigEndian<quint64>(id, reinterpret_cast<uchar *>(bytes.data()));
    auto *mime = new QMimeData;
    mime->setData(format(), bytes);
    return mime;
}

bool TableItemDrag::readId(const QMimeData *mime, const QObject *source, quint64 *id)
{
    // A drop's source is set only for drags started by a widget of this application.
    if (!source || !mime || !mime->hasFormat(format()))
        return false;
    const QByteArray bytes = mime->data(format());
    if (bytes.size() != 8)
        return false;
    if (id)
        *id = qFromBigEndian<quint64>(reinterpret_cast<const uchar *>(bytes.constData()));
    return true;
}
