#pragma once
// One repeat visitor (the captures of one person on a device's cameras, its representative
// capture and the library face it matched) and one row of the capture table.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QVariant>

struct BvRepeatVisitorsObj
{
    int m_nAllowDeny = -1;
    bool m_bStranger = true;
    qint64 m_nMatchedFaceId = -1;
    QVariant m_key;
    qint64 m_nSnapId = -1;
    QDateTime m_startTime;
    QDateTime m_endTime;
    QJsonObject m_snapFaceInfo;
    QJsonObject m_matchedFaceInfo;
    // Every capture of the visitor; its size is the number of appearances.
    QJsonArray m_UUIds;

    int appearances() const { return m_UUIds.size(); }
    // Fills the representative fields from the device's record of the capture.
    void setRepresentative(const QJsonObject &capture);
    // Takes the library face the visitor matched, with the allow/deny policy of its group among
    // the device's face groups (left as it was when the group is not known).
    void setMatchedFace(const QJsonObject &face, const QMap<qint64, QJsonObject> &groups);
    // Seconds since 1970 of a capture's "StartTime"/"EndTime" as a UTC date-time.
    static QDateTime timeOf(const QJsonValue &seconds);
};

struct BvRepeatVisitorsBaseObj
{
    QVariant m_UUId = QVariant(-1);
    QString m_chName;
    QDateTime m_startTime;
    QDateTime m_endTime;
};
