#include "preview/PtzFocusAnswers.h"

#include <QJsonArray>

#include <json/json.h>

#include <memory>

namespace {

// Device JSON is read with jsoncpp, which does not throw with these settings and copes with
// repeated keys; the values are then handed on as Qt JSON. Nesting is cut at a fixed depth.
QJsonValue focusToQt(const Json::Value &v, int depth)
{
    if (depth > 32)
        return QJsonValue();
    switch (v.type()) {
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        return v.asDouble();
    case Json::stringValue:
        return QString::fromStdString(v.asString());
    case Json::booleanValue:
        return v.asBool();
    case Json::arrayValue: {
        QJsonArray a;
        for (const Json::Value &e : v)
            a.append(focusToQt(e, depth + 1));
        return a;
    }
    case Json::objectValue: {
        QJsonObject o;
        for (auto it = v.begin(); it != v.end(); ++it)
            o.insert(QString::fromStdString(it.name()), focusToQt(*it, depth + 1));
        return o;
    }
    default:
        return QJsonValue();
    }
}

}  // namespace

QJsonObject PtzFocusAnswers::data(const QByteArray &text, const char *msgType)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = 64;
    // A repeated member (two "msgType"s) would let the answer pass as either kind.
    builder["rejectDupKeys"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(text.constData(), text.constData() + text.size(), &root, &errors) || !root.isObject())
            return QJsonObject();
    } catch (...) {
        return QJsonObject();
    }
    static const char kType[] = "msgType";
    static const char kData[] = "data";
    const Json::Value *type = root.find(kType, kType + sizeof kType - 1);
    const Json::Value *data = root.find(kData, kData + sizeof kData - 1);
    if (!type || !type->isString() || type->asString() != msgType || !data || !data->isObject())
        return QJsonObject();
    return focusToQt(*data, 0).toObject();
}

QJsonObject PtzFocusAnswers::entryFor(const QJsonObject &data, int c)
{
    QJsonObject found;
    for (const QJsonValue &v : data.value(QLatin1String("Channel")).toArray()) {
        const QJsonObject entry = v.toObject();
        if (entry.value(QLatin1String("Channel")).toInt(-1) == c)
            found = entry;
    }
    return found;
}
