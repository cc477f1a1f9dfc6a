#include "face/FaceRecords.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>

namespace FaceRecords {

int readCount(const QJsonObject &data, int limit)
{
    const QJsonValue v = data.value(QLatin1String("Count"));
    if (v.isUndefined() || v.isNull())
        return 0;
    if (!v.isDouble())
        return -1;
    const double d = v.toDouble();
    if (!(d >= 0 && d <= limit) || std::floor(d) != d)
        return -1;
    return int(d);
}

QList<QJsonObject> readRecords(const QJsonObject &data, const QString &key, bool *ok, int limit)
{
    const QJsonArray array = data.value(key).toArray();
    if (ok)
        *ok = array.size() <= limit;
    QList<QJsonObject> out;
    if (array.size() > limit)
        return out;
    out.reserve(array.size());
    for (const QJsonValue &v : array)
        if (v.isObject())
            out.append(v.toObject());
    return out;
}

QJsonArray readList(const QJsonObject &data, const QString &key, bool *ok, int limit)
{
    const QJsonArray array = data.value(key).toArray();
    if (ok)
        *ok = array.size() <= limit;
    if (array.size() > limit)
        return QJsonArray();
    for (const QJsonValue &v : array)
        if (!v.isObject()) {
            QJsonArray objects;
            for (const QJsonValue &o : array)
                if (o.isObject())
                    objects.append(o);
            return objects;
        }
    return array;
}

int pageCount(int total) { return total <= 0 ? 1 : (total - 1) / kPageSize + 1; }

namespace {
int sliceStart(int n, int offset, int sortChoice)
{
    if (offset < 0)
        offset = 0;
    if (sortChoice == 1)
        return n >= offset + kPageSize ? n - offset - kPageSize : 0;
    return offset;
}
}  // namespace

QList<QJsonObject> pageSlice(const QList<QJsonObject> &all, int offset, int sortChoice)
{
    const int start = sliceStart(all.size(), offset, sortChoice);
    return start >= all.size() ? QList<QJsonObject>() : all.mid(start, kPageSize);
}

QList<QJsonObject> pageSlice(const QJsonArray &all, int offset, int sortChoice)
{
    QList<QJsonObject> out;
    const int start = sliceStart(all.size(), offset, sortChoice);
    for (int i = start; i < all.size() && i < start + kPageSize; ++i)
        out << all.at(i).toObject();
    return out;
}

void sortByTime(QList<QJsonObject> &pics, int sortChoice)
{
    if (sortChoice != 0 && sortChoice != 1)
        return;
    const auto time = [](const QJsonObject &o) {
        return quint32(o.value(QLatin1String("StartTime")).toVariant().toULongLong());
    };
    // An exchange sort over one page (30 records): equal times keep their places.
    for (int i = 0; i + 1 < pics.size(); ++i)
        for (int j = i + 1; j < pics.size(); ++j) {
            const qint32 diff = qint32(time(pics.at(i)) - time(pics.at(j)));
            if ((sortChoice == 0 && diff > 0) || (sortChoice == 1 && diff < 0))
                pics.swapItemsAt(i, j);
        }
}

QJsonArray objectTypes(bool human, bool vehicle, int detection)
{
    const int base = detection == 0 ? 1 : detection == 1 ? 3 : 5;
    QJsonArray out;
    if (human)
        out.append(base);
    if (vehicle)
        out.append(base + 1);
    return out;
}

bool sameId(const QJsonValue &a, const QJsonValue &b) { return a.toVariant() == b.toVariant(); }

QImage decodePictureBytes(const QByteArray &bytes, int maxSide)
{
    if (bytes.isEmpty())
        return QImage();
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide)
        return QImage();
    return reader.read();
}

QByteArray pictureBytes(const QString &base64)
{
    return base64.size() > kMaxPictureText ? QByteArray() : QByteArray::fromBase64(base64.toLatin1());
}

QImage decodePicture(const QString &base64, int maxSide) { return decodePictureBytes(pictureBytes(base64), maxSide); }

QString pictureText(const QJsonObject &record)
{
    for (const char *key : {"FaceImage", "Image1", "Image", "ObjectImage"}) {
        const QJsonValue v = record.value(QLatin1String(key));
        if (v.isString())
            return v.toString();
    }
    return QString();
}

}  // namespace FaceRecords
