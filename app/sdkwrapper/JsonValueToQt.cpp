/*
 * Copies a jsoncpp tree into Qt's JSON types by recursion: toQJsonValue handles scalars and arrays
 * and passes objects to toQJsonObject, which calls it back for each member. The depth of calls
 * follows the nesting of the value.
 */
#include "sdkwrapper/JsonValueToQt.h"

#include <limits>

QJsonValue toQJsonValue(const Json::Value& v)
{
    switch (v.type()) {
    case Json::nullValue:
        return QJsonValue(QJsonValue::Null);
    case Json::intValue:
        return QJsonValue(qint64(v.asInt64()));
    case Json::uintValue: {
        const Json::UInt64 u = v.asUInt64();
        // As Qt's parser keeps a number too large for a signed 64-bit integer: a double.
        if (u > Json::UInt64(std::numeric_limits<qint64>::max()))
            return QJsonValue(double(u));
        return QJsonValue(qint64(u));
    }
    case Json::realValue:
        return QJsonValue(v.asDouble());
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        // The begin and end pointers give the length, so a null character inside the text does not
        // cut it short.
        if (!v.getString(&begin, &end) || !begin)
            return QJsonValue(QString());
        return QJsonValue(QString::fromUtf8(begin, int(end - begin)));
    }
    case Json::booleanValue:
        return QJsonValue(v.asBool());
    case Json::arrayValue: {
        QJsonArray a;
        for (const Json::Value& e : v)
            a.append(toQJsonValue(e));
        return a;
    }
    case Json::objectValue:
        return toQJsonObject(v);
    }
    return QJsonValue();
}

// Anything but an object, null and arrays included, gives an empty object.
QJsonObject toQJsonObject(const Json::Value& v)
{
    QJsonObject o;
    if (!v.isObject())
        return o;
    for (auto it = v.begin(); it != v.end(); ++it)
        o.insert(QString::fromStdString(it.name()), toQJsonValue(*it));
    return o;
}
