#include "faceui/BvRepeatVisitorsObj.h"

QDateTime BvRepeatVisitorsObj::timeOf(const QJsonValue &seconds)
{
    // Unsigned 32-bit seconds as the device sends them, read without a zone shift.
    return QDateTime::fromSecsSinceEpoch(qint64(quint32(seconds.toVariant().toLongLong())), Qt::UTC);
}

void BvRepeatVisitorsObj::setRepresentative(const QJsonObject &capture)
{
    m_snapFaceInfo = capture;
    // A capture without a snap id keeps "none" (-1) rather than a made-up 0.
    m_nSnapId = capture.contains(QLatin1String("SnapId"))
                    ? capture.value(QLatin1String("SnapId")).toVariant().toLongLong()
                    : -1;
    m_startTime = timeOf(capture.value(QLatin1String("StartTime")));
    m_endTime = timeOf(capture.value(QLatin1String("EndTime")));
}

void BvRepeatVisitorsObj::setMatchedFace(const QJsonObject &face, const QMap<qint64, QJsonObject> &groups)
{
    m_matchedFaceInfo = face;
    const auto group = groups.constFind(face.value(QLatin1String("GrpId")).toVariant().toLongLong());
    if (group != groups.constEnd() && group->value(QLatin1String("Policy")).isDouble())
        m_nAllowDeny = group->value(QLatin1String("Policy")).toInt();
}
