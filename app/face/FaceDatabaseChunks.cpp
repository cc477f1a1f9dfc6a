#include "face/FaceDatabaseChunks.h"

#include <QJsonArray>

namespace FaceDatabaseChunks {

namespace {

bool wholeNumber(const QJsonValue &v, qint64 &out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (d < -1e15 || d > 1e15 || d != double(qint64(d)))
        return false;
    out = qint64(d);
    return true;
}

QJsonValue firstOf(const QJsonValue &v) { return v.isArray() ? v.toArray().first() : v; }

}  // namespace

int result(const QJsonValue &v)
{
    const QJsonValue x = v.isArray() && v.toArray().isEmpty() ? QJsonValue() : firstOf(v);
    qint64 n = -1;
    if (!wholeNumber(x, n) || n < -1 || n > 0x7fffffff)
        return -1;
    return int(n);
}

qint64 position(const QJsonValue &v, qint64 limit)
{
    const QJsonValue x = v.isArray() && v.toArray().isEmpty() ? QJsonValue() : firstOf(v);
    qint64 n = -1;
    if (!wholeNumber(x, n) || n < 0 || n > limit)
        return -1;
    return n;
}

Info readInfo(const QJsonObject &data)
{
    Info info;
    const QString md5 = data.value(QLatin1String("MD5")).toString();
    info.size = position(data.value(QLatin1String("FileSize")), kMaxSize);
    bool hex = md5.size() == 32;
    for (QChar c : md5)
        hex = hex && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
                      || (c >= QLatin1Char('a') && c <= QLatin1Char('f')));
    info.ok = hex && info.size >= 0;
    if (info.ok)
        info.md5 = md5;
    return info;
}

Chunk readChunk(const QJsonObject &data, int requested)
{
    Chunk c;
    c.result = result(data.value(QLatin1String("Result")));
    if (c.result != 0 || requested < 0 || requested > kChunk)
        return c;
    const QJsonValue text = data.value(QLatin1String("Data"));
    if (!text.isString() && !(requested == 0 && text.isUndefined()))
        return c;
    const QString s = text.toString();
    // Base64 of n bytes is 4 * ceil(n / 3) characters: anything else cannot be the chunk asked.
    if (s.size() != 4 * ((qint64(requested) + 2) / 3))
        return c;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != requested)
        return c;
    c.bytes = decoded.decoded;
    c.ok = true;
    return c;
}

}  // namespace FaceDatabaseChunks
