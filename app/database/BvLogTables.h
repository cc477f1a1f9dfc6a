#pragma once
// The system and operation logs (TSystemLog, TOperationLog of the "Alarm" database) and the
// deletions of all three log tables. Inserts go to the batched writer of "Alarm"; deletions are
// queued jobs that carry their values. Every value is bound.
#include <QDateTime>
#include <QString>

class QSqlQuery;

struct BvSystemLog
{
    enum SystemSubType {
        UserLogin = 1,
        UserLogoff = 2,
        Lock = 3,
        Unlock = 4,
        LogSearch = 5,
        LogBackup = 6,
        UserAccount = 7,
        SubAll = 8
    };
    qint64 UserID = 0;
    QString HappenTime;  // "yyyy-MM-dd hh:mm:ss", local time
    int SubType = 0;
    quint32 ContentCode = 0;
    QString Comment;
};

struct BvOperationLog
{
    enum OperationSubType {
        Device = 1,
        Group = 2,
        GroupChannel = 3,
        DeviceParameter = 4,
        Preview = 5,
        Ptz = 6,
        CameraParameter = 7,
        RemotePlayback = 8,
        LocalPlayback = 9,
        SubAll = 13
    };
    enum OperationManner { Add = 0, Delete = 1, Modify = 2, Start = 3, Stop = 4, Set = 5 };
    qint64 UserID = 0;
    qint64 GroupID = -1;
    qint64 DeviceID = -1;  // carried, not stored
    qint64 GroupChannelID = -1;
    QString HappenTime;
    int SubType = 0;
    int Manner = 0;
    QString Comment;
    QString UserName;
    QString GroupName;
    QString ChannelName;
    QString DeviceName;
};

namespace BvLogTables {

// The time text of the log tables.
QString timeText(const QDateTime &t);

// Queue one row each; single-device login mode is the caller's test.
void addSystemLog(const BvSystemLog &record);
void addOperationLog(const BvOperationLog &record);

// Queue the deletion of every alarm, operation and system row at or before t, in that order.
// Each table goes in slices, so that writes and searches run between them.
void deleteLogsByTime(const QDateTime &t);
// Queues the deletion of every alarm, operation and system row of that user.
void deleteLogsByUser(qint64 userId);
// Rows per slice of a deletion by time.
constexpr int kDeleteSlice = 5000;

// Creates TOperationLog in an "Alarm" database made before it existed, and the time indexes.
bool repairTables(QSqlQuery *query);

}  // namespace BvLogTables
