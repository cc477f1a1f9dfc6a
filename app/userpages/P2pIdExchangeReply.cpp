/*
 * Unwraps two layers of JSON: the outer object reports the outcome, and its http_body is a string
 * that is parsed again for the id. A check that fails gives an empty string.
 */
#include "userpages/P2pIdExchangeReply.h"

#include "base/DeviceJson.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr int kExchangeReplyIdMax = 64;
}

// The ID goes on to the agent, the device library and the history, so it must look like one.
QString p2pExchangeReplyId(const char *text)
{
    QJsonParseError err{};
    const QJsonDocument doc = DeviceJson::parse(QByteArray(text), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return QString();
    const QJsonObject reply = doc.object();
    // A status code sent as the string "200" fails, since toInt converts only JSON numbers.
    if (reply.value(QLatin1String("status")).toString() != QLatin1String("success")
        || reply.value(QLatin1String("http_code")).toInt() != 200)
        return QString();
    const QJsonDocument body =
        DeviceJson::parse(reply.value(QLatin1String("http_body")).toString().toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !body.isObject())
        return QString();
    const QString id = body.object().value(QLatin1String("id")).toString();
    if (id.size() > kExchangeReplyIdMax)
        return QString();
    // Accepts 0x21 to 0x7e, so "AB 12" fails on its blank.
    for (const QChar c : id) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return QString();
    }
    return id;
}
