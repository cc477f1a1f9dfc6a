#include "aiscenepage/bvSceneSetupReplies.h"

#include <QJsonArray>

namespace scene_setup {
namespace {
enum class Kind { Bool, Int, Text, Array };
struct Key
{
    const char *name;
    Kind kind;
};
const Key kChannelKeys[] = {{"channel_switch", Kind::Bool}, {"chn_set_enable", Kind::Bool},
                            {"channel_group", Kind::Int},   {"channel_capacity", Kind::Int},
                            {"chn_buzzer", Kind::Text},     {"chn_latch_time", Kind::Text},
                            {"chn_alarm_out", Kind::Array}};
const Key kGroupKeys[] = {{"group_switch", Kind::Bool},  {"group_capacity", Kind::Int}, {"start_time", Kind::Text},
                          {"end_time", Kind::Text},      {"alarm_type", Kind::Text},    {"grp_buzzer", Kind::Text},
                          {"grp_latch_time", Kind::Text}, {"grp_alarm_out", Kind::Array}};

QJsonValue typed(const QJsonValue &v, Kind kind)
{
    switch (kind) {
    case Kind::Bool: return v.isBool() ? v.toBool() : false;
    case Kind::Int: return v.isDouble() ? v.toInt() : 0;
    case Kind::Text: return v.isString() ? v.toString() : QString();
    case Kind::Array: return v.isArray() ? v.toArray() : QJsonArray();
    }
    return QJsonValue();
}

}  // namespace

ConfigMap readRange(const QJsonObject &data)
{
    ConfigMap range;
    for (const char *part : {"channel", "group"}) {
        const QJsonObject items =
            data.value(QStringLiteral("%1_info").arg(QLatin1String(part))).toObject().value(QLatin1String("items")).toObject();
        QMap<QString, QJsonObject> &out = range[QLatin1String(part)];
        for (auto it = items.begin(); it != items.end() && out.size() < kMaxEntries; ++it)
            out.insert(it.key(), it.value().toObject().value(QLatin1String("items")).toObject());
    }
    return range;
}

ConfigMap readValues(const QJsonObject &data)
{
    ConfigMap values;
    for (const char *part : {"channel", "group"}) {
        const QJsonObject info = data.value(QStringLiteral("%1_info").arg(QLatin1String(part))).toObject();
        QMap<QString, QJsonObject> &out = values[QLatin1String(part)];
        const bool group = qstrcmp(part, "group") == 0;
        for (auto it = info.begin(); it != info.end() && out.size() < kMaxEntries; ++it)
            out.insert(it.key(), keep(it.value().toObject(), group));
    }
    return values;
}

QJsonObject keep(const QJsonObject &entry, bool group)
{
    QJsonObject out;
    if (group) {
        for (const Key &k : kGroupKeys)
            out.insert(QLatin1String(k.name), typed(entry.value(QLatin1String(k.name)), k.kind));
    } else {
        for (const Key &k : kChannelKeys)
            out.insert(QLatin1String(k.name), typed(entry.value(QLatin1String(k.name)), k.kind));
    }
    return out;
}

RowMap toRows(const QMap<QString, QJsonObject> &entries)
{
    RowMap out;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        QMap<QString, QVariant> &row = out[it.key()];
        const QJsonObject &o = it.value();
        for (auto f = o.begin(); f != o.end(); ++f) {
            const QJsonValue v = f.value();
            row.insert(f.key(), v.isArray() ? QVariant(v.toArray()) : v.isObject() ? QVariant(v.toObject()) : v.toVariant());
        }
    }
    return out;
}

QJsonObject toJson(const QMap<QString, QVariant> &row)
{
    QJsonObject out;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const QVariant &v = it.value();
        if (v.userType() == QMetaType::QJsonArray)
            out.insert(it.key(), v.toJsonArray());
        else if (v.userType() == QMetaType::QJsonObject)
            out.insert(it.key(), v.toJsonObject());
        else
            out.insert(it.key(), QJsonValue::fromVariant(v));
    }
    return out;
}
}  // namespace scene_setup
