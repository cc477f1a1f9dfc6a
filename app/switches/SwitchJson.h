#pragma once
// Members of the switches' JSON as the switch readers take them: a text that is missing or
// not a text is empty; a member counts as present when it is there and not null.
#include <QJsonObject>
#include <QString>

namespace SwitchJson {

inline QString text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

inline bool present(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}

}  // namespace SwitchJson
