#include "base/DeviceJson.h"

#include "Common/JsonRead.h"

namespace DeviceJson {

QJsonDocument parse(const QByteArray &text, bool *ok)
{
    if (ok)
        *ok = false;
    Json::Value checked;
    if (text.isEmpty() || text.size() > kMaxTextBytes ||
        !bvcommon::json::parseStrict(text.constData(), size_t(text.size()), &checked))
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
        error->error = ok ? QJsonParseError::NoError : QJsonParseError::IllegalValue;
    }
    return doc;
}

}  // namespace DeviceJson
