/*
 * The readers of text all go through the first parse(), which lets Qt build a document only after
 * strictShape has accepted the text; the others reshape its answer.
 */
#include "base/DeviceJson.h"

#include "base/DeviceJsonGate.h"

#include <cmath>

namespace DeviceJson {

QJsonDocument parse(const QByteArray &text, bool *ok)
{
    if (ok)
        *ok = false;
    if (text.isEmpty() || text.size() > kMaxTextBytes || !strictShape(text.constData(), size_t(text.size())))
        return QJsonDocument();
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError)
        return QJsonDocument();
    if (ok)
        *ok = true;
    return doc;
}

QJsonDocument parse(const QByteArray &text, QJsonParseError *error)
{
    bool ok = false;
    QJsonDocument doc = parse(text, &ok);
    if (error) {
        error->offset = 0;
        // The gate reports no cause or position, so a refusal of any kind becomes IllegalValue at
        // offset 0.
        error->error = ok ? QJsonParseError::NoError : QJsonParseError::IllegalValue;
    }
    return doc;
}

QJsonObject objectOf(const char *text, int capacity)
{
    if (!text || capacity <= 0)
        return QJsonObject();
    bool ok = false;
    // qstrnlen stops at capacity, so a full buffer without a NUL is not read past its end.
    const QJsonDocument doc = parse(QByteArray(text, int(qstrnlen(text, size_t(capacity)))), &ok);
    return ok && doc.isObject() ? doc.object() : QJsonObject();
}

qint64 integerOf(const QJsonValue &value, qint64 fallback)
{
    if (!value.isDouble())
        return fallback;
    const double d = value.toDouble();
    // The limits lie just inside the 64-bit range of about 9.223e18: 1e19 gives the fallback,
    // while 1.9 is cut to 1.
    return std::isfinite(d) && d > -9.2e18 && d < 9.2e18 ? qint64(d) : fallback;
}

}  // namespace DeviceJson
