#include "faceui/BvRepeatVisitorsObj.h"

QDateTime BvRepeatVisitorsObj::timeOf(const QJsonValue &seconds)
{
    // Unsigned 32-bit seconds as the device sends them, read without a zone shift.
    return QDateTime::fromSecsSinceEpoch(qint64(quint32(seconds.toVariant().toLongLong())), Qt::UTC);
}

void BvRepeatVisitorsObj::setRepresentative(const QJsonObject &capture)
{
    m_snapFaceInfo = capture;
    m_nSnapId = capture.value(QLatin1String("SnapId")).toVariant().toLongLong();
    m_startTime = timeOf(capture.value(QLatin1String("StartTime")));
    m_endTime = timeOf(capture.value(QLatin1String("EndTime")));
}
