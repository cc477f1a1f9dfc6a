#pragma once
// One entry of the alarm list: one alarm start or end of one channel (disk alarms and JSON
// reports of a device are listed on its channel numbered 0), with the texts the list shows, the
// files its actions produced and its alarm-log insert. Every entry has an ID of its own; queues,
// threads and late answers refer to an entry by it, never by address.
#include "alarm/AlarmCache.h"
#include "database/bvSqlStatement.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class DeviceIteminfo;
class QStandardItem;
class bvChannelData;

class alarm_modelitem : public QObject
{
    Q_OBJECT
public:
    // The data role of the time cell that carries the entry's ID.
    static constexpr int kIdRole = Qt::UserRole + 1;
    // The snapshot cell of an entry whose linked snapshot is still being taken.
    static constexpr int kCapturePendingText = 13810;
    // The snapshot cell of a linked alarm that got no picture because its channel's snapshot
    // was still being taken (one job a channel): not the words of an alarm with none linked.
    static constexpr int kCaptureSkippedText = 13850;
    // The record cell of a linked recording refused while recording is stopped for want of
    // room: the words of the full disks, as the operator's notice says, not a failed start.
    static constexpr int kRecordNoRoomText = 1125;

    alarm_modelitem(DeviceIteminfo *dev, const AlarmCache &cache, quint64 channelId, QObject *parent = nullptr);

    void setAlarmInfo(DeviceIteminfo *dev, const AlarmCache &cache, quint64 channelId);
    // The table row's cells (six; four in single-device login).
    QList<QStandardItem *> toRowItems() const;
    // The kind as the filter and the linkage see it: every intelligent kind is 4.
    int alarmType() const { return coarseKind(type); }
    static int coarseKind(int kind);
    // The kind text of the list's third column.
    static QString kindText(int kind);

    // The channel with that key (database ID; number in single-device login), or null.
    static bvChannelData *getChannel(quint64 channelKey);
    // The device's channels with that number, custom-group copies excluded.
    static QList<bvChannelData *> getChannel(DeviceIteminfo *dev, quint64 channelNo);

    // A linked snapshot was queued: the row says it is being taken until its result comes.
    void setCapturePending() { capturePending = !captureDone; }
    // A linked snapshot was not taken: its channel's earlier one was still on its way.
    void setCaptureSkipped() { captureSkipped = !captureDone && !capturePending; }
    // A linked action reports its file.
    void setCaptureResult(const QString &path);
    void SetUpdataReordStatus(const QString &path, bool ok);
    // The local recording this entry was given came to nothing: the row says it failed, or,
    // with noRoom, that the save paths are full.
    void setRecordLost(bool noRoom = false);

    quint64 id = 0;
    QString devName;
    QString chName;
    bvChannelData *pChannel = nullptr;
    QDateTime alarmTime;
    ALARM_TYPE type = ALARM_MOTION;
    QString description;
    bool valid = true;
    qint32 isStart = 0;
    QString capturePath;
    QString recordPath;
    bvSqlStatement logSql;
    bool captureDone = false;
    bool capturePending = false;  // a snapshot was queued and has not reported yet
    bool captureSkipped = false;  // linked, but the channel's snapshot was still being taken
    bool recordFlag = false;
    bool recordLinked = false;
    bool recordNoRoom = false;  // the recording was refused for want of room
};
