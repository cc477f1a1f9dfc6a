#include "charts/BvStatsReplies.h"

#include "charts/BvReportPeriod.h"

#include <QDate>
#include <QJsonArray>

#include <climits>

namespace BvStatsReplies {

namespace {

QJsonObject dataOf(const QJsonObject &reply) { return reply.value(QLatin1String("data")).toObject(); }

QList<int> countsOf(const QJsonValue &array)
{
    QList<int> out;
    const QJsonArray a = array.toArray();
    const int n = qMin(a.size(), kMaxPoints);
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << unsignedCount(a.at(i));
    return out;
}

int intOf(const QJsonValue &v, int fallback)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d > double(INT_MIN) - 1 && d < double(INT_MAX) + 1 ? int(d) : fallback;
    }
    if (v.isString()) {
        bool ok = false;
        const int i = v.toString().toInt(&ok);
        return ok ? i : fallback;
    }
    return fallback;
}

}  // namespace

int unsignedCount(const QJsonValue &value)
{
    double d = 0;
    if (value.isDouble()) {
        d = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        d = value.toString().trimmed().toULongLong(&ok);
        if (!ok)
            return 0;
    } else {
        return 0;
    }
    if (!(d >= 0))
        return 0;
    return d >= double(INT_MAX) ? INT_MAX : int(d);
}

QJsonObject channelInfo(const QJsonObject &reply, const QString &name)
{
    return dataOf(reply).value(QLatin1String("channel_info")).toObject().value(name).toObject();
}

bool crossSupported(const QJsonObject &reply, const QString &boardName)
{
    if (reply.value(QLatin1String("result")).toString() != QLatin1String("success"))
        return false;
    return channelInfo(reply, boardName).value(QLatin1String("ai_cross_count")).toBool(false);
}

QList<int> crossCounts(const QJsonObject &reply, int channelNo)
{
    return countsOf(channelInfo(reply, QStringLiteral("CH%1").arg(channelNo + 1)).value(QLatin1String("report")));
}

bool crossSearchFailed(const QJsonObject &reply)
{
    return reply.value(QLatin1String("result")).toString() == QLatin1String("failed") &&
           reply.value(QLatin1String("reason")).toString() == QLatin1String("Search failed!");
}

bool heatMapSupported(const QJsonObject &reply, const QString &boardName)
{
    const QJsonObject dataInfo = dataOf(reply).value(QLatin1String("channel_info")).toObject();
    const QJsonValue member = dataInfo.value(boardName);
    if (!member.isObject())
        return false;
    const QJsonValue type = member.toObject().value(QLatin1String("heat_map_type"));
    return !type.isUndefined() && !type.isNull();
}

QByteArray heatCells(const QJsonValue &values, int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxHeatSide || height > kMaxHeatSide ||
        qint64(width) * height > kMaxHeatCells)
        return QByteArray();
    const QJsonArray a = values.toArray();
    if (qint64(a.size()) != qint64(width) * height)
        return QByteArray();
    QByteArray out(a.size(), Qt::Uninitialized);
    char *p = out.data();
    for (const QJsonValue &v : a) {
        // Only the low 8 bits of the unsigned value count.
        double d = v.isDouble() ? v.toDouble() : (v.isString() ? v.toString().toDouble() : 0.0);
        quint64 u = d >= 0 && d < 18446744073709551615.0 ? quint64(d) : 0;
        *p++ = char(u & 0xff);
    }
    return out;
}

HeatMap heatMap(const QJsonObject &reply, int channelNo)
{
    HeatMap m;
    const QJsonObject ch = channelInfo(reply, QStringLiteral("CH%1").arg(channelNo + 1));
    m.type = intOf(ch.value(QLatin1String("heat_map_type")), 0);
    if (m.type == 1) {
        const int w = intOf(ch.value(QLatin1String("heat_map_width")), 0);
        const int h = intOf(ch.value(QLatin1String("heat_map_height")), 0);
        m.width = qBound(0, w, kMaxHeatSide);
        m.height = qBound(0, h, kMaxHeatSide);
        if (w == m.width && h == m.height)
            m.cells = heatCells(ch.value(QLatin1String("space_heat_map")), w, h);
        const QJsonValue bg = ch.value(QLatin1String("background"));
        if (bg.isString()) {
            const QString text = bg.toString();
            if (text.size() <= kMaxBackgroundText)
                m.background = QByteArray::fromBase64(text.toLatin1());
        }
    } else {
        m.timeMap = countsOf(ch.value(QLatin1String("time_heat_map")));
    }
    return m;
}

FaceSearch faceSearch(const QJsonObject &reply)
{
    const QJsonObject data = dataOf(reply);
    FaceSearch s;
    s.result = intOf(data.value(QLatin1String("Result")), -1);
    s.count = qBound(0, unsignedCount(data.value(QLatin1String("Count"))), kMaxFaceRecords);
    return s;
}

int faceSlot(int period, quint32 seconds)
{
    const qint64 days = seconds / 86400;
    switch (period) {
    case BvReportPeriod::Day:
        return int((seconds % 86400) / 3600);
    case BvReportPeriod::Week:
        return int((days + 3) % 7);  // 1 January 1970 was a Thursday
    case BvReportPeriod::Month:
    case BvReportPeriod::Quarter:
    case BvReportPeriod::Year: {
        const QDate d = QDate::fromJulianDay(2440588 + days);
        if (period == BvReportPeriod::Month)
            return d.day() - 1;
        return period == BvReportPeriod::Quarter ? (d.month() - 1) % 3 : d.month() - 1;
    }
    default:
        return -1;
    }
}

FaceStatistics faceStatistics(const QJsonObject &reply, int period, int slotCount, const QList<int> &groups)
{
    FaceStatistics f;
    slotCount = qBound(0, slotCount, kMaxPoints);
    const QJsonObject data = dataOf(reply);
    f.result = intOf(data.value(QLatin1String("Result")), -1);
    f.slotCounts.fill(0, slotCount);
    f.slotGroups.resize(slotCount);
    for (int g : groups)
        f.groupCounts.insert(g, 0);
    if (f.result != 0)
        return f;
    const QJsonArray records = data.value(QLatin1String("Statistics")).toArray();
    const int n = qMin(records.size(), kMaxFaceRecords);
    f.records = n;
    for (int i = 0; i < n; ++i) {
        const QJsonObject r = records.at(i).toObject();
        const double t = r.value(QLatin1String("Time")).toDouble(-1);
        if (!(t >= 0 && t <= 4294967295.0))
            continue;
        const int s = faceSlot(period, quint32(t));
        if (s < 0 || s >= slotCount)
            continue;
        const double g = r.value(QLatin1String("Group")).toDouble(0);
        const int group = g > -2147483649.0 && g < 2147483648.0 ? int(qint64(g)) : 0;
        ++f.slotCounts[s];
        ++f.groupCounts[group];
        ++f.slotGroups[s][group];
    }
    return f;
}

ObjectCounts objectCounts(const QJsonObject &reply)
{
    const QJsonObject data = dataOf(reply);
    ObjectCounts o;
    o.result = intOf(data.value(QLatin1String("Result")), -1);
    o.counts = countsOf(data.value(QLatin1String("ObjectCount")));
    return o;
}

}  // namespace BvStatsReplies
