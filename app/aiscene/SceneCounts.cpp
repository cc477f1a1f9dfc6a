#include "aiscene/SceneCounts.h"

#include <QJsonValue>

#include <cmath>

namespace SceneCounts {

void registerTypes()
{
    static const int once = qRegisterMetaType<displayNumbar>("displayNumbar");
    Q_UNUSED(once)
}

qint32 count(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    if (!std::isfinite(d))
        return 0;
    if (d > double(kMaxCount))
        return qint32(kMaxCount);
    if (d < -double(kMaxCount))
        return qint32(-kMaxCount);
    return qint32(d);
}

bool idOf(const QJsonObject &o, const char *key, qint64 max, qint64 &id)
{
    // Like every number of these replies, a missing id reads as 0; one outside what a device
    // can number is refused rather than used to find or make a cell.
    const QJsonValue v = o.value(QLatin1String(key));
    const double d = v.isDouble() ? v.toDouble() : 0.0;
    if (!std::isfinite(d) || d < 0 || d >= double(max) + 1)
        return false;
    id = qint64(d);
    return true;
}

namespace {
void fill(const QJsonObject &o, displayNumbar &out)
{
    out.availableCnt = count(o, "AvailableCnt");
    out.enterCnt = count(o, "EnterCnt");
    out.exitCnt = count(o, "ExitCnt");
    out.stayCnt = count(o, "StayCnt");
    out.objType = count(o, "ObjType");
}
}  // namespace

bool channelRecord(const QJsonObject &channel, displayNumbar &out)
{
    qint64 id = 0;
    if (!idOf(channel, "ChnId", kMaxChannel, id))
        return false;
    out = displayNumbar();
    fill(channel, out);
    out.id = id;
    return true;
}

bool groupRecord(const QJsonObject &group, displayNumbar &out)
{
    qint64 id = 0;
    if (!idOf(group, "GroupId", kMaxGroup, id))
        return false;
    out = displayNumbar();
    fill(group, out);
    out.id = id;
    return true;
}

QJsonObject replyData(const QJsonObject &reply)
{
    if (reply.isEmpty() || reply.value(QLatin1String("result")).toString() == QLatin1String("failed"))
        return QJsonObject();
    const QJsonValue data = reply.value(QLatin1String("data"));
    return data.isObject() ? data.toObject() : QJsonObject();
}

QList<Scenario> scenarios(const QJsonObject &holder)
{
    QList<Scenario> out;
    const QJsonArray all = holder.value(QLatin1String("CCScenarioRTInfo")).toArray();
    for (const QJsonValue &sv : all) {
        if (out.size() >= kMaxScenarios)
            break;
        const QJsonObject s = sv.toObject();
        if (s.isEmpty())
            continue;
        Scenario sc;
        const QJsonArray channels = s.value(QLatin1String("Channels")).toArray();
        for (int i = 0; i < channels.size() && i < kMaxEntries; ++i) {
            displayNumbar r;
            const QJsonObject c = channels.at(i).toObject();
            if (!c.isEmpty() && channelRecord(c, r))
                sc.channels << r;
        }
        const QJsonArray groups = s.value(QLatin1String("Groups")).toArray();
        for (int i = 0; i < groups.size() && i < kMaxEntries; ++i) {
            QJsonObject g = groups.at(i).toObject();
            qint64 id = 0;
            if (g.isEmpty() || !idOf(g, "GroupId", kMaxGroup, id))
                continue;
            QJsonArray detail = g.value(QLatin1String("ChnDetail")).toArray();
            if (detail.size() > kMaxEntries) {
                while (detail.size() > kMaxEntries)
                    detail.removeLast();
                g.insert(QStringLiteral("ChnDetail"), detail);
            }
            sc.groups.insert(id, g);
        }
        out << sc;
    }
    return out;
}

QList<displayNumbar> groupDetails(const QJsonObject &group)
{
    QList<displayNumbar> out;
    const QJsonArray detail = group.value(QLatin1String("ChnDetail")).toArray();
    for (int i = 0; i < detail.size() && i < kMaxEntries; ++i) {
        const QJsonObject d = detail.at(i).toObject();
        qint64 id = 0;
        if (!idOf(d, "ChnId", kMaxChannel, id))
            continue;
        displayNumbar r;
        r.enterCnt = count(d, "EnterCnt");
        r.exitCnt = count(d, "ExitCnt");
        r.id = id;
        out << r;
    }
    return out;
}

namespace {
QJsonArray hours(const QJsonObject &entry)
{
    QJsonArray num = entry.value(QLatin1String("Num")).toArray();
    while (num.size() > kHours)
        num.removeLast();
    return num;
}
}  // namespace

bool hourly(const QJsonObject &reply, Hourly &out)
{
    if (reply.isEmpty() || reply.value(QLatin1String("result")).toString() == QLatin1String("failed")
        || !reply.value(QLatin1String("data")).isObject())
        return false;
    const QJsonObject data = replyData(reply);
    out = Hourly();
    const QJsonArray channels = data.value(QLatin1String("Channels")).toArray();
    for (int i = 0; i < channels.size() && i < kMaxEntries; ++i) {
        const QJsonObject c = channels.at(i).toObject();
        qint64 id = 0;
        if (idOf(c, "ChnId", kMaxChannel, id))
            out.channels.insert(id, hours(c));
    }
    const QJsonArray groups = data.value(QLatin1String("Groups")).toArray();
    for (int i = 0; i < groups.size() && i < kMaxEntries; ++i) {
        const QJsonObject g = groups.at(i).toObject();
        qint64 id = 0;
        if (idOf(g, "GroupId", kMaxGroup, id))
            out.groups.insert(id, hours(g));
    }
    return true;
}

}  // namespace SceneCounts
